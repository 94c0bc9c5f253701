#pragma once
// The Velmora and Sokira rows of the dispatch table (device codes 6 and 16): the show routine
// (the kept image copied into MAIN), layout build, the write's check that MAIN came from a
// checked image, and the configuration-file commands. The page methods join with the pages.
#include "core/dispatch/dispatch_table.h"
#include "pages/wireless_panels/wireless_config.h"

// The contexts must live as long as the table (the main window owns both).
void registerVelmoraRows(DispatchTable& table, VelmoraContext& ctx);
void registerSokiraRows(DispatchTable& table, SokiraContext& ctx);
