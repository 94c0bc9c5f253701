/*
 * Moves user rows between records and the text cells of the grid table, and decides what a typed
 * number, a search or a loaded file leads to. The two directions mirror each other: an absent time
 * is -1 in a record and five blank cells in the table, an absent counter is kNone and a blank
 * cell. The functions work on their arguments alone and keep no state; refusals come back as
 * translated texts for the caller to show. The new-record check and the import plan both compare
 * numbers through samePhone, so the leading plus is treated alike in both.
 */
#include "features/users_db/users_grid.h"

#include "core/dataset/data_table.h"
#include "texts/text_tables.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <limits>

namespace users_db {

namespace {

// Stands for a counter that is not set; counterText shows it as a blank cell and counterAt turns a
// blank cell back into it.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// putTime and timeAt address the parts by position, so both lists must stay in the order year,
// month, day, hour, minute.
const char* const kUntil[5] = {"DeleteTime_year", "DeleteTime_month", "DeleteTime_day", "DeleteTime_hour", "DeleteTime_minute"};
const char* const kFrom[5] = {"StartTime_Year", "StartTime_Month", "StartTime_Day", "StartTime_Hour", "StartTime_Minute"};

QString tr_(const char* english) { return texts::translate(english); }

void putTime(DataTable& t, int row, const char* const (&columns)[5], std::int32_t utc) {
    // A negative time means none; the cells are emptied so that timeAt reads the row back as -1.
    if (utc < 0) {
        for (const char* c : columns) t.setValue(row, QString::fromLatin1(c), QVariant());
        return;
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc).toLocalTime();
    const int v[5] = {local.date().year(), local.date().month(), local.date().day(), local.time().hour(), local.time().minute()};
    // Only the year goes in unpadded: 7 March 2025, 09:05 becomes 2025, 03, 07, 09, 05.
    for (int i = 0; i < 5; ++i)
        t.setValue(row, QString::fromLatin1(columns[i]), i == 0 ? QString::number(v[i]) : QStringLiteral("%1").arg(v[i], 2, 10, QLatin1Char('0')));
}

// Five cells as UTC seconds: -1 when all are empty, nullopt when they are no date.
std::optional<std::int32_t> timeAt(const DataTable& t, int row, const char* const (&columns)[5]) {
    QStringList f;
    for (const char* c : columns) f << t.value(row, QString::fromLatin1(c)).toString().trimmed();
    if (std::all_of(f.cbegin(), f.cend(), [](const QString& s) { return s.isEmpty(); })) return -1;
    int v[5];
    // A partly filled date fails here, because an empty cell is no number.
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = f[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    const QDate date(v[0], v[1], v[2]);
    const QTime time(v[3], v[4]);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // The cells hold local time, as putTime wrote them. A result below 0 is refused because
    // negative values already mean no time, and one above 2147483647 does not fit the 32-bit
    // field.
    const qint64 secs = QDateTime(date, time).toSecsSinceEpoch();
    if (secs < 0 || secs > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return std::int32_t(secs);
}

std::optional<std::uint32_t> counterAt(const DataTable& t, int row, const char* column) {
    const QString s = t.value(row, QString::fromLatin1(column)).toString().trimmed();
    if (s.isEmpty()) return kNone;
    bool ok = false;
    const uint v = s.toUInt(&ok);
    // 4294967295 fits 32 bits but is refused, since it would be taken for a counter that is not
    // set.
    if (!ok || v == kNone) return std::nullopt;
    return std::uint32_t(v);
}

QString counterText(std::uint32_t v) { return v == kNone ? QString() : QString::number(v); }

QByteArray digitsOf(const QByteArray& phone) { return phone.startsWith('+') ? phone.mid(1) : phone; }

} // namespace

QStringList relayItems(bool vitrol) {
    if (vitrol) return {QStringLiteral("1")};
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("BOTH")};
}

void fillTable(DataTable& t, const QList<UserRow>& rows) {
    t.setRowCount(int(rows.size()));
    const int relayColumn = t.columnIndex(QStringLiteral("RelayNr"));
    for (int i = 0; i < int(rows.size()); ++i) {
        const UserRow& u = rows[i];
        const UserRecord& r = u.record;
        t.setValue(i, QStringLiteral("No."), QString::number(i + 1));
        t.setValue(i, QStringLiteral("Tel Number"), QString::fromUtf8(r.phone));
        t.setValue(i, QStringLiteral("Remove Or Not"), u.removed);
        t.setValue(i, QStringLiteral("UserName"), QString::fromUtf8(r.name));
        // The cell code is one less than the stored relay: 3 gives code 2 and BOTH, while a stored
        // 0 is clamped to 1 and gives code 0. rowFromTable goes by the code, not the text.
        const int code = std::clamp(int(r.relay), 1, 3) - 1;
        t.setValue(i, relayColumn, code == 2 ? QStringLiteral("BOTH") : QString::number(code + 1));
        t.setCode(i, relayColumn, code);
        // SchedulerMask and DeleteTime are derived cells that rowFromTable does not read back; it
        // uses the eight Scheduler cells and the five time parts. Mask 5 sets Scheduler1 and
        // Scheduler3.
        t.setValue(i, QStringLiteral("SchedulerMask"), QString::number(r.schedulers));
        t.setValue(i, QStringLiteral("DeleteTime"), r.validUntil < 0 ? QString() : QString::number(r.validUntil));
        t.setValue(i, QStringLiteral("RingCounter"), counterText(r.ringCounter));
        t.setValue(i, QStringLiteral("RingCounterStatus"), counterText(r.ringStatus));
        for (int s = 0; s < 8; ++s) t.setValue(i, QStringLiteral("Scheduler%1").arg(s + 1), bool((r.schedulers >> s) & 1u));
        putTime(t, i, kUntil, r.validUntil);
        putTime(t, i, kFrom, u.validFrom);
        t.setValue(i, QStringLiteral("RecordIndex"), u.recordIndex);
    }
}

UserRow rowFromTable(const DataTable& t, int row, const UserRow& base) {
    UserRow u = base;
    UserRecord& r = u.record;
    const QVariant index = t.value(row, QStringLiteral("RecordIndex"));
    u.recordIndex = index.isNull() ? -1 : index.toInt();
    u.removed = t.value(row, QStringLiteral("Remove Or Not")).toBool();
    r.phone = t.value(row, QStringLiteral("Tel Number")).toString().trimmed().toLatin1();
    r.name = cutUtf8(t.value(row, QStringLiteral("UserName")).toString(), 15);
    bool ok = false;
    const int code = t.code(row, t.columnIndex(QStringLiteral("RelayNr"))).toInt(&ok);
    // A missing or unknown code gives relay 1, not the relay in base.
    r.relay = std::uint8_t(ok && code >= 0 && code <= 2 ? code + 1 : 1);
    // Cleared first because the loop only adds bits; a box that was unticked would otherwise keep
    // its bit from base.
    r.schedulers = 0;
    for (int s = 0; s < 8; ++s)
        if (t.value(row, QStringLiteral("Scheduler%1").arg(s + 1)).toBool()) r.schedulers |= 1u << s;
    if (const auto until = timeAt(t, row, kUntil)) r.validUntil = *until;
    if (const auto from = timeAt(t, row, kFrom)) u.validFrom = *from;
    if (const auto c = counterAt(t, row, "RingCounter")) r.ringCounter = *c;
    if (const auto s = counterAt(t, row, "RingCounterStatus")) r.ringStatus = *s;
    // The status may not exceed the counter: 10 with a status of 12 is stored as 10 and 10. Unset
    // values are left out because kNone is the largest number.
    if (r.ringCounter != kNone && r.ringStatus != kNone && r.ringStatus > r.ringCounter) r.ringStatus = r.ringCounter;
    return u;
}

QList<UserRow> rowsFromTable(const DataTable& t) {
    QList<UserRow> out;
    for (int i = 0; i < t.rowCount(); ++i) out << rowFromTable(t, i);
    return out;
}

// An empty number matches nothing, not even another empty one, so planImport does not count
// entries without a number as duplicates.
bool samePhone(const QByteArray& a, const QByteArray& b) { return !a.isEmpty() && digitsOf(a) == digitsOf(b); }

NewRecordCheck checkNewRecord(const QString& number, const QList<QByteArray>& inGrid, bool dualFormat) {
    NewRecordCheck c;
    if (number.trimmed().isEmpty()) {
        c.text = tr_("It is necessarry to enter Telephone number");
        c.title = tr_("Warning");
        return c;
    }
    const QByteArray phone = checkedPhone(number, dualFormat);
    if (phone.isEmpty()) {
        c.text = tr_("Wrong Telephone number format.");
        c.title = tr_("Database Management");
        return c;
    }
    for (const QByteArray& other : inGrid)
        if (samePhone(other, phone)) {
            c.text = tr_("Specified Telephone number is already in use.");
            c.title = tr_("Database Management");
            c.clearBox = true;
            return c;
        }
    c.phone = phone;
    return c;
}

FindResult findUsers(const QList<UserRow>& rows, const QString& text, bool byName) {
    FindResult f;
    const QString what = text.trimmed();
    // The length is taken after trimming, so a single digit between blanks is refused.
    if (what.size() < 2) {
        f.refused = true;
        f.text = tr_("Please provide more accurate search value.");
        return f;
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString field = QString::fromUtf8(byName ? rows[i].record.name : rows[i].record.phone);
        if (field.contains(what, byName ? Qt::CaseInsensitive : Qt::CaseSensitive)) f.rows << i;
    }
    f.text = f.rows.isEmpty() ? tr_("Results: No values was found")
                              : tr_("Results") + QStringLiteral(": ") + QString::number(f.rows.size()) + QStringLiteral(" ") + tr_("values");
    return f;
}

ImportPlan planImport(const QMap<int, UserRecord>& current, const QList<UserRow>& file, bool overwrite, int maxRecords) {
    // When overwriting five device records with a file of two distinct numbers, the plan holds the
    // file's records at 0 and 1 and empty ones at 2, 3 and 4.
    ImportPlan p;
    QList<QByteArray> seen;
    if (!overwrite)
        for (const UserRecord& r : current) seen << r.phone;
    // Appending starts after the highest used index and leaves gaps alone: indexes 0, 1 and 5 give
    // 6. Overwriting starts at 0 with nothing in seen, so only repeats within the file are
    // dropped.
    int next = overwrite ? 0 : (current.isEmpty() ? 0 : current.lastKey() + 1);
    for (const UserRow& u : file) {
        if (std::any_of(seen.cbegin(), seen.cend(), [&](const QByteArray& s) { return samePhone(s, u.record.phone); })) {
            ++p.duplicates;
            continue;
        }
        if (next >= maxRecords) {
            p.limit = true;
            break;
        }
        seen << u.record.phone;
        p.writes[next++] = u.record;
    }
    // Overwrite: the device's surplus records become empty ones.
    if (overwrite)
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            if (!p.writes.contains(it.key()) && !it.value().empty()) p.writes[it.key()] = UserRecord{};
    return p;
}

} // namespace users_db
