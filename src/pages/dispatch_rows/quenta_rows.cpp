/*
 * Binds the Quenta routine names to functions on one context held by reference, which must outlive
 * the handlers; showing and leaving use the record's current layout index.
 */
#include "pages/dispatch_rows/quenta_rows.h"

#include <cstring>

void registerQuentaRows(DispatchTable& table, QuentaContext& ctx, std::function<void()> showPage) {
    constexpr std::uint8_t code = 1;
    table.registerAction(code, "quenta_page", [showPage = std::move(showPage)](DispatchContext&) { showPage(); });
    table.registerAction(code, "quenta_VarOut", [&ctx](DispatchContext& c) { quenta_VarOut(ctx, c.rec().LayoutIndex); });
    table.registerAction(code, "quenta_VarIn", [&ctx](DispatchContext& c) {
        // The clearing must come before quenta_VarIn, since afterwards it would wipe the layout
        // just built; bytes not filled stay zero.
        std::memset(c.buffer.TransmitArea, 0, kAreaSize);
        quenta_VarIn(ctx, c.rec().LayoutIndex);
    });
    table.registerAction(code, "quenta_read_settings", [&ctx](DispatchContext&) { quenta_read_settings(ctx); });
    table.registerAction(code, "quenta_write_settings", [&ctx](DispatchContext&) { quenta_write_settings(ctx); });
    table.registerAction(code, "load_config_quenta", [&ctx](DispatchContext&) { load_config_quenta(ctx); });
    table.registerAction(code, "save_config_quenta", [&ctx](DispatchContext&) { save_config_quenta(ctx); });
}
