#include "pages/dispatch_rows/wendar_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerWendarRows(DispatchTable& table, WendarContext& ctx, std::function<void()> showPage,
                        std::function<bool()> validate) {
    constexpr std::uint8_t code = devcode::Wendar;
    table.registerAction(code, "wendar_page", [showPage](DispatchContext&) { showPage(); });
    table.registerAction(code, "wendar_VarOut", [&ctx](DispatchContext& c) {
        // The kept image was copied from ConfigImage to the ReceiveArea just before.
        if (wendar_VarOut(ctx, c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("wendar_VarOut: the kept image of record %1 does not fit layout %2")
                            .arg(c.record)
                            .arg(c.rec().LayoutIndex));
    });
    // The layout into the TransmitArea (leaving the page, the row copies it to ConfigImage; a
    // write sends it).
    table.registerBuild(code, "wendar_VarIn",
                        [&ctx](DispatchContext& c) { return std::int32_t(wendar_VarIn(ctx, c.rec().LayoutIndex)); });
    table.registerAction(code, "load_config_wendar", [&ctx](DispatchContext&) { load_config_wendar(ctx); });
    table.registerAction(code, "save_config_wendar", [&ctx](DispatchContext&) { save_config_wendar(ctx); });
    for (std::uint8_t model : {devcode::Wendar, devcode::Yarlo, devcode::Zerkin})
        table.registerCheck(model, "WendarConfigValidation", [validate](DispatchContext&) { return validate(); });
}
