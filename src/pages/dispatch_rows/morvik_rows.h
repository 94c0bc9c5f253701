#pragma once
// The Morvik row of the dispatch table: its show routine (size check and layout copy), layout
// build and configuration-file commands. The page method and validation join from the page.
#include "core/dispatch/dispatch_table.h"
#include "pages/alarm_panels/morvik_config.h"

// `ctx` must live as long as the table (the main window owns both); `afterShow` runs the show
// routine's further steps once the image is on the page.
void registerMorvikRows(DispatchTable& table, MorvikContext& ctx,
                        std::function<void(DispatchContext&)> afterShow = {});
