#pragma once
// The leaf controls of the Lorvik and Dustan sections, inside the tab pages of tabControl17.
#include "ui/controls/control_builder.h"

ControlTable lorvikSectionControls();
