#pragma once
// Texts the sensor managers share: hex ids and the device-text names of their records.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace sensors {

// `text` is exactly `count` hex digits.
bool hexDigits(const QString& text, int count);
// A zero-ended device-text field of `size` bytes as text, and a text stored into one (zero-filled,
// cut to leave its final zero).
QString deviceText(const std::uint8_t* p, std::size_t size, int base);
void putDeviceText(std::uint8_t* p, std::size_t size, const QString& text, int base);
// An edited row name into its record: a refused name shows the stored one again; "N/A" is stored "NA".
void saveSensorName(QString& shown, std::uint8_t* field, std::size_t size, int base);

} // namespace sensors
