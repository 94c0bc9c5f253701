/*
 * Turns the version in a controller's answer into the facts that go with its table row. Both
 * parsers leave the matching to parseVersionInto and hand it a callback that sets the
 * users-database protocol, the modified flag and the generation; the label functions use the same
 * row numbers.
 */
#include "pages/gsm_controllers/sarnet_versions.h"

namespace {

// The order must follow Vertions_Pemalo, since one row number indexes both: row 10 is 21.5 in
// each.
constexpr std::string_view kSarnetLabels[14] = {"V11.02.xx", "V21.02.xx", "V21.03.xx", "V11.03.xx", "V1.00.xx",
                                                "V21.04.xx", "V11.05.xx", "V11.06.xx", "V11.07.xx", "V11.08.xx",
                                                "V21.05.xx", "V12.00.xx", "V22.00.xx", "V21.06.xx"};
constexpr std::string_view kJastelLabels[3] = {"V31.00.xx", "V31.01.xx", "V31.02.xx"};

} // namespace

bool sarnetFamily2x(int row) {
    switch (row) {
    case 1: case 2: case 5: case 10: case 12: case 13: return true;
    default: return false;
    }
}

std::string_view sarnetVersionLabel(int row) { return row >= 0 && row < 14 ? kSarnetLabels[row] : std::string_view{}; }
std::string_view jastelVersionLabel(int row) { return row >= 0 && row < 3 ? kJastelLabels[row] : std::string_view{}; }

bool VersionParserSarnet(std::string_view answer, DevicePageRecord& record, bool usbConnection,
                         int& UDatabaseEnabled, int& UdatabaseModified) {
    return parseVersionInto(answer, Vertions_Pemalo, record, usbConnection, [&](int row, const FwVersion& v) {
        UDatabaseEnabled = row == 5 ? 2 : 0;
        // Row 5 keeps the 2 set above; row 7 turns its 0 into 1.
        if (row >= 7) UDatabaseEnabled = 1;
        // This callback raises FeatureLevel but never clears it.
        if (row == 5 && v.build >= 6) record.FeatureLevel = 1;
        UdatabaseModified = row == 4 && v.build >= 1 ? 1 : 0;
        record.Family2x = sarnetFamily2x(row) ? 1 : 0;
    });
}

bool VersionParserJastel(std::string_view answer, DevicePageRecord& record, bool usbConnection,
                         int& UDatabaseEnabled, int& UdatabaseModified) {
    return parseVersionInto(answer, Vertions_Jastel, record, usbConnection, [&](int row, const FwVersion&) {
        UDatabaseEnabled = row == 2 ? 3 : 1;
        UdatabaseModified = 0;
        record.Family2x = 1;
    });
}
