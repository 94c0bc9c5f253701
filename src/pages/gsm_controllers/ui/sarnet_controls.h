#pragma once
// The controls the Sarnet/Pemalo and Jastel pages add to the controller outline beside the
// Vitrol's: second output, administrator outputs, SMS forward, diagnostic log, call drop delay,
// SMS notifications and the cloud-service id. They start hidden; the pages show them.
#include "ui/controls/control_builder.h"

ControlTable sarnetSectionControls();
