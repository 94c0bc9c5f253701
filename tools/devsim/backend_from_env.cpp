/*
 * Turns one string into a HID backend: text starting with "unix:" gives a socket client, other
 * text an in-process simulated model, and an empty string the hardware found by configured ids.
 * Where a model or the ids cannot be resolved, the caller still gets an object, one that reports
 * no device and opens nothing.
 */
#include "devsim/backend_from_env.h"

#include "core/error_log.h"
#include "devsim/sim_hid_backend.h"
#include "link/usb/hidapi_backend.h"
#include "link/usb/site_values.h"
#include "link/usb/socket_backend.h"

namespace devsim {
namespace {

// Used when the installation names no valid ids: the device is never present.
class AbsentBackend final : public usb::HidBackend {
public:
    bool pollPresence() override { return false; }
    std::unique_ptr<usb::HidPort> open() override { return nullptr; }
};

} // namespace

std::unique_ptr<usb::HidBackend> makeHidBackend(const QByteArray& simulatedDevice) {
    if (simulatedDevice.startsWith("unix:"))
        return std::make_unique<usb::UnixSocketHidBackend>(QString::fromLocal8Bit(simulatedDevice.mid(5)));
    if (!simulatedDevice.isEmpty()) {
        if (auto model = createSimModel(simulatedDevice)) return SimHidBackend::paced(std::move(model));
        // A misspelt model is logged and then stays absent, so it does not fall through to the
        // real hardware below.
        ErrorToFile("TARVIK_SIMULATED_DEVICE: unknown model " + QString::fromLatin1(simulatedDevice));
        return std::make_unique<AbsentBackend>();
    }
    if (const auto ids = usb::navroUsbIds()) return std::make_unique<usb::HidapiBackend>(ids->vid, ids->pid);
    return std::make_unique<AbsentBackend>();
}

std::unique_ptr<usb::HidBackend> makeHidBackendFromEnvironment() {
    return makeHidBackend(qgetenv("TARVIK_SIMULATED_DEVICE"));
}

} // namespace devsim
