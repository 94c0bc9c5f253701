/*
 * Registers two controller pages that have separate contexts, layouts and file routines but share
 * one parser and one write check. Each page's show handler sets the record's expected size before
 * unpacking the image, and its build handler returns the result code to the table. The contexts
 * and the parser are held by reference and must outlive the handlers.
 */
#include "pages/dispatch_rows/sarnet_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

void registerSarnetRows(DispatchTable& table, SarnetContext& sarnet, JastelContext& jastel, ControllerParser& parser,
                        std::function<void(DispatchContext&)> showSarnet, std::function<void(DispatchContext&)> showJastel,
                        std::function<bool(DispatchContext&)> validate) {
    constexpr std::uint8_t s = devcode::SarnetPemalo;
    constexpr std::uint8_t j = devcode::Jastel;
    table.registerAction(s, "pemalo_page", std::move(showSarnet));
    table.registerAction(j, "jastel_page", std::move(showJastel));
    // The kept image was copied from ConfigImage to the ReceiveArea just before.
    table.registerAction(s, "pemalo_VarOut", [&sarnet](DispatchContext& c) {
        // Set from the layout index on each show, so a size left from another layout is replaced;
        // an unknown index gives 0.
        c.rec().AnnouncedSize = int(sarnetRowSize(c.rec().LayoutIndex).value_or(0));
        // Zero means the image was accepted. Any other result is logged with the record number and
        // layout index.
        if (pemalo_VarOut(sarnet, c.rec(), c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("pemalo_VarOut: the kept image of record %1 does not fit row %2").arg(c.record).arg(c.rec().LayoutIndex));
    });
    table.registerAction(j, "jastel_VarOut", [&jastel](DispatchContext& c) {
        // Jastel has its own size function, so the same layout index need not mean the same size
        // as on the other page.
        c.rec().AnnouncedSize = int(jastelRowSize(c.rec().LayoutIndex).value_or(0));
        if (jastel_VarOut(jastel, c.rec(), c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("jastel_VarOut: the kept image of record %1 does not fit row %2").arg(c.record).arg(c.rec().LayoutIndex));
    });
    table.registerBuild(s, "ConfigToDataBufSarnet", [&sarnet](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufSarnet(sarnet, c.rec().LayoutIndex, c.record));
    });
    // The build needs both numbers: the layout index from the record's data and the record's own
    // number.
    table.registerBuild(j, "ConfigToDataBufJastel", [&jastel](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufJastel(jastel, c.rec().LayoutIndex, c.record));
    });
    table.registerAction(s, "save_config_Pemalo", [&sarnet](DispatchContext& c) { save_config_Pemalo(sarnet, c.record); });
    table.registerAction(s, "load_config_Pemalo", [&sarnet](DispatchContext& c) { load_config_Pemalo(sarnet, c.record); });
    table.registerAction(j, "save_config_Jastel", [&jastel](DispatchContext& c) { save_config_Jastel(jastel, c.record); });
    table.registerAction(j, "load_config_Jastel", [&jastel](DispatchContext& c) { load_config_Jastel(jastel, c.record); });
    // The shared controller slots of these rows run on this page and parser.
    for (std::uint8_t code : {s, j}) {
        // The same names are registered under both device codes, with validate copied each time
        // because the loop uses it twice.
        table.registerCheck(code, "SarnetConfigValidation", validate);
        // The parser routines take no record or layout, so they act on whatever state the shared
        // parser holds when the handler runs.
        table.registerAction(code, "GetLogHIDVitrol", [&parser](DispatchContext&) { parser.GetLogHIDVitrol(); });
        table.registerAction(code, "ClearLogHIDVitrol", [&parser](DispatchContext&) { parser.ClearLogHIDVitrol(); });
        table.registerAction(code, "HIDHolmira_WriteSettings", [&parser](DispatchContext&) { parser.HIDHolmira_WriteSettings(); });
    }
}
