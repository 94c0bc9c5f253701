#pragma once
// The Korvin window's four sections (main, input/output, system, peripheral) between the MAIN
// structure and the controls, through ControlAccess so they run headless; and the key table of
// its text configuration file, in saver order.
#include "core/helpers/control_access.h"
#include "pages/device_windows/dev_window_fields.h"
#include "pages/device_windows/korvin_main.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace korvin {

// Tab pages, in their order in the window.
inline constexpr const char* kTabMain = "tpKorvinMain";
inline constexpr const char* kTabInOut = "tpKorvinInOut";
inline constexpr const char* kTabSystem = "tpKorvinSystem";
inline constexpr const char* kTabPeripheral = "tpKorvinPeripheral";
inline constexpr const char* kTabEvents = "tpKorvinEvents";
inline constexpr const char* kTabDiagnostic = "tpKorvinDiagnostic";

using Refusal = devwin::Refusal;

// MAIN -> controls. `displayName` replaces "Korvin" inside the device name.
void WMainSettings(const ConfigKorvin& m, int layout, ControlAccess& c, const QString& displayName);
void WInOutSettings(const ConfigKorvin& m, ControlAccess& c);
void WSystem(const ConfigKorvin& m, ControlAccess& c);
void WPeripheralDevices(const ConfigKorvin& m, ControlAccess& c);

// Controls -> MAIN; 0 saved, 1 refused (the message shown, its tab page selected).
int WMainSettingsSAVE(ConfigKorvin& m, int layout, ControlAccess& c);
int WInOutSettingsSAVE(ConfigKorvin& m, ControlAccess& c);
int WSystemSAVE(ConfigKorvin& m, ControlAccess& c, const Refusal& r);
int WPeripheralDevicesSAVE(ConfigKorvin& m, ControlAccess& c, const Refusal& r);

// The enable rules that follow the controls: text boxes with their check boxes, the SMS or
// calls boxes with the notification mode, the sensor group with input 2's mode.
void applyEnables(ControlAccess& c);
// Users 3 to 7 shown only for layout 1.
void applyLayout(int layout, ControlAccess& c);

// Whether the sensor row holds a sensor ("Used").
bool sensorUsed(const ControlAccess& c);
// The row after Remove.
void clearSensorRow(ControlAccess& c);

// The sensor row's cell check while typing: the message (English) when the text is cleared, or
// nullptr when it stands.
const char* sensorCellRefusal(const char* control, const QString& text);

// ---- the text configuration file ----
// The key lines of the controls, in saver order (users 3 to 7 only when the layout is not 0).
QStringList fileLines(const ControlAccess& c, int layout);
// Applies one line; false when it matches no key.
bool applyFileLine(const QString& line, ControlAccess& c);
// Every key, for tests and the fuzzer.
QStringList fileKeys();

// Control names the window builds (objectName).
QStringList controlNames();

} // namespace korvin
