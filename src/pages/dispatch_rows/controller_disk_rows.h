#pragma once
// The dispatch rows of the USB-disk controllers, Gandor (device code 3) and Holmira (4): the page,
// the kept image shown (VarOut) and built on leaving (VarIn), the disk read and write, files.
#include "core/dispatch/dispatch_table.h"
#include "pages/legacy/controller_disk.h"

#include <functional>

void registerControllerDiskRows(DispatchTable& table, ControllerDiskContext& ctx, std::function<void()> showPage);
