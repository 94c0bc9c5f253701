#include "link/usb/site_values.h"

#include "core/error_log.h"
#include "core/site_settings.h"
#include "link/usb/hidapi_backend.h"

namespace usb {

std::optional<UsbIds> navroUsbIds() {
    const SiteSettings& s = SiteSettings::instance();
    UsbIds ids;
    if (!parseUsbId(s.navroVid(), ids.vid) || !parseUsbId(s.navroPid(), ids.pid)) {
        ErrorToFile("USB: NavroVid/NavroPid missing or malformed in Resources/site.dat");
        return std::nullopt;
    }
    return ids;
}

FactoryPasswords factoryPasswords() {
    const SiteSettings& s = SiteSettings::instance();
    return {s.firstPassHid(), s.value("FirstPassHID6"), s.secondPassHid(), s.value("SecondPassHID6"),
            s.value("SmsPassDefault"), s.value("VariantPassHID"), s.value("OldVelmoraPassHID"),
            s.value("CloudIdSentinel")};
}

} // namespace usb
