#include "link/usb/hidapi_backend.h"

#include "core/error_log.h"

#include <hidapi.h>
#include <libudev.h>
#include <poll.h>

#include <cstring>

namespace usb {
namespace {

class HidapiPort final : public HidPort {
public:
    explicit HidapiPort(hid_device* dev) : dev_(dev) {}
    ~HidapiPort() override { hid_close(dev_); }

    int read(Report& report, int timeoutMs) override {
        // hidapi returns the report without its id byte for unnumbered reports.
        const int n = hid_read_timeout(dev_, report.data() + 1, kReportSize - 1, timeoutMs);
        if (n < 0) return -1;
        if (n == 0) return 0;
        report[0] = 0;
        return n + 1;
    }
    bool write(const Report& report) override {
        // The first byte is the report id (0), which hidapi strips before the write.
        return hid_write(dev_, report.data(), kReportSize) >= 0;
    }

private:
    hid_device* dev_;
};

} // namespace

bool parseUsbId(const QString& text, std::uint16_t& id) {
    if (text.size() != 4) return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= 'a' && c.toLower() <= 'f')) return false;
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    if (!ok) return false;
    id = static_cast<std::uint16_t>(v);
    return true;
}

HidapiBackend::HidapiBackend(std::uint16_t vendorId, std::uint16_t productId) : vid_(vendorId), pid_(productId) {}

HidapiBackend::~HidapiBackend() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
    if (started_) hid_exit();
}

void HidapiBackend::enumerate() {
    present_ = false;
    path_.clear();
    hid_device_info* list = hid_enumerate(vid_, pid_);
    if (list && list->path) {
        present_ = true;
        path_ = list->path;
    }
    hid_free_enumeration(list);
}

bool HidapiBackend::pollPresence() {
    if (!started_) {
        started_ = true;
        if (hid_init() != 0) ErrorToFile("HID: hidapi could not start");
        udev_ = udev_new();
        if (udev_) monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_) {
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
            if (udev_monitor_enable_receiving(monitor_) < 0) {
                udev_monitor_unref(monitor_);
                monitor_ = nullptr;
            }
        }
        if (!monitor_) ErrorToFile("HID: no udev presence events; the device list is read every second");
        enumerate();
        return present_;
    }
    bool changed = false;
    if (monitor_) {
        pollfd p{udev_monitor_get_fd(monitor_), POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            if (udev_device* d = udev_monitor_receive_device(monitor_)) udev_device_unref(d);
            changed = true;
        }
    } else {
        // Without udev events: at most one enumeration per second.
        changed = (++pollsWithoutEvents_ % 80) == 0;
    }
    if (changed) enumerate();
    return present_;
}

std::unique_ptr<HidPort> HidapiBackend::open() {
    if (path_.empty()) return nullptr;
    hid_device* dev = hid_open_path(path_.c_str());
    if (!dev) {
        // Logged once per device path (a missing udev rule would otherwise log every pass).
        if (path_ != lastFailedPath_)
            ErrorToFile(QString("HID: Failed to open device: %1 (see the README on device access).")
                            .arg(QString::fromStdString(path_)));
        lastFailedPath_ = path_;
        return nullptr;
    }
    lastFailedPath_.clear();
    return std::make_unique<HidapiPort>(dev);
}

} // namespace usb
