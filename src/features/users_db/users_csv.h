#pragma once
// The users list as CSV files: the three export forms (with valid-from, 23 fields; without it,
// 18 fields; a plain number list), and the two import paths: the record protocol's loader
// (18 fields per entry) and the whole-file loader of mode 0 and the older models (a number list,
// 18 or 23 fields). Files are UTF-8 (a BOM accepted), written CR LF and read LF or CR LF; fields
// are separated by ";" and a field holding ";", a quote, CR or LF is quoted (RFC 4180).
// Valid-until and valid-from are local time in files, UTC seconds in the records.
#include "features/users_db/user_records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace users_db {

// One user as the users grid holds it.
struct UserRow {
    int recordIndex = -1;          // the device record index; -1 when not on the device yet
    UserRecord record;
    std::int32_t validFrom = -1;   // UTC seconds; -1 none (mode 0 records with valid-from only)
    bool removed = false;          // marked for removal
    bool operator==(const UserRow&) const = default;
};

enum class CsvForm {
    WithValidFrom,  // scheduler columns and valid-from: 23 fields
    Schedulers,     // scheduler columns, no valid-from: 18 fields
    Numbers,        // "Tel Number" and one number per line
};

struct UsersDbModel {
    bool dualFormat = false;  // the dual phone format: a leading "+" is kept
    bool vitrol = false;      // one output only: relay "1"
    int maxRecords = kMaxRecords;
};

// The export file of the rows, CR LF line ends, without a BOM.
QByteArray exportCsv(const QList<UserRow>& rows, CsvForm form);

// The fields of every line of a file: the BOM dropped, LF or CR LF line ends, quotes honoured
// (a quoted field may hold ";", "," and line ends). A line with no ";" outside quotes is split at
// ",". Empty lines are left out; `lineNumbers` (when given) receives each line's number (1-based).
QList<QStringList> splitCsv(const QByteArray& bytes, QList<int>* lineNumbers = nullptr);

// The UTF-8 text cut to `bytes` bytes without splitting a character.
QByteArray cutUtf8(const QString& text, int bytes);

// A record-protocol entry: 18 fields and a number.
bool IsValidFileEntry(const QStringList& fields);
// The tool's own header line (its "Tel Number" field would pass as an entry).
bool isHeaderLine(const QStringList& fields);

// A telephone number as the new-record dialog and the importers take it: a leading "+" removed
// for the check, then 4 to 14 digits (13 after a "+"). The stored form keeps the "+" only with
// the dual format on. Empty on a wrong number.
QByteArray checkedPhone(const QString& text, bool dualFormat);

// One entry of 18 or 23 fields; the reason (for the error log) when it is refused.
struct ParsedEntry {
    bool ok = false;
    UserRow row;
    QString reason;
};
ParsedEntry ParseFileEntrie(const QStringList& fields, const UsersDbModel& model);

// The record protocol's import: every valid entry in file order, up to the model's maximum.
struct CsvImport {
    QList<UserRow> rows;
    QStringList skipped;  // error-log lines of the entries left out, with their line numbers
    int dropped = 0;      // entries past the maximum
    QString error;        // "File is empty or corrupted." when no entry is valid
};
CsvImport LoadFromFile(const QByteArray& bytes, const UsersDbModel& model);

// The whole-file import of mode 0 and the older models.
struct WholeFileModel {
    UsersDbModel base;
    bool schedulers = true;  // the model's records hold scheduler fields
    bool validFrom = false;  // ... and valid-from
    int layoutIndex = 0;     // the Vitrol from layout index 2 takes scheduler files
};
struct WholeFileImport {
    QList<UserRow> rows;
    QStringList skipped;
    QString error;       // the refusal text (shown titled "Error"); empty when loaded
    bool limit = false;  // the file held more entries than the model's maximum (rows cut)
};
WholeFileImport loadWholeFile(const QByteArray& bytes, const WholeFileModel& model);

// Which import a device takes: the record protocol (modes 1 to 3) or the whole file.
enum class ImportPath { RecordProtocol, WholeFile };
inline ImportPath importPath(int uDatabaseEnabled) {
    return uDatabaseEnabled >= 1 && uDatabaseEnabled <= 3 ? ImportPath::RecordProtocol : ImportPath::WholeFile;
}

} // namespace users_db
