/*
 * Converts output-control rules between their 8-byte device record and the values a tile shows,
 * and words them for display. loadRule decodes a record and clears a condition the model does not
 * offer, and saveRule packs the values back. sentence builds on conditionText and actionText,
 * while stateText reads only the flags. The functions share no state; the model enters through the
 * device code and the layout index.
 */
#include "pages/communicators/output_rules.h"

#include "core/pump/pump_texts.h"

#include <cstring>

namespace out_rules {

namespace {

constexpr int kZerkin = 22;

} // namespace

bool conditionOffered(int condition, int deviceCode, int layoutIndex) {
    // The layout index matters only for conditions 9 and 10, and device code 22 gets those on any
    // layout. With another code, layout 14 refuses condition 9 and layout 15 accepts it.
    if (condition >= 1 && condition <= 8) return true;
    if (condition == 9 || condition == 10) return deviceCode == kZerkin || layoutIndex >= 15;
    return condition == 11 && deviceCode == kZerkin;
}

QList<int> offeredConditions(int deviceCode, int layoutIndex) {
    QList<int> out;
    for (int c = 1; c <= 11; ++c)
        if (conditionOffered(c, deviceCode, layoutIndex)) out << c;
    return out;
}

QList<int> offeredActions(int condition) {
    if (condition >= 3 && condition <= 8) return {0, 1, 2, 3, 4};
    return {0, 1};
}

bool pulseAction(int action) { return action == 2 || action == 3; }

ControlRecordValues loadRule(const std::uint8_t record[8], int deviceCode, int layoutIndex) {
    ControlRecordValues v;
    v.layoutIndex = layoutIndex;
    v.deviceCode = deviceCode;
    v.enabled = record[0] & 1u;
    // Bit 0 is the enabled flag and the upper seven bits are the condition: 19 gives enabled and
    // condition 9, and 0 gives condition 0, which is never offered and so loads as unused.
    v.condition = record[0] >> 1;
    v.used = conditionOffered(v.condition, deviceCode, layoutIndex);
    // Only the condition is cleared. enabled and the other bytes keep what the record held, so
    // used must be tested before them.
    if (!v.used) v.condition = 0;
    v.inputState = record[1];
    v.action = record[2];
    v.output = record[3];
    std::int32_t pulse = 0;
    // Copied bytewise because the record pointer need not be aligned for a 32-bit read; the value
    // is in the host's byte order, as in saveRule.
    std::memcpy(&pulse, record + 4, 4);
    v.pulse = pulse;
    return v;
}

void saveRule(const ControlRecordValues& v, std::uint8_t record[8], bool dataLinkTestEnabled) {
    const bool dataLink = v.condition == 9 || v.condition == 10;
    // An unused rule gets byte 0 = 0, which drops the enabled flag too. Condition 9 with enabled
    // gives 19 while the data link test is on and 0 while it is off.
    const bool used = v.used && v.condition > 0 && !(dataLink && !dataLinkTestEnabled);
    record[0] = used ? std::uint8_t(v.condition * 2 + (v.enabled ? 1 : 0)) : 0;
    record[1] = std::uint8_t(v.inputState);
    record[2] = std::uint8_t(v.action);
    record[3] = std::uint8_t(v.output);
    const std::int32_t pulse = v.pulse;
    std::memcpy(record + 4, &pulse, 4);
}

QString conditionText(int condition, int inputState, int deviceCode) {
    const bool zerkin = deviceCode == kZerkin;
    const bool first = inputState != 0;
    QString t;
    switch (condition) {
    case 1: t = pumpText(first ? "Tel.Line Lost" : "Tel.Line Restored"); break;
    case 2: t = pumpText(first ? "GSM Lost" : "GSM Restored"); break;
    case 3: t = pumpText("User1 Calls"); break;
    case 4: t = pumpText("User2 Calls"); break;
    case 5: t = pumpText("User3 Calls"); break;
    case 6: case 7: case 8: t = pumpText(first ? "Zone Violated" : "Zone Restored"); break;
    case 9: t = pumpText(first ? "GPRS Data Link Lost" : "GPRS Data Link Restored"); break;
    case 10: t = pumpText(first ? "Ethernet Data Link Lost" : "Ethernet Data Link Restored"); break;
    case 11: t = pumpText(first ? "Event from Panel" : "Restore from Panel"); break;
    default: return {};
    }
    // The replacement works on the text already looked up, so the lookup key stays the same for
    // every model.
    if (zerkin && condition == 2) t.replace(QLatin1String("GSM"), QLatin1String("2G/3G"));
    if (zerkin && condition == 9) t.replace(QLatin1String("GPRS"), QLatin1String("2G/3G"));
    return t;
}

QString actionText(int action) {
    static const char* const kActions[] = {"Turn ON", "Turn OFF", "Turn ON (Pulse)", "Turn OFF (Pulse)", "TOGGLE"};
    // The range check protects the table index, since loadRule takes the action byte unchecked.
    return action >= 0 && action < 5 ? pumpText(kActions[action]) : QString();
}

QString sentence(const ControlRecordValues& v) {
    if (!v.used) return {};
    QString s = pumpText("If") + " " + conditionText(v.condition, v.inputState, v.deviceCode) + ", " +
                actionText(v.action) + " " + pumpText("Output") + " C" + QString::number(v.output + 1);
    if (pulseAction(v.action)) s += " " + pumpText("for") + " " + QString::number(v.pulse) + " " + pumpText("sec.");
    // Conditions 6, 7 and 8 stand for zones 1, 2 and 3. Condition 7, state 1, action 2, output 1
    // and pulse 5 read in English "If Zone Violated, Turn ON (Pulse) Output C2 for 5 sec. (Z2)".
    if (zoneCondition(v.condition)) s += QStringLiteral(" (Z%1)").arg(v.condition - 5);
    if (v.condition == 11) s += " (CID: " + v.code + ")";
    return s;
}

QString stateText(const ControlRecordValues& v) {
    return "-" + (v.used ? pumpText(v.enabled ? "Enabled" : "Disabled") : pumpText("empty")) + "-";
}

} // namespace out_rules
