/*
 * Turns the text answers of a Korvin device into numbers, and those numbers into the texts, colors
 * and button states a window shows. Parsing and display are separate steps: parseInOut feeds
 * inOutDisplay, and parseDiag feeds diagDisplay. A malformed answer passes between them as all -1
 * in the first pair and as an empty optional in the second, so it ends as N/A on display and not
 * as an error. Event texts and temperature readings stand apart from these pairs. The functions
 * keep no state between calls.
 */
#include "pages/device_windows/korvin_status.h"

#include <QByteArray>
#include <QList>

#include <charconv>

namespace {

// Comma-separated integers after `prefix`; empty when any part is not an integer.
std::optional<QList<int>> integersAfter(std::string_view line, std::string_view prefix) {
    // The prefix may stand anywhere in the line; what precedes it is skipped. "IN_OUT:12500,
    // 0,1,2,3,1" with a line end gives 12500, 0, 1, 2, 3, 1.
    const std::size_t at = line.find(prefix);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(at + prefix.size());
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
    QList<int> out;
    while (true) {
        const std::size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        int v = 0;
        const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // from_chars stops at the first character it can't use without reporting an error, so
        // "12a" would pass as 12 without the end check. An empty part, as after a trailing comma,
        // refuses the whole line.
        if (part.empty() || ec != std::errc() || p != part.data() + part.size()) return std::nullopt;
        out << v;
        // Must leave before the remove_prefix below: npos + 1 wraps to 0, so the last part would
        // be read again without end.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

// The divisor is a double to keep the millivolts: 12500 gives "12.500 V", 50 gives "0.050 V".
QString volts(int mv) { return QString::number(mv / 1000.0, 'f', 3) + QStringLiteral(" V"); }

const StatusText kNa{QStringLiteral("N/A"), StatusColor::Red};

} // namespace

std::array<int, 6> parseInOut(std::string_view line) {
    std::array<int, 6> v;
    v.fill(-1);
    const auto values = integersAfter(line, "IN_OUT:");
    // Values after the sixth are ignored, though they too must be integers or the line is refused.
    if (!values || values->size() < 6) return v;
    for (int i = 0; i < 6; ++i) v[std::size_t(i)] = values->at(i);
    return v;
}

InOutDisplay inOutDisplay(const std::array<int, 6>& v, const InOutSettings& s) {
    InOutDisplay d;
    // Input 1 shows only a voltage above 0; input 2 also 0.
    d.input1Shown = v[0] > 0;
    d.input1Voltage = d.input1Shown ? volts(v[0]) : QStringLiteral("N/A");
    // The comparison with input1Nc flips the sense. With a threshold of 5000, 6000 mV is active
    // when input1Nc is set, and 4000 mV when it is clear.
    d.input1Active = d.input1Shown && ((v[0] >= s.input1Threshold) == s.input1Nc);
    d.input2Shown = v[1] >= 0;
    d.input2Voltage = d.input2Shown ? volts(v[1]) : QStringLiteral("N/A");
    // Strictly above here, so a reading equal to the threshold counts as low, while on input 1 it
    // counts as high.
    d.input2Active = d.input2Shown && ((v[1] > s.input2Threshold) == s.input2Nc);

    // A missing value is tested before the temperature mode, so N/A wins over "--". Both branches
    // leave outputButtonEnabled at its default, false.
    if (v[2] == -1) {
        d.output = {QStringLiteral("N/A")};
        d.outputButton = QStringLiteral("Turn OFF");
    } else if (s.input2TemperatureMode) {
        d.output = {QStringLiteral("--")};
        d.outputButton = QStringLiteral("Turn OFF");
    } else if (v[2] == 0) {
        d.output = {QStringLiteral("Turned OFF"), StatusColor::Red};
        d.outputButton = QStringLiteral("Turn ON");
        d.outputButtonEnabled = true;
    } else {
        d.output = {QStringLiteral("Turned ON"), StatusColor::Green};
        d.outputButton = QStringLiteral("Turn OFF");
        d.outputButtonEnabled = true;
    }

    switch (v[3]) {
    case 0: d.sim = {QStringLiteral("Not Found"), StatusColor::Red}; break;
    case 1: d.sim = {QStringLiteral("PIN Code Error"), StatusColor::Red}; break;
    case 2: d.sim = {QStringLiteral("OK"), StatusColor::Green}; break;
    default: d.sim = kNa; break;
    }

    static const char* const kTips[] = {"No or bad signal", "Poor signal", "Normal signal", "Good signal",
                                        "Very good signal"};
    // The range check also guards the index into kTips.
    if (v[4] >= 0 && v[4] <= 4) {
        d.gsmPicture = v[4];
        d.gsmTip = QString::fromLatin1(kTips[v[4]]);
    } else {
        d.gsmPicture = 0;
        d.gsmTip = QStringLiteral("N/A");
    }

    // Has to follow the signal block, because it overrides the picture: with the modem off or
    // unknown the picture is 0 even for a signal of 4. The tip still comes from v[4].
    if (v[5] == -1) {
        d.modem = kNa;
        d.gsmPicture = 0;
    } else if (v[5] == 0) {
        d.modem = {QStringLiteral("Turned OFF"), StatusColor::Red};
        d.gsmPicture = 0;
    } else {
        d.modem = {QStringLiteral("Turned ON"), StatusColor::Green};
        d.simShown = true;
    }
    return d;
}

std::optional<std::array<int, 9>> parseDiag(std::string_view line) {
    const auto values = integersAfter(line, "DIAG:");
    if (!values || values->size() < 9) return std::nullopt;
    std::array<int, 9> v{};
    for (int i = 0; i < 9; ++i) {
        if (values->at(i) == -1) return std::nullopt;
        v[std::size_t(i)] = values->at(i);
    }
    return v;
}

DiagDisplay diagDisplay(const std::optional<std::array<int, 9>>& values) {
    DiagDisplay d;
    if (!values) {
        d.externalPower = d.batteryVoltage = d.boardTemperature = d.battery = d.charge = d.tamper =
            d.batteryCurrent = kNa;
        return d;
    }
    const auto& v = *values;
    d.externalPower = {volts(v[0])};
    d.batteryVoltage = {volts(v[1])};
    d.boardTemperature = {QString::number(v[2]) + QStringLiteral(" oC")};
    // The error value outranks the connected value: v[3] = 1 with v[4] = 1 shows ERROR.
    if (v[3] != 0)
        d.battery = {QStringLiteral("ERROR"), StatusColor::Red};
    else if (v[4] != 0)
        d.battery = {QStringLiteral("CONNECTED"), StatusColor::Green};
    else
        d.battery = {QStringLiteral("NOT CONNECTED"), StatusColor::Red};
    switch (v[5]) {
    case 3: d.charge = {QStringLiteral("Charging ERROR"), StatusColor::Red}; break;
    case 2: d.charge = {QStringLiteral("Full Charged"), StatusColor::Green}; break;
    // v[6] counts only in this state; 90 gives "Charging... Left 90 sec.".
    case 1: d.charge = {QStringLiteral("Charging... Left XX sec.").replace(QStringLiteral("XX"), QString::number(v[6]))}; break;
    default: d.charge = {QStringLiteral("--")}; break;
    }
    d.tamper = v[7] != 0 ? StatusText{QStringLiteral("ALARM"), StatusColor::Red}
                         : StatusText{QStringLiteral("RESTORE"), StatusColor::Green};
    d.batteryCurrent = {QString::number(v[8]) + QStringLiteral(" mA")};
    return d;
}

QString korvinEventText(int n, const std::function<QString(const char*)>& tr) {
    // Calling an empty std::function throws, so without a translator the English text is used.
    const auto t = [&tr](const char* e) { return tr ? tr(e) : QString::fromLatin1(e); };
    if (n < 0 || n >= int(std::size(kKorvinEventTexts))) return t("Unknown Event.") + QStringLiteral(" ID:") + QString::number(n);
    // Translated before XX is replaced, so the translator gets the exact table text; a translation
    // has to keep XX to show the zone number. Events 15 and 16 name zone 1, 17 and 18 zone 2.
    QString text = t(kKorvinEventTexts[n]);
    if (n >= 15 && n <= 18) text.replace(QStringLiteral("XX"), n <= 16 ? QStringLiteral("1") : QStringLiteral("2"));
    return text;
}

std::optional<TempReading> parseTempReading(std::string_view line) {
    const std::size_t at = line.find("temp_s[");
    if (at == std::string_view::npos) return std::nullopt;
    // 7 is the length of "temp_s[".
    std::string_view rest = line.substr(at + 7);
    const std::size_t close = rest.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    TempReading r;
    const std::string_view idx = rest.substr(0, close);
    auto [p1, e1] = std::from_chars(idx.data(), idx.data() + idx.size(), r.index);
    if (idx.empty() || e1 != std::errc() || p1 != idx.data() + idx.size()) return std::nullopt;
    std::string_view value = rest.substr(close + 2);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.remove_suffix(1);
    // Only line ends are cut, not blanks: "temp_s[3]:-125" gives index 3 and -125 tenths, or -12.5
    // degrees, while a blank before the number refuses the line.
    auto [p2, e2] = std::from_chars(value.data(), value.data() + value.size(), r.tenths);
    if (value.empty() || e2 != std::errc() || p2 != value.data() + value.size()) return std::nullopt;
    return r;
}
