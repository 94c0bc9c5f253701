#pragma once
// The leaf controls only the Talvane page has, built from descriptor rows into the tab pages of
// the alarm-panel outline beside the Morvik ones.
#include "ui/controls/control_builder.h"

#include <QStringList>

ControlTable talvaneSectionControls();

// The Talvane groups on pages the Morvik page shows too: hidden until the Talvane page shows them.
const QStringList& talvaneOnlyGroups();
