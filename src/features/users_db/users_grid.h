#pragma once
// The users grid's table ("Table1") and the rules of the users window that need no widget: the
// rows to and from the table, the new-record check, find, and where loaded entries go.
#include "features/users_db/users_csv.h"

#include <QList>
#include <QMap>
#include <QString>

class DataTable;

namespace users_db {

// The relay choice entries (code 0, 1, 2 = relay 1, 2, both).
QStringList relayItems(bool vitrol);

// Fills the table with the rows (valid-until and valid-from in local time).
void fillTable(DataTable& table, const QList<UserRow>& rows);
// The row of the table; a wrong cell (a date or counter that is no number) leaves the field as it
// was in `base`.
UserRow rowFromTable(const DataTable& table, int row, const UserRow& base = {});
QList<UserRow> rowsFromTable(const DataTable& table);

// The new-record request: the number as typed, the numbers in the grid.
struct NewRecordCheck {
    QByteArray phone;  // the stored form; empty when refused
    QString text;      // the refusal
    QString title;
    bool clearBox = false;
};
NewRecordCheck checkNewRecord(const QString& number, const QList<QByteArray>& inGrid, bool dualFormat);
// The same number, with or without a "+".
bool samePhone(const QByteArray& a, const QByteArray& b);

// Find: the rows whose number (or name) contains the text.
struct FindResult {
    bool refused = false;  // fewer than 2 characters
    QList<int> rows;
    QString text;          // the refusal, or "Results: N values" / "Results: No values was found"
};
FindResult findUsers(const QList<UserRow>& rows, const QString& text, bool byName);

// Where the loaded entries go: index -> record to write (empty records for the device's surplus).
struct ImportPlan {
    QMap<int, UserRecord> writes;
    int duplicates = 0;  // entries whose number is already in the grid (or earlier in the file)
    bool limit = false;  // the maximum was reached before every entry was placed
};
// `current`: the grid's records by device index.
ImportPlan planImport(const QMap<int, UserRecord>& current, const QList<UserRow>& file, bool overwrite, int maxRecords);

} // namespace users_db
