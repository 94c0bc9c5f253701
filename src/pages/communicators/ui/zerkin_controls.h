#pragma once
#include "ui/controls/control_builder.h"

// The controls only the Zerkin page shows on the shared communicator tabs (the other pages hide
// them): the tamper input, the retry after delay, remote configuration from any phone, the SIA IP
// protocol version.
ControlTable zerkinSectionControls();
