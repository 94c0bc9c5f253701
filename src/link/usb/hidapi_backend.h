#pragma once
// The real HID backend: hidapi (hidraw) for the device, libudev events for its presence, so the
// device list is enumerated only when a hidraw device comes or goes.
#include "link/usb/hid_backend.h"

#include <QString>

#include <cstdint>
#include <string>

struct udev;
struct udev_monitor;

namespace usb {

class HidapiBackend final : public HidBackend {
public:
    // Vendor and product id of the devices to talk to.
    HidapiBackend(std::uint16_t vendorId, std::uint16_t productId);
    ~HidapiBackend() override;

    bool pollPresence() override;
    std::unique_ptr<HidPort> open() override;

private:
    void enumerate();

    std::uint16_t vid_;
    std::uint16_t pid_;
    bool started_ = false;
    bool present_ = false;
    std::string path_;
    std::string lastFailedPath_;
    unsigned pollsWithoutEvents_ = 0;
    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
};

// Parses a four-hex-digit id; false when the text is not one.
bool parseUsbId(const QString& text, std::uint16_t& id);

} // namespace usb
