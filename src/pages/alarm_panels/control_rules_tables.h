#pragma once
// The control tables of the window's data set as rows: Table8 (rules), Table44 (schedulers),
// Table21 (conditions) through the Morvik grids' converters, and Table30 (system control). And
// the Talvane section that fills them from MAIN and saves them back (TalvaneControlTableUpdate,
// SaveControlTableTalvane), keeping the rows it showed to compare with.
#include "core/dataset/data_table.h"
#include "pages/alarm_panels/control_rules_summary.h"
#include "pages/alarm_panels/dataset_morvik_grids.h"

#include <functional>

namespace control_rules {

class ControlTables {
public:
    explicit ControlTables(DataSet& ds) : ds_(ds), grids_(ds) {}

    std::vector<RuleRow> rules() const { return grids_.rules(); }
    void setRules(const std::vector<RuleRow>& rows) { grids_.setRules(rows); }
    std::vector<SchedulerRow> schedulers() const { return grids_.schedulers(); }
    void setSchedulers(const std::vector<SchedulerRow>& rows) { grids_.setSchedulers(rows); }
    std::vector<ConditionRow> conditions() const { return grids_.conditions(); }
    void setConditions(const std::vector<ConditionRow>& rows) { grids_.setConditions(rows); }

    // Table30: the row number shows the record in its code; action, partition and scheduler are
    // choices with their codes; the description follows the row's scheduler.
    std::vector<SystemControlRow> systemControl() const;
    void setSystemControl(const std::vector<SystemControlRow>& rows, const SummaryContext& c);
    // The descriptions again (a scheduler or the language changed).
    void renewSystemControlTexts(const SummaryContext& c);
    // The choice texts of Table30's columns.
    static QStringList systemActionTexts(const SummaryContext& c);
    static QStringList systemPartitionTexts(const SummaryContext& c);
    static QStringList systemSchedulerTexts();

    DataTable* table(const char* name) const { return ds_.table(QString::fromLatin1(name)); }

private:
    DataSet& ds_;
    DataSetMorvikGrids grids_;
};

// The Talvane's control section on the data set.
class TalvaneControlSection {
public:
    TalvaneControlSection(ConfigStructureMAIN_Talvane& main, ControlTables& tables,
                          std::function<TalvaneControlContext()> context, std::function<SummaryContext()> summary)
        : main_(main), tables_(tables), context_(std::move(context)), summary_(std::move(summary)) {}

    void TalvaneControlTableUpdate();
    void SaveControlTableTalvane();
    const TalvaneControlRows& shown() const { return shown_; }

private:
    ConfigStructureMAIN_Talvane& main_;
    ControlTables& tables_;
    std::function<TalvaneControlContext()> context_;
    std::function<SummaryContext()> summary_;
    TalvaneControlRows shown_;
};

} // namespace control_rules
