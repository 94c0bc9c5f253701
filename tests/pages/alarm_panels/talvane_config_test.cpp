#include "pages/alarm_panels/talvane_config.h"

#include "devsim/models/talvane_image.h"
#include "fake_page_host.h"
#include "link/usb/usb_test_support.h"
#include "pages/common/cfg_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

using M = ConfigStructureMAIN_Talvane;

struct CountingSections : TalvaneSections {
    int saves = 0, loads = 0, moduleOptions = 0;
    std::vector<int> purposes;
    void saveAll() override { ++saves; }
    void loadAll(int purpose) override {
        ++loads;
        purposes.push_back(purpose);
    }
    void enableModuleOptions() override { ++moduleOptions; }
};

class TalvaneConfigTest : public ::testing::Test {
protected:
    usbtest::ProgramFolder folder;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    CountingSections sections;
    TalvaneContext ctx{*buf, *main, host, sections};
    DevicePageRecord& rec = buf->records[0];

    void SetUp() override {
        buf->reset();
        std::memset(main.get(), 0x5A, sizeof(M));
    }
    static QByteArray image(int layout) { return devsim::talvaneImage(layout); }
    void putDump(const QByteArray& img) {
        std::memset(buf->ReceiveArea, 0, kAreaSize);
        std::memcpy(buf->ReceiveArea, img.constData(), std::size_t(img.size()));
        rec.AnnouncedSize = int(img.size());
    }
    bool mainUnchanged() const {
        const auto* p = reinterpret_cast<const std::uint8_t*>(main.get());
        for (std::size_t i = 0; i < sizeof(M); ++i)
            if (p[i] != 0x5A) return false;
        return true;
    }
    std::vector<QString> messageTexts() const {
        std::vector<QString> out;
        for (const auto& m : host.messages) out.push_back(m.text);
        return out;
    }
};

TEST_F(TalvaneConfigTest, VarOutCopiesACheckedImageAndRunsTheLoadersByPurpose) {
    const QByteArray img = image(18);
    putDump(img);
    rec.ReadPurpose = 6;
    EXPECT_EQ(talvane_VarOut(ctx, rec, 18), 0);
    EXPECT_EQ(std::memcmp(main->Zones[0].TamperName, img.constData() + 7833, 17), 0);
    EXPECT_EQ(std::memcmp(rec.ConfigImage, img.constData(), 13132), 0);
    EXPECT_EQ(sections.purposes, std::vector<int>{6});
    EXPECT_EQ(host.valueChangeAuto, 3);
    EXPECT_TRUE(ctx.mainChecked);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TalvaneConfigTest, VarOutRefusesBeforeTouchingMain) {
    struct Case {
        const char* what;
        int index;
        int announced;
        int flipAt;    // byte flipped in the dumped image, -1 none
        const char* message;
    };
    const Case kCases[] = {
        {"C4 byte below the CRC", 3, 10900, 10891, "Config CRC is corrupted. Please try again."},
        {"C4 first byte", 3, 10900, 0, "Config CRC is corrupted. Please try again."},
        {"C19 complement", 18, 13132, 13126, "Config CRC is corrupted. Please try again."},
        {"C19 CRC", 18, 13132, 13124, "Config CRC is corrupted. Please try again."},
        {"C19 marker", 18, 13132, 13131, "Config structure is corrupted (13132)"},
        {"C2 marker", 1, 6148, 6144, "Config structure is corrupted (6148)"},
        {"size of another layout", 18, 13128, -1, "Config structure is corrupted (13132)"},
        {"C1 announced as C3", 0, 9492, -1, "Config structure is corrupted (6148)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        host.messages.clear();
        sections.loads = 0;
        QByteArray img = image(c.index);
        if (c.flipAt >= 0) img[c.flipAt] = char(img[c.flipAt] ^ 0x04);
        putDump(img);
        rec.AnnouncedSize = c.announced;
        rec.ReadPurpose = 1;
        EXPECT_EQ(talvane_VarOut(ctx, rec, c.index), 1);
        EXPECT_TRUE(mainUnchanged());
        EXPECT_EQ(sections.loads, 0);
        EXPECT_FALSE(ctx.mainChecked);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(host.messages[0].title, "Error");
    }
    // C1-C3 carry no CRC: a changed body byte reads.
    SetUp();
    QByteArray c3 = image(2);
    c3[100] = char(c3[100] ^ 1);
    putDump(c3);
    EXPECT_EQ(talvane_VarOut(ctx, rec, 2), 0);
    EXPECT_EQ(talvane_VarOut(ctx, rec, 19), 1);
}

TEST_F(TalvaneConfigTest, BuildWritesTheTrailerIntoTransmitAreaAndConfigImage) {
    putDump(image(3));
    ASSERT_EQ(talvane_VarOut(ctx, rec, 3), 0);
    std::memset(buf->TransmitArea, 0, kAreaSize);
    rec.LayoutIndex = 3;
    EXPECT_EQ(ConfigToDataBufTalvane(ctx, 3, 0), 10900u);
    EXPECT_EQ(std::memcmp(buf->TransmitArea, image(3).constData(), 10900), 0);
    EXPECT_EQ(std::memcmp(rec.ConfigImage, buf->TransmitArea, 10900), 0);
    EXPECT_EQ(sections.saves, 1);
    rec.SingleItemWrite = 4;  // a pending single-item write runs neither savers nor the reload
    const int loads = sections.loads;
    EXPECT_EQ(ConfigToDataBufTalvane(ctx, 3, 0), 10900u);
    EXPECT_EQ(sections.saves, 1);
    EXPECT_EQ(sections.loads, loads);
    EXPECT_EQ(ConfigToDataBufTalvane(ctx, 19, 0), 0u);
}

TEST_F(TalvaneConfigTest, SavedC19FileHasTheHeaderAndTheImageAndReloads) {
    putDump(image(18));
    ASSERT_EQ(talvane_VarOut(ctx, rec, 18), 0);
    rec.LayoutIndex = 18;
    setFieldText(rec.FwVersionText, "2.16.5");
    const QString path = folder.dir.path() + "/c19.CFG";
    QString error;
    ASSERT_TRUE(saveTalvaneConfigTo(ctx, 0, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    const QByteArray header("dev=14;\nver=18;\nverFw=2.16.5;\ncon=");
    ASSERT_EQ(all.size(), 13166);
    EXPECT_EQ(all.left(header.size()), header);
    EXPECT_EQ(all.mid(header.size()), image(18));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgSaved));

    // Loaded back without a device.
    SetUp();
    ctx.mainChecked = false;
    loadTalvaneConfigBytes(ctx, 0, all);
    EXPECT_EQ(rec.DeviceCode, 14);
    EXPECT_EQ(rec.LayoutIndex, 18);
    EXPECT_EQ(std::string(fieldText(rec.FwVersionText)), "v02.16.xx");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgLoaded));
    EXPECT_EQ(std::memcmp(main->Zones[0].TamperName, image(18).constData() + 7833, 17), 0);
    EXPECT_TRUE(ctx.mainChecked);
}

TEST_F(TalvaneConfigTest, FileRulesRefuseOrFindTheLayout) {
    struct Case {
        const char* what;
        QByteArray bytes;
        int index;           // -1: refused
        const char* message; // "" when loaded
    };
    const QByteArray c19 = image(18), c2 = image(1), c1 = image(0), c4 = image(3);
    QByteArray badCrc = c4;
    badCrc[10] = char(badCrc[10] ^ 1);
    const Case kCases[] = {
        {"bare 13132 bytes", c19, 17, ""},
        {"bare 6148 bytes", c2, 1, ""},
        {"C1 named by its header", "dev=14;\nver=0;\nverFw=1.0.1;\ncon=" + c1, 0, ""},
        {"header without verFw", "dev=14;\nver=3;\ncon=" + c4, 3, ""},
        {"Morvik file", "dev=7;\nver=18;\nverFw=7.16.3;\ncon=" + c19, -1,
         "Config File is not suitable for specified device configuration."},
        {"unparsable device code", "dev=x;\nver=18;\nverFw=2.16.5;\ncon=" + c19, -1,
         "Config File is not suitable for specified device configuration."},
        {"ver=19", "dev=14;\nver=19;\nverFw=2.16.5;\ncon=" + c19, -1, "Version Not supported!!!"},
        {"ver=-1", "dev=14;\nver=-1;\nverFw=2.16.5;\ncon=" + c19, -1, "Version Not supported!!!"},
        {"ver naming a layout the image does not fit", "dev=14;\nver=3;\nverFw=2.1.1;\ncon=" + c19, -1,
         "Version Not supported!!!"},
        {"C4 file with a bad CRC", "dev=14;\nver=3;\nverFw=2.1.1;\ncon=" + badCrc, -1,
         "Config CRC is corrupted. Please try again."},
        {"a byte after a header file", "dev=14;\nver=18;\nverFw=2.16.5;\ncon=" + c19 + "x", -1,
         "Config structure is corrupted (13132)"},
        {"a byte after a bare image", c19 + "x", -1, "Config structure is corrupted (13132)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        host.messages.clear();
        rec.LayoutIndex = 9;
        loadTalvaneConfigBytes(ctx, 0, c.bytes);
        if (c.index < 0) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_TRUE(mainUnchanged());
            EXPECT_EQ(rec.LayoutIndex, 9);
            EXPECT_NE(rec.PageState, toInt(PageStateCode::CfgLoaded));
        } else {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(rec.LayoutIndex, c.index);
            EXPECT_EQ(rec.DeviceCode, 14);
            EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgLoaded));
        }
    }
    // The bare 6,148-byte image says in the error log which layout it was taken as.
    EXPECT_TRUE(folder.errorLog().contains("bare image of 6148 bytes taken as layout C2")) << folder.errorLog().toStdString();
}

TEST_F(TalvaneConfigTest, FileOfAnotherLayoutOnAConnectedDeviceAsksFirst) {
    rec.ConnState = 1;
    rec.LayoutIndex = 18;
    rec.DeviceCode = 14;
    loadTalvaneConfigBytes(ctx, 0, image(3));  // Cancel: nothing changes
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Uploading config (V02.01.xx) for device firmware version (V02.16.xx).\nPossible "
                                 "data loss.\n\nProceed?");
    EXPECT_TRUE(mainUnchanged());
    host.okCancelAnswers = {true};
    loadTalvaneConfigBytes(ctx, 0, image(3));
    EXPECT_EQ(rec.LayoutIndex, 18);  // the next write converts to the device's layout
    EXPECT_EQ(std::memcmp(main->Zones[0].Name, image(3).constData() + 6408, 25), 0);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::CfgLoaded));
}

} // namespace
