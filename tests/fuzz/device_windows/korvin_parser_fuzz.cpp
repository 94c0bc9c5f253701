// Feeds arbitrary lines (split at LF) to the Korvin window logic after a matched version answer:
// the dump, the password, status and sensor answers must stay bounded and never crash.
#include "pages/device_windows/korvin_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KorvinHarness h(size % 2 ? "korvin" : "korvin-1.0");
    h.device.setFailure(devsim::Failure::NoAnswer);
    h.korvin->ParseHIDMessage(size % 3 ? "Korvin 2.0.3\n" : "Korvin 1.0.4\n");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : bytes.split('\n')) {
        h.korvin->ParseHIDMessage(line + '\n');
        if (h.korvin->dump.HidMsgCount > 2 * KorvinDump::kMaxBytes) __builtin_trap();
    }
    h.run(20);
    return 0;
}
