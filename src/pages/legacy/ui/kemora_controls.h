#pragma once
// The Kemora's own controls inside the alarm-panel tab pages (main settings, system management,
// the event log, the second on-board zone and output tabs, iButton keys, sirens, temperature,
// connection). Their containers start hidden: the Kemora page shows them while it is shown.
#include "ui/controls/control_builder.h"

#include <QStringList>

ControlTable kemoraControls();
// The Kemora's containers on each tab page it uses (shown with the page, hidden on leaving).
QStringList kemoraContainers();
