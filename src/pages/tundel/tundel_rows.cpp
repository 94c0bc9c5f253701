#include "pages/tundel/tundel_rows.h"

#include "core/error_log.h"
#include "pages/common/layout_engine.h"

void registerTundelRows(DispatchTable& table, TundelContext& ctx, std::function<bool()> pageCheck) {
    const auto code = std::uint8_t(kDeviceCodeTundel);
    table.registerAction(code, "GetConfig_tundel", [&ctx](DispatchContext& c) {
        // The image was copied from ConfigImage to the ReceiveArea just before. A record that
        // never kept an image (nothing read or loaded yet) leaves MAIN as it is.
        const int row = c.rec().LayoutIndex;
        const auto layout = tundelLayoutOfRow(row);
        if (!layout || !hasEndMarker(std::span<const std::uint8_t>(c.buffer.ReceiveArea, kAreaSize),
                                     *tundelLayoutSize(*layout), kTundelMarker)) {
            ErrorToFile(QString("GetConfig_tundel: record %1 keeps no image of row %2").arg(c.record).arg(row));
            return;
        }
        if (tundel_RefreshValues(ctx, c.rec(), *layout) != 0)
            ErrorToFile(QString("GetConfig_tundel: the kept image of record %1 does not fit row %2").arg(c.record).arg(row));
    });
    table.registerBuild(code, "ConfigToDataBufTundel", [&ctx](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufTundel(ctx, c.rec().LayoutIndex, c.record));
    });
    // Until a read or a file load has passed its checks, MAIN holds nothing to write; then the
    // page checks its values.
    table.registerCheck(code, "QuentaConfigValidation", [&ctx, pageCheck](DispatchContext& c) {
        if (ctx.mainChecked && c.rec().ConfigPresent) return !pageCheck || pageCheck();
        ctx.host.showMessage(QStringLiteral("Unable to write data."), QStringLiteral("Error"), MsgIcon::Error);
        return false;
    });
    table.registerAction(code, "save_config_Tundel", [&ctx](DispatchContext& c) { save_config_Tundel(ctx, c.record); });
    table.registerAction(code, "load_config_Tundel", [&ctx](DispatchContext& c) { load_config_Tundel(ctx, c.record); });
}
