#pragma once
// The Morvik zone, output, virtual-zone, control and wireless tables as rows built from MAIN and
// written back to it. Rows are plain values: the grids show them (ui/), tests check them headless.
// A record belongs to a table by its module-assignment bytes.
#include "pages/alarm_panels/morvik_main.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace morvik_tables {

inline constexpr int kZones = 44;
inline constexpr int kOutputs = 44;
inline constexpr std::uint8_t kFree = 255;
enum ZoneKind : std::uint8_t { KindWireless = 2, KindModule = 3, KindKeypad = 4, KindVirtual = 5 };
enum OutputKind : std::uint8_t { OutKindModule = 1, OutKindWireless = 2 };

// Zone-type texts by code (0 follow .. 5 silent); the language files may replace them.
const QStringList& zoneTypeTexts();
// "--" in a cell that does not apply to the row's zone type.
inline const QString kNotApplicable = QStringLiteral("--");

struct TableContext {
    int layout = 0;
    int unicodeBase = 1040;
};

// One zone row of any zone table.
struct ZoneRow {
    int zone = 0;            // 1-based zone number ("Z<n>")
    QString deviceId;        // wireless tables: the device's id
    QString name;
    QString tamperName;      // a null text: the table has no tamper column, the record keeps its own
    bool status = false;
    int type = 0;            // zone-type code
    QString entryDelay;      // seconds, "--" for zones that are not delay zones
    QString delayMs;         // delay in ms (stored in units of 100 ms); null: no such column
    bool stay = false;
    bool hasStay = true;     // the table has a STAY column
    bool force = false;      // from layout 9
    int partition = 0;       // 0 first, 1 second (from layout 4)
    QString alarmCount;      // from layout 17; "--" for zone types without a count
    bool selected = false;   // the "Remove" / "Selected" check box
};

enum class ZoneTable { OnBoard, Keypad, Module, Virtual, Wireless };

// Rows of a table: on board zones 1..onBoardCount; keypad k (0-3) kind 4 index k; module kind 3;
// virtual kind 5; wireless kind 2.
std::vector<ZoneRow> zoneRows(const ConfigStructureMAIN_Morvik& main, ZoneTable table, int keypadOrCount,
                              const TableContext& ctx);
// The zone-type cell of a row changed: the entry-delay and alarm-count cells follow the new type.
// A cell the type has shows the value typed there, or MAIN's when it showed "--"; a cell the type
// lacks shows "--" and is read-only.
struct ZoneTypeCells {
    QString entryDelay;
    bool entryEditable = false;
    QString alarmCount;
    bool alarmEditable = false;
};
ZoneTypeCells zoneTypeCells(const MorvikZoneRecord& record, int type, const QString& entryDelay,
                            const QString& alarmCount);

// Writes rows back into their records (the row's zone number selects the record; rows whose number
// is outside 1..44 are skipped). Alarm counts are capped at 255; delays are range-checked.
void saveZoneRows(ConfigStructureMAIN_Morvik& main, const std::vector<ZoneRow>& rows, const TableContext& ctx);

// Frees the records of the selected rows (module index and kind 255). Returns the freed zones.
std::vector<int> removeSelectedZones(ConfigStructureMAIN_Morvik& main, const std::vector<ZoneRow>& rows);

// "Create New..." of the virtual zones: the first record from zone 13 whose kind is free becomes a
// virtual zone; returns its number, or nothing when none is free.
std::optional<int> createVirtualZone(ConfigStructureMAIN_Morvik& main);

// The 77 zone-list texts: "Z<n>" for zones in use (on board 1..count, and every assigned record).
QStringList zoneList(const ConfigStructureMAIN_Morvik& main, int onBoardCount);
QStringList outputList(const ConfigStructureMAIN_Morvik& main, int onBoardCount);

// ---- outputs ----
struct OutputRow {
    int output = 0;          // 1-based
    QString deviceId;
    QString name;
    bool on = true;          // initial state: true "ON" (0), false "OFF" (8)
    bool armedOn = false;    // layout 0 only
};
enum class OutputTable { OnBoard, Module, Wireless };
std::vector<OutputRow> outputRows(const ConfigStructureMAIN_Morvik& main, OutputTable table, int onBoardCount,
                                  const TableContext& ctx);
void saveOutputRows(ConfigStructureMAIN_Morvik& main, const std::vector<OutputRow>& rows, const TableContext& ctx);

// ---- expansion-module inputs ----
// A module zone or output record holds the module's input (1-16) in its module index and the
// module's owner code in its second module byte. Inputs no record holds are inactive.
inline constexpr int kModuleInputs = 16;
inline constexpr std::uint8_t kModuleOwner1 = 6;
enum class ModulePart { Zones, Outputs };
// The zones ("Z<n>") or outputs ("C<n>") of the module table: the choice of "Remove Zone:" /
// "Remove Output:".
QStringList moduleEntries(const ConfigStructureMAIN_Morvik& main, ModulePart part);
// The inputs ("Z<n>" / "C<n>", n = 1..16) no record of the module holds: the "Restore" choice.
QStringList moduleInactiveInputs(const ConfigStructureMAIN_Morvik& main, ModulePart part);
// Frees the record of one module zone or output ("Z13" / "C14"); false when it is not the module's.
bool freeModuleEntry(ConfigStructureMAIN_Morvik& main, ModulePart part, const QString& entry);
// Frees every record of the module; returns how many were freed.
int freeModuleEntries(ConfigStructureMAIN_Morvik& main, ModulePart part);
// Gives an inactive input ("Z5" / "C5") the first record whose module index and kind are both
// free; returns the zone or output number taken, nothing when no record is free or the input is
// not an inactive one.
std::optional<int> restoreModuleInput(ConfigStructureMAIN_Morvik& main, ModulePart part, const QString& input);

// ---- control rules, schedulers, additional conditions ----
// Talvane from layout 13: 3 is "PULSE ON" and 4 "PULSE OFF".
enum RuleAction : int { ActionOn = 0, ActionOff = 8, ActionPulse = 3, ActionPulseOff = 4 };
struct RuleRow {
    int no = 0;              // 1..16
    bool enabled = false;
    int action = ActionOn;
    QString pulse;           // seconds, "--" unless pulse
    int event = 0;           // 0..9
    int partition = 0;       // 0, 1, 2 (all); from layout 8
    int zone = 1;            // 1-based; zone events, from layout 8
    QString output;          // "C<n>"
    int scheduler = 1;       // 1..16
    QString sms;
    int sensor = 0;          // Talvane: the rule's temperature ("#1".."#8") or light sensor, 1-based; 0 none
    int fault = 0;           // Talvane: the fault code of the fault events (10, 11)
    bool operator==(const RuleRow&) const = default;
};
std::vector<RuleRow> ruleRows(const ConfigStructureMAIN_Morvik& main, const TableContext& ctx);
void saveRuleRows(ConfigStructureMAIN_Morvik& main, const std::vector<RuleRow>& rows, const TableContext& ctx);

struct SchedulerRow {
    int no = 0;
    QString startHour, startMinute, startSecond, endHour, endMinute, endSecond;
    std::array<bool, 7> days{};
    bool everyDay = false;
    bool operator==(const SchedulerRow&) const = default;
};
std::vector<SchedulerRow> schedulerRows(const ConfigStructureMAIN_Morvik& main);
void saveSchedulerRows(ConfigStructureMAIN_Morvik& main, const std::vector<SchedulerRow>& rows);

struct ConditionRow {
    QString rule;            // "N/A" or the rule number
    int type = 1;            // 1 "System Status", 2 "Zone Status"
    int partition = 0;
    QString zone = QStringLiteral("1");
    bool on = false;
    bool operator==(const ConditionRow&) const = default;
};
std::vector<ConditionRow> conditionRows(const ConfigStructureMAIN_Morvik& main);
void saveConditionRows(ConfigStructureMAIN_Morvik& main, const std::vector<ConditionRow>& rows);

// ---- wireless ----
// "{0:X2}{1:X2}{2:X2}{3:X2}", empty for an empty slot (first byte 00).
QString wirelessId(const MorvikWirelessDevice& d);
inline constexpr int kWirelessSlots = 16;
// The slot of an enrolled id (compared in upper case); nothing when no slot holds it.
std::optional<int> wirelessSlotOf(const ConfigStructureMAIN_Morvik& main, const QString& id);
// Frees the zone and output records of a wireless slot (kind 2, module index = slot); returns
// how many were freed.
int freeWirelessSlot(ConfigStructureMAIN_Morvik& main, int slot);
// The zones ("Z<n>: name") and outputs ("C<n>: name") a wireless slot holds, and the zone types.
struct WirelessEntries {
    QStringList zones, outputs, zoneTypes;
};
WirelessEntries wirelessSlotEntries(const ConfigStructureMAIN_Morvik& main, int slot, const TableContext& ctx);

// The settings of a wireless device's kind, one row per enrolled device of that kind: motion
// sensors (kinds 02 and 10: sensitivity byte 1, LED byte 6 of the block) and, from layout index
// 12, smoke sensors (kind 0B: the 16-bit value at byte 2; kind 15: byte 19).
struct SensorSettingsRow {
    QString deviceId;
    QString value;      // sensitivity, or the smoke sensor's value
    bool led = false;   // motion sensors
};
std::vector<SensorSettingsRow> motionSensorRows(const ConfigStructureMAIN_Morvik& main);
std::vector<SensorSettingsRow> smokeSensorRows(const ConfigStructureMAIN_Morvik& main, int layoutIndex);
// A value that is no number within its field keeps the stored one; rows whose device is not
// enrolled with that kind are skipped.
void saveSensorRows(ConfigStructureMAIN_Morvik& main, const std::vector<SensorSettingsRow>& motion,
                    const std::vector<SensorSettingsRow>& smoke, int layoutIndex);

// ---- live zone status ("zstatus:" answers) ----
struct ZoneState {
    int slot = 0;
    bool zoneAlarm = false;
    bool tamperAlarm = false;
};
// Record form: 6-character records "<slot hex2><zone 00/01><tamper 00/01>" after the ':' (the
// answer's last two characters are its line end). Records that do not parse are skipped; the count
// is bounded by what the text holds.
std::vector<ZoneState> parseZstatusRecords(const QByteArray& answer);
// Bitmask form: 8-hex-digit words after ':'; W words give 16 W zone bits then 16 W tamper bits.
// Zones 1..maxZones; nothing when a word does not parse or there are more words than zones need.
std::vector<ZoneState> parseZstatusMask(const QByteArray& answer, int maxZones);

} // namespace morvik_tables
