#pragma once
// The Mavlet's live answers as values and display texts: the status line ("IN_OUT:" nine to
// eleven integers), the modem power-down counter ("PD=", "PDcounter="), the battery test ("V1=",
// "IR="), the shock state ("SHOCK_STATE:"), iButton programming ("PDKC:") and the event texts.
// Every number is parsed whole and bounded; texts are the English defaults.
#include "pages/device_windows/korvin_status.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

// The status fields (-1 where unreadable) and how many the line held (9 to 11).
struct MavletInOut {
    std::array<int, 11> v{};
    int count = 0;
};
// Empty when the line holds fewer than nine fields.
std::optional<MavletInOut> parseMavletInOut(std::string_view line);

struct MavletInOutSettings {
    int layout = 4;
    bool input1Analog = false;
    bool input2TemperatureMode = false;
    int input1Threshold = 0, input2Threshold = 0;
    bool input1Nc = false, input2Nc = false;
};

struct MavletInOutDisplay {
    QString input1Label;       // "Voltage:" or "Current:"
    QString input1Value;       // "12.500 V", "12.5 mA", "12 mA" or "N/A"
    QString input2Value;
    std::array<bool, 4> inputActive{};  // inputs 1 to 4 (digital mode only)
    StatusText output;
    QString outputButton;
    bool outputButtonEnabled = false;
    StatusText sim;
    bool simShown = false;
    int gsmPicture = 0;
    QString gsmTip;
    StatusText modem;
    QString modemButton;       // "Turn ON" / "Turn OFF"
    // The clock permission the modem state grants: empty leaves it.
    std::optional<bool> clockPermission;
    int batteryPicture = 0;    // 0 to 4
    QString batteryTip;        // "80%" or "N/A"
    QString batteryVoltage, auxVoltage;
    bool systemStatusShown = false;
    QString systemStatus;      // "Armed" / "Disarmed"
};
MavletInOutDisplay mavletInOutDisplay(const MavletInOut& s, const MavletInOutSettings& settings, bool clockOnIfState);

// The modem state shows the counter only while on ("Turned ON", "Modem Ready").
bool modemOn(int modemField);

// "PDcounter=" n or "PD=" n: seconds, 0 to 86400; empty otherwise.
std::optional<int> parsePdCounter(std::string_view line);
// "V1=" mV or "IR=" milliohm after its prefix: -1 when not a whole number in 0 to 1000000.
int parseBatteryValue(std::string_view line, std::string_view prefix);
// The battery test's message (both values known).
QString batteryTestText(int millivolts, int milliohm, const std::function<QString(const char*)>& tr);

// "SHOCK_STATE:" alarm ":" shakes "-" seconds ";" refresh.
struct ShockState {
    bool alarm = false;
    int shakes = 0;
    int seconds = 0;
    int refreshSeconds = 0;  // 0 to 3600
};
std::optional<ShockState> parseShockState(std::string_view line);
QString shockStateText(const ShockState& s, const std::function<QString(const char*)>& tr);
QString shockRefreshText(int secondsLeft, const std::function<QString(const char*)>& tr);

// "PDKC:" seconds left in iButton programming mode, 0 to 999.
std::optional<int> parseKeyProgramming(std::string_view line);

// The event text of "EvTool:" n (codes 20 to 23: zones 3 and 4).
QString mavletEventText(int n, const std::function<QString(const char*)>& tr = {});
