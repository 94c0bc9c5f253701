#include "core/helpers/hex.h"

namespace {

std::uint8_t nibble(char c) {
    int d = static_cast<unsigned char>(c) - '0';
    if (d > 9) d -= 7;
    return static_cast<std::uint8_t>(d & 0x0F);
}

} // namespace

std::uint8_t StrHexToInt(const char digits[2]) {
    return static_cast<std::uint8_t>((nibble(digits[0]) << 4) | nibble(digits[1]));
}

std::uint8_t StrHexToInt(std::string_view twoDigits) {
    if (twoDigits.size() < 2) return 0;
    return StrHexToInt(twoDigits.data());
}

std::optional<std::uint8_t> hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

std::optional<std::uint8_t> tryHexByte(char high, char low) {
    const auto h = hexDigitValue(high);
    const auto l = hexDigitValue(low);
    if (!h || !l) return std::nullopt;
    return static_cast<std::uint8_t>((*h << 4) | *l);
}

bool decodeHex(std::string_view hex, std::span<std::uint8_t> out) {
    if (hex.size() % 2 != 0 || hex.size() / 2 > out.size()) return false;
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const auto b = tryHexByte(hex[2 * i], hex[2 * i + 1]);
        if (!b) return false;
        out[i] = *b;
    }
    return true;
}
