#pragma once
// The Talvane row of the dispatch table: its show routine (size and CRC check, layout copy),
// layout build, the write's check that MAIN came from a checked image, and the configuration-file
// commands. The page method joins with the page.
#include "core/dispatch/dispatch_table.h"
#include "pages/alarm_panels/talvane_config.h"

// `ctx` must live as long as the table (the main window owns both).
void registerTalvaneRows(DispatchTable& table, TalvaneContext& ctx);
