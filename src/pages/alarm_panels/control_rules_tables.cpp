/*
 * Moves control rows between the window's data set and the Talvane configuration. Rules,
 * schedulers and conditions pass through the grid converters, while Table30 is read and written
 * here, with choice codes that do not depend on the language. The section fills the tables from
 * MAIN and keeps those rows in shown_; a save reads the tables back, hands both sets to the saver
 * and then reloads shown_. Schedulers must be in their table before system control is set, because
 * each description is built from them.
 */
#include "pages/alarm_panels/control_rules_tables.h"

#include <algorithm>

namespace control_rules {

namespace {

const QString kTable30 = QStringLiteral("Table30");

// "#3" gives 3. A text without "#" or without a valid number gives 0, which matches no scheduler,
// as the loader numbers them from 1.
int schedulerOf(const QString& text) {
    return text.startsWith(QLatin1Char('#')) ? text.mid(1).toInt() : 0;
}

} // namespace

// The index is the code kept in the table and is one less than the action: entry 0 is action 1,
// entry 1 is action 2.
QStringList ControlTables::systemActionTexts(const SummaryContext& c) { return {c.rfTool(41), c.rfTool(42)}; }

QStringList ControlTables::systemPartitionTexts(const SummaryContext& c) { return partitionChoices(c); }

QStringList ControlTables::systemSchedulerTexts() {
    QStringList out;
    for (int s = 1; s <= kSchedulers; ++s) out << QStringLiteral("#%1").arg(s);
    return out;
}

// Action and partition are read from their codes, so the result is the same in any language.
// Without the table the list is empty.
std::vector<SystemControlRow> ControlTables::systemControl() const {
    std::vector<SystemControlRow> rows;
    const DataTable* t = ds_.table(kTable30);
    if (!t) return rows;
    const int no = t->columnIndex(QStringLiteral("NoT30")), action = t->columnIndex(QStringLiteral("ActionT30")),
              partition = t->columnIndex(QStringLiteral("PartitionT30")),
              scheduler = t->columnIndex(QStringLiteral("SchedulerT30"));
    for (int r = 0; r < t->rowCount(); ++r) {
        SystemControlRow s;
        s.no = r + 1;
        const QVariant record = t->code(r, no);
        // -1 marks a row that has no MAIN record behind it, such as one added by hand.
        // saveSystemControl sees from it that the rows no longer match the records.
        s.record = record.isValid() ? record.toInt() : -1;
        // Choice codes are the entries' indexes: arm, disarm; partitions 1..4, all.
        const QVariant a = t->code(r, action);
        // A missing or unknown code reads as action 1.
        s.action = a.isValid() && a.toInt() == 1 ? 2 : 1;
        const QVariant p = t->code(r, partition);
        // 255 stands for all partitions. With four names, "all" has code 4, which is outside 0..3
        // and so becomes 255.
        s.partition = p.isValid() && p.toInt() >= 0 && p.toInt() <= 3 ? p.toInt() : 255;
        s.scheduler = schedulerOf(t->value(r, scheduler).toString());
        rows.push_back(s);
    }
    return rows;
}

// The table is emptied and refilled, so rows it held before are lost and numbering starts again at
// 1.
void ControlTables::setSystemControl(const std::vector<SystemControlRow>& rows, const SummaryContext& c) {
    DataTable* t = ds_.table(kTable30);
    if (!t) return;
    t->clear();
    const QStringList actions = systemActionTexts(c);
    const QStringList partitions = systemPartitionTexts(c);
    for (const SystemControlRow& s : rows) {
        const int r = t->addRow();
        t->setValue(r, QStringLiteral("NoT30"), QString::number(r + 1));
        // The code carries the record index beside the visible row number; a row without a record
        // gets no code.
        if (s.record >= 0) t->setCode(r, t->columnIndex(QStringLiteral("NoT30")), s.record);
        const int a = t->columnIndex(QStringLiteral("ActionT30"));
        t->setValue(r, a, actions.value(s.action == 2 ? 1 : 0));
        t->setCode(r, a, s.action == 2 ? 1 : 0);
        const int p = t->columnIndex(QStringLiteral("PartitionT30"));
        // The last choice is "all". With two partition names there are three choices, so partition
        // 1 keeps index 1 while 2 or 255 goes to index 2.
        const int index = s.partition >= 0 && s.partition <= 3 && s.partition < partitions.size() - 1
                              ? s.partition
                              : int(partitions.size()) - 1;
        t->setValue(r, p, partitions.value(index));
        t->setCode(r, p, index);
        t->setValue(r, QStringLiteral("SchedulerT30"), QStringLiteral("#%1").arg(s.scheduler));
    }
    // Descriptions come last because they are looked up through the scheduler texts written in the
    // loop.
    renewSystemControlTexts(c);
}

void ControlTables::renewSystemControlTexts(const SummaryContext& c) {
    DataTable* t = ds_.table(kTable30);
    if (!t) return;
    const std::vector<SchedulerRow> schedulers = grids_.schedulers();
    const int description = t->columnIndex(QStringLiteral("DescriptionT30"));
    const int action = t->columnIndex(QStringLiteral("ActionT30"));
    const int partition = t->columnIndex(QStringLiteral("PartitionT30"));
    const QStringList actions = systemActionTexts(c);
    const QStringList partitions = systemPartitionTexts(c);
    for (int r = 0; r < t->rowCount(); ++r) {
        const int n = schedulerOf(t->value(r, QStringLiteral("SchedulerT30")).toString());
        QString text;
        // If no scheduler has the number, the text stays empty and clears the old description.
        for (const SchedulerRow& s : schedulers)
            if (s.no == n) text = systemControlDescription(s, c);
        t->setValue(r, description, text);
        // The choices' texts follow the language; their codes stay.
        const QVariant a = t->code(r, action);
        if (a.isValid()) t->setValue(r, action, actions.value(a.toInt() == 1 ? 1 : 0));
        const QVariant p = t->code(r, partition);
        // The code is capped at the last choice: code 4 with three choices shows entry 2, "all". A
        // cell without a code keeps its text.
        if (p.isValid()) t->setValue(r, partition, partitions.value(std::min<int>(p.toInt(), int(partitions.size()) - 1)));
    }
}

void TalvaneControlSection::TalvaneControlTableUpdate() {
    const TalvaneControlContext ctx = context_();
    // This copy is the baseline for the next save, so it must hold the same rows that go into the
    // tables below.
    shown_ = talvaneControlRows(main_, ctx);
    tables_.setConditions(shown_.conditions);
    // Must run before setSystemControl, which reads the schedulers back from the table for its
    // descriptions.
    tables_.setSchedulers(shown_.schedulers);
    tables_.setRules(shown_.rules);
    tables_.setSystemControl(shown_.systemControl, summary_());
}

void TalvaneControlSection::SaveControlTableTalvane() {
    TalvaneControlRows edited;
    edited.rules = tables_.rules();
    edited.schedulers = tables_.schedulers();
    edited.conditions = tables_.conditions();
    edited.systemControl = tables_.systemControl();
    const TalvaneControlContext ctx = context_();
    // shown_ must still hold the old rows here, since a row that equals its shown one is not
    // written.
    saveTalvaneControlRows(main_, edited, shown_, ctx);
    // The next save compares with what MAIN now holds.
    shown_ = talvaneControlRows(main_, ctx);
}

} // namespace control_rules
