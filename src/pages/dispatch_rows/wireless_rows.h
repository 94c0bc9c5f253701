#pragma once
// The Velmora and Sokira rows of the dispatch table (device codes 6 and 16): the show routine
// (the kept image copied into MAIN), layout build, the write's check that MAIN came from a
// checked image and the pages' own checks, and the configuration-file commands.
#include "core/dispatch/dispatch_table.h"
#include "pages/wireless_panels/wireless_config.h"

#include <functional>

// The contexts must live as long as the table (the main window owns both). `pageCheck` is the
// pages' validation of their values, run once MAIN holds a checked image (empty: none).
void registerVelmoraRows(DispatchTable& table, VelmoraContext& ctx, std::function<bool()> pageCheck = {});
void registerSokiraRows(DispatchTable& table, SokiraContext& ctx, std::function<bool()> pageCheck = {});
