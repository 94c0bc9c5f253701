#pragma once
// The dispatch routines of the Lorvik (device code 9) and Dustan (12) pages.
#include "core/dispatch/dispatch_table.h"
#include "pages/gsm_controllers/lorvik_config.h"

#include <functional>

void registerLorvikRows(DispatchTable& table, LorvikContext& lorvik, DustanContext& dustan,
                        std::function<void(DispatchContext&)> showLorvik, std::function<void(DispatchContext&)> showDustan,
                        std::function<bool(DispatchContext&)> validate);
