#pragma once
// The device commands as the main window holds them: the dispatch table, the commands over the
// window's shared state and timers, the hooks to the window, and the two small windows of the
// commands (connection log, device information). Other pieces plug in as they exist: the USB link
// (attachUsbLink), the model families (table() registrations), the menus (host().menuSet ...).
#include "core/device_info/record_info_provider.h"
#include "core/dispatch/device_commands.h"
#include "core/dispatch/hook_dispatch_host.h"

#include <QPointer>
#include <QWidget>

class StatusPumpBinding;
namespace usb {
class UsbLink;
}

class WindowDispatch {
public:
    using Message = std::function<void(const QString& text, const QString& title, MsgIcon icon)>;
    WindowDispatch(QWidget& window, SharedBuffer& buffer, StatusPumpBinding& pump, Message message);
    ~WindowDispatch(); // closes the device-information window, which asks this object

    DeviceCommands& commands() { return commands_; }
    DispatchTable& table() { return table_; }
    HookDispatchHost& host() { return host_; }
    RecordInfoProvider& deviceInfo() { return info_; }

    // The USB command layer: presence, sending, read start and write through the link; the
    // transport's log lines go to the connection log.
    void attachUsbLink(usb::UsbLink& link);

    // The status strip's USB button: the USB connection log window, whatever page is shown.
    void openUsbLog() { host_.openUsbLog(); }

    // RenewDeviceInfoWindow for a record (status pump: Read OK and connection loss).
    void refreshDeviceInfo(int record);

private:
    QWidget& window_;
    SharedBuffer& buffer_;
    HookDispatchHost host_;
    DispatchTable table_;
    DeviceCommands commands_;
    RecordInfoProvider info_;
};
