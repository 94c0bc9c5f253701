#pragma once
// The Morvik row of the dispatch table: its show routine (size check and layout copy), layout
// build and configuration-file commands. The page method, validation and the other show steps
// (revisions, SMS languages) join when their pages exist.
#include "core/dispatch/dispatch_table.h"
#include "pages/alarm_panels/morvik_config.h"

// `ctx` must live as long as the table (the main window owns both).
void registerMorvikRows(DispatchTable& table, MorvikContext& ctx);
