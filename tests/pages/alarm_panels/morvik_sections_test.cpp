// The Morvik sections headless: a map of controls and grids in memory, MAIN from the simulated
// panels' configured images, the image built back through the page's write routine.
#include "pages/alarm_panels/morvik_sections.h"

#include "devsim/models/morvik_image.h"
#include "fake_page_host.h"
#include "morvik_controls.h"
#include "pages/alarm_panels/morvik_layouts.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstring>
#include <memory>

namespace n = morvik_names;
using namespace morvik_tables;

namespace {

using M = ConfigStructureMAIN_Morvik;

struct Panel {
    const char* name;
    int size;
    int tableLayout;
    int layoutIndex;
    bool audio;
};

constexpr Panel kPanels[] = {{"L18", 6432, 18, 18, false}, {"L14", 6156, 14, 14, false},
                             {"audio", 5752, kMorvikAudioLayout, 7, true}};

class MorvikSectionsTest : public ::testing::TestWithParam<Panel> {
protected:
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    MapControlAccess controls;
    MemoryMorvikGrids grids;
    FakePageHost host;
    std::unique_ptr<MorvikPageSections> sections;
    std::unique_ptr<MorvikContext> ctx;
    QByteArray original;
    QString firstPass;
    DevicePageRecord& rec = buf->records[0];

    void SetUp() override {
        const Panel p = GetParam();
        buf->reset();
        std::memset(main.get(), 0x33, sizeof(M));
        addMorvikControls(controls);
        MorvikSectionEnv env;
        env.fileLoading = [this] { return host.loading; };
        env.nationalFormat = [] { return false; };
        env.usbPageShown = [] { return true; };
        env.setFirstPassHID = [this](const QString& s) { firstPass = s; };
        env.validateGmtByPc = [](int) { return true; };
        env.factorySmsPasswords = {"6194", "619400"};
        sections = std::make_unique<MorvikPageSections>(*main, controls, grids, env,
                                                        [this]() -> DevicePageRecord& { return rec; });
        ctx = std::make_unique<MorvikContext>(MorvikContext{*buf, *main, host, *sections});
        rec.LayoutIndex = p.layoutIndex;
        rec.AudioVariant = p.audio;
        rec.ReadPurpose = 1;
        original = devsim::morvikConfiguredImage(p.size, kMorvikMarker);
        ASSERT_EQ(original.size(), p.size);
        std::memcpy(buf->ReceiveArea, original.constData(), std::size_t(original.size()));
        morvik_RefreshValues(*ctx, rec, p.tableLayout);
    }

    QByteArray write() {
        const std::size_t size = ConfigToDataBufMorvik(*ctx, rec.LayoutIndex, 0);
        return QByteArray(reinterpret_cast<const char*>(buf->TransmitArea), qsizetype(size));
    }
    int layout() const { return GetParam().layoutIndex; }
};

TEST_P(MorvikSectionsTest, ReadThenWriteWithoutEditsKeepsTheImage) {
    const QByteArray built = write();
    ASSERT_EQ(built.size(), original.size());
    for (int i = 0; i < built.size(); ++i)
        ASSERT_EQ(std::uint8_t(built[i]), std::uint8_t(original[i])) << GetParam().name << " offset " << i;
    EXPECT_TRUE(sections->refilled.isEmpty()) << sections->refilled.join(",").toStdString();
    // A second round keeps it too (the write reloads the pages from what it built).
    EXPECT_EQ(write(), original);
}

TEST_P(MorvikSectionsTest, LoadersShowTheImageFields) {
    EXPECT_EQ(controls.text(n::smsPassword), "1357");
    EXPECT_EQ(controls.text(n::configPassword), "2468");
    EXPECT_EQ(firstPass, "2468");
    EXPECT_EQ(controls.text(n::userNumber(0)), "37060000001");
    EXPECT_EQ(controls.text(n::userNumber(4)), "");  // stored "#"
    EXPECT_EQ(controls.text(n::exitDelay), "30");
    EXPECT_TRUE(controls.checked(n::testDaily));
    EXPECT_EQ(controls.text(n::testDays), "1");
    EXPECT_EQ(controls.text(n::testHour), "12:00");
    EXPECT_EQ(controls.text(n::iButton(0)), "665544332211");
    EXPECT_TRUE(controls.enabled(n::iButtonRemove(0)));
    EXPECT_FALSE(controls.enabled(n::iButtonRemove(1)));
    EXPECT_EQ(controls.text("tbAlarmMsAccount"), "1A2B");
    EXPECT_EQ(controls.text("tbAlarmIpAccount"), "4321");
    EXPECT_EQ(controls.text("tbAlarmServerAddress"), "srv.example.net");
    EXPECT_TRUE(controls.checked(n::tcp));
    EXPECT_FALSE(controls.checked(n::atzMode));
    EXPECT_EQ(controls.items(n::connectionZoneType).size(), 3);
    EXPECT_EQ(controls.text(n::connectionZoneType), "Type2");
    EXPECT_EQ(controls.text(n::armDisarmZone), "N/A");
    EXPECT_EQ(controls.text(n::partitionName(1)), "Garage");
    EXPECT_EQ(controls.text(n::partitionsGroup), "Partitions");
    const auto onBoard = grids.zones(ZoneTable::OnBoard, 0);
    ASSERT_EQ(onBoard.size(), 6u);
    EXPECT_EQ(onBoard[0].name, "Zone 1");
    EXPECT_EQ(onBoard[3].type, 3);
    EXPECT_EQ(onBoard[3].entryDelay, "13");
    EXPECT_EQ(onBoard[0].entryDelay, "--");
    EXPECT_EQ(onBoard[0].delayMs, "500");
    EXPECT_EQ(grids.zones(ZoneTable::Keypad, 0).size(), 2u);
    EXPECT_EQ(grids.zones(ZoneTable::Virtual, 0).size(), 1u);
    const auto outputs = grids.outputs(OutputTable::OnBoard);
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_EQ(outputs[1].name, "Out 2");
    EXPECT_FALSE(outputs[1].on);
    EXPECT_EQ(grids.rules()[1].pulse, "7");
    if (layout() == 14) {
        EXPECT_EQ(controls.text(n::cloudServer), "cloud.example.net");
        EXPECT_EQ(controls.text(n::cloudTimeZone), "UTC+2");
        EXPECT_EQ(rec.CloudState, 1);
    }
    if (layout() == 18) {
        EXPECT_EQ(controls.text(n::channel(0)), "IP Server");
        EXPECT_EQ(controls.text(n::channel(2)), "N/A");
        EXPECT_FALSE(controls.enabled(n::channel(3)));
        EXPECT_EQ(onBoard[1].alarmCount, "1");
        EXPECT_EQ(onBoard[1].partition, 1);
    }
    if (GetParam().audio) {
        EXPECT_EQ(controls.text("tbAlarmAudioEs"), "10");
    }
}

// One edit per section and the exact bytes it changes.
struct Edit {
    const char* what;
    std::function<bool(int layout)> applies;
    std::function<void(MapControlAccess&, MemoryMorvikGrids&)> apply;
    // Offsets by image size and the bytes expected there.
    std::function<void(QByteArray& expected, int size)> expect;
};

int settingsAt(int size) { return size == 6432 ? 2820 : 2644; }
int item10At(int size) { return size == 6432 ? 3172 : 2876; }
int gprsAt(int size) { return size == 6432 ? 3284 : 2984; }
int rulesAt(int size) { return size == 6432 ? 4996 : size == 6156 ? 4696 : 4700; }
void putLe(QByteArray& img, int at, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) img[at + k] = char((v >> (8 * k)) & 0xFF);
}

const std::vector<Edit>& edits() {
    static const std::vector<Edit> k = {
        {"SMS password", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setText(n::smsPassword, "9753"); },
         [](QByteArray& e, int s) { e.replace(settingsAt(s) + 6, 4, "9753"); }},
        {"exit delay", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setText(n::exitDelay, "45"); },
         [](QByteArray& e, int s) { putLe(e, s == 6432 ? 2816 : 2640, 45, 4); }},
        {"chime", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setChecked("chkAlarmChime", false); },
         [](QByteArray& e, int s) { e[item10At(s) + 92] = 0; }},
        {"zone name", [](int) { return true; },
         [](MapControlAccess&, MemoryMorvikGrids& g) { g.zoneRows(ZoneTable::OnBoard)[0].name = "Front"; },
         [](QByteArray& e, int) { e.replace(0, 7, QByteArray("Front\0\0", 7)); }},
        {"Nerako outputs", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setChecked(n::usingNerako, true); },
         [](QByteArray& e, int s) { e[item10At(s) + 93] = 12; }},
        {"MS attempts", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setText("tbAlarmMsAttempts", "5"); },
         [](QByteArray& e, int s) { e[(s == 6432 ? 3266 : 2970) + 3] = 5; }},
        {"duress user", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setIndex(n::duressUser, 2); },
         [](QByteArray& e, int s) { e[(s == 6432 ? 5768 : s == 6156 ? 5468 : 5472) + 273] = 2; }},
        {"local port", [](int) { return true; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setText("tbAlarmLocalPort", "6001"); },
         [](QByteArray& e, int s) { putLe(e, gprsAt(s) + 208, 6001, 4); }},
        {"cloud port", [](int l) { return l == 14; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setText(n::cloudPort, "9090"); },
         [](QByteArray& e, int) { putLe(e, 6062 + 64, 9090, 2); }},
        {"smoke interconnection", [](int l) { return l >= 12; },
         [](MapControlAccess& c, MemoryMorvikGrids&) { c.setChecked(n::smokeInterconnect, true); },
         [](QByteArray& e, int s) { e[item10At(s) + 8] = 0x05; }},
        {"pulse 0 is saved as 2 s", [](int) { return true; },
         [](MapControlAccess&, MemoryMorvikGrids& g) { g.ruleRows()[1].pulse = "0"; },
         [](QByteArray& e, int s) { putLe(e, rulesAt(s) + 40 + 4, 2, 4); }},
    };
    return k;
}

TEST_P(MorvikSectionsTest, OneEditPerSectionChangesExactlyItsBytes) {
    for (const Edit& edit : edits()) {
        SCOPED_TRACE(edit.what);
        if (!edit.applies(layout())) continue;
        // Start again from the device's image each time.
        std::memcpy(buf->ReceiveArea, original.constData(), std::size_t(original.size()));
        morvik_RefreshValues(*ctx, rec, GetParam().tableLayout);
        edit.apply(controls, grids);
        QByteArray expected = original;
        edit.expect(expected, original.size());
        const QByteArray built = write();
        ASSERT_EQ(built.size(), expected.size());
        for (int i = 0; i < built.size(); ++i)
            EXPECT_EQ(std::uint8_t(built[i]), std::uint8_t(expected[i])) << "offset " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, MorvikSectionsTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Visibility of the map's controls for three layouts (headless: no image needed).
struct VisibilityCase {
    int layout;
    int featureLevel;
    std::vector<const char*> shown, hidden;
};

TEST(MorvikSectionVisibility, ControlsFollowTheMapsForThreeLayouts) {
    const VisibilityCase cases[] = {
        {0, 0, {"tbAlarmMasterCode", "chkAlarmPowerLossSms", "chkAlarmDataArmed", "rbAlarmChannelGprs"},
         {"cmbAlarmUserPartition1", "chkAlarmSirenWirelessLost", "tbAlarmPowerLossDelay", "tbAlarmCsdNumber1",
          "chkAlarmCloudEnabled", "rbAlarmChannelRs485", "tbAlarmPartitionName1"}},
        {11, 0, {"chkAlarmCloudEnabled", "tbAlarmCloudServer", "tbAlarmCloudPort", "chkAlarmSirenWirelessLost",
                 "tbAlarmCsdNumber1", "chkAlarmPowerLossSms"},
         {"tbAlarmMasterCode", "tbAlarmCloudPing", "cmbAlarmCloudTimeZone", "chkAlarmVesnorLed",
          "tbAlarmCsdNumber2", "chkAlarmSmokeInterconnect"}},
        {18, 0, {"chkAlarmVesnorLed", "chkAlarmPalvekFireLed", "tbAlarmCsdNumber5", "cmbAlarmIpProtocol1",
                 "chkAlarmSmokeInterconnect", "cmbAlarmModuleConnectionZoneType"},
         {"tbAlarmMasterCode", "chkAlarmPowerLossSms", "chkAlarmCloudEnabled", "chkAlarmDataArmed",
          "chkAlarmTempDeviationSms", "rbAlarmChannelGprs"}},
    };
    for (const auto& c : cases) {
        MapControlAccess controls;
        addMorvikControls(controls);
        const LayoutContext where{c.layout, false, c.featureLevel};
        for (int s = 0; s <= int(MorvikSection::Wireless); ++s) applyVisibility(morvikSectionMap(MorvikSection(s)), controls, where);
        for (const char* name : c.shown) EXPECT_TRUE(controls.visible(name)) << name << " L" << c.layout;
        for (const char* name : c.hidden) EXPECT_FALSE(controls.visible(name)) << name << " L" << c.layout;
        if (c.layout == 18) {
            EXPECT_FALSE(controls.enabled("chkAlarmPalvekFireLed"));  // read-only
        }
    }
}

TEST(MorvikSectionVisibility, VesnorLedNeedsAFeatureLevelOnLayout9) {
    MapControlAccess controls;
    addMorvikControls(controls);
    applyVisibility(morvikSectionMap(MorvikSection::Management), controls, {9, false, 0});
    EXPECT_FALSE(controls.visible("chkAlarmVesnorLed"));
    applyVisibility(morvikSectionMap(MorvikSection::Management), controls, {9, false, 1});
    EXPECT_TRUE(controls.visible("chkAlarmVesnorLed"));
}

} // namespace

// Typed numbers outside their field or range are refilled, never stored wrapped or cut.
TEST_P(MorvikSectionsTest, NumbersOutsideTheirRangeAreRefilledAndMainKept) {
    struct Typed {
        const char* control;
        const char* text;
        const char* refilledWith;
    };
    const Typed typed[] = {{"tbAlarmAlarmDuration", "300", "3"}, {"tbAlarmMicGain", "16", "8"},
                           {"tbAlarmSpeakerLevel", "12ab", "60"}, {"tbAlarmServerPort", "", "5000"},
                           {"tbAlarmExitDelay", "99999999999", "30"}};
    for (const Typed& t : typed) controls.setText(t.control, t.text);
    const QByteArray built = write();
    EXPECT_EQ(built, original);
    for (const Typed& t : typed) {
        EXPECT_TRUE(sections->refilled.contains(t.control)) << t.control;
        EXPECT_EQ(controls.text(t.control), t.refilledWith) << t.control;
    }
}

TEST_P(MorvikSectionsTest, FactorySmsPasswordEmptiesTheFirstUserNumber) {
    controls.setText(n::smsPassword, "6194");
    const QByteArray built = write();
    const int users = original.size() == 6432 ? 3016 : 2720;
    EXPECT_EQ(built[users], '#');
    EXPECT_EQ(built[users + 1], '\0');
    EXPECT_EQ(built[settingsAt(original.size()) + 4], 1);  // setup state
    EXPECT_EQ(controls.text(n::userNumber(0)), "");
}

TEST_P(MorvikSectionsTest, AtzAndNerakoRebuildTheirTablesKeepingEdits) {
    grids.zoneRows(ZoneTable::OnBoard)[0].name = "Porch";
    sections->atzChanged(true);
    ASSERT_EQ(grids.zones(ZoneTable::OnBoard, 0).size(), 12u);
    EXPECT_EQ(grids.zones(ZoneTable::OnBoard, 0)[0].name, "Porch");
    EXPECT_EQ(controls.items(n::connectionZoneType), (QStringList{"Type4", "Type5"}));
    EXPECT_EQ(controls.items(n::armDisarmZone).size(), 13);
    sections->nerakoChanged(true);
    EXPECT_EQ(grids.outputs(OutputTable::OnBoard).size(), 12u);
    sections->atzChanged(false);
    EXPECT_EQ(grids.zones(ZoneTable::OnBoard, 0).size(), 6u);
}

TEST_P(MorvikSectionsTest, VirtualZoneCreatedAndRemovedThroughThePage) {
    const auto zone = sections->createVirtualZone();
    ASSERT_TRUE(zone);
    EXPECT_EQ(*zone, 18); // 13, 14 keypad, 15 virtual, 16, 17 module already
    ASSERT_EQ(grids.zones(ZoneTable::Virtual, 0).size(), 2u);
    auto& rows = grids.zoneRows(ZoneTable::Virtual);
    rows[0].selected = true;
    sections->removeSelectedVirtualZones();
    ASSERT_EQ(grids.zones(ZoneTable::Virtual, 0).size(), 1u);
    EXPECT_EQ(grids.zones(ZoneTable::Virtual, 0)[0].zone, 18);
}

TEST_P(MorvikSectionsTest, ModuleEntriesRemovedAndInputsRestoredKeepTheTablesEdits) {
    if (layout() < 6) return;
    const auto names = n::moduleControls(false);
    EXPECT_EQ(controls.items(names.entries), (QStringList{"Z16", "Z17"}));
    EXPECT_EQ(controls.items(names.inactive).size(), 14);
    EXPECT_EQ(controls.items(names.inactive).first(), "Z3");

    // An edit of the table survives the removal of another row.
    grids.zoneRows(ZoneTable::Module)[0].name = "Garage door";
    EXPECT_TRUE(sections->removeModuleEntry(ModulePart::Zones, "Z17"));
    ASSERT_EQ(grids.zones(ZoneTable::Module, 0).size(), 1u);
    EXPECT_EQ(grids.zones(ZoneTable::Module, 0)[0].name, "Garage door");
    EXPECT_EQ(controls.items(names.inactive).first(), "Z2");

    // Input 2 comes back on the first free record: zone 17, freed just now.
    EXPECT_EQ(sections->restoreModuleInput(ModulePart::Zones, "Z2"), 17);
    EXPECT_EQ(controls.items(names.entries), (QStringList{"Z16", "Z17"}));
    EXPECT_FALSE(controls.items(names.inactive).contains("Z2"));

    const auto outputs = n::moduleControls(true);
    EXPECT_EQ(controls.items(outputs.entries), (QStringList{"C13", "C14"}));
    EXPECT_EQ(sections->removeModuleEntries(ModulePart::Outputs), 2);
    EXPECT_TRUE(controls.items(outputs.entries).isEmpty());
    EXPECT_FALSE(controls.enabled(outputs.removeAll));
    EXPECT_EQ(controls.items(outputs.inactive).size(), kModuleInputs);
}

TEST_P(MorvikSectionsTest, PartitionChoicesUseTheStoredNamesFromLayout8) {
    if (layout() < 8) {
        EXPECT_EQ(controls.items(n::userPartition(0)), (QStringList{"Partition 1", "Partition 2"}));
        return;
    }
    EXPECT_EQ(controls.items(n::userPartition(0)), (QStringList{"Home", "Garage"}));
    EXPECT_EQ(grids.partitionNames, (QStringList{"Home", "Garage"}));
}

// The same sections on the window's data set: what the grids show is what is saved.
#include "core/dataset/dataset_schema.h"
#include "pages/alarm_panels/dataset_morvik_grids.h"

namespace {

class MorvikDataSetTest : public ::testing::TestWithParam<Panel> {};

TEST_P(MorvikDataSetTest, TablesRoundTripAndACellEditReachesTheImage) {
    const Panel p = GetParam();
    auto buf = std::make_unique<SharedBuffer>();
    auto main = std::make_unique<M>();
    buf->reset();
    std::memset(main.get(), 0x33, sizeof(M));
    MapControlAccess controls;
    addMorvikControls(controls);
    auto ds = buildNewDataSet();
    DataSetMorvikGrids grids(*ds);
    FakePageHost host;
    MorvikSectionEnv env;
    env.fileLoading = [&] { return host.loading; };
    DevicePageRecord& rec = buf->records[0];
    MorvikPageSections sections(*main, controls, grids, env, [&]() -> DevicePageRecord& { return rec; });
    MorvikContext ctx{*buf, *main, host, sections};
    rec.LayoutIndex = p.layoutIndex;
    rec.AudioVariant = p.audio;
    rec.ReadPurpose = 1;
    const QByteArray original = devsim::morvikConfiguredImage(p.size, kMorvikMarker);
    std::memcpy(buf->ReceiveArea, original.constData(), std::size_t(original.size()));
    morvik_RefreshValues(ctx, rec, p.tableLayout);
    DataTable* zones = ds->table("Table4");
    ASSERT_EQ(zones->rowCount(), 6);
    EXPECT_EQ(zones->value(0, "Zone Name").toString(), "Zone 1");
    EXPECT_EQ(zones->value(3, "Zone Type").toString(), "Delay");
    EXPECT_EQ(ds->table("Table10")->rowCount(), 2);
    EXPECT_EQ(ds->table("Table19")->rowCount(), 1);
    EXPECT_EQ(ds->table("Table7")->rowCount(), 4);
    EXPECT_EQ(ds->table("Table8")->rowCount(), 16);
    EXPECT_EQ(ds->table("Table26")->rowCount(), p.layoutIndex == 18 ? 30 : 10);

    auto build = [&] {
        const std::size_t size = ConfigToDataBufMorvik(ctx, rec.LayoutIndex, 0);
        return QByteArray(reinterpret_cast<const char*>(buf->TransmitArea), qsizetype(size));
    };
    EXPECT_EQ(build(), original) << p.name;

    zones->setValue(1, "Zone Name", "Hall");
    ds->table("Table10")->setValue(0, "STAY", true);  // zone 13 of keypad 1, stay was 0
    QByteArray expected = original;
    expected.replace(GetParam().size == 6432 ? 64 : 60, 7, QByteArray("Hall\0\0\0", 7));
    expected[12 * (GetParam().size == 6432 ? 64 : 60) + 52] = 1;
    EXPECT_EQ(build(), expected) << p.name;
}

INSTANTIATE_TEST_SUITE_P(Panels, MorvikDataSetTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
