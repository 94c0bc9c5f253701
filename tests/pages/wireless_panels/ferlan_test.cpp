// The Ferlan model and page headless: its version table, the size and marker checks of its whole
// images, its raw files, the text check and the handlers of its controls.
#include "pages/wireless_panels/ferlan_model.h"
#include "pages/wireless_panels/ferlan_page.h"
#include "pages/wireless_panels/wireless_files.h"

#include "../alarm_panels/fake_page_host.h"
#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "pages/common/layout_engine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

namespace fn = ferlan_names;

// Counts the calls and leaves MAIN alone, so the tests can compare images byte for byte without
// any section code changing them.
struct CountingSections : WirelessSections {
    int loads = 0, saves = 0;
    void saveAll() override { ++saves; }
    void loadAll(int) override { ++loads; }
};

// ctx is built from the buffer, MAIN, host and sections, so it must stay declared after them. The
// large structures live on the heap.
struct FerlanRig {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Ferlan> main = std::make_unique<ConfigStructureMAIN_Ferlan>();
    FakePageHost host;
    CountingSections sections;
    FerlanContext ctx{*buf, *main, host, sections};
    DevicePageRecord& usb() { return buf->records[kUsbRecord]; }
    FerlanRig() {
        buf->reset();
        std::memset(main->Image, 0x5A, sizeof(main->Image));  // a MAIN a refused image must not touch
    }
    // Detects any write that leaves a value other than the 0x5A the constructor filled in, a
    // clearing to zero included.
    bool mainUntouched() const {
        for (std::uint8_t b : main->Image)
            if (b != 0x5A) return false;
        return true;
    }
};

// A layout's image: a byte pattern, the marker at size - 4 unless `marker` is false.
QByteArray ferlanImage(int layout, bool marker = true) {
    const std::size_t size = *ferlanLayoutSize(layout);
    QByteArray img(qsizetype(size), '\0');
    // The condition is written as i + 4 < size because size - 4 would wrap for a smaller unsigned
    // size. Adding the layout makes the images differ: byte 40 of layout 2 is (280 + 2) & 0xFF =
    // 26. The last four bytes stay zero when no marker is wanted.
    for (std::size_t i = 0; i + 4 < size; ++i) img[qsizetype(i)] = char((i * 7 + std::size_t(layout)) & 0xFF);
    if (marker) writeLe32(reinterpret_cast<std::uint8_t*>(img.data()) + size - 4, kWirelessMarker);
    return img;
}

// Plays the part of a finished transfer but sets no AnnouncedSize; a test that calls ferlan_VarOut
// has to set that itself. The image must fit in the area, as the copy has no bound of its own.
void putReceived(SharedBuffer& buf, const QByteArray& img) {
    // Clearing first keeps an earlier, longer image from leaving a marker behind the new one.
    std::memset(buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(buf.ReceiveArea, img.constData(), std::size_t(img.size()));
}

TEST(Ferlan, VersionTableRowsAndFeatureLevel) {
    struct Case {
        const char* answer;
        bool matched;
        int row;
        int feature;
    } const kCases[] = {
        {"Ferlan V6.0.10", true, 0, 0},  {"Ferlan V6.1.10", true, 0, 0}, {"Ferlan V6.2.10", true, 1, 0},
        {"Ferlan V7.1.10", true, 2, 0},  {"Ferlan V7.02.4", true, 3, 1}, {"Ferlan V7.02.3", true, 3, 1},
        {"Ferlan V7.02.2", true, 3, 0},  {"Ferlan V7.3.10", true, 4, 0}, {"Ferlan V8.0.1", false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        DevicePageRecord r{};
        // Leftover values, to show that both fields are reset even when the answer is refused, as
        // with V8.0.1.
        r.FeatureLevel = 7;
        r.PasswordPending = 1;
        EXPECT_EQ(VersionParserFerlan(c.answer, r, true), c.matched);
        EXPECT_EQ(r.PasswordPending, 0);
        EXPECT_EQ(int(r.FeatureLevel), c.feature);
        EXPECT_EQ(int(r.VersionKnown), c.matched ? 1 : 0);
        // For an unknown version the row isn't checked; VersionKnown is what tells the caller not
        // to use it.
        if (c.matched) {
            EXPECT_EQ(int(r.LayoutIndex), c.row);
        }
    }
    // A label names one version although the row may serve more: row 0 also takes 6.0 but is shown
    // as V6.01.xx. A row past the table gives an empty label.
    EXPECT_EQ(ferlanVersionLabel(0), "V6.01.xx");
    EXPECT_EQ(ferlanVersionLabel(4), "V7.03.xx");
    EXPECT_TRUE(ferlanVersionLabel(5).empty());
}

TEST(Ferlan, VarOutTakesEachLayoutsSizeAndRefusesAnyOther) {
    for (int layout = 0; layout < kFerlanLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        const std::size_t size = *ferlanLayoutSize(layout);
        FerlanRig ok;
        const QByteArray img = ferlanImage(layout);
        putReceived(*ok.buf, img);
        // The announced size is compared with the layout's own, so it has to be set even though
        // the bytes are already in place.
        ok.usb().AnnouncedSize = int(size);
        ok.usb().ReadPurpose = 1;
        EXPECT_EQ(ferlan_VarOut(ok.ctx, ok.usb(), layout), 0);
        EXPECT_TRUE(ok.host.messages.empty());
        EXPECT_EQ(std::memcmp(ok.main->Image, img.constData(), size), 0);
        // Guards the index: a layout that fills the whole Image array has no byte after it.
        if (size < sizeof(ok.main->Image)) {
            EXPECT_EQ(ok.main->Image[size], 0) << "past the layout MAIN is cleared";
        }
        EXPECT_EQ(ok.sections.loads, 1);
        EXPECT_TRUE(ok.ctx.mainChecked);

        // A size one byte off and a wrong layout's size are both refused, MAIN unchanged.
        for (int announced : {int(size) - 1, int(*ferlanLayoutSize((layout + 1) % kFerlanLayoutCount))}) {
            // Layouts 2 and 3 are both 5,412 bytes long, so for layout 2 the neighbour's size is
            // the right one and must not be expected to fail.
            if (std::size_t(announced) == size) continue;
            FerlanRig bad;
            putReceived(*bad.buf, img);
            bad.usb().AnnouncedSize = announced;
            EXPECT_EQ(ferlan_VarOut(bad.ctx, bad.usb(), layout), 1);
            // An ASSERT, because the next check reads messages[0].
            ASSERT_EQ(bad.host.messages.size(), 1u);
            // The number in the message is the size the layout needs, not the one announced.
            EXPECT_EQ(bad.host.messages[0].text, QStringLiteral("Corrupted structure.  (%1)").arg(size));
            EXPECT_TRUE(bad.mainUntouched());
            EXPECT_EQ(bad.sections.loads, 0);
            EXPECT_FALSE(bad.ctx.mainChecked);
        }
    }
}

TEST(Ferlan, ImageWithoutItsMarkerLeavesMainAsItWas) {
    FerlanRig r;
    putReceived(*r.buf, ferlanImage(2, false));
    // The size is right for layout 2, so only the missing marker can be the reason for the
    // refusal.
    r.usb().AnnouncedSize = 5412;
    EXPECT_EQ(ferlan_VarOut(r.ctx, r.usb(), 2), 1);
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0].text, QStringLiteral("Corrupted structure.  (5412)"));
    EXPECT_TRUE(r.mainUntouched());
    EXPECT_EQ(r.sections.loads, 0);
}

TEST(Ferlan, WriteBuildSendsTheCheckedImageBackByteForByte) {
    FerlanRig r;
    const QByteArray img = ferlanImage(4);
    putReceived(*r.buf, img);
    r.usb().AnnouncedSize = 5428;
    // The write below sends what MAIN holds, so the image must first have been accepted into it.
    ASSERT_EQ(ferlan_VarOut(r.ctx, r.usb(), 4), 0);
    EXPECT_EQ(ConfigToDataBufFerlan(r.ctx, 4, kUsbRecord), 5428u);
    EXPECT_EQ(r.sections.saves, 1);
    EXPECT_EQ(std::memcmp(r.buf->TransmitArea, img.constData(), 5428), 0);
    // The build leaves the image in two places, the transmit area and the record's ConfigImage,
    // and both must match.
    EXPECT_EQ(std::memcmp(r.usb().ConfigImage, img.constData(), 5428), 0);

    r.usb().SingleItemWrite = 1;  // MAIN goes as it is: no savers
    // MAIN still holds the layout 4 image, yet layout 0 is asked for: the result is cut to 4128
    // bytes.
    EXPECT_EQ(ConfigToDataBufFerlan(r.ctx, 0, kUsbRecord), 4128u);
    EXPECT_EQ(r.sections.saves, 1);
    // MAIN has only pattern bytes at 4124, so the marker there shows that the build writes it at
    // the end of the requested layout, 4128 - 4, instead of copying it.
    EXPECT_EQ(readLe32(r.buf->TransmitArea + 4124), kWirelessMarker);
    // Layout 5 is past the table; a size of 0 tells the caller that there is nothing to send.
    EXPECT_EQ(ConfigToDataBufFerlan(r.ctx, 5, kUsbRecord), 0u);
}

TEST(Ferlan, RawFilesLoadByTheirMarkersInTheTablesOrder) {
    // 5,412-byte images match at 5408; a 5,428-byte one is tried at 5424 first, before 5408.
    const struct {
        int imageLayout;
        // Layout 3 comes back as 2: both have the same length and the marker at the same place, so
        // a raw file can't tell them apart and the first match is taken.
        int loadedAs;
    } kCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.imageLayout);
        FerlanRig r;
        const QByteArray img = ferlanImage(c.imageLayout);
        loadFerlanConfigBytes(r.ctx, kUsbRecord, img);
        EXPECT_TRUE(r.host.messages.empty());
        EXPECT_EQ(int(r.usb().LayoutIndex), c.loadedAs);
        EXPECT_EQ(std::memcmp(r.main->Image, img.constData(), std::size_t(img.size())), 0);
        EXPECT_EQ(r.usb().PageState, toInt(PageStateCode::CfgLoaded));
    }
    // A 5,428-byte file whose bytes 5408.. also hold the marker is still layout 4.
    FerlanRig both;
    QByteArray img = ferlanImage(4);
    // Puts a second marker where layout 2 has its own. Trying 5408 before 5424 would take the file
    // for layout 2 and lose its last 16 bytes.
    writeLe32(reinterpret_cast<std::uint8_t*>(img.data()) + 5408, kWirelessMarker);
    loadFerlanConfigBytes(both.ctx, kUsbRecord, img);
    EXPECT_EQ(int(both.usb().LayoutIndex), 4);
}

TEST(Ferlan, FileThatFitsNoMarkerChangesNothing) {
    // Three ways to fit nothing: the length of layout 1 without its marker, a file shorter than
    // the smallest layout of 4128 bytes, and an empty file, which must not be read past its end.
    for (const QByteArray& file : {ferlanImage(1, false), QByteArray(4000, '\x22'), QByteArray()}) {
        FerlanRig r;
        // A row chosen beforehand must survive the refusal, so the record doesn't end up
        // describing a file that was never loaded.
        r.usb().LayoutIndex = 3;
        loadFerlanConfigBytes(r.ctx, kUsbRecord, file);
        ASSERT_EQ(r.host.messages.size(), 1u);
        EXPECT_EQ(r.host.messages[0].text, QStringLiteral("Version Not supported!!!"));
        EXPECT_TRUE(r.mainUntouched());
        EXPECT_EQ(int(r.usb().LayoutIndex), 3);
        EXPECT_EQ(r.sections.loads, 0);
    }
}

TEST(Ferlan, SavedFileLoadsBackAsTheSameImage) {
    FerlanRig r;
    const QByteArray img = ferlanImage(1);
    putReceived(*r.buf, img);
    r.usb().AnnouncedSize = 4368;
    // Gives the record the state of a connected Ferlan whose configuration has been read, before
    // anything is saved.
    r.usb().ConnState = 1;
    r.usb().DeviceCode = kDeviceCodeFerlan;
    r.usb().ConfigPresent = 1;
    r.usb().LayoutIndex = 1;
    // Fills MAIN and also sets mainChecked in the context, so the save starts from an accepted
    // image.
    ASSERT_EQ(ferlan_VarOut(r.ctx, r.usb(), 1), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.CFG");
    QString error;
    ASSERT_TRUE(saveFerlanConfigTo(r.ctx, kUsbRecord, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    // The file is the bare image, with no header or added bytes, which is why loading depends on
    // size and marker alone.
    EXPECT_EQ(saved, img);

    // A fresh rig, so that the bytes compared can only have come from the file.
    FerlanRig again;
    loadFerlanConfigBytes(again.ctx, kUsbRecord, saved);
    EXPECT_EQ(std::memcmp(again.main->Image, img.constData(), std::size_t(img.size())), 0);
}

TEST(Ferlan, TextCheckRemovesTheFirstKindOfUmlautFound) {
    const struct {
        const char* typed;
        const char* result;
        bool warned;
    } kCases[] = {
        {"M\u00fcller", "Mller", true},
        {"Stra\u00dfe", "Strae", true},          // sharp s
        {"\u03b2eta", "eta", true},              // the Greek letter the rule names
        {"K\u00e4se \u00fcber", "K\u00e4se ber", true},  // only the first kind found (ü before ä)
        {"\u00f6l \u00f6", "l ", true},
        {"abc", "abc", false},
        {"", "", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        FakePageHost host;
        EXPECT_EQ(Teksto_tikrinimas(QString::fromUtf8(c.typed), host), QString::fromUtf8(c.result));
        // The count is asserted before messages[0] is read, and it also shows that clean or empty
        // text brings no message.
        ASSERT_EQ(host.messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(host.messages[0].title, QStringLiteral("Warning"));
            EXPECT_EQ(host.messages[0].text,
                      QStringLiteral("Fehler: Umlaut und scharfes s nicht verwendbar. Bitte ae, oe, ue oder ss eingeben."));
        }
    }
}

// Runs the page on a map of controls in place of real widgets. The page is given MAIN, the
// controls, the data set and the host, so it is declared last and destroyed first.
struct PageRig {
    std::unique_ptr<ConfigStructureMAIN_Sokira> main = std::make_unique<ConfigStructureMAIN_Sokira>();
    DevicePageRecord rec{};
    MapControlAccess c;
    std::unique_ptr<DataSet> ds = buildNewDataSet();
    FakePageHost host;
    QStringList tabsShown;
    std::unique_ptr<FerlanPage> page;
    PageRig() {
        std::memset(main.get(), 0, sizeof(*main));
        WirelessSectionEnv env;
        env.record = [this]() -> DevicePageRecord& { return rec; };
        env.showTab = [this](const QString& tab, bool shown) {
            // Only tabs being shown are recorded; a call that hides one leaves no trace in
            // tabsShown.
            if (shown) tabsShown << tab;
        };
        // The controls must exist before the page sets its starting state. Both lists are added
        // empty, since filling them with ON and OFF is the page's job.
        c.addChoice(fn::kSiren, {});
        c.addChoice(fn::kIndicator, {});
        for (const QString& n : {fn::kTestDisabled, fn::kTestHourly, fn::kTestDaily, fn::kTestHours, fn::kTestDays,
                                 fn::doorZone(1), fn::doorZone(2), fn::doorZoneDelay(1), fn::doorZoneDelay(2)})
            c.add(n);
        page = std::make_unique<FerlanPage>(*main, c, ds.get(), host, env);
        page->ferlan_pradiniai_nustatymai();
    }
    // The table belongs to ds. Callers that can't be sure it exists check for null.
    DataTable* users() { return ds->table(QStringLiteral("Table43")); }
};

TEST(FerlanPage, OutputCombosExcludeEachOther) {
    PageRig r;
    EXPECT_EQ(r.c.items(fn::kSiren), QStringList({"ON", "OFF"}));
    // Index 0 is ON and 1 is OFF. Both are set to ON first, a state the handlers don't allow, so
    // the one called last has something to correct.
    r.c.setIndex(fn::kSiren, 0);
    r.c.setIndex(fn::kIndicator, 0);
    r.page->indicatorChanged();
    EXPECT_EQ(r.c.text(fn::kSiren), QStringLiteral("OFF"));
    EXPECT_EQ(r.c.text(fn::kIndicator), QStringLiteral("ON"));
    r.c.setIndex(fn::kSiren, 0);
    r.page->sirenChanged();
    EXPECT_EQ(r.c.text(fn::kIndicator), QStringLiteral("OFF"));
    // OFF chosen leaves the other as it is.
    r.c.setIndex(fn::kSiren, 1);
    // Only ON acts on the other box, so both may be OFF at the same time.
    r.page->sirenChanged();
    EXPECT_EQ(r.c.text(fn::kIndicator), QStringLiteral("OFF"));

    r.c.setIndex(fn::kIndicator, 0);
    r.page->indicatorChanged();
    r.page->sections().SecFerlan_ParametersSAVE();
    // The indicator being ON is saved as OutputMode 1. Loading 0 then has to turn the siren on and
    // the indicator off, so each value is seen to set both boxes.
    EXPECT_EQ(r.main->OutputMode, 1);
    r.main->OutputMode = 0;
    r.page->sections().SecFerlan_Parameters();
    EXPECT_EQ(r.c.text(fn::kSiren), QStringLiteral("ON"));
    EXPECT_EQ(r.c.text(fn::kIndicator), QStringLiteral("OFF"));
}

TEST(FerlanPage, OneTestBoxAtATime) {
    PageRig r;
    const QString boxes[] = {fn::kTestDisabled, fn::kTestHourly, fn::kTestDaily};
    for (const QString& box : boxes) {
        SCOPED_TRACE(box.toStdString());
        // All three are ticked first, so the handler has to clear the other two; starting from
        // empty boxes would hide a missing step.
        for (const QString& b : boxes) r.c.setChecked(b, true);
        r.page->testBoxChanged(box);
        for (const QString& b : boxes) EXPECT_EQ(r.c.checked(b), b == box);
        EXPECT_EQ(r.c.enabled(fn::kTestHours), box == fn::kTestHourly);
        EXPECT_EQ(r.c.enabled(fn::kTestDays), box == fn::kTestDaily);
    }
    // Daily with 3 days saves 3; an out-of-range number is refilled and MAIN kept.
    r.c.setText(fn::kTestDays, "3");
    // The loop ends with the daily box ticked, so the number of days is in use when the parameters
    // are saved.
    r.page->sections().SecFerlan_ParametersSAVE();
    EXPECT_EQ(r.main->TestDays, 3);
    // 300 is refused as a whole, not cut to a limit: MAIN keeps 3 and the box is filled from it
    // again, so screen and MAIN agree.
    r.c.setText(fn::kTestDays, "300");
    r.page->sections().SecFerlan_ParametersSAVE();
    EXPECT_EQ(r.main->TestDays, 3);
    EXPECT_EQ(r.c.text(fn::kTestDays), QStringLiteral("3"));
}

TEST(FerlanPage, DoorZoneBoxesEnableTheirDelayAndStoreTheZones) {
    PageRig r;
    // Zones are counted from 1 in the control names and from 0 in MAIN, so the box of zone 2 ends
    // up in Zones[1].
    r.c.setChecked(fn::doorZone(2), true);
    r.page->doorZoneChanged(2);
    // Called for a box that isn't ticked, to show that the handler also disables a delay.
    r.page->doorZoneChanged(1);
    EXPECT_TRUE(r.c.enabled(fn::doorZoneDelay(2)));
    EXPECT_FALSE(r.c.enabled(fn::doorZoneDelay(1)));
    r.c.setText(fn::doorZoneDelay(2), "45");
    r.c.setText(fn::doorZoneDelay(1), "0");
    r.page->sections().SecFerlan_ParametersSAVE();
    // The unary plus turns the field into an int value, so EXPECT_EQ doesn't bind a reference to
    // the member and prints a number.
    EXPECT_EQ(+r.main->Zones[1].Enabled, 1);
    EXPECT_EQ(+r.main->Zones[1].EntryDelay, 45);
    EXPECT_EQ(+r.main->Zones[0].Enabled, 0);
}

TEST(FerlanPage, UsersGridCellsPassTheTextCheck) {
    PageRig r;
    DataTable* t = r.users();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rowCount(), 10);
    t->setValue(2, "NameT43", QString::fromUtf8("M\u00fcller"));
    // Setting a cell in the table doesn't run the check by itself here; the test calls the handler
    // as the grid would after an edit.
    r.page->usersCellChanged(2, "NameT43");
    EXPECT_EQ(t->value(2, "NameT43").toString(), QStringLiteral("Mller"));
    EXPECT_EQ(r.host.messages.size(), 1u);
    t->setValue(3, "MobileT43", QStringLiteral("+37060000000"));
    r.page->usersCellChanged(3, "MobileT43");
    // Still one message: a plain phone number passes without a second warning.
    EXPECT_EQ(r.host.messages.size(), 1u);

    // A name loaded with an umlaut is refused before a write, on the Settings tab.
    t->setValue(4, "NameT43", QString::fromUtf8("J\u00f6rg"));
    // The cell handler wasn't called for row 4, as when a name comes from a panel, so validation
    // must find the letter itself. It adds the second message and brings up the Settings tab.
    EXPECT_FALSE(r.page->FerlanConfigValidation());
    EXPECT_TRUE(r.tabsShown.contains(fn::kSettingsTab));
    EXPECT_EQ(r.host.messages.size(), 2u);
    t->setValue(4, "NameT43", QStringLiteral("Jorg"));
    // Passing after the correction shows that a refusal isn't remembered.
    EXPECT_TRUE(r.page->FerlanConfigValidation());
}

TEST(FerlanPage, UsersSectionRoundTripKeepsWhatTheGridDoesNotShow) {
    PageRig r;
    std::memcpy(r.main->UserNames[0], "Ona", 3);
    std::memcpy(r.main->UserPhones[0], "+37061111111", 12);
    // A phone of "#" is shown as an empty cell, and the untouched cell must be stored as "#"
    // again, not as an empty text.
    std::memcpy(r.main->UserPhones[1], "#", 1);
    // Only some events are set. The grid has one tick for all of them, so a save that wrote the
    // tick back plainly would turn 0x0105 into 0xFFFF.
    r.main->SmsEvents[0] = 0x0105;
    r.main->AlarmCallUsers = 0x8000'0001u;  // bit 31 is no user's
    r.page->sections().loadAll(1);
    DataTable* t = r.users();
    EXPECT_EQ(t->value(0, "NameT43").toString(), QStringLiteral("Ona"));
    EXPECT_EQ(t->value(0, "MobileT43").toString(), QStringLiteral("+37061111111"));
    EXPECT_EQ(t->value(1, "MobileT43").toString(), QString());
    EXPECT_TRUE(t->isYes(0, t->columnIndex("smsT43")));
    EXPECT_TRUE(t->isYes(0, t->columnIndex("ringT43")));

    // User 2 had no events, so the new tick gives 0xFFFF. The call tick sets bit 1: 0x80000001
    // becomes 0x80000003, with bit 31 kept although no grid row shows it.
    t->setValue(1, "smsT43", true);
    t->setValue(1, "ringT43", true);
    t->setValue(2, "NameT43", QStringLiteral("Petras"));
    r.page->sections().saveAll();
    EXPECT_EQ(r.main->SmsEvents[0], 0x0105u) << "a ticked user keeps their events";
    EXPECT_EQ(r.main->SmsEvents[1], 0xFFFFu);
    EXPECT_EQ(r.main->AlarmCallUsers, 0x8000'0003u);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.main->UserNames[2]), "Petras");
    EXPECT_STREQ(r.main->UserPhones[1], "#");
    // Saving also leaves bit 0 of SaveBits set; the other bits aren't checked here.
    EXPECT_EQ(r.main->SaveBits & 1, 1);
}

TEST(FerlanPage, PageEntryShowsBothFerlanTabs) {
    PageRig r;
    r.page->ferlan_page();
    // The exact list also shows that building the page and setting its defaults brought up no tab.
    EXPECT_EQ(r.tabsShown, QStringList({fn::kSettingsTab, fn::kParametersTab}));
    int count = 0;
    // The result comes back through the reference; starting from 0 shows that the 3 was put there
    // by the call.
    ferlan_pradzia(count);
    EXPECT_EQ(count, 3);
}

} // namespace
