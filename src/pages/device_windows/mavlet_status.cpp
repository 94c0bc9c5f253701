/*
 * Turns the text lines of the device into bounded numbers, and those numbers into the strings,
 * colours and picture indexes of the window. Each parser searches for its prefix anywhere in the
 * line, hands what follows to the shared number reader and gives an empty result, or -1, when the
 * text does not fit. The display functions take such values with the window's settings and look
 * nothing up themselves. No state is kept between calls, so a caller can parse and format in
 * whatever rhythm the answers arrive.
 */
#include "pages/device_windows/mavlet_status.h"

#include <charconv>

namespace {

// Only spaces and line ends go; a tab stays and makes the number behind it unreadable for whole().
std::string_view trimLine(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// The number must fill the trimmed text: "12 " gives 12 and "-3" gives -3, while "12x", "+12", an
// empty text and a value too big for long long give nothing.
std::optional<long long> whole(std::string_view s) {
    s = trimLine(s);
    long long v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// An empty translation function is allowed and leaves the English text.
QString tr0(const std::function<QString(const char*)>& tr, const char* e) { return tr ? tr(e) : QString::fromLatin1(e); }

QString volts(int mv) { return QString::number(mv / 1000.0, 'f', 3) + QStringLiteral(" V"); }

} // namespace

std::optional<MavletInOut> parseMavletInOut(std::string_view line) {
    const std::size_t at = line.find("IN_OUT:");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = trimLine(line.substr(at + 7));
    MavletInOut out;
    // Fields that are absent or unreadable keep this -1, which mavletInOutDisplay shows as "N/A"
    // or treats as inactive.
    out.v.fill(-1);
    int n = 0;
    while (n < 11) {
        const std::size_t comma = rest.find(',');
        const auto value = whole(rest.substr(0, comma));
        // A bad or out-of-range field costs only itself: it stays -1 but still counts, so the
        // fields after it keep their positions.
        if (value && *value >= -1000000 && *value <= 1000000) out.v[std::size_t(n)] = int(*value);
        ++n;
        // Without a further comma, substr above has already taken the last field. Text after an
        // eleventh field is ignored.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // The test is on fields present, not on fields readable; a line of nine unreadable fields
    // passes with nine times -1.
    if (n < 9) return std::nullopt;
    out.count = n;
    return out;
}

// An unreadable field (-1) counts as off, like 0; 1 and everything above count as on.
bool modemOn(int modemField) { return modemField >= 1; }

MavletInOutDisplay mavletInOutDisplay(const MavletInOut& s, const MavletInOutSettings& k, bool clockOnIfState) {
    const auto& v = s.v;
    InOutSettings base;
    base.input2TemperatureMode = k.input2TemperatureMode;
    // The first six fields go through the display rules shared with the Korvin. Of the settings
    // only the temperature mode is passed on, because the input and modem texts are worked out
    // below.
    const InOutDisplay shared = inOutDisplay({v[0], v[1], v[2], v[3], v[4], v[5]}, base);
    MavletInOutDisplay d;
    d.output = shared.output;
    d.outputButton = shared.outputButton;
    d.outputButtonEnabled = shared.outputButtonEnabled;
    d.sim = shared.sim;
    d.simShown = shared.simShown;
    d.gsmPicture = shared.gsmPicture;
    d.gsmTip = shared.gsmTip;

    if (k.input1Analog) {
        d.input1Label = QStringLiteral("Current:");
        // From layout 2 the current arrives in tenths: 125 shows "12.5 mA". Below that it is whole
        // milliamperes: 12 shows "12 mA".
        d.input1Value = v[0] < 0 ? QStringLiteral("N/A")
                        : k.layout >= 2 ? QString::number(v[0] / 10.0, 'f', 1) + QStringLiteral(" mA")
                                        : QString::number(v[0]) + QStringLiteral(" mA");
    } else {
        d.input1Label = QStringLiteral("Voltage:");
        d.input1Value = v[0] < 0 ? QStringLiteral("N/A") : volts(v[0]);
    }
    d.input2Value = v[1] < 0 ? QStringLiteral("N/A") : volts(v[1]);

    // The eleventh field is a bit mask, bit 0 for input 1: the value 5 marks inputs 1 and 3
    // active. Without that field all four stay inactive.
    const bool flags = s.count >= 11 && v[10] >= 0;
    for (int i = 0; i < 4; ++i) d.inputActive[std::size_t(i)] = flags && ((v[10] >> i) & 1);
    // Layout 0 judges inputs 1 and 2 by voltage instead of the mask: a normally closed input is
    // active on the high side of its threshold, a normally open one on the low side. A reading
    // equal to the threshold is high for input 1 but low for input 2.
    if (k.layout == 0) {
        d.inputActive[0] = v[0] >= 0 && ((v[0] >= k.input1Threshold) == k.input1Nc);
        d.inputActive[1] = v[1] >= 0 && ((v[1] > k.input2Threshold) == k.input2Nc);
    }
    // These two come last so that an analog or temperature input ends inactive whatever the mask
    // or the thresholds said.
    if (k.input1Analog) d.inputActive[0] = false;
    if (k.input2TemperatureMode) d.inputActive[1] = false;

    switch (v[5]) {
    case -1:
        d.modem = {QStringLiteral("N/A"), StatusColor::Red};
        d.modemButton = QStringLiteral("Turn OFF");
        break;
    case 0:
        d.modem = {QStringLiteral("Turned OFF"), StatusColor::Red};
        d.modemButton = QStringLiteral("Turn ON");
        break;
    case 1:
        d.modem = {QStringLiteral("Turned ON"), StatusColor::Green};
        d.modemButton = QStringLiteral("Turn OFF");
        // State 1 grants the clock only when clockOnIfState is false; a ready modem grants it
        // regardless. States 0 and -1 leave the permission empty, so the caller's present one
        // stands.
        d.clockPermission = !clockOnIfState;
        break;
    default:
        d.modem = {QStringLiteral("Modem Ready"), StatusColor::Green};
        d.modemButton = QStringLiteral("Turn OFF");
        d.clockPermission = true;
        break;
    }
    if (v[5] < 0) {
        d.modem = {QStringLiteral("N/A"), StatusColor::Red};
    }

    const int level = v[6];
    if (level < 0) {
        d.batteryPicture = 0;
        d.batteryTip = QStringLiteral("N/A");
    } else {
        // Each limit belongs to the higher picture: 75 gives 4, 74 gives 3, 10 gives 1 and 9 gives
        // 0.
        d.batteryPicture = level >= 75 ? 4 : level >= 50 ? 3 : level >= 25 ? 2 : level >= 10 ? 1 : 0;
        d.batteryTip = QString::number(level) + QStringLiteral("%");
    }
    d.batteryVoltage = v[7] < 0 ? QStringLiteral("N/A") : volts(v[7]);
    d.auxVoltage = v[8] < 0 ? QStringLiteral("N/A") : volts(v[8]);
    // The text below is filled in for shorter lines too, so it has a meaning only together with
    // this flag.
    d.systemStatusShown = s.count >= 10;
    d.systemStatus = v[9] == 0 ? QStringLiteral("Armed") : QStringLiteral("Disarmed");
    return d;
}

std::optional<int> parsePdCounter(std::string_view line) {
    // The long prefix wins when a line holds both; the length picked with it marks where the
    // number starts.
    std::size_t at = line.find("PDcounter=");
    std::size_t len = 10;
    if (at == std::string_view::npos) {
        at = line.find("PD=");
        len = 3;
    }
    if (at == std::string_view::npos) return std::nullopt;
    const auto v = whole(line.substr(at + len));
    if (!v || *v < 0 || *v > 86400) return std::nullopt;
    return int(*v);
}

// Negative readings are refused, so -1 cannot be mistaken for a measured value.
int parseBatteryValue(std::string_view line, std::string_view prefix) {
    const std::size_t at = line.find(prefix);
    if (at == std::string_view::npos) return -1;
    const auto v = whole(line.substr(at + prefix.size()));
    return v && *v >= 0 && *v <= 1000000 ? int(*v) : -1;
}

QString batteryTestText(int millivolts, int milliohm, const std::function<QString(const char*)>& tr) {
    return tr0(tr, "Battery Voltage") + QStringLiteral(": ") + QString::number(millivolts / 1000.0, 'f', 3) +
           QStringLiteral(" V\n") + tr0(tr, "Battery Resistance") + QStringLiteral(": ") +
           QString::number(milliohm / 1000.0, 'f', 3) + QStringLiteral(" Ohm\n") +
           tr0(tr, milliohm < 1600 ? "Battery is replaced successfully and ready to use."
                                   : "It is necessary to clear battery contacts/holders!!!");
}

std::optional<ShockState> parseShockState(std::string_view line) {
    const std::size_t at = line.find("SHOCK_STATE:");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = trimLine(line.substr(at + 12));
    // Each separator is searched from the one before it, which enforces the order colon, dash,
    // semicolon and skips a minus sign in the first field. A missing one restarts the next search
    // at 0, harmlessly, since the check below then refuses the line.
    const std::size_t colon = rest.find(':'), dash = rest.find('-', colon == std::string_view::npos ? 0 : colon),
                      semi = rest.find(';', dash == std::string_view::npos ? 0 : dash);
    if (colon == std::string_view::npos || dash == std::string_view::npos || semi == std::string_view::npos) return std::nullopt;
    // "1:5-60;30" gives alarm, 5 shakes, 60 seconds and a refresh of 30.
    const auto a = whole(rest.substr(0, colon)), s = whole(rest.substr(colon + 1, dash - colon - 1)),
               t = whole(rest.substr(dash + 1, semi - dash - 1)), r = whole(rest.substr(semi + 1));
    if (!a || !s || !t || !r) return std::nullopt;
    if (*s < 0 || *s > 65535 || *t < 0 || *t > 65535 || *r < 0 || *r > 3600) return std::nullopt;
    // The alarm field has no range of its own: 0 is restored, any other number is an alarm.
    return ShockState{*a != 0, int(*s), int(*t), int(*r)};
}

// The numbers go in after translation, so a translated sentence may place XX and YY where it likes
// but must keep both.
QString shockStateText(const ShockState& s, const std::function<QString(const char*)>& tr) {
    return tr0(tr, "State") + QStringLiteral(": ") + tr0(tr, s.alarm ? "ALARM" : "RESTORED") + QStringLiteral(" - ") +
           tr0(tr, "registered XX shakes in last YY seconds")
               .replace(QStringLiteral("XX"), QString::number(s.shakes))
               .replace(QStringLiteral("YY"), QString::number(s.seconds));
}

QString shockRefreshText(int secondsLeft, const std::function<QString(const char*)>& tr) {
    return tr0(tr, "Refresh") + QStringLiteral(": ") + tr0(tr, "in") + QStringLiteral(" ~") + QString::number(secondsLeft) +
           QStringLiteral(" ") + tr0(tr, "seconds");
}

std::optional<int> parseKeyProgramming(std::string_view line) {
    const std::size_t at = line.find("PDKC:");
    if (at == std::string_view::npos) return std::nullopt;
    const auto v = whole(line.substr(at + 5));
    if (!v || *v < 0 || *v > 999) return std::nullopt;
    return int(*v);
}

// Even codes are triggers and odd ones restores, in pairs per zone: 21 is "Zone 3 restored", 22 is
// "Zone 4 triggered". All other codes use the Korvin texts.
QString mavletEventText(int n, const std::function<QString(const char*)>& tr) {
    if (n >= 20 && n <= 23) {
        QString text = tr0(tr, n % 2 == 0 ? "Zone XX triggered" : "Zone XX restored");
        return text.replace(QStringLiteral("XX"), n <= 21 ? QStringLiteral("3") : QStringLiteral("4"));
    }
    return korvinEventText(n, tr);
}
