#pragma once
// The dispatch rows of the Quenta (device code 1): the page, the kept image shown (VarOut) and
// built on leaving (VarIn), the legacy-disk read, the write, files.
#include "core/dispatch/dispatch_table.h"
#include "pages/legacy/quenta_disk.h"

#include <functional>

void registerQuentaRows(DispatchTable& table, QuentaContext& ctx, std::function<void()> showPage);
