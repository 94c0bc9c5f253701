/*
 * Converts the control part of the Talvane configuration into editable rows and writes edited rows
 * back. Loading replaces bytes that cannot be shown with a displayable default, and saving
 * compares each row with the one that was shown, so an untouched row leaves its stored bytes
 * alone. Rules are compared field by field; schedulers and conditions are rewritten as whole
 * records. System control exists from layout 16 and is saved last, using the edited schedulers to
 * find rows that must be stored as free.
 */
#include "pages/alarm_panels/control_rules_talvane.h"

#include "pages/alarm_panels/talvane_section_text.h"
#include "pages/common/control_map.h"

#include <QRegularExpression>

#include <algorithm>

namespace control_rules {

using namespace morvik_tables;

namespace {

// 7 becomes "07". The width is a minimum, so a stored byte of 200 is shown in full as "200".
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The actions a layout knows: ON, OFF, pulse; from layout 13 "PULSE ON" and "PULSE OFF".
bool knownAction(int code, int layout) {
    return code == ActionOn || code == ActionOff || code == ActionPulse || (layout >= 13 && code == ActionPulseOff);
}
bool pulseAction(int code) { return code == ActionPulse || code == ActionPulseOff; }

// The leading decimal number of a text ("12 s" -> 12), 0 when there is none.
std::int64_t leadingNumber(const QString& text) {
    // At most nine digits are taken, so the result fits 32 bits; further digits are ignored. A
    // sign or a letter in front gives 0.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const auto m = digits.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// A 1-based number after a leading letter or "#" ("C12", "#3").
std::optional<int> numberAfterFirst(const QString& text) {
    // The first character is skipped without being checked, so "C12" and "#12" both give 12. A
    // single character gives nothing.
    if (text.size() < 2) return std::nullopt;
    const auto v = parseDecimal(text.mid(1));
    if (!v) return std::nullopt;
    return int(*v);
}

// The result is an index into the partition choices: below layout 3 these are 0, 1 and 2 for all,
// from layout 3 they are 0..3 and 4 for all.
int partitionIndex(std::uint8_t byte, int layout) {
    if (layout < 3) return byte <= 1 ? byte : 2;
    return byte <= 3 ? byte : 4;
}

// The reverse of partitionIndex. "All" is stored as 2 below layout 3 and as kNone from there on; a
// negative index is stored as "all" too.
std::uint8_t partitionByte(int index, int layout) {
    if (layout < 3) return std::uint8_t(index >= 0 && index <= 1 ? index : 2);
    return index >= 0 && index <= 3 ? std::uint8_t(index) : kNone;
}

// An unknown scheduler number counts as not always on.
bool everyDay(const std::vector<SchedulerRow>& schedulers, int scheduler) {
    for (const SchedulerRow& s : schedulers)
        if (s.no == scheduler) return s.everyDay;
    return false;
}

void loadRules(const ConfigStructureMAIN_Talvane& main, const TalvaneControlContext& ctx, TalvaneControlRows& out) {
    const std::vector<int> faults = faultCodes(ctx.krastel);
    for (int i = 0; i < kRules; ++i) {
        const TalvaneControlRule& c = main.ControlRules[i];
        RuleRow r;
        r.no = i + 1;
        r.enabled = c.Enabled != 0;
        if (!ctx.krastel) r.sms = talvane_text::deviceText(c.SmsText, sizeof c.SmsText, ctx.unicodeBase);
        // An action the layout does not know becomes -1. The stored byte survives as long as the
        // action is not edited, because saveRule compares the two rows.
        r.action = knownAction(c.Action, ctx.layout) ? c.Action : -1;
        r.pulse = pulseAction(r.action) ? QString::number(c.PulseDuration) : kNotApplicable;
        // -1 likewise marks an event code outside the known range.
        r.event = c.Event >= EvArmed && c.Event <= EvLightRise ? c.Event : -1;
        r.partition = partitionIndex(c.Partition, ctx.layout);
        // The byte is 0-based and the row 1-based: 4 becomes zone 5. For other events the byte is
        // no zone number, so the row gets 1.
        r.zone = zoneEvent(r.event) && c.Zone < 76 ? c.Zone + 1 : 1;
        // Fault events use the same byte for the fault code, without an offset: 4 stays fault 4. A
        // code that the panel's list lacks becomes 0.
        r.fault = faultEvent(r.event) && std::find(faults.begin(), faults.end(), c.Zone) != faults.end() ? c.Zone : 0;
        const QString output = QStringLiteral("C%1").arg(int(c.Output) + 1);
        // An output missing from the panel's list is shown as C1.
        r.output = ctx.outputList.contains(output) ? output : QStringLiteral("C1");
        r.scheduler = c.Scheduler < 16 ? c.Scheduler + 1 : 1;
        // 0 means that the row has no sensor number; otherwise 0..7 becomes 1..8.
        r.sensor = ctx.layout >= 3 && c.Extra < 8 ? c.Extra + 1 : 0;
        out.rules.push_back(r);
    }
}

void loadSchedulers(const ConfigStructureMAIN_Talvane& main, TalvaneControlRows& out) {
    for (int i = 0; i < kSchedulers; ++i) {
        // A record is seven bytes: start hour, minute and second, end hour, minute and second,
        // then the day mask.
        const std::uint8_t* s = main.Schedulers[i];
        SchedulerRow r;
        r.no = i + 1;
        r.startHour = two(s[0]);
        r.startMinute = two(s[1]);
        r.startSecond = two(s[2]);
        r.endHour = two(s[3]);
        r.endMinute = two(s[4]);
        r.endSecond = two(s[5]);
        // Bit 0 is Monday and bit 6 Sunday. A mask of 0x15 has bits 0, 2 and 4 set, which gives
        // Monday, Wednesday and Friday.
        for (int d = 0; d < 7; ++d) r.days[std::size_t(d)] = (s[6] >> d) & 1u;
        // Bit 7 is the always-on flag and no weekday.
        r.everyDay = (s[6] & 0x80u) != 0;
        out.schedulers.push_back(r);
    }
}

void loadConditions(const ConfigStructureMAIN_Talvane& main, const TalvaneControlContext& ctx, TalvaneControlRows& out) {
    const int partitions = ctx.layout >= 3 ? 4 : 2;
    for (int i = 0; i < kConditions; ++i) {
        // The bytes are rule, type, partition, zone and state. Rule and zone are stored 0-based,
        // with kNone for none.
        const std::uint8_t* c = main.AdditionalConditions[i];
        ConditionRow r;
        r.rule = c[0] == kNone ? QStringLiteral("N/A") : QString::number(c[0] + 1);
        r.zone = QStringLiteral("1");
        if (c[1] == 1) {
            r.type = 1;
            r.partition = c[2] < partitions ? c[2] : 0;
            r.on = c[4] != 0;
        } else if (c[1] == 2) {
            r.type = 2;
            r.zone = c[3] == kNone ? QStringLiteral("1") : QString::number(c[3] + 1);
            r.on = c[4] != 0;
        } else {
            // Type 0, which saveCondition writes for an unused condition, also lands here and gets
            // the arm-status form as a starting point.
            r.type = 1;
            r.on = false;
        }
        out.conditions.push_back(r);
    }
}

void loadSystemControl(const ConfigStructureMAIN_Talvane& main, TalvaneControlRows& out) {
    for (int i = 0; i < kSystemControls; ++i) {
        const std::uint8_t* s = main.SystemControl[i];
        // Free records are skipped, so row numbers and records can differ: with records 0 and 3 in
        // use, rows 1 and 2 carry records 0 and 3.
        if (s[0] != 1 && s[0] != 2) continue;
        SystemControlRow r;
        r.no = int(out.systemControl.size()) + 1;
        r.action = s[0];
        r.partition = s[2] <= 3 ? s[2] : kNone;
        r.scheduler = s[1] + 1;
        r.record = i;
        out.systemControl.push_back(r);
    }
}

// ---- save ----

void saveRule(ConfigStructureMAIN_Talvane& main, const RuleRow& e, const RuleRow& s, const TalvaneControlContext& ctx) {
    if (e.no < 1 || e.no > kRules) return;
    TalvaneControlRule& c = main.ControlRules[e.no - 1];
    const int layout = ctx.layout;
    // A temperature rule whose sensor is not configured cannot run: it is stored disabled and
    // the rest of its record stays as it was.
    if (layout >= 3 && e.enabled && temperatureEvent(e.event) && temperatureSensorKind(main, layout, e.sensor - 1) == 0) {
        // Sensor number 0 ends here as well, because index -1 has kind 0.
        c.Enabled = 0;
        return;
    }
    // The event decides what the partition and zone bytes mean, so a new event forces both to be
    // written even if their own fields are the same.
    const bool eventChanged = e.event != s.event;
    if (e.action != s.action && knownAction(e.action, layout)) c.Action = std::uint8_t(e.action);
    // A change of action alone is enough, so a rule that becomes a pulse rule gets a duration with
    // it.
    if (pulseAction(e.action) && (e.pulse != s.pulse || e.action != s.action)) {
        const std::int64_t v = leadingNumber(e.pulse);
        // "12 s" is stored as 12; a text without a leading number, or a plain 0, is stored as 2.
        c.PulseDuration = v == 0 ? 2 : std::int32_t(std::min<std::int64_t>(v, INT32_MAX));
    }
    if (e.enabled != s.enabled) c.Enabled = e.enabled ? 1 : 0;
    if (eventChanged && e.event >= EvArmed && e.event <= EvLightRise) c.Event = e.event;
    if (layout >= 3 && e.sensor != s.sensor && e.sensor >= 1 && e.sensor <= 8) c.Extra = std::uint8_t(e.sensor - 1);
    if (eventChanged || e.partition != s.partition) {
        // Temperature events are tied to no partition and get the "all" value. From layout 3 the
        // same holds for the scheduler events, which the range test covers because their codes
        // follow the temperature ones.
        if (layout < 3) c.Partition = temperatureEvent(e.event) ? 2 : partitionByte(e.partition, layout);
        else c.Partition = e.event >= EvTempFall && e.event <= EvSchedulerEnd ? kNone : partitionByte(e.partition, layout);
    }
    if (eventChanged || e.zone != s.zone || e.fault != s.fault) {
        if (zoneEvent(e.event)) {
            // Zone 5 is stored as 4; a number outside 1..76 is stored as kNone.
            c.Zone = e.zone >= 1 && e.zone <= 76 ? std::uint8_t(e.zone - 1) : kNone;
        } else if (faultEvent(e.event)) {
            const std::vector<int> faults = faultCodes(ctx.krastel);
            c.Zone = std::find(faults.begin(), faults.end(), e.fault) != faults.end() ? std::uint8_t(e.fault) : kNone;
        } else {
            // Clears a zone or fault number left by the previous event.
            c.Zone = kNone;
        }
    }
    if (!ctx.krastel && e.sms != s.sms) {
        // Setting the first byte to 0 empties the text; the rest of the buffer stays.
        if (e.sms.isEmpty()) c.SmsText[0] = 0;
        else talvane_text::putText(c.SmsText, sizeof c.SmsText, SaveZoneNameUnicode(e.sms, ctx.unicodeBase));
    }
    // "C12" is stored as 11. A text without a number in 1..76 leaves the old output in place.
    if (e.output != s.output)
        if (auto o = numberAfterFirst(e.output); o && *o >= 1 && *o <= 76) c.Output = std::uint8_t(*o - 1);
    if (e.scheduler != s.scheduler && e.scheduler >= 1 && e.scheduler <= 16) c.Scheduler = std::uint8_t(e.scheduler - 1);
}

// Writes the whole record, in the byte order that loadSchedulers reads.
void saveScheduler(ConfigStructureMAIN_Talvane& main, const SchedulerRow& r) {
    if (r.no < 1 || r.no > kSchedulers) return;
    std::uint8_t* s = main.Schedulers[r.no - 1];
    // A time box that holds no number within its range keeps the stored value.
    auto put = [](std::uint8_t& field, const QString& text, int highest) {
        if (auto v = parseDecimal(text.trimmed()); v && *v >= 0 && *v <= highest) field = std::uint8_t(*v);
    };
    put(s[0], r.startHour, 23);
    put(s[1], r.startMinute, 59);
    put(s[2], r.startSecond, 59);
    put(s[3], r.endHour, 23);
    put(s[4], r.endMinute, 59);
    put(s[5], r.endSecond, 59);
    std::uint8_t days = 0;
    // Always on is stored alone, so chosen days are not kept beside it. Otherwise Monday and
    // Sunday give 0x01 | 0x40 = 0x41.
    if (r.everyDay) days = 0x80;
    else
        for (int d = 0; d < 7; ++d)
            if (r.days[std::size_t(d)]) days |= std::uint8_t(1u << d);
    s[6] = days;
}

void saveCondition(ConfigStructureMAIN_Talvane& main, int i, const ConditionRow& r, int layout) {
    std::uint8_t* c = main.AdditionalConditions[i];
    // All five bytes are reset, so nothing of the former condition remains.
    if (r.rule == QLatin1String("N/A")) {
        c[0] = kNone;
        c[1] = 0;
        c[2] = c[3] = c[4] = kNone;
        return;
    }
    const auto rule = parseDecimal(r.rule);
    // Rule "3" is stored as 2. A text that is no number in 1..16 becomes kNone, which loads as
    // "N/A".
    c[0] = rule && *rule >= 1 && *rule <= 16 ? std::uint8_t(*rule - 1) : kNone;
    if (r.type == 1) {
        c[1] = 1;
        // The byte that the type does not use is set to kNone; the zone branch does the same with
        // the partition byte.
        c[3] = kNone;
        const int partitions = layout >= 3 ? 4 : 2;
        c[2] = std::uint8_t(r.partition >= 0 && r.partition < partitions ? r.partition : 0);
        c[4] = r.on ? 1 : 0;
    } else if (r.type == 2) {
        c[1] = 2;
        c[2] = kNone;
        const auto z = parseDecimal(r.zone);
        c[3] = z && *z >= 1 && *z <= 76 ? std::uint8_t(*z - 1) : kNone;
        c[4] = r.on ? 1 : 0;
    } else {
        c[1] = 0;
        c[2] = c[3] = c[4] = kNone;
    }
}

// Works in one of two ways: in place when the rows still sit on the records they were loaded from,
// otherwise packed from record 0. If rows on records 0 and 3 were shown and the first is deleted,
// the other moves to record 0 and record 3 is freed.
void saveSystemControl(ConfigStructureMAIN_Talvane& main, const TalvaneControlRows& edited,
                       const TalvaneControlRows& shown) {
    const auto& rows = edited.systemControl;
    auto store = [&](int record, const SystemControlRow* r) {
        std::uint8_t* s = main.SystemControl[record];
        // A row on an always-on scheduler is never started: its record is stored free.
        if (!r || (r->action != 1 && r->action != 2) || everyDay(edited.schedulers, r->scheduler)) {
            // Clearing the action byte is enough to free a record, as loadSystemControl skips any
            // action other than 1 and 2.
            s[0] = 0;
            return;
        }
        s[0] = std::uint8_t(r->action);
        s[2] = r->partition >= 0 && r->partition <= 3 ? std::uint8_t(r->partition) : kNone;
        // A scheduler number outside 1..16 keeps the stored scheduler.
        if (r->scheduler >= 1 && r->scheduler <= 16) s[1] = std::uint8_t(r->scheduler - 1);
    };
    // The same rows on the same records: each record is rewritten only when its row changed or
    // its scheduler became always-on.
    bool sameRecords = rows.size() == shown.systemControl.size();
    // An added row has record -1 and so breaks the match even if another row was removed and the
    // count is unchanged.
    for (std::size_t k = 0; sameRecords && k < rows.size(); ++k)
        sameRecords = rows[k].record == shown.systemControl[k].record;
    if (sameRecords) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const SystemControlRow& r = rows[k];
            if (r.record < 0 || r.record >= kSystemControls) continue;
            // The scheduler is checked for unchanged rows too, because its always-on flag is
            // edited in another table and does not show in the row.
            if (!(r == shown.systemControl[k]) || everyDay(edited.schedulers, r.scheduler)) store(r.record, &r);
        }
        return;
    }
    // Rows were added or removed: row k goes to record k, the records after the rows are free.
    for (int k = 0; k < kSystemControls; ++k) store(k, k < int(rows.size()) ? &rows[std::size_t(k)] : nullptr);
}

} // namespace

std::vector<int> faultCodes(bool krastel) {
    std::vector<int> codes = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16};
    // On a Krastel, codes 9 and 10 are not valid: loadRules shows them as fault 0 and saveRule
    // would store kNone for them.
    if (krastel) codes.erase(std::remove_if(codes.begin(), codes.end(), [](int c) { return c == 9 || c == 10; }), codes.end());
    return codes;
}

// The sensor index is 0-based here, while rule rows count from 1. A result of 0 means not
// configured.
int temperatureSensorKind(const ConfigStructureMAIN_Talvane& main, int layout, int sensor) {
    if (sensor < 0 || sensor >= 8) return 0;
    const TalvaneTemperatureSensor& t = main.TemperatureSensors[sensor];
    // From layout 13 the kind is a byte of the record. Earlier layouts have no such byte here, so
    // one byte other than 0 in IdAndSettings marks the sensor as present and 5 is returned.
    if (layout >= 13) return t.Bytes[2];
    return std::any_of(std::begin(t.IdAndSettings), std::end(t.IdAndSettings), [](std::uint8_t b) { return b != 0; }) ? 5 : 0;
}

TalvaneControlRows talvaneControlRows(const ConfigStructureMAIN_Talvane& main, const TalvaneControlContext& ctx) {
    TalvaneControlRows out;
    loadConditions(main, ctx, out);
    loadSchedulers(main, out);
    loadRules(main, ctx, out);
    // Below layout 16 the list stays empty, and the save skips these records under the same test.
    if (ctx.layout >= 16) loadSystemControl(main, out);
    return out;
}

void saveTalvaneControlRows(ConfigStructureMAIN_Talvane& main, const TalvaneControlRows& edited,
                            const TalvaneControlRows& shown, const TalvaneControlContext& ctx) {
    // Rows are matched by position, so edited and shown must be in the same order. A row without a
    // shown partner counts as changed.
    for (std::size_t i = 0; i < edited.conditions.size() && i < std::size_t(kConditions); ++i)
        if (i >= shown.conditions.size() || !(edited.conditions[i] == shown.conditions[i]))
            saveCondition(main, int(i), edited.conditions[i], ctx.layout);
    for (std::size_t i = 0; i < edited.schedulers.size() && i < std::size_t(kSchedulers); ++i)
        if (i >= shown.schedulers.size() || !(edited.schedulers[i] == shown.schedulers[i]))
            saveScheduler(main, edited.schedulers[i]);
    for (std::size_t i = 0; i < edited.rules.size() && i < std::size_t(kRules); ++i) {
        const RuleRow& e = edited.rules[i];
        if (i < shown.rules.size() && e == shown.rules[i]) continue;
        // A row the loader never built: every field counts as changed.
        RuleRow none;
        // -2 differs from the valid values and from the loader's -1, so each comparison in
        // saveRule sees a change.
        none.action = none.event = none.partition = none.zone = none.fault = none.sensor = none.scheduler = -2;
        // The opposite of the edited flag makes the enabled comparison differ as well.
        none.enabled = !e.enabled;
        none.pulse = none.output = none.sms = QStringLiteral("\x01");
        saveRule(main, e, i < shown.rules.size() ? shown.rules[i] : none, ctx);
    }
    // Rows are checked against edited.schedulers, so a scheduler made always on in this same save
    // already frees the records that use it.
    if (ctx.layout >= 16) saveSystemControl(main, edited, shown);
}

} // namespace control_rules
