/*
 * Turns the radio's text answers into values and applies them to a tile's state. Each answer takes
 * two steps: a parser (parseNodeInfo, parseBroadcast) that knows no tile, then an apply function
 * that decides which values the tile accepts. lastUpdateMs links them to the supervision: the
 * apply functions set it, and silenceWarning and sinceText measure from it. The current time is
 * always passed in, in milliseconds.
 */
#include "features/wireless/rf_tile.h"

#include <QDateTime>
#include <QTimeZone>

#include <charconv>

namespace rf {
namespace {

// A whole decimal number at the start of `s` (sign allowed); nothing when there is none.
std::optional<int> leadingDecimal(QByteArrayView s) {
    s = s.trimmed();
    qsizetype n = 0;
    if (n < s.size() && (s[n] == '-' || s[n] == '+')) ++n;
    const qsizetype digits = n;
    while (n < s.size() && n < 10 && s[n] >= '0' && s[n] <= '9') ++n;
    // A sign without digits is no number.
    if (n == digits) return std::nullopt;
    int v = 0;
    // from_chars accepts a minus but not a plus, so the plus is stepped over.
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    const auto [p, ec] = std::from_chars(b, s.data() + n, v);
    // Ten digits can exceed an int: "3000000000" ends here as no value.
    if (ec != std::errc()) return std::nullopt;
    return v;
}

std::optional<int> hexValue(QStringView s) {
    s = s.trimmed();
    if (s.isEmpty() || s.size() > 8) return std::nullopt;
    bool ok = false;
    // Read as 64 bits so that eight digits fit; "80000000" is then refused below instead of
    // turning negative.
    const qlonglong v = s.toString().toLongLong(&ok, 16);
    if (!ok || v < 0 || v > 0x7FFFFFFF) return std::nullopt;
    return int(v);
}

// A one-byte value sent as two hex digits, read as signed (temperatures).
std::optional<int> signedHexByte(QStringView s) {
    const auto v = hexValue(s);
    if (!v) return std::nullopt;
    // "F6" is 246 and becomes -10, while "00F6" has four digits and stays 246.
    if (s.trimmed().size() <= 2 && *v > 127) return *v - 256;
    return v;
}

} // namespace

RfTile makeTile(const QString& id, bool reset, const DeviceNames& names, const QString& unknownName) {
    RfTile t;
    // An id that does not normalise is kept as given.
    t.id = normalizeRfId(id).value_or(id);
    if (const RfKind* k = rfKindOf(t.id)) {
        t.model = GetRfNameByRfid(t.id, names);
        t.type = k->type;
        t.picture = k->picture;
        t.description = k->description ? QString::fromLatin1(k->description) : QString();
        t.testOption = k->test;
        t.resetOption = reset && k->reset;
        // This mark is permanent: applyNodeInfo and applyBroadcast test for it and leave such a
        // battery value alone.
        if (!isBatteryShownKind(k->kind)) t.battery = kBatteryNotApplicable;
    } else {
        t.model = unknownName;
    }
    return t;
}

NodeInfo parseNodeInfo(const QByteArray& payload) {
    NodeInfo n;
    // An error answer carries no values; applyNodeInfo leaves the tile untouched for it.
    if (payload.trimmed().startsWith("ERROR")) {
        n.error = true;
        return n;
    }
    for (const QByteArray& pair : payload.split(';')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0) continue;
        QByteArray key = pair.left(eq);
        key.replace(' ', QByteArray()).replace('\t', QByteArray());
        const QByteArray value = pair.mid(eq + 1).trimmed();
        // Units behind the number are dropped: "21C" gives 21.
        const int number = leadingDecimal(value).value_or(0);
        if (key == "Tamper") n.tamper = QString::fromLatin1(value);
        else if (key == "Auth") n.auth = number;
        else if (key == "Bat") n.bat = number;
        else if (key == "Temp") n.temp = number;   // the number before "C"
        else if (key == "RSSI") n.rssi = number;   // the number before "d"
        else if (key == "RSSIp") n.rssip = number;
        else if (key == "Lqi") n.lqi = number;
        else if (key == "Ver") n.ver = number;
        else if (key == "F") {
            // Set by the key alone, so that applyNodeInfo can tell "F=0" from an answer without F.
            n.hasF = true;
            n.f = number;
        } else if (key == "R") n.r = number;
        else if (key == "Rs") n.rs = hexValue(QString::fromLatin1(value)).value_or(0);
        else if (key == "Os") n.os = hexValue(QString::fromLatin1(value)).value_or(0);
    }
    return n;
}

void applyNodeInfo(RfTile& t, const NodeInfo& n, const RepeaterContext& panel, std::int64_t nowMs) {
    if (n.error) return;
    // A missing slotId function or a negative slot gives an empty id, which then has to pass
    // normalizeRfId like any other.
    const auto repeaterOfSlot = [&](int slot) {
        const QString id = panel.slotId && slot >= 0 ? panel.slotId(slot) : QString();
        return normalizeRfId(id);
    };
    const auto noRepeater = [&t] {
        t.repeaterId = kNoRepeater;
        t.repeaterState = 0;
    };
    t.tamperId = n.tamper;
    t.auth = n.auth != 0 ? 1 : 0;
    if (t.battery != kBatteryNotApplicable) t.battery = n.bat;
    t.temperature = n.temp;
    t.lqi = n.lqi;
    t.version = n.ver;
    // An answer without authentication clears signal and repeater but returns before lastUpdateMs
    // and warning, so the silence goes on counting.
    if (!t.auth) {
        t.signal = 0;
        noRepeater();
        return;
    }
    t.lastUpdateMs = nowMs;
    t.warning = 0;
    if (!n.hasF) {
        // An RSSI of 0 leaves the previous signal in place, here and in the branches below.
        if (n.rssi != 0) t.signal = n.rssip;
        return;
    }
    if (n.f == 9) {
        // Only the state changes; the repeater id stays as it was.
        t.repeaterState = 9;
        if (n.rssi != 0) t.signal = n.rssip;
        return;
    }
    if (panel.repeaterMode) {
        if (n.rssi == 0) return;
        // Each path is rated by the low byte of its own value. The repeater must be strictly
        // better and its slot must give a valid id; a tie goes to the direct path.
        const int viaRepeater = rfSignalLevel(n.rs & 0xFF), direct = rfSignalLevel(n.os & 0xFF);
        const auto repeater = repeaterOfSlot(n.r);
        if (viaRepeater > direct && repeater) {
            t.signal = viaRepeater;
            t.repeaterId = *repeater;
            t.repeaterState = 1;
        } else {
            t.signal = direct;
            noRepeater();
        }
        return;
    }
    if (n.rssi != 0) t.signal = n.rssip;
    const auto repeater = repeaterOfSlot(n.r);
    // Without repeater mode the levels are not compared: a nonzero Rs and a valid slot are enough,
    // and the state takes the value of F.
    if (n.rs != 0 && repeater) {
        t.repeaterId = *repeater;
        t.repeaterState = n.f;
    } else {
        noRepeater();
    }
}

std::optional<Broadcast> parseBroadcast(const QByteArray& text, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<Broadcast> {
        if (error) *error = why;
        return std::nullopt;
    };
    const qsizetype colon = text.indexOf(':');
    if (colon < 0) return fail(QStringLiteral("no fields"));
    Broadcast b;
    for (const QByteArray& f : text.mid(colon + 1).trimmed().split(';')) b.fields << QString::fromLatin1(f.trimmed());
    if (b.fields.size() < 2) return fail(QStringLiteral("no code"));
    const auto id = normalizeRfId(b.fields[0]);
    if (!id) return fail(QStringLiteral("bad id ") + b.fields[0].left(16));
    b.id = *id;
    b.code = b.fields[1].toUpper();
    // These minimums let applyBroadcast index up to fields[8] for "C8" and fields[4] for "CD"
    // without further checks. Other codes pass with two fields, and applyBroadcast then returns
    // false.
    const int needed = b.code == QLatin1String("C8") ? 9 : b.code == QLatin1String("CD") ? 5 : 2;
    if (b.fields.size() < needed)
        return fail(QStringLiteral("%1 with %2 fields").arg(b.code.left(4)).arg(b.fields.size()));
    return b;
}

bool applyBroadcast(RfTile& t, const Broadcast& b, std::int64_t nowMs) {
    if (b.code == QLatin1String("C8")) {
        // An enrolled tile takes nothing from "C8".
        if (t.connection == 1) return false;
        const auto tamper = hexValue(b.fields[2]), battery = hexValue(b.fields[3]);
        const auto temperature = signedHexByte(b.fields[4]), version = hexValue(b.fields[5]);
        const auto zone = hexValue(b.fields[6]), signal = rfSignalFromHex(b.fields[7]), lqi = hexValue(b.fields[8]);
        // All fields are converted before the first write, so a bad one leaves the tile unchanged
        // and not half updated.
        if (!tamper || !battery || !temperature || !version || !zone || !signal || !lqi) return false;
        t.lastUpdateMs = nowMs;
        t.auth = 1;
        t.signal = *signal;
        if (t.battery != kBatteryNotApplicable) t.battery = *battery;
        t.temperature = *temperature;
        t.lqi = *lqi;
        t.version = *version;
        // The two fields work in opposite ways: tamper 0 raises its alarm, zone 0 clears its own.
        t.tamperAlarm = *tamper == 0;
        t.zoneAlarm = *zone != 0;
        return true;
    }
    if (b.code == QLatin1String("CD")) {
        const auto signal = rfSignalFromHex(b.fields[4]);
        const auto repeater = normalizeRfId(b.fields[2]);
        if (!signal || !repeater) return false;
        t.signal = *signal;
        t.repeaterId = *repeater;
        // The all-zero id means no repeater, so the state goes back to 0.
        t.repeaterState = *repeater == kNoRepeater ? 0 : 1;
        // For an enrolled tile "CD" does not count as a sign of life, so it cannot end a silence.
        if (t.connection != 1) t.lastUpdateMs = nowMs;
        return true;
    }
    return false;
}

int silenceWarning(const RfTile& t, std::int64_t nowMs) {
    if (t.connection != 1 || !t.supervised() || t.lostTime <= 0 || t.lastUpdateMs < 0) return 0;
    // Widened before multiplying. A lostTime of 1200 gives a limit of 1,200,000 ms: at exactly
    // 3,600,000 ms of silence the level is still 1, one millisecond later it is 2.
    const std::int64_t silent = nowMs - t.lastUpdateMs, limit = std::int64_t(t.lostTime) * 1000;
    if (silent > 3 * limit) return 2;
    if (silent > limit) return 1;
    return 0;
}

QString sinceText(const RfTile& t, std::int64_t nowMs) {
    if (t.lastUpdateMs < 0) return QStringLiteral("--");
    // A clock set back would give a negative time and shows as zero. 3725 seconds read "01:02:05";
    // the hours are not wrapped at 24.
    const std::int64_t s = std::max<std::int64_t>(0, (nowMs - t.lastUpdateMs) / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> coLifeText(const QString& seconds) {
    bool ok = false;
    const qlonglong v = seconds.trimmed().toLongLong(&ok, 10);
    if (!ok || v < 0) return std::nullopt;
    if (v == 0) return QStringLiteral("--");
    // Taken in UTC, so the date does not depend on the computer's zone: 86400 gives "1970/01/02".
    const QDate d = QDateTime::fromSecsSinceEpoch(v, QTimeZone::utc()).date();
    return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace rf
