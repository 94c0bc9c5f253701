/*
 * Writes user rows as semicolon-separated text and reads such text back as checked rows. On import
 * splitCsv cuts the bytes into entries and fields, ParseFileEntrie turns one entry into a row or a
 * reason for refusal, and LoadFromFile and loadWholeFile gather the rows and the skipped lines. A
 * refused entry does not stop the import; a failure of the file as a whole goes to the error text.
 * Rows hold times as UTC seconds and the text holds local calendar fields, so the same file can
 * give other instants in another time zone.
 */
#include "features/users_db/users_csv.h"

#include "texts/text_tables.h"

#include <QDateTime>

#include <limits>
#include <optional>

namespace users_db {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// The relay text of both outputs (the grid's third entry).
constexpr const char* kBothText = "BOTH";

// Quotes are added only where a semicolon, quote or line break would be misread; inner quotes are
// doubled, so a"b becomes "a""b".
QByteArray quoted(const QString& field) {
    const QByteArray utf8 = field.toUtf8();
    if (!utf8.contains(';') && !utf8.contains('"') && !utf8.contains('\r') && !utf8.contains('\n')) return utf8;
    QByteArray out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Year;month;day;hour;minute of a UTC time in local time; five empty fields for none.
QStringList timeFields(std::int32_t utc) {
    // Five fields go out even without a time, or the columns after them would shift.
    if (utc < 0) return {QString(), QString(), QString(), QString(), QString()};
    const QDateTime t = QDateTime::fromSecsSinceEpoch(utc).toLocalTime();
    return {QString::number(t.date().year()), QString::number(t.date().month()), QString::number(t.date().day()),
            QString::number(t.time().hour()), QString::number(t.time().minute())};
}

QString counterField(std::uint32_t v) { return v == kNone ? QString() : QString::number(v); }

QString relayText(std::uint8_t relay) { return relay == 3 ? QString::fromLatin1(kBothText) : QString::number(relay); }

} // namespace

QByteArray cutUtf8(const QString& text, int bytes) {
    QByteArray out = text.toUtf8();
    if (out.size() <= bytes) return out;
    // A cut inside a character moves back to its first byte: with a limit of 15 and a two-byte
    // letter in bytes 14 and 15, 14 bytes remain.
    qsizetype n = bytes;
    while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
    out.truncate(n);
    return out;
}

namespace {

bool allEmpty(const QStringList& f, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i)
        if (!f[i].trimmed().isEmpty()) return false;
    return true;
}

// Five local-time fields as UTC seconds; -1 when all are empty, nullopt when they are no date.
std::optional<std::int32_t> timeOf(const QStringList& f, qsizetype from) {
    // All five empty is a valid "no time"; a partly filled group fails at the number conversion
    // below.
    if (allEmpty(f, from, 5)) return -1;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = f[from + i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // QDate would take 24 as the year 24, so a two-digit year is refused by its length.
    if (f[from].trimmed().size() != 4) return std::nullopt;
    const QDate date(v[0], v[1], v[2]);
    const QTime time(v[3], v[4]);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const qint64 secs = QDateTime(date, time).toSecsSinceEpoch();
    // Negative seconds would collide with the -1 for none, and the signed 32-bit field ends in
    // January 2038.
    if (secs < 0 || secs > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return std::int32_t(secs);
}

std::optional<std::uint32_t> counterOf(const QString& field) {
    const QString t = field.trimmed();
    if (t.isEmpty()) return kNone;
    bool ok = false;
    const uint v = t.toUInt(&ok);
    // 4294967295 is the marker for none, so it is refused as a typed number.
    if (!ok || v == kNone) return std::nullopt;
    return std::uint32_t(v);
}

// One raw line split into fields: at ";" outside quotes, or at "," when it has none.
QStringList splitLine(const QString& line) {
    // The separator is chosen per line before splitting. In "a;b",12 the semicolon is inside
    // quotes, so the comma is used and the fields are a;b and 12.
    bool inQuotes = false;
    QChar sep = QLatin1Char(',');
    for (QChar c : line) {
        if (c == QLatin1Char('"')) inQuotes = !inQuotes;
        else if (!inQuotes && c == QLatin1Char(';')) {
            sep = c;
            break;
        }
    }
    QStringList fields;
    QString field;
    inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;  // a quote inside an unquoted field is dropped
        } else if (c == sep) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

} // namespace

// The reader relies on the column count: name, number, relay, 8 schedulers, 5 valid-until fields
// and 2 counters make 18, and the valid-from form adds 5 for 23. Header and rows must keep the
// same order.
QByteArray exportCsv(const QList<UserRow>& rows, CsvForm form) {
    QByteArray out;
    if (form == CsvForm::Numbers) {
        out += "Tel Number\r\n";
        for (const UserRow& r : rows) out += quoted(QString::fromUtf8(r.record.phone)) + "\r\n";
        return out;
    }
    QStringList header = {QStringLiteral("User Name"), QStringLiteral("Tel Number"), QStringLiteral("Relay No.")};
    for (int s = 1; s <= 8; ++s) header << QStringLiteral("Sch.%1 (1-true 0-false)").arg(s);
    if (form == CsvForm::WithValidFrom)
        for (const char* part : {"Year", "Month", "Day", "Hour", "Minute"})
            header << QString::fromLatin1(part) + QStringLiteral(" (Valid from)");
    for (const char* part : {"Year", "Month", "Day", "Hour", "Minute"})
        header << QString::fromLatin1(part) + QStringLiteral(" (Valid until)");
    header << QStringLiteral("Ring Counter") << QStringLiteral("Ring Counter Status");
    out += header.join(QLatin1Char(';')).toUtf8() + "\r\n";
    for (const UserRow& r : rows) {
        QStringList f = {QString::fromUtf8(r.record.name), QString::fromUtf8(r.record.phone), relayText(r.record.relay)};
        // Bit 0 goes to the first column: the value 5 is written as 1;0;1;0;0;0;0;0.
        for (int s = 0; s < 8; ++s) f << QString::number((r.record.schedulers >> s) & 1u);
        if (form == CsvForm::WithValidFrom) f << timeFields(r.validFrom);
        f << timeFields(r.record.validUntil) << counterField(r.record.ringCounter) << counterField(r.record.ringStatus);
        QByteArray line;
        for (qsizetype i = 0; i < f.size(); ++i) line += (i ? ";" : "") + quoted(f[i]);
        out += line + "\r\n";
    }
    return out;
}

// Entries end at line breaks outside quotes, so a quoted field may span lines. Blank lines give no
// entry but still count; lineNumbers receives, for each entry, the 1-based line on which it
// starts.
QList<QStringList> splitCsv(const QByteArray& bytes, QList<int>* lineNumbers) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QList<QStringList> out;
    QString raw;
    bool inQuotes = false;
    int line = 1, start = 1;
    auto flush = [&] {
        if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
        if (!raw.trimmed().isEmpty()) {
            out << splitLine(raw);
            if (lineNumbers) *lineNumbers << start;
        }
        raw.clear();
    };
    for (QChar c : text) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == QLatin1Char('"')) inQuotes = !inQuotes;
        if (c == QLatin1Char('\n')) {
            ++line;
            if (!inQuotes) {
                flush();
                start = line;
                continue;
            }
        }
        raw += c;
    }
    flush();
    return out;
}

// Only the 18-field form passes, so LoadFromFile skips entries with valid-from columns, which
// ParseFileEntrie itself would take.
bool IsValidFileEntry(const QStringList& fields) { return fields.size() == 18 && !fields[1].trimmed().isEmpty(); }

bool isHeaderLine(const QStringList& fields) {
    return (fields.size() > 1 && fields[1].trimmed() == QLatin1String("Tel Number")) ||
           (!fields.isEmpty() && fields[0].trimmed() == QLatin1String("Tel Number"));
}

// An empty result means refused. With dualFormat "+12345" stays as it is, otherwise it becomes
// 12345; the length limits count the digits without the plus.
QByteArray checkedPhone(const QString& text, bool dualFormat) {
    const QString t = text.trimmed();
    const bool plus = t.startsWith(QLatin1Char('+'));
    const QString digits = plus ? t.mid(1) : t;
    // The number field holds 14 characters: 13 digits after a kept "+".
    const qsizetype most = plus && dualFormat ? 13 : 14;
    if (digits.size() < 4 || digits.size() > most) return {};
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    return (plus && dualFormat ? QByteArray("+") : QByteArray()) + digits.toLatin1();
}

// The row is filled while the checks go on, so after a failure it may be partly set; use it only
// when `ok` is true.
ParsedEntry ParseFileEntrie(const QStringList& fields, const UsersDbModel& model) {
    ParsedEntry e;
    const qsizetype n = fields.size();
    if (n != 18 && n != 23) {
        e.reason = QStringLiteral("%1 fields").arg(n);
        return e;
    }
    UserRecord& r = e.row.record;
    r.name = cutUtf8(fields[0].trimmed(), 15);
    r.phone = checkedPhone(fields[1], model.dualFormat);
    if (r.phone.isEmpty()) {
        e.reason = QStringLiteral("wrong telephone number");
        return e;
    }
    const QString relay = fields[2].trimmed();
    // An empty relay field means output 1; with `vitrol` set, nothing else but 1 is accepted.
    if (relay.isEmpty() || relay == QLatin1String("1")) r.relay = 1;
    else if (!model.vitrol && relay == QLatin1String("2")) r.relay = 2;
    else if (!model.vitrol && (relay == QLatin1String("3") || relay.compare(QLatin1String(kBothText), Qt::CaseInsensitive) == 0 ||
                               relay == texts::translate(kBothText)))
        r.relay = 3;
    else {
        e.reason = QStringLiteral("wrong output number");
        return e;
    }
    r.schedulers = 0;
    for (int s = 0; s < 8; ++s)
        if (fields[3 + s].trimmed() == QLatin1String("1")) r.schedulers |= 1u << s;
    // Fields 0 to 10 are name, number, relay and schedulers. With 18 fields valid-until starts at
    // 11 and the counters are 16 and 17; with 23, valid-from takes 11 to 15, valid-until starts at
    // 16 and the counters are 21 and 22.
    qsizetype at = 11;
    if (n == 23) {
        const auto from = timeOf(fields, at);
        if (!from) {
            e.reason = QStringLiteral("wrong valid-from date");
            return e;
        }
        e.row.validFrom = *from;
        at += 5;
    }
    const auto until = timeOf(fields, at);
    const auto counter = counterOf(fields[at + 5]);
    const auto status = counterOf(fields[at + 6]);
    if (!until) {
        e.reason = QStringLiteral("wrong valid-until date");
        return e;
    }
    if (!counter || !status) {
        e.reason = QStringLiteral("ring counters are not numbers");
        return e;
    }
    r.validUntil = *until;
    r.ringCounter = *counter;
    r.ringStatus = *status;
    // The same cap as in decode: counter 5 with status 9 gives status 5. The none marker is tested
    // first, because as a plain number it would exceed every real counter.
    if (r.ringCounter != kNone && r.ringStatus != kNone && r.ringStatus > r.ringCounter) r.ringStatus = r.ringCounter;
    e.ok = true;
    return e;
}

CsvImport LoadFromFile(const QByteArray& bytes, const UsersDbModel& model) {
    CsvImport out;
    QList<int> lines;
    const QList<QStringList> entries = splitCsv(bytes, &lines);
    bool anyValid = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringList& f = entries[i];
        if (isHeaderLine(f)) continue;
        if (!IsValidFileEntry(f)) {
            out.skipped << QStringLiteral("line %1: %2 fields").arg(lines[i]).arg(f.size());
            continue;
        }
        const ParsedEntry e = ParseFileEntrie(f, model);
        if (!e.ok) {
            out.skipped << QStringLiteral("line %1: %2").arg(lines[i]).arg(e.reason);
            continue;
        }
        // Set before the limit check, so the error below means that no entry could be read, not
        // that none fitted.
        anyValid = true;
        if (out.rows.size() >= model.maxRecords) {
            ++out.dropped;
            continue;
        }
        out.rows << e.row;
    }
    if (!anyValid) out.error = texts::translate("File is empty or corrupted.");
    return out;
}

WholeFileImport loadWholeFile(const QByteArray& bytes, const WholeFileModel& model) {
    WholeFileImport out;
    QList<int> lines;
    const QList<QStringList> entries = splitCsv(bytes, &lines);
    if (entries.isEmpty()) {
        out.error = texts::translate("File is empty or corrupted.");
        return out;
    }
    // The first line as written: a plain number list starts with its "Tel Number" header.
    QString first = QString::fromUtf8(bytes);
    if (first.startsWith(QChar(0xFEFF))) first.remove(0, 1);
    first = first.section(QLatin1Char('\n'), 0, 0).trimmed();
    const bool numberList = first.startsWith(QLatin1String("Tel Number"));
    // A model without schedulers, or a vitrol one on a layout row below 2, takes number lists
    // only.
    const bool takesSchedulers = model.schedulers && !(model.base.vitrol && model.layoutIndex < 2);
    if (!numberList && (first.size() < 16 || !takesSchedulers)) {
        out.error = texts::translate("Can not upload database for current device version.");
        return out;
    }
    for (qsizetype i = numberList ? 1 : 0; i < entries.size(); ++i) {
        const QStringList& f = entries[i];
        if (!numberList && isHeaderLine(f)) continue;
        // This counts entries, the header included, while lines[i] is a line of the file; blank
        // lines make the two differ.
        const QString n = QString::number(i + 1);
        if (numberList) {
            const QByteArray phone = checkedPhone(f.value(0), model.base.dualFormat && model.schedulers);
            if (phone.isEmpty()) {
                out.skipped << QStringLiteral("line %1: wrong telephone number").arg(lines[i]);
                continue;
            }
            UserRow row;
            row.record.phone = phone;
            out.rows << row;
        } else {
            if (f.size() != 18 && f.size() != 23) {
                out.skipped << texts::translate("Loading database from file: corrupted record no.") + n + QStringLiteral(" [") +
                                   QString::number(f.size()) + QStringLiteral("]");
                continue;
            }
            ParsedEntry e = ParseFileEntrie(f, model.base);
            if (!e.ok) {
                out.skipped << QStringLiteral("line %1: %2").arg(lines[i]).arg(e.reason);
                continue;
            }
            if (!model.validFrom) e.row.validFrom = -1;
            out.rows << e.row;
        }
    }
    // Unlike in LoadFromFile, passing the limit also sets `error`, yet the first maxRecords rows
    // stay in the result; `limit` tells this case from a refused file.
    if (out.rows.size() > model.base.maxRecords) {
        out.rows.resize(model.base.maxRecords);
        out.limit = true;
        out.error = texts::translate("Max records limit has been reached.") + QStringLiteral(" [") +
                    QString::number(model.base.maxRecords) + QStringLiteral("]");
    }
    return out;
}

} // namespace users_db
