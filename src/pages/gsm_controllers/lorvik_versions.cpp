/*
 * Turns a controller's version answer into a table row, a feature level and a hardware variant on
 * the device record, and gives the file text of a row. Both parsers leave the row search to
 * parseVersionInto, pass it a callback with their own build rules, and then read the hardware mark
 * from the text themselves.
 */
#include "pages/gsm_controllers/lorvik_versions.h"

namespace {

// The empty entry holds the place of row 3, so rows 4 and 5 keep their index.
constexpr std::string_view kLorvikLabels[6] = {"V21.00.xx", "V21.01.xx", "V21.02.xx", "", "V21.03.xx", "V21.04.xx"};
constexpr std::string_view kDustanLabels[5] = {"V1.01.xx", "V21.03.xx", "V21.04.xx", "V21.05.xx", "V22.00.xx"};

// The third dot-separated part of the version text after " V" (up to the next dot or the end).
std::string_view thirdPart(std::string_view answer) {
    // A text "21.04.HW2.1" loses "21." and "04." in the loop and gives "HW2"; with fewer than two
    // dots the result is empty.
    std::string_view v = versionTextAfterV(answer);
    for (int i = 0; i < 2; ++i) {
        const auto dot = v.find('.');
        if (dot == std::string_view::npos) return {};
        v.remove_prefix(dot + 1);
    }
    return v.substr(0, v.find('.'));
}

} // namespace

std::string_view lorvikVersionLabel(int row) { return row >= 0 && row < 6 ? kLorvikLabels[row] : std::string_view{}; }
std::string_view dustanVersionLabel(int row) { return row >= 0 && row < 5 ? kDustanLabels[row] : std::string_view{}; }

bool VersionParserLorvik(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    const bool ok = parseVersionInto(answer, Vertions_Lorvik, record, usbConnection, [&](int row, const FwVersion& v) {
        if (row == 4 && v.build >= 7) record.FeatureLevel = 1;
    });
    record.HwVariant = thirdPart(answer).find("HW2") != std::string_view::npos ? 2 : 0;
    return ok;
}

bool VersionParserDustan(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    const bool ok = parseVersionInto(answer, Vertions_Dustan, record, usbConnection, [&](int row, const FwVersion& v) {
        if ((row == 2 && v.build >= 5) || (row == 3 && v.build == 1)) record.FeatureLevel = 1;
    });
    // The || binds tighter than ?:, so either condition alone gives 2.
    record.HwVariant = !usbConnection || thirdPart(answer).find("HW") != std::string_view::npos ? 2 : 0;
    return ok;
}
