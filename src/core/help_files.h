#pragma once
// Which help file belongs to the shown page: the page's model (or the general help), in the
// active language when that slot is offered and has a path, else the English (slot 0) file.
#include "core/settings.h"

#include <QString>

namespace settings {

// The help owner (index into TarvikSettings::Help) for a page's device code; 0 = start page.
int helpOwnerForDeviceCode(int pageDeviceCode);

// The help file's full path under `programFolder` (empty when the owner has no file at all).
QString helpFileFor(const TarvikSettings& s, int pageDeviceCode, int activeLanguage,
                    const QString& programFolder);

} // namespace settings
