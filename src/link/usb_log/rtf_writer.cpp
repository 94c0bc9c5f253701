#include "link/usb_log/rtf_writer.h"

QByteArray plainTextToRtf(const QString& text) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\\f0\\fs18\n";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '{':
            out += "\\{";
            continue;
        case '}':
            out += "\\}";
            continue;
        case '\n':
            out += "\\par\n";
            continue;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n') continue; // CR LF is one break
            out += "\\par\n";
            continue;
        case '\t':
            out += "\\tab ";
            continue;
        default:
            break;
        }
        if (c < 0x20) continue; // other control characters have no meaning in the log
        if (c < 0x80) {
            out += char(c);
        } else {
            // Surrogate pairs are written as their two units, as RTF readers expect.
            out += "\\u" + QByteArray::number(int(static_cast<std::int16_t>(c))) + "?";
        }
    }
    out += "}\n";
    return out;
}
