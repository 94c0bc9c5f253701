#pragma once
// The controls of the Mavlet window, as a descriptor table under its tab control
// ("tabControlMavlet"); captions are texts of the Mavlet section.
#include "ui/controls/control_builder.h"

#include <QStringList>

ControlTable mavletWindowControls();
// Every caption of the table (English defaults), for the text-section test.
QStringList mavletCaptions();
