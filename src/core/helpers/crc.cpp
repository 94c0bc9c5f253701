#include "core/helpers/crc.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> makeCrc32Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kCrc32Table = makeCrc32Table();

} // namespace

std::uint16_t crc_16(const std::uint8_t* data, std::uint16_t length) {
    std::uint16_t crc = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::uint32_t icfg_wrapper_crc_32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) crc = kCrc32Table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint8_t crc8(const std::uint8_t* data, std::uint16_t count) {
    std::uint8_t crc = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t byte = data[i];
        for (int k = 0; k < 8; ++k) {
            const bool mix = ((crc ^ byte) & 1u) != 0;
            if (mix) crc ^= 0x18u;
            crc = static_cast<std::uint8_t>((crc >> 1) & 0x7Fu);
            if (mix) crc |= 0x80u;
            byte >>= 1;
        }
    }
    return crc;
}
