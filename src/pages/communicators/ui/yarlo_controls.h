#pragma once
#include "ui/controls/control_builder.h"

// The Yarlo and Zerkin controls of the shared communicator tabs.
ControlTable yarloSectionControls();
// The rest of them (captions in the Zerkin section), built after the first table.
ControlTable yarloMoreControls();
