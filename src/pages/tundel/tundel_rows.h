#pragma once
// The Tundel row of the dispatch table (device code 19): the show routine (the kept image copied
// into MAIN), the row's image build, the write's check that MAIN came from a checked image and the
// page's own checks, and the configuration-file commands.
#include "core/dispatch/dispatch_table.h"
#include "pages/tundel/tundel_config.h"

#include <functional>

// The context must live as long as the table. `pageCheck` is the page's validation of its values,
// run once MAIN holds a checked image (empty: none).
void registerTundelRows(DispatchTable& table, TundelContext& ctx, std::function<bool()> pageCheck = {});
