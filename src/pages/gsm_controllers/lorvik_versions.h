#pragma once
// The firmware-version tables and version parsers of the Lorvik (also Fendro, Jendra) and Dustan
// controllers, with each row's file text.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <string_view>

// Row index = LayoutIndex; stored in configuration files, never renumbered. Row 3 is layout L4.
inline constexpr std::array<Ver, 6> Vertions_Lorvik = {{
    // label              minor from  minor to  major
    {"Ver  21.0 only",    0,          0,        21},
    {"Ver  21.1 only",    1,          1,        21},
    {"Ver  21.2 only",    2,          2,        21},
    {"Ver  1.01 only",    1,          1,        1},
    {"Ver  21.3 only",    3,          3,        21},
    {"Ver  21.4 only",    4,          4,        21},
}};

// Rows 3 and 4 share layout D4.
inline constexpr std::array<Ver, 5> Vertions_Dustan = {{
    {"Ver  1.1 only",     1,          1,        1},
    {"Ver  21.3 only",    3,          3,        21},
    {"Ver  21.4 only",    4,          4,        21},
    {"Ver  21.5 only",    5,          5,        21},
    {"Ver  22.0 only",    0,          0,        22},
}};

// Lorvik: FeatureLevel 1 for row 4 from build 7; HwVariant 2 when the third version part holds
// "HW2", else 0 (also without a row). True when a row matched.
bool VersionParserLorvik(std::string_view answer, DevicePageRecord& record, bool usbConnection);
// Dustan: FeatureLevel 1 for row 2 from build 5 and for row 3 with build 1; HwVariant 2 when the
// third version part holds "HW" or the connection is the remote one.
bool VersionParserDustan(std::string_view answer, DevicePageRecord& record, bool usbConnection);

// "V21.00.xx" of a row (file texts); empty outside the table and for Lorvik row 3.
std::string_view lorvikVersionLabel(int row);
std::string_view dustanVersionLabel(int row);
