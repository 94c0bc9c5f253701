/*
 * Converts between stored panel values and the choices, rows and labels a page shows, keeping no
 * state between calls. The channel functions rebuild the same item list from firmware row,
 * parallel flag and position, so an index is valid only with the arguments that produced its list.
 * The Contact ID and SMS row lists grow with the firmware row, and a row's position selects its
 * code entry or event bit. The remaining functions work out limits, the lost timeout, the password
 * state and the supervision command.
 */
#include "pages/tundel/tundel_rules.h"

#include "texts/text_tables.h"

#include <algorithm>
#include <cstdint>
#include <climits>

// ---- reporting channels ----

std::vector<TundelChannel> tundelChannelItems(int fwRow, bool parallel, int position) {
    using C = TundelChannel;
    std::vector<C> items;
    const bool backup = position > 0;
    // Below row 7 the parallel flag has no effect.
    if (fwRow < 7) {
        items = {C::IpServer, C::Voice, C::Sms, C::Csd};
    } else if (parallel) {
        if (!backup) items = {C::Parallel, C::Voice, C::Sms, C::Csd};
        else items = {C::Voice, C::Sms, C::Csd};
    } else {
        items = {C::IpServer1, C::IpServer2, C::IpServer3, C::Voice, C::Sms, C::Csd};
    }
    // Must stay last: tundelChannelIndexOfCode takes the last item of a backup's list as its
    // fallback.
    if (backup) items.push_back(C::NotAvailable);
    return items;
}

namespace {

// Three choices share code 0, so a code can be turned back into a choice only together with the
// item list.
int codeOf(TundelChannel c) {
    switch (c) {
    case TundelChannel::IpServer:
    case TundelChannel::IpServer1:
    case TundelChannel::Parallel: return 0;
    case TundelChannel::Voice: return 1;
    case TundelChannel::Sms: return 2;
    case TundelChannel::Csd: return 3;
    case TundelChannel::IpServer2: return 4;
    case TundelChannel::IpServer3: return 5;
    case TundelChannel::NotAvailable: return kTundelChannelNa;
    }
    return 0;
}

} // namespace

int tundelChannelIndexOfCode(int fwRow, bool parallel, int position, int code) {
    const auto items = tundelChannelItems(fwRow, parallel, position);
    const int fallback = position > 0 ? int(items.size()) - 1 : 0;  // "N/A" for a backup
    // Code 0 is the first item, except for a backup under parallel transfer, whose list has no IP
    // item. At row 8 that list is Voice, SMS, CSD, N/A, so the result is index 3.
    if (code == 0) return position > 0 && parallel && fwRow >= 7 ? fallback : 0;
    if (code == kTundelChannelNa) return fallback;
    // Code 4 at row 8 without parallel transfer finds index 1. At row 5 no item carries it, so the
    // Primary shows item 0 and a backup shows N/A at index 4.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (codeOf(items[i]) == code && items[i] != TundelChannel::NotAvailable) return int(i);
    return fallback;
}

std::uint8_t tundelChannelCode(int fwRow, bool parallel, int position, int index) {
    const auto items = tundelChannelItems(fwRow, parallel, position);
    // An index outside the list, such as -1 for no selection, stores N/A for a backup and 0 for
    // the Primary, which has no N/A item.
    if (index < 0 || index >= int(items.size())) return position > 0 ? kTundelChannelNa : 0;
    if (position == 0 && index == 0) return 0;
    return std::uint8_t(codeOf(items[std::size_t(index)]));
}

bool tundelIsIpServer(TundelChannel c) {
    return c == TundelChannel::IpServer || c == TundelChannel::IpServer1 || c == TundelChannel::IpServer2 ||
           c == TundelChannel::IpServer3;
}

TundelChannel tundelChannelAfterParallelSwitch(TundelChannel shown, bool parallelNow, int position) {
    if (parallelNow && tundelIsIpServer(shown)) return position == 0 ? TundelChannel::Parallel : TundelChannel::NotAvailable;
    // Switching back does not undo the switch on: a Primary that was IP server 2 returns as IP
    // server 1, and a backup set to N/A stays N/A.
    if (!parallelNow && shown == TundelChannel::Parallel) return TundelChannel::IpServer1;
    return shown;
}

QString tundelChannelText(TundelChannel c) {
    switch (c) {
    case TundelChannel::IpServer: return texts::tool(239);
    case TundelChannel::IpServer1: return texts::tool(239) + QStringLiteral(" 1 (GPRS)");
    case TundelChannel::IpServer2: return texts::tool(239) + QStringLiteral(" 2 (GPRS)");
    case TundelChannel::IpServer3: return texts::tool(239) + QStringLiteral(" 3 (GPRS)");
    case TundelChannel::Voice: return texts::translate("Voice Calls");
    case TundelChannel::Sms: return QStringLiteral("SMS");
    case TundelChannel::Csd: return QStringLiteral("CSD");
    case TundelChannel::NotAvailable: return QStringLiteral("N/A");
    case TundelChannel::Parallel: return texts::tool(238);
    }
    return {};
}

// ---- tables ----

namespace {

const char* const kSmsEvents[16] = {
    "Tamper Alarm", "Zone Alarm", "Main Power Gone", "Main Power Restore", "Test Event", "System Armed",
    "System Disarmed", "Device Started", "Low Battery", "System Shutdown", "Failed to Arm",
    "Wireless Device Low Battery", "Battery Fault", "Temperature Exceeded", "Temperature Fallen",
    "Temperature Sensor Fault"};

// The order is the table row order that tundelCidEntry maps to entries. The null row takes its
// text from the tool table.
const char* const kCidRows[17] = {
    "Burglary Alarm/Restore", "Main Power Loss/Restore", "Armed/Disarmed by User", "TEST Event",
    "Battery Dead or Missing", "Tamper Fault", "Silent Zone Alarm/Restore", "System Started",
    "24H Zone Alarm/Restore", "Fire Zone Alarm/Restore", "Low Battery", "Temperature Exceeded",
    "Temperature Fallen", "Wireless Signal Loss/Restore", nullptr /* Partial Arm */, "System Shutdown",
    "Armed/Disarmed Automatically"};

} // namespace

QStringList tundelCidRows(int fwRow) {
    QStringList rows;
    for (const char* r : kCidRows) rows << (r ? texts::translate(r) : texts::tool(257));
    // This row becomes table row 17 and pushes the bypass row to 18; below row 7 the bypass row
    // itself is 17.
    if (fwRow >= 7) rows << texts::tool(258);
    rows << texts::field("zoneBypass_str");
    if (fwRow >= 8) rows << texts::tool(314) << texts::tool(250);
    if (fwRow >= 11) rows << texts::tool(350);
    if (fwRow >= 12) rows << texts::tool(411);
    return rows;
}

// At row 12 the table rows 19 to 22 map to entries 24 to 27, the last of the 28 in ContactIdCodes.
int tundelCidEntry(int tableRow, int fwRow) { return fwRow >= 8 && tableRow >= 19 ? tableRow + 5 : tableRow; }

int tundelCidLoadEntry(int tableRow, int fwRow, int fileRow) {
    if (fileRow != 255 && fileRow < 7 && fwRow >= 7) {
        if (tableRow == 17) return -1;
        if (tableRow == 18) return 17;
    }
    // Rows from 19 on still get their shifted entries while an older file is loaded.
    return tundelCidEntry(tableRow, fwRow);
}

QStringList tundelSmsEventRows(int fwRow) {
    QStringList rows;
    for (const char* r : kSmsEvents) rows << texts::translate(r);
    // New rows are only appended, so earlier bits keep their meaning: row 1 adds bits 16 and 17,
    // row 8 adds 18 to 23, row 11 adds 24 and row 12 adds 25.
    if (fwRow >= 1) rows << texts::tool(240) << texts::tool(241);
    if (fwRow >= 8)
        for (int i = 343; i <= 348; ++i) rows << texts::tool(i);
    if (fwRow >= 11) rows << texts::tool(350);
    if (fwRow >= 12) rows << texts::tool(411);
    return rows;
}

std::uint32_t tundelShownEventBits(int rows) {
    if (rows <= 0) return 0;
    // Shifting a 32-bit value by 32 is undefined, so the full mask is returned separately. For 26
    // rows the mask below is 0x03FFFFFF, which leaves bit 30 out.
    if (rows >= 32) return 0xFFFFFFFFu;
    return (1u << rows) - 1u;
}

// The list position is the zone type number, so types are only added at the end.
QStringList tundelZoneTypes(int fwRow) {
    QStringList l;
    for (const char* t : {"Int. Follower", "Instant", "24-Hour", "Delay", "Fire", "PA Silent"}) l << texts::translate(t);
    l << texts::tool(171);
    if (fwRow >= 7) l << texts::tool(246);
    if (fwRow >= 8) l << texts::tool(249);
    return l;
}

// ---- system ----

QString tundelDayLimitText(std::int32_t v) {
    // Values round down to an item, except that those below 50 show 25 and those above 300 show
    // 50: 250 gives 200, 301 gives 50.
    const int shown = v < 50 ? 25 : v < 100 ? 50 : v < 200 ? 100 : v < 300 ? 200 : v == 300 ? 300 : 50;
    return QString::number(shown);
}

QString tundelMonthLimitText(std::int32_t v) {
    // Here values of 5000 and more stay at the top item, and those below 500 show 400.
    const int shown = v < 500 ? 400 : v < 1000 ? 500 : v < 3000 ? 1000 : v < 5000 ? 3000 : 5000;
    return QString::number(shown);
}

// ---- lost timeout ----

namespace {

std::optional<std::int64_t> wholeNumber(const QString& text) {
    bool ok = false;
    // Surrounding blanks are accepted; empty text, fractions and numbers too large for 64 bits
    // clear ok.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

} // namespace

QString tundelLostTimeoutLabel(bool grade2, const QString& typedSeconds) {
    const QString base = texts::tool(169);
    if (grade2)
        return QString(base).replace(QStringLiteral(" -- "), QStringLiteral(" 60 ") + texts::rfTool(59) + QStringLiteral(" "));
    const auto seconds = wholeNumber(typedSeconds);
    if (!seconds) return base;
    const std::int64_t minutes = *seconds / 60, rest = *seconds % 60;
    // Zero parts are left out: 125 seconds give 2 and 5 with their units, 120 only the minutes,
    // and 0 just this one space.
    QString span = QStringLiteral(" ");
    if (minutes > 0) span += QString::number(minutes) + QStringLiteral(" ") + texts::rfTool(59) + QStringLiteral(" ");
    if (rest > 0) span += QString::number(rest) + QStringLiteral(" ") + texts::rfTool(60) + QStringLiteral(" ");
    return QString(base).replace(QStringLiteral(" -- "), span);
}

std::optional<std::int32_t> tundelLostTimeoutStore(bool grade2, const QString& typedSeconds) {
    if (grade2) return kTundelGrade2Ms;
    const auto seconds = wholeNumber(typedSeconds);
    if (!seconds) return std::nullopt;
    // The cap comes before the multiplication, so the result is at most 4,800,000 and fits 32 bits
    // whatever was typed.
    return std::int32_t(std::min(*seconds, kTundelLostTimeoutMaxSeconds) * 1000);
}

// ---- variant and hand-off ----

SmsPasswordState tundelSmsPasswordState(bool variant, const QString& smsPassword, const QString& factorySms,
                                        bool user1HasPhone) {
    SmsPasswordState s;
    if (variant) {
        // The variant never yields state 2 and leaves clearUser1 false.
        s.state = smsPassword == QLatin1String(kBruvaskDefaultSms) && !user1HasPhone ? 1 : 3;
        return s;
    }
    // The factory code decides first, so a user 1 phone does not prevent state 1.
    if (smsPassword == factorySms) {
        s.state = 1;
        s.clearUser1 = true;
    } else {
        s.state = user1HasPhone ? 3 : 2;
    }
    return s;
}

QByteArray tundelUserNstCommand(const std::vector<NstDevice>& devices, std::int32_t lostTimeoutMs,
                                const QString& configPassword) {
    if (configPassword.isEmpty()) return {};
    std::int64_t largest = 0;
    for (const NstDevice& d : devices)
        if (d.present && d.nstMs > 0) largest = std::max<std::int64_t>(largest, d.nstMs / 1000);
    // With a largest NST of 1,200 seconds the limit is 3,600: a timeout of 3,600,000 ms sends
    // nothing, while 3,599,999 ms counts as 3,599 and sends 3600000.
    if (largest == 0 || std::int64_t(lostTimeoutMs / 1000) >= 3 * largest) return {};
    // Computed in 64 bits so that the range check below sees the true product; the largest NST
    // that passes it is 715,827 seconds.
    const std::int64_t timeoutMs = 3 * largest * 1000;
    if (timeoutMs > INT32_MAX) return {};  // beyond the device's field
    // The digits follow the password directly, as the panel reads them.
    return "usernst:" + configPassword.toLatin1() + QByteArray::number(timeoutMs) + "\r";
}
