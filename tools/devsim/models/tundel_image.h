#pragma once
// Images of the simulated Tundel panel, layouts C1-C11 (0-10): a byte pattern wherever a field
// lies, zero in the bytes no field covers, values a user could have set in the fields the page
// shows, and the trailer (CRC-16/ARC of the bytes before it, two gap bytes after it in C3-C7, the
// marker). A read followed by an unchanged write keeps the image byte for byte.
#include <QByteArray>

#include <utility>
#include <vector>

namespace devsim {

// Image size of a layout; 0 outside the table.
int tundelImageSize(int layout);

// Where the CRC lies (size - 6, or size - 8 in C3-C7); -1 outside the table.
int tundelCrcOffset(int layout);

// The byte ranges [begin, end) of a layout that no field covers, below the trailer, ascending;
// typed from the firmware layout description.
std::vector<std::pair<int, int>> tundelUncoveredBytes(int layout);

// The pattern image of a layout (trailer sealed); empty outside the table.
QByteArray tundelImage(int layout);

// A configured panel's image. The SMS password is "4321", the administrator password "1357",
// the device name "Tundel Home", the lost timeout Custom 600 s, one wireless device in slot 0
// with an NST of `nstMs`.
QByteArray tundelConfiguredImage(int layout, int nstMs = 60000);

// Where a C11 offset lies in a layout; -1 when the layout lacks the field.
int tundelOffsetIn(int layout, int c11Offset);

// Recomputes the CRC of an image in place.
void tundelSeal(QByteArray& image, int layout);

// The size, marker and CRC check the panel makes before it keeps a written image.
bool tundelImagePasses(int layout, const QByteArray& image);

} // namespace devsim
