#pragma once
// Byte escaping of firmware packets, applied to every byte after the leading 0xAA:
// 0x0D -> 0x7B 0x5F, 0x7B -> 0x7B 0xCC, any other byte (0xAA included) as it is.
#include <cstdint>
#include <span>
#include <vector>

std::vector<std::uint8_t> encodeDataPacketMessage(std::span<const std::uint8_t> input);
