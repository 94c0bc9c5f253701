#pragma once
// The leaf controls of the Morvik sections, built from descriptor rows into the tab pages of the
// alarm-panel outline; their objectNames are the names the control maps use.
#include "ui/controls/control_builder.h"

ControlTable morvikSectionControls();
