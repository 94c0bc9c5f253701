#pragma once
// Device identification from any received line: the model names are looked for in a fixed order
// (case-sensitive substring tests); the first row that matches names the device code.
#include <cstdint>
#include <optional>
#include <string_view>

namespace usb {

struct Identification {
    std::uint8_t deviceCode = 0;
    bool setsReadPurpose = false; // ReadPurpose := 1 (a full load)
    int modelVariant = -1;        // ModelVariant := this when not -1
};

enum class IdentifyOutcome {
    None,          // no identification text in the line
    Identified,    // `id` names the device
    AskAgainLater, // "Mavlet STARTED": send "getvertion\r" again after 500 ms, set nothing
    BadVersion,    // an old-firmware name whose version major is not a number (logged by the caller)
};

struct IdentifyResult {
    IdentifyOutcome outcome = IdentifyOutcome::None;
    Identification id;
};

IdentifyResult identifyDevice(std::string_view text);

inline constexpr int kMavletRetryMs = 500;

} // namespace usb
