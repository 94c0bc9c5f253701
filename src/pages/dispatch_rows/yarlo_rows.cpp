#include "pages/dispatch_rows/yarlo_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerYarloRows(DispatchTable& table, YarloContext& ctx, std::function<void()> showPage) {
    constexpr std::uint8_t code = devcode::Yarlo;
    table.registerAction(code, "yarlo_page", [showPage = std::move(showPage)](DispatchContext&) { showPage(); });
    table.registerAction(code, "yarlo_VarOut", [&ctx](DispatchContext& c) {
        // The kept image was copied from ConfigImage to the ReceiveArea just before.
        if (yarlo_VarOut(ctx, c.rec().LayoutIndex) != 0) {
            ErrorToFile(QString("yarlo_VarOut: the kept image of record %1 does not fit layout %2")
                            .arg(c.record)
                            .arg(c.rec().LayoutIndex));
            c.failed = true;
        }
    });
    table.registerBuild(code, "ConfigToDataBufYarlo", [&ctx](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufYarlo(ctx, c.rec().LayoutIndex, c.record));
    });
    table.registerAction(code, "load_config_yarlo", [&ctx](DispatchContext&) { load_config_yarlo(ctx); });
    table.registerAction(code, "save_config_yarlo", [&ctx](DispatchContext&) { save_config_yarlo(ctx); });
}
