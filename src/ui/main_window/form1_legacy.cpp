// The legacy transports of the window: the serial port (with its program-wide settings) and the
// small USB disk of the oldest models, found by the Read command and by the start page's "Open
// Configuration" when no HID device is present. TARVIK_SIMULATED_SERIAL=<model> puts a simulated
// serial device behind a pseudo-terminal and points the port at it.
#include "core/dispatch/dispatch_table.h"
#include "devsim/sim_serial_pty.h"
#include "link/usb/legacy/old_usb_disk.h"
#include "link/usb/legacy/serial_port.h"
#include "texts/text_tables.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/usb/qt_usb_host.h"

struct Form1::LegacyTransports {
    usb::QtTimerFactory timers;
    legacy::SerialSettings settings;
    std::unique_ptr<devsim::SimSerialPty> simulator;
    std::unique_ptr<legacy::SerialPort> port;
    legacy::DiskSources diskSources;
};

legacy::SerialPort* Form1::serialPort() { return legacy_ ? legacy_->port.get() : nullptr; }
legacy::SerialSettings* Form1::serialSettings() { return legacy_ ? &legacy_->settings : nullptr; }
void Form1::setLegacyDiskSources(const legacy::DiskSources& sources) {
    if (legacy_) legacy_->diskSources = sources;
}

QString Form1::legacyDiskPath(std::uint8_t deviceCode) {
    if (!legacy_) return {};
    DevicePageRecord& r = buf99->records[kUsbRecord];
    const std::uint8_t shown = r.PageDeviceCode;
    r.PageDeviceCode = deviceCode;
    legacy::OldUsbDisk disk(r, legacy_->diskSources);
    legacy::Drive drive;
    const QString path = disk.DiskCk(drive) ? disk.diskPath() : QString();
    r.PageDeviceCode = shown;
    return path;
}

void Form1::createLegacyTransports() {
    if (legacy_) return;
    auto t = std::make_shared<LegacyTransports>();
    const QByteArray simulated = qgetenv("TARVIK_SIMULATED_SERIAL");
    if (!simulated.isEmpty()) {
        t->simulator = devsim::makeSerialSimulator(simulated);
        if (t->simulator && t->simulator->isOpen()) t->settings.portPath = t->simulator->slavePath();
    }
    t->port = std::make_unique<legacy::SerialPort>(legacy::makeQtSerialLine(), t->timers, t->settings);
    legacy_ = std::move(t);

    // The disk is looked for with record 0's PageDeviceCode set to the sizes' models; without a
    // disk the page keeps its own code.
    auto findDisk = [this](legacy::OldUsbDisk& disk) {
        DevicePageRecord& r = buf99->records[kUsbRecord];
        const std::uint8_t shown = r.PageDeviceCode;
        if (disk.IsOldUSBConnected()) return true;
        r.PageDeviceCode = shown;
        return false;
    };
    dispatch_->host().legacyDisk = [this, findDisk] {
        legacy::OldUsbDisk disk(buf99->records[kUsbRecord], legacy_->diskSources);
        return findDisk(disk);
    };
    if (usb::QtUsbHost* host = usbHost())
        host->legacyUsbDiskRead = [this, findDisk] {
            legacy::OldUsbDisk disk(buf99->records[kUsbRecord], legacy_->diskSources);
            if (!findDisk(disk)) return false;
            const legacy::DiskModel model = disk.RunConfigReadOldUSB();
            if (model == legacy::DiskModel::Unknown)
                showWindowMessage(texts::translate("Error"), legacy::cantDefineText(), WindowMessageIcon::Error);
            else if (const std::uint8_t code = legacy::deviceCodeOf(model))
                dispatch_->commands().legacyDiskRead(code);
            return true;
        };
}
