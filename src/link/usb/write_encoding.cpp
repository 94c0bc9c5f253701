#include "link/usb/write_encoding.h"

#include <algorithm>

namespace usb {

QList<QByteArray> encodeHexLines(const std::uint8_t* image, int size) {
    QList<QByteArray> lines;
    for (int start = 0; start < size; start += kHexLineBytes) {
        const int count = std::min(kHexLineBytes, size - start);
        const QByteArray run(reinterpret_cast<const char*>(image + start), count);
        lines.append("PFW:" + QByteArray::number(start) + ">" + QByteArray::number(count) + "<" + run.toHex().toUpper() +
                     "\r");
    }
    lines.append("writeiapbuf\r");
    return lines;
}

QList<int> blockSizes(const std::uint8_t* image, int size) {
    QList<int> sizes;
    for (int pos = 0; pos < size;) {
        int n = std::min(kBlockBytes, size - pos);
        if (n == kBlockBytes && image[pos + 31] == kEscapeByte && image[pos + 30] != kEscapeByte) n = kBlockBytes - 1;
        sizes.append(n);
        pos += n;
    }
    return sizes;
}

QList<QByteArray> encodeBlocks(const std::uint8_t* image, int size, int writeProtocol) {
    const bool dsc = writeProtocol == kDscBlocks;
    QList<QByteArray> lines;
    lines.append(dsc ? "DSC_START\r" : "icfgws\r");
    int pos = 0;
    for (int n : blockSizes(image, size)) {
        lines.append((dsc ? "DSC:" : "icfgwa:") + QByteArray::number(n) + ":" +
                     QByteArray(reinterpret_cast<const char*>(image + pos), n) + "\r");
        pos += n;
    }
    lines.append(dsc ? "writeiapbuf\r" : "icfgwe\r");
    return lines;
}

QList<QByteArray> encodeWrite(const std::uint8_t* image, int size, int writeProtocol) {
    if (size <= 0) return {};
    if (writeProtocol == kHexLines) return encodeHexLines(image, size);
    return encodeBlocks(image, size, writeProtocol);
}

} // namespace usb
