#pragma once
// The main window's family table: one row per device family, its device code and how it is
// built. A new family is one row here and a folder of its own under src/pages/. Its tab pages
// and own controls are built on demand: the family calls FamilyWindowParts::buildPages before
// its page first reaches a control (see pages/common/device_family.h).
#include "pages/common/device_family.h"

#include <vector>

std::vector<DeviceFamilyRow> deviceFamilyTable();

// The start-up step of the Talvane's two voice-track lists (USB and remote): every message present.
void createVoiceTrackLists();
