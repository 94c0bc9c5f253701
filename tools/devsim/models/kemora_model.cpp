/*
 * Builds images for ten layouts and answers the panel's text commands from them. An image starts
 * with a two-byte data end and carries a 16-bit sum of the bytes before that end; kemoraImage
 * writes both and intact() checks both before a write is kept. The model takes the stored image
 * and the pending write from the SimDevice, and returns false for commands it does not handle.
 */
#include "devsim/models/kemora_model.h"

namespace devsim {

namespace {

// Offsets of the Part's layout table by layout group: L0-L3, L4, L5-L6, L7-L9.
struct Offsets {
    // An offset of -1 marks a field the layout group lacks, and kemoraImage tests for it before
    // writing.
    int preamble, timeIn, z, sirenaStatus, timeIn2, pasword, phone, exPower, debug, c, zoneOnOff, atz, outputs;
};
constexpr Offsets kGroups[] = {
    {0, 4, 12, 133, 138, 142, 147, 247, 299, 108, 315, -1, -1},
    {0, 4, 12, 421, 426, 430, 435, 535, 587, 396, 609, 610, -1},
    {0, 4, 12, 527, 532, 536, 541, 641, 693, 396, 715, 716, 721},
    {2, 6, 14, 529, 534, 538, 543, 643, 695, 398, 717, 718, 723},
};
constexpr int kDataEnds[] = {300, 308, 301, 316, 614, 722, 723, 725, 878, 726};

const Offsets& group(int layout) { return kGroups[layout <= 3 ? 0 : layout == 4 ? 1 : layout <= 6 ? 2 : 3]; }

void at(QByteArray& image, int offset, const QByteArray& bytes) { image.replace(offset, bytes.size(), bytes); }
void be32(QByteArray& image, int offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[offset + i] = char(v >> (24 - 8 * i));
}

// The length header at 0 names the data end and the 16-bit sum of the bytes before it follows.
bool intact(const QByteArray& image) {
    if (image.size() < 4) return false;
    const int end = (std::uint8_t(image[0]) << 8) | std::uint8_t(image[1]);
    // The end counts the two header bytes and must leave room for the sum, so in a 1,024-byte
    // image it can be at most 1,022. The check keeps the loop and the two sum bytes inside the
    // image.
    if (end < 4 || end + 2 > image.size()) return false;
    std::uint32_t sum = 0;
    for (int i = 0; i < end; ++i) sum += std::uint8_t(image[i]);
    return (std::uint8_t(image[end]) << 8 | std::uint8_t(image[end + 1])) == (sum & 0xFFFF);
}

} // namespace

int kemoraSimDataEnd(int layout) { return layout >= 0 && layout <= 9 ? kDataEnds[layout] : 0; }

QByteArray kemoraImage(int layout) {
    if (layout < 0 || layout > 9) return {};
    const Offsets& o = group(layout);
    QByteArray image(kKemoraSimImageSize, '\0');
    be32(image, o.preamble, 0xAA553322u);
    be32(image, o.timeIn, 3000);
    be32(image, o.timeIn2, 3000);
    at(image, o.z, "Door");
    at(image, o.c, "Gate");
    at(image, o.pasword, "5678");
    at(image, o.phone, "37060000001");
    for (int u = 1; u < 5; ++u) image[o.phone + 20 * u] = '#';
    image[o.sirenaStatus] = 0x5A;
    image[o.sirenaStatus + 3] = 3;  // password state: changed, with user 1
    image[o.exPower] = 0x5A;
    image[o.debug] = 0x5A;
    // Layouts 0 to 2 share the offset 315 with layout 3, but their data ends at 308 or earlier;
    // only layout 3, ending at 316, contains that byte.
    if (layout >= 3) image[o.zoneOnOff] = 2;
    if (o.atz >= 0) image[o.atz] = 1;          // ATZ mode off
    if (o.outputs >= 0) image[o.outputs] = 2;  // no output module
    const int end = kDataEnds[layout];
    // The header is written before summing because the sum covers it. For layout 7 the end is 725,
    // so the header is 02 D5 and the sum goes to bytes 725 and 726.
    image[0] = char(end >> 8);
    image[1] = char(end);
    std::uint32_t sum = 0;
    for (int i = 0; i < end; ++i) sum += std::uint8_t(image[i]);
    image[end] = char(sum >> 8);
    image[end + 1] = char(sum);
    return image;
}

bool KemoraSimModel::handle(SimDevice& d, const QByteArray& command) {
    if (command == "getvertion") {
        d.answer((echo ? QByteArray("getvertion\r") : QByteArray()) + d.versionAnswer + "\r");
        return true;
    }
    if (command == "getdatadump") {
        // Padded or cut to exactly 1,024 bytes. The marker is stamped on this copy, so the stored
        // image keeps its own length header.
        QByteArray image = d.image.leftJustified(kKemoraSimImageSize, '\0', true);
        at(image, 0, QByteArray("\xAA\x55\x33\x22", 4));
        if (badMarker) image[3] = 0x21;
        d.answer("=" + QByteArray::number(announced) + "\r");
        d.answer(image.left(announced).toHex().toUpper());
        return true;
    }
    if (command == "writeiapbuf") {
        if (!intact(d.pendingImage)) {
            ++rejectedWrites;
        } else {
            QByteArray image = d.image.leftJustified(kKemoraSimImageSize, '\0', true);
            // The write covers only the start of the old image, so bytes beyond a shorter write
            // keep their values.
            image.replace(0, d.pendingImage.size(), d.pendingImage);
            d.image = image;
            ++d.writesCommitted;
        }
        d.pendingImage.clear();
        return true;
    }
    if (command.startsWith("setclock")) {
        clock = command.mid(8);
        return true;
    }
    return false;
}

} // namespace devsim
