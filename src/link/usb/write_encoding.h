#pragma once
// The three encodings of a configuration write, chosen per connection by WriteProtocol:
//   -1  hex lines:  "PFW:" start ">" count "<" hex "\r" per 16 bytes, then "writeiapbuf\r"
//    0  raw blocks: "DSC_START\r", "DSC:" n ":" <n bytes> "\r" ..., "writeiapbuf\r"
//    1  raw blocks: "icfgws\r", "icfgwa:" n ":" <n bytes> "\r" ..., "icfgwe\r"
// Blocks hold 32 bytes, or 31 when the 32nd would start an escape pair (0xF5 and the byte after
// it, found by walking the pairs from the start): a pair is never split between two blocks; the
// last block holds the rest.
#include <QByteArray>
#include <QList>

#include <cstdint>

namespace usb {

inline constexpr int kHexLineBytes = 16;
inline constexpr int kBlockBytes = 32;
inline constexpr std::uint8_t kEscapeByte = 0xF5;

enum WriteProtocolCode : int { kHexLines = -1, kDscBlocks = 0, kIcfgBlocks = 1 };

QList<QByteArray> encodeHexLines(const std::uint8_t* image, int size);
// The block sizes the image is cut into.
QList<int> blockSizes(const std::uint8_t* image, int size);
QList<QByteArray> encodeBlocks(const std::uint8_t* image, int size, int writeProtocol);
// The lines of a write by WriteProtocol (-1, 0 or 1); empty for a size of 0.
QList<QByteArray> encodeWrite(const std::uint8_t* image, int size, int writeProtocol);

} // namespace usb
