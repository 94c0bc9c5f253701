#pragma once
// The leaf controls of the Vitrol sections, built from descriptor rows into the tab pages of the
// controller outline; their objectNames are the names the section maps use.
#include "ui/controls/control_builder.h"

ControlTable vitrolSectionControls();
