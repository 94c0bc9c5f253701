/*
 * Checks hex ids and moves names between fixed-size record fields and the text shown in a row.
 */
#include "features/sensors/sensor_text.h"

#include "core/helpers/device_text.h"
#include "features/sensors/light_sensors.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace sensors {

bool hexDigits(const QString& text, int count) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    return text.size() == count && hex.match(text).hasMatch();
}

QString deviceText(const std::uint8_t* p, std::size_t size, int base) {
    // Stopping at size as well as at a zero keeps a completely filled field from being read past
    // its end.
    std::size_t n = 0;
    while (n < size && p[n]) ++n;
    return ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(p), n), base);
}

void putDeviceText(std::uint8_t* p, std::size_t size, const QString& text, int base) {
    const std::string s = SaveZoneNameUnicode(text, base);
    std::memset(p, 0, size);
    // Copying at most size - 1 bytes leaves the last zero in place, so a 16-byte name holds 15;
    // size must be at least 1.
    std::memcpy(p, s.data(), std::min(s.size(), size - 1));
}

void saveSensorName(QString& shown, std::uint8_t* field, std::size_t size, int base) {
    if (nameRefused(shown)) {
        const QString stored = deviceText(field, size, base);
        shown = stored == QLatin1String("NA") ? kNA : stored;
    } else {
        putDeviceText(field, size, shown == kNA ? QStringLiteral("NA") : shown, base);
    }
}

} // namespace sensors
