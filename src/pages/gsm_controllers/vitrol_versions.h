#pragma once
// The Vitrol firmware-version table and version parser.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <string_view>

// Row index = layout index; stored in configuration files, never renumbered. Rows 4 and 6 (major
// 21) are the cloud-service generation.
inline constexpr std::array<Ver, 11> Vertions_Vitrol = {{
    // label            minor from  minor to  major
    {"Ver 4.00 only",   0,          0,        4},
    {"Ver 11.0 only",   0,          0,        11},
    {"Ver 11.1 only",   1,          1,        11},
    {"Ver 11.2 only",   2,          2,        11},
    {"Ver 21.2 only",   2,          2,        21},
    {"Ver 11.3 only",   3,          3,        11},
    {"Ver 21.4 only",   4,          4,        21},
    {"Ver 11.5 only",   5,          5,        11},
    {"Ver 11.6 only",   6,          6,        11},
    {"Ver 11.7 only",   7,          7,        11},
    {"Ver 11.8 only",   8,          8,        11},
}};

// Row 0 is the Holmira's layout 2: a 4.0 device is read with it.
inline constexpr bool kVitrolRow0Available = true;

// Parses the version of an identification answer (" V11.8.1", "Vitrol V11.5.3") into the record
// (LayoutIndex, VersionKnown, FwVersionText; PasswordPending and BlockedAction cleared for the USB
// record) and sets the users-database protocol: 1 for row 4 from build 2, 2 for row 6, 1 for rows
// 8 and later, otherwise 0. True when a row with a layout matched.
bool VersionParserVitrol(std::string_view answer, DevicePageRecord& record, bool usbConnection,
                         int& UDatabaseEnabled);

// "V11.08.xx" of a row (the file question's texts); empty outside the table.
std::string_view vitrolVersionLabel(int row);
