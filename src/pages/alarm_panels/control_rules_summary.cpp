/*
 * Turns rows of the control tables into the sentences shown for rules, schedulers, conditions and
 * outputs, and supplies choice lists for their editors. The wording comes from the text table of
 * the SummaryContext, whose panel family and layout also decide which actions and events are
 * offered. ruleSummary collects its words as a list and lets joined() drop the empty ones, while
 * the scheduler and condition lines go through shared helpers so that different views word them
 * alike. Apart from releaseCondition, which edits the condition list handed to it, the functions
 * leave their input unchanged.
 */
#include "pages/alarm_panels/control_rules_summary.h"

#include "pages/common/control_map.h"

namespace control_rules {

namespace {

// The fallback is looked up on each call, so a context without its own table picks up whichever
// texts are active at that moment.
const texts::TextTables& tables(const SummaryContext& c) { return c.texts ? *c.texts : texts::activeTexts(); }

// Parts joined by single blanks, empty parts left out.
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(QLatin1Char(' '));
}

QString partitionName(int index, const SummaryContext& c) {
    // The list holds at least the "all" entry, so the last index exists even without partition
    // names. With two names, index 1 gives the second name, while 2, 4 and -1 all give "all".
    const QStringList choices = partitionChoices(c);
    return index >= 0 && index < choices.size() ? choices[index] : choices.value(choices.size() - 1);
}

QString quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// Limits are not part of the rule row; they come from the context's callbacks. A context without
// the callback yields "0", and an event that has no limit yields an empty text.
QString limitOf(const RuleRow& r, const SummaryContext& c) {
    if (temperatureEvent(r.event)) {
        const bool high = r.event == EvTempRise;
        // Sensor 0 asks the callback for the single on-board sensor, whatever number the row
        // carries.
        const int sensor = c.talvane && c.layout >= 2 ? r.sensor : 0;
        return c.temperatureLimit ? c.temperatureLimit(sensor, high) : QStringLiteral("0");
    }
    if (lightEvent(r.event)) return c.lightLimit ? c.lightLimit(r.sensor) : QStringLiteral("0");
    return {};
}

} // namespace

QString SummaryContext::text(const char* field) const { return tables(*this).field(QString::fromLatin1(field)); }
QString SummaryContext::tool(int index) const { return tables(*this).get(texts::Table::Tool, index); }
QString SummaryContext::rfTool(int index) const { return tables(*this).get(texts::Table::RfTool, index); }

std::vector<ActionChoice> actionChoices(const SummaryContext& c) {
    // Callers match on the code, not on the position. ActionPulse exists in both branches under
    // different labels, but ActionPulseOff is offered in the first one alone.
    std::vector<ActionChoice> out = {{c.text("TurnOn264_str"), ActionOn}, {c.text("TurnOff264_str"), ActionOff}};
    if (c.talvane && c.layout >= 13) {
        out.push_back({c.tool(247), ActionPulse});
        out.push_back({c.tool(248), ActionPulseOff});
    } else {
        out.push_back({c.text("pulse_check"), ActionPulse});
    }
    return out;
}

// A code the current layout does not offer gives an empty text, which joined() then leaves out of
// the sentence.
QString actionText(int code, const SummaryContext& c) {
    for (const ActionChoice& a : actionChoices(c))
        if (a.code == code) return a.text;
    return {};
}

// The count is a cut-off in the list of eventTexts, so a layout can leave out events at the end of
// the list but not in the middle.
int eventCount(const SummaryContext& c) {
    if (c.talvane) return c.layout >= 15 ? 14 : 10;
    return c.layout >= 8 ? 10 : 8;
}

// The position in this list is the event code, so the order must not change and a new event
// belongs at the end.
QStringList eventTexts(const SummaryContext& c) {
    QStringList all = {c.text("sec_on"),    c.text("sec_off"),   c.text("alarm_on"),  c.text("alarm_off"),
                       c.text("temp_fall"), c.text("temp_exc"),  c.text("sch_start"), c.text("sch_end"),
                       c.text("zone_open"), c.text("zone_close"), c.tool(321),         c.tool(322),
                       tables(c).translate(QStringLiteral("Light Level Falls")),
                       tables(c).translate(QStringLiteral("Light Level Rises"))};
    // A panel that is not a Talvane, at layout 7, keeps 8 entries and so ends with sch_end; the
    // two zone events appear from layout 8.
    return all.mid(0, eventCount(c));
}

// Codes 8 and 13 have no text. The cases are the same codes that faultCodes() lists for a panel
// that is not Krastel; the Krastel flag is not looked at here.
QString faultText(int code, const SummaryContext& c) {
    switch (code) {
    case 0: return c.text("ACloss_str");
    case 1: return c.text("LowBatteryTrouble_str");
    case 2: return c.text("BatteryDeadOrMissing_str");
    case 3: return c.text("BatteryFailedEvent_str");
    case 4: return c.text("BellFailed_str");
    case 5: return c.tool(352);
    case 6: return c.text("TamperTrouble_str");
    case 7: return c.text("TimeNotSet_str");
    case 9: return c.text("GSMfailed_str");
    case 10: return c.text("GSMantennaFailed_str");
    case 11: return c.text("wirelessAntennaFailed_str");
    case 12: return c.tool(56);
    case 14: return c.tool(250);
    case 15: return c.tool(253);
    case 16: return c.tool(252);
    default: return {};
    }
}

// "All" must stay the last entry: partitionName and the Table30 code both take the last index to
// mean it.
QStringList partitionChoices(const SummaryContext& c) {
    QStringList out = c.partitions;
    out << c.text("all_partitions");
    return out;
}

QString dayText(int day, const SummaryContext& c) {
    static const char* const kDays[] = {"monday_str", "tuesday_str", "wednesday_str", "thursday_str",
                                        "friday_str", "saturday_str", "sunday_str"};
    return day >= 0 && day < 7 ? c.text(kDays[day]) : QString();
}

QString ruleSummary(const RuleRow& r, const SummaryContext& c) {
    const QString head = QStringLiteral("%1: ").arg(r.no);
    // A disabled rule ends here, so its other fields need not hold meaningful values.
    if (!r.enabled)
        return head + QLatin1Char('-') + c.text("OFF_check") + QStringLiteral("- ") + c.text("noAction_str");
    QStringList parts;
    if (r.action == ActionPulse || r.action == ActionPulseOff)
        parts << actionText(r.action, c) << c.text("for_str") << r.pulse << c.text("sec_str");
    else
        parts << (r.action == ActionOff ? c.text("TurnOff264_str") : r.action == ActionOn ? c.text("TurnOn264_str") : QString());
    parts << c.text("pgmOutput_str") << quoted(r.output) << c.text("when_str");
    const QStringList events = eventTexts(c);
    // The event list may be shorter than 14, in which case value() returns an empty text instead
    // of failing.
    QString event = r.event >= 0 && r.event < 14 ? QStringList(events).value(r.event) : QString();
    if (event.isEmpty() && r.event >= 0 && r.event < 14) {
        // An event the layout does not list is still named.
        SummaryContext all = c;
        // The copy keeps the same texts but claims a layout that lists all 14 events. Event 10 on
        // a Talvane of layout 14 is past its 10 entries, so it is found here instead.
        all.talvane = true;
        all.layout = 18;
        event = eventTexts(all).value(r.event);
    }
    // The zone or fault is attached to the event text itself, not added as a part, so that no
    // blank comes before the colon.
    if (zoneEvent(r.event)) event += QStringLiteral(": ") + QString::number(r.zone);
    else if (faultEvent(r.event)) event += QStringLiteral(": ") + faultText(r.fault, c);
    parts << event;
    // The partition events and the limit events complete the sentence in different ways; other
    // events end with the event text.
    if (partitionEvent(r.event)) {
        parts << c.text("in_str") << quoted(partitionName(r.partition, c));
    } else if (r.event == EvTempFall || r.event == EvLightFall) {
        parts << c.text("toLessThan_str") << limitOf(r, c);
    } else if (r.event == EvTempRise || r.event == EvLightRise) {
        parts << c.text("toMoreThan_str") << limitOf(r, c);
    }
    // The unit follows the limit, so this must come after the branches above. Light limits get no
    // unit.
    if (temperatureEvent(r.event)) parts << c.text("celcius_str");
    return head + QLatin1Char('-') + c.text("ON_check") + QStringLiteral("- ") + joined(parts) + QLatin1Char('.');
}

namespace {

QString time3(const QString& h, const QString& m, const QString& s) {
    return h + QLatin1Char(':') + m + QLatin1Char(':') + s;
}

// The scheduler's line after "{n}: ", up to and with the start time.
QString schedulerStart(const SchedulerRow& s, const SummaryContext& c) {
    // Each chosen day is followed by a semicolon: Monday and Wednesday give " - Monday; Wednesday;
    // " before the start text. With no day chosen the lead-in stays.
    QString line = c.text("onCertainDaus_str") + QStringLiteral(" -");
    for (int d = 0; d < 7; ++d)
        if (s.days[std::size_t(d)]) line += QLatin1Char(' ') + dayText(d, c) + QLatin1Char(';');
    return line + QLatin1Char(' ') + c.text("startAt_str") + QLatin1Char(' ') +
           time3(s.startHour, s.startMinute, s.startSecond);
}

} // namespace

QString schedulerSummary(const SchedulerRow& s, const SummaryContext& c) {
    const QString head = QStringLiteral("%1: ").arg(s.no);
    // everyDay means always on, not seven chosen days: a row with all seven day flags but without
    // everyDay still lists its days and times.
    if (s.everyDay) return head + c.text("always_str");
    return head + schedulerStart(s, c) + QStringLiteral("; ") + c.text("endsAt_str") + QLatin1Char(' ') +
           time3(s.endHour, s.endMinute, s.endSecond);
}

QString systemControlDescription(const SchedulerRow& s, const SummaryContext& c) {
    return s.everyDay ? c.tool(349) : schedulerStart(s, c);
}

namespace {

// "zone 3 is violated" / "system armed in PART1" (tiles: the zone in quotes, enabled/disabled).
QString conditionClause(const ConditionRow& r, const SummaryContext& c, bool tile) {
    // Type 2 is a zone condition; any other type is worded as an arm-status condition.
    if (r.type == 2) {
        const QString zone = tile ? quoted(r.zone) : r.zone;
        const QString status = tile ? c.text(r.on ? "enabled264_str" : "disabled264_str")
                                    : c.text(r.on ? "violated264_str" : "restored264_str");
        return joined({c.text("zone_str"), zone, c.text("is_str"), status});
    }
    // An index out of range falls back to the first partition, as loadConditions does, and not to
    // "all" as in partitionName.
    const QString partition = c.partitions.value(r.partition, c.partitions.value(0));
    return joined({c.text("system_str"), c.text(r.on ? "armed_str" : "disarmed_str"), c.text("in_str"),
                   tile ? quoted(partition) : partition});
}

} // namespace

QString conditionSummary(int number, const ConditionRow& r, const SummaryContext& c) {
    const QString head = QStringLiteral("%1: ").arg(number);
    // An empty rule text counts as unused just like "N/A".
    if (r.rule == QLatin1String("N/A") || r.rule.isEmpty()) return head + c.text("notUsed_str");
    return head + QLatin1Char('-') + c.text("controlNo_str") + QLatin1Char(' ') + r.rule + QStringLiteral(": ") +
           c.text("onlyIf_str") + QLatin1Char(' ') + conditionClause(r, c, true);
}

QString ruleConditionLine(int rule, const std::vector<ConditionRow>& conditions, const SummaryContext& c) {
    int chosen = -1;
    for (int i = 0; i < int(conditions.size()); ++i) {
        const ConditionRow& r = conditions[std::size_t(i)];
        // Rules are compared as text, so the condition must hold the plain number, such as "3".
        if (r.rule != QString::number(rule)) continue;
        // The first arm-status condition ends the search, while a zone condition is only
        // remembered and may be replaced. If conditions 2 and 4 are of zone type and 5 is of arm
        // type, 5 is shown; without 5 it is 4.
        if (r.type == 1) {
            chosen = i;
            break;
        }
        if (r.type == 2) chosen = i;
    }
    if (chosen < 0) return QStringLiteral("--");
    return QStringLiteral("%1: ").arg(chosen + 1) + c.text("onlyIf_str") + QLatin1Char(' ') +
           conditionClause(conditions[std::size_t(chosen)], c, false);
}

QString outputSchedulerSummary(const OutputSchedulerRow& s, const SummaryContext& c) {
    QString line = QStringLiteral("%1: ").arg(s.no);
    if (s.always) return line + c.text("always110_str");
    QString days;
    for (int d = 0; d < 7; ++d)
        if (s.days[std::size_t(d)]) days += QLatin1Char(' ') + dayText(d, c) + QLatin1Char(';');
    // Unlike schedulerStart, the lead-in for the days is dropped when no day is chosen.
    if (!days.isEmpty()) line += c.text("onCertainDays110_str") + QStringLiteral(" -") + days;
    return line + QLatin1Char(' ') + c.text("startsAt110_str") + QLatin1Char(' ') + s.startHour + QLatin1Char(':') +
           s.startMinute + QStringLiteral("; ") + c.text("endsAt110_str") + QLatin1Char(' ') + s.endHour +
           QLatin1Char(':') + s.endMinute;
}

std::optional<QString> schedulerTimeWarning(const SchedulerRow& s, const SummaryContext& c) {
    int v[6];
    // The boxes are in the order of kHighest and v, so one index serves all three arrays.
    const QString* boxes[6] = {&s.startHour, &s.startMinute, &s.startSecond, &s.endHour, &s.endMinute, &s.endSecond};
    static constexpr int kHighest[6] = {23, 59, 59, 23, 59, 59};
    for (int i = 0; i < 6; ++i) {
        const auto n = parseDecimal(boxes[i]->trimmed());
        // A number out of range, such as hour 24, gets the same warning as a text that is no
        // number. The first bad box ends the check, so the times below are computed from six good
        // values.
        if (!n || *n < 0 || *n > kHighest[i]) return c.text("WrongTimeFormat_str");
        v[i] = int(*n);
    }
    const int start = v[0] * 3600 + v[1] * 60 + v[2];
    const int end = v[3] * 3600 + v[4] * 60 + v[5];
    // Both times are compared as seconds of one day: 22:00:00 is 79200 and 06:00:00 is 21600, so a
    // span over midnight is reported. Equal times pass.
    if (start > end) return c.text("EndTimeError");
    return std::nullopt;
}

QStringList conditionRuleChoices(const std::vector<RuleRow>& rules) {
    QStringList out{QStringLiteral("N/A")};
    // The number comes from the row and not from its position, so it stays right when disabled
    // rules are skipped.
    for (const RuleRow& r : rules)
        if (r.enabled) out << QString::number(r.no);
    return out;
}

// The search stops at the first match, and the returned index is 0-based, one less than the number
// shown in the condition's line.
std::optional<int> releaseCondition(std::vector<ConditionRow>& conditions, int rule) {
    for (int i = 0; i < int(conditions.size()); ++i)
        if (conditions[std::size_t(i)].rule == QString::number(rule)) {
            conditions[std::size_t(i)].rule = QStringLiteral("N/A");
            return i;
        }
    return std::nullopt;
}

} // namespace control_rules
