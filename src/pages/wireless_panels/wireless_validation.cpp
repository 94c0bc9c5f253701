/*
 * Checks a snapshot of the page's values before a write and reports the first one that breaks a
 * rule. QuentaConfigValidation runs straight down its rules and returns at the first failure, so
 * their order decides which message appears when several values are wrong. Each failure is built
 * by fail() from a rule number, a path of tab pages and a text; the path constants list the
 * outermost tab first. Nothing is kept between calls.
 */
#include "pages/wireless_panels/wireless_validation.h"

#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <QSet>

namespace {

// The Sokira needs no constant: its rules are those that hold for everything but the Velmora.
constexpr int kVelmora = 6;
constexpr int kTundel = 19;

bool fourDigits(const QString& s) {
    if (s.size() != 4) return false;
    // Compared with '0' to '9' directly, because QChar::isDigit would also accept digits of other
    // scripts.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A leading decimal number ("30s" reads 30); text without one reads 0.
long long leadingNumber(const QString& s) {
    const QString t = s.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // The sign is stepped over whether it is plus or minus, so "-5" reads -5 and "+5" reads 5.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
    long long v = 0;
    // The loop stops once v has reached 1,000,000,000, so a long run of digits cannot overflow.
    for (; i < t.size() && t[i].isDigit() && v < 1000000000LL; ++i) v = v * 10 + (t[i].unicode() - '0');
    return negative ? -v : v;
}

// Empty text passes, so the account rules test for an empty entry themselves; "12AF" passes and
// "12G4" does not.
bool hexOnly(const QString& s) {
    for (QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

QString xx(const char* field, const QString& value) { return texts::field(field).replace(QStringLiteral("XX"), value); }

using F = QuentaValidationFailure;

// The title keeps its default; the name rules ask for the Warning icon and the repeated keypad
// codes for Error.
F fail(int rule, QStringList tabs, QString message, MsgIcon icon = MsgIcon::Information) {
    F f;
    f.rule = rule;
    f.tabs = std::move(tabs);
    f.message = std::move(message);
    f.icon = icon;
    return f;
}

const QStringList kMain = {QStringLiteral("tpWirelessMainSettings")};
const QStringList kOnBoard = {QStringLiteral("tpWirelessZones"), QStringLiteral("tpWirelessZonesOnBoard")};
const QStringList kWirelessZones = {QStringLiteral("tpWirelessZones"), QStringLiteral("tpWirelessZonesWireless")};
const QStringList kVirtual = {QStringLiteral("tpWirelessZones"), QStringLiteral("tpWirelessZonesVirtual")};
const QStringList kOutputs = {QStringLiteral("tpWirelessOutputs")};
const QStringList kMsManagement = {QStringLiteral("tpWirelessMs"), QStringLiteral("tpWirelessMsManagement")};
const QStringList kMsGsm = {QStringLiteral("tpWirelessMs"), QStringLiteral("tpWirelessMsManagement"),
                            QStringLiteral("tpWirelessMsStationGsm")};
const QStringList kCodes = {QStringLiteral("tpWirelessManagement"), QStringLiteral("tpWirelessManagementCodes")};
const QStringList kManagement = {QStringLiteral("tpWirelessManagement"), QStringLiteral("tpWirelessManagementSettings")};
const QStringList kTemperature = {QStringLiteral("tpWirelessPeripheral"), QStringLiteral("tpWirelessPeripheralTemperature")};
const QStringList kSystem = {QStringLiteral("tpWirelessSystem"), QStringLiteral("tpWirelessSystemManagement")};

// Servers count from 1. The account rules pass s + 1, so a bad accounts[1] is rule 18 and opens
// the IpServer2 pages.
QStringList serverTabs(int server) {
    return {QStringLiteral("tpWirelessMs"), QStringLiteral("tpWirelessMsManagement"),
            QStringLiteral("tpWirelessMsIpServer%1").arg(server), QStringLiteral("tpWirelessMsIpServer%1Communication").arg(server)};
}

} // namespace

// Empty entries are skipped, so several rows without a code are no repetition. The comparison is
// exact: "1234", "", "", "1234" gives true because of the codes alone.
bool ArraySearchForSameValues(const QStringList& values) {
    QSet<QString> seen;
    for (const QString& v : values) {
        if (v.isEmpty()) continue;
        if (seen.contains(v)) return true;
        seen.insert(v);
    }
    return false;
}

bool adminPasswordIsConfigPassword(int deviceCode, int layoutIndex, int featureLevel) {
    // For the Velmora, layout 9 with feature level 0 gives false and with level 1 true; layout 10
    // gives true at either level.
    if (deviceCode != kVelmora) return true;
    return layoutIndex > 9 || (layoutIndex == 9 && featureLevel != 0);
}

std::optional<QuentaValidationFailure> QuentaConfigValidation(const QuentaValidationInput& in) {
    // A write of a single item skips every rule, the password rules included.
    if (in.singleItemWrite) return std::nullopt;
    const bool velmora = in.deviceCode == kVelmora;
    const bool tundel = in.deviceCode == kTundel;
    // 1-2: the SMS password.
    if (!in.factorySmsPassword.isEmpty() && in.smsPassword == in.factorySmsPassword)
        return fail(1, kMain, texts::field("pleaseEnterNewPass_str"));
    // An empty password fails here too. The administrator password below shares rule number 2, and
    // only the tabs and the caption tell the two apart.
    if (!fourDigits(in.smsPassword)) return fail(2, kMain, xx("necessary4digitPass_str", in.smsPasswordCaption));
    // The next write's password: a shorter one would be replaced by the factory default.
    if (adminPasswordIsConfigPassword(in.deviceCode, in.layoutIndex, in.featureLevel) && !fourDigits(in.adminPassword))
        return fail(2, kManagement, xx("necessary4digitPass_str", in.adminPasswordCaption));
    // 3-7: names.
    if (CheckNameRestriction(in.zone1Name) == 1)
        return fail(3, kOnBoard, xx("zoneNameRestricted_str", QStringLiteral("Z1")), MsgIcon::Warning);
    // Name and tamper name are checked row by row, so a restricted tamper name in the first row
    // (rule 5) is reported before a restricted zone name in the second (rule 4).
    for (const auto& z : in.wirelessZones) {
        if (CheckNameRestriction(z.name) == 1)
            return fail(4, kWirelessZones, xx("zoneNameRestricted_str", z.number), MsgIcon::Warning);
        if (!z.tamper.isEmpty() && CheckNameRestriction(z.tamper) == 1)
            return fail(5, kWirelessZones, xx("tamperNameRestricted_str", z.number), MsgIcon::Warning);
    }
    for (const auto& [number, name] : in.virtualZones)
        if (CheckNameRestriction(name) == 1)
            return fail(6, kVirtual, xx("zoneNameRestricted_str", number), MsgIcon::Warning);
    for (const auto& [number, name] : in.outputs)
        if (CheckNameRestriction(name) == 1)
            return fail(7, kOutputs, xx("outputNameRestricted_str", number), MsgIcon::Warning);
    // 8-9: Unit ID and keypad codes.
    if ((!velmora || in.layoutIndex >= 3) && in.unitId.size() != 4)
        return fail(8, kMsManagement, texts::field("necessary4digitUnitId_str"));
    // The Velmora comes under this rule from layout 9. Entries after the tenth are ignored, and a
    // shorter list is compared as it is.
    if ((!velmora || in.layoutIndex >= 9) && ArraySearchForSameValues(in.keypadCodes.mid(0, 10))) {
        F f = fail(9, kCodes, texts::field("repeatingKeyboardPass_str"), MsgIcon::Error);
        return f;
    }
    // 10-13: monitoring station, only while MS mode is on.
    if (!velmora && in.msMode) {
        // Looks through all three combos; -1 (none) can't match, since only items 0 to 2 are asked
        // for.
        auto chosen = [&](int item) {
            for (int c : in.channels)
                if (c == item) return true;
            return false;
        };
        const QString ip = in.serverIp.trimmed();
        if (chosen(0) && (ip.isEmpty() || ip == QLatin1String("0.0.0.0")))
            return fail(10, kMsManagement, texts::field("enterServerIpForMS_str"));
        // Voice calls and SMS need the same phone number. With both chosen the failure is rule 11;
        // rule 12 means SMS without voice calls.
        if ((chosen(1) || chosen(2)) && in.msPhone.trimmed().isEmpty())
            return fail(chosen(1) ? 11 : 12, kMsGsm, texts::field("enterphoneGSMForMS_str"));
        // "25s" reads 25 and passes, "26" fails, and an empty box reads 0 and passes.
        if (in.layoutIndex == 0 && leadingNumber(in.indicationPeriod) > 25)
            return fail(13, kManagement,
                        texts::translate("Valid range for parameter [Error Indication -> Period Time] is up to 25 seconds. "));
    }
    // 14: temperature limits.
    if (!velmora && leadingNumber(in.temperatureMin) > leadingNumber(in.temperatureMax))
        return fail(14, kTemperature, texts::field("MinTempbiggerMaxTemp_str").remove(QStringLiteral("(Sensor No.XX)")));
    // 15-16: the Tundel's custom lost timeout.
    if (tundel && in.layoutIndex >= 2 && in.customLostTimeout) {
        bool ok = false;
        // Unlike leadingNumber, toInt needs the whole text to be a number, so "90s" or an empty
        // box is rule 15.
        const int t = in.lostTimeout.trimmed().toInt(&ok);
        if (!ok) return fail(15, kSystem, in.lostTimeoutCaption + QStringLiteral(": ") + texts::field("valueCorrupted_str"));
        // 60 is the lowest value accepted; 59 fails.
        if (t < 60) return fail(16, kSystem, texts::tool(170).replace(QStringLiteral("--"), in.lostTimeoutCaption));
    }
    // 17-19: the Tundel's accounts.
    if (tundel && in.layoutIndex >= 7)
        for (int s = 0; s < 3; ++s)
            if (!in.accounts[s].isEmpty() && !hexOnly(in.accounts[s]))
                return fail(17 + s, serverTabs(s + 1), texts::translate("Specified Account number is corrupted!"));
    return std::nullopt;
}
