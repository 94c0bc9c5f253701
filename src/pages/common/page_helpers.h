#pragma once
// Page helpers shared by the alarm-panel pages and other models: reserved names, hex digits,
// force bits, phone-number forms and hints, the pre-write validation rules, Contact ID texts and
// the Contact ID log table. Logic only; the pages feed it values and show what it returns.
#include "core/device_page_record.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The 35 reserved SMS words.
extern const std::array<std::string_view, 35> KeyWord;

// 1 when the name is shorter than 3 characters or equals a reserved word (case-sensitive), else 0.
int CheckNameRestriction(const QString& name);

// The PC's UTC offset in whole hours (daylight saving included) equals `hours`; the first form
// takes the offset in seconds, the second reads the PC's current one.
bool ValidateGMTbyPC(int hours, int pcOffsetSeconds);
bool ValidateGMTbyPC(int hours);
// The time-zone entry (UTC offset + 12) that "Synchronize with PC Time Zone" selects: the PC's
// whole-hour offset, less one hour while daylight saving is in force (standard time).
int pcTimeZoneEntry(int pcOffsetSeconds, bool daylightSaving);

// The hex digit at position i as 0..15; any other character (or a position past the end) gives 0.
int parinktas_id(std::string_view text, int i);

// Bit (index mod 32) of word index / 32; false past the words.
bool IsForceEnabled(std::span<const std::uint32_t> words, int index);

// Blanks removed; empty -> "#"; without the national format a leading "00", else "0", else "+"
// is removed. Saved numbers are cut to 19 characters by the caller's field.
QString ParseTelNumber(bool nationalFormatAllowed, const QString& number);

struct TelFormatHint {
    QString text;          // empty: nothing shown
    bool fieldMarksShown;  // the per-field "<>" marks
};
// The phone-format hint of a page (ManageTelFormatForDevice).
TelFormatHint ManageTelFormatForDevice(int deviceCode, bool nationalFormatAllowed, bool msModeOn, int layoutIndex);

// ---- Zone and output choice lists (UpdateAvZoneList, UpdateAvOutputList) ----

// The 77 zone or output names of the page (ZoneListMorvik, OutputListMorvik); entry 0 is "N/A".
using NameList77 = std::array<QString, 77>;

struct ZoneChoices {
    QStringList zoneBoxes;      // the control editor's two zone boxes: non-empty entries 0..76
    QStringList confirmation;   // the zone-confirmation columns: "None", then non-empty entries 1..76
};
ZoneChoices zoneChoices(const NameList77& zones);

struct OutputChoices {
    QStringList gsmLossOutput;  // non-empty entries 0..76
    QStringList controlOutput;  // non-empty entries 1..76
};
OutputChoices outputChoices(const NameList77& outputs);

// What a box or cell shows after the name it showed was freed (action 2): the fallback
// ("N/A", "None" or "C1"); any other value stays.
QString choiceAfterFree(const QString& shown, const QString& freed, const QString& fallback);

// ---- Pre-write validation (TalvaneConfigValidation), on values the page collected ----

struct ValidationSchedulerRow {
    int startHour, startMinute, startSecond;
    int endHour, endMinute, endSecond;
    bool everyDay;
    bool usedByEnabledRule;
};

struct ValidationZoneName {
    QString zoneLabel;    // row number or the row's "Z" number
    QString name;
    QString tamperName;   // empty: not checked
};

struct ValidationControlRule {
    bool enabled;
    bool zoneEvent;       // zone open / zone closed
    bool hasZone;
};

struct ValidationCondition {
    bool inUse;
    bool armStatus;       // arm-status condition (else zone status)
    bool hasPartitionOrZone;
    bool hasStatus;
};

struct AlarmPanelValidationInput {
    int deviceCode = 7;
    int layoutIndex = 0;
    bool singleItemWrite = false;
    bool modelVariant = false;
    QString smsPassword;
    int smsPasswordLimit = 4;
    QStringList smsFactoryDefaults;   // factory-default SMS passwords (both lengths)
    QString configPassword;
    int configPasswordLimit = 4;
    QStringList userCodes;            // non-empty codes, in table order (Talvane: first is the master code)
    int userCodeLimit = 4;
    bool customWirelessTimeout = false;
    QString wirelessTimeoutText;
    std::vector<ValidationZoneName> zones;
    std::vector<std::pair<QString, QString>> outputs;  // label, name
    std::vector<ValidationControlRule> rules;
    std::vector<ValidationCondition> conditions;
    bool cloudEnabled = false;
    int simSwitchChoice = 0;
    std::vector<ValidationSchedulerRow> schedulers;
    QString msAccount;
    QStringList extraAccounts;        // Talvane IP servers 2 and 3 from layout index 12
};

enum class ValidationTab { None, Passwords, Users, Wireless, Zones, Outputs, Control, Schedulers, Monitoring, Cloud };

struct ValidationFailure {
    ValidationTab tab;
    QString message;
    QString title;        // "Warning" unless the rule says otherwise
    int schedulerRow = -1;
};

// Runs the rules in order; the first failure is returned. Scheduler rows are corrected in place
// (times out of range become 0; an end not after the start becomes start + 1 s, carried).
std::optional<ValidationFailure> TalvaneConfigValidation(AlarmPanelValidationInput& in);

// ---- Contact ID ----

// English default texts of the 41 event indexes; layout-dependent variants applied.
QString cidEventText(int event, int layoutIndex);

struct CidCodeEntry {
    std::uint8_t event, d1, d2, d3;
};
struct CidEvent {
    QString code;         // three digits or "--"
    QString description;  // the text without the words "Faults" and "Event"
    QString text;
};
// CIDEventShowTalvane: text and code of an event (codes from the model's code table).
CidEvent CIDEventShowTalvane(int event, int layoutIndex, bool modelVariant, std::span<const CidCodeEntry> codes);

struct CidLogRow {
    int place;
    QString event, code, value, qualifier, date, sendState, description;
};
// The stored list a server's table shows: server 1 the second list, 2 the third, else the first.
int cidListOfServer(int server);
// FillCIDdataTableTalvane: the rows of the log table for `count` records of the server's list,
// ordered by date (records without one last).
std::vector<CidLogRow> FillCIDdataTableTalvane(const DevicePageRecord& record, int server, int count, int layoutIndex,
                                                bool modelVariant, std::span<const CidCodeEntry> codes);
