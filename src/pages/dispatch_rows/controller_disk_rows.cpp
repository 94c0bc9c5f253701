/*
 * Ties the dispatch table's routine names to the controller functions for one model, picked by the
 * device code that the context holds at registration. The handlers keep a reference to the
 * context, so it must outlive them.
 */
#include "pages/dispatch_rows/controller_disk_rows.h"

#include <QString>

#include <cstring>

void registerControllerDiskRows(DispatchTable& table, ControllerDiskContext& ctx, std::function<void()> showPage) {
    const std::uint8_t code = ctx.model.deviceCode;
    // Code 4 gives names such as holmira_page; any other code gives the gandor ones, so the model
    // must be set before this call.
    const bool holmira = code == 4;
    const QByteArray name = holmira ? "holmira" : "gandor";
    table.registerAction(code, (name + "_page").constData(), [showPage = std::move(showPage)](DispatchContext&) { showPage(); });
    // Showing: the kept image (now in the ReceiveArea) into MAIN and the controls.
    table.registerAction(code, (name + "_VarOut").constData(),
                         [&ctx](DispatchContext& c) { controller_VarOut(ctx, c.rec().LayoutIndex); });
    // Leaving: the controls into MAIN and the layout into the TransmitArea (kept by the window).
    table.registerAction(code, (name + "_VarIn").constData(), [&ctx](DispatchContext& c) {
        // Bytes that controller_VarIn does not fill stay zero instead of keeping what an earlier
        // use left in the buffer.
        std::memset(c.buffer.TransmitArea, 0, kAreaSize);
        controller_VarIn(ctx, c.rec().LayoutIndex);
    });
    // The prefix here is not the plain lower-case name used above, so both spellings are written
    // out.
    table.registerAction(code, holmira ? "MASSHolmira_read_settings" : "gandor_read_settings",
                         [&ctx](DispatchContext&) { controller_read_settings(ctx); });
    table.registerAction(code, holmira ? "MASSHolmira_write_settings" : "gandor_write_settings",
                         [&ctx](DispatchContext&) { controller_write_settings(ctx); });
    table.registerAction(code, holmira ? "load_config_Holmira" : "load_config_Gandor",
                         [&ctx](DispatchContext&) { load_config_controller(ctx); });
    table.registerAction(code, holmira ? "save_config_Holmira" : "save_config_Gandor",
                         [&ctx](DispatchContext&) { save_config_controller(ctx); });
}
