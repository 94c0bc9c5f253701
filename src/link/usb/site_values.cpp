#include "link/usb/site_values.h"

#include "core/error_log.h"
#include "core/paths.h"
#include "link/usb/hidapi_backend.h"

#include <QFile>

namespace usb {

QString siteValue(const QString& key) {
    QFile f(paths::resourcePath("site.dat"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        const int eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
    return {};
}

std::optional<UsbIds> navroUsbIds() {
    UsbIds ids;
    if (!parseUsbId(siteValue("NavroVid"), ids.vid) || !parseUsbId(siteValue("NavroPid"), ids.pid)) {
        ErrorToFile("USB: NavroVid/NavroPid missing or malformed in Resources/site.dat");
        return std::nullopt;
    }
    return ids;
}

FactoryPasswords factoryPasswords() {
    return {siteValue("FactoryConfigPassword4"), siteValue("FactoryConfigPassword6"),
            siteValue("FactorySecondPassword4"), siteValue("FactorySecondPassword6")};
}

} // namespace usb
