/*
 * Registers one set of handlers twice, once for each device window, so both windows share the same
 * code and differ only in device code and routine names. A handler looks up the DeviceManagement
 * of its code and the current record each time it runs, and does nothing to the device when there
 * is none. Every handler body runs inside guarded, so a standard exception ends in the error log
 * and does not reach the dispatcher.
 */
#include "pages/dispatch_rows/device_window_rows.h"

#include "core/device_code.h"
#include "core/error_log.h"

#include <memory>

namespace {

// Runs `fn` and keeps an exception to the error log (and, for the file commands, a message).
template <class Fn> void guarded(const char* name, const DeviceWindowRowsPort& p, bool withMessage, Fn&& fn) {
    // Only exceptions derived from std::exception stop here. That includes the
    // std::bad_function_call thrown when an empty showPage is called.
    try {
        fn();
    } catch (const std::exception& e) {
        ErrorToFile(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        // The log entry is written first, so the failure is recorded even when no message callback
        // is set.
        if (withMessage && p.message) p.message(QString::fromUtf8(e.what()), QStringLiteral("Error"));
    }
}

void saveConfig(const DeviceWindowRowsPort& p, DispatchContext& c, std::int32_t code) {
    DevicePageRecord& r = c.rec();
    // Posted before the file dialog, so for Korvin this state stands even if the user then
    // cancels.
    if (code == devcode::Korvin) postPageState(r, PageStateCode::Abandoned);
    const QString path = p.chooseSave ? p.chooseSave(QString::fromLatin1(kDeviceWindowFileFilter)) : QString();
    // An unset chooser also yields an empty path and so counts as a cancel.
    if (path.isEmpty()) return;
    DeviceManagement* d = p.find ? p.find(code, c.record) : nullptr;
    // A non-zero result means success here; on zero, or with no object for the record, no state is
    // posted.
    if (d && d->SaveConfigToFile(path) != 0) postPageState(r, PageStateCode::CfgSaved);
}

// Mirrors saveConfig: CfgLoaded is posted only after LoadConfigFromFile returns non-zero.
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
    // The handlers share this one port, which lives until the last of them is destroyed.
    auto p = std::make_shared<DeviceWindowRowsPort>(std::move(port));
    const auto find = [p](std::int32_t code, DispatchContext& c) { return p->find ? p->find(code, c.record) : nullptr; };

    // The same routines for both windows, under each row's names.
    struct Names {
        std::int32_t code;
        const char *page, *read, *write, *save, *load;
    };
    constexpr Names kRows[] = {
        {devcode::Korvin, "korvin_page", "korvin_read_settings", "korvin_write_settings", "save_config_korvin", "load_config_korvin"},
        {devcode::Mavlet, "mavlet_page", "mavlet_read_settings", "mavlet_write_settings", "save_config_mavlet", "load_config_mavlet"},
    };
    for (const Names& n : kRows) {
        // The code and the name pointer are captured by value because kRows ends with this
        // function; the names themselves are string literals and stay valid.
        const std::int32_t code = n.code;
        table.registerAction(code, n.page, [p, code, name = n.page](DispatchContext& c) {
            guarded(name, *p, false, [&] { p->showPage(code, c.record); });
        });
        table.registerAction(code, n.read, [p, find, code, name = n.read](DispatchContext& c) {
            guarded(name, *p, false, [&] {
                if (DeviceManagement* d = find(code, c)) d->StartReadingConfig();
            });
        });
        table.registerAction(code, n.write, [p, find, code, name = n.write](DispatchContext& c) {
            guarded(name, *p, false, [&] {
                if (DeviceManagement* d = find(code, c)) d->StartWritingConfig();
            });
        });
        // Unlike the handlers above, the two file commands pass true, so the user also sees the
        // error text.
        table.registerAction(code, n.save, [p, code, name = n.save](DispatchContext& c) {
            guarded(name, *p, true, [&] { saveConfig(*p, c, code); });
        });
        table.registerAction(code, n.load, [p, code, name = n.load](DispatchContext& c) {
            guarded(name, *p, true, [&] { loadConfig(*p, c, code); });
        });
    }
}
