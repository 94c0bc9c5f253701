#pragma once
// The Talvane zone, output and wireless tables on the window's grids: each table is a DataTable
// of the data set; choice cells keep their list index in the code role.
#include "pages/alarm_panels/talvane_tables.h"

#include <functional>

class DataSet;
class DataGridView;

class DataSetTalvaneTableGrids final : public talvane_tables::TalvaneTableGrids {
public:
    // `gridOf` finds the grid that shows a table (null: none built).
    DataSetTalvaneTableGrids(DataSet& ds, std::function<DataGridView*(const QString& table)> gridOf)
        : ds_(ds), gridOf_(std::move(gridOf)) {}
    void setRows(const QString& table, const std::vector<talvane_tables::GridRow>& rows) override;
    std::vector<talvane_tables::GridRow> rows(const QString& table) const override;
    void setCell(const QString& table, int row, const QString& column, const talvane_tables::GridCell& cell) override;
    void setChoices(const QString& table, const QString& column, const QStringList& items) override;
    void setColumnShown(const QString& table, const QString& column, bool shown) override;

    // The object name of the alarm-panel grid that shows a table ("" when none).
    static QString gridName(const QString& table);

private:
    DataSet& ds_;
    std::function<DataGridView*(const QString&)> gridOf_;
};
