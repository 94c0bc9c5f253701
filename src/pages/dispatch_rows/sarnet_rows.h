#pragma once
// The dispatch routines of the Sarnet/Pemalo (device code 13) and Jastel (21) pages, and the
// controller routines their rows share (pre-write check, event-log read and clear) on their parser.
#include "core/dispatch/dispatch_table.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/sarnet_config.h"

#include <functional>

void registerSarnetRows(DispatchTable& table, SarnetContext& sarnet, JastelContext& jastel, ControllerParser& parser,
                        std::function<void(DispatchContext&)> showSarnet, std::function<void(DispatchContext&)> showJastel,
                        std::function<bool(DispatchContext&)> validate);
