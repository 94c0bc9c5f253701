// Received reports -> payloads -> lines: any report bytes, any length byte, any split.
#include "link/usb/hid_report.h"
#include "link/usb/line_assembler.h"
#include "link/usb/log_mask.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    usb::LineAssembler assembler;
    std::size_t pos = 0;
    while (pos < size) {
        usb::Report r{};
        const std::size_t n = std::min<std::size_t>(usb::kReportSize, size - pos);
        std::memcpy(r.data(), data + pos, n);
        pos += n;
        bool oversized = false;
        const QByteArray payload = usb::reportPayload(r, &oversized);
        if (payload.size() > usb::kMaxReceivedPayload) __builtin_trap();
        QByteArray line;
        if (assembler.feed(payload, line) == usb::LineAssembler::Result::Line) {
            if (!line.contains('\n')) __builtin_trap();
            (void)usb::maskSecrets(line);
        }
        if (assembler.pendingBytes() > usb::LineAssembler::kMaxLineBytes + usb::kMaxReceivedPayload) __builtin_trap();
    }
    // The sending side: any message splits into reports that join back to its first 2047 bytes.
    const QByteArray message(reinterpret_cast<const char*>(data), int(std::min<std::size_t>(size, 4096)));
    QByteArray joined;
    for (const auto& r : usb::splitIntoReports(message)) {
        if (r[1] > usb::kMaxSentPayload) __builtin_trap();
        joined += usb::reportPayload(r);
    }
    if (joined != message.left(usb::kMaxMessageBytes)) __builtin_trap();
    return 0;
}
