#include "pages/dispatch_rows/usb_link_bridge.h"

#include "core/error_log.h"

void connectDispatchToUsbLink(usb::UsbLink& link, DispatchTable& table, DeviceCommands& commands) {
    for (int code = 1; code < 23; ++code) {
        const DispatchRow& row = table.row(code);
        if (row.model == nullptr || (!row.validate.present() && !row.build.present())) continue;
        if (link.hasModelParser(std::uint8_t(code))) {
            ErrorToFile(QString("connectDispatchToUsbLink: device code %1 already has a parser; its write "
                                "hooks are not set")
                            .arg(code));
            continue;
        }
        usb::UsbLink::ModelHooks hooks;
        DispatchTable* t = &table;
        DeviceCommands* c = &commands;
        if (row.validate.present())
            hooks.validate = [t, c, code] {
                DispatchContext ctx = c->contextFor(kUsbRecord);
                return t->row(code).validate.fn(ctx);
            };
        if (row.build.present())
            hooks.buildImage = [t, c, code](std::uint8_t*, std::size_t) {
                DispatchContext ctx = c->contextFor(kUsbRecord);
                return int(t->row(code).build.fn(ctx)); // builds into the shared TransmitArea
            };
        link.registerModel(std::uint8_t(code), std::move(hooks));
    }
    table.registerActionEverywhere("WriteSettingsToDevice", [&link](DispatchContext& ctx) {
        if (ctx.record == kUsbRecord) return link.WriteSettingsToDevice();
        if (auto* hooks = dynamic_cast<HookDispatchHost*>(&ctx.host); hooks && hooks->remoteWrite)
            return hooks->remoteWrite();
        const DispatchRow& row = ctx.commands.table().row(ctx.rec().DeviceCode);
        notAvailableYet(ctx, row.model ? row.model : "Remote device");
    });
}

void wireUsbLinkHooks(HookDispatchHost& host, usb::UsbLink& link) {
    host.hid = [&link] { return link.hid().HidConnected(); };
    host.send = [&link](const QByteArray& line) { return link.WriteToHid(line); };
    host.readStart = [&link, &host](int record) {
        if (record == kUsbRecord) {
            link.ReadSettingsFromDevice();
            return;
        }
        if (host.remoteReadStart) return host.remoteReadStart(record);
        host.showMessage(notAvailableYetText("Remote device"), "Information",
                         MsgIcon::Information);
    };
    host.password1 = [&link] { return link.FirstPassHID.toLatin1(); };
    host.password2 = [&link] { return link.SecondPassHID.toLatin1(); };
}
