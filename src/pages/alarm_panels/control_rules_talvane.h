#pragma once
// The Talvane control rules, schedulers, additional conditions and system control as rows (the
// Morvik's row types), built from MAIN and written back. The saver compares each row with the
// row the loader built: a row the user left as shown keeps its bytes, and of an edited row only
// the fields that changed (and the fields those decide) are written. So a value the rows only
// approximate (an output not in the output list shown as "C1", a scheduler byte of 16 or more, an
// unknown fault code, an unknown action) is never written back by a load and save.
#include "pages/alarm_panels/morvik_tables.h"
#include "pages/alarm_panels/talvane_main.h"

#include <QStringList>

#include <vector>

namespace control_rules {

using morvik_tables::ConditionRow;
using morvik_tables::RuleRow;
using morvik_tables::SchedulerRow;
using morvik_tables::ActionOn;
using morvik_tables::ActionOff;
using morvik_tables::ActionPulse;
using morvik_tables::ActionPulseOff;

inline constexpr int kRules = 16;
inline constexpr int kSchedulers = 16;
inline constexpr int kConditions = 4;
inline constexpr int kSystemControls = 8;
inline constexpr std::uint8_t kNone = 255;

// Event codes of the rules' event byte.
enum Event : int {
    EvArmed = 0, EvDisarmed, EvAlarmOn, EvAlarmOff, EvTempFall, EvTempRise, EvSchedulerStart, EvSchedulerEnd,
    EvZoneOpen, EvZoneClose, EvFault, EvFaultRestore, EvLightFall, EvLightRise,
};
inline bool zoneEvent(int e) { return e == EvZoneOpen || e == EvZoneClose; }
inline bool faultEvent(int e) { return e == EvFault || e == EvFaultRestore; }
inline bool temperatureEvent(int e) { return e == EvTempFall || e == EvTempRise; }
inline bool lightEvent(int e) { return e == EvLightFall || e == EvLightRise; }
inline bool partitionEvent(int e) { return e >= EvArmed && e <= EvAlarmOff; }

// The fault codes in the order of the fault choice list (8 and 13 are not used); the Krastel
// variant has no GSM faults (9 and 10).
std::vector<int> faultCodes(bool krastel);

// One system-control entry (Table30): arm (1) or disarm (2) a partition on a scheduler.
struct SystemControlRow {
    int no = 0;              // 1.. in the order of the records
    int action = 1;          // 1 or 2
    int partition = 255;     // 0..3, 255 all
    int scheduler = 1;       // 1..16
    int record = -1;         // the record the row was loaded from; -1 for a new row
    bool operator==(const SystemControlRow&) const = default;
};

struct TalvaneControlRows {
    std::vector<RuleRow> rules;
    std::vector<SchedulerRow> schedulers;
    std::vector<ConditionRow> conditions;
    std::vector<SystemControlRow> systemControl;  // from layout 16
};

struct TalvaneControlContext {
    int layout = 18;
    int unicodeBase = 1040;
    bool krastel = false;
    // The output list of the page ("N/A", then "C<n>" or "" per output): an output a rule names
    // that the list lacks is shown as "C1".
    QStringList outputList;
};

// Partition choices of a rule: the partitions then "all" (index 2 before layout 3, else 4).
inline int allPartitionsIndex(int layout) { return layout >= 3 ? 4 : 2; }

// TalvaneControlTableUpdate's rows.
TalvaneControlRows talvaneControlRows(const ConfigStructureMAIN_Talvane& main, const TalvaneControlContext& ctx);

// SaveControlTableTalvane: the rows the user edited against the rows the loader built.
void saveTalvaneControlRows(ConfigStructureMAIN_Talvane& main, const TalvaneControlRows& edited,
                            const TalvaneControlRows& shown, const TalvaneControlContext& ctx);

// The kind of temperature-sensor record n (0-based): up to layout 12 the records have no kind
// byte, so a record with a non-zero id is the panel's own 1-Wire sensor (kind 5).
int temperatureSensorKind(const ConfigStructureMAIN_Talvane& main, int layout, int sensor);

} // namespace control_rules
