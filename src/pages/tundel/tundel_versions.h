#pragma once
// The Tundel firmware-version table (rows 0-13), its version parser and the firmware check the
// firmware manager asks.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <optional>
#include <string_view>

inline constexpr int kDeviceCodeTundel = 19;
inline constexpr int kTundelRowCount = 14;

// Row index = LayoutIndex, stored in configuration files. Rows 6 (1.5) and 9 (2.1) are never
// stored: the parser maps them to rows 5 and 8.
inline constexpr std::array<Ver, kTundelRowCount> Vertions_tundel = {{
    // label           minor from  minor to  major
    {"Ver 1.0 only",   0,          0,        1},
    {"Ver 1.1 only",   1,          1,        1},
    {"Ver 1.2 only",   2,          2,        1},
    {"Ver 1.3 only",   3,          3,        1},
    {"Ver 1.4 only",   4,          4,        1},
    {"Ver 2.0 only",   0,          0,        2},
    {"Ver 1.5 only",   5,          5,        1},
    {"Ver 1.6 only",   6,          6,        1},
    {"Ver 1.7 only",   7,          7,        1},
    {"Ver 2.1 only",   1,          1,        2},
    {"Ver 2.2 only",   2,          2,        2},
    {"Ver 2.3 only",   3,          3,        2},
    {"Ver 2.4 only",   4,          4,        2},
    {"Ver 2.5 only",   5,          5,        2},
}};

// The layout (C1..C11 as 0..10) a stored row uses; empty for rows 6, 9 and outside the table.
std::optional<int> tundelLayoutOfRow(int row);

// File label of a row ("V2.05.xx"); empty for rows 6, 9 and outside the table.
std::string_view tundelVersionLabel(int row);

// The identification answer into the record: FeatureLevel, ModelVariant and FwVersionSuffix
// cleared; on a match LayoutIndex (row 6 -> 5, row 9 -> 8), FeatureLevel (a genuine row 5 of build
// 6 or more), ModelVariant ("Bruvask.20" in the answer) and VersionKnown; in every case
// FwVersionText. True on a match.
bool VersionParserTundel(std::string_view answer, DevicePageRecord& record, bool usbConnection);

// Whether a firmware of major.middle is one this program configures (`minor` is not used).
bool IsTundelFwVersionAvailable(int major, int middle, int minor);
