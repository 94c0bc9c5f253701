#pragma once
// The Yarlo firmware-version table and version parser.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <QString>

#include <array>
#include <string_view>

// Row index = layout index: "Ver 1.00 only" .. "Ver 1.19 only", major 1, minor i..i.
inline constexpr std::array<Ver, 20> Vertions_Yarlo = {{
    {"Ver 1.00 only", 0, 0, 1},   {"Ver 1.01 only", 1, 1, 1},   {"Ver 1.02 only", 2, 2, 1},
    {"Ver 1.03 only", 3, 3, 1},   {"Ver 1.04 only", 4, 4, 1},   {"Ver 1.05 only", 5, 5, 1},
    {"Ver 1.06 only", 6, 6, 1},   {"Ver 1.07 only", 7, 7, 1},   {"Ver 1.08 only", 8, 8, 1},
    {"Ver 1.09 only", 9, 9, 1},   {"Ver 1.10 only", 10, 10, 1}, {"Ver 1.11 only", 11, 11, 1},
    {"Ver 1.12 only", 12, 12, 1}, {"Ver 1.13 only", 13, 13, 1}, {"Ver 1.14 only", 14, 14, 1},
    {"Ver 1.15 only", 15, 15, 1}, {"Ver 1.16 only", 16, 16, 1}, {"Ver 1.17 only", 17, 17, 1},
    {"Ver 1.18 only", 18, 18, 1}, {"Ver 1.19 only", 19, 19, 1},
}};

// The version label of a layout index for files: "V01.00.xx" .. "V01.19.xx" ("v1.00.xx" ..
// "v1.19.xx" for the firmware text of a file loaded offline); empty outside 0..19.
QString yarloVersionLabel(int layoutIndex);
QString yarloFirmwareText(int layoutIndex);

// Parses a "Yarlo V" identification answer (from the model name on) as the Wendar parser does,
// and: FeatureLevel 1 when the matched index is 12 or 19 or more and the build is 1 or more;
// HwVariant 3 or 6 when the third version part holds "HW3" or "HW6"; SlFlag when it holds "SL".
bool VersionParserYarlo(std::string_view answer, DevicePageRecord& record, bool usbConnection);
