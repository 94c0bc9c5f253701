#pragma once
// Images of the simulated Talvane panels, one per firmware layout C1-C19 (layout index 0-18): a
// byte pattern wherever a field lies, zero in the bytes that no field covers, and the layout's
// trailer (marker; from C4 the CRC-16/ARC of the bytes before it and its complement). A read
// and an unchanged write therefore keep the image byte for byte.
#include <QByteArray>

#include <utility>
#include <vector>

namespace devsim {

inline constexpr int kTalvaneLayouts = 19;

// Image size of a layout index; 0 outside 0..18.
int talvaneImageSize(int layoutIndex);

// The byte ranges [begin, end) of a layout that no field covers, below the trailer (size-8 from
// C4, else size-4), ascending; worked out from the firmware layout description.
std::vector<std::pair<int, int>> talvaneUncoveredBytes(int layoutIndex);

// The image of a layout; empty outside 0..18.
QByteArray talvaneImage(int layoutIndex);

// The image of a panel as an installer leaves it: the pattern image with the settings a write's
// checks look at made sound (4-digit SMS and installer passwords that are not the factory ones,
// no keypad user codes, hex monitoring-station accounts, the grade-2 wireless time-out, Plumet
// off, keyfob tables without bindings) and, from C4, zones of every origin: zones 1..76 named "Zone n", zone 13 on keypad 3,
// zones 14 and 15 on module 1, zone 16 on module 2, zone 17 virtual, zones 18 and 19 on the PIR
// sensor "02C0FFEE" in wireless record 1 (supervision period 30 min), output 13 on module 1,
// every other record free; then the trailer again.
QByteArray talvaneConfiguredImage(int layoutIndex);
// Where the configured image keeps a layout's zone names and wireless records (-1: not placed).
int talvaneZoneNamesOffset(int layoutIndex);
int talvaneWirelessOffset(int layoutIndex);
int talvaneOutputModuleOffset(int layoutIndex, int& stride);
// Where a layout keeps the wireless-lost time-out (ms, 32 bits; -1 before C11).
int talvaneLostTimeoutOffset(int layoutIndex);

// Writes the trailer of a layout into `image` (its full size): marker, and from C4 CRC and complement.
void writeTalvaneTrailer(QByteArray& image, int layoutIndex);

} // namespace devsim
