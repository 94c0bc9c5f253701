/*
 * Puts a table's rows on screen through a column model that renames, reorders and translates
 * columns while the values stay in the table. Reads go from the view through data() to the table.
 * Writes go through setData() to the table, and the table's own dataChanged comes back through
 * onSourceChanged() as cellValueChanged, which the view passes on. The model itself keeps only
 * headers, choice entries, length limits and per-cell styles; the styles are keyed by row, so they
 * must move whenever table rows do. Header and entry changes make the view measure its columns
 * again.
 */
#include "ui/controls/data_grid_view.h"

#include "ui/controls/grouped_header.h"

#include "core/dataset/data_table.h"
#include "texts/text_tables.h"
#include "ui/controls/grid_delegates.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

// Grid rows match table rows one to one, so row signals are passed on with the same numbers.
// Without a table the grid still has its columns and headers, but no rows.
GridColumnModel::GridColumnModel(const GridDef& def, DataTable* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    for (const GridColumnDef& c : def.columns) {
        // -1 marks a column that has no table column: the definition names none, or there is no
        // table to look in.
        const int tc = (table && !c.tableColumn.isEmpty()) ? table->columnIndex(c.tableColumn) : -1;
        columns_.push_back({c, tc, c.header, {}});
    }
    if (!table) return;
    connect(table, &QAbstractItemModel::dataChanged, this, &GridColumnModel::onSourceChanged);
    connect(table, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(table, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // The styles move before endInsertRows(), because views may ask for colours and flags as
        // soon as that call announces the new rows. Removal below keeps the same order.
        shiftCells(first, last - first + 1); // per-cell styles stay with their rows
        endInsertRows();
    });
    connect(table, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(table, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        shiftCells(first, -(last - first + 1));
        endRemoveRows();
    });
    connect(table, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(table, &QAbstractItemModel::modelReset, this, [this] {
        // Row numbers mean nothing after a reset, so all cell styles go, including read-only
        // marks. Code that set them has to set them again.
        cells_.clear();
        endResetModel();
    });
}

// Rebuilds the style map under new row keys. Removing rows 2 and 3 gives first = 2 and delta = -2:
// row 1 stays, rows 2 and 3 match no branch and are dropped, row 5 becomes row 3. Inserting two
// rows at 2 moves row 2 to row 4.
void GridColumnModel::shiftCells(int first, int delta) {
    // A second map is filled because moving keys in place could overwrite an entry not yet
    // visited, such as row 2 landing on row 4.
    QHash<quint64, CellStyle> moved;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        // Undoes key(): the row is in the upper 32 bits, the column in the lower 32.
        const int row = int(it.key() >> 32);
        const int col = int(quint32(it.key()));
        if (row < first) {
            moved.insert(it.key(), it.value());
        } else if (delta > 0) {
            moved.insert(key(row + delta, col), it.value());
        } else if (row >= first - delta) { // rows past the removed ones move up
            moved.insert(key(row + delta, col), it.value());
        }
    }
    cells_.swap(moved);
}

int GridColumnModel::tableColumn(int gridColumn) const {
    return gridColumn >= 0 && gridColumn < columnCount() ? columns_[gridColumn].tableColumn : -1;
}

// The test for tableColumn >= 0 matters because unbound columns store -1; without it, asking for
// -1 would find the first button column.
int GridColumnModel::gridColumn(int tableColumn) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].tableColumn == tableColumn && tableColumn >= 0) return static_cast<int>(i);
    return -1;
}

GridColumnKind GridColumnModel::kind(int gridColumn) const {
    return gridColumn >= 0 && gridColumn < columnCount() ? columns_[gridColumn].def.kind : GridColumnKind::Text;
}

// A column out of range counts as read-only, so cellReadOnly() and flags() refuse editing there.
bool GridColumnModel::columnReadOnly(int gridColumn) const {
    return gridColumn < 0 || gridColumn >= columnCount() || columns_[gridColumn].def.readOnly;
}

// The signal also drives DataGridView::fitColumns(), so a new header text resizes the columns
// without a further call.
void GridColumnModel::setHeaderText(int gridColumn, const QString& text) {
    if (gridColumn < 0 || gridColumn >= columnCount()) return;
    columns_[gridColumn].header = text;
    emit headerDataChanged(Qt::Horizontal, gridColumn, gridColumn);
}

QString GridColumnModel::headerText(int gridColumn) const {
    return gridColumn >= 0 && gridColumn < columnCount() ? columns_[gridColumn].header : QString();
}

void GridColumnModel::setItems(int gridColumn, const QStringList& items) {
    if (gridColumn < 0 || gridColumn >= columnCount()) return;
    columns_[gridColumn].items = items;
    // With no rows, the last index would be built from row -1, so the cell signal is left out.
    if (rowCount() > 0) emit dataChanged(index(0, gridColumn), index(rowCount() - 1, gridColumn), {Qt::DisplayRole});
    // The column's width follows its entries too.
    emit headerDataChanged(Qt::Horizontal, gridColumn, gridColumn);
}

// Translates on every call and keeps the stored order. setData() depends on that order, since an
// entry's position is its code.
QStringList GridColumnModel::items(int gridColumn) const {
    QStringList out;
    if (gridColumn < 0 || gridColumn >= columnCount()) return out;
    for (const QString& english : columns_[gridColumn].items) out << texts::translateCaption(english);
    return out;
}

// Announces only the columns whose shown text goes through translation in data(): those with
// entries, and read-only text columns.
void GridColumnModel::retranslate() {
    for (int c = 0; c < columnCount(); ++c)
        if ((!columns_[c].items.isEmpty() || (columns_[c].def.kind == GridColumnKind::Text && columns_[c].def.readOnly)) &&
            rowCount() > 0)
            emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
}

void GridColumnModel::setCellReadOnly(int row, int gridColumn, bool readOnly) {
    // This writes only the cell's own mark. Passing false cannot unlock a cell in a read-only
    // column, because cellReadOnly() tests the column first.
    cells_[key(row, gridColumn)].readOnly = readOnly;
}

bool GridColumnModel::cellReadOnly(int row, int gridColumn) const {
    if (columnReadOnly(gridColumn)) return true;
    const auto it = cells_.constFind(key(row, gridColumn));
    return it != cells_.cend() && it->readOnly;
}

// The colour is stored for any row number, but the repaint signal needs a row that exists.
void GridColumnModel::setCellBackground(int row, int gridColumn, const QColor& colour) {
    cells_[key(row, gridColumn)].background = colour;
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, gridColumn), index(row, gridColumn), {Qt::BackgroundRole});
}

void GridColumnModel::setCellForeground(int row, int gridColumn, const QColor& colour) {
    cells_[key(row, gridColumn)].foreground = colour;
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, gridColumn), index(row, gridColumn), {Qt::ForegroundRole});
}

int GridColumnModel::rowCount(const QModelIndex& parent) const {
    // table_ is a QPointer, so the row count drops to 0 if the table is destroyed before the grid.
    // A valid parent has no children because the model is flat.
    return parent.isValid() || !table_ ? 0 : table_->rowCount();
}

int GridColumnModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Colours are answered before the column kind is looked at, so button and other unbound cells can
// be coloured too. After that each kind answers its own roles.
QVariant GridColumnModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || !table_) return {};
    const Column& col = columns_[idx.column()];
    const auto style = cells_.constFind(key(idx.row(), idx.column()));
    if (role == Qt::BackgroundRole) return style != cells_.cend() && style->background.isValid() ? QVariant(style->background) : QVariant();
    if (role == Qt::ForegroundRole) return style != cells_.cend() && style->foreground.isValid() ? QVariant(style->foreground) : QVariant();
    if (col.def.kind == GridColumnKind::Button) {
        // One button text serves every button column; while it is empty, each button shows its
        // column's header.
        if (role == Qt::DisplayRole) return buttonText_.isEmpty() ? col.header : buttonText_;
        return {};
    }
    if (col.tableColumn < 0) return {};
    const QModelIndex src = table_->index(idx.row(), col.tableColumn);
    if (col.def.kind == GridColumnKind::Check) {
        // The display role gets no answer for a check cell, so no text is offered beside the box.
        // DataGridView::cellText() therefore reads the check state instead.
        if (role == Qt::CheckStateRole || role == Qt::UserRole) return table_->data(src, role);
        if (role == Qt::EditRole) return table_->data(src, Qt::EditRole);
        return {};
    }
    if (col.def.kind == GridColumnKind::Choice && role == Qt::DisplayRole) {
        // A coded cell shows the entry of its code, so a language change re-captions it.
        bool ok = false;
        const int code = table_->data(src, Qt::UserRole).toInt(&ok);
        // With three entries, code 2 shows the third. Code 3, a negative code or a missing one
        // falls through to the table's own display text below.
        if (ok && code >= 0 && code < col.items.size()) return texts::translateCaption(col.items[code]);
    }
    // A read-only text cell holds a fixed row text ("General Alarm") or a device value: it shows the
    // active text of an English default, any other value as it is.
    if (role == Qt::DisplayRole && col.def.kind == GridColumnKind::Text && col.def.readOnly)
        return texts::translate(table_->data(src, role).toString());
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole) return table_->data(src, role);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void GridColumnModel::setMaxLength(int gridColumn, int length) {
    if (gridColumn >= 0 && gridColumn < int(columns_.size())) columns_[std::size_t(gridColumn)].maxLength = length;
}

int GridColumnModel::maxLength(int gridColumn) const {
    return gridColumn >= 0 && gridColumn < int(columns_.size()) ? columns_[std::size_t(gridColumn)].maxLength : 0;
}

// Does not test the read-only flags, which bind only the editors, so page code can fill read-only
// cells through it. No signal is sent from here; views learn of the change when the table reports
// it.
bool GridColumnModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || !table_) return false;
    const Column& col = columns_[idx.column()];
    if (col.tableColumn < 0) return false;
    const QModelIndex src = table_->index(idx.row(), col.tableColumn);
    if (col.def.kind == GridColumnKind::Choice && role == Qt::EditRole) {
        // The text is matched against the entries in the active language. With entries Off and On,
        // "On" stores code 1; a text that matches none clears the code, and of two equal entries
        // the first wins.
        const int code = items(idx.column()).indexOf(value.toString());
        table_->setData(src, code >= 0 ? QVariant(code) : QVariant(), Qt::UserRole);
    }
    return table_->setData(src, value, role);
}

// Check cells can be ticked but open no editor, and button cells stay enabled without being
// editable. A read-only cell of any kind can still be selected.
Qt::ItemFlags GridColumnModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellReadOnly(idx.row(), idx.column())) return f;
    switch (columns_[idx.column()].def.kind) {
    case GridColumnKind::Check:
        return f | Qt::ItemIsUserCheckable;
    case GridColumnKind::Button:
        return f;
    default:
        return f | Qt::ItemIsEditable;
    }
}

// The alignment role stays unanswered, so the header's default alignment, which includes word
// wrap, applies.
QVariant GridColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headerText(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QVariant();
    return {};
}

// Maps a changed block of table columns to grid columns. For table columns 2 to 4, each grid
// column bound to 2, 3 or 4 reports every changed row, and a table column shown twice is reported
// twice. Unbound columns hold -1 and fall below the range.
void GridColumnModel::onSourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    for (int gc = 0; gc < columnCount(); ++gc) {
        const int tc = columns_[gc].tableColumn;
        if (tc < topLeft.column() || tc > bottomRight.column()) continue;
        emit dataChanged(index(topLeft.row(), gc), index(bottomRight.row(), gc));
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) emit cellValueChanged(r, gc);
    }
}

DataGridView::DataGridView(const GridDef& def, DataTable* table, QWidget* parent)
    : QTableView(parent), def_(def), model_(new GridColumnModel(def, table, this)) {
    setObjectName(def.objectName);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    setWordWrap(false);
    // The view does not take ownership of item delegates, so each gets the grid as its parent and
    // is deleted with it.
    auto* choice = new ChoiceDelegate(this);
    auto* check = new CheckDelegate(this);
    auto* button = new ButtonDelegate(this);
    setItemDelegate(new TextDelegate(this));
    connect(button, &ButtonDelegate::clicked, this,
            [this](const QModelIndex& i) { emit buttonClicked(i.row(), i.column()); });
    for (int c = 0; c < model_->columnCount(); ++c) {
        switch (model_->kind(c)) {
        case GridColumnKind::Choice: setItemDelegateForColumn(c, choice); break;
        case GridColumnKind::Check: setItemDelegateForColumn(c, check); break;
        case GridColumnKind::Button: setItemDelegateForColumn(c, button); break;
        case GridColumnKind::Text: break;
        }
        // The model makes one column per definition in the same order, so c indexes both.
        if (def.columns[c].hidden) setColumnHidden(c, true);
    }
    connect(model_, &GridColumnModel::cellValueChanged, this, &DataGridView::cellValueChanged);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DataGridView::fitColumns);
    // The first fit is called directly because no header change has been signalled yet.
    fitColumns();
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &DataGridView::columnHeaderDoubleClicked);
    if (def.hidden) setVisible(false);
}

QString DataGridView::cellText(int row, int gridColumn) const {
    const QModelIndex i = model_->index(row, gridColumn);
    if (!i.isValid()) return {};
    if (model_->kind(gridColumn) == GridColumnKind::Check)
        return model_->data(i, Qt::CheckStateRole).toInt() == Qt::Checked ? "True" : "False";
    return model_->data(i, Qt::DisplayRole).toString();
}

QVariant DataGridView::cellValue(int row, int gridColumn) const {
    return model_->data(model_->index(row, gridColumn), Qt::EditRole);
}

bool DataGridView::setCellValue(int row, int gridColumn, const QVariant& value) {
    const QModelIndex i = model_->index(row, gridColumn);
    return i.isValid() && model_->setData(i, value, Qt::EditRole);
}

void DataGridView::enterGrid(int row) {
    if (model_->rowCount() == 0) return;
    // The empty grid has to be ruled out first: std::clamp needs a lower bound no greater than the
    // upper one, and with no rows the upper would be -1.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    // With no current cell the column is -1, which becomes the first column.
    const int column = std::max(currentIndex().column(), 0);
    setCurrentIndex(model_->index(row, column)); // closes a pending editor, committing it
    for (int r = 0; r < model_->rowCount(); ++r)
        for (int c = 0; c < model_->columnCount(); ++c)
            if (model_->data(model_->index(r, c), Qt::DisplayRole).toString() == "--") model_->setCellReadOnly(r, c, true);
}

void DataGridView::fitColumns() {
    const QFont font = horizontalHeader()->font();
    const QFontMetrics fm(font);
    // Cached widths hold for one header font only, so a different font key empties the cache.
    if (const QString key = font.key(); key != headerFitFont_) {
        headerFits_.clear();
        headerFitFont_ = key;
    }
    constexpr int kPadding = 14;
    constexpr int kMaxWidth = 150;
    const QFontMetrics cellFm(this->font());
    int lines = 1;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString text = model_->headerText(c);
        const int minimum = model_->kind(c) == GridColumnKind::Check ? 28 : 48;
        // A choice column is also as wide as its longest entry, so no cell is cut short.
        const QStringList entries = model_->kind(c) == GridColumnKind::Choice ? model_->items(c) : QStringList();
        // The letter keeps a check column apart from others with the same header, as their minimum
        // widths differ. The entries are part of the key, so new or retranslated ones are measured
        // afresh; the separator keeps their boundaries distinct.
        const QString fitKey = text + QChar(minimum == 28 ? 'c' : 't') + entries.join(QChar(0x1F));
        auto fit = headerFits_.constFind(fitKey);
        if (fit == headerFits_.cend()) {
            const int textWidth = fm.horizontalAdvance(text) + kPadding;
            int longestWord = 0;
            for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, fm.horizontalAdvance(word) + kPadding);
            int longestEntry = 0;
            for (const QString& entry : entries) longestEntry = std::max(longestEntry, cellFm.horizontalAdvance(entry) + kPadding);
            // A header measuring 200 whose longest word needs 80 gets max(48, 80, min(200, 150)) =
            // 150 and wraps. A single word needing 170 gets 170, since the cap does not apply to
            // words.
            const int width = std::max({minimum, longestWord, std::min(std::max(textWidth, longestEntry), kMaxWidth)});
            // Lines the header needs at this width, counted the way word wrapping breaks them.
            const QRect r = fm.boundingRect(QRect(0, 0, width - kPadding, 1000), Qt::TextWordWrap | Qt::AlignCenter, text);
            // Rounds up to whole lines: a text height of 31 at 15 per line gives (31 + 14) / 15 =
            // 3. More than three lines count as three.
            fit = headerFits_.insert(fitKey, {width, std::min(3, (r.height() + fm.height() - 1) / fm.height())});
        }
        setColumnWidth(c, fit->width);
        // All columns share one header height, so the column with the most lines sets it.
        lines = std::max(lines, fit->lines);
    }
    int height = lines * fm.height() + 10;
    // A header of two bands needs room for both.
    if (auto* grouped = qobject_cast<GroupedHeader*>(horizontalHeader())) height = std::max(height, grouped->sizeHint().height());
    horizontalHeader()->setFixedHeight(height);
}

void DataGridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // The widths were measured in the old font.
    if (event->type() == QEvent::FontChange) fitColumns();
}

// Widths, height, alignment and the double-click connection belong to the header object, so they
// are set up again on the new one.
void DataGridView::setGroupedHeader(GroupedHeader* header) {
    setHorizontalHeader(header);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    connect(header, &QHeaderView::sectionDoubleClicked, this, &DataGridView::columnHeaderDoubleClicked);
    fitColumns();
}

void DataGridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Coming back from another window or closing a popup returns focus to a grid the user never
    // left, so neither counts as entering it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit entered();
}

bool DataGridView::viewportEvent(QEvent* event) {
    // Page code turns this on with a dynamic property; when it is unset the value reads as false.
    // The event still goes to the base class, so selection and editing work as usual.
    if (property("handCursor").toBool()) {
        if (event->type() == QEvent::MouseMove) {
            const QModelIndex i = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            viewport()->setCursor(i.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (event->type() == QEvent::Leave) {
            viewport()->unsetCursor();
        }
    }
    return QTableView::viewportEvent(event);
}
