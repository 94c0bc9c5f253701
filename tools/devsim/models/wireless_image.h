#pragma once
// Images of the simulated Velmora (layouts 0-10) and Sokira (layouts 0-3) panels: a byte pattern
// wherever a field lies, zero in the bytes that no field covers, and the trailer (the marker;
// for the Sokira the CRC-16/ARC of the bytes before it, two gap bytes after it from layout 1).
// A read and an unchanged write therefore keep the image byte for byte.
#include <QByteArray>

#include <utility>
#include <vector>

namespace devsim {

enum class WirelessModel { Velmora, Sokira };

// Image size of a layout index; 0 outside the model's table.
int wirelessImageSize(WirelessModel model, int layoutIndex);

// The byte ranges [begin, end) of a layout that no field covers, below the trailer, ascending;
// worked out from the firmware layout description.
std::vector<std::pair<int, int>> wirelessUncoveredBytes(WirelessModel model, int layoutIndex);

// The image of a layout; empty outside the table.
QByteArray wirelessImage(WirelessModel model, int layoutIndex);

// The image of a configured panel: the pattern of wirelessImage in the bytes no page shows, and
// values a user could have set in the fields the pages show (names, phone numbers, passwords,
// numbers in range, flags 0 or 1), so that a read followed by an unchanged write keeps every byte.
// The SMS password is "4321", the administrator password "1357". Trailer as for wirelessImage.
QByteArray wirelessConfiguredImage(WirelessModel model, int layoutIndex);

// Where a field of the newest layout (Velmora 10, Sokira 3) lies in a layout; -1 when the layout
// lacks it. Zone records (below the outputs) are the layout's own.
int wirelessOffsetIn(WirelessModel model, int layoutIndex, int newestOffset);

// Renews the Sokira's CRC after a change of the image (the Velmora's image has none).
void wirelessSeal(WirelessModel model, int layoutIndex, QByteArray& image);

// The size, marker and (Sokira) CRC check a panel makes before it keeps a written image.
bool wirelessImagePasses(WirelessModel model, int layoutIndex, const QByteArray& image);

} // namespace devsim
