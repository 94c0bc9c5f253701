// The main window's Tundel firmware update: the manager over the firmware server of site.dat,
// sending through the USB link, its page states through the status pump, the menu items, the
// Tundel page's button and the USB link's hand-overs (status gate, reflash password).
#include "core/site_settings.h"
#include "features/firmware/curl_ftp_client.h"
#include "features/firmware/fw_site.h"
#include "link/usb/usb_link.h"
#include "pages/tundel/tundel_firmware.h"
#include "pages/tundel/ui/tundel_page.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"
#include "ui/usb/qt_usb_host.h"

#include "core/device_code.h"

// Builds the update once: a later call returns while firmware_ is set, and without a USB link
// nothing is made. buf99 is read here and must exist already, while statusPump_ and dispatch_ are
// reached through this when a port is called.
void Form1::createFirmwareUpdate() {
    usb::UsbLink* link = usbLink();
    if (!link || firmware_) return;
    // The wireless-panel family (the Velmora's row) holds the Tundel model.
    auto* wireless = dynamic_cast<WirelessPanelFamily*>(family(devcode::Velmora));
    // The cast gives null when the family is of another type. The tundel port then answers null,
    // so the manager has to cope with a missing model.
    TundelFirmwarePorts p;
    p.buf = buf99.get();
    p.state = &windowState();
    p.tundel = [wireless] { return wireless ? wireless->tundel() : nullptr; };
    // A line counts as sent only when WriteToHid returns exactly 1; any other result is passed on
    // as a failure.
    p.sendLine = [link](const QByteArray& line) { return link->WriteToHid(line) == 1; };
    p.sendData = [link](const QByteArray& bytes) { return link->SendDataToHid(bytes); };
    p.pageStatus = [this](bool idle) { statusPump_->pump().DevicePageStatus(idle); };
    p.message = [](MsgIcon icon, const QString& title, const QString& text) {
        showWindowMessage(title, text, icon == MsgIcon::Error     ? WindowMessageIcon::Error
                                       : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                                  : WindowMessageIcon::Information);
    };
    p.askYesNo = [](const QString& title, const QString& text) { return askWindowQuestion(title, text, WindowQuestionButtons::YesNo); };
    // The command is looked up when the port is called, so a save handler set after this method
    // still takes effect. An unset one makes the call do nothing.
    p.saveConfigFile = [this] {
        if (ui && ui->handlers && ui->handlers->commands.CommandSAVEFILE_Click) ui->handlers->commands.CommandSAVEFILE_Click();
    };
    p.writeSettings = [this] { dispatch_->commands().main_write_settings(); };
    p.remotePageShown = [this] { return windowState().SelectedDevicePage == kRemoteRecord; };
    p.clearUsbPassword = [link] { link->FirstPassHID.clear(); };
    p.startRequestBusy = [this](int ms) { statusPump_->timers().start(TimerId::RequestBusy, ms); };
    // Settings are put together anew on each call instead of being kept from start-up.
    p.settings = [] { return fw::firmwareSettings(SiteSettings::instance(), fw::defaultDownloadFolder()); };
    firmware_ = std::make_unique<TundelFirmware>(std::move(p), std::make_unique<fw::CurlFtpClient>(),
                                                 std::make_unique<usb::QtTimerFactory>());
    // The menu command and the host callbacks keep this bare pointer, so they must not be called
    // once firmware_ is destroyed.
    TundelFirmware* f = firmware_.get();
    if (ui && ui->handlers)
        ui->handlers->commands.checkFirmwareUpdatesToolStripMenuItem_Click = [f] {
            f->checkFirmwareUpdatesToolStripMenuItem_Click();
        };
    if (usb::QtUsbHost* host = usbHost()) {
        // Both conditions are needed: the USB record may be on show while holding another model,
        // and a Tundel may be loaded while a different page is selected.
        host->tundelPageShown = [this] {
            const DevicePageRecord& r = buf99->records[kUsbRecord];
            return windowState().SelectedDevicePage == kUsbRecord && r.PageDeviceCode == devcode::Tundel;
        };
        host->firmwareManager = [f](const QString& model, const QString& version) {
            return f->RunFwUpdateManager(model, version, false);  // the menu's check, after the status gate
        };
        host->firmwarePassword = [f] { f->FwUpdateHIDPassword(); };
    }
}

TundelFirmware* Form1::firmwareUpdate() { return firmware_.get(); }
