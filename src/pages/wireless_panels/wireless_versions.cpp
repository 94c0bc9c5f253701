/*
 * Reads the firmware version out of a panel's identification answer and sets the record's layout
 * and feature level from it. Both parsers run parsePanelVersion with their own version table and
 * feature function. The tables, the feature functions and the label arrays share one row numbering
 * and must be changed together.
 */
#include "pages/wireless_panels/wireless_versions.h"

#include <span>

namespace {

// Entries 7 and 8 are equal because both rows stand for version 15.5.
constexpr std::string_view kVelmoraLabels[11] = {"V4.03.xx", "V4.04.xx", "V5.00.xx",  "V5.02.xx",
                                                 "V5.03.xx", "V5.04.xx", "V5.05.xx",  "V15.05.xx",
                                                 "V15.05.xx", "V5.06.xx", "V15.06.xx"};
constexpr std::string_view kSokiraLabels[4] = {"V1.00.xx", "V1.01.xx", "V1.02.xx", "V1.03.xx"};

int velmoraFeatureLevel(int row, std::uint32_t build) {
    // Version 5.5 or 15.5 has the level from build 4, 5.6 or 15.6 from build 5; so 5.6 with build
    // 4 gives 0.
    if (row >= 6 && row <= 8) return build >= 4 ? 1 : 0;
    if (row == 9 || row == 10) return build >= 5 ? 1 : 0;
    return 0;
}

int sokiraFeatureLevel(int row, std::uint32_t build) { return row == 1 && build >= 15 ? 1 : 0; }

} // namespace

bool parsePanelVersion(std::string_view answer, DevicePageRecord& record, bool usbConnection, std::span<const Ver> table,
                       int (*featureLevel)(int row, std::uint32_t build)) {
    if (usbConnection) {
        record.PasswordPending = 0;
        record.BlockedAction = 0;
    }
    // Cleared first, so an unmatched version doesn't keep an earlier level; LayoutIndex and
    // VersionKnown do stay as they were.
    record.FeatureLevel = 0;
    bool matched = false;
    if (const auto v = parseFwVersion(answer)) {
        if (const auto row = firstMatchingRow(table, v->major, v->minor)) {
            matched = true;
            record.LayoutIndex = *row;
            record.FeatureLevel = featureLevel(*row, v->build);
            record.VersionKnown = 1;
        }
    }
    setFieldText(record.FwVersionText, versionTextAfterV(answer));
    return matched;
}

std::string_view velmoraVersionLabel(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= 11) return {};
    return kVelmoraLabels[layoutIndex];
}

std::string_view sokiraVersionLabel(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= 4) return {};
    return kSokiraLabels[layoutIndex];
}

bool VersionParserVelmora(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    return parsePanelVersion(answer, record, usbConnection, Vertions_Velmora, velmoraFeatureLevel);
}

bool VersionParserSokira(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    return parsePanelVersion(answer, record, usbConnection, Vertions_Sokira, sokiraFeatureLevel);
}
