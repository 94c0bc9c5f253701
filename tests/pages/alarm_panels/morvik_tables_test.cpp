// The zone, output, virtual-zone and control tables against MAIN, and the live status answers.
#include "pages/alarm_panels/morvik_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

using namespace morvik_tables;

namespace {

std::unique_ptr<ConfigStructureMAIN_Morvik> freshMain() {
    auto m = std::make_unique<ConfigStructureMAIN_Morvik>();
    std::memset(m.get(), 0, sizeof(*m));
    for (auto& z : m->Zones) z.ModuleIndex = z.ModuleKind = kFree;
    for (auto& o : m->Outputs) o.ModuleIndex = o.ModuleKind = kFree;
    return m;
}

TEST(MorvikZoneTable, OnBoardRowsFollowTheAtzCountAndTheZoneList) {
    auto m = freshMain();
    EXPECT_EQ(zoneRows(*m, ZoneTable::OnBoard, 6, {18}).size(), 6u);
    EXPECT_EQ(zoneRows(*m, ZoneTable::OnBoard, 12, {18}).size(), 12u);
    const QStringList six = zoneList(*m, 6);
    ASSERT_EQ(six.size(), 77);
    EXPECT_EQ(six[0], "N/A");
    EXPECT_EQ(six[6], "Z6");
    for (int z = 7; z <= 44; ++z) EXPECT_TRUE(six[z].isEmpty()) << z;
    EXPECT_EQ(zoneList(*m, 12)[12], "Z12");
}

struct AlarmCountCase {
    const char* typed;
    int layout;
    int stored;
};
constexpr AlarmCountCase kAlarmCounts[] = {
    {"300", 17, 255}, {"255", 18, 255}, {"7", 18, 7}, {"abc", 18, 0}, {"-4", 18, 0},
    {"9", 16, 42},  // below layout 17 the count is not carried: MAIN keeps it
};

TEST(MorvikZoneTable, AlarmCountIsCappedAndOnlySavedFromLayout17) {
    for (const auto& c : kAlarmCounts) {
        auto m = freshMain();
        m->Zones[0].AlarmCount = 42;
        auto rows = zoneRows(*m, ZoneTable::OnBoard, 6, {c.layout});
        rows[0].alarmCount = c.typed;
        saveZoneRows(*m, rows, {c.layout});
        EXPECT_EQ(m->Zones[0].AlarmCount, c.stored) << c.typed << " L" << c.layout;
    }
}

TEST(MorvikZoneTable, RowsRoundTripTypesDelaysPartitionAndForce) {
    auto m = freshMain();
    m->Zones[2].ZoneType = 3;
    m->Zones[2].EntryDelay = 20;
    m->Zones[2].Delay = 7;
    m->Zones[2].Partition = 1;
    m->ZoneForce[0] = 1u << 2;
    auto rows = zoneRows(*m, ZoneTable::OnBoard, 6, {18});
    EXPECT_EQ(rows[2].entryDelay, "20");
    EXPECT_EQ(rows[2].delayMs, "700");
    EXPECT_TRUE(rows[2].force);
    EXPECT_EQ(rows[2].partition, 1);
    rows[2].delayMs = "1200";
    rows[2].entryDelay = "not a number";  // kept
    rows[2].force = false;
    rows[2].partition = 0;
    saveZoneRows(*m, rows, {18});
    EXPECT_EQ(m->Zones[2].Delay, 12);
    EXPECT_EQ(m->Zones[2].EntryDelay, 20);
    EXPECT_EQ(m->ZoneForce[0], 0u);
    EXPECT_EQ(m->Zones[2].Partition, 0);
}

TEST(MorvikZoneTable, ZoneTypeChangeDecidesTheEntryDelayAndAlarmCountCells) {
    MorvikZoneRecord z{};
    z.EntryDelay = 25;
    z.AlarmCount = 4;
    const struct {
        int type;
        const char* entryNow;
        const char* alarmNow;
        const char* entry;
        bool entryEditable;
        const char* alarm;
        bool alarmEditable;
    } cases[] = {
        {3, "--", "--", "25", true, "4", true},   // to delay: MAIN's values come back
        {3, "40", "9", "40", true, "9", true},    // typed values stay
        {0, "40", "9", "--", false, "9", true},   // follow: no entry delay
        {4, "40", "9", "--", false, "--", false}, // fire: neither
        {1, "--", "--", "--", false, "4", true},
    };
    for (const auto& c : cases) {
        const ZoneTypeCells cells = zoneTypeCells(z, c.type, c.entryNow, c.alarmNow);
        EXPECT_EQ(cells.entryDelay, c.entry) << c.type;
        EXPECT_EQ(cells.entryEditable, c.entryEditable) << c.type;
        EXPECT_EQ(cells.alarmCount, c.alarm) << c.type;
        EXPECT_EQ(cells.alarmEditable, c.alarmEditable) << c.type;
    }
}

TEST(MorvikVirtualZones, CreatedFromZone13AndRemoved) {
    auto m = freshMain();
    const auto first = createVirtualZone(*m);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 13);
    EXPECT_EQ(m->Zones[12].ModuleKind, KindVirtual);
    EXPECT_EQ(m->Zones[12].EntryDelay, 15);
    EXPECT_EQ(*createVirtualZone(*m), 14);
    auto rows = zoneRows(*m, ZoneTable::Virtual, 0, {18});
    ASSERT_EQ(rows.size(), 2u);
    rows[0].selected = true;
    EXPECT_EQ(removeSelectedZones(*m, rows), std::vector<int>{13});
    EXPECT_EQ(m->Zones[12].ModuleKind, kFree);
    EXPECT_EQ(zoneRows(*m, ZoneTable::Virtual, 0, {18}).size(), 1u);
}

TEST(MorvikVirtualZones, NothingCreatedWhenZones13To44AreTaken) {
    auto m = freshMain();
    for (int i = 12; i < 44; ++i) m->Zones[i].ModuleKind = KindKeypad;
    EXPECT_FALSE(createVirtualZone(*m));
    for (int i = 12; i < 44; ++i) EXPECT_EQ(m->Zones[i].ModuleKind, KindKeypad);
}

// A panel whose module holds inputs 2 and 5 on zone records 20, 21 and output records 15, 16;
// records 1-12 are on board (neither free nor the module's).
std::unique_ptr<ConfigStructureMAIN_Morvik> panelWithModule() {
    auto m = freshMain();
    for (int i = 0; i < 12; ++i) {
        m->Zones[i].ModuleIndex = m->Zones[i].ModuleKind = 0;
        m->Outputs[i].ModuleIndex = m->Outputs[i].ModuleKind = 0;
    }
    const std::uint8_t inputs[] = {2, 5};
    for (int k = 0; k < 2; ++k) {
        m->Zones[19 + k].ModuleKind = KindModule;
        m->Zones[19 + k].ModuleIndex = inputs[k];
        m->Outputs[14 + k].ModuleKind = OutKindModule;
        m->Outputs[14 + k].ModuleIndex = inputs[k];
    }
    return m;
}

struct ModulePartCase {
    ModulePart part;
    const char* letter;
    int firstRecord;  // first module record's number
};
constexpr ModulePartCase kModuleParts[] = {{ModulePart::Zones, "Z", 20}, {ModulePart::Outputs, "C", 15}};

QString entry(const ModulePartCase& c, int n) { return QString::fromLatin1(c.letter) + QString::number(n); }

TEST(MorvikModuleInputs, RemovedEntriesBecomeInactiveInputsAndRestoreTakesTheFirstFreeRecord) {
    for (const auto& c : kModuleParts) {
        SCOPED_TRACE(c.letter);
        auto m = panelWithModule();
        EXPECT_EQ(moduleEntries(*m, c.part), QStringList({entry(c, c.firstRecord), entry(c, c.firstRecord + 1)}));
        QStringList inactive = moduleInactiveInputs(*m, c.part);
        EXPECT_EQ(inactive.size(), 14);
        EXPECT_FALSE(inactive.contains(entry(c, 2)));
        EXPECT_FALSE(inactive.contains(entry(c, 5)));

        // Removing the record of input 5 makes input 5 inactive again.
        EXPECT_FALSE(freeModuleEntry(*m, c.part, entry(c, 3)));  // an on-board record is not the module's
        EXPECT_TRUE(freeModuleEntry(*m, c.part, entry(c, c.firstRecord + 1)));
        EXPECT_EQ(moduleEntries(*m, c.part), QStringList{entry(c, c.firstRecord)});
        EXPECT_TRUE(moduleInactiveInputs(*m, c.part).contains(entry(c, 5)));

        // Restore: the first record with index and kind free is 13, not the freed one.
        const auto taken = restoreModuleInput(*m, c.part, entry(c, 5));
        ASSERT_TRUE(taken);
        EXPECT_EQ(*taken, 13);
        const auto bytes = [&](int number) {
            return c.part == ModulePart::Zones
                       ? std::array<int, 3>{m->Zones[number - 1].ModuleIndex, m->Zones[number - 1].ModuleByte2,
                                            m->Zones[number - 1].ModuleKind}
                       : std::array<int, 3>{m->Outputs[number - 1].ModuleIndex, m->Outputs[number - 1].ModuleByte2,
                                            m->Outputs[number - 1].ModuleKind};
        };
        EXPECT_EQ(bytes(13), (std::array<int, 3>{5, kModuleOwner1, c.part == ModulePart::Zones ? 3 : 1}));
        EXPECT_FALSE(restoreModuleInput(*m, c.part, entry(c, 5)));  // no longer inactive
        EXPECT_FALSE(restoreModuleInput(*m, c.part, entry(c, 17))); // not an input

        EXPECT_EQ(freeModuleEntries(*m, c.part), 2);
        EXPECT_TRUE(moduleEntries(*m, c.part).isEmpty());
        EXPECT_EQ(moduleInactiveInputs(*m, c.part).size(), kModuleInputs);
        EXPECT_EQ(bytes(3), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST(MorvikModuleInputs, RestoreWithoutAFreeRecordChangesNothing) {
    for (const auto& c : kModuleParts) {
        SCOPED_TRACE(c.letter);
        auto m = panelWithModule();
        for (int i = 12; i < 44; ++i) {
            if (c.part == ModulePart::Zones && m->Zones[i].ModuleKind == kFree) m->Zones[i].ModuleKind = KindVirtual;
            if (c.part == ModulePart::Outputs && m->Outputs[i].ModuleKind == kFree) m->Outputs[i].ModuleIndex = 0;
        }
        const auto before = *m;
        EXPECT_FALSE(restoreModuleInput(*m, c.part, entry(c, 1)));
        EXPECT_EQ(std::memcmp(&before, m.get(), sizeof before), 0);
    }
}

TEST(MorvikWirelessTable, EmptySlotIsInNoTable) {
    auto m = freshMain();
    m->Zones[20].ModuleKind = KindWireless;
    m->Zones[20].ModuleIndex = 3;
    EXPECT_TRUE(zoneRows(*m, ZoneTable::Wireless, 0, {18}).empty());
    m->WirelessDevices[3].Id[0] = 0x0E;
    m->WirelessDevices[3].Id[3] = 0xA1;
    const auto rows = zoneRows(*m, ZoneTable::Wireless, 0, {18});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].deviceId, "0E0000A1");
    EXPECT_EQ(rows[0].zone, 21);
}

TEST(MorvikControlTable, RulesRoundTripAndPulseFallsBackToTwoSeconds) {
    auto m = freshMain();
    auto rows = ruleRows(*m, {18});
    ASSERT_EQ(rows.size(), 16u);
    rows[0].action = ActionPulse;
    rows[0].pulse = "0";
    rows[1].action = ActionPulse;
    rows[1].pulse = "x";
    rows[2].action = ActionPulse;
    rows[2].pulse = "9";
    rows[3].event = 4;  // temperature events apply to all partitions
    rows[3].partition = 1;
    rows[4].event = 8;
    rows[4].zone = 5;
    rows[5].output = "C7";
    saveRuleRows(*m, rows, {18});
    EXPECT_EQ(int(m->ControlRules[0].PulseDuration), 2);  // a copy: the field is packed
    EXPECT_EQ(int(m->ControlRules[1].PulseDuration), 2);  // a copy: the field is packed
    EXPECT_EQ(int(m->ControlRules[2].PulseDuration), 9);  // a copy: the field is packed
    EXPECT_EQ(m->ControlRules[3].Partition, 2);
    EXPECT_EQ(m->ControlRules[4].Zone, 4);
    EXPECT_EQ(m->ControlRules[0].Zone, kFree);
    EXPECT_EQ(m->ControlRules[5].Output, 6);
    const auto back = ruleRows(*m, {18});
    EXPECT_EQ(back[2].pulse, "9");
    EXPECT_EQ(back[0].pulse, "2");
    EXPECT_EQ(back[4].zone, 5);
    EXPECT_EQ(back[6].pulse, "--");
}

TEST(MorvikControlTable, SchedulersAndConditions) {
    auto m = freshMain();
    m->Schedulers[0] = {8, 5, 0, 17, 30, 0, 0x80};
    m->Schedulers[1] = {1, 2, 3, 4, 5, 6, 0x05};
    auto s = schedulerRows(*m);
    EXPECT_EQ(s[0].startMinute, "05");
    EXPECT_TRUE(s[0].everyDay);
    EXPECT_TRUE(s[1].days[2]);
    s[0].everyDay = false;
    s[0].days[6] = true;
    s[1].everyDay = true;
    s[1].startHour = "25";  // out of range: kept
    saveSchedulerRows(*m, s);
    EXPECT_EQ(m->Schedulers[0].Days, 0x40);
    EXPECT_EQ(m->Schedulers[1].Days, 0x80);
    EXPECT_EQ(m->Schedulers[1].StartHour, 1);

    for (auto& c : m->Conditions) c = {kFree, 0, kFree, kFree, 0};
    m->Conditions[1] = {2, 1, 1, 1, 0};
    m->Conditions[2] = {0, 2, 9, 0, 0};
    auto rows = conditionRows(*m);
    EXPECT_EQ(rows[0].rule, "N/A");
    EXPECT_EQ(rows[1].rule, "3");
    EXPECT_EQ(rows[1].partition, 1);
    EXPECT_TRUE(rows[1].on);
    EXPECT_EQ(rows[2].zone, "10");
    auto before = *m;
    saveConditionRows(*m, rows);
    EXPECT_EQ(std::memcmp(m->Conditions, before.Conditions, sizeof(before.Conditions)), 0);
}

TEST(MorvikOutputTable, OnBoardCountAndStates) {
    auto m = freshMain();
    m->Outputs[1].InitialState = 5;  // another non-zero value shows OFF and is saved as OFF (8)
    auto rows = outputRows(*m, OutputTable::OnBoard, 4, {18});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[1].on);
    rows[0].on = false;
    saveOutputRows(*m, rows, {18});
    EXPECT_EQ(m->Outputs[0].InitialState, 8);
    EXPECT_EQ(m->Outputs[1].InitialState, 8);
    EXPECT_EQ(outputRows(*m, OutputTable::OnBoard, 12, {18}).size(), 12u);
}

TEST(MorvikZoneStatus, RecordFormIsBoundedByTheText) {
    auto s = parseZstatusRecords("zstatus:010100020001\r\n");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].slot, 1);
    EXPECT_TRUE(s[0].zoneAlarm);
    EXPECT_FALSE(s[0].tamperAlarm);
    EXPECT_TRUE(s[1].tamperAlarm);
    EXPECT_TRUE(parseZstatusRecords("zstatus:").empty());
    EXPECT_TRUE(parseZstatusRecords("zstatus:0101").empty());         // a cut record
    EXPECT_EQ(parseZstatusRecords("zstatus:zz0100030100").size(), 1u);  // a bad record is skipped
    EXPECT_TRUE(parseZstatusRecords("zstatus:010200").empty());       // state outside 00/01
    // Each field is two hex digits: a sign or a blank makes no slot or state (no slot -1).
    for (const char* signed_ : {"zstatus:-10100", "zstatus:+10100", "zstatus: 10100", "zstatus:01-100",
                                "zstatus:0100-1", "zstatus:01 100"})
        EXPECT_TRUE(parseZstatusRecords(signed_).empty()) << signed_;
}

TEST(MorvikZoneStatus, MaskFormChecksItsWords) {
    // One word: zones 1-16 in bits 0-15, tampers in bits 16-31.
    auto s = parseZstatusMask("zstatus:00020001", 76);
    ASSERT_EQ(s.size(), 16u);
    EXPECT_TRUE(s[0].zoneAlarm);
    EXPECT_TRUE(s[1].tamperAlarm);
    EXPECT_FALSE(s[1].zoneAlarm);
    EXPECT_TRUE(parseZstatusMask("zstatus:0002000G", 76).empty());
    EXPECT_TRUE(parseZstatusMask("zstatus:+0020001", 76).empty());
    EXPECT_TRUE(parseZstatusMask("zstatus: 0020001", 76).empty());
    EXPECT_TRUE(parseZstatusMask("zstatus:", 76).empty());
    EXPECT_TRUE(parseZstatusMask(QByteArray("zstatus:") + QByteArray(8 * 40, '0'), 76).empty());
    EXPECT_EQ(parseZstatusMask(QByteArray("zstatus:") + QByteArray(8 * 5, '0'), 76).size(), 76u);
}

} // namespace

namespace {

void enrol(ConfigStructureMAIN_Morvik& m, int slot, std::array<std::uint8_t, 4> id) {
    std::memcpy(m.WirelessDevices[slot].Id, id.data(), 4);
}

// Motion sensors (02, 10) show sensitivity byte 1 and LED byte 6; smoke sensors from layout 12
// show kind 0B's 16-bit value at byte 2 and kind 15's byte 19. Rows of other kinds are not listed.
TEST(MorvikSensorSettings, EachKindShowsAndSavesItsBlockBytes) {
    auto m = freshMain();
    enrol(*m, 0, {0x02, 0x11, 0x22, 0x33});
    enrol(*m, 1, {0x10, 0x44, 0x55, 0x66});
    enrol(*m, 2, {0x0B, 0x01, 0x02, 0x03});
    enrol(*m, 3, {0x15, 0x04, 0x05, 0x06});
    enrol(*m, 4, {0x0E, 0x07, 0x08, 0x09});  // a door sensor: its own window
    m->WirelessDevices[0].Settings[1] = 40, m->WirelessDevices[0].Settings[6] = 2;
    m->WirelessDevices[1].Settings[1] = 90;
    m->WirelessDevices[2].Settings[2] = 0x2C, m->WirelessDevices[2].Settings[3] = 0x01;
    m->WirelessDevices[3].Settings[19] = 17;

    auto motion = motionSensorRows(*m);
    ASSERT_EQ(motion.size(), 2u);
    EXPECT_EQ(motion[0].deviceId, "02112233");
    EXPECT_EQ(motion[0].value, "40");
    EXPECT_TRUE(motion[0].led);
    EXPECT_FALSE(motion[1].led);
    EXPECT_TRUE(smokeSensorRows(*m, 11).empty());
    auto smoke = smokeSensorRows(*m, 12);
    ASSERT_EQ(smoke.size(), 2u);
    EXPECT_EQ(smoke[0].value, "300");
    EXPECT_EQ(smoke[1].value, "17");

    // Unchanged rows leave every byte as read (the LED byte 2 stays 2).
    const auto before = *m;
    saveSensorRows(*m, motion, smoke, 12);
    EXPECT_EQ(std::memcmp(m->WirelessDevices, before.WirelessDevices, sizeof(before.WirelessDevices)), 0);

    motion[0].value = "55", motion[0].led = false;
    motion[1].value = "300";           // out of the byte's range: kept
    smoke[0].value = "1000";
    smoke[1].value = "x";              // not a number: kept
    saveSensorRows(*m, motion, smoke, 12);
    EXPECT_EQ(m->WirelessDevices[0].Settings[1], 55);
    EXPECT_EQ(m->WirelessDevices[0].Settings[6], 0);
    EXPECT_EQ(m->WirelessDevices[1].Settings[1], 90);
    EXPECT_EQ(m->WirelessDevices[2].Settings[2] | (m->WirelessDevices[2].Settings[3] << 8), 1000);
    EXPECT_EQ(m->WirelessDevices[3].Settings[19], 17);
    // Below layout 12 the smoke sensors' bytes are not written.
    smoke[0].value = "5";
    saveSensorRows(*m, motion, smoke, 11);
    EXPECT_EQ(m->WirelessDevices[2].Settings[2] | (m->WirelessDevices[2].Settings[3] << 8), 1000);
}

// Wireless outputs of sirens (06, 0A, 0D) and of kind 17 are not offered in the output choices.
TEST(MorvikOutputList, SirenOutputsAreNotOffered) {
    const struct {
        std::uint8_t kind;
        bool offered;
    } kKinds[] = {{0x06, false}, {0x0A, false}, {0x0D, false}, {0x17, false}, {0x02, true}, {0x13, true}};
    for (const auto& k : kKinds) {
        auto m = freshMain();
        enrol(*m, 3, {k.kind, 0x01, 0x02, 0x03});
        m->Outputs[20].ModuleKind = OutKindWireless;
        m->Outputs[20].ModuleIndex = 3;
        EXPECT_EQ(outputList(*m, 4)[21] == "C21", k.offered) << int(k.kind);
    }
}

} // namespace
