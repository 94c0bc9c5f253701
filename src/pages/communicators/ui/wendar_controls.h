#pragma once
// The leaf controls of the communicator sections, inside the tab pages of the communicator outline.
#include "ui/controls/control_builder.h"

ControlTable wendarSectionControls();
