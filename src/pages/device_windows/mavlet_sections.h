#pragma once
// The Mavlet window's four sections (main, input/output, system, peripheral) between the MAIN
// structure and the controls, through ControlAccess so they run headless; the layout and enable
// rules; and the key table of its text configuration file, in saver order.
#include "core/helpers/control_access.h"
#include "pages/device_windows/dev_window_fields.h"
#include "pages/device_windows/mavlet_main.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace mavlet {

// Tab pages, in their order in the window.
inline constexpr const char* kTabMain = "tpMavletMain";
inline constexpr const char* kTabInput1 = "tpMavletInput1";
inline constexpr const char* kTabInput2 = "tpMavletInput2";
inline constexpr const char* kTabSystem = "tpMavletSystem";
inline constexpr const char* kTabPeripheral = "tpMavletPeripheral";
inline constexpr const char* kTabKeys = "tpMavletKeys";
inline constexpr const char* kTabEvents = "tpMavletEvents";

inline constexpr int kSensorRows = 8;
inline constexpr int kKeyRows = 8;
inline constexpr int kWakeRows = 5;

// What the savers need besides the controls.
struct SaveEnv {
    int layout = -1;
    QString factorySms;          // the factory-default SMS password, refused
    devwin::Refusal refusal;
};

// MAIN -> controls.
void WMainSettings(const ConfigMavlet& m, int layout, ControlAccess& c);
void WInOutSettings(const ConfigMavlet& m, int layout, ControlAccess& c);
void WSystem(const ConfigMavlet& m, int layout, ControlAccess& c);
void WPeripheralDevices(const ConfigMavlet& m, int layout, ControlAccess& c);

// Controls -> MAIN; 0 saved, 1 refused (the message shown, its tab page selected).
int WMainSettingsSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c);
int WInOutSettingsSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c);
int WSystemSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c);
int WPeripheralDevicesSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c);
// The four in order; false when one refused.
bool saveSections(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c);

// Shows what the layout offers and hides the rest; the clock correction only when
// `clockCorrection`.
void applyLayout(int layout, bool clockCorrection, ControlAccess& c);
// Whether the layout offers a tab page (the iButton page from layout 1, the peripheral page
// except on layout 1).
bool tabOffered(int layout, const char* tabPage);
// The enable rules that follow the check boxes and modes.
void applyEnables(ControlAccess& c);

// Layout 4's periodic test: days 0 and hours 0 disabled, days 0 every n hours, else every d days
// at the hour; values out of range show 11 hours, 1 day, hour 11.
void updatePeriodicTestSettings(int days, int hours, ControlAccess& c);

// Shock sensitivity presets {caption, threshold, ms}; "Custom..." follows them.
struct SensitivityPreset {
    const char* caption;
    int threshold;
    int durationMs;
};
inline constexpr SensitivityPreset kSensitivityPresets[] = {
    {"Very sensitive", 6, 20},   {"Sensitive", 6, 40},          {"Medium sensitive", 8, 20},
    {"Low sensitive", 8, 60},    {"Very Low sensitive", 16, 60},
};
inline constexpr const char* kCustomSensitivity = "Custom...";
// Selects the preset of the pair, else "Custom..." with both numbers.
void showSensitivity(int threshold, int durationMs, ControlAccess& c);

// The iButton id as shown: the six bytes from the last to the first, two hex digits each.
QString keyIdText(const MavletKey& k);

// A sensor row the sensors feature may change: whether it holds a sensor.
bool sensorUsed(const ControlAccess& c, int row);
// Remove's reset of a row: no id, "DALLAS " and its number, 20 to 30, unmarked, disabled.
void clearSensorRow(ControlAccess& c, int row);

// ---- the text configuration file ----
// The key lines of the controls, in saver order, for the layout.
QStringList fileLines(const ControlAccess& c, int layout);
// Applies one line; false when it matches no key the layout offers.
bool applyFileLine(const QString& line, ControlAccess& c, int layout);
// Every key (indexed keys with their index), for tests and the fuzzer.
QStringList fileKeys();
// The text boxes, check boxes and radio buttons whose keys the layout's file holds, for tests.
QStringList fileControls(int layout);

// Control names the window builds (objectName), and the choice boxes with their items.
QStringList controlNames();
QList<std::pair<QString, QStringList>> choiceControls();

// Row control names (row 1 to 8).
QString rowName(const char* stem, int row, const char* tail = "");

} // namespace mavlet
