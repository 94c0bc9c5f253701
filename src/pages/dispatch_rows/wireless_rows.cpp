#include "pages/dispatch_rows/wireless_rows.h"

#include "core/error_log.h"
#include "pages/common/layout_engine.h"
#include "pages/wireless_panels/wireless_files.h"

namespace {

template <typename Main>
struct RowNames {
    const char* show;
    const char* build;
    const char* save;
    const char* load;
    std::optional<std::size_t> (*layoutSize)(int);
    int (*refresh)(WirelessContext<Main>&, DevicePageRecord&, int);
    std::size_t (*buildImage)(WirelessContext<Main>&, int, int);
    void (*saveFile)(WirelessContext<Main>&, int);
    void (*loadFile)(WirelessContext<Main>&, int);
};

template <typename Main>
void registerRows(DispatchTable& table, std::uint8_t code, WirelessContext<Main>& w, const RowNames<Main>& n,
                  std::function<bool()> pageCheck) {
    table.registerAction(code, n.show, [&w, n](DispatchContext& c) {
        // The image was copied from ConfigImage to the ReceiveArea just before. A record that
        // never kept an image (nothing read or loaded yet) leaves MAIN as it is.
        const int layout = c.rec().LayoutIndex;
        const auto size = n.layoutSize(layout);
        if (!size || !hasEndMarker(std::span<const std::uint8_t>(c.buffer.ReceiveArea, kAreaSize), *size, kWirelessMarker)) {
            ErrorToFile(QString("%1: record %2 keeps no image of layout %3").arg(n.show).arg(c.record).arg(layout));
            return;
        }
        if (n.refresh(w, c.rec(), layout) != 0)
            ErrorToFile(QString("%1: the kept image of record %2 does not fit layout %3").arg(n.show).arg(c.record).arg(layout));
    });
    table.registerBuild(code, n.build, [&w, n](DispatchContext& c) {
        return std::int32_t(n.buildImage(w, c.rec().LayoutIndex, c.record));
    });
    // Until a read or a file load has passed its checks, MAIN holds nothing to write; then the
    // pages check their values.
    table.registerCheck(code, "QuentaConfigValidation", [&w, pageCheck](DispatchContext& c) {
        if (w.mainChecked && c.rec().ConfigPresent) return !pageCheck || pageCheck();
        w.host.showMessage(QStringLiteral("Unable to write data."), QStringLiteral("Error"), MsgIcon::Error);
        return false;
    });
    table.registerAction(code, n.save, [&w, n](DispatchContext& c) { n.saveFile(w, c.record); });
    table.registerAction(code, n.load, [&w, n](DispatchContext& c) { n.loadFile(w, c.record); });
}

} // namespace

void registerVelmoraRows(DispatchTable& table, VelmoraContext& ctx, std::function<bool()> pageCheck) {
    registerRows(table, std::uint8_t(kDeviceCodeVelmora), ctx,
                 RowNames<ConfigStructureMAIN_Velmora>{"GetConfig_Velmora", "ConfigToDataBufVelmora",
                                                       "save_config_Velmora", "load_config_Velmora",
                                                       &velmoraLayoutSize, &velmora_RefreshValues,
                                                       &ConfigToDataBufVelmora, &save_config_Velmora,
                                                       &load_config_Velmora},
                 std::move(pageCheck));
}

void registerSokiraRows(DispatchTable& table, SokiraContext& ctx, std::function<bool()> pageCheck) {
    registerRows(table, std::uint8_t(kDeviceCodeSokira), ctx,
                 RowNames<ConfigStructureMAIN_Sokira>{"GetConfig_Sokira", "ConfigToDataBufSokira",
                                                      "save_config_Sokira", "load_config_Sokira", &sokiraLayoutSize,
                                                      &sokira_RefreshValues, &ConfigToDataBufSokira,
                                                      &save_config_Sokira, &load_config_Sokira},
                 std::move(pageCheck));
}
