// Arbitrary bytes as "zstatus:" answers and as Contact ID log records of the three wireless models
// in their layouts (the records are what a device's event log sent).
#include "pages/common/wireless_cid.h"
#include "pages/wireless_panels/wireless_zone_status.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto zones = parseWirelessZoneStatus("zstatus:" + bytes))
        for (const ZoneStatusEntry& z : *zones)
            if (z.zone < 1 || z.zone > 34) __builtin_trap();
    parseWirelessZoneStatus(bytes);
    if (size < 2) return 0;
    const int model = data[0] % 3;
    const int layout = data[1] % 12;
    std::vector<ContactIdLogRecord> log((size - 2) / 10);
    for (std::size_t i = 0; i < log.size(); ++i) std::memcpy(log[i].bytes, data + 2 + 10 * i, 10);
    WirelessCidContext ctx{model == 0 ? 6 : model == 1 ? 16 : 19, layout, {}};
    for (int i = 0; i < int(data[1] % 24); ++i) ctx.codes << QStringLiteral("%1").arg(i);
    const auto rows = FillCIDdataTable(log, int(size), ctx);
    if (rows.size() > log.size()) __builtin_trap();
    for (int e = -2; e < 40; ++e) CIDEventShow(ctx, e);
    return 0;
}
