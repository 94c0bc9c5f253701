#pragma once
// The Korvin's live answers as display values: the status line ("IN_OUT:" six integers), the
// diagnostic values ("DIAG:" nine integers), the event-log texts ("EvTool:" n) and the
// temperature reading ("temp_s[" n "]:" tenths). Texts are the English defaults; the window
// translates them.
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

enum class StatusColor { None, Red, Green };

struct StatusText {
    QString text;
    StatusColor color = StatusColor::None;
    bool operator==(const StatusText&) const = default;
};

// "IN_OUT:" followed by six comma-separated integers; fewer, or one not an integer, gives all -1.
std::array<int, 6> parseInOut(std::string_view line);

// What the window needs of its controls to show the status.
struct InOutSettings {
    int input1Threshold = 0;  // mV
    int input2Threshold = 0;
    bool input1Nc = false;
    bool input2Nc = false;
    bool input2TemperatureMode = false;
};

struct InOutDisplay {
    QString input1Voltage;     // "12.500 V" or "N/A"
    bool input1Shown = false;  // a voltage is shown (the input picture with it)
    bool input1Active = false;
    QString input2Voltage;
    bool input2Shown = false;
    bool input2Active = false;
    StatusText output;
    QString outputButton;      // the state the button changes to
    bool outputButtonEnabled = false;
    StatusText sim;
    bool simShown = false;     // only while the modem is on
    int gsmPicture = 0;
    QString gsmTip;
    StatusText modem;
};
InOutDisplay inOutDisplay(const std::array<int, 6>& v, const InOutSettings& s);

// "DIAG:" followed by nine integers; empty when fewer or any is -1 (everything shows "N/A" in red).
std::optional<std::array<int, 9>> parseDiag(std::string_view line);
struct DiagDisplay {
    StatusText externalPower, batteryVoltage, boardTemperature, battery, charge, tamper, batteryCurrent;
};
DiagDisplay diagDisplay(const std::optional<std::array<int, 9>>& v);

// The event text of "EvTool:" n ("Unknown Event. ID:" n for others).
QString korvinEventText(int n, const std::function<QString(const char*)>& tr = {});
// The English defaults of the event texts, for the text section.
inline constexpr const char* kKorvinEventTexts[] = {
    "Modem Inicialization Started",
    "Modem is ready for Calls and SMS",
    "Modem Inicialization ERROR",
    "Modem Power OFF",
    "Sending SMS",
    "SMS Send OK",
    "Reading temperature sensors",
    "Reading current",
    "Output use is not allowed with temperature sensors",
    "Temperature sensor check FAILED. Output is ON",
    "Calling to user",
    "Answering to call",
    "Call dropped. User is saved to device as User 1.",
    "Call dropped. Unknown user.",
    "Too low battery to start modem and make battery test",
    "Zone XX triggered",
    "Zone XX restored",
    "Zone XX triggered",
    "Zone XX restored",
    "Battery Test",
};

// "temp_s[" n "]:" value: the sensor index and tenths of a degree; empty when malformed.
struct TempReading {
    int index = 0;
    int tenths = 0;
};
std::optional<TempReading> parseTempReading(std::string_view line);
inline constexpr int kNoTemperature = -850;
