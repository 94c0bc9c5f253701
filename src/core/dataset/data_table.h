#pragma once
// The main window's in-memory data set: named tables of rows that page code fills and reads by
// column index, and that the grids show. Each table is a Qt item model, so every grid bound to it
// shows the same rows.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

enum class ColumnType { Text, YesNo, Integer };

struct DataColumn {
    QString name;
    ColumnType type = ColumnType::Text;
};

// One table. A cell holds its value (text, bool or integer by the column type) and, for cells a
// choice list edits, the code of the chosen entry in Qt::UserRole, so the page code never has to
// match translated texts.
class DataTable : public QAbstractTableModel {
    Q_OBJECT
public:
    DataTable(QString name, std::vector<DataColumn> columns, QObject* parent = nullptr);

    const QString& tableName() const { return name_; }
    const std::vector<DataColumn>& columns() const { return columns_; }
    int columnIndex(const QString& columnName) const; // -1 when the table has no such column

    // Row handling for page code: grids never add or remove rows themselves.
    int addRow();                       // appends an empty row, returns its index
    int addRow(const QVariantList& values);
    void setRowCount(int rows);
    void clear() { setRowCount(0); }
    void removeRow(int row);

    // Cell access by index; out-of-range access reads an invalid QVariant and writes nothing.
    QVariant value(int row, int column) const;
    bool setValue(int row, int column, const QVariant& value);
    QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }
    bool setValue(int row, const QString& column, const QVariant& v) { return setValue(row, columnIndex(column), v); }
    QVariant code(int row, int column) const;
    bool setCode(int row, int column, const QVariant& code);
    // A yes/no cell read as a bool (false when empty or out of range).
    bool isYes(int row, int column) const { return value(row, column).toBool(); }

    // Converts a value to what a column of the given type stores: yes/no columns accept bools,
    // integers (non-zero is yes), check states and the texts "True"/"False"/"1"/"0"; integer
    // columns accept numbers and numeric text; an empty or unconvertible value is stored as null.
    static QVariant normalise(ColumnType type, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Cell {
        QVariant value;
        QVariant code;
    };
    bool inRange(int row, int column) const;

    QString name_;
    std::vector<DataColumn> columns_;
    std::vector<std::vector<Cell>> rows_;
};

// "NewDataSet": every table of the window, looked up by name.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QString name, QObject* parent = nullptr);

    const QString& dataSetName() const { return name_; }
    DataTable* addTable(const QString& name, std::vector<DataColumn> columns);
    DataTable* table(const QString& name) const; // nullptr when absent
    const std::vector<DataTable*>& tables() const { return tables_; }

private:
    QString name_;
    std::vector<DataTable*> tables_; // owned as QObject children
};
