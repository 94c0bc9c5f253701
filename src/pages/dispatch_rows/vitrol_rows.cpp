#include "pages/dispatch_rows/vitrol_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerVitrolRows(DispatchTable& table, VitrolContext& v, ControllerParser& parser,
                        std::function<void(DispatchContext&)> showPage, std::function<bool(DispatchContext&)> validate) {
    constexpr std::uint8_t code = devcode::Vitrol;
    table.registerAction(code, "vitrol_page", std::move(showPage));
    table.registerAction(code, "holmira_VarOutHID", [&v](DispatchContext& c) {
        // The image was copied from ConfigImage to the ReceiveArea just before.
        c.rec().AnnouncedSize = int(vitrolLayoutSize(c.rec().LayoutIndex).value_or(0));
        if (holmira_VarOutHID(v, c.rec(), c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("holmira_VarOutHID: the kept image of record %1 does not fit row %2")
                            .arg(c.record)
                            .arg(c.rec().LayoutIndex));
    });
    table.registerBuild(code, "ConfigToDataBufVitrol", [&v](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufVitrol(v, c.rec().LayoutIndex, c.record));
    });
    table.registerAction(code, "save_config_Vitrol", [&v](DispatchContext& c) { save_config_Vitrol(v, c.record); });
    table.registerAction(code, "load_config_Vitrol", [&v](DispatchContext& c) { load_config_Vitrol(v, c.record); });
    // Shared by the controller rows.
    for (std::uint8_t shared : {std::uint8_t(devcode::Vitrol), std::uint8_t(13), std::uint8_t(21)}) {
        table.registerCheck(shared, "SarnetConfigValidation", validate);
        table.registerAction(shared, "GetLogHIDVitrol", [&parser](DispatchContext&) { parser.GetLogHIDVitrol(); });
        table.registerAction(shared, "ClearLogHIDVitrol", [&parser](DispatchContext&) { parser.ClearLogHIDVitrol(); });
    }
    table.registerActionEverywhere("HIDHolmira_WriteSettings",
                                   [&parser](DispatchContext&) { parser.HIDHolmira_WriteSettings(); });
}
