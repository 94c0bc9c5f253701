/*
 * Binds the Kemora routine names to functions that work on one shared context, held by reference,
 * so the context must outlive the handlers.
 */
#include "pages/dispatch_rows/kemora_rows.h"

#include <cstring>

void registerKemoraRows(DispatchTable& table, KemoraContext& ctx, std::function<void()> showPage) {
    constexpr std::uint8_t code = 2;
    table.registerAction(code, "kemora_page", [showPage = std::move(showPage)](DispatchContext&) { showPage(); });
    table.registerAction(code, "kemora_VarOut", [&ctx](DispatchContext& c) { kemora_VarOut(ctx, c.rec().LayoutIndex); });
    table.registerAction(code, "kemora_VarIn", [&ctx](DispatchContext& c) {
        // Cleared first so that bytes kemora_VarIn leaves alone are zero, not remains of earlier
        // contents.
        std::memset(c.buffer.TransmitArea, 0, kAreaSize);
        kemora_VarIn(ctx, c.rec().LayoutIndex);
    });
    // The route is chosen at each read, not at registration. Both conditions must hold for the
    // serial dump: with the serial device chosen but ComPort_Kemora at 0, or with serialChosen
    // unset, kemora_read_settings runs.
    table.registerAction(code, "kemora_read_settings", [&ctx](DispatchContext&) {
        // Over the serial port connected by "Connect" the dump alone; else the whole read.
        if (ctx.serialChosen && ctx.serialChosen() && ctx.ComPort_Kemora == 1) kemora_com_data(ctx);
        else kemora_read_settings(ctx);
    });
    table.registerAction(code, "kemora_write_settings", [&ctx](DispatchContext&) { kemora_write_settings(ctx); });
    table.registerAction(code, "load_config_Kemora", [&ctx](DispatchContext&) { load_config_Kemora(ctx); });
    table.registerAction(code, "save_config_Kemora", [&ctx](DispatchContext&) { save_config_Kemora(ctx); });
}
