#include "pages/dispatch_rows/ubrel_rows.h"

#include "core/device_code.h"

#include <cstring>

void registerUbrelRows(DispatchTable& table, CIDMsgObj& image, UbrelRoutines r) {
    constexpr std::uint8_t code = devcode::Ubrel;
    table.registerAction(code, "ubrel_page", [page = r.page](DispatchContext&) { page(); });
    // Showing: the first 1,124 bytes of the kept image (now in the ReceiveArea) become the object.
    table.registerAction(code, "ubrel_RefreshValues", [&image, refresh = r.refreshValues](DispatchContext& c) {
        std::memcpy(&image, c.buffer.ReceiveArea, sizeof image);
        refresh();
    });
    // Leaving: the page into the object, the object into the record's kept image.
    table.registerAction(code, "ubrel_RenewVariables", [&image, renew = r.renewVariables](DispatchContext& c) {
        renew();
        std::memcpy(c.rec().ConfigImage, &image, sizeof image);
    });
    table.registerAction(code, "ubrel_com_data", [read = r.read](DispatchContext&) { read(); });
    table.registerAction(code, "ubrel_write_settings", [write = r.write](DispatchContext&) { write(); });
    table.registerAction(code, "load_config_ubrel", [load = r.load](DispatchContext& c) { load(c.record); });
    table.registerAction(code, "save_config_ubrel", [save = r.save](DispatchContext& c) { save(c.record); });
}
