// The Talvane zone and output tables headless: MAIN from the simulated panels' images with a few
// zones of every origin placed in it, the grids in memory.
#include "pages/alarm_panels/talvane_tables.h"

#include "pages/alarm_panels/talvane_audio.h"

#include "devsim/models/talvane_image.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "texts/text_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>

using namespace talvane_tables;

namespace {

using M = ConfigStructureMAIN_Talvane;

// Each entry becomes one run of the parameterised tests. The name is only the suffix of the run's
// name, while layout is the index handed to Rig and compared against the column thresholds.
struct Panel {
    const char* name;
    int layout;
};
// The layouts lie on both sides of several thresholds checked below: 1 is under the partition
// change at 3, 6 shows Shared but not yet Track, which starts at 7, and 13 shows AlarmCount but
// not TamperTrack, which starts at 14. When a threshold moves, check that some panel here still
// falls on each side.
constexpr Panel kPanels[] = {{"C19", 18}, {"C14", 13}, {"C7", 6}, {"C4", 3}, {"C2", 1}};

// Zone numbers count from 1 and records from 0, so zone 14 is Zones[13]; zone 0 would write before
// the array. Only the three Module bytes are set: the position within the origin, the owner, then
// the kind. Name, type and flags keep what the image put there.
void place(M& m, int zone, std::uint8_t kind, std::uint8_t index, std::uint8_t owner = 0) {
    TalvaneZoneRecord& z = m.Zones[zone - 1];
    z.Module[0] = index;
    z.Module[1] = owner;
    z.Module[2] = kind;
}

// Holds MAIN, the in-memory grids and the tables object working on both. The tables keep callbacks
// that capture this, so a Rig must stay where it was built. The tables member is declared last and
// so is destroyed first, before the MAIN and the grids it was given. Tests prepare MAIN, call
// loadAll, edit cells, then call saveAll.
class Rig {
public:
    std::unique_ptr<M> main = std::make_unique<M>();
    MemoryTalvaneTableGrids grids;
    QStringList logged;
    int layout;
    std::unique_ptr<TalvaneTables> tables;

    // The order matters: zero the structure, convert the simulated image into it, then overwrite
    // the origins with a known set. The names, types and flags of the image stay, so the
    // round-trip tests run over the image's own values and not over zeros.
    explicit Rig(int layoutIndex) : layout(layoutIndex) {
        std::memset(main.get(), 0, sizeof(M));
        // The byte array has to be a named local, because the span in the next statement only
        // points into its memory.
        const QByteArray image = devsim::talvaneImage(layout);
        talvaneImageToMain(layout, std::span(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size())),
                           *main);
        // Every record free, then one zone of each origin; ATZ off, no Nerako.
        for (int i = 0; i < 76; ++i) place(*main, i + 1, kFree, kFree, kFree);
        // An output is free when its kind byte is kFree; the other two bytes are set as well, so
        // nothing of the image's origin stays behind.
        for (auto& o : main->Outputs) o.Module[0] = o.Module[1] = o.Module[2] = kFree;
        // In this byte 1 means off and 2 means on, as the ATZ test checks after each switch. With
        // it off, zones 1 to 6 are on board and 7 to 12 are not shown there.
        main->AtzMode = 1;
        main->OnBoardOutputCount = 4;
        // Empties every slot so that the device written next, in slot 3, is the only one enrolled.
        // Tests that need others add them with enrol.
        std::memset(main->WirelessDevices, 0, sizeof(main->WirelessDevices));
        // The four bytes are shown as hexadecimal text, so this device is "02123456" in the grids
        // and in calls that take an id. The first byte is also the device's kind.
        const std::uint8_t id[4] = {0x02, 0x12, 0x34, 0x56};
        std::memcpy(main->WirelessDevices[3], id, 4);
        // The index byte counts from 0: index 1 puts zone 14 on the second keypad, and in the next
        // line index 2 puts zone 15 on input 3 of the first module.
        place(*main, 14, KindKeypad, 1);
        place(*main, 15, KindModule, 2, kModule1Owner);
        place(*main, 16, KindModule, 5, kModule2Owner);
        place(*main, 17, KindVirtual, 0);
        // Zones 18 and 19 both name slot 3, so one device has two zones. The lookup by device and
        // the removal of a device depend on this pair.
        place(*main, 18, KindWireless, 3);
        place(*main, 19, KindWireless, 3);
        // Output 21, listed as "C21", belongs to the same device in slot 3, so removing that
        // device must free an output as well as two zones.
        main->Outputs[20].Module[0] = 3;
        main->Outputs[20].Module[2] = KindWireless;
        // The tables get their surroundings through this function instead of from a page. It reads
        // the layout of the rig, offers two partition names before layout 3 and four from there
        // on, and sends log lines to logged, where tests count or search them.
        tables = std::make_unique<TalvaneTables>(*main, grids, [this] {
            TableEnv e;
            e.layout = layout;
            e.partitionNames = layout >= 3 ? QStringList{"P1", "P2", "P3", "P4"} : QStringList{"P1", "P2"};
            for (int t = 1; t <= 16; ++t) e.tracks << QString::number(t);
            e.noneText = QStringLiteral("None");
            e.log = [this](const QString& s) { logged << s; };
            return e;
        });
    }
    // Runs the load sections by name, which fills the grids from MAIN. Changes a test makes to
    // MAIN directly have to come first, or be followed by another load, since the cells do not
    // follow the structure by themselves.
    void loadAll() {
        for (const char* s : {"SecTalvane_ZonesOnBoard", "SecTalvane_ZonesBelvun", "SecTalvane_ZonesWireless",
                              "SecTalvane_ZonesKeyboards", "SecTalvane_ZonesVirtual", "SecTalvane_OutputsOnBoard",
                              "SecTalvane_OutputsBelvun", "SecTalvane_OutputsWireless"})
            tables->runSection(QString::fromLatin1(s));
    }
    // Runs the matching save sections, whose names are the load names with SAVE appended. They
    // write the grids back to MAIN and can also correct a cell, so tests check both sides
    // afterwards.
    void saveAll() {
        for (const char* s : {"SecTalvane_ZonesOnBoardSAVE", "SecTalvane_ZonesBelvunSAVE", "SecTalvane_ZonesWirelessSAVE",
                              "SecTalvane_ZonesKeyboardsSAVE", "SecTalvane_ZonesVirtualSAVE", "SecTalvane_OutputsOnBoardSAVE",
                              "SecTalvane_OutputsBelvunSAVE", "SecTalvane_OutputsWirelessSAVE"})
            tables->runSection(QString::fromLatin1(s));
    }
    // Returns the live rows and not a copy, so what a test changes here is what the next save
    // reads. Asking for a table that has no entry yet creates an empty one.
    std::vector<GridRow>& rows(ZoneGrid g) { return grids.tables[zoneTable(g)]; }
    // The grid row of a zone; edits go to the memory grid.
    GridRow& row(ZoneGrid g, int zone) {
        // Rows are found by the text in the number column, not by position, so a test keeps
        // working when zones are added, sorted or swapped in the grid.
        for (GridRow& r : rows(g))
            if (r.value(zoneColumnName(g, ZoneColumn::Number)).value.toString() == QStringLiteral("Z%1").arg(zone)) return r;
        // A missing zone is reported as a failure, but the caller still needs a reference to
        // return. The shared static row serves for that and lets the test run on; values written
        // to it stay there for later misses.
        static GridRow none;
        ADD_FAILURE() << "zone " << zone << " not on " << zoneTable(g).toStdString();
        return none;
    }
    // Indexing the row adds an empty cell when the column is absent. A wrong column name therefore
    // reads as an empty value instead of stopping the test.
    GridCell& cell(ZoneGrid g, int zone, ZoneColumn c) { return row(g, zone)[zoneColumnName(g, c)]; }
    // Keeps the order of the grid rows, so comparing the result with a list checks the sorting as
    // well as the content.
    QStringList numbers(ZoneGrid g) {
        QStringList l;
        for (const GridRow& r : rows(g)) l << r.value(zoneColumnName(g, ZoneColumn::Number)).value.toString();
        return l;
    }
};

class TalvaneTablesTest : public ::testing::TestWithParam<Panel> {};

// Checks where every placed zone lands and then that load followed by save is neutral. The
// expected lists follow from the zones placed by Rig: 6 on board, then 14 to 19 one origin after
// the other.
TEST_P(TalvaneTablesTest, EveryZoneIsOnTheGridOfItsOriginAndAnUnchangedSaveKeepsMain) {
    Rig rig(GetParam().layout);
    rig.loadAll();
    const int keypadZone = 14;
    EXPECT_EQ(rig.numbers(ZoneGrid::OnBoard), (QStringList{"Z1", "Z2", "Z3", "Z4", "Z5", "Z6"}));
    EXPECT_EQ(rig.numbers(ZoneGrid::Keypad2), QStringList{QStringLiteral("Z%1").arg(keypadZone)});
    // Zone 14 has keypad index 1, so the first keypad's grid has to stay empty. A mix-up between
    // counting from 0 and from 1 would show here.
    EXPECT_TRUE(rig.numbers(ZoneGrid::Keypad1).isEmpty());
    // Before layout 3 every module zone is on the first module.
    EXPECT_EQ(rig.numbers(ZoneGrid::Module1), (rig.layout >= 3 ? QStringList{"Z15"} : QStringList{"Z15", "Z16"}));
    EXPECT_EQ(rig.numbers(ZoneGrid::Module2), rig.layout >= 3 ? QStringList{"Z16"} : QStringList{});
    EXPECT_EQ(rig.numbers(ZoneGrid::Virtual), QStringList{"Z17"});
    EXPECT_EQ(rig.numbers(ZoneGrid::Wireless), (QStringList{"Z18", "Z19"}));
    EXPECT_EQ(rig.cell(ZoneGrid::Wireless, 18, ZoneColumn::DeviceId).value.toString(), QStringLiteral("02123456"));
    // The channel is shown counting from 1, so the stored index 3 reads as "4".
    EXPECT_EQ(rig.cell(ZoneGrid::Wireless, 18, ZoneColumn::Channel).value.toString(), QStringLiteral("4"));
    // Table6 holds the wireless outputs, here only output 21, and Table7 the on-board outputs, as
    // many as OnBoardOutputCount says, here 4.
    EXPECT_EQ(rig.grids.tables["Table6"].size(), 1u);
    EXPECT_EQ(rig.grids.tables["Table7"].size(), 4u);
    const auto before = std::make_unique<M>(*rig.main);
    rig.saveAll();
    // Comparing the whole structure, not just zones and outputs, catches a save that tidies up or
    // rewrites a byte nobody edited.
    EXPECT_EQ(std::memcmp(rig.main.get(), before.get(), sizeof(M)), 0);
}

TEST_P(TalvaneTablesTest, ColumnsFollowTheLayout) {
    Rig rig(GetParam().layout);
    rig.loadAll();
    const int l = rig.layout;
    struct Case {
        ZoneColumn column;
        bool shown;
    };
    // Each entry states the rule as an expression on the layout, so one table serves all panels.
    // For layout 6, Part1 to Part4 and Shared are shown, while Track, TamperName, ConfirmZone and
    // AlarmCount are not.
    const Case cases[] = {
        {ZoneColumn::Partition, l < 3}, {ZoneColumn::Part1, l >= 3},      {ZoneColumn::Part4, l >= 3},
        {ZoneColumn::Shared, l >= 6},   {ZoneColumn::Track, l >= 7},      {ZoneColumn::TamperTrack, l >= 14},
        {ZoneColumn::TamperName, l >= 9}, {ZoneColumn::ConfirmZone, l >= 11}, {ZoneColumn::AlarmCount, l >= 13},
        {ZoneColumn::Circuit, l >= 13}, {ZoneColumn::Name, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.grids.columnShown("Table4", zoneColumnName(ZoneGrid::OnBoard, c.column)), c.shown)
            << zoneColumnName(ZoneGrid::OnBoard, c.column).toStdString();
    // This column has to be hidden for every layout in the list, so it stands outside the table of
    // rules.
    EXPECT_FALSE(rig.grids.columnShown("Table4", "STAY"));
}

// Takes the panel name as the suffix, so a failure reads C19 or C2 instead of a bare parameter
// number. The names have to be unique and made of letters and digits to be valid there.
INSTANTIATE_TEST_SUITE_P(Layouts, TalvaneTablesTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TalvaneTables, ATypeOutsideTheListShowsFollowAndIsKeptUnlessEdited) {
    Rig rig(18);
    rig.main->Zones[2].ZoneType = 9;
    rig.main->Zones[2].EntryDelay = 33;
    rig.loadAll();
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 3, ZoneColumn::Type).value.toString(), QStringLiteral("Follow"));
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 3, ZoneColumn::EntryDelay).value.toString(), QStringLiteral("--"));
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 3, ZoneColumn::AlarmCount).value.toString(), QStringLiteral("--"));
    rig.saveAll();
    // The unary plus turns the byte into an int, so a failure prints the number 9 and not a
    // control character. The same form is used for byte fields throughout.
    EXPECT_EQ(+rig.main->Zones[2].ZoneType, 9);
    // Edited to "Delay", the type is stored and the entry cell takes MAIN's delay.
    rig.cell(ZoneGrid::OnBoard, 3, ZoneColumn::Type) = GridCell{"Delay", 3};
    // The row argument counts from 0, so row 2 is zone 3 on the on-board grid. The call has to
    // follow the change of the type cell, since it fills the cells that depend on the type.
    rig.tables->zoneTypeChanged(ZoneGrid::OnBoard, 2);
    // The 33 comes from MAIN, where it stayed while the cell showed "--". Without that the user
    // would lose the old delay by passing through a type that has none.
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 3, ZoneColumn::EntryDelay).value.toString(), QStringLiteral("33"));
    rig.saveAll();
    EXPECT_EQ(+rig.main->Zones[2].ZoneType, 3);
}

// Collects the rules applied when edited cells are written: what is stored for missing, unreadable
// or too large input, and what the cell shows afterwards. All edits go through one save, so each
// rule uses a zone or column of its own.
TEST(TalvaneTables, SaveRulesOfEditedCells) {
    Rig rig(18);
    // The value 0x06 has bits 1 and 2 set, meaning partitions 2 and 3. Clearing both cells below
    // leaves no partition, and the save then sets bit 0, so the low four bits read 1.
    rig.main->Zones[0].Partitions = 0x06;
    rig.main->Zones[13].ZoneType = 0;
    // This 40 must not come back. The type cell is edited without calling zoneTypeChanged, the
    // delay cell keeps "--", and the save stores the default of 15 seconds instead of the old
    // byte.
    rig.main->Zones[13].EntryDelay = 40;
    rig.main->Zones[1].ZoneType = 0;
    rig.loadAll();
    // A zone left in no partition is in the first.
    rig.cell(ZoneGrid::OnBoard, 1, ZoneColumn::Part2) = GridCell{false, {}};
    rig.cell(ZoneGrid::OnBoard, 1, ZoneColumn::Part3) = GridCell{false, {}};
    // A keypad zone made a delay zone whose delay cell still shows "--" stores 15 s.
    rig.cell(ZoneGrid::Keypad2, 14, ZoneColumn::Type) = GridCell{"Delay", 3};
    // Confirmations, delay and alarm count.
    rig.cell(ZoneGrid::OnBoard, 4, ZoneColumn::ConfirmZone) = GridCell{"Z12", 12};
    // A text that names no zone is stored as 0, meaning no confirmation zone, and the cell is
    // rewritten to "None".
    rig.cell(ZoneGrid::OnBoard, 5, ZoneColumn::ConfirmZone) = GridCell{"Zx", {}};
    // The cell is in milliseconds and the byte in steps of 100, so "200" is stored as 2.
    rig.cell(ZoneGrid::OnBoard, 4, ZoneColumn::DelayMs) = GridCell{"200", {}};
    // The count has one byte to go into: 300 is limited to 255 and does not wrap round to 44.
    rig.cell(ZoneGrid::OnBoard, 2, ZoneColumn::AlarmCount) = GridCell{"300", {}};
    // Unreadable text is treated differently for the timeout: the old byte is kept and the cell
    // shows it again.
    rig.cell(ZoneGrid::OnBoard, 6, ZoneColumn::ConfirmTimeout) = GridCell{"abc", {}};
    // Only tracks 1 to 16 exist, so 17 is stored as 0, which stands for no track.
    rig.cell(ZoneGrid::OnBoard, 6, ZoneColumn::Track) = GridCell{"17", {}};
    // Read before the save, because the expected value is whatever the panel image holds for zone
    // 6.
    const std::uint8_t timeout6 = rig.main->ZoneConfirmation[5][0];
    rig.saveAll();
    EXPECT_EQ(+rig.main->Zones[0].Partitions & 0x0F, 1);
    EXPECT_TRUE(rig.cell(ZoneGrid::OnBoard, 1, ZoneColumn::Part1).value.toBool());
    EXPECT_EQ(+rig.main->Zones[13].ZoneType, 3);
    EXPECT_EQ(+rig.main->Zones[13].EntryDelay, 15);
    EXPECT_EQ(+rig.main->ZoneConfirmation[3][1], 12);
    EXPECT_EQ(+rig.main->ZoneConfirmation[4][1], 0);
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 5, ZoneColumn::ConfirmZone).value.toString(), QStringLiteral("None"));
    EXPECT_EQ(+rig.main->Zones[3].Delay, 2);
    EXPECT_EQ(+rig.main->Zones[1].AlarmCount, 255);
    EXPECT_EQ(+rig.main->ZoneConfirmation[5][0], timeout6);
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 6, ZoneColumn::ConfirmTimeout).value.toString(), QString::number(timeout6));
    EXPECT_EQ(+rig.main->AlarmVoiceTracks[5], 0);
}

// The oldest layout in the list differs in two ways: it uses only the first 44 zone records,
// although the structure has 76, and it stores a zone's partition as a number and not as bits.
TEST(TalvaneTables, LayoutOneHas44ZonesAndOnePartitionColumnSavedByIndex) {
    Rig rig(1);
    place(*rig.main, 44, KindVirtual, 0);
    place(*rig.main, 45, KindVirtual, 0);  // beyond the layout's records
    rig.loadAll();
    EXPECT_EQ(rig.numbers(ZoneGrid::Virtual), (QStringList{"Z17", "Z44"}));
    EXPECT_TRUE(rig.grids.columnShown("Table4", "Partition"));
    EXPECT_FALSE(rig.grids.columnShown("Table4", "Partition1T4"));
    // The second member of the cell is the index that gets saved. P2 is stored as 1; as a bit
    // mask, as from layout 3 on, it would have been 2.
    rig.cell(ZoneGrid::OnBoard, 2, ZoneColumn::Partition) = GridCell{"P2", 1};
    rig.saveAll();
    EXPECT_EQ(+rig.main->Zones[1].Partitions, 1);
    // The list is indexed by zone number, with entry 0 in front, so 76 records give 77 entries
    // whatever the layout uses. Unused zones have an empty entry, like zone 45 here in spite of
    // its virtual record.
    EXPECT_EQ(rig.tables->zoneList().size(), 77);
    EXPECT_EQ(rig.tables->zoneList().value(45), QString());
}

TEST(TalvaneTables, IndexBytesOutOfRangeShowFreeAreLoggedAndKept) {
    Rig rig(18);
    // Four records that point nowhere: a keypad index of 9, a module input index of 20, an owner
    // byte that is neither module, and a wireless slot of 40.
    place(*rig.main, 30, KindKeypad, 9);
    place(*rig.main, 31, KindModule, 20, kModule1Owner);
    place(*rig.main, 32, KindModule, 1, 9);
    place(*rig.main, 33, KindWireless, 40);
    // The copy is taken before the load, so the final comparison also proves that loading does not
    // repair the records in MAIN.
    const auto before = std::make_unique<M>(*rig.main);
    rig.loadAll();
    for (ZoneGrid g : {ZoneGrid::Keypad1, ZoneGrid::Module1, ZoneGrid::Module2, ZoneGrid::Wireless})
        for (const char* z : {"Z30", "Z31", "Z32", "Z33"}) EXPECT_FALSE(rig.numbers(g).contains(QString::fromLatin1(z)));
    // Four bad records give exactly four log lines over a full load, although several sections run
    // over the same zone records.
    EXPECT_EQ(rig.logged.size(), 4) << rig.logged.join("\n").toStdString();
    EXPECT_EQ(rig.tables->zoneList().value(30), QString());
    rig.saveAll();
    EXPECT_EQ(std::memcmp(rig.main.get(), before.get(), sizeof(M)), 0);
}

// Switching ATZ rewrites circuit types and changes how many zones are on board. The test uses
// mixed circuit types and a virtual zone inside 7 to 12, so that both effects have something to
// overwrite.
TEST(TalvaneTables, AtzModeChangesCircuitTypesAndTheOnBoardZones) {
    Rig rig(13);
    for (int i = 0; i < 12; ++i) rig.main->Zones[i].CircuitType = std::uint8_t(i % 3);
    place(*rig.main, 8, KindVirtual, 0);
    rig.loadAll();
    // This edit is never saved by the test. The switch rebuilds the grid, from 6 to 12 rows, and
    // the name must still be there afterwards.
    rig.cell(ZoneGrid::OnBoard, 2, ZoneColumn::Name) = GridCell{"Hall", {}};
    rig.tables->ATZmode_SelectedTalvane(true);
    EXPECT_EQ(+rig.main->AtzMode, 2);
    EXPECT_EQ(rig.rows(ZoneGrid::OnBoard).size(), 12u);
    // With ATZ on, all twelve zones get circuit type 3, whatever they had before: the starting
    // values ran 0, 1, 2 and round again.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(+rig.main->Zones[i].CircuitType, 3) << i;
    EXPECT_EQ(rig.cell(ZoneGrid::OnBoard, 2, ZoneColumn::Name).value.toString(), QStringLiteral("Hall"));
    EXPECT_EQ(rig.tables->zoneList().value(12), QStringLiteral("Z12"));
    // Another value than the 3 just set, so the next check shows that switching off writes 0 to
    // every zone and does not only undo the 3.
    rig.main->Zones[4].CircuitType = 4;
    rig.tables->ATZmode_SelectedTalvane(false);
    EXPECT_EQ(+rig.main->AtzMode, 1);
    EXPECT_EQ(rig.rows(ZoneGrid::OnBoard).size(), 6u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(+rig.main->Zones[i].CircuitType, 0) << i;
    // Zones 7 to 12 are freed when ATZ goes off. Zone 8 does not become virtual again: its record
    // was taken over when the mode was switched on, so its earlier origin is gone.
    for (int i = 6; i < 12; ++i) EXPECT_EQ(+rig.main->Zones[i].Module[2], kFree);
    EXPECT_EQ(rig.tables->zoneList().value(8), QString());
}

// Follows one set of controls through several loads and saves, so each step starts from what the
// previous one left in both MAIN and the controls. Layout 8 is used because the single arm/disarm
// choice is gone from layout 9.
TEST(TalvaneTables, AtzOffDropsZones7To12FromTheArmDisarmChoice) {
    Rig rig(8);
    MapControlAccess c;
    c.addChoice("cmbAlarmArmDisarmZone", {});
    c.addChoice("cmbAlarmConnectionZoneType", {});
    rig.main->AtzMode = 2;
    // The byte counts zones from 0 while the choice has "N/A" in front, so the byte 8 is Z9 at
    // list position 9.
    rig.main->ArmDisarmZone = 8;  // Z9
    // There are two bytes for the connection type, one for each ATZ state. Different values show
    // which of them a load reads.
    rig.main->ConnTypeWithAtz = 1;
    rig.main->ConnTypeWithoutAtz = 2;
    rig.loadAll();
    rig.tables->loadZoneOptions(c);
    // "N/A" and twelve zones, since ATZ is on.
    EXPECT_EQ(c.items("cmbAlarmArmDisarmZone").size(), 13);
    EXPECT_EQ(c.text("cmbAlarmArmDisarmZone"), QStringLiteral("Z9"));
    EXPECT_EQ(c.index("cmbAlarmConnectionZoneType"), 1);
    // Unchanged, the bytes stay.
    rig.tables->saveZoneOptions(c);
    EXPECT_EQ(+rig.main->ArmDisarmZone, 8);
    // ATZ off: the choice offers Z1..Z6 and shows "N/A", the byte is none; the connection type is
    // the one without ATZ.
    rig.tables->saveZoneOptions(c);
    rig.tables->ATZmode_SelectedTalvane(false);
    rig.tables->loadZoneOptions(c);
    EXPECT_EQ(c.items("cmbAlarmArmDisarmZone"), (QStringList{"N/A", "Z1", "Z2", "Z3", "Z4", "Z5", "Z6"}));
    EXPECT_EQ(c.text("cmbAlarmArmDisarmZone"), QStringLiteral("N/A"));
    // Z9 is no longer on board, so switching off sets the byte to kFree, the same value that marks
    // a free record.
    EXPECT_EQ(+rig.main->ArmDisarmZone, kFree);
    EXPECT_EQ(c.index("cmbAlarmConnectionZoneType"), 2);
    // A user's choice is stored; a zone still on board survives ATZ off.
    c.setIndex("cmbAlarmArmDisarmZone", 4);
    c.setIndex("cmbAlarmConnectionZoneType", 0);
    rig.tables->saveZoneOptions(c);
    EXPECT_EQ(+rig.main->ArmDisarmZone, 3);
    EXPECT_EQ(+rig.main->ConnTypeWithoutAtz, 0);
    // Only the byte of the current ATZ state is written. The other one keeps the value it had,
    // ready for when the mode is switched back.
    EXPECT_EQ(+rig.main->ConnTypeWithAtz, 1);
    rig.tables->ATZmode_SelectedTalvane(false);
    EXPECT_EQ(+rig.main->ArmDisarmZone, 3);
    // A stored zone beyond the list shows "N/A" and is kept unless edited.
    rig.main->ArmDisarmZone = 40;
    rig.tables->loadZoneOptions(c);
    EXPECT_EQ(c.text("cmbAlarmArmDisarmZone"), QStringLiteral("N/A"));
    rig.tables->saveZoneOptions(c);
    EXPECT_EQ(+rig.main->ArmDisarmZone, 40);
    // From layout 9 the single choice is not the panel's; from layout 13 neither is the type.
    Rig newer(13);
    newer.tables->loadZoneOptions(c);
    // The same controls are passed to a rig with a newer layout, whose load has to hide them.
    EXPECT_FALSE(c.control("cmbAlarmArmDisarmZone")->visible);
    EXPECT_FALSE(c.control("cmbAlarmConnectionZoneType")->visible);
}

// Covers the round trip of the keypad options, including a partition byte outside the list and a
// choice with nothing selected.
TEST(TalvaneTables, KeypadOptionsFollowTheirBytes) {
    Rig rig(18);
    MapControlAccess c;
    for (int k = 1; k <= 4; ++k) {
        // The choices start with no items. The partition names come from the load, which is why P4
        // can be expected below.
        c.addChoice(QStringLiteral("cmbAlarmKeypadPartition%1").arg(k), {});
        c.add(QStringLiteral("chkAlarmShowArmed%1").arg(k));
    }
    c.add("chkAlarmKeypadPartitionSwitch");
    // Partitions count from 0: 3 is P4 and 1 is P2. The 9 has no name among the four, so the
    // choice shows P1 while the byte has to stay 9 until someone edits that keypad.
    const std::uint8_t partitions[4] = {0, 3, 9, 1};
    std::memcpy(rig.main->KeypadPartitions, partitions, 4);
    // One bit for each keypad, lowest first: 0x0A has bits 1 and 3 set, so keypads 2 and 4 show
    // the armed state.
    rig.main->ShowArmedStatus = 0x0A;
    rig.main->KeypadPartitionSwitch = 1;
    rig.tables->loadKeypadOptions(c);
    EXPECT_EQ(c.text("cmbAlarmKeypadPartition2"), QStringLiteral("P4"));
    EXPECT_EQ(c.text("cmbAlarmKeypadPartition3"), QStringLiteral("P1")) << "out of the list";
    EXPECT_FALSE(c.checked("chkAlarmShowArmed1"));
    EXPECT_TRUE(c.checked("chkAlarmShowArmed2"));
    EXPECT_TRUE(c.checked("chkAlarmKeypadPartitionSwitch"));
    const auto before = std::make_unique<M>(*rig.main);
    rig.tables->saveKeypadOptions(c);
    EXPECT_EQ(std::memcmp(rig.main.get(), before.get(), sizeof(M)), 0);
    c.setIndex("cmbAlarmKeypadPartition1", 2);
    c.setIndex("cmbAlarmKeypadPartition4", -1);
    c.setChecked("chkAlarmShowArmed1", true);
    c.setChecked("chkAlarmShowArmed4", false);
    c.setChecked("chkAlarmKeypadPartitionSwitch", false);
    rig.tables->saveKeypadOptions(c);
    EXPECT_EQ(+rig.main->KeypadPartitions[0], 2);
    EXPECT_EQ(+rig.main->KeypadPartitions[2], 9) << "unedited";
    EXPECT_EQ(+rig.main->KeypadPartitions[3], 0) << "no choice: the first";
    // Starting from 0x0A, ticking keypad 1 adds bit 0 and clearing keypad 4 removes bit 3, which
    // leaves bits 0 and 1.
    EXPECT_EQ(+rig.main->ShowArmedStatus, 0x03);
    EXPECT_EQ(+rig.main->KeypadPartitionSwitch, 0);
}

TEST(TalvaneTables, NerakoModuleSetsTheOnBoardOutputs) {
    Rig rig(18);
    // Output 7 starts out on a module and lies in the range 5 to 12 that the switch takes over. It
    // has to appear as an on-board output and then be freed with the others, not return to its
    // module.
    rig.main->Outputs[6].Module[0] = 2;
    rig.main->Outputs[6].Module[2] = KindModule;
    rig.loadAll();
    rig.tables->SkorvelModule_SelectedTalvane(true);
    EXPECT_EQ(+rig.main->OnBoardOutputCount, 12);
    EXPECT_EQ(rig.grids.tables["Table7"].size(), 12u);
    // The list is indexed by output number, so the slice starts at 1 to pass over entry 0.
    EXPECT_EQ(rig.tables->outputList().mid(1, 12).join(","), QStringLiteral("C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12"));
    rig.tables->SkorvelModule_SelectedTalvane(false);
    EXPECT_EQ(+rig.main->OnBoardOutputCount, 4);
    // Outputs 1 to 4 stay on board; the eight above are released and disappear from the list of
    // names.
    for (int i = 4; i < 12; ++i) EXPECT_EQ(+rig.main->Outputs[i].Module[2], kFree) << i;
    EXPECT_EQ(rig.tables->outputList().value(5), QString());
}

// Adds, fills up, removes and adds again for a layout with 76 zones and one with 44. Zones 1 to 12
// are never given out, even though 7 to 12 are free in this rig.
TEST(TalvaneTables, VirtualZonesTakeTheFirstFreeRecordFromZone13) {
    struct Case {
        int layout;
        int last;
    };
    for (const Case c : {Case{18, 76}, Case{1, 44}}) {
        Rig rig(c.layout);
        rig.loadAll();
        const auto zone = rig.tables->AddVirtualZTalvane();
        // The result is optional, so it is asserted before it is read; it is empty when no record
        // is left.
        ASSERT_TRUE(zone);
        EXPECT_EQ(*zone, 13);
        const TalvaneZoneRecord& z = rig.main->Zones[12];
        // A new virtual zone gets defaults: type 0, an entry delay of 15 and no flags. It does not
        // inherit what the image had in that record.
        EXPECT_EQ(+z.Module[2], KindVirtual);
        EXPECT_EQ(+z.ZoneType, 0);
        EXPECT_EQ(+z.EntryDelay, 15);
        EXPECT_EQ(+z.Flags, 0);
        EXPECT_EQ(rig.numbers(ZoneGrid::Virtual).first(), QStringLiteral("Z13"));
        for (int n = 13; n <= 76; ++n)
            if (rig.main->Zones[n - 1].Module[2] == kFree) place(*rig.main, n, KindVirtual, 0);
        // The records were filled directly in MAIN, so the virtual section runs again to give them
        // rows. Without that there would be no cell to tick for the last zone.
        rig.tables->SecTalvane_ZonesVirtual();
        EXPECT_FALSE(rig.tables->AddVirtualZTalvane()) << c.layout;
        // Removing the ticked zones frees them.
        rig.cell(ZoneGrid::Virtual, 13, ZoneColumn::Selected) = GridCell{true, {}};
        rig.cell(ZoneGrid::Virtual, c.last, ZoneColumn::Selected) = GridCell{true, {}};
        // Returns the zone numbers it freed, here the first and last ticked. The next call to add
        // then finds 13 as the first free record again.
        EXPECT_EQ(rig.tables->DeleteVirtualZTalvane(), (std::vector<int>{13, c.last}));
        EXPECT_EQ(+rig.main->Zones[12].Module[2], kFree);
        EXPECT_EQ(rig.tables->zoneList().value(13), QString());
        EXPECT_EQ(rig.tables->AddVirtualZTalvane(), 13);
    }
}

// Module calls take two arguments first: false for zones or true for outputs, and the module
// counting from 0. Entries are named by zone or output number, while inactive inputs are named by
// their input on the module, with the same "Z" or "C" in front.
TEST(TalvaneTables, BelvunModuleEntriesRemoveAndRestore) {
    Rig rig(18);
    rig.loadAll();
    // Module 1 holds zone 15 on input 3; module 2 zone 16 on input 6.
    EXPECT_EQ(rig.tables->moduleEntries(false, 0), QStringList{"Z15"});
    EXPECT_EQ(rig.tables->moduleEntries(false, 1), QStringList{"Z16"});
    QStringList inactive = rig.tables->moduleInactiveInputs(false, 0);
    // A module has 16 inputs and zone 15 uses one of them. Its index byte is 2, so the missing
    // name is "Z3".
    EXPECT_EQ(inactive.size(), 15);
    EXPECT_FALSE(inactive.contains("Z3"));
    EXPECT_TRUE(rig.tables->moduleInactiveInputs(false, 1).contains("Z3"));
    // An edit in the module grid survives the restore; the input takes zone 13, the first free record.
    rig.cell(ZoneGrid::Module1, 15, ZoneColumn::Name) = GridCell{"Garage", {}};
    // "Z5" is the fifth input, not zone 5. It is stored as index 4 in the first free record, zone
    // 13, and the number of that zone is returned.
    EXPECT_EQ(rig.tables->restoreModuleInput(false, 0, "Z5"), std::optional<int>(13));
    EXPECT_EQ(+rig.main->Zones[12].Module[0], 4);
    EXPECT_EQ(+rig.main->Zones[12].Module[1], kModule1Owner);
    EXPECT_EQ(+rig.main->Zones[12].Module[2], KindModule);
    // The new zone comes before the old one, so the grid follows the zone numbers and not the
    // order in which inputs were restored.
    EXPECT_EQ(rig.numbers(ZoneGrid::Module1), (QStringList{"Z13", "Z15"}));
    EXPECT_EQ(rig.cell(ZoneGrid::Module1, 15, ZoneColumn::Name).value.toString(), QStringLiteral("Garage"));
    EXPECT_FALSE(rig.tables->restoreModuleInput(false, 0, "Z5")) << "no longer inactive";
    EXPECT_FALSE(rig.tables->restoreModuleInput(false, 0, "Z17")) << "no such input";
    // Remove one, then all of module 1; module 2 keeps its zone.
    EXPECT_EQ(rig.tables->removeModuleEntry(false, 0, "Z16"), 0) << "module 2's zone";
    // Here "Z13" is a zone number, the one just handed out for input 5. The call returns how many
    // entries it removed.
    EXPECT_EQ(rig.tables->removeModuleEntry(false, 0, "Z13"), 1);
    EXPECT_EQ(+rig.main->Zones[12].Module[2], kFree);
    EXPECT_EQ(rig.tables->removeModuleEntries(false, 0), 1);
    EXPECT_TRUE(rig.numbers(ZoneGrid::Module1).isEmpty());
    EXPECT_EQ(rig.tables->moduleEntries(false, 1), QStringList{"Z16"});
    // Outputs likewise, numbered "C".
    EXPECT_TRUE(rig.tables->moduleEntries(true, 0).isEmpty());
    // Outputs are also handed out from record 13, although 5 to 12 are free in this rig. Input
    // "C2" on the second module becomes output 13.
    EXPECT_EQ(rig.tables->restoreModuleInput(true, 1, "C2"), std::optional<int>(13));
    EXPECT_EQ(rig.tables->moduleEntries(true, 1), QStringList{"C13"});
    EXPECT_EQ(+rig.main->Outputs[12].Module[1], kModule2Owner);
    // Every record from 13 in use: nothing to take.
    for (int i = 12; i < 76; ++i) place(*rig.main, i + 1, KindVirtual, 0);
    EXPECT_FALSE(rig.tables->restoreModuleInput(false, 0, "Z1"));
}

// Edits three different output columns in three different rows, so each stored result can be
// traced to one cell.
TEST(TalvaneTables, OutputEditsAreSaved) {
    Rig rig(18);
    rig.main->Outputs[1].InitialState = 8;
    rig.loadAll();
    auto& table = rig.grids.tables["Table7"];
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1]["Status"].value.toString(), QStringLiteral("OFF"));
    // The text and the stored value are separate parts of the cell: "ON" is saved as 0, while the
    // earlier 8 was shown as "OFF".
    table[1]["Status"] = GridCell{"ON", 0};
    table[2]["Output Name"] = GridCell{"Siren", {}};
    table[3]["EnabledT7"] = GridCell{!table[3]["EnabledT7"].value.toBool(), {}};
    const std::uint8_t flag = rig.main->Outputs[3].Flag;
    rig.saveAll();
    EXPECT_EQ(+rig.main->Outputs[1].InitialState, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->Outputs[2].Name), "Siren");
    // Compared as set or not set, because the starting flag comes from the image and only the
    // toggle is under test.
    EXPECT_EQ(+rig.main->Outputs[3].Flag != 0, flag == 0);
}

// The voice-track lists over the tables of the page shown.
struct TrackRig {
    Rig rig{18};
    TalvaneAudioLists lists;
    bool talvaneShown = true;
    int usbDeviceCode = 14;
    QStringList asked;
    bool answer = true;
    TrackRig() {
        // Track 3 is used by zones 1, 5 and 15, as alarm or tamper track, on board and on a
        // module. Zone 2 uses track 2, which must survive the removal of 3, and the 20 is outside
        // the 16 messages.
        rig.main->AlarmVoiceTracks[0] = 3;     // zone 1
        rig.main->TamperVoiceTracks[4] = 3;    // zone 5
        rig.main->AlarmVoiceTracks[14] = 3;    // zone 15, module 1
        rig.main->AlarmVoiceTracks[1] = 2;
        rig.main->TamperVoiceTracks[0] = 20;
        TalvaneAudioLists::Page p;
        p.deviceCode = [this](int c) { return c == 0 ? usbDeviceCode : 14; };
        p.shownConnection = [] { return 0; };
        p.talvaneShown = [this] { return talvaneShown; };
        // Only connection 0 reaches the grids, so a change to the remote list cannot alter the
        // columns of the USB page.
        p.columns = [this](int c, const QStringList& numbers) {
            if (c == 0) rig.tables->setTrackChoices(numbers);
        };
        p.clearCells = [this](const QString& n) { rig.tables->clearTrack(n); };
        p.zonesUsing = [this](const QString& n) { return rig.tables->zonesUsingTrack(n); };
        // Stores title and text joined by a bar and answers at once, so a test can check both the
        // wording and how often the question was asked.
        p.askYesNo = [this](const QString& text, const QString& title) {
            asked << title + "|" + text;
            return answer;
        };
        // The page has to be set before the lists are prepared, because the lists reach the tables
        // only through its callbacks. The grids are loaded last, when the track choices are in
        // place.
        lists.setPage(p);
        lists.PrepareFullAudioList(0);
        lists.PrepareFullAudioList(1);
        rig.loadAll();
    }
    QStringList trackCells(ZoneGrid g, int zone) {
        return {rig.cell(g, zone, ZoneColumn::Track).value.toString(), rig.cell(g, zone, ZoneColumn::TamperTrack).value.toString()};
    }
};

// The zone grids that have track columns. The virtual grid is not among them.
const ZoneGrid kTrackGrids[] = {ZoneGrid::OnBoard, ZoneGrid::Wireless, ZoneGrid::Module1, ZoneGrid::Module2,
                                ZoneGrid::Keypad1, ZoneGrid::Keypad2, ZoneGrid::Keypad3, ZoneGrid::Keypad4};

TEST(TalvaneTracks, AfterAFullReadEveryTrackColumnOffersNoneAndAllMessages) {
    TrackRig t;
    QStringList all{"None"};
    for (int n = 1; n <= 16; ++n) all << QString::number(n);
    for (ZoneGrid g : kTrackGrids)
        for (ZoneColumn c : {ZoneColumn::Track, ZoneColumn::TamperTrack})
            EXPECT_EQ(t.rig.grids.choices.value(zoneTable(g) + "/" + zoneColumnName(g, c)), all)
                << zoneColumnName(g, c).toStdString();
    // A stored track outside 1..16 shows none and is kept while the cell is not edited.
    EXPECT_EQ(t.trackCells(ZoneGrid::OnBoard, 1), (QStringList{"3", "None"}));
    t.rig.saveAll();
    // The cell showed "None" but nobody edited it, so the save must not turn the stored 20 into 0.
    EXPECT_EQ(t.rig.main->TamperVoiceTracks[0], 20);
}

TEST(TalvaneTracks, AMessageGoneClearsTheCellsOfThePageShownOnly) {
    TrackRig t;
    // The remote list changes; the USB page's cells stay.
    t.lists.RenewAudioList(0, 2, 1);
    EXPECT_FALSE(t.lists.list(1).contains("3"));
    EXPECT_TRUE(t.lists.list(0).contains("3"));
    EXPECT_EQ(t.rig.cell(ZoneGrid::OnBoard, 1, ZoneColumn::Track).value.toString(), QStringLiteral("3"));
    // Gone on the USB panel: every cell that held it shows none and saves 0.
    t.lists.RenewAudioList(0, 2, 0);
    EXPECT_FALSE(t.lists.list(0).contains("3"));
    EXPECT_EQ(t.rig.cell(ZoneGrid::OnBoard, 1, ZoneColumn::Track).value.toString(), QStringLiteral("None"));
    EXPECT_EQ(t.rig.cell(ZoneGrid::OnBoard, 5, ZoneColumn::TamperTrack).value.toString(), QStringLiteral("None"));
    EXPECT_EQ(t.rig.cell(ZoneGrid::Module1, 15, ZoneColumn::Track).value.toString(), QStringLiteral("None"));
    // A neighbour with another track shows that only the cells holding the removed message are
    // cleared.
    EXPECT_EQ(t.rig.cell(ZoneGrid::OnBoard, 2, ZoneColumn::Track).value.toString(), QStringLiteral("2"));
    EXPECT_FALSE(t.rig.grids.choices.value("Table4/TrackNo").contains("3"));
    t.rig.saveAll();
    EXPECT_EQ(t.rig.main->AlarmVoiceTracks[0], 0);
    EXPECT_EQ(t.rig.main->TamperVoiceTracks[4], 0);
    EXPECT_EQ(t.rig.main->AlarmVoiceTracks[1], 2);
    // Present again, it is sorted in as a number.
    t.lists.RenewAudioList(1, 2, 0);
    // Message 10 is taken out and put back, since sorting by text would place "10" right after
    // "1". The expected order has it behind "9".
    t.lists.RenewAudioList(0, 9, 0);
    t.lists.RenewAudioList(1, 9, 0);
    EXPECT_EQ(t.lists.list(0).mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(t.lists.list(0).mid(8, 2), (QStringList{"9", "10"}));
    // Not a Talvane on the connection: nothing changes.
    t.usbDeviceCode = 7;
    t.lists.RenewAudioList(0, 1, 0);
    EXPECT_TRUE(t.lists.list(0).contains("2"));
}

TEST(TalvaneTracks, DeletingAMessageInUseAsksFirst) {
    TrackRig t;
    const QString expected = texts::field("information_str") + "|" + texts::field("audioIsUsed_str") + ": 1, 5, 15. \n\n" +
                             texts::field("proceed_str");
    // The argument counts from 0, so 2 asks about message 3. The result is 1 when it may be
    // deleted and 0 when the user says no; the question lists the zones once each in rising order.
    EXPECT_EQ(t.lists.LetAudioToDelete(2), 1);
    ASSERT_EQ(t.asked.size(), 1);
    EXPECT_EQ(t.asked[0], expected);
    t.answer = false;
    EXPECT_EQ(t.lists.LetAudioToDelete(2), 0);
    EXPECT_EQ(t.lists.LetAudioToDelete(15), 1);  // no zone uses message 16
    // Still two questions: an unused message is allowed without asking. The same holds below when
    // no Talvane page is shown, since there are no cells to check.
    EXPECT_EQ(t.asked.size(), 2);
    t.talvaneShown = false;                       // a Morvik page
    EXPECT_EQ(t.lists.LetAudioToDelete(2), 1);
    EXPECT_EQ(t.asked.size(), 2);
}

// ---- wireless ----

void enrol(M& m, int slot, std::array<std::uint8_t, 4> id, std::uint32_t periodMs) {
    std::uint8_t* r = m.WirelessDevices[slot];
    std::memcpy(r, id.data(), 4);
    // The period goes in with the low byte first: 60000 is 0xEA60 and becomes 60 EA 00 00.
    for (int k = 0; k < 4; ++k) r[4 + k] = std::uint8_t(periodMs >> (8 * k));
}

TEST(TalvaneWireless, PerKindGridsShowTheSettingsBlocks) {
    Rig rig(18);
    enrol(*rig.main, 5, {0x13, 0x00, 0x00, 0x01}, 60000);  // expansion module
    // Points straight into MAIN and stays valid for the whole test, since the structure is not
    // reallocated. It is used again at the end to read what the save wrote.
    std::uint8_t* em = rig.main->WirelessDevices[5] + 8;
    em[17] = 1;
    // The beta value is two bytes with the low one first: 0x88 and 0x13 make 0x1388, which is
    // 5000.
    em[3] = 0x88;
    em[4] = 0x13;  // beta 5000
    struct Repeater {
        int slot;
        std::uint8_t v;
        const char* seconds;
    };
    // The period byte is a code and not a number of seconds: 1 is 10 s, 6 is 60 s and 7 is 120 s.
    // The edit to 180 s further down gives code 8.
    const Repeater repeaters[] = {{6, 1, "10"}, {7, 6, "60"}, {8, 7, "120"}};
    for (const Repeater& r : repeaters) {
        enrol(*rig.main, r.slot, {0x11, 0x00, 0x00, std::uint8_t(r.slot)}, 60000);
        rig.main->WirelessDevices[r.slot][8 + 5] = r.v;
        rig.main->WirelessDevices[r.slot][8 + 2] = 0x05;  // repeater on, 1-Wire on
    }
    // Two 1-Wire sensors on the first repeater, one free record, one naming a record out of range.
    auto sensor = [&](int k, std::uint8_t kind, std::uint8_t device, std::uint8_t id0, const char* name) {
        std::uint8_t* rec = rig.main->SensorNames[k];
        std::memset(rec, 0, 26);
        rec[0] = kind;
        rec[1] = device;
        rec[2] = id0;
        std::memcpy(rec + 10, name, std::strlen(name));
    };
    for (int k = 0; k < 32; ++k) rig.main->SensorNames[k][0] = 0;
    sensor(0, 4, 6, 0x28, "Attic");
    // Points at the same repeater but is free, so it must not take a cell: "Cellar" is expected as
    // the second name and not the third.
    sensor(1, 4, 6, 255, "Gone");
    sensor(2, 4, 6, 0x28, "Cellar");
    // Slot 40 does not exist. The record must show up in the log and in no grid.
    sensor(3, 4, 40, 0x28, "Nowhere");
    rig.loadAll();
    // The per-kind grids are filled by this call and not by loadAll, so both are needed before
    // they are read.
    rig.tables->RFtablesRefreshTalvane();
    auto& t35 = rig.grids.tables["Table35"];
    ASSERT_EQ(t35.size(), 1u);
    EXPECT_EQ(t35[0]["TempCfgT35"].value.toString(), QStringLiteral("NTC"));
    EXPECT_EQ(t35[0]["TempBetaT35"].value.toString(), QStringLiteral("5000"));
    auto& t31 = rig.grids.tables["Table31"];
    ASSERT_EQ(t31.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t31[i]["DallasPeriodT31"].value.toString(), QString::fromLatin1(repeaters[i].seconds));
        EXPECT_TRUE(t31[i]["RepeaterOnT31"].value.toBool());
        EXPECT_TRUE(t31[i]["DallasOnT31"].value.toBool());
    }
    EXPECT_EQ(t31[0]["Temp1NameT31"].value.toString(), QStringLiteral("Attic"));
    EXPECT_EQ(t31[0]["Temp2NameT31"].value.toString(), QStringLiteral("Cellar"));
    EXPECT_EQ(t31[0]["Temp3NameT31"].value.toString(), QStringLiteral("--"));
    EXPECT_TRUE(rig.logged.join(" ").contains("device record 40"));
    // Unedited, nothing is written; edited, the block follows.
    const auto before = std::make_unique<M>(*rig.main);
    rig.tables->SaveRFinfoTalvane();
    EXPECT_EQ(std::memcmp(rig.main.get(), before.get(), sizeof(M)), 0);
    t31[1]["DallasPeriodT31"] = GridCell{"180", {}};
    // No code stands for 25 s, so the byte keeps 7 and the cell is put back to 120.
    t31[2]["DallasPeriodT31"] = GridCell{"25", {}};
    t35[0]["TempBetaT35"] = GridCell{"3950", {}};
    rig.tables->SaveRFinfoTalvane();
    EXPECT_EQ(+rig.main->WirelessDevices[7][8 + 5], 8);
    EXPECT_EQ(+rig.main->WirelessDevices[8][8 + 5], 7);  // 25 s is no period: kept and shown again
    EXPECT_EQ(t31[2]["DallasPeriodT31"].value.toString(), QStringLiteral("120"));
    EXPECT_EQ(em[3] | (em[4] << 8), 3950);
}

// The repeaters' sensor names: an edited cell goes back into exactly its sensor-name record's
// name bytes; an unedited, emptied or "--" cell changes nothing; a long name keeps 16 bytes. A
// sensor recorded after the load takes a "--" cell, which then stands for its own record even
// though the record lies before those already shown.
TEST(TalvaneWireless, RepeaterSensorNamesEditedInTheGridAreSaved) {
    Rig rig(18);
    enrol(*rig.main, 6, {0x11, 0x00, 0x00, 0x06}, 60000);
    enrol(*rig.main, 7, {0x11, 0x00, 0x00, 0x07}, 60000);
    auto sensor = [&](int k, std::uint8_t device, std::uint8_t id0, const char* name) {
        std::uint8_t* rec = rig.main->SensorNames[k];
        std::memset(rec, 0, 26);
        rec[0] = 4;
        rec[1] = device;
        rec[2] = id0;
        std::memcpy(rec + 10, name, std::strlen(name));
    };
    // Frees every record first, so only the five set below count. Three belong to the repeater in
    // slot 6, in records 0, 2 and 4, and one to the repeater in slot 7, so cell and record numbers
    // differ.
    for (int k = 0; k < 32; ++k) sensor(k, 0, 255, "");
    sensor(0, 6, 0x28, "Attic");
    sensor(1, 6, 255, "Free");
    sensor(2, 6, 0x28, "Cellar");
    sensor(3, 7, 0x28, "Garage");
    sensor(4, 6, 0x28, "Loft");
    rig.loadAll();
    rig.tables->RFtablesRefreshTalvane();
    auto& t31 = rig.grids.tables["Table31"];
    ASSERT_EQ(t31.size(), 2u);
    // The row counts from 0 in the order of the repeaters, while n counts from 1 like the column
    // names. Row 0 cell 2 is record 2, "Cellar", because the free record 1 is skipped.
    auto cell = [&](int row, int n) -> GridCell& { return t31[std::size_t(row)][QStringLiteral("Temp%1NameT31").arg(n)]; };
    ASSERT_EQ(cell(0, 2).value.toString(), QStringLiteral("Cellar"));
    ASSERT_EQ(cell(0, 4).value.toString(), QStringLiteral("--"));
    auto nameOf = [&](int k) { return QByteArray(reinterpret_cast<const char*>(rig.main->SensorNames[k] + 10), 16); };
    // Fills up with zero bytes and cuts at 16, which gives the exact bytes a stored name must
    // have, so a shorter name leaves nothing of a longer one behind.
    auto padded = [](const char* name) { return QByteArray(name).leftJustified(16, '\0', true); };

    struct Edit {
        int row, n;
        const char* typed;
    };
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        int record;           // the record whose name changes (-1: none)
        const char* stored;   // its name bytes after the write
        const char* shown;    // the edited cell after the write
    };
    const Case cases[] = {
        {"renamed", {{0, 2, "Wine cellar"}}, 2, "Wine cellar", "Wine cellar"},
        {"other repeater", {{1, 1, "Car port"}}, 3, "Car port", "Car port"},
        {"long name", {{0, 3, "Loft above the garage"}}, 4, "Loft above the g", "Loft above the g"},
        {"emptied", {{0, 1, ""}}, -1, "", "Attic"},
        {"blank", {{0, 1, "   "}}, -1, "", "Attic"},
        {"dashes", {{0, 1, "--"}}, -1, "", "Attic"},
    };
    // The cases share one rig and build on each other. The checks after the loop still expect
    // "Wine cellar" in record 2 and the cut name in record 4, so mind that when changing or
    // reordering them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = std::make_unique<M>(*rig.main);
        for (const Edit& e : c.edits) cell(e.row, e.n) = GridCell{QString::fromLatin1(e.typed), {}};
        rig.tables->SaveRFinfoTalvane();
        auto expected = std::make_unique<M>(*before);
        // The expected structure is the earlier one with just the 16 name bytes replaced. A write
        // to any other record or to the sensor's id would fail the comparison.
        if (c.record >= 0) std::memcpy(expected->SensorNames[c.record] + 10, padded(c.stored).constData(), 16);
        EXPECT_EQ(std::memcmp(rig.main.get(), expected.get(), sizeof(M)), 0);
        EXPECT_EQ(cell(c.edits[0].row, c.edits[0].n).value.toString(), QString::fromLatin1(c.shown));
        // Saved once, a second write leaves it.
        const auto once = std::make_unique<M>(*rig.main);
        rig.tables->SaveRFinfoTalvane();
        EXPECT_EQ(std::memcmp(rig.main.get(), once.get(), sizeof(M)), 0);
    }
    EXPECT_EQ(nameOf(4), padded("Loft above the g"));

    // A new sensor on the first repeater takes the free record 1 and the first "--" cell.
    std::uint8_t* fresh = rig.main->SensorNames[1];
    fresh[0] = 4;
    fresh[1] = 6;
    fresh[2] = 0x28;
    // Adds the name to the grid without a reload, so edits waiting in other cells are not lost. It
    // takes the first "--" cell, which is the fourth.
    rig.tables->showRepeaterSensorName(6, QStringLiteral("Free"));
    ASSERT_EQ(cell(0, 4).value.toString(), QStringLiteral("Free"));
    const auto before = std::make_unique<M>(*rig.main);
    rig.tables->SaveRFinfoTalvane();
    EXPECT_EQ(std::memcmp(rig.main.get(), before.get(), sizeof(M)), 0) << "shown, not edited";
    cell(0, 4) = GridCell{QStringLiteral("Boiler"), {}};
    rig.tables->SaveRFinfoTalvane();
    // Cell 4 has to lead to record 1, although cells 2 and 3 belong to the later records 2 and 4.
    // Counting records again at save time would put the name into the wrong one.
    EXPECT_EQ(nameOf(1), padded("Boiler"));
    EXPECT_EQ(nameOf(2), padded("Wine cellar"));
    EXPECT_EQ(nameOf(4), padded("Loft above the g"));

    // The record now holds another sensor (MAIN read again under the edit): the name stays out.
    cell(0, 2) = GridCell{QStringLiteral("Pantry"), {}};
    // Byte 9 is the last byte of the sensor's id, so the record now belongs to another sensor. The
    // save has to notice this, write nothing and log it; the log counts records from 1, hence 3.
    rig.main->SensorNames[2][9] = 0x77;
    const auto swapped = std::make_unique<M>(*rig.main);
    rig.tables->SaveRFinfoTalvane();
    EXPECT_EQ(std::memcmp(rig.main.get(), swapped.get(), sizeof(M)), 0);
    EXPECT_TRUE(rig.logged.join(" ").contains("sensor name 3 no longer holds the sensor shown")) << rig.logged.join(" ").toStdString();
}

// The names the temperature sensors of a device go by follow the grids, edited or not: the
// device's zones in zone order on the wireless zone grid (MAIN's names before the grid has rows),
// a repeater sensor's cell (its record's name when the grid has no rows or the cell is emptied).
// A name cell edited on either grid names its row's device; other cells and grids name none.
TEST(TalvaneWireless, SensorNamesFollowTheGridsAndTheirEditsNameTheDevice) {
    Rig rig(18);
    for (int z : {18, 19}) {
        std::memset(rig.main->Zones[z - 1].Name, 0, sizeof rig.main->Zones[z - 1].Name);
        std::memcpy(rig.main->Zones[z - 1].Name, z == 18 ? "Hall" : "Porch", z == 18 ? 4 : 5);
    }
    enrol(*rig.main, 6, {0x11, 0x00, 0x00, 0x06}, 60000);
    for (auto& rec : rig.main->SensorNames) {
        std::memset(rec, 0, 26);
        rec[2] = 255;
    }
    std::uint8_t* attic = rig.main->SensorNames[4];
    attic[0] = 4;
    attic[1] = 6;
    attic[2] = 0x28;
    std::memcpy(attic + 10, "Attic", 5);
    const QString pir = QStringLiteral("02123456"), repeater = QStringLiteral("11000006");
    // The second argument picks among the device's zones, counting from 0 in zone order. Zone 19
    // is the second zone of this device, so 1 gives "Porch".
    EXPECT_EQ(rig.tables->sensorZoneName(pir, 1), QStringLiteral("Porch")) << "MAIN while the grid is empty";
    EXPECT_EQ(rig.tables->repeaterSensorName(4), QStringLiteral("Attic"));
    rig.loadAll();
    rig.tables->RFtablesRefreshTalvane();

    auto& zones = rig.rows(ZoneGrid::Wireless);
    ASSERT_EQ(zones.size(), 2u);
    // Row 0 is now zone 19. Position 0 must still give zone 18's name, so the lookup cannot rely
    // on the order of the rows.
    std::swap(zones[0], zones[1]);  // the grid's order is not the zones' order
    rig.cell(ZoneGrid::Wireless, 19, ZoneColumn::Name) = GridCell{QStringLiteral("Back door"), {}};
    EXPECT_EQ(rig.tables->sensorZoneName(pir, 0), QStringLiteral("Hall"));
    EXPECT_EQ(rig.tables->sensorZoneName(pir.toLower(), 1), QStringLiteral("Back door"));
    EXPECT_EQ(rig.tables->sensorZoneName(pir, 2), QString());
    EXPECT_EQ(rig.tables->sensorZoneName(repeater, 0), QString());

    auto& t31 = rig.grids.tables["Table31"];
    ASSERT_EQ(t31.size(), 1u);
    // A reference into the grid row, used to type new texts in the loop. It must not be used after
    // the table is cleared below, because the row it belongs to is gone by then.
    GridCell& cell = t31[0][QStringLiteral("Temp1NameT31")];
    ASSERT_EQ(cell.value.toString(), QStringLiteral("Attic"));
    const struct {
        const char* typed;
        // An empty cell or one with only dashes, even with blanks around them, counts as no name,
        // and the name in the record is used instead.
        const char* name;
    } cases[] = {{"Loft", "Loft"}, {"", "Attic"}, {" -- ", "Attic"}, {"Wine cellar", "Wine cellar"}};
    for (const auto& c : cases) {
        cell = GridCell{QString::fromLatin1(c.typed), {}};
        EXPECT_EQ(rig.tables->repeaterSensorName(4), QString::fromLatin1(c.name)) << c.typed;
    }
    EXPECT_EQ(std::memcmp(attic + 10, "Attic\0", 6), 0) << "looking up writes nothing";
    EXPECT_EQ(rig.tables->repeaterSensorName(5), QString()) << "a free record";
    rig.grids.tables["Table31"].clear();
    EXPECT_EQ(rig.tables->repeaterSensorName(4), QStringLiteral("Attic"));
    rig.tables->RFtablesRefreshTalvane();

    QStringList named;
    // The callback gets the id of the device whose name changed. Collecting the ids shows both
    // which devices were named and how many calls were made.
    rig.tables->RFzoneNameChanged = [&](const QString& id) { named << id; };
    const QString wireless = zoneTable(ZoneGrid::Wireless);
    rig.tables->nameCellEdited(wireless, 0, zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Name));
    rig.tables->nameCellEdited(QStringLiteral("Table31"), 0, QStringLiteral("Temp8NameT31"));
    EXPECT_EQ(named, (QStringList{pir, repeater}));
    named.clear();
    rig.tables->nameCellEdited(wireless, 0, zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Type));
    rig.tables->nameCellEdited(QStringLiteral("Table31"), 0, QStringLiteral("DallasPeriodT31"));
    rig.tables->nameCellEdited(zoneTable(ZoneGrid::OnBoard), 0, zoneColumnName(ZoneGrid::OnBoard, ZoneColumn::Name));
    // Row 5 does not exist on a grid with two rows, and must be ignored without a call.
    rig.tables->nameCellEdited(wireless, 5, zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Name));
    EXPECT_TRUE(named.isEmpty()) << named.join(' ').toStdString();
}

// Runs once with a layout that has the partition columns of Table47 and once with one that does
// not. The edits are the same in both runs, so the older layout also shows that a cell in a hidden
// column is not saved.
TEST(TalvaneWireless, KeypadAndCameraGridsAndTheKeypadPartitions) {
    for (int layout : {18, 8}) {
        Rig rig(layout);
        // A Tilvor keypad (slot 4, keypad number 2) and a Rentol keypad (slot 5, keypad number 1),
        // each with a zone; a camera in slot 6.
        enrol(*rig.main, 4, {0x03, 0x00, 0x00, 0x04}, 60000);
        enrol(*rig.main, 5, {0x18, 0x00, 0x00, 0x05}, 60000);
        enrol(*rig.main, 6, {0x16, 0x00, 0x00, 0x06}, 60000);
        // For wireless keypads the owner byte holds the keypad number, and that number picks the
        // entry in KeypadPartitions and KeypadOptions. So zone 30 leads from slot 4 to entry 2,
        // and zone 31 from slot 5 to entry 1.
        place(*rig.main, 30, KindWireless, 4, 2);
        place(*rig.main, 31, KindWireless, 5, 1);
        std::uint8_t* kp = rig.main->WirelessDevices[4] + 8;
        kp[6] = 25;
        kp[8] = 1;
        std::uint8_t* cam = rig.main->WirelessDevices[6] + 8;
        cam[1] = 7;
        cam[6] = 0;
        cam[8] = 12;
        cam[9] = 0x05;   // users 1 and 3
        // Bit 0 of this byte is user 9 and bit 1 is user 10. Bits 2 and 3 have no column, so the
        // save has to carry them over: ticking user 9 turns 0x0E into 0x0F.
        cam[10] = 0x0E;  // users 10, and the two bits beyond the columns
        rig.main->KeypadPartitions[2] = 3;
        // One bit for each partition: 0x0A is partitions 2 and 4. Ticking the first one gives 0x0B
        // where the columns exist.
        rig.main->KeypadOptions[1] = 0x0A;
        rig.loadAll();
        rig.tables->RFtablesRefreshTalvane();
        auto& t27 = rig.grids.tables["Table27"];
        ASSERT_EQ(t27.size(), 1u) << layout;
        EXPECT_EQ(t27[0]["DeviceIDtab"].value.toString(), QStringLiteral("03000004"));
        EXPECT_EQ(t27[0]["BackLigthTab"].value.toString(), QStringLiteral("25"));
        EXPECT_TRUE(t27[0]["BellTab"].value.toBool());
        EXPECT_EQ(t27[0]["PartitionT27"].value.toString(), QStringLiteral("P4"));
        auto& t47 = rig.grids.tables["Table47"];
        ASSERT_EQ(t47.size(), 1u);
        if (layout >= 9) {
            EXPECT_EQ((std::vector<bool>{t47[0]["Part1T47"].value.toBool(), t47[0]["Part2T47"].value.toBool(),
                                         t47[0]["Part3T47"].value.toBool(), t47[0]["Part4T47"].value.toBool()}),
                      (std::vector<bool>{false, true, false, true}));
        } else {
            EXPECT_FALSE(rig.grids.columnShown("Table47", "Part1T47"));
        }
        auto& cams = rig.grids.tables["TableHarvosk"];
        ASSERT_EQ(cams.size(), 1u);
        EXPECT_EQ(cams[0]["PirSensTharvosk"].value.toString(), QStringLiteral("7"));
        EXPECT_FALSE(cams[0]["LedIndicTharvosk"].value.toBool());
        EXPECT_EQ(cams[0]["PictureCounterTharvosk"].value.toString(), QStringLiteral("12"));
        QString users;
        for (int u = 1; u <= 10; ++u) users += cams[0][QStringLiteral("User%1Tharvosk").arg(u)].value.toBool() ? '1' : '0';
        EXPECT_EQ(users, QStringLiteral("1010000001"));

        // Unedited, nothing changes; edited, the keypad's partition and the camera's bits follow.
        const auto before = std::make_unique<M>(*rig.main);
        rig.tables->SaveRFinfoTalvane();
        EXPECT_EQ(std::memcmp(rig.main.get(), before.get(), sizeof(M)), 0) << layout;
        t27[0]["PartitionT27"] = GridCell{"P2", {}};
        t27[0]["BellTab"] = GridCell{false, {}};
        t47[0]["Part1T47"] = GridCell{true, {}};
        cams[0]["User3Tharvosk"] = GridCell{false, {}};
        cams[0]["User9Tharvosk"] = GridCell{true, {}};
        rig.tables->SaveRFinfoTalvane();
        EXPECT_EQ(+rig.main->KeypadPartitions[2], 1);
        EXPECT_EQ(+kp[8], 0);
        EXPECT_EQ(+rig.main->KeypadOptions[1], layout >= 9 ? 0x0B : 0x0A);
        EXPECT_EQ(+cam[9], 0x01);
        EXPECT_EQ(+cam[10], 0x0F);
    }
}

TEST(TalvaneWireless, ACameraWithoutMemoryCardLocksItsPictureCounter) {
    Rig rig(18);
    enrol(*rig.main, 6, {0x16, 0x00, 0x00, 0x06}, 60000);
    rig.main->WirelessDevices[6][8 + 8] = 12;
    rig.loadAll();
    rig.tables->RFtablesRefreshTalvane();
    auto counter = [&] { return rig.grids.tables["TableHarvosk"][0]["PictureCounterTharvosk"].value.toString(); };
    // Status "1" locks the counter. The result is the camera's grid row and whether it is locked,
    // and the cell shows "1*" in place of the stored count.
    EXPECT_EQ(rig.tables->harvoskStatus("16000006", "1"), std::make_optional(std::make_pair(0, true)));
    EXPECT_EQ(counter(), QStringLiteral("1*"));
    // Locked, the counter is no edit: the byte stays.
    rig.tables->SaveRFinfoTalvane();
    EXPECT_EQ(+rig.main->WirelessDevices[6][8 + 8], 12);
    // Status "2" unlocks it, and the cell is filled from MAIN again. This works only because the
    // save in between left the 12 in place.
    EXPECT_EQ(rig.tables->harvoskStatus("16000006", "2"), std::make_optional(std::make_pair(0, false)));
    EXPECT_EQ(counter(), QStringLiteral("12"));
    rig.tables->SaveRFinfoTalvane();
    EXPECT_EQ(+rig.main->WirelessDevices[6][8 + 8], 12);
    // An id that is not in the grid gives an empty result.
    EXPECT_FALSE(rig.tables->harvoskStatus("16FFFFFF", "1"));
}

TEST(TalvaneWireless, KindsPresentAndRepeaterMode) {
    struct Case {
        std::uint8_t kind;
        int layout;
        // A pointer to a member, so each case can name the flag it checks and one loop covers them
        // all.
        bool TalvaneTables::KindsPresent::* page;
        bool shown;
    };
    using K = TalvaneTables::KindsPresent;
    const Case cases[] = {
        {0x09, 18, &K::keyfobs, true},   {0x12, 18, &K::keyfobs, true},    {0x1B, 18, &K::motion, true},
        {0x0B, 6, &K::smoke, true},      {0x15, 5, &K::smoke, false},       {0x1A, 18, &K::tilvor, true},
        {0x18, 18, &K::rentol, true},    {0x11, 18, &K::repeaters, true},   {0x13, 18, &K::expansion, true},
        {0x16, 18, &K::camera, true},    {0x0A, 18, &K::vesnorSiren, true}, {0x0D, 18, &K::palvekSiren, true},
        {0x19, 18, &K::doorSensors, true},
    };
    for (const Case& c : cases) {
        Rig rig(c.layout);
        // Rig enrols a device in slot 3. Clearing the slots makes sure that a flag set afterwards
        // comes from the device under test.
        std::memset(rig.main->WirelessDevices, 0, sizeof(rig.main->WirelessDevices));
        EXPECT_FALSE(rig.tables->kindsPresent().*c.page);
        enrol(*rig.main, 9, {c.kind, 0x01, 0x02, 0x03}, 60000);
        EXPECT_EQ(rig.tables->kindsPresent().*c.page, c.shown) << int(c.kind);
    }
    // Kind 17 has no page.
    Rig rig(18);
    std::memset(rig.main->WirelessDevices, 0, sizeof(rig.main->WirelessDevices));
    // An enrolled device without a page must leave every flag false, not fall into some default
    // group.
    enrol(*rig.main, 2, {0x17, 0x00, 0x00, 0x01}, 60000);
    const K k = rig.tables->kindsPresent();
    EXPECT_FALSE(k.keyfobs || k.motion || k.smoke || k.tilvor || k.rentol || k.repeaters || k.expansion || k.camera ||
                 k.vesnorSiren || k.palvekSiren || k.doorSensors);
    // A repeater in repeater mode: block byte 2 bit 1.
    enrol(*rig.main, 3, {0x11, 0x00, 0x00, 0x01}, 60000);
    // Bits 0 and 2 are set but not bit 1, so a test for any non-zero value would wrongly pass
    // here. Only bit 1 decides.
    rig.main->WirelessDevices[3][8 + 2] = 0x05;
    EXPECT_FALSE(rig.tables->repeaterMode());
    rig.main->WirelessDevices[3][8 + 2] = 0x02;
    EXPECT_TRUE(rig.tables->repeaterMode());
}

TEST(TalvaneWireless, ZoneStatusBitmaskReachesTheRowsOfEveryZoneGrid) {
    Rig rig(18);
    rig.loadAll();
    // Zone 1 (on board) in alarm, zone 14 (keypad 2) tampered, zone 18 (wireless) in alarm and
    // tampered, zone 17 (virtual) in alarm: five words, tamper bits from bit 80.
    std::array<std::uint32_t, 5> w{};
    // Bits are numbered through the five words, lowest bit first in each. The tamper bit of zone
    // 18 is 80 + 17 = 97, which is bit 1 of word 3.
    auto set = [&w](int bit) { w[std::size_t(bit / 32)] |= 1u << (bit % 32); };
    for (int z : {1, 17, 18}) set(z - 1);
    for (int z : {14, 18}) set(80 + z - 1);
    QByteArray answer = "zstatus:";
    // Each word is written as exactly eight hexadecimal digits. Without the leading zeros the
    // words could not be told apart in the answer.
    for (std::uint32_t v : w) answer += QByteArray::number(v, 16).rightJustified(8, '0');
    answer += "\r\n";
    std::map<int, std::pair<bool, bool>> got;
    for (const auto& c : rig.tables->zoneStatusCells(answer)) {
        // The row returned has to lead to the same zone in the grid, since a page colours cells by
        // row and not by zone number.
        EXPECT_EQ(rig.numbers(c.grid).value(c.row), QStringLiteral("Z%1").arg(c.zone));
        got[c.zone] = {c.zoneAlarm, c.tamperAlarm};
    }
    EXPECT_EQ(got.size(), 11u);  // 6 on board, keypad, two module zones, two wireless; no virtual row
    // Zone 17 is in alarm but virtual, and virtual zones get no status cell.
    EXPECT_EQ(got.count(17), 0u);
    EXPECT_EQ(got[1], std::make_pair(true, false));
    EXPECT_EQ(got[14], std::make_pair(false, true));
    EXPECT_EQ(got[18], std::make_pair(true, true));
    EXPECT_EQ(got[19], std::make_pair(false, false));
    // An answer that is too short or holds a character that is no hexadecimal digit gives no cells
    // at all, rather than some read as quiet.
    EXPECT_TRUE(rig.tables->zoneStatusCells("zstatus:0000000G").empty());
}

TEST(TalvaneWireless, RfChannelAboveFiveSavesZero) {
    Rig rig(18);
    rig.main->RfChannel = 3;
    MapControlAccess c;
    c.add("tbAlarmRfChannel");
    rig.tables->loadWirelessOptions(c);
    EXPECT_EQ(c.text("tbAlarmRfChannel"), QStringLiteral("3"));
    rig.tables->saveWirelessOptions(c);
    EXPECT_EQ(+rig.main->RfChannel, 3);
    // Too large, not a number and negative all end as channel 0. The byte is set to 3 before each,
    // so a save that merely kept the old value would fail.
    for (const char* typed : {"7", "x", "-1"}) {
        rig.main->RfChannel = 3;
        rig.tables->loadWirelessOptions(c);
        c.setText("tbAlarmRfChannel", typed);
        rig.tables->saveWirelessOptions(c);
        EXPECT_EQ(+rig.main->RfChannel, 0) << typed;
    }
    c.setText("tbAlarmRfChannel", "5");
    rig.tables->saveWirelessOptions(c);
    EXPECT_EQ(+rig.main->RfChannel, 5);
}

TEST(TalvaneWireless, ARemovedDeviceFreesItsZonesAndOutputs) {
    Rig rig(18);
    rig.loadAll();
    ASSERT_EQ(rig.numbers(ZoneGrid::Wireless), (QStringList{"Z18", "Z19"}));
    // Asked for before the removal, this lists what would be freed. Each text starts with the zone
    // or output number and a colon.
    const auto entries = rig.tables->deviceEntries("02123456");
    EXPECT_EQ(entries.zones.size(), 2);
    EXPECT_TRUE(entries.zones[0].startsWith("Z18: "));
    EXPECT_EQ(entries.outputs.size(), 1);
    EXPECT_TRUE(entries.outputs[0].startsWith("C21: "));
    QStringList removedSensors;
    rig.tables->RemoveTempSensorByRfid = [&](const QString& id) { removedSensors << id; };
    // The panel's image no longer holds the device; the grids still name it.
    std::memset(rig.main->WirelessDevices[3], 0, 32);
    // The first argument says why the list is refreshed: 3 after a removal, 2 after an enrolment.
    // The freed zone numbers are returned, and the outputs are freed as well.
    const std::vector<int> freed = rig.tables->TalvaneRFlistRefresh(3, "02123456");
    EXPECT_EQ(freed, (std::vector<int>{18, 19}));
    EXPECT_EQ(+rig.main->Zones[17].Module[2], kFree);
    EXPECT_EQ(+rig.main->Zones[18].Module[0], kFree);
    EXPECT_EQ(+rig.main->Outputs[20].Module[2], kFree);
    EXPECT_TRUE(rig.rows(ZoneGrid::Wireless).empty());
    EXPECT_TRUE(rig.grids.tables["Table6"].empty());
    EXPECT_EQ(rig.tables->zoneList().value(18), QString());
    EXPECT_EQ(rig.tables->outputList().value(21), QString());
    EXPECT_EQ(removedSensors, QStringList{"02123456"});
}

TEST(TalvaneWireless, AnEnrolmentDropsVirtualRowsOfZonesNowWireless) {
    Rig rig(18);
    rig.loadAll();
    // An unsaved edit on a virtual row that is about to vanish. It belongs to the zone's old
    // origin and must not be carried over to the new wireless row.
    rig.cell(ZoneGrid::Virtual, 17, ZoneColumn::Name) = GridCell{"Stale", {}};
    // The panel gave zone 17 and output 30 to the device in slot 3.
    place(*rig.main, 17, KindWireless, 3);
    rig.tables->TalvaneRFlistRefresh(2, "02123456");
    EXPECT_TRUE(rig.numbers(ZoneGrid::Virtual).isEmpty());
    EXPECT_EQ(rig.numbers(ZoneGrid::Wireless), (QStringList{"Z17", "Z18", "Z19"}));
    EXPECT_NE(rig.cell(ZoneGrid::Wireless, 17, ZoneColumn::Name).value.toString(), QStringLiteral("Stale"));
}

TEST(TalvaneWireless, AJustAddedKind14DeviceFollowsItsNotificationRow) {
    struct Case {
        const char* name;
        int layout;
        const char* activeId;
        std::vector<int> tickedRows;
        bool on;
        // The row the tables must ask about depends on the layout: 21 from layout 13 on, and 20
        // before.
        int askedRow;
    };
    const Case cases[] = {
        {"notified, layout 13", 13, "14AB0001", {21}, true, 21},
        {"another row only, layout 13", 13, "14AB0001", {20}, false, 21},
        {"notified, layout 12", 12, "14AB0001", {20}, true, 20},
        {"nothing ticked, layout 18", 18, "14ab0001", {}, false, 21},
    };
    for (const Case& c : cases) {
        Rig rig(c.layout);
        enrol(*rig.main, 6, {0x14, 0xAB, 0x00, 0x01}, 60000);
        place(*rig.main, 30, KindWireless, 6);
        // Starts from the opposite state, so the expected result can only come from the rule and
        // not from what was loaded.
        rig.main->Zones[29].Flags = c.on ? 0 : 3;  // the opposite of what the rule sets
        rig.loadAll();
        std::vector<int> asked;
        rig.tables->notificationRowTicked = [&](int row) {
            asked.push_back(row);
            return std::find(c.tickedRows.begin(), c.tickedRows.end(), row) != c.tickedRows.end();
        };
        rig.tables->TalvaneRFlistRefresh(2, QString::fromLatin1(c.activeId));
        // Exactly one question for exactly one row. A second call or a look at the neighbouring
        // row would fail here.
        EXPECT_EQ(asked, std::vector<int>{c.askedRow}) << c.name;
        EXPECT_EQ(rig.cell(ZoneGrid::Wireless, 30, ZoneColumn::Status).value.toBool(), c.on) << c.name;
        if (c.layout >= 11) EXPECT_EQ(rig.cell(ZoneGrid::Wireless, 30, ZoneColumn::TamperState).value.toBool(), c.on) << c.name;
        // The other device's zones are left as they are; the cells reach MAIN on save.
        EXPECT_TRUE(rig.cell(ZoneGrid::Wireless, 18, ZoneColumn::Status).value.isValid()) << c.name;
        // The rule only changes cells. The flag in MAIN follows with this save, where bit 0 is the
        // status of the zone.
        rig.tables->SecTalvane_ZonesWirelessSAVE();
        EXPECT_EQ(rig.main->Zones[29].Flags & 1, c.on ? 1 : 0) << c.name;
    }
    // Not kind 14, or not an enrolment: the rule does not run.
    Rig rig(18);
    rig.loadAll();
    int asked = 0;
    // The comma counts the call and then answers true, so the rule would have an effect if it ran
    // by mistake.
    rig.tables->notificationRowTicked = [&](int) { return ++asked, true; };
    rig.tables->TalvaneRFlistRefresh(2, "02123456");
    rig.tables->TalvaneRFlistRefresh(5, "14AB0001");
    EXPECT_EQ(asked, 0);
}

// The function is given all its input in one structure and returns the line to send, or nothing.
// Apart from the overflow, each refusing case breaks one condition, so a failure points at the
// rule concerned.
TEST(TalvaneWireless, SupervisionTimeOutHandOff) {
    struct Case {
        const char* what;
        int purpose;
        int layout;
        bool usb;
        // The limit is exclusive: 3,600,000 ms sends nothing, while one more does. A value that is
        // already 5,400,000 needs no line either.
        std::int32_t lostMs;
        std::uint32_t periodMs;
        bool second;
        // The number follows the password with nothing between them, so "pw15400000" is pw1 and
        // then 5400000. With a second password the two are joined by a semicolon first.
        const char* line;  // nullptr: nothing sent
    };
    const Case cases[] = {
        {"custom 3600 s, 30 min", 2, 10, true, 3'600'000 + 1, 1'800'000, false, "usernst:pw15400000\r"},
        {"with the second password", 2, 18, true, 3'000'000, 1'800'000, true, "usernst:pw1;pw25400000\r"},
        {"custom 5400 s", 2, 18, true, 5'400'000, 1'800'000, false, nullptr},
        {"radar", 5, 18, true, 3'000'000, 1'800'000, false, nullptr},
        {"remote", 2, 18, false, 3'000'000, 1'800'000, false, nullptr},
        {"before layout 10", 2, 9, true, 3'000'000, 1'800'000, false, nullptr},
        {"grade 2", 2, 18, true, 3'600'000, 1'800'000, false, nullptr},
        {"beyond 2^31 - 1", 2, 18, true, 3'000'000, 4'000'000'000u, false, nullptr},
    };
    for (const Case& c : cases) {
        QStringList logged;
        HandOff h{c.purpose, c.usb, c.layout, c.lostMs, c.periodMs, c.second, "pw1", "pw2"};
        const auto line = supervisionHandOff(h, [&](const QString& s) { logged << s; });
        // The fallback text makes a missing line an ordinary mismatch in the report, where reading
        // an empty optional would be undefined.
        if (c.line) EXPECT_EQ(line.value_or("-"), QByteArray(c.line)) << c.what;
        else EXPECT_FALSE(line) << c.what;
        // Only the value that does not fit a signed 32-bit number is logged. The other refusals
        // are normal and stay silent.
        EXPECT_EQ(logged.size(), std::string(c.what) == "beyond 2^31 - 1" ? 1 : 0) << c.what;
    }
}

} // namespace
