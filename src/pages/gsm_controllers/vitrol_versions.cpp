/*
 * Turns a firmware identification answer into a row of Vertions_Vitrol and gives the display label
 * of a row. parseVersionInto does the matching, and the lambda passed to it picks the
 * users-database protocol from the matched row. The labels are indexed by that same row, so both
 * tables must keep the same order.
 */
#include "pages/gsm_controllers/vitrol_versions.h"

#include "core/error_log.h"

namespace {

constexpr std::string_view kLabels[11] = {"V4.00.xx",  "V11.00.xx", "V11.01.xx", "V11.02.xx",
                                          "V21.02.xx", "V11.03.xx", "V21.04.xx", "V11.05.xx",
                                          "V11.06.xx", "V11.07.xx", "V11.08.xx"};

} // namespace

std::string_view vitrolVersionLabel(int row) {
    if (row < 0 || row >= 11) return {};
    return kLabels[row];
}

bool VersionParserVitrol(std::string_view answer, DevicePageRecord& record, bool usbConnection,
                         int& UDatabaseEnabled) {
    int matchedRow = -1;
    const bool matched = parseVersionInto(answer, Vertions_Vitrol, record, usbConnection,
                                          [&](int row, const FwVersion& v) {
                                              matchedRow = row;
                                              // Row 4 gives 0 with build 1 and 1 with build 2; row
                                              // 10 gets 0 from this chain, then 1 from the last
                                              // test.
                                              if (row == 4 && v.build >= 2) UDatabaseEnabled = 1;
                                              else if (row == 6) UDatabaseEnabled = 2;
                                              else UDatabaseEnabled = 0;
                                              if (row >= 8) UDatabaseEnabled = 1;
                                          });
    if (matched && matchedRow == 0 && !kVitrolRow0Available) {
        ErrorToFile(QStringLiteral("Vitrol 4.0: the Holmira layout is not available yet"));
        record.VersionKnown = 0;
        return false;
    }
    return matched;
}
