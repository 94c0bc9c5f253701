#pragma once
// The one-line summaries of the control tiles and the texts of the rule editor's choices: pure
// functions of a row and a text table, so a language switch only rebuilds them.
#include "pages/alarm_panels/control_rules_talvane.h"
#include "texts/text_tables.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace control_rules {

// What a summary needs besides the row and the texts.
struct SummaryContext {
    const texts::TextTables* texts = nullptr;  // nullptr: the window's active texts
    QStringList partitions;                    // partition names (two or four)
    bool talvane = false;
    int layout = 18;
    bool krastel = false;
    // The low (false) or high (true) limit text of a temperature sensor (1-based; 0 the single
    // on-board sensor), and the limit text of a light sensor (1-based).
    std::function<QString(int sensor, bool high)> temperatureLimit;
    std::function<QString(int sensor)> lightLimit;
    QString text(const char* field) const;
    QString tool(int index) const;
    QString rfTool(int index) const;
};

// The choice lists, in the order of their codes.
struct ActionChoice {
    QString text;
    int code;
};
std::vector<ActionChoice> actionChoices(const SummaryContext& c);
// The event texts by code (0..13); from layout 15 the fault and light events too.
QStringList eventTexts(const SummaryContext& c);
int eventCount(const SummaryContext& c);
// The fault text of a code ("" for an unknown code).
QString faultText(int code, const SummaryContext& c);
// The partition choices: the partitions and "all".
QStringList partitionChoices(const SummaryContext& c);
QString actionText(int code, const SummaryContext& c);
QString dayText(int day, const SummaryContext& c);  // 0 Monday .. 6 Sunday

// ShowControlInfo's line of a rule.
QString ruleSummary(const RuleRow& r, const SummaryContext& c);
// ShowSchedulersInfo's line of a scheduler.
QString schedulerSummary(const SchedulerRow& s, const SummaryContext& c);
// A system-control row's description: the scheduler's summary after its number up to and with
// the start time, or the always-on text.
QString systemControlDescription(const SchedulerRow& s, const SummaryContext& c);
// ShowAddConditionsInfo's line of a condition (tiles: zone status as enabled / disabled).
QString conditionSummary(int number, const ConditionRow& r, const SummaryContext& c);
// The rule detail panel's condition line: of the conditions that name the rule (in order), the
// first of arm-status type, else the last of zone-status type; "--" when none names it.
QString ruleConditionLine(int rule, const std::vector<ConditionRow>& conditions, const SummaryContext& c);

// A controller output scheduler (Table20).
struct OutputSchedulerRow {
    int no = 0;
    QString startHour, startMinute, endHour, endMinute;
    std::array<bool, 7> days{};
    bool always = false;
};
QString outputSchedulerSummary(const OutputSchedulerRow& s, const SummaryContext& c);

// The time check of a scheduler's detail panel: nothing when sound, else the warning's text
// (WrongTimeFormat_str for a box that is no number, EndTimeError when the start is after the end).
std::optional<QString> schedulerTimeWarning(const SchedulerRow& s, const SummaryContext& c);

// The condition editor's rule choices: "N/A" and the enabled rules' numbers, in rule order.
QStringList conditionRuleChoices(const std::vector<RuleRow>& rules);
// A rule was disabled: the first condition naming it gets "N/A". The index changed, or nothing.
std::optional<int> releaseCondition(std::vector<ConditionRow>& conditions, int rule);

} // namespace control_rules
