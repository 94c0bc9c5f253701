#pragma once
// The Zerkin firmware-version table and version parser.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <QString>

#include <array>
#include <string_view>

// Rows 4 and 5 repeat the minor range 3..3, so the first-match rule never picks them; index 5
// is reached by the parser's fallback for later firmware.
inline constexpr std::array<Ver, 6> Vertions_Zerkin = {{
    {"Ver 1.00 only", 0, 0, 1},
    {"Ver 1.01 only", 1, 1, 1},
    {"Ver 1.02 only", 2, 2, 1},
    {"Ver 1.03 only", 3, 3, 1},
    {"Ver 1.04 only", 3, 3, 1},
    {"Ver 1.05 only", 3, 3, 1},
}};

// "V01.00.xx" .. "V01.05.xx" for the file question, "v1.00.xx" .. for a file loaded offline.
QString zerkinVersionLabel(int layoutIndex);
QString zerkinFirmwareText(int layoutIndex);

// Parses a "Zerkin V" identification answer: the first matching row, else index 5 for any later
// firmware (major above 1, minor above 0 or build 3 or more); FeatureLevel 1 for a matched index
// of 1 or more with minor 3 or more and build 1 or more; ModelVariant 1 when the version holds
// "2G"; SlFlag 0. A version of fewer than three parts is logged and refused.
bool VersionParserZerkin(std::string_view answer, DevicePageRecord& record, bool usbConnection);
