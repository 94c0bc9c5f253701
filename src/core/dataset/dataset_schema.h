#pragma once
// The tables of the main window's data set, with their columns in index order and their types.
#include "core/dataset/data_table.h"

#include <QStringList>
#include <vector>

struct TableSchema {
    QString name;
    std::vector<DataColumn> columns;
};

// Expands a '|'-separated list of names where "#a-b" inside a name stands for the numbers a to b
// ("Part#1-4T26" -> "Part1T26" ... "Part4T26").
QStringList expandNames(const char* list);

// Every table of "NewDataSet" in the order the window creates them.
const std::vector<TableSchema>& dataSetSchema();

// Builds the data set with every table (no rows).
std::unique_ptr<DataSet> buildNewDataSet();
