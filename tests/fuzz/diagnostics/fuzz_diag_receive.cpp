// Any received USB line through the diagnostic receive path (unescape, decrypt, frame check),
// and any bytes as an answer frame through the head and item readers.
#include "features/diagnostics/diag_cipher.h"
#include "features/diagnostics/diag_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    diag::DiagKeyTable table;
    for (std::uint32_t i = 0; i < 10; ++i) table.words[i] = 0x01020304u * (i + 1);
    static const diag::DiagKey key = *diag::CreateEncryptionKey("1234", table);

    if (const auto frame = diag::openUsbLine(in, key)) {
        if (frame->size() > 256 || !diag::IsDiagnosticRequest(*frame)) __builtin_trap();
    }
    // The plain bytes as a frame: the readers stay inside it whatever L and the items claim.
    if (diag::parseDiagnosticAnswerHeader(in)) {
        diag::DiagItemReader reader(in);
        std::size_t bytes = 0;
        for (const diag::DiagItem& item : reader.take(1000)) bytes += item.octets.size();
        if (bytes > size) __builtin_trap();
    }
    return 0;
}
