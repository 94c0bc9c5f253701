#include "core/services/event_log/log_record.h"

#include "core/helpers/crc.h"
#include "core/helpers/device_text.h"

#include <QDateTime>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

QString hexList(std::span<const std::uint8_t> bytes) {
    QStringList parts;
    for (std::uint8_t b : bytes) parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(','));
}

QString dumpForm(const logMsg_s& r) {
    return QStringLiteral("Event ID:") + QString::number(r.eventId) + QStringLiteral("   [") +
           QStringLiteral("Datadump:") + hexList(r.params) + QStringLiteral("]");
}

QString floatText(float f) {
    if (std::isnan(f)) return QStringLiteral("NaN");
    if (std::isinf(f)) return f > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
}

// Fit width of each tag type (the cursor plus it must stay below the 18 parameter bytes) and the
// bytes it moves the cursor by.
struct TagShape { int fit; int consumed; };
constexpr TagShape kTagShapes[] = {
    // type 0      1       2       3       4       5       6
    {1, 1}, {1, 1}, {2, 2}, {9, 9}, {1, 1}, {1, 0}, {1, 18},
};

constexpr int kParamCount = static_cast<int>(kLogParamBytes);

} // namespace

logMsg_s logMsg_s::fromBytes(std::span<const std::uint8_t, kLogRecordSize> b) {
    logMsg_s r;
    r.time = le32(b.data());
    r.eventId = le32(b.data() + 4);
    r.uptime = le32(b.data() + 8);
    std::memcpy(r.params.data(), b.data() + 12, kLogParamBytes);
    r.crc = b[30];
    r.smsc = b[31];
    return r;
}

LogConfigResult parseLogConfig(const QString& text) {
    LogConfigResult result;
    bool inside = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (line.startsWith(QLatin1String("[log events]"))) {
            inside = true;
            continue;
        }
        if (line.startsWith(QLatin1String("[/log events]"))) {
            inside = false;
            continue;
        }
        if (!inside) continue;
        const qsizetype at = line.indexOf(QLatin1String("[id:"));
        if (at < 0) continue;
        const qsizetype close = line.indexOf(QLatin1Char(']'), at + 4);
        if (close < 0) continue;
        bool ok = false;
        const uint id = line.mid(at + 4, close - at - 4).trimmed().toUInt(&ok);
        if (!ok || id == 0) continue;
        QString description = line.mid(close + 1);
        description.remove(QLatin1Char('"'));
        if (description.startsWith(QLatin1Char(' '))) description.remove(0, 1);
        if (result.events.contains(id)) {
            result.error = QStringLiteral("repeated event id %1").arg(id);
            break;
        }
        result.events.insert(id, description);
    }
    return result;
}

QString LogEventParser(const logMsg_s& r, const LogStructList& events, const RfidLookup& getRfid) {
    const auto it = events.constFind(r.eventId);
    if (it == events.constEnd()) return dumpForm(r);
    const QString& desc = it.value();
    qsizetype pos = desc.indexOf(QLatin1Char('['));
    if (pos < 0) return desc + QStringLiteral("  ");

    QString text = desc.left(pos) + QStringLiteral("  ");
    QString tags;
    int cursor = 0;
    const std::uint8_t* p = r.params.data();
    while (pos >= 0 && pos < desc.size()) {
        const qsizetype close = desc.indexOf(QLatin1Char(']'), pos + 1);
        if (close < 0) break;
        const QString content = desc.mid(pos + 1, close - pos - 1);
        pos = desc.indexOf(QLatin1Char('['), close + 1);

        const qsizetype colon = content.indexOf(QLatin1Char(':'));
        const QString label = colon < 0 ? QString() : content.mid(colon + 1);
        bool ok = false;
        const int type = (colon < 0 ? content : content.left(colon)).trimmed().toInt(&ok);
        if (!ok) {
            tags += QStringLiteral("[unknown]");
            continue;
        }
        if (type < 0 || type > 6) return dumpForm(r);
        const TagShape shape = kTagShapes[type];
        // A 32-bit value must also lie wholly inside the parameter bytes (never the CRC byte).
        const bool readsWord = type == 2 || type == 3;
        if (cursor + shape.fit >= kParamCount || (readsWord && cursor + 4 > kParamCount)) {
            tags += QStringLiteral("[error:overflow]");
            break;
        }
        const std::uint8_t byte = p[cursor];
        switch (type) {
        case 0:
            break;
        case 1:
            if (r.eventId == 3 || r.eventId == 4) {
                QString what;
                if (byte == 0) {
                    what = QStringLiteral("On board");
                } else if (byte != 255) {
                    const std::optional<QString> id = getRfid ? getRfid(byte) : std::nullopt;
                    what = QStringLiteral("RF ID:") + (id ? *id : QStringLiteral("-n/a-"));
                }
                tags += QLatin1Char('[') + label + what + QLatin1Char(']');
            } else {
                tags += QLatin1Char('[') + label + QString::number(byte) + QLatin1Char(']');
            }
            break;
        case 2: {
            const std::uint32_t v = (std::uint32_t{p[cursor]} << 24) | (std::uint32_t{p[cursor + 1]} << 16) |
                                    (std::uint32_t{p[cursor + 2]} << 8) | std::uint32_t{p[cursor + 3]};
            tags += QLatin1Char('[') + label + QString::number(v) + QLatin1Char(']');
            break;
        }
        case 3: {
            const float f = std::bit_cast<float>(le32(p + cursor));
            tags += QLatin1Char('[') + label + floatText(f) + QLatin1Char(']');
            break;
        }
        case 4: {
            if ((r.eventId == 2 || r.eventId == 65537) && byte == 5) {
                text = QStringLiteral("RF NODE GONE   ");
                break;
            }
            const qsizetype slash = label.indexOf(QLatin1Char('/'));
            if (slash < 0) {
                tags += QStringLiteral("[unknown]");
                break;
            }
            const QString name = label.left(slash);
            const QStringList items = label.mid(slash + 1).split(QLatin1Char(','));
            QString item;
            if (byte < items.size()) {
                item = items.at(byte);
                if (item.isEmpty()) item = QStringLiteral("unknown:") + QString::number(byte);
            }
            tags += QLatin1Char('[') + name + item + QLatin1Char(']');
            break;
        }
        case 5:
            tags += QLatin1Char('[') + label +
                    hexList(std::span<const std::uint8_t>(p + cursor, static_cast<std::size_t>(kParamCount - cursor))) +
                    QLatin1Char(']');
            break;
        case 6: {
            // Device text from the cursor to the first NUL inside the parameter bytes.
            const auto* start = reinterpret_cast<const char*>(p + cursor);
            std::size_t n = 0;
            while (cursor + static_cast<int>(n) < kParamCount && start[n] != '\0') ++n;
            tags += QLatin1Char('[') + label + ZoneNameUnicode(std::string_view(start, n), 1040) + QLatin1Char(']');
            break;
        }
        default:
            break;
        }
        cursor += shape.consumed;
    }
    return text + tags;
}

QString formatUptime(std::uint32_t seconds) {
    const std::uint32_t days = seconds / 86400;
    const std::uint32_t hours = seconds / 3600 % 24;
    const std::uint32_t minutes = seconds / 60 % 60;
    const std::uint32_t secs = seconds % 60;
    QStringList parts;
    if (days) parts << QString::number(days) + QStringLiteral("days");
    if (hours) parts << QString::number(hours) + QStringLiteral("hours");
    if (minutes) parts << QString::number(minutes) + QStringLiteral("min.");
    if (secs) parts << QString::number(secs) + QStringLiteral("sec.");
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> structuredLogLine(std::span<const std::uint8_t, kLogRecordSize> bytes,
                                         const LogStructList& events, const RfidLookup& getRfid) {
    const logMsg_s r = logMsg_s::fromBytes(bytes);
    if (r.crc == 0 && r.eventId == 0 && r.time == 0 && r.uptime == 0) return std::nullopt;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(r.time, Qt::UTC);
    if (crc8(bytes.data(), 30) != r.crc || !when.isValid()) return QStringLiteral("-corrupted log record-");
    const QDate d = when.date();
    const QTime t = when.time();
    QString line = QString::asprintf("%d.%02d.%02d %02d:%02d:%02d  -->>  ", d.year(), d.month(), d.day(), t.hour(),
                                     t.minute(), t.second());
    line += LogEventParser(r, events, getRfid);
    line += QStringLiteral("[in '") + formatUptime(r.uptime) + QStringLiteral("' after System START]");
    if (r.smsc) line += QStringLiteral("[SMSC]");
    return line;
}

QStringList GenerateRecordsUsingStruct(std::span<const std::uint8_t> store, const LogStructList& events,
                                       const RfidLookup& getRfid) {
    QStringList lines;
    for (std::size_t at = 0; at + kLogRecordSize <= store.size(); at += kLogRecordSize) {
        if (auto line = structuredLogLine(store.subspan(at).first<kLogRecordSize>(), events, getRfid))
            lines << *line;
    }
    return lines;
}

QStringList generateTextRecords(std::span<const std::uint8_t> store, int recordSize, int recordCount,
                                TextRecordForm form) {
    QStringList lines;
    if (recordSize <= 0) return lines;
    const std::size_t size = static_cast<std::size_t>(recordSize);
    const std::size_t count = form == TextRecordForm::Remote
                                  ? store.size() / size
                                  : static_cast<std::size_t>(recordCount < 0 ? 0 : recordCount);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * size;
        if (at >= store.size()) break;
        const std::size_t n = std::min(size, store.size() - at);
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(store.data() + at), static_cast<qsizetype>(n));
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        if (text.startsWith(QLatin1Char(' '))) {
            if (form == TextRecordForm::Remote) lines << QString();
            continue;
        }
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        lines << (blank < 0 ? text : text.left(blank));
    }
    return lines;
}
