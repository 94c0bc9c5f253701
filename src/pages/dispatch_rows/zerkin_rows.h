#pragma once
// The dispatch rows of device code 22: the Zerkin page, the read copy (USB and remote), the
// write build of the record's form, and the files.
#include "core/dispatch/dispatch_table.h"
#include "pages/communicators/zerkin_config.h"

#include <functional>

void registerZerkinRows(DispatchTable& table, ZerkinContext& ctx, std::function<void()> showPage);
