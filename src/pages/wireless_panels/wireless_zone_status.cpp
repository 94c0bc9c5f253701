/*
 * Turns a zone-status answer into entries of slot, zone alarm and tamper alarm, leaving the
 * decoding of the records to morvik_tables.
 */
#include "pages/wireless_panels/wireless_zone_status.h"

#include "pages/alarm_panels/morvik_tables.h"

std::optional<std::vector<ZoneStatusEntry>> parseWirelessZoneStatus(const QByteArray& answer) {
    const qsizetype colon = answer.indexOf(':');
    if (colon < 0) return std::nullopt;
    // Two groups of six characters come before the zones.
    constexpr qsizetype kSkipped = 12;
    const QByteArray groups = answer.mid(colon + 1);
    // At least one more group must follow the skipped twelve characters: 17 after the colon give
    // no result, 18 are parsed.
    if (groups.size() < kSkipped + 6) return std::nullopt;
    std::vector<ZoneStatusEntry> out;
    for (const morvik_tables::ZoneState& s : morvik_tables::parseZstatusRecords("zstatus:" + groups.mid(kSkipped)))
        if (s.slot >= 1 && s.slot <= 34) out.push_back({s.slot, s.zoneAlarm, s.tamperAlarm});
    return out;
}
