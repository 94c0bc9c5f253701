#pragma once
// The dispatch rows of the Kemora (device code 2): the page, the kept image shown (VarOut) and
// built on leaving (VarIn), Read (the serial dump while "RS232 Device" is chosen, else the disk),
// Write and the files.
#include "core/dispatch/dispatch_table.h"
#include "pages/legacy/kemora_link.h"

#include <functional>

void registerKemoraRows(DispatchTable& table, KemoraContext& ctx, std::function<void()> showPage);
