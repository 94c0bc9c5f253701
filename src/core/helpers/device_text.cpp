#include "core/helpers/device_text.h"

#include <QList>

std::u16string ZoneNameUnicode16(std::string_view bytes, int unicodeBase) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0) break;
        const int code = b < 0x80 ? b : b - 128 + unicodeBase;
        // A base that would push a byte outside the 16-bit plane cannot come from the device
        // settings; show such a byte as '?' rather than a wrapped code.
        out.push_back(code >= 0 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF)
                          ? static_cast<char16_t>(code)
                          : u'?');
    }
    return out;
}

QString ZoneNameUnicode(std::string_view bytes, int unicodeBase) {
    const std::u16string wide = ZoneNameUnicode16(bytes, unicodeBase);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string SaveZoneNameUnicode(const QString& text, int unicodeBase) {
    std::string out;
    const QList<uint> codes = text.toUcs4();
    out.reserve(static_cast<std::size_t>(codes.size()));
    for (uint c : codes) {
        if (c != 0 && c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c != 0 && static_cast<long long>(c) >= unicodeBase &&
                   static_cast<long long>(c) < static_cast<long long>(unicodeBase) + 128) {
            out.push_back(static_cast<char>(c - static_cast<uint>(unicodeBase) + 128));
        } else {
            out.push_back('?');
        }
    }
    return out;
}
