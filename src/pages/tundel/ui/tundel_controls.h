#pragma once
// The Tundel's own controls on the shared wireless-panel pages (alarm call, lost timeout, device
// name, zone options, IP servers 2 and 3, channel retries, SMS forwarding and limits), built from
// descriptor rows beside the shared ones; their objectNames are the names the Tundel maps use.
#include "ui/controls/control_builder.h"

ControlTable tundelSectionControls();
