#pragma once
// The dispatch routines of the Vitrol (device code 10), and the controller routines the rows of
// codes 10, 13 and 21 share (write, pre-write check, event-log read and clear).
#include "core/dispatch/dispatch_table.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <functional>

void registerVitrolRows(DispatchTable& table, VitrolContext& v, ControllerParser& parser,
                        std::function<void(DispatchContext&)> showPage, std::function<bool(DispatchContext&)> validate);
