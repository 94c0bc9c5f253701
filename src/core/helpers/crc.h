#pragma once
// The checksums shared by configuration images, records and packets.
#include <cstddef>
#include <cstdint>

// CRC-16/ARC: reflected polynomial 0xA001, initial 0, no final XOR.
std::uint16_t crc_16(const std::uint8_t* data, std::uint16_t length);

// Standard CRC-32 (reflected 0xEDB88320). Passing crc 0 gives the CRC of the data; passing a
// previous result continues it over more data.
std::uint32_t icfg_wrapper_crc_32(const std::uint8_t* data, std::size_t length, std::uint32_t crc);

// Dallas/Maxim 1-Wire CRC-8 (CRC-8/MAXIM: reflected 0x8C, initial 0, no final XOR), used by the
// event-log record, the users-database record and the voice-file header.
std::uint8_t crc8(const std::uint8_t* data, std::uint16_t count);
