#pragma once
// Where each grid of the main window stands, which table it shows and which columns in which order.
// Pure data: the widget side builds views from it, tests compare it with what the window reports.
#include <QString>
#include <vector>

enum class GridColumnKind { Text, Choice, Check, Button };

struct GridColumnDef {
    QString header;      // default English header ("" = no header)
    QString tableColumn; // bound table column ("" = unbound button column)
    GridColumnKind kind = GridColumnKind::Text;
    bool readOnly = false;
    bool hidden = false;
};

struct GridDef {
    QString objectName;
    QString table;
    QString parent;      // objectName of the tab page that holds the grid
    bool hidden = false; // the grid itself starts hidden
    bool tracked = false; // cell changes mark the configuration changed
    bool enter = false;   // entering the grid commits and locks "--" cells
    std::vector<GridColumnDef> columns;
};

// Parses one column list: '|'-separated items "Header[=TableColumn][:flags]" (no '=': the header
// names the column), flags r read-only, c choice list, x check box, b unbound button, h hidden;
// "#a-b" in the header and the column expands both in step. allReadOnly marks every column.
std::vector<GridColumnDef> parseGridColumns(const char* list, bool allReadOnly = false);

// Every grid of the main window.
const std::vector<GridDef>& gridDefs();
const GridDef* findGridDef(const QString& objectName);
