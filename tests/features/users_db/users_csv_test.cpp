// The users list's CSV files and the window's rules without widgets: the importers' entry checks
// as one table, the three export forms byte for byte, export -> import -> export, the whole-file
// loader's refusals, the new-record check, find, and where loaded entries go.
#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "core/helpers/crc.h"
#include "features/users_db/users_grid.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace users_db;

namespace {

// Local time three hours east of UTC, without summer time: files hold local time.
class UsersCsv : public ::testing::Test {
protected:
    // Runs once before the first test of this suite. In a POSIX TZ string the sign counts
    // westwards, so "XYZ-3" is UTC+3, not UTC-3. tzset() makes the C library take up the new zone;
    // without it the dates written and read here would depend on the machine's own zone. The
    // setting stays in force for the rest of the process.
    static void SetUpTestSuite() {
        setenv("TZ", "XYZ-3", 1);
        tzset();
    }
};

// The header of the 18-field form, with three leading columns, eight schedulers, five parts of the
// valid-until and two ring columns. It holds no line end, so that a test can add CRLF or a bare LF
// itself.
constexpr const char* kHeader18 =
    "User Name;Tel Number;Relay No.;Sch.1 (1-true 0-false);Sch.2 (1-true 0-false);Sch.3 (1-true 0-false);"
    "Sch.4 (1-true 0-false);Sch.5 (1-true 0-false);Sch.6 (1-true 0-false);Sch.7 (1-true 0-false);"
    "Sch.8 (1-true 0-false);Year (Valid until);Month (Valid until);Day (Valid until);Hour (Valid until);"
    "Minute (Valid until);Ring Counter;Ring Counter Status";

// Builds an expected or exported row. The defaults stand for what the file leaves blank: -1 is no
// date and 0xFFFFFFFF is no ring counter or status. validFrom comes last and is set on the row,
// since the record itself has no such field. recordIndex and removed keep the defaults of UserRow.
UserRow row(const char* phone, const char* name, std::uint8_t relay = 1, std::uint32_t schedulers = 0,
            std::int32_t until = -1, std::uint32_t ring = 0xFFFFFFFFu, std::uint32_t status = 0xFFFFFFFFu,
            std::int32_t from = -1) {
    UserRow r;
    r.record.phone = phone;
    r.record.name = name;
    r.record.relay = relay;
    r.record.schedulers = schedulers;
    r.record.validUntil = until;
    r.record.ringCounter = ring;
    r.record.ringStatus = status;
    r.validFrom = from;
    return r;
}

// 2025-03-07 09:05 local (UTC+3) = 06:05 UTC.
constexpr std::int32_t kMarch7 = 1741327500;
// 2024-12-31 23:59 local = 20:59 UTC.
constexpr std::int32_t kNewYearsEve = 1735678740;

// Guards the other tests. If the zone did not take effect, this one fails and explains why the
// date columns elsewhere are off by hours.
TEST_F(UsersCsv, TheLocalTimeOfTheFixtureIsThreeHoursEast) {
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(kMarch7).toLocalTime().toString("yyyy-MM-dd HH:mm"), "2025-03-07 09:05");
}

TEST_F(UsersCsv, EntriesOfTheRecordProtocolLoader) {
    // One file, the two model switches it is read with, and what must come out. skipped is a
    // count, because the wording of the reasons is not part of this table, and empty tells whether
    // the error text is expected.
    struct Case {
        const char* name;
        QByteArray file;
        bool dual;
        bool vitrol;
        QList<UserRow> rows;  // expected
        int skipped;
        bool empty;           // "File is empty or corrupted."
    };
    // Has 18 fields. The scheduler columns 1;1;0;0;0;0;0;1 set bits 0, 1 and 7, which gives 0x83
    // in the row below, and 2025;3;7;9;5 is local time, so it becomes kMarch7.
    const QByteArray plain = "Jonas;37060012345;2;1;1;0;0;0;0;0;1;2025;3;7;9;5;10;4";
    const UserRow jonas = row("37060012345", "Jonas", 2, 0x83, kMarch7, 10, 4);
    // Some rules show only when cases are read together. A file whose lines were all refused gives
    // the same error as an empty one, while a single good line clears it. A number may take 14
    // characters with a kept "+" counted in, so "+" and 14 digits is refused although 14 digits
    // alone pass. The header line is left out without being counted as skipped, and an over-long
    // name is cut where an over-long number is refused.
    const Case cases[] = {
        {"18 fields", plain + "\r\n", false, false, {jonas}, 0, false},
        {"17 fields skipped", "Jonas;37060012345;2;1;1;0;0;0;0;0;1;2025;3;7;9;5;10\r\n", false, false, {}, 1, true},
        {"23 fields are not the record protocol's", "A;37060012345;1;0;0;0;0;0;0;0;0;;;;;;;;;;;;\r\n", false, false, {}, 1, true},
        {"the tool's own header line is no user", QByteArray(kHeader18) + "\r\n" + plain + "\r\n", false, false, {jonas}, 0, false},
        {"LF line ends", QByteArray(kHeader18) + "\n" + plain + "\n", false, false, {jonas}, 0, false},
        {"a BOM and no last line end", "\xEF\xBB\xBF" + plain, false, false, {jonas}, 0, false},
        {"\"abc\" as number", "Jonas;abc;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false, {}, 1, true},
        {"3 digits", "Jonas;370;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false, {}, 1, true},
        {"16 digits refused, not cut", "Jonas;3706001234567890;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false, {}, 1, true},
        {"14 digits", "Jonas;37060012345678;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false, {row("37060012345678", "Jonas")}, 0, false},
        {"\"+\" kept with the dual format", "J;+37060012345;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", true, false, {row("+37060012345", "J")}, 0, false},
        {"\"+\" dropped without it", "J;+37060012345;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false, {row("37060012345", "J")}, 0, false},
        {"14 digits after a kept \"+\" refused", "J;+37060012345678;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", true, false, {}, 1, true},
        {"a quoted name with \";\"", "\"Ona;Jonas\";37060012345;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false,
         {row("37060012345", "Ona;Jonas")}, 0, false},
        {"a quoted name with a quote", "\"Ona \"\"J\"\"\";37060012345;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false,
         {row("37060012345", "Ona \"J\"")}, 0, false},
        {"the name cut to 15 bytes", "Abcdefghijklmnopq;37060012345;1;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false,
         {row("37060012345", "Abcdefghijklmno")}, 0, false},
        {"commas where no \";\"", "Jonas,37060012345,1,0,0,0,0,0,0,0,0,,,,,,,\r\n", false, false, {row("37060012345", "Jonas")}, 0, false},
        {"the both text is relay 3", "J;37060012345;BOTH;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, false, {row("37060012345", "J", 3)}, 0, false},
        {"the both text is refused on the Vitrol", "J;37060012345;BOTH;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, true, {}, 1, true},
        {"relay 2 refused on the Vitrol", "J;37060012345;2;0;0;0;0;0;0;0;0;;;;;;;\r\n", false, true, {}, 1, true},
        {"a date that is no number", "J;37060012345;1;0;0;0;0;0;0;0;0;2025;x;7;9;5;;\r\n", false, false, {}, 1, true},
        {"a two-digit year", "J;37060012345;1;0;0;0;0;0;0;0;0;25;3;7;9;5;;\r\n", false, false, {}, 1, true},
        {"a counter that is no number", "J;37060012345;1;0;0;0;0;0;0;0;0;;;;;;ten;\r\n", false, false, {}, 1, true},
        {"a ring status above the counter is the counter", "J;37060012345;1;0;0;0;0;0;0;0;0;;;;;;3;9\r\n", false, false,
         {row("37060012345", "J", 1, 0, -1, 3, 3)}, 0, false},
        {"bad lines skipped, good kept", "J;abc;1;0;0;0;0;0;0;0;0;;;;;;;\r\n" + plain + "\r\n", false, false, {jonas}, 1, false},
        {"an empty file", "", false, false, {}, 0, true},
    };
    for (const Case& c : cases) {
        // Puts the case's name into a failure message, as the checks below are the same lines for
        // the whole table.
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so that no switch carries over. The maximum stays at its
        // default, which none of these short files reaches.
        UsersDbModel model;
        model.dualFormat = c.dual;
        model.vitrol = c.vitrol;
        const CsvImport got = LoadFromFile(c.file, model);
        EXPECT_EQ(got.rows, c.rows);
        // The reasons for the skipped lines are printed on a mismatch, which shows which entry
        // check refused the line.
        EXPECT_EQ(got.skipped.size(), c.skipped) << got.skipped.join(" | ").toStdString();
        // Cases without the error compare with a null QString, which equals any empty one, so an
        // unexpected error text also fails here.
        EXPECT_EQ(got.error, c.empty ? QString("File is empty or corrupted.") : QString());
    }
}

TEST_F(UsersCsv, SkippedLinesNameTheirLineNumber) {
    const QByteArray file = QByteArray(kHeader18) + "\r\nJ;37060012345;1;0;0;0;0;0;0;0;0;;;;;;;\r\n\r\nJ;abc;1;0;0;0;0;0;0;0;0;;;;;;;\r\n";
    const CsvImport got = LoadFromFile(file, {});
    ASSERT_EQ(got.skipped.size(), 1);
    EXPECT_TRUE(got.skipped[0].startsWith("line 4:")) << got.skipped[0].toStdString();
}

// Good entries beyond maxRecords are counted in dropped. With five entries and a maximum of 3,
// three rows are kept and 2 are dropped, so the caller can tell the user that the file held more.
TEST_F(UsersCsv, EntriesPastTheMaximumAreDropped) {
    QByteArray file;
    // The appended digit makes five different numbers of 11 digits, 37060000000 to 37060000004, so
    // no entry is refused for its number and the maximum alone decides.
    for (int i = 0; i < 5; ++i) file += "U;3706000000" + QByteArray::number(i) + ";1;0;0;0;0;0;0;0;0;;;;;;;\r\n";
    UsersDbModel model;
    model.maxRecords = 3;
    const CsvImport got = LoadFromFile(file, model);
    EXPECT_EQ(got.rows.size(), 3);
    EXPECT_EQ(got.dropped, 2);
}

TEST_F(UsersCsv, TheThreeExportFormsByteForByte) {
    // The first row fills all the fields and the second leaves its dates and ring values unset.
    // The second also has a name with the separator in it, a "+" and relay 3, the values that need
    // special writing.
    const QList<UserRow> rows = {row("37060012345", "Jonas", 2, 0x83, kMarch7, 10, 4, kNewYearsEve),
                                 row("+37069900000", "Ona;Petras", 3, 0, -1)};
    // An unset date becomes five empty fields and unset ring values two, so the number of columns
    // stays at 18. Relay 3 is written as BOTH, a name with ";" is put in quotes, and day, month,
    // hour and minute have no leading zero: 09:05 is 9;5.
    const QByteArray schedulers = QByteArray(kHeader18) + "\r\n"
                                  "Jonas;37060012345;2;1;1;0;0;0;0;0;1;2025;3;7;9;5;10;4\r\n"
                                  "\"Ona;Petras\";+37069900000;BOTH;0;0;0;0;0;0;0;0;;;;;;;\r\n";
    EXPECT_EQ(exportCsv(rows, CsvForm::Schedulers), schedulers);
    // The five valid-from columns stand between the schedulers and the valid-until, which makes 11
    // + 5 + 5 + 2 = 23 fields. In the first row 2024;12;31;23;59 is kNewYearsEve in local time; a
    // date written in UTC would end in 20;59.
    const QByteArray withFrom =
        "User Name;Tel Number;Relay No.;Sch.1 (1-true 0-false);Sch.2 (1-true 0-false);Sch.3 (1-true 0-false);"
        "Sch.4 (1-true 0-false);Sch.5 (1-true 0-false);Sch.6 (1-true 0-false);Sch.7 (1-true 0-false);"
        "Sch.8 (1-true 0-false);Year (Valid from);Month (Valid from);Day (Valid from);Hour (Valid from);"
        "Minute (Valid from);Year (Valid until);Month (Valid until);Day (Valid until);Hour (Valid until);"
        "Minute (Valid until);Ring Counter;Ring Counter Status\r\n"
        "Jonas;37060012345;2;1;1;0;0;0;0;0;1;2024;12;31;23;59;2025;3;7;9;5;10;4\r\n"
        "\"Ona;Petras\";+37069900000;BOTH;0;0;0;0;0;0;0;0;;;;;;;;;;;;\r\n";
    EXPECT_EQ(exportCsv(rows, CsvForm::WithValidFrom), withFrom);
    // The plain list keeps the "+" and carries no other field, so names, relays and dates cannot
    // be had back from it.
    EXPECT_EQ(exportCsv(rows, CsvForm::Numbers), "Tel Number\r\n37060012345\r\n+37069900000\r\n");
}

TEST_F(UsersCsv, ExportImportExportIsIdentical) {
    // Values that could be lost on the way: a name with both separator and quotes, letters of two
    // bytes in UTF-8, all eight schedulers, and a number of four digits. A ring counter of 0 must
    // come back as 0 and not as the unset 0xFFFFFFFF, which the other use of the column would turn
    // into an empty field.
    const QList<UserRow> rows = {row("37060012345", "Jonas", 2, 0x83, kMarch7, 10, 4),
                                 row("+37069900000", "Ona;\"P\"", 3, 0xFF, kNewYearsEve, 0, 0),
                                 row("8612", "Žydrūnė", 1, 0, -1)};
    UsersDbModel model;
    // Needed for the "+" of the second row. Without the dual format the importer drops it, and the
    // rows would no longer be equal.
    model.dualFormat = true;
    const QByteArray first = exportCsv(rows, CsvForm::Schedulers);
    const CsvImport back = LoadFromFile(first, model);
    ASSERT_TRUE(back.error.isEmpty());
    EXPECT_EQ(back.rows, rows);
    // Comparing the bytes as well as the rows shows that the importer's output is in the form the
    // exporter expects, so that repeated saving and loading does not change a file.
    EXPECT_EQ(exportCsv(back.rows, CsvForm::Schedulers), first);
    // The 23-field form through the whole-file loader of a model with valid-from.
    QList<UserRow> withFrom = rows;
    // One row gets a valid-from and the others keep -1, so the full form is tried with both filled
    // and empty date columns.
    withFrom[0].validFrom = kNewYearsEve;
    const QByteArray full = exportCsv(withFrom, CsvForm::WithValidFrom);
    WholeFileModel whole;
    // The common settings, the dual format among them, sit in base; the switch for valid-from
    // belongs to the whole-file model itself.
    whole.base = model;
    whole.validFrom = true;
    const WholeFileImport again = loadWholeFile(full, whole);
    ASSERT_TRUE(again.error.isEmpty()) << again.error.toStdString();
    EXPECT_EQ(again.rows, withFrom);
    EXPECT_EQ(exportCsv(again.rows, CsvForm::WithValidFrom), full);
}

TEST_F(UsersCsv, WholeFileLoader) {
    // rows is a count here, since the field checks are covered by the record loader's table.
    // skipped holds the exact messages, and an empty error means that the load succeeded.
    struct Case {
        const char* name;
        QByteArray file;
        bool schedulers;
        bool vitrol;
        int layoutIndex;
        int max;
        int rows;
        QStringList skipped;
        QString error;
    };
    // This entry has 11 filled and 7 empty fields, the next one 11 and 12, so the two differ in
    // their field count, 18 against 23, and both must be accepted in one file.
    const QByteArray e18 = "Jonas;37060012345;1;1;0;0;0;0;0;0;0;;;;;;;\r\n";
    const QByteArray e23 = "Ona;37060054321;1;0;0;0;0;0;0;0;0;;;;;;;;;;;;\r\n";
    const QString refused = "Can not upload database for current device version.";
    // A plain list is recognised by its header line and loads even where the model has no
    // schedulers or is a Vitrol below layout index 2; the same length of first line without that
    // header is refused. An error does not always mean no rows: at the maximum of 2, the third
    // record sets the error and the two before it stay. A record with a wrong field count is
    // reported by its position and its count, here no.2 with 5 fields, and reading goes on.
    const Case cases[] = {
        {"the tool's plain list loads (shorter than 16)", "Tel Number\r\n37060012345\r\n8612\r\n", false, true, 0, 100, 2, {}, {}},
        {"a plain list's bad number is skipped", "Tel Number\r\n37060012345\r\nabc\r\n", true, false, 0, 100, 1, {"line 3: wrong telephone number"}, {}},
        {"a first line shorter than 16", "3706001234\r\n", true, false, 0, 100, 0, {}, refused},
        {"a model without schedulers", e18, false, false, 0, 100, 0, {}, refused},
        {"the Vitrol below layout index 2", e18, true, true, 1, 100, 0, {}, refused},
        {"the Vitrol from layout index 2", e18, true, true, 2, 100, 1, {}, {}},
        {"18 and 23 fields", e18 + e23, true, false, 0, 100, 2, {}, {}},
        {"a wrong count is logged and skipped", e18 + "Ona;37060054321;1;0;0\r\n" + e23, true, false, 0, 100, 2,
         {"Loading database from file: corrupted record no.2 [5]"}, {}},
        {"the model's maximum", e18 + e23 + e18, true, false, 0, 2, 2, {}, "Max records limit has been reached. [2]"},
        {"an empty file", "", true, false, 0, 100, 0, {}, "File is empty or corrupted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields the table does not name, such as validFrom, stay at their defaults. The
        // 23-field entry is thus accepted by its form, without the test switching valid-from on.
        WholeFileModel m;
        m.schedulers = c.schedulers;
        m.base.vitrol = c.vitrol;
        m.layoutIndex = c.layoutIndex;
        m.base.maxRecords = c.max;
        const WholeFileImport got = loadWholeFile(c.file, m);
        EXPECT_EQ(got.rows.size(), c.rows);
        EXPECT_EQ(got.skipped, c.skipped);
        EXPECT_EQ(got.error, c.error);
    }
}

TEST_F(UsersCsv, NewRecordCheck) {
    // stored is the number as it will be kept and is empty on a refusal. clear tells whether the
    // window should empty its input box.
    struct Case {
        const char* name;
        const char* typed;
        bool dual;
        QByteArray stored;
        const char* text;
        const char* title;
        bool clear;
    };
    // One number with a "+" and one without, because the search for a duplicate ignores the sign.
    const QList<QByteArray> grid = {"37060012345", "+37069900000"};
    // A wrong format leaves the typed text in place so that it can be corrected, while a number
    // already in use asks for the box to be cleared. Blanks alone count as empty and get a message
    // and title of their own, not the format message. The accepted length ends at 14 digits, as in
    // the importers.
    const Case cases[] = {
        {"a new number", "37061111111", false, "37061111111", "", "", false},
        {"\"12\"", "12", false, {}, "Wrong Telephone number format.", "Database Management", false},
        {"letters", "3706abc", false, {}, "Wrong Telephone number format.", "Database Management", false},
        {"14 digits, past a 32-bit number", "37060012345678", false, "37060012345678", "", "", false},
        {"15 digits", "370600123456789", false, {}, "Wrong Telephone number format.", "Database Management", false},
        {"\"+\" without the dual format", "+37061111111", false, "37061111111", "", "", false},
        {"\"+\" with it", "+37061111111", true, "+37061111111", "", "", false},
        {"a number in the grid", "37060012345", false, {}, "Specified Telephone number is already in use.", "Database Management", true},
        {"the grid's number with a \"+\"", "37069900000", false, {}, "Specified Telephone number is already in use.", "Database Management", true},
        {"empty", "  ", false, {}, "It is necessarry to enter Telephone number", "Warning", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NewRecordCheck got = checkNewRecord(QString::fromUtf8(c.typed), grid, c.dual);
        EXPECT_EQ(got.phone, c.stored);
        EXPECT_EQ(got.text, QString::fromUtf8(c.text));
        EXPECT_EQ(got.title, QString::fromUtf8(c.title));
        EXPECT_EQ(got.clearBox, c.clear);
    }
}

TEST_F(UsersCsv, Find) {
    // The third number contains both "37" and "123" away from its start, so the results show that
    // a match may lie anywhere in the number.
    const QList<UserRow> rows = {row("37060012345", "Jonas"), row("37169900000", "Ona"), row("861237", "Petras")};
    struct Case {
        const char* text;
        bool byName;
        bool refused;
        QList<int> hits;
        const char* shown;
    };
    // One character is refused, which is different from a search without hits: refused stays false
    // for "999999". The search by name ignores case, since "on" finds both Jonas and Ona. The hits
    // are row positions in rising order.
    const Case cases[] = {
        {"7", false, true, {}, "Please provide more accurate search value."},
        {"37", false, false, {0, 1, 2}, "Results: 3 values"},
        {"123", false, false, {0, 2}, "Results: 2 values"},
        {"999999", false, false, {}, "Results: No values was found"},
        {"on", true, false, {0, 1}, "Results: 2 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FindResult f = findUsers(rows, c.text, c.byName);
        EXPECT_EQ(f.refused, c.refused);
        EXPECT_EQ(f.rows, c.hits);
        EXPECT_EQ(f.text, QString::fromUtf8(c.shown));
    }
}

TEST_F(UsersCsv, WhereLoadedEntriesGo) {
    UserRecord a, b;
    a.phone = "37060000001";
    b.phone = "37060000002";
    // Indices 1 to 3 are free on purpose, to show whether the plan fills gaps.
    const QMap<int, UserRecord> current = {{0, a}, {4, b}};
    const QList<UserRow> file = {row("37060000009", "N"), row("+37060000002", "dup"), row("37060000008", "M")};
    // Add: after the last index, the grid's numbers skipped.
    const ImportPlan add = planImport(current, file, false, 100);
    // The first new entry goes to 5, one past the highest index 4, and the gap at 1 to 3 stays
    // free. The duplicate takes no index, so the third entry of the file follows at 6.
    EXPECT_EQ(add.writes.keys(), (QList<int>{5, 6}));
    EXPECT_EQ(add.writes[5].phone, "37060000009");
    EXPECT_EQ(add.duplicates, 1);
    EXPECT_FALSE(add.limit);
    // Overwrite: in order from 0, the device's surplus record emptied.
    const ImportPlan over = planImport(current, file, true, 100);
    // Overwriting does not look for duplicates, so all three entries are written. Index 4 is
    // written as an empty record because the device still holds one there; index 3 is absent from
    // the current records and needs no write.
    EXPECT_EQ(over.writes.keys(), (QList<int>{0, 1, 2, 4}));
    EXPECT_EQ(over.writes[1].phone, "+37060000002");
    EXPECT_TRUE(over.writes[4].empty());
    // The maximum.
    const ImportPlan full = planImport(current, file, false, 6);
    // With a maximum of 6 the last usable index is 5. The first entry takes it, the duplicate is
    // passed over, and the third would need index 6, which sets limit.
    EXPECT_EQ(full.writes.keys(), (QList<int>{5}));
    EXPECT_TRUE(full.limit);
}

TEST_F(UsersCsv, TheGridTableRoundTrip) {
    const std::unique_ptr<DataSet> set = buildNewDataSet();
    DataTable* t = set->table("Table1");
    ASSERT_NE(t, nullptr);
    DataTable& table = *t;
    QList<UserRow> rows = {row("37060012345", "Jonas", 2, 0x83, kMarch7, 10, 4, kNewYearsEve), row("8612", "Ona", 3)};
    // The record index differs from the row's position and one row is marked as removed, so the
    // comparison below fails if the table loses either of them.
    rows[0].recordIndex = 7;
    rows[1].recordIndex = 0;
    rows[1].removed = true;
    fillTable(table, rows);
    EXPECT_EQ(table.value(0, "DeleteTime_year").toString(), "2025");
    // The grid shows two digits for the hour, unlike the CSV files, where the same hour is written
    // as 9.
    EXPECT_EQ(table.value(0, "DeleteTime_hour").toString(), "09");
    EXPECT_EQ(rowsFromTable(table), rows);
    // A date cell that is no number leaves the valid-until as it was.
    table.setValue(0, "DeleteTime_month", "x");
    // The third argument supplies the values to keep where a cell cannot be read. One bad part is
    // enough to keep the whole old date; it is not put together from the remaining cells.
    EXPECT_EQ(rowFromTable(table, 0, rows[0]).record.validUntil, kMarch7);
}

} // namespace

namespace {

// The whole users file of mode 0: 56-byte records with valid-from and their CRC-8 in byte 55,
// 16-byte records of the number alone (no "+"); empty records are left out.
TEST(WholeUsersFile, RecordsOfBothSizes) {
    UserRecord r;
    r.phone = "+37060012345";
    r.name = "Jonas";
    r.relay = 2;
    r.schedulers = 0x81;
    r.validUntil = 1741327500;
    // The 56 zero bytes appended are a second, empty record. Decoding must pass over it, so two
    // records' worth of bytes give one entry.
    const QByteArray v3 = encodeWholeRecord(r, 1735678740, kRecordSizeV3) + QByteArray(kRecordSizeV3, '\0');
    ASSERT_EQ(v3.size(), 2 * kRecordSizeV3);
    const auto* p = reinterpret_cast<const std::uint8_t*>(v3.constData());
    // The check covers bytes 0 to 54, everything before the CRC byte itself.
    EXPECT_EQ(p[55], crc8(p, 55));
    const QList<WholeFileEntry> back = decodeWholeFile(p, std::size_t(v3.size()), kRecordSizeV3);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].record, r);
    EXPECT_EQ(back[0].validFrom, 1735678740);

    // The empty record still takes up its 16 bytes when encoded, which keeps the later records at
    // their offsets; it is left out on decoding.
    const QByteArray numbers = encodeWholeRecord(r, -1, kNumberRecordSize) + encodeWholeRecord(UserRecord{}, -1, kNumberRecordSize);
    ASSERT_EQ(numbers.size(), 2 * kNumberRecordSize);
    const QList<WholeFileEntry> list =
        decodeWholeFile(reinterpret_cast<const std::uint8_t*>(numbers.constData()), std::size_t(numbers.size()), kNumberRecordSize);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].record.phone, "37060012345");
    // The short record has no room for dates, so the valid-from comes back as unset.
    EXPECT_EQ(list[0].validFrom, -1);
    // Another record size is not this file's.
    EXPECT_TRUE(decodeWholeFile(p, std::size_t(v3.size()), 52).isEmpty());
}

} // namespace
