#pragma once
// The dispatch rows of device code 15: the Yarlo page, the read copy (USB and remote), the write
// build into the record's image, and the files.
#include "core/dispatch/dispatch_table.h"
#include "pages/communicators/yarlo_config.h"

#include <functional>

void registerYarloRows(DispatchTable& table, YarloContext& ctx, std::function<void()> showPage);
