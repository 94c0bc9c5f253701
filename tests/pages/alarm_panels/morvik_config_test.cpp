#include "pages/alarm_panels/morvik_config.h"

#include "fake_page_host.h"
#include "pages/alarm_panels/morvik_versions.h"
#include "pages/common/cfg_file.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <memory>
#include <random>

namespace {

using M = ConfigStructureMAIN_Morvik;
constexpr int A = kMorvikAudioLayout;

class MorvikConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    DevicePageRecord& rec = buf->records[0];

    void SetUp() override {
        buf->reset();
        std::memset(main.get(), 0x5A, sizeof(M));
    }

    // A valid image of a table layout with random covered bytes and no wireless devices.
    std::vector<std::uint8_t> image(int layout, unsigned salt = 5) {
        const std::size_t size = *morvikLayoutSize(layout);
        std::vector<std::uint8_t> img(size, 0);
        std::mt19937 rng(salt);
        for (const auto& i : coveredIntervals(morvikLayoutRuns(), layout))
            for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
        for (const auto& r : morvikLayoutRuns())
            if (r.mainOffset == offsetof(M, WirelessDevices) && r.offsetIn(layout) >= 0)
                for (int e = 0; e < 16; ++e) img[std::size_t(r.offsetIn(layout)) + 32 * std::size_t(e)] = 0;
        writeLe32(img.data() + size - 4, kMorvikMarker);
        return img;
    }
    void putDump(const std::vector<std::uint8_t>& img) {
        std::memset(buf->ReceiveArea, 0, kAreaSize);
        std::memcpy(buf->ReceiveArea, img.data(), img.size());
        rec.AnnouncedSize = int(img.size());
    }
    QByteArray bytesOf(const std::vector<std::uint8_t>& img) {
        return QByteArray(reinterpret_cast<const char*>(img.data()), qsizetype(img.size()));
    }
};

TEST_F(MorvikConfigTest, VarOutCopiesACheckedImageAndRunsTheLoaders) {
    const auto img = image(18);
    putDump(img);
    rec.ReadPurpose = 1;
    EXPECT_EQ(morvik_VarOut(ctx, rec, 18), 0);
    EXPECT_EQ(std::memcmp(&main->ExitDelay, img.data() + 2816, 4), 0);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_EQ(host.valueChangeAuto, 3);
}

TEST_F(MorvikConfigTest, VarOutRefusesWithoutTouchingMain) {
    struct Case {
        const char* what;
        int index;
        int announced;
        bool badMarker;
        bool audio;
    };
    const Case kCases[] = {
        {"size of another layout", 18, 6428, false, false},
        {"wrong end marker", 18, 6432, true, false},
        {"old layout without marker", 2, 5432, true, false},
        {"placeholder row", 10, 6432, false, false},
        {"audio variant on another index", 8, 6044, false, true},
        {"audio variant of the wrong size", 7, 5748, false, true},
    };
    for (const auto& c : kCases) {
        SetUp();
        host.messages.clear();
        auto img = image(c.index == 10 ? 18 : (c.audio && c.index == 7 ? 7 : c.index));
        if (c.badMarker) img[img.size() - 1] ^= 0xFF;
        putDump(img);
        rec.AnnouncedSize = c.announced;
        rec.AudioVariant = c.audio ? 1 : 0;
        const M before = *main;
        EXPECT_EQ(morvik_VarOut(ctx, rec, c.index), 1) << c.what;
        EXPECT_EQ(std::memcmp(main.get(), &before, sizeof(M)), 0) << c.what;
        EXPECT_EQ(sections.loads, 0) << c.what;
    }
    SetUp();
    putDump(image(18));
    rec.AnnouncedSize = 6428;
    morvik_VarOut(ctx, rec, 18);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "Config structure is corrupted (6432)");
    EXPECT_EQ(host.messages.back().title, "Error");
}

TEST_F(MorvikConfigTest, SmartDeviceAnnouncingTheSecondFormIsReadAsLayout14) {
    const auto img = image(14);
    putDump(img);
    rec.LayoutIndex = 11;
    EXPECT_EQ(morvik_VarOut(ctx, rec, 11), 0);
    EXPECT_EQ(rec.LayoutIndex, 14);
    EXPECT_EQ(main->TimeZone, std::int8_t(img[6148]));
    putDump(image(11));
    rec.LayoutIndex = 11;
    EXPECT_EQ(morvik_VarOut(ctx, rec, 11), 0);
    EXPECT_EQ(rec.LayoutIndex, 11);
}

TEST_F(MorvikConfigTest, BuildFillsTransmitAreaAndRecordAndReloads) {
    rec.LayoutIndex = 7;
    EXPECT_EQ(ConfigToDataBufMorvik(ctx, 7, 0), 5748u);
    EXPECT_EQ(readLe32(buf->TransmitArea + 5744), kMorvikMarker);
    EXPECT_EQ(std::memcmp(rec.ConfigImage, buf->TransmitArea, 5748), 0);
    EXPECT_EQ(sections.saves, 1);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_FALSE(host.loading);
    rec.AudioVariant = 1;
    EXPECT_EQ(ConfigToDataBufMorvik(ctx, 7, 0), 5752u);
    EXPECT_EQ(readLe32(buf->TransmitArea + 5748), kMorvikMarker);
    EXPECT_EQ(ConfigToDataBufMorvik(ctx, 8, 0), 0u);
    rec.AudioVariant = 0;
    EXPECT_EQ(ConfigToDataBufMorvik(ctx, 10, 0), 0u);
    rec.SingleItemWrite = 1;
    sections.saves = 0;
    EXPECT_EQ(ConfigToDataBufMorvik(ctx, 18, 0), 6432u);
    EXPECT_EQ(sections.saves, 0);
}

TEST_F(MorvikConfigTest, SavedFileHasTheExactHeaderModeAndImage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.CFG");
    rec.LayoutIndex = 18;
    rec.ConnState = 1;
    setFieldText(rec.FwVersionText, "7.16.3\r\n");
    QString error;
    ASSERT_TRUE(saveMorvikConfigTo(ctx, 0, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    const QByteArray header("dev=7;\nver=18;\nverFw=7.16.3;\ncon=");
    ASSERT_EQ(all.size(), header.size() + 6432);
    EXPECT_EQ(all.left(header.size()), header);
    EXPECT_EQ(std::memcmp(all.constData() + header.size(), buf->TransmitArea, 6432), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgSaved));
}

TEST_F(MorvikConfigTest, BareImagesAreFoundByTheirMarker) {
    struct Case {
        int imageLayout;
        int index;
        int audio;
    };
    const Case kCases[] = {{0, 0, 0}, {1, 1, 0}, {7, 7, 0}, {A, 7, 1}, {11, 11, 0}, {14, 14, 0}, {9, 9, 0}, {18, 18, 0}};
    for (const auto& c : kCases) {
        SetUp();
        const auto img = image(c.imageLayout, 77);
        loadMorvikConfigBytes(ctx, 0, bytesOf(img));
        EXPECT_EQ(rec.LayoutIndex, c.index) << c.imageLayout;
        EXPECT_EQ(rec.AudioVariant, c.audio) << c.imageLayout;
        EXPECT_EQ(rec.DeviceCode, 7);
        EXPECT_EQ(rec.ConfigPresent, 1);
        EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgLoaded));
        EXPECT_EQ(fieldText(rec.FwVersionText)[0], 'v');
    }
    EXPECT_EQ(fieldText(rec.FwVersionText), "v7.16.xx");
}

TEST_F(MorvikConfigTest, FilesOfOtherDevicesOrUnknownLayoutsAreRefused) {
    const auto img = image(18);
    struct Case {
        QByteArray header;
        const char* message;
    };
    const Case kCases[] = {
        {"dev=14;\nver=18;\nverFw=2.16.1;\ncon=", "Config File is not suitable for specified device configuration."},
        {"dev=7;\nver=25;\nverFw=7.16.3;\ncon=", "Version Not supported!!!"},
        {"dev=7;\nver=-1;\nverFw=7.16.3;\ncon=", "Version Not supported!!!"},
        {"dev=7;\nver=17;\nverFw=7.16.3;\ncon=", "Version Not supported!!!"},
        {"dev=7;\nver=10;\nverFw=7.16.3;\ncon=", "Version Not supported!!!"},
    };
    for (const auto& c : kCases) {
        SetUp();
        host.messages.clear();
        const M before = *main;
        loadMorvikConfigBytes(ctx, 0, c.header + bytesOf(img));
        ASSERT_EQ(host.messages.size(), 1u) << c.header.toStdString();
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(std::memcmp(main.get(), &before, sizeof(M)), 0);
        EXPECT_EQ(rec.ConfigPresent, 0);
    }
}

TEST_F(MorvikConfigTest, AudioVariantFileLoadsAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("audio.CFG");
    putDump(image(A, 3));
    rec.AudioVariant = 1;
    rec.LayoutIndex = 7;
    rec.ConnState = 1;
    rec.ReadPurpose = 1;
    ASSERT_EQ(morvik_VarOut(ctx, rec, 7), 0);
    QString error;
    ASSERT_TRUE(saveMorvikConfigTo(ctx, 0, path, &error));
    const std::vector<std::uint8_t> saved(buf->TransmitArea, buf->TransmitArea + 5752);
    std::memset(main.get(), 0, sizeof(M));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("dev=7;\nver=7;\n"));
    rec.ConnState = 0;
    loadMorvikConfigBytes(ctx, 0, bytes);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(rec.AudioVariant, 1);
    std::vector<std::uint8_t> again(5752);
    morvikMainToImage(A, *main, again);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgLoaded));
}

TEST_F(MorvikConfigTest, HeaderFileWithoutFirmwareLineAndSemicolonsInImage) {
    auto img = image(12);
    img[10] = ';';
    img[11] = ';';
    loadMorvikConfigBytes(ctx, 0, QByteArray("dev=7;\nver=12;\ncon=") + bytesOf(img));
    EXPECT_EQ(rec.LayoutIndex, 12);
    EXPECT_EQ(main->Zones[0].Name[10], ';');
}

TEST_F(MorvikConfigTest, LoadingOnAConnectedDeviceAsksAboutWirelessDevices) {
    rec.ConnState = 1;
    rec.LayoutIndex = 18;
    for (auto& z : main->Zones) z.ModuleIndex = 255;
    main->Zones[2].ModuleIndex = 1;
    main->Zones[2].ModuleKind = 2;
    const M before = *main;
    auto img = image(18);
    for (int d = 0; d < 3; ++d) img[3516 + 32 * d] = 0x02;
    host.yesNoAnswers = {false};
    loadMorvikConfigBytes(ctx, 0, bytesOf(img));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_TRUE(host.questions[0].startsWith("When loading configuration from file, there was found 3 wireless devices."));
    EXPECT_EQ(std::memcmp(main->WirelessDevices, before.WirelessDevices, sizeof(before.WirelessDevices)), 0);
    EXPECT_EQ(std::memcmp(&main->Zones[2], &before.Zones[2], sizeof(MorvikZoneRecord)), 0);
    EXPECT_EQ(sections.loadsWithoutWireless, 1);
    EXPECT_FALSE(host.loading);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgLoaded));
}

TEST_F(MorvikConfigTest, ADifferentDeviceLayoutAsksFirst) {
    rec.ConnState = 1;
    rec.LayoutIndex = 18;
    const M before = *main;
    host.okCancelAnswers = {false};
    loadMorvikConfigBytes(ctx, 0, QByteArray("dev=7;\nver=17;\nverFw=7.15.1;\ncon=") + bytesOf(image(17)));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0],
              "Uploading config (V7.15.xx) for device firmware version (V7.16.xx).\nPossible data loss.\n\nProceed?");
    EXPECT_EQ(std::memcmp(main.get(), &before, sizeof(M)), 0);
    host.okCancelAnswers = {true};
    loadMorvikConfigBytes(ctx, 0, QByteArray("dev=7;\nver=17;\nverFw=7.15.1;\ncon=") + bytesOf(image(17)));
    EXPECT_EQ(rec.LayoutIndex, 18);
    EXPECT_NE(std::memcmp(main.get(), &before, sizeof(M)), 0);
}

} // namespace

TEST(CfgFileWriting, AWriteThatStopsHalfWayFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.CFG");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("dev=7;\nold");
    }
    const std::vector<std::uint8_t> image(4000, 0x11);
    QString error;
    FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.active());
    const bool written = writeCfgFile(path, "dev=7;\nver=18;\ncon=", image, &error);
    limit.lift();
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "dev=7;\nold");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"panel.CFG"});
}

TEST_F(MorvikConfigTest, AFileLongerThanItsHeaderAndTheLargestLayoutIsRefusedWithMainUnchanged) {
    // A valid file with bytes appended (only its first 20,480 bytes are ever read) and a bare
    // image with a tail: neither is a configuration file, whatever their start says.
    const QByteArray header("dev=7;\nver=18;\nverFw=v7.16.xx;\ncon=");
    const QByteArray whole = header + bytesOf(image(18));
    struct Case { const char* name; QByteArray bytes; qint64 appended; const char* message; };
    const Case cases[] = {
        {"100 MB after a header file", whole, 100LL * 1024 * 1024, "Config structure is corrupted (6432)"},
        {"one byte after a header file", whole, 1, "Config structure is corrupted (6432)"},
        {"one byte after a bare image", bytesOf(image(18)), 1, "Config structure is corrupted (6432)"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath("long.CFG");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
            ASSERT_TRUE(f.resize(c.bytes.size() + c.appended)); // a sparse tail
        }
        std::memset(main.get(), 0x5A, sizeof(M));
        const M before = *main;
        host.messages.clear();
        host.openFile = path;
        rec.LayoutIndex = 3;
        load_config_Morvik(ctx, 0);
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_EQ(host.messages[0].text, c.message) << c.name;
        EXPECT_EQ(host.messages[0].title, "Error") << c.name;
        EXPECT_EQ(std::memcmp(main.get(), &before, sizeof(M)), 0) << c.name;
        EXPECT_EQ(rec.LayoutIndex, 3) << c.name;
        EXPECT_NE(rec.PageState, toInt(PageStateCode::CfgLoaded)) << c.name;
    }
    // The file exactly as saved still loads.
    {
        QFile f(dir.filePath("whole.CFG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole);
    }
    host.messages.clear();
    host.openFile = dir.filePath("whole.CFG");
    load_config_Morvik(ctx, 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(rec.LayoutIndex, 18);
}

TEST_F(MorvikConfigTest, SavingRemovesTheLeftoverTemporaryOfAnInterruptedSaveAndWritesTheFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.CFG");
    const QString leftover = path + ".tarvik-QwErTy";  // a save killed between link and rename
    const QString unrelated = path + ".bak";
    for (const QString& p : {leftover, unrelated}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half of an old image");
    }
    rec.LayoutIndex = 18;
    QString error;
    ASSERT_TRUE(saveMorvikConfigTo(ctx, 0, path, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(unrelated));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray header = buildCfgHeader(7, 18, fieldText(rec.FwVersionText));
    ASSERT_EQ(bytes.size(), header.size() + 6432);
    EXPECT_TRUE(bytes.startsWith(header));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}
