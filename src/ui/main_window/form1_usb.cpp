// The main window's USB link: the HID transport (TARVIK_SIMULATED_DEVICE chooses a simulator),
// the command layer on the status pump's timers and state, and its window side.
#include "devsim/backend_from_env.h"
#include "link/usb/hid_control.h"
#include "link/usb/ui/qt_usb_host.h"
#include "link/usb/usb_link.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QLabel>

namespace {

// The status pump's requests that the USB link serves (line sends, the busy-timer action and
// the paced write tick).
class UsbPumpServices final : public PumpServices {
public:
    UsbPumpServices(usb::UsbLink& link, WindowDispatch& dispatch) : link_(link), dispatch_(dispatch) {}
    bool sendLine(std::string_view line) override {
        return link_.WriteToHid(QByteArray(line.data(), qsizetype(line.size())));
    }
    bool usbDevicePresent() const override { return link_.hid().HidConnected(); }
    void ProceedHidCommand(int flagReadOrWrite) override { link_.ProceedHidCommand(flagReadOrWrite); }
    void writeHidTick() override { link_.WriteHidTimer_Tick(); }
    // The device commands: the write after its pre-command or once more, the page after a read.
    void runWrite() override { dispatch_.commands().main_write_settings(); }
    void retryWrite() override { dispatch_.commands().main_write_settings(); }
    void rebuildUsbPage() override { dispatch_.commands().rebuildUsbPage(); }
    void refreshDeviceInfo() override { dispatch_.refreshDeviceInfo(dispatch_.commands().shownIndex()); }

private:
    usb::UsbLink& link_;
    WindowDispatch& dispatch_;
};

} // namespace

struct Form1::UsbTransport {
    usb::QtTimerFactory ownTimers;
    std::unique_ptr<usb::QtUsbHost> host;
    std::unique_ptr<usb::HIDControl> hid;
    std::unique_ptr<usb::UsbLink> link;
    std::unique_ptr<UsbPumpServices> services;
};

usb::UsbLink* Form1::usbLink() { return usbtool_ ? usbtool_->link.get() : nullptr; }

void Form1::createHidTransport() {
    auto t = std::make_shared<UsbTransport>();
    t->host = std::make_unique<usb::QtUsbHost>(this);
    t->host->indication = qobject_cast<IndicationManagement*>(controlsList.value(kIndicationManagement));
    t->host->devicePageShown = [this] {
        return windowState().SelectedDevicePage == kUsbRecord && buf99->records[kUsbRecord].PageDeviceCode != 0;
    };
    t->host->devicePageStatus = [this](bool idle) { statusPump_->pump().DevicePageStatus(idle); };
    t->host->usbLabel = [this](bool connected) {
        QLabel* label = ui ? ui->usbStateLabel : nullptr;
        if (!label) return;
        label->setText(connected ? QString("Connected").toUpper() : QString("NOT CONNECTED"));
        label->setStyleSheet(connected ? "color: yellowgreen;" : "color: indianred;");
    };
    t->host->valueChangeAuto = [this](int v) { windowState().ValueChangeAuto = v; };
    t->host->reflashState = [this] { return windowState().HidFirmwareIsReflashingStateId; };
    t->host->setReflashState = [this](int s) { windowState().HidFirmwareIsReflashingStateId = s; };
    t->host->usbDeviceGone = [this] { windowState().AutoFwCheckStarted = false; };
    t->host->writeSettings = [this] { dispatch_->commands().main_write_settings(); };
    t->host->showDevicePage = [this] { dispatch_->commands().rebuildUsbPage(); };
    t->hid = std::make_unique<usb::HIDControl>(devsim::makeHidBackendFromEnvironment(), this);
    t->link = std::make_unique<usb::UsbLink>(*buf99, windowState(), *t->hid, *t->host, statusPump_->timers(),
                                             t->ownTimers);
    t->host->setLink(t->link.get());
    t->services = std::make_unique<UsbPumpServices>(*t->link, *dispatch_);
    statusPump_->setServices(t->services.get());
    dispatch_->attachUsbLink(*t->link);
    usbtool_ = std::move(t);
}

void Form1::disposeHidTransport() {
    if (!usbtool_) return;
    statusPump_->setServices(nullptr);
    usbtool_.reset(); // the worker thread ends and the device handle closes
}
