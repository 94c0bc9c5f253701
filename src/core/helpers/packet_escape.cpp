#include "core/helpers/packet_escape.h"

std::vector<std::uint8_t> encodeDataPacketMessage(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> out;
    out.reserve(input.size() * 2);
    for (std::uint8_t b : input) {
        if (b == 0x0D) {
            out.push_back(0x7B);
            out.push_back(0x5F);
        } else if (b == 0x7B) {
            out.push_back(0x7B);
            out.push_back(0xCC);
        } else {
            out.push_back(b);
        }
    }
    return out;
}
