#pragma once
// The Talvane firmware-version table and version parser.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <string_view>

// Row index = layout index (Cn is row n - 1); stored in configuration files, never renumbered.
inline constexpr std::array<Ver, 19> Vertions_Talvane = {{
    // label              minor from  minor to  major
    {"Ver 01.00 only",    0,          0,        1},
    {"Ver 01.01 only",    1,          1,        1},
    {"Ver 01.02 only",    2,          2,        1},
    {"Ver 02.01 only",    1,          1,        2},
    {"Ver 02.02 only",    2,          2,        2},
    {"Ver 02.03 only",    3,          3,        2},
    {"Ver 02.04 only",    4,          4,        2},
    {"Ver 02.05 only",    5,          5,        2},
    {"Ver 02.06 only",    6,          6,        2},
    {"Ver 02.07 only",    7,          7,        2},
    {"Ver 02.08 only",    8,          8,        2},
    {"Ver 02.09 only",    9,          9,        2},
    {"Ver 02.10 only",    10,         10,       2},
    {"Ver 02.11 only",    11,         11,       2},
    {"Ver 02.12 only",    12,         12,       2},
    {"Ver 02.13 only",    13,         13,       2},
    {"Ver 02.14 only",    14,         14,       2},
    {"Ver 02.15 only",    15,         15,       2},
    {"Ver 02.16 only",    16,         16,       2},
}};

// Label of a layout index for messages and files loaded without a device ("V02.16.xx").
std::string_view talvaneVersionLabel(int layoutIndex);

// Parses the version of a "Talvane " or "Krastel " identification answer into the record: on a
// match LayoutIndex, FeatureLevel (rows 8, 9 and 13 by the build), VersionKnown, AudioVariant 0
// and ModelVariant (1 for the Krastel variant); in every case FwVersionText (the text after " V",
// line end excluded, cut to 19 characters). For the USB record PasswordPending and BlockedAction
// are cleared. True when a row matched; a placeholder or unparsable version is no match.
bool VersionParserTalvane(std::string_view answer, DevicePageRecord& record, bool usbConnection);
