#pragma once
// The leaf controls of the shared wireless-panel sections, built from descriptor rows into the tab
// pages of the wireless-panel outline; their objectNames are the names the section maps use.
#include "ui/controls/control_builder.h"

ControlTable wirelessSectionControls();
