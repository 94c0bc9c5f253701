#include "pages/alarm_panels/morvik_versions.h"

namespace {

constexpr std::string_view kLabels[19] = {
    "V7.02.xx", "V7.03.xx", "V7.04.xx",  "V7.05.xx",  "V7.06.xx", "V7.07.xx",  "V7.08.xx",
    "V7.09.xx", "V7.10.xx", "V7.11.xx",  "",          "V17.11.xx", "V7.12.xx", "V17.12.xx",
    "V17.11.xx", "V7.14.xx", "V17.14.xx", "V7.15.xx", "V7.16.xx"};

} // namespace

std::string_view morvikVersionLabel(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= 19) return {};
    return kLabels[layoutIndex];
}

bool VersionParserMorvik(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    return parseVersionInto(answer, Vertions_Morvik, record, usbConnection, [&](int row, const FwVersion& v) {
        int level = 0;
        if (row == 9 || row == 11 || row == 14) {
            if (v.build >= 10) level = 2;
            else if (v.build >= 8) level = 1;
        } else if (row == 16 && v.build >= 3) {
            level = 1;
        }
        record.FeatureLevel = level;
        record.ModelVariant = 0;
        record.AudioVariant = answer.find("AUDIO") != std::string_view::npos ? 1 : 0;
    });
}
