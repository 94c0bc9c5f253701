// Keypad status answers and "zstatus:" answers (both forms) from arbitrary bytes.
#include "pages/alarm_panels/keypad_status.h"
#include "pages/alarm_panels/morvik_tables.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t flags = size ? data[0] : 0;
    const QByteArray answer(reinterpret_cast<const char*>(data) + (size ? 1 : 0), qsizetype(size ? size - 1 : 0));

    static KeypadStatus status;
    if (flags & 0x80) status.reset();
    KeypadStatusContext ctx;
    ctx.talvane = flags & 1;
    ctx.layoutIndex = (flags >> 1) & 0x1F;
    ctx.keypadOptionBit2 = flags & 0x40;
    ctx.revision = [&](int keypad, bool newer) {
        if (keypad < 0 || keypad >= kKeypadCount) __builtin_trap();
        return QString(newer ? "0.%1" : "%1.2").arg(answer.size() % 10);
    };
    ctx.displayName = [](bool newer) { return QString(newer ? "Gosmar" : "Vermask"); };
    ctx.mainPartition = [&](int keypad) {
        if (keypad < 0 || keypad >= kKeypadCount) __builtin_trap();
        return int(answer.size() % 9) - 1;
    };
    const unsigned changed = status.apply(answer, flags & 0x20, ctx);
    if (changed >> kKeypadCount) __builtin_trap();
    for (int k = 0; k < kKeypadCount; ++k) {
        const KeypadView& v = status.view(k);
        if (v.partitionCount < 0 || v.dipIndex < -1) __builtin_trap();
    }

    using namespace morvik_tables;
    // Records: each at most 6 characters of the text; slots are two hex digits.
    const auto records = parseZstatusRecords(answer);
    if (records.size() > std::size_t(answer.size()) / 6 + 1) __builtin_trap();
    for (const ZoneState& z : records)
        if (z.slot < 0 || z.slot > 0xFF) __builtin_trap();
    const int maxZones = int(flags % 97);
    for (const ZoneState& z : parseZstatusMask(answer, maxZones))
        if (z.slot < 1 || z.slot > maxZones) __builtin_trap();
    return 0;
}
