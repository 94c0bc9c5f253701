#pragma once
// The Velmora and Sokira firmware-version tables and version parsers.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Row index = layout index; stored in configuration files, never renumbered. Velmora row 8 has
// row 7's version and is reached only by the announced size (4,196 bytes).
inline constexpr std::array<Ver, 11> Vertions_Velmora = {{
    // label              minor from  minor to  major
    {"Ver 4.3 only",      3,          3,        4},
    {"Ver 4.4 only",      4,          4,        4},
    {"Ver 5 only",        0,          1,        5},
    {"Ver 5.2 only",      2,          2,        5},
    {"Ver 5.3 only",      3,          3,        5},
    {"Ver 5.4 only",      4,          4,        5},
    {"Ver 5.5 only",      5,          5,        5},
    {"Ver 15.5 only",     5,          5,        15},
    {"Ver 15.5b only",    5,          5,        15},
    {"Ver 5.6 only",      6,          6,        5},
    {"Ver 15.6 only",     6,          6,        15},
}};

inline constexpr std::array<Ver, 4> Vertions_Sokira = {{
    {"Ver 1.0 only",      0,          0,        1},
    {"Ver 1.1 only",      1,          1,        1},
    {"Ver 1.2 only",      2,          2,        1},
    {"Ver 1.3 only",      3,          3,        1},
}};

// File label of a layout index ("V15.06.xx"); empty outside the table.
std::string_view velmoraVersionLabel(int layoutIndex);
std::string_view sokiraVersionLabel(int layoutIndex);

// Parses the version of an identification answer into the record: on a match LayoutIndex,
// FeatureLevel and VersionKnown; in every case FwVersionText (the text after " V", cut to 19
// characters). For the USB record PasswordPending and BlockedAction are cleared. True on a match.
bool VersionParserVelmora(std::string_view answer, DevicePageRecord& record, bool usbConnection);
bool VersionParserSokira(std::string_view answer, DevicePageRecord& record, bool usbConnection);

// The steps both parsers share, over a model's table and feature rule.
bool parsePanelVersion(std::string_view answer, DevicePageRecord& record, bool usbConnection, std::span<const Ver> table,
                       int (*featureLevel)(int row, std::uint32_t build));
