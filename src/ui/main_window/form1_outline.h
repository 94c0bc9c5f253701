#pragma once
// The descriptor tables of the main window's outline: the six tab controls with their tab pages
// in order, the nested tab controls and group boxes, the grids, and the shell pages' controls.
#include "ui/controls/control_builder.h"

#include <span>

// Objects the tables hang from; the window creates this one itself.
inline constexpr const char* kClientArea = "formClient";

// Tab trees of the six tab controls, in the order the window adds them.
std::span<const ControlDesc> shellOutline();
std::span<const ControlDesc> wirelessPanelOutline();  // tabControl8
std::span<const ControlDesc> controllerGandorOutline(); // tabControl17
std::span<const ControlDesc> alarmPanelOutline();      // tabControl9
std::span<const ControlDesc> controllerVitrolOutline(); // tabControl4
std::span<const ControlDesc> communicatorOutline();    // tabControl5
