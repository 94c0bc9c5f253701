#include "core/dataset/data_table.h"

DataTable::DataTable(QString name, std::vector<DataColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), name_(std::move(name)), columns_(std::move(columns)) {
    setObjectName(name_);
}

int DataTable::columnIndex(const QString& columnName) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == columnName) return static_cast<int>(i);
    return -1;
}

int DataTable::addRow() {
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.emplace_back(columns_.size());
    endInsertRows();
    return row;
}

int DataTable::addRow(const QVariantList& values) {
    const int row = addRow();
    for (int c = 0; c < values.size() && c < columnCount(); ++c) setValue(row, c, values[c]);
    return row;
}

void DataTable::setRowCount(int rows) {
    rows = std::max(rows, 0);
    const int now = rowCount();
    if (rows < now) {
        beginRemoveRows({}, rows, now - 1);
        rows_.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    } else if (rows > now) {
        beginInsertRows({}, now, rows - 1);
        rows_.resize(static_cast<std::size_t>(rows), std::vector<Cell>(columns_.size()));
        endInsertRows();
    }
}

void DataTable::removeRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

bool DataTable::inRange(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

QVariant DataTable::value(int row, int column) const {
    return inRange(row, column) ? rows_[row][column].value : QVariant();
}

QVariant DataTable::code(int row, int column) const {
    return inRange(row, column) ? rows_[row][column].code : QVariant();
}

QVariant DataTable::normalise(ColumnType type, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (type) {
    case ColumnType::Text:
        return value.toString();
    case ColumnType::YesNo: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare("true", Qt::CaseInsensitive) == 0 || t == "1") return true;
            if (t.compare("false", Qt::CaseInsensitive) == 0 || t == "0") return false;
            if (t.isEmpty()) return {};
            bool ok = false;
            const long long n = t.toLongLong(&ok);
            return ok ? QVariant(n != 0) : QVariant();
        }
        if (value.typeId() == QMetaType::Bool) return value.toBool();
        bool ok = false;
        const long long n = value.toLongLong(&ok); // ints and Qt::CheckState (Checked = 2)
        return ok ? QVariant(n != 0) : QVariant();
    }
    case ColumnType::Integer: {
        bool ok = false;
        const qlonglong n = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                                 : value.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    }
    return {};
}

bool DataTable::setValue(int row, int column, const QVariant& v) {
    if (!inRange(row, column)) return false;
    Cell& cell = rows_[row][column];
    const QVariant stored = normalise(columns_[column].type, v);
    if (cell.value == stored && cell.value.isNull() == stored.isNull()) return true;
    cell.value = stored;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    return true;
}

bool DataTable::setCode(int row, int column, const QVariant& c) {
    if (!inRange(row, column)) return false;
    Cell& cell = rows_[row][column];
    if (cell.code == c && cell.code.isNull() == c.isNull()) return true;
    cell.code = c;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::UserRole});
    return true;
}

int DataTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !inRange(index.row(), index.column())) return {};
    const Cell& cell = rows_[index.row()][index.column()];
    const bool yesNo = columns_[index.column()].type == ColumnType::YesNo;
    switch (role) {
    case Qt::DisplayRole:
        return yesNo ? QVariant() : cell.value;
    case Qt::EditRole:
        return cell.value;
    case Qt::CheckStateRole:
        if (!yesNo) return {};
        return cell.value.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::UserRole:
        return cell.code;
    default:
        return {};
    }
}

bool DataTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    switch (role) {
    case Qt::EditRole:
    case Qt::DisplayRole:
        return setValue(index.row(), index.column(), value);
    case Qt::CheckStateRole:
        return setValue(index.row(), index.column(), value.toInt() == Qt::Checked);
    case Qt::UserRole:
        return setCode(index.row(), index.column(), value);
    default:
        return false;
    }
}

Qt::ItemFlags DataTable::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (columns_[index.column()].type == ColumnType::YesNo) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant DataTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) return columns_[section].name;
    if (orientation == Qt::Vertical) return section + 1;
    return {};
}

DataSet::DataSet(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
    setObjectName(name_);
}

DataTable* DataSet::addTable(const QString& name, std::vector<DataColumn> columns) {
    auto* t = new DataTable(name, std::move(columns), this);
    tables_.push_back(t);
    return t;
}

DataTable* DataSet::table(const QString& name) const {
    for (DataTable* t : tables_)
        if (t->tableName() == name) return t;
    return nullptr;
}
