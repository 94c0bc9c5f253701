#pragma once
// A grid that shows some columns of one data-set table in its own order, with per-column kind
// (text, choice list, check box, unbound button) and read-only flags, plus per-cell read-only
// and colour overrides that page code sets while it fills rows. Rows always come from the table.
#include "core/dataset/data_table.h"
#include "core/dataset/grid_defs.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>

class DataTable;

// The grid's view of its table: grid column i shows table column map[i] (-1 for a button column).
class GridColumnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridColumnModel(const GridDef& def, DataTable* table, QObject* parent = nullptr);

    DataTable* table() const { return table_; }
    int tableColumn(int gridColumn) const;             // -1 for unbound or out of range
    int gridColumn(int tableColumn) const;             // first grid column showing it, or -1
    GridColumnKind kind(int gridColumn) const;
    bool columnReadOnly(int gridColumn) const;

    void setHeaderText(int gridColumn, const QString& text);
    QString headerText(int gridColumn) const;
    // Entries of a choice column, given by their English defaults; items() and the cells show
    // them in the active language.
    void setItems(int gridColumn, const QStringList& items);
    QStringList items(int gridColumn) const;
    void retranslate();  // after a language change: the choice cells show the new texts
    void setCellReadOnly(int row, int gridColumn, bool readOnly);
    bool cellReadOnly(int row, int gridColumn) const;
    void setCellBackground(int row, int gridColumn, const QColor& colour); // invalid colour = default
    void setCellForeground(int row, int gridColumn, const QColor& colour);
    void setButtonText(const QString& text) { buttonText_ = text; }
    // The most characters a text cell's editor takes (0: no limit).
    void setMaxLength(int gridColumn, int length);
    int maxLength(int gridColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A cell shown by this grid changed (by the user or by page code), in grid coordinates.
    void cellValueChanged(int row, int gridColumn);

private:
    struct CellStyle {
        bool readOnly = false;
        QColor background;
        QColor foreground;
    };
    struct Column {
        GridColumnDef def;
        int tableColumn;
        QString header;
        QStringList items;
        int maxLength = 0;
    };
    void onSourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    // Rows from `first` moved by delta (inserted: +n; removed: -n, their own styles dropped).
    void shiftCells(int first, int delta);
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    QPointer<DataTable> table_;
    std::vector<Column> columns_;
    QHash<quint64, CellStyle> cells_;
    QString buttonText_;
};

class GroupedHeader;

class DataGridView : public QTableView {
    Q_OBJECT
public:
    DataGridView(const GridDef& def, DataTable* table, QWidget* parent = nullptr);

    const GridDef& def() const { return def_; }
    GridColumnModel* columns() const { return model_; }
    DataTable* table() const { return model_->table(); }

    // The text shown in a cell (the choice entry for a coded cell, "True"/"False" for a check).
    QString cellText(int row, int gridColumn) const;
    // Grid-coordinate access used by page code that addresses a grid rather than its table.
    QVariant cellValue(int row, int gridColumn) const;
    bool setCellValue(int row, int gridColumn, const QVariant& value);

    // Moves the current cell to the given row (committing a pending edit) and makes every cell
    // holding "--" read-only (what entering a zone, keypad or scheduler grid does).
    void enterGrid(int row = 0);

    // Sizes the columns to their headers (wrapped up to three lines) and their choice entries, and
    // the header to its text; again whenever the font, a header text or a column's entries change.
    void fitColumns();
    // A header of two bands in place of the plain one; the grid's header signals and fit follow it.
    void setGroupedHeader(GroupedHeader* header);

signals:
    void cellValueChanged(int row, int gridColumn);
    void buttonClicked(int row, int gridColumn);
    void entered();
    void columnHeaderDoubleClicked(int gridColumn);

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    GridDef def_;
    GridColumnModel* model_;
    // A header text's column width and wrapped line count, measured once per header font (every
    // fill sets the same few texts again).
    struct HeaderFit {
        int width;
        int lines;
    };
    QHash<QString, HeaderFit> headerFits_;
    QString headerFitFont_;
};
