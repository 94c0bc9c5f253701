#include "pages/dispatch_rows/talvane_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerTalvaneRows(DispatchTable& table, TalvaneContext& t) {
    constexpr std::uint8_t code = devcode::Talvane;
    table.registerAction(code, "talvane_VarOut", [&t](DispatchContext& c) {
        // The image was copied from ConfigImage to the ReceiveArea just before.
        if (talvane_VarOut(t, c.rec(), c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("talvane_VarOut: the kept image of record %1 does not fit layout %2")
                            .arg(c.record)
                            .arg(c.rec().LayoutIndex));
    });
    table.registerBuild(code, "ConfigToDataBufTalvane", [&t](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufTalvane(t, c.rec().LayoutIndex, c.record));
    });
    // Until a read or a file load has passed its checks, MAIN holds nothing to write.
    table.registerCheck(code, "TalvaneConfigValidation", [&t](DispatchContext& c) {
        if (t.mainChecked && c.rec().ConfigPresent) return true;
        t.host.showMessage(QStringLiteral("Unable to write data."), QStringLiteral("Error"), MsgIcon::Error);
        return false;
    });
    table.registerAction(code, "save_config_Talvane", [&t](DispatchContext& c) { save_config_Talvane(t, c.record); });
    table.registerAction(code, "load_config_Talvane", [&t](DispatchContext& c) { load_config_Talvane(t, c.record); });
}
