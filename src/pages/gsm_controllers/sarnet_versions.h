#pragma once
// The firmware-version tables and version parsers of the Sarnet/Pemalo (and Nubero) and Jastel
// controllers, with each row's layout, size and file text.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <optional>
#include <string_view>

// Row index = LayoutIndex; stored in configuration files, never renumbered. Fourteen generations
// on twelve layouts (rows 10, 11 and 12 share C10).
inline constexpr std::array<Ver, 14> Vertions_Pemalo = {{
    // label            minor from  minor to  major
    {"Ver 11.2 only",   2,          2,        11},
    {"Ver 21.2 only",   2,          2,        21},
    {"Ver 21.3 only",   3,          3,        21},
    {"Ver 11.3 only",   3,          3,        11},
    {"Ver 1.0 only",    0,          0,        1},
    {"Ver 21.4 only",   4,          4,        21},
    {"Ver 11.5 only",   5,          5,        11},
    {"Ver 11.6 only",   6,          6,        11},
    {"Ver 11.7 only",   7,          7,        11},
    {"Ver 11.8 only",   8,          8,        11},
    {"Ver 21.5 only",   5,          5,        21},
    {"Ver 12.0 only",   0,          0,        12},
    {"Ver 22.0 only",   0,          0,        22},
    {"Ver 21.6 only",   6,          6,        21},
}};

inline constexpr std::array<Ver, 3> Vertions_Jastel = {{
    // label            minor from  minor to  major
    {"Ver 31.0 only",   0,          0,        31},
    {"Ver 31.1 only",   1,          1,        31},
    {"Ver 31.2 only",   2,          2,        31},
}};

// The cloud-service generation of the Sarnet table (rows 1, 2, 5, 10, 12, 13): Family2x.
bool sarnetFamily2x(int row);

// Parses the version of an identification answer into the record (LayoutIndex, VersionKnown,
// FwVersionText, FeatureLevel 1 for row 5 from build 6, UdatabaseModified 1 for row 4 from build
// 1, Family2x by row) and the users-database protocol: 2 for row 5, 1 for rows 7 and later,
// otherwise 0. True when a row matched.
bool VersionParserSarnet(std::string_view answer, DevicePageRecord& record, bool usbConnection,
                         int& UDatabaseEnabled, int& UdatabaseModified);

// As VersionParserSarnet over the Jastel table: UDatabaseEnabled 3 for row 2, else 1;
// UdatabaseModified 0; Family2x 1 on every row.
bool VersionParserJastel(std::string_view answer, DevicePageRecord& record, bool usbConnection,
                         int& UDatabaseEnabled, int& UdatabaseModified);

// "V12.00.xx" of a row (file texts); empty outside the table.
std::string_view sarnetVersionLabel(int row);
std::string_view jastelVersionLabel(int row);
