/*
 * Carries table contents between the alarm-panel table logic and the window. Rows travel as maps
 * from column name to cell and are written to or read from a DataTable of the data set, while
 * choice lists and column visibility go to the grid that shows the table. A table, grid or column
 * that is not found makes a write do nothing, and a missing table reads as no rows.
 */
#include "pages/alarm_panels/ui/talvane_table_grids.h"

#include "core/dataset/data_table.h"
#include "core/dataset/grid_defs.h"
#include "ui/controls/data_grid_view.h"

using talvane_tables::GridCell;
using talvane_tables::GridRow;

QString DataSetTalvaneTableGrids::gridName(const QString& table) {
    // The parent must be an alarm page as well, so a grid elsewhere showing the same table is
    // passed over; the first match wins.
    for (const GridDef& g : gridDefs())
        if (g.table == table && g.parent.startsWith(QLatin1String("tpAlarm"))) return g.objectName;
    return {};
}

void DataSetTalvaneTableGrids::setRows(const QString& table, const std::vector<GridRow>& rows) {
    DataTable* t = ds_.table(table);
    if (!t) return;
    t->clear();
    for (const GridRow& row : rows) {
        const int r = t->addRow();
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const int c = t->columnIndex(it.key());
            // A cell whose column the table lacks is dropped and the rest of the row is still
            // filled.
            if (c < 0) continue;
            t->setValue(r, c, it->value);
            if (it->code.isValid()) t->setCode(r, c, it->code);
        }
    }
}

std::vector<GridRow> DataSetTalvaneTableGrids::rows(const QString& table) const {
    std::vector<GridRow> out;
    const DataTable* t = ds_.table(table);
    if (!t) return out;
    for (int r = 0; r < t->rowCount(); ++r) {
        GridRow row;
        for (int c = 0; c < int(t->columns().size()); ++c)
            row[t->columns()[std::size_t(c)].name] = GridCell{t->value(r, c), t->code(r, c)};
        out.push_back(std::move(row));
    }
    return out;
}

void DataSetTalvaneTableGrids::setChoices(const QString& table, const QString& column, const QStringList& items) {
    DataGridView* g = gridOf_ ? gridOf_(table) : nullptr;
    if (!g || !g->table() || column.isEmpty()) return;
    // Two index steps: name to table column, then table column to grid column, which is what the
    // grid's calls take.
    const int c = g->columns()->gridColumn(g->table()->columnIndex(column));
    if (c >= 0 && g->columns()->items(c) != items) g->columns()->setItems(c, items);
}

void DataSetTalvaneTableGrids::setColumnShown(const QString& table, const QString& column, bool shown) {
    DataGridView* g = gridOf_ ? gridOf_(table) : nullptr;
    if (!g || !g->table() || column.isEmpty()) return;
    const int c = g->columns()->gridColumn(g->table()->columnIndex(column));
    if (c >= 0) g->setColumnHidden(c, !shown);
}

void DataSetTalvaneTableGrids::setCell(const QString& table, int row, const QString& column, const GridCell& cell) {
    DataTable* t = ds_.table(table);
    const int c = t ? t->columnIndex(column) : -1;
    // A missing table leaves c at -1, so this test also protects the uses of t below.
    if (c < 0 || row < 0 || row >= t->rowCount()) return;
    t->setValue(row, c, cell.value);
    if (cell.code.isValid()) t->setCode(row, c, cell.code);
}
