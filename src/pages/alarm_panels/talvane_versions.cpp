/*
 * Turns an identification answer into record fields through the shared version table, whose row
 * number also picks the feature level and indexes the labels here, so both lists must keep the
 * same order.
 */
#include "pages/alarm_panels/talvane_versions.h"

namespace {

constexpr std::string_view kLabels[19] = {
    "V01.00.xx", "V01.01.xx", "V01.02.xx", "V02.01.xx", "V02.02.xx", "V02.03.xx", "V02.04.xx",
    "V02.05.xx", "V02.06.xx", "V02.07.xx", "V02.08.xx", "V02.09.xx", "V02.10.xx", "V02.11.xx",
    "V02.12.xx", "V02.13.xx", "V02.14.xx", "V02.15.xx", "V02.16.xx"};

int featureLevel(int row, std::uint32_t build) {
    switch (row) {
    case 8: return build >= 11 ? 1 : 0;
    // Thresholds run from highest to lowest because the first hit wins: build 7 fails 12, passes 6
    // and gives 2.
    case 9: return build >= 12 ? 3 : build >= 6 ? 2 : build >= 4 ? 1 : 0;
    case 13: return build >= 3 ? 2 : build >= 2 ? 1 : 0;
    default: return 0;
    }
}

} // namespace

std::string_view talvaneVersionLabel(int layoutIndex) {
    // An index outside 0 to 18 yields an empty view.
    if (layoutIndex < 0 || layoutIndex >= 19) return {};
    return kLabels[layoutIndex];
}

bool VersionParserTalvane(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    return parseVersionInto(answer, Vertions_Talvane, record, usbConnection, [&](int row, const FwVersion& v) {
        record.FeatureLevel = featureLevel(row, v.build);
        record.AudioVariant = 0;
        record.ModelVariant = answer.find("Krastel") != std::string_view::npos ? 1 : 0;
    });
}
