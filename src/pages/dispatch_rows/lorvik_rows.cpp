/*
 * Registers the Lorvik and Dustan routines side by side, each on its own context held by
 * reference. Showing a page first records the size that belongs to the layout and then unpacks the
 * kept image; building goes the other way and hands the result code back to the table. The page
 * methods and the write check come from the caller.
 */
#include "pages/dispatch_rows/lorvik_rows.h"

#include "core/error_log.h"

void registerLorvikRows(DispatchTable& table, LorvikContext& lorvik, DustanContext& dustan,
                        std::function<void(DispatchContext&)> showLorvik, std::function<void(DispatchContext&)> showDustan,
                        std::function<bool(DispatchContext&)> validate) {
    constexpr std::uint8_t l = 9;
    constexpr std::uint8_t d = 12;
    table.registerAction(l, "lorvik_page", std::move(showLorvik));
    table.registerAction(d, "dustan_page", std::move(showDustan));
    // The kept image was copied from ConfigImage to the ReceiveArea just before.
    table.registerAction(l, "lorvik_VarOut", [&lorvik](DispatchContext& c) {
        // The size must be in the record before lorvik_VarOut receives it. A layout index without
        // a known row size gives 0.
        c.rec().AnnouncedSize = int(lorvikRowSize(c.rec().LayoutIndex).value_or(0));
        // A non-zero result means the image was refused; it is logged with the record and layout
        // so the case can be traced.
        if (lorvik_VarOut(lorvik, c.rec(), c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("lorvik_VarOut: the kept image of record %1 does not fit row %2").arg(c.record).arg(c.rec().LayoutIndex));
    });
    // Same order as for Lorvik, but the size comes from the Dustan row table, so the two size
    // functions must not be swapped.
    table.registerAction(d, "dustan_VarOut", [&dustan](DispatchContext& c) {
        c.rec().AnnouncedSize = int(dustanRowSize(c.rec().LayoutIndex).value_or(0));
        if (dustan_VarOut(dustan, c.rec(), c.rec().LayoutIndex) != 0)
            ErrorToFile(QString("dustan_VarOut: the kept image of record %1 does not fit row %2").arg(c.record).arg(c.rec().LayoutIndex));
    });
    table.registerBuild(l, "ConfigToDataBufLorvik", [&lorvik](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufLorvik(lorvik, c.rec().LayoutIndex, c.record));
    });
    table.registerBuild(d, "ConfigToDataBufDustan", [&dustan](DispatchContext& c) {
        return std::int32_t(ConfigToDataBufDustan(dustan, c.rec().LayoutIndex, c.record));
    });
    table.registerAction(l, "save_config_lorvik", [&lorvik](DispatchContext& c) { save_config_lorvik(lorvik, c.record); });
    table.registerAction(l, "load_config_lorvik", [&lorvik](DispatchContext& c) { load_config_lorvik(lorvik, c.record); });
    table.registerAction(d, "save_config_dustan", [&dustan](DispatchContext& c) { save_config_dustan(dustan, c.record); });
    table.registerAction(d, "load_config_dustan", [&dustan](DispatchContext& c) { load_config_dustan(dustan, c.record); });
    // Both codes use the Lorvik check name. The callback is copied for each code, not moved,
    // because the second pass still needs it.
    for (std::uint8_t code : {l, d}) table.registerCheck(code, "LorvikConfigValidation", validate);
}
