// Identification of any received text.
#include "link/usb/identification.h"
#include "link/usb/log_mask.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const usb::IdentifyResult r = usb::identifyDevice(text);
    if (r.outcome == usb::IdentifyOutcome::Identified && r.id.deviceCode == 0) __builtin_trap();
    (void)usb::maskSecrets(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
