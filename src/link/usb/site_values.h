#pragma once
// The installation values the USB link needs (Resources/site.dat through SiteSettings): the
// device's vendor and product ids and the factory-default passwords. Never logged.
#include <QString>

#include <cstdint>
#include <optional>

namespace usb {

struct UsbIds {
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
};
// NavroVid and NavroPid (four hex digits each); nullopt when missing or malformed (logged).
std::optional<UsbIds> navroUsbIds();

// Factory-default passwords offered by the prompts and used by the automatic retry.
struct FactoryPasswords {
    QString config4, config6; // configuration (installer) password, four- and six-digit forms
    QString second4, second6; // second / SMS password, four- and six-digit forms
    QString sms;              // the factory-default SMS password (controllers, communicators)
    QString variant;          // the configuration default of the panel variant (ModelVariant)
    QString oldVelmora;       // the configuration default of old Velmora firmware
    QString cloudIdSentinel;  // the cloud-service id a device reports while it has none yet
    QString config(int length) const { return length == 6 ? config6 : config4; }
    QString second(int length) const { return length == 6 ? second6 : second4; }
};
FactoryPasswords factoryPasswords();

} // namespace usb
