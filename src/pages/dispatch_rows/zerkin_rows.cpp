#include "pages/dispatch_rows/zerkin_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerZerkinRows(DispatchTable& table, ZerkinContext& ctx, std::function<void()> showPage) {
    constexpr std::uint8_t code = devcode::Zerkin;
    if (showPage)
        table.registerAction(code, "zerkin_page", [showPage = std::move(showPage)](DispatchContext&) { showPage(); });
    table.registerAction(code, "zerkin_VarOut", [&ctx](DispatchContext& c) {
        if (zerkin_VarOut(ctx, c.rec().LayoutIndex, c.record) != 0) {
            ErrorToFile(QString("zerkin_VarOut: the kept configuration of record %1 does not fit layout %2")
                            .arg(c.record)
                            .arg(c.rec().LayoutIndex));
            c.failed = true;
        }
    });
    table.registerBuild(code, "ConfigToDataBufZerkin",
                        [&ctx](DispatchContext& c) { return std::int32_t(buildZerkinWrite(ctx, c.record)); });
    table.registerAction(code, "load_config_zerkin", [&ctx](DispatchContext&) { load_config_zerkin(ctx); });
    table.registerAction(code, "save_config_zerkin", [&ctx](DispatchContext&) { save_config_zerkin(ctx); });
}
