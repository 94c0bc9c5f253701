#pragma once
// The Morvik firmware-version table and version parser.
#include "core/device_page_record.h"
#include "pages/common/ver.h"

#include <array>
#include <string_view>

// Row index = layout index; stored in configuration files, never renumbered.
inline constexpr std::array<Ver, 19> Vertions_Morvik = {{
    // label                 minor from  minor to  major
    {"Ver 7.2 only",         0,          2,        7},
    {"Ver 7.3 only",         3,          3,        7},
    {"Ver 7.4 only",         4,          4,        7},
    {"Ver 7.5 only",         5,          5,        7},
    {"Ver 7.6 only",         6,          6,        7},
    {"Ver 7.7 only",         7,          7,        7},
    {"Ver 7.8 only",         8,          8,        7},
    {"Ver 7.9 only",         9,          9,        7},
    {"Ver 7.10 only",        10,         10,       7},
    {"Ver 7.11 only",        11,         11,       7},
    {"Not using",            0,          0,        0},
    {"Ver 17.11 smart",      11,         11,       17},
    {"Ver 7.12 only",        12,         12,       7},
    {"Ver 17.12 smart",      12,         12,       17},
    {"Ver 17.11b  smart",    0,          0,        0},  // chosen only by the image size of a 17.11 device
    {"Ver 7.13-14 only",     13,         14,       7},
    {"Ver 17.14 only",       14,         14,       17},
    {"Ver 7.15 only",        15,         15,       7},
    {"Ver 7.16 only",        16,         16,       7},
}};

// Label of a layout index for messages and for files loaded without a device ("V7.16.xx").
std::string_view morvikVersionLabel(int layoutIndex);

// Parses the version of an identification answer ("Ostrel V7.16.3", "AUDIO V7.9.1") into the
// record: on a match LayoutIndex, FeatureLevel, VersionKnown, ModelVariant and AudioVariant; in
// every case FwVersionText (text after " V", line end excluded, cut to 19 characters). For the USB
// record PasswordPending and BlockedAction are cleared. True when a row matched.
bool VersionParserMorvik(std::string_view answer, DevicePageRecord& record, bool usbConnection);
