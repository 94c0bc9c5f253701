/*
 * Reads a Tundel identification answer into the device record and translates a stored version row
 * into its control layout and its file label. The parser matches the answer against
 * Vertions_tundel and folds two rows into their neighbours, so the lookups by row have no entry
 * for those two. Rows index three parallel tables, so a new version needs an entry at the same
 * position in each.
 */
#include "pages/tundel/tundel_versions.h"

namespace {

// Rows 8 and 10 (1.7 and 2.2) share layout 7, so a layout cannot be turned back into a row. From
// row 10 on the layout is the row minus 3, e.g. row 13 gives 10.
constexpr int kLayoutOfRow[kTundelRowCount] = {0, 1, 2, 3, 4, 5, -1, 6, 7, -1, 7, 8, 9, 10};
constexpr std::string_view kLabels[kTundelRowCount] = {
    "V1.00.xx", "V1.01.xx", "V1.02.xx", "V1.03.xx", "V1.04.xx", "V1.05.xx", {},
    "V1.06.xx", "V1.07.xx", {},         "V2.02.xx", "V2.03.xx", "V2.04.xx", "V2.05.xx"};

} // namespace

// The range test comes first because a row can come from a stored configuration; the -1 entries
// then give an empty result as well.
std::optional<int> tundelLayoutOfRow(int row) {
    if (row < 0 || row >= kTundelRowCount || kLayoutOfRow[row] < 0) return std::nullopt;
    return kLayoutOfRow[row];
}

std::string_view tundelVersionLabel(int row) {
    if (row < 0 || row >= kTundelRowCount) return {};
    return kLabels[row];
}

// ModelVariant and the suffix are cleared before parsing, so an answer that matches no row leaves
// no values from an earlier device. The lambda adds the Tundel adjustments for a matched row.
bool VersionParserTundel(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    record.ModelVariant = 0;
    record.FwVersionSuffix[0] = '\0';
    return parseVersionInto(answer, Vertions_tundel, record, usbConnection, [&](int row, const FwVersion& v) {
        // The tests use the matched table row, not the stored index: a 1.5 ends up as row 5 but
        // cannot reach the build test, so 1.5 build 7 gets no feature level while 2.0 build 7 gets
        // 1.
        if (row == 6) {
            record.LayoutIndex = 5;  // 1.5 is stored as 2.0, without the feature level
        } else if (row == 9) {
            record.LayoutIndex = 8;
        } else if (row == 5 && v.build >= 6) {
            record.FeatureLevel = 1;
        }
        if (answer.find("Bruvask.20") != std::string_view::npos) record.ModelVariant = 1;
    });
}

bool IsTundelFwVersionAvailable(int major, int middle, int /*minor*/) {
    // Comparing minorFrom alone is enough because each row covers a single minor number. Versions
    // 1.5 and 2.1 are accepted too, although they are stored under other rows.
    for (const Ver& v : Vertions_tundel)
        if (int(v.major) == major && int(v.minorFrom) == middle) return true;
    return false;
}
