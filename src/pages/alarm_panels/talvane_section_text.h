#pragma once
// Device texts of the Talvane MAIN fields: a NUL-ended run of a fixed size, through the
// device-text codec with the record's text base.
#include "core/helpers/device_text.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace talvane_text {

inline std::size_t length(const std::uint8_t* p, std::size_t size) {
    std::size_t len = 0;
    while (len < size && p[len]) ++len;
    return len;
}

inline QString deviceText(const std::uint8_t* p, std::size_t size, int base) {
    return ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(p), length(p, size)), base);
}

inline QString latin1(const std::uint8_t* p, std::size_t size) {
    return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(length(p, size)));
}

// The text into the field, cut to leave its NUL, the rest cleared.
inline void putText(std::uint8_t* p, std::size_t size, const std::string& s) {
    std::memset(p, 0, size);
    std::memcpy(p, s.data(), std::min(s.size(), size - 1));
}

} // namespace talvane_text
