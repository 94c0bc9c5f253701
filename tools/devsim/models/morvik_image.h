#pragma once
// A configured Morvik image, laid out field by field at the firmware layout's offsets, for the
// simulated panels of layouts 18, 14 and the audio variant: valid texts, types and choices, so a
// read and an unchanged write through the pages keep it byte for byte. Bytes that no page shows
// hold a pattern; bytes that no field covers are zero. Empty for other sizes.
#include <QByteArray>

#include <cstdint>

namespace devsim {

QByteArray morvikConfiguredImage(int size, std::uint32_t marker);

// Where the wireless slot table (16 records of 32 bytes, the outputs after it) and the zone
// records start, and the zone record stride, in an image of that size; false for other sizes.
bool morvikWirelessLayout(int size, int& slotTable, int& zoneStride);

} // namespace devsim
