// Velmora and Sokira configuration files: bare images of a layout, found again by their marker.
#include "pages/wireless_panels/wireless_files.h"

#include "../alarm_panels/fake_page_host.h"
#include "pages/wireless_panels/wireless_versions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The savers do nothing, so a saved file holds exactly the values a test put into MAIN.
struct NoSections : WirelessSections {
    int loads = 0;
    void saveAll() override {}
    void loadAll(int) override { ++loads; }
};

// Same wiring as a page: ctx refers to the members above it and must stay below them. The
// temporary folder is deleted with the fixture, together with the files saved in it.
template <typename Main>
struct Files {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<Main> main = std::make_unique<Main>();
    FakePageHost host;
    NoSections sections;
    WirelessContext<Main> ctx{*buf, *main, host, sections};
    QTemporaryDir dir;
    DevicePageRecord& usb() { return buf->records[kUsbRecord]; }
    Files() { buf->reset(); }
};

// Builds an image of exactly the layout's size, as a bare file would hold it. The layout must have
// a known size, because the optional is dereferenced.
QByteArray velmoraImage(int layout, const ConfigStructureMAIN_Velmora& m) {
    QByteArray img(int(*velmoraLayoutSize(layout)), '\0');
    velmoraMainToImage(layout, m, std::span(reinterpret_cast<std::uint8_t*>(img.data()), std::size_t(img.size())));
    return img;
}

QByteArray sokiraImage(int layout, const ConfigStructureMAIN_Sokira& m) {
    QByteArray img(int(*sokiraLayoutSize(layout)), '\0');
    sokiraMainToImage(layout, m, std::span(reinterpret_cast<std::uint8_t*>(img.data()), std::size_t(img.size())));
    return img;
}

// Returns an empty array when the file cannot be opened, so a comparison with an image then fails
// instead of crashing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WirelessFiles, SavedFileIsTheBareImageOfThePagesLayoutAndLoadsBack) {
    Files<ConfigStructureMAIN_Velmora> v;
    // The save takes its layout from the record, so this must be set first; it decides which image
    // the file is compared with.
    v.usb().LayoutIndex = 10;
    v.main->ExitDelay = 300;
    v.main->CloudPing = 77;
    const QString path = v.dir.filePath("v.CFG");
    QString error;
    ASSERT_TRUE(saveVelmoraConfigTo(v.ctx, kUsbRecord, path, &error)) << error.toStdString();
    EXPECT_EQ(v.usb().PageState, toInt(PageStateCode::CfgSaved));
    const QByteArray saved = readAll(path);
    // Comparing the whole file also proves that no header or trailing data is written around the
    // image.
    EXPECT_EQ(saved, velmoraImage(10, *v.main));

    Files<ConfigStructureMAIN_Sokira> s;
    s.usb().LayoutIndex = 3;
    s.main->AlarmDelay = 300;
    const QString spath = s.dir.filePath("s.CFG");
    ASSERT_TRUE(saveSokiraConfigTo(s.ctx, kUsbRecord, spath, &error)) << error.toStdString();
    const QByteArray ssaved = readAll(spath);
    // This has to stop the test on a wrong size, because the span below reads 4,780 bytes from the
    // array.
    ASSERT_EQ(ssaved.size(), 4780);
    EXPECT_EQ(checkImageTrailer(std::span(reinterpret_cast<const std::uint8_t*>(ssaved.constData()), 4780u),
                                sokiraFamily(3)),
              TrailerCheck::Ok);

    // Loaded without a device, the file names the model, its layout and a firmware text.
    Files<ConfigStructureMAIN_Sokira> back;
    // This fixture is fresh and its record reset, so model, layout and firmware text below can
    // only stem from the file.
    loadSokiraConfigBytes(back.ctx, kUsbRecord, ssaved);
    EXPECT_EQ(back.main->AlarmDelay, 300);
    EXPECT_EQ(back.usb().DeviceCode, kDeviceCodeSokira);
    EXPECT_EQ(back.usb().LayoutIndex, 3);
    EXPECT_EQ(std::string(fieldText(back.usb().FwVersionText)), "v1.03.xx");
    EXPECT_EQ(back.usb().PageState, toInt(PageStateCode::CfgLoaded));
}

TEST(WirelessFiles, AFileWithoutDeviceTakesTheLayoutOfItsSize) {
    struct Case {
        int layout;
        const char* fw;
    };
    // The firmware text follows from the layout found, with "xx" in place of the last part, which
    // the image does not supply.
    for (const Case c : {Case{8, "v15.05.xx"}, Case{0, "v4.03.xx"}, Case{10, "v15.06.xx"}}) {
        SCOPED_TRACE(c.layout);
        Files<ConfigStructureMAIN_Velmora> f;
        auto m = std::make_unique<ConfigStructureMAIN_Velmora>();
        for (auto& z : m->Zones) z.Enabled = 1;
        // Zone 18 and later are not in layout 0: MAIN keeps them.
        f.main->Zones[17].Enabled = 9;
        loadVelmoraConfigBytes(f.ctx, kUsbRecord, velmoraImage(c.layout, *m));
        EXPECT_EQ(f.usb().LayoutIndex, c.layout);
        EXPECT_EQ(f.usb().DeviceCode, kDeviceCodeVelmora);
        EXPECT_EQ(f.usb().ConfigPresent, 1);
        EXPECT_EQ(std::string(fieldText(f.usb().FwVersionText)), c.fw);
        EXPECT_EQ(f.usb().PageState, toInt(PageStateCode::CfgLoaded));
        EXPECT_FALSE(f.host.languageMenus);
        EXPECT_EQ(f.main->Zones[16].Enabled, 1);
        // Loading layout 0 leaves the 9 in place, while layouts 8 and 10 bring their own zone 18
        // and replace it with 1.
        EXPECT_EQ(f.main->Zones[17].Enabled, c.layout == 0 ? 9 : 1);
        EXPECT_TRUE(f.host.messages.empty());
    }
}

TEST(WirelessFiles, AnotherLayoutOnAConnectedDeviceAsksAndKeepsTheDevicesLayout) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Files<ConfigStructureMAIN_Velmora> f;
        // With a connected device the layout of the record is the device's, and a file of another
        // layout needs confirmation.
        f.usb().ConnState = 1;
        f.usb().DeviceCode = kDeviceCodeVelmora;
        f.usb().LayoutIndex = 10;
        f.main->CloudPing = 1234;
        // The fake host hands out queued answers, so the answer must be in place before the load
        // asks.
        f.host.okCancelAnswers.push_back(ok);
        auto m = std::make_unique<ConfigStructureMAIN_Velmora>();
        m->ExitDelay = 600;
        loadVelmoraConfigBytes(f.ctx, kUsbRecord, velmoraImage(9, *m));
        ASSERT_EQ(f.host.questions.size(), 1u);
        // The file's version comes first and the device's second: layout 9 against layout 10.
        EXPECT_EQ(f.host.questions[0], QStringLiteral("Uploading config (V5.06.xx) for device firmware version "
                                                      "(V15.06.xx).\nPossible data loss.\n\nProceed?"));
        // The device keeps its layout even when the file is accepted; only the values are taken
        // over.
        EXPECT_EQ(f.usb().LayoutIndex, 10);
        // On refusal the delay stays at its initial 0, since the question comes before anything is
        // copied into MAIN.
        EXPECT_EQ(f.main->ExitDelay, ok ? 600 : 0);
        EXPECT_EQ(f.main->CloudPing, 1234);  // layout 9 has none
        EXPECT_EQ(f.usb().PageState == toInt(PageStateCode::CfgLoaded), ok);
        // The loading flag has to be down again on both paths, including the cancelled one.
        EXPECT_FALSE(f.host.loading);
    }
}

TEST(WirelessFiles, RefusedFilesChangeNothing) {
    // A Sokira image with one flipped bit before its CRC.
    Files<ConfigStructureMAIN_Sokira> s;
    auto m = std::make_unique<ConfigStructureMAIN_Sokira>();
    m->AlarmDelay = 60;
    QByteArray img = sokiraImage(3, *m);
    // Byte 100 lies in the range covered by the CRC, so one changed bit is enough for a refusal.
    img[100] = char(img[100] ^ 0x04);
    loadSokiraConfigBytes(s.ctx, kUsbRecord, img);
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].text, QStringLiteral("Config is corrupted. (Error: CRC)"));
    // The CRC is checked before MAIN or the record is touched: delay, device code and the present
    // flag all keep their initial zero.
    EXPECT_EQ(s.main->AlarmDelay, 0);
    EXPECT_EQ(s.usb().DeviceCode, 0);
    EXPECT_EQ(s.usb().ConfigPresent, 0);
    EXPECT_NE(s.usb().PageState, toInt(PageStateCode::CfgLoaded));
    // A flipped bit in the gap after the CRC is no damage.
    img[100] = char(img[100] ^ 0x04);
    // Offset 4774 is inside the 4,780 byte image but behind the CRC, so the load goes through and
    // the delay of 60 arrives.
    img[4774] = char(img[4774] ^ 0x10);
    loadSokiraConfigBytes(s.ctx, kUsbRecord, img);
    EXPECT_EQ(s.main->AlarmDelay, 60);

    // No layout's marker: not a configuration of this model.
    Files<ConfigStructureMAIN_Velmora> v;
    // 4,400 bytes is the size of layout 10, so the size alone does not make a file acceptable.
    loadVelmoraConfigBytes(v.ctx, kUsbRecord, QByteArray(4400, '\x01'));
    ASSERT_EQ(v.host.messages.size(), 1u);
    EXPECT_EQ(v.host.messages[0].text, QStringLiteral("Version Not supported!!!"));
    EXPECT_EQ(v.usb().DeviceCode, 0);
}

TEST(WirelessFiles, ASaveThatCannotOpenItsFileSaysWhy) {
    Files<ConfigStructureMAIN_Velmora> v;
    v.usb().LayoutIndex = 10;
    // Opening a file for writing does not create missing folders, so this path is certain to fail.
    v.host.saveFile = v.dir.filePath("missing/folder/v.CFG");
    save_config_Velmora(v.ctx, kUsbRecord);
    ASSERT_EQ(v.host.messages.size(), 1u);
    EXPECT_TRUE(v.host.messages[0].text.startsWith(QStringLiteral("Error: "))) << v.host.messages[0].text.toStdString();
    // "Error: " is seven characters long, so a longer text means that a reason follows the prefix.
    EXPECT_GT(v.host.messages[0].text.size(), 7);
    EXPECT_EQ(v.host.messages[0].title, QStringLiteral("Error"));
    EXPECT_NE(v.usb().PageState, toInt(PageStateCode::CfgSaved));
}

TEST(WirelessFiles, ALayout10FileWithWirelessDevicesAnsweredNoKeepsMainsWirelessPart) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Files<ConfigStructureMAIN_Velmora> f;
        // Kind 2 marks a zone or output as wireless. It is MAIN's own kind that decides what a
        // "no" protects, as the zones in the file leave theirs at zero.
        f.main->Zones[3].Kind = 2;        // a wireless zone of MAIN
        f.main->Zones[3].EntryDelay = 11;
        f.main->Zones[4].EntryDelay = 11; // a zone on board
        f.main->Outputs[2].Kind = 2;
        f.main->Outputs[2].State = 8;
        f.main->Devices[0].Id[0] = 0x10;
        f.main->KeyfobActions[1][1] = 7;
        auto m = std::make_unique<ConfigStructureMAIN_Velmora>();
        m->ExitDelay = 600;
        for (auto& z : m->Zones) z.EntryDelay = 99;
        // Device ids in the file are what trigger the question; other values than MAIN's show
        // whose devices remain.
        m->Devices[0].Id[0] = 0x02;
        m->Devices[5].Id[0] = 0x03;
        m->KeyfobActions[1][1] = 3;
        f.host.yesNoAnswers.push_back(yes);
        loadVelmoraConfigBytes(f.ctx, kUsbRecord, velmoraImage(10, *m));
        ASSERT_EQ(f.host.questions.size(), 1u);
        EXPECT_EQ(f.main->ExitDelay, 600);
        // Zone index 4 is not wireless, so it takes the file's 99 with either answer, just like
        // the exit delay.
        EXPECT_EQ(f.main->Zones[4].EntryDelay, 99);
        EXPECT_EQ(f.main->Zones[3].EntryDelay, yes ? 99 : 11);
        // The file leaves this state at 0, so "yes" clears it and "no" keeps MAIN's 8.
        EXPECT_EQ(f.main->Outputs[2].State, yes ? 0 : 8);
        EXPECT_EQ(f.main->Devices[0].Id[0], yes ? 0x02 : 0x10);
        EXPECT_EQ(f.main->KeyfobActions[1][1], yes ? 3 : 7);
        EXPECT_EQ(f.usb().PageState, toInt(PageStateCode::CfgLoaded));
    }
    // Older layouts and images without devices ask nothing.
    Files<ConfigStructureMAIN_Velmora> f;
    auto m = std::make_unique<ConfigStructureMAIN_Velmora>();
    m->Devices[0].Id[0] = 0x02;
    // Layout 8 is loaded although a device id is set, and no question comes up. The layout 10
    // image after it has no devices, and with nothing connected the change of layout is not asked
    // about either.
    loadVelmoraConfigBytes(f.ctx, kUsbRecord, velmoraImage(8, *m));
    loadVelmoraConfigBytes(f.ctx, kUsbRecord, velmoraImage(10, ConfigStructureMAIN_Velmora{}));
    EXPECT_TRUE(f.host.questions.empty());
}

} // namespace
