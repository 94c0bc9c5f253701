#include "ui/dispatch/window_dispatch.h"

#include "link/usb/usb_link.h"
#include "link/usb_log/usb_connection_log.h"
#include "pages/dispatch_rows/usb_link_bridge.h"
#include "ui/dialogs/device_info/device_info_window.h"
#include "ui/dialogs/usb_log/hid_manager_window.h"
#include "ui/status/status_pump_binding.h"

WindowDispatch::WindowDispatch(QWidget& window, SharedBuffer& buffer, StatusPumpBinding& pump,
                               Message message)
    : window_(window), buffer_(buffer), commands_(host_, buffer, pump.state(), pump.timers(), table_),
      info_(buffer) {
    host_.message = std::move(message);
    host_.usbLog = [this] { HidManagerWindow::OpenManagerWindow(&window_); };
    host_.deviceInfo = [this](std::uint8_t code, int record, std::int32_t conn) {
        DeviceInfoWindow::open(info_, &window_)->RenewInfo(code, record, conn);
    };
}

WindowDispatch::~WindowDispatch() {
    delete DeviceInfoWindow::current();
}

void WindowDispatch::attachUsbLink(usb::UsbLink& link) {
    wireUsbLinkHooks(host_, link);
    connectDispatchToUsbLink(link, table_, commands_);
    connectUsbConnectionLog(link.hid());
}

void WindowDispatch::refreshDeviceInfo(int record) {
    if (record < 0 || record > 1) return;
    DeviceInfoWindow::RenewDeviceInfoWindow(buffer_.records[record], record);
}
