#pragma once
// The Wendar firmware-version table and version parser.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <QString>

#include <array>
#include <string_view>

// Row index = layout index; row 7 is a placeholder that no version selects (no layout).
inline constexpr std::array<Ver, 12> Vertions_Wendar = {{
    // label              minor from  minor to  major
    {"Ver  4.0 only",     0,          0,        4},
    {"Ver  4.1 only",     1,          1,        4},
    {"Ver  4.2 only",     2,          2,        4},
    {"Ver  4.3 only",     3,          3,        4},
    {"Ver  4.4 only",     4,          4,        4},
    {"Ver  4.5 only",     5,          5,        4},
    {"Ver  4.6 only",     6,          6,        4},
    {"nenaudojam",        0,          0,        0},
    {"Ver  4.7 only",     7,          7,        4},
    {"Ver  4.8 only",     8,          8,        4},
    {"Ver  4.9 only",     9,          9,        4},
    {"Ver  4.10 only",    10,         10,       4},
}};

// The version label of a layout index for files ("V4.00.xx" .. "V4.06.xx", "V4.07.xx" ..
// "V4.10.xx" for 8..11); empty for 7 and out-of-range indexes.
QString wendarVersionLabel(int layoutIndex, bool lowerCaseV = false);

// Parses a "Wendar V" identification answer (from the model name on) into the record: on a match
// LayoutIndex and VersionKnown; FeatureLevel 0; FwVersionText the text after " V" cut to 19
// characters. For the USB record PasswordPending and BlockedAction are cleared. True on a match;
// a text that does not split into three parts is logged.
bool VersionParserWendar(std::string_view answer, DevicePageRecord& record, bool usbConnection);
