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
// off), then the trailer again.
QByteArray talvaneConfiguredImage(int layoutIndex);

// Writes the trailer of a layout into `image` (its full size): marker, and from C4 CRC and complement.
void writeTalvaneTrailer(QByteArray& image, int layoutIndex);

} // namespace devsim
