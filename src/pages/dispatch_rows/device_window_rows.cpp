#include "pages/dispatch_rows/device_window_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

#include <memory>

namespace {

// Runs `fn` and keeps an exception to the error log (and, for the file commands, a message).
template <class Fn> void guarded(const char* name, const DeviceWindowRowsPort& p, bool withMessage, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ErrorToFile(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        if (withMessage && p.message) p.message(QString::fromUtf8(e.what()), QStringLiteral("Error"));
    }
}

void saveConfig(const DeviceWindowRowsPort& p, DispatchContext& c, std::int32_t code) {
    DevicePageRecord& r = c.rec();
    if (code == devcode::Korvin) postPageState(r, PageStateCode::Abandoned);
    const QString path = p.chooseSave ? p.chooseSave(QString::fromLatin1(kDeviceWindowFileFilter)) : QString();
    if (path.isEmpty()) return;
    DeviceManagement* d = p.find ? p.find(code, c.record) : nullptr;
    if (d && d->SaveConfigToFile(path) != 0) postPageState(r, PageStateCode::CfgSaved);
}

void loadConfig(const DeviceWindowRowsPort& p, DispatchContext& c, std::int32_t code) {
    DevicePageRecord& r = c.rec();
    if (code == devcode::Korvin) postPageState(r, PageStateCode::Abandoned);
    const QString path = p.chooseOpen ? p.chooseOpen(QString::fromLatin1(kDeviceWindowFileFilter)) : QString();
    if (path.isEmpty()) return;
    DeviceManagement* d = p.find ? p.find(code, c.record) : nullptr;
    if (d && d->LoadConfigFromFile(path) != 0) postPageState(r, PageStateCode::CfgLoaded);
}

} // namespace

void registerDeviceWindowRows(DispatchTable& table, DeviceWindowRowsPort port) {
    auto p = std::make_shared<DeviceWindowRowsPort>(std::move(port));
    const auto find = [p](std::int32_t code, DispatchContext& c) { return p->find ? p->find(code, c.record) : nullptr; };

    table.registerAction(devcode::Korvin, "korvin_page", [p](DispatchContext& c) {
        guarded("korvin_page", *p, false, [&] { p->showPage(devcode::Korvin, c.record); });
    });
    table.registerAction(devcode::Mavlet, "mavlet_page", [p](DispatchContext& c) {
        guarded("mavlet_page", *p, false, [&] { p->showPage(devcode::Mavlet, c.record); });
    });
    table.registerAction(devcode::Korvin, "korvin_read_settings", [p, find](DispatchContext& c) {
        guarded("korvin_read_settings", *p, false, [&] {
            if (DeviceManagement* d = find(devcode::Korvin, c)) d->StartReadingConfig();
        });
    });
    table.registerAction(devcode::Korvin, "korvin_write_settings", [p, find](DispatchContext& c) {
        guarded("korvin_write_settings", *p, false, [&] {
            if (DeviceManagement* d = find(devcode::Korvin, c)) d->StartWritingConfig();
        });
    });
    table.registerAction(devcode::Korvin, "save_config_korvin", [p](DispatchContext& c) {
        guarded("save_config_korvin", *p, true, [&] { saveConfig(*p, c, devcode::Korvin); });
    });
    table.registerAction(devcode::Korvin, "load_config_korvin", [p](DispatchContext& c) {
        guarded("load_config_korvin", *p, true, [&] { loadConfig(*p, c, devcode::Korvin); });
    });
}
