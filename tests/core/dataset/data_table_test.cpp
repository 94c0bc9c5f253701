/*
 * Pins down how DataTable converts, bounds-checks and signals its cell values, and how the schema
 * and the grid definitions type its columns. The DataTable tests share a small table whose columns
 * 0, 1 and 2 are text, yes/no and integer. The schema tests build the whole data set and look up
 * tables and columns by name, and the last test parses a column list by itself.
 */
#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "core/dataset/grid_defs.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Qt item models cannot be copied, so the table is returned as a temporary that is built directly
// in the caller's variable.
DataTable makeTable() {
    return DataTable("T", {{"Name", ColumnType::Text}, {"On", ColumnType::YesNo}, {"Count", ColumnType::Integer}});
}

struct YesNoCase {
    QVariant in;
    QVariant stored;
};

} // namespace

TEST(DataTable, YesNoColumnsStoreYesOrNoFromWhatPageCodeSets) {
    // The cases run in order over one cell: the null case follows a stored false and so shows that
    // null clears it, and text with no yes/no meaning is stored as null, not as No.
    const YesNoCase cases[] = {
        {1, true},         {0, false},          {QVariant(true), true}, {QVariant(false), false},
        {"True", true},    {"false", false},    {"1", true},            {"0", false},
        {int(Qt::Checked), true}, {int(Qt::Unchecked), false}, {QVariant(), QVariant()}, {"maybe", QVariant()},
    };
    DataTable t = makeTable();
    t.addRow();
    for (const auto& c : cases) {
        t.setValue(0, 1, c.in);
        EXPECT_EQ(t.value(0, 1), c.stored) << c.in.toString().toStdString();
    }
}

TEST(DataTable, IntegerAndTextColumnsConvert) {
    DataTable t = makeTable();
    // Values are given in column order: the number 42 becomes text, and the blanks around 17 are
    // ignored.
    t.addRow({42, true, " 17 "});
    EXPECT_EQ(t.value(0, 0), QVariant("42"));
    EXPECT_EQ(t.value(0, 2), QVariant(qlonglong(17)));
    // Text that is no number empties the cell; the earlier 17 must not stay.
    t.setValue(0, 2, "x");
    EXPECT_TRUE(t.value(0, 2).isNull());
}

TEST(DataTable, OutOfRangeAccessReadsNothingAndWritesNothing) {
    DataTable t = makeTable();
    t.addRow();
    // With one row and three columns, row 1 and column 3 are the first indexes past the end.
    EXPECT_FALSE(t.value(1, 0).isValid());
    EXPECT_FALSE(t.value(0, 3).isValid());
    EXPECT_FALSE(t.value(-1, 0).isValid());
    EXPECT_FALSE(t.setValue(5, 0, "a"));
    EXPECT_FALSE(t.setValue(0, -1, "a"));
    EXPECT_EQ(t.columnIndex("Missing"), -1);
    EXPECT_FALSE(t.setValue(0, "Missing", "a"));
}

TEST(DataTable, CodesLiveInUserRoleBesideTheText) {
    DataTable t = makeTable();
    t.addRow();
    t.setValue(0, 0, "Delay");
    t.setCode(0, 0, 2);
    EXPECT_EQ(t.data(t.index(0, 0), Qt::DisplayRole), QVariant("Delay"));
    EXPECT_EQ(t.data(t.index(0, 0), Qt::UserRole), QVariant(2));
    // The test never sets this yes/no cell, and it still has to show as an unticked box.
    EXPECT_EQ(t.data(t.index(0, 1), Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

TEST(DataTable, ChangesAreSignalledOnlyWhenTheValueChanges) {
    DataTable t = makeTable();
    t.setRowCount(2);
    QSignalSpy spy(&t, &QAbstractItemModel::dataChanged);
    t.setValue(1, 0, "a");
    t.setValue(1, 0, "a");
    t.setValue(1, 1, 1);
    t.setValue(1, 1, true);
    // Four calls, two signals: the repeated "a" changes nothing, and true after 1 is no change
    // either, because both are stored as the same yes/no value.
    EXPECT_EQ(spy.count(), 2);
    t.setRowCount(0);
    EXPECT_EQ(t.rowCount(), 0);
}

TEST(DataSetSchema, TablesWithoutGridsStillKeepTheirRows) {
    auto set = buildNewDataSet();
    for (const char* name : {"Table8", "Table17", "Table21", "Table44"}) {
        DataTable* t = set->table(name);
        ASSERT_NE(t, nullptr) << name;
        // Guards the premise of the test: it fails as soon as a grid is defined for one of these
        // tables.
        for (const GridDef& g : gridDefs()) EXPECT_NE(g.table, QString(name));
        t->addRow();
        t->setValue(0, 0, "1");
        EXPECT_EQ(t->value(0, 0).toString(), "1") << name;
    }
}

TEST(DataSetSchema, ColumnTypesFollowTheGridsAndTheNamedExceptions) {
    auto set = buildNewDataSet();
    struct TypeCase {
        const char* table;
        const char* column;
        ColumnType type;
    };
    const TypeCase cases[] = {
        {"Table2", "Bell", ColumnType::YesNo},           // no grid shows it as a check box
        {"Table2", "Status", ColumnType::YesNo},         // a check box of its grid
        {"Table2", "Zone Type", ColumnType::Text},
        {"Table8", "Everyday", ColumnType::YesNo},
        {"Table20", "Always", ColumnType::YesNo},
        {"Table44", "MondayT44", ColumnType::YesNo},
        {"Table1", "RecordIndex", ColumnType::Integer},
        {"Table17", "Temp8T17", ColumnType::Integer},
        {"Table17", "Partition1T17", ColumnType::Integer},
        {"Table17", "Status1T17", ColumnType::Text},
        {"Table27", "StayTab", ColumnType::YesNo},
        {"TableHarvosk", "User10Tharvosk", ColumnType::YesNo},
    };
    for (const auto& c : cases) {
        DataTable* t = set->table(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        const int i = t->columnIndex(c.column);
        // Stops at a missing column, whose index of -1 would otherwise be used on columns() below.
        ASSERT_GE(i, 0) << c.table << "/" << c.column;
        EXPECT_EQ(t->columns()[i].type, c.type) << c.table << "/" << c.column;
    }
}

TEST(GridDefs, ColumnListsExpandRangesInStep) {
    // The parts expand to 1 + 3 + 2 + 1 = 7 columns. The number runs in step on both sides of the
    // equals sign, so indexes 1 to 3 pair User1 with User1T47 up to User3 with User3T47.
    const auto cols = parseGridColumns("No.:r|User#1-3=User#1-3T47:x|=Part#1-2T5|Action:b");
    ASSERT_EQ(cols.size(), 7u);
    EXPECT_EQ(cols[0].header, "No.");
    EXPECT_TRUE(cols[0].readOnly);
    EXPECT_EQ(cols[3].header, "User3");
    EXPECT_EQ(cols[3].tableColumn, "User3T47");
    EXPECT_EQ(cols[3].kind, GridColumnKind::Check);
    // Nothing before the equals sign leaves the header empty while the table column still expands;
    // indexes 4 and 5 are Part1T5 and Part2T5.
    EXPECT_EQ(cols[5].header, "");
    EXPECT_EQ(cols[5].tableColumn, "Part2T5");
    EXPECT_EQ(cols[6].kind, GridColumnKind::Button);
    // A button entry without an equals sign is bound to no table column.
    EXPECT_TRUE(cols[6].tableColumn.isEmpty());
}
