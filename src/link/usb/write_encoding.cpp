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
    // The escaped bytes are walked token by token from the start: an escape byte and the byte
    // after it are one token, so a block ends only between tokens.
    QList<int> sizes;
    int n = 0;
    for (int pos = 0; pos < size;) {
        const int token = image[pos] == kEscapeByte && pos + 1 < size ? 2 : 1;
        if (n + token > kBlockBytes) {
            sizes.append(n);
            n = 0;
        }
        n += token;
        pos += token;
    }
    if (n > 0) sizes.append(n);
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
