// The installation's USB ids: any text is either four hex digits or refused.
#include "link/usb/hidapi_backend.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::uint16_t id = 0xBEEF;
    if (!usb::parseUsbId(text, id)) return 0;
    // Accepted: the text names exactly this id.
    if (QString::number(id, 16).rightJustified(4, '0').compare(text.trimmed(), Qt::CaseInsensitive) != 0)
        __builtin_trap();
    return 0;
}
