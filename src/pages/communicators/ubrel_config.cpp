/*
 * Builds the Ubrel's command lines and checks and decodes what comes back, both from the device
 * and from a configuration file. The image travels as the raw bytes of CIDMsgObj, as hex text on
 * the line and in binary in the file. Both decoders return no value unless the input has the
 * expected shape, so a caller can keep its old image until the check has passed.
 */
#include "pages/communicators/ubrel_config.h"

#include <cstring>

namespace ubrel {

QByteArray versionCommand() { return QByteArrayLiteral("getvertion\r"); }
QByteArray readCommand() { return "readeep:" + QByteArray::number(kEepromAddress) + "," + QByteArray::number(kImageSize) + "\r"; }
QByteArray refreshCommand() { return QByteArrayLiteral("refreshobj\r"); }
QByteArray resetCommand() { return QByteArrayLiteral("formatrecords\r"); }

bool isVersionAnswer(const QByteArray& line) { return line.startsWith("TEL") && line.contains(' '); }

QByteArray versionText(const QByteArray& line) {
    QByteArray t = line;
    while (!t.isEmpty() && (t.endsWith('\n') || t.endsWith('\r'))) t.chop(1);
    return t.left(19);
}

std::optional<QByteArray> parseReadAnswer(const QByteArray& line) {
    static constexpr char kPrefix[] = "readeep:";
    if (!line.startsWith(kPrefix)) return std::nullopt;
    // sizeof counts the closing NUL, so 9 - 2 = 7 is the index of the colon. The digits start at 8
    // and the CR must stand at 8 + 2248 = 2256.
    const int colon = int(sizeof kPrefix) - 2;
    const int cr = line.indexOf('\r', colon + 1);
    if (cr < 0 || cr - colon - 1 != 2 * kImageSize) return std::nullopt;
    const QByteArray hex = line.mid(colon + 1, 2 * kImageSize);
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return QByteArray::fromHex(hex);
}

QList<QByteArray> writeLines(const CIDMsgObj& image) {
    const auto* bytes = reinterpret_cast<const char*>(&image);
    QList<QByteArray> lines;
    for (int at = 0; at < kImageSize; at += kWriteLineBytes) {
        const int count = std::min(kWriteLineBytes, kImageSize - at);
        lines << "writeeep:" + QByteArray::number(kEepromAddress + at) + "," + QByteArray::number(count) + "," +
                     QByteArray(bytes + at, count).toHex().toUpper() + "\r";
    }
    return lines;
}

QByteArray fileBytes(const CIDMsgObj& image) {
    QByteArray out(reinterpret_cast<const char*>(&image), kImageSize);
    out.append(kFileMagic, 4);
    out.append('\0');
    return out;
}

std::optional<QByteArray> fileImage(const QByteArray& bytes) {
    // The marker must be present, but the NUL that fileBytes adds after it is not required: 1,128
    // bytes are enough.
    if (bytes.size() < kImageSize + 4 || bytes.size() > kFileMaxRead) return std::nullopt;
    if (std::memcmp(bytes.constData() + kImageSize, kFileMagic, 4) != 0) return std::nullopt;
    return bytes.left(kImageSize);
}

} // namespace ubrel
