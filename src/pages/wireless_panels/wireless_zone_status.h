#pragma once
// The wireless panels' live zone status ("zstatus:" answers): the record form of the alarm panels
// after two skipped groups.
#include <QByteArray>

#include <optional>
#include <vector>

struct ZoneStatusEntry {
    int zone = 0;          // 1..34
    bool alarm = false;    // zone state "01"
    bool tamper = false;   // tamper state "01"
};

// Text after the first ':' in groups of six characters, the first two skipped; a group is two hex
// digits of zone number, two of zone state, two of tamper state ("00" OK, "01" alarm). Empty when
// the answer holds no group past the skipped ones; groups that do not parse or whose zone is
// outside 1..34 are left out.
std::optional<std::vector<ZoneStatusEntry>> parseWirelessZoneStatus(const QByteArray& answer);
