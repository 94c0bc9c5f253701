#pragma once
// The controls of the Korvin window, as a descriptor table under its tab control
// ("tabControlKorvin"); captions are texts of the Korvin section.
#include "ui/controls/control_builder.h"

#include <QStringList>

ControlTable korvinWindowControls();
// Every caption of the table (English defaults), for the text-section test.
QStringList korvinCaptions();
