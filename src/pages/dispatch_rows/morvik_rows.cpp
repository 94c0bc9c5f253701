/*
 * Connects the Morvik show, build and file routines to the table, taking the layout index and
 * record number from the dispatch context on each call.
 */
#include "pages/dispatch_rows/morvik_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerMorvikRows(DispatchTable& table, MorvikContext& m, std::function<void(DispatchContext&)> afterShow) {
    constexpr std::uint8_t code = devcode::Morvik;
    table.registerAction(code, "morvik_VarOut", [&m, afterShow = std::move(afterShow)](DispatchContext& c) {
        // The image was copied from ConfigImage to the ReceiveArea just before.
        if (morvik_VarOut(m, c.rec(), c.rec().LayoutIndex) != 0) {
            ErrorToFile(QString("morvik_VarOut: the kept image of record %1 does not fit layout %2")
                            .arg(c.record)
                            .arg(c.rec().LayoutIndex));
            // Marks the dispatch as failed, and the return skips afterShow, so its steps do not
            // run on a page whose image did not fit.
            c.failed = true;
            return;
        }
        // The callback is optional and defaults to empty; calling an empty std::function would
        // throw.
        if (afterShow) afterShow(c);
    });
    table.registerBuild(code, "ConfigToDataBufMorvik", [&m](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufMorvik(m, c.rec().LayoutIndex, c.record));
    });
    table.registerAction(code, "save_config_Morvik",
                         [&m](DispatchContext& c) { save_config_Morvik(m, c.record); });
    table.registerAction(code, "load_config_Morvik",
                         [&m](DispatchContext& c) { load_config_Morvik(m, c.record); });
}
