#pragma once
// The Ferlan model: its version table and parser, its five layouts (bare images ending in the
// wireless-panel marker, no CRC), the read copy, the write build and the raw configuration file.
// The Ferlan's MAIN is the last image that passed its size and marker checks, kept byte for byte;
// the field meanings of its layouts are not mapped, so its page's sections work on the Sokira
// MAIN. No identification reaches this model: a device answering "Ferlan " is served as a Sokira.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/ver.h"
#include "pages/wireless_panels/wireless_config.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Row index = layout index, never renumbered.
inline constexpr std::array<Ver, 5> VertionsFerlan = {{
    // label              minor from  minor to  major
    {"Ver 6.01 only",     0,          1,        6},
    {"Ver 6.02 only",     2,          2,        6},
    {"Ver 7.01 only",     1,          1,        7},
    {"Ver 7.02 only",     2,          2,        7},
    {"Ver 7.03 only",     3,          3,        7},
}};

inline constexpr int kFerlanLayoutCount = 5;
inline constexpr std::size_t kFerlanLargestLayout = 5428;
inline constexpr int kDeviceCodeFerlan = kDeviceCodeSokira;  // a Ferlan identifies as a Sokira

struct ConfigStructureMAIN_Ferlan {
    std::uint8_t Image[kFerlanLargestLayout];  // the checked image; bytes past its layout's size are 0
};
using FerlanContext = WirelessContext<ConfigStructureMAIN_Ferlan>;

// Image size and file label ("V7.02.xx") of a layout; empty outside the table.
std::optional<std::size_t> ferlanLayoutSize(int layout);
std::string_view ferlanVersionLabel(int layout);

// The start of a Ferlan session: the identification is tried three times.
void ferlan_pradzia(int& testHIDcount);

// The version rule of the wireless panels over VertionsFerlan; row 3 with build 3 or more sets
// FeatureLevel. True on a match.
bool VersionParserFerlan(std::string_view answer, DevicePageRecord& record, bool usbConnection);

// The read copy of the dump in ReceiveArea: the size the device announced must be the layout's,
// else "Corrupted structure. " + " (<size>)" and nothing changes. 0 loaded, 1 refused.
int ferlan_VarOut(FerlanContext& ctx, DevicePageRecord& record, int index);

// Layout n-1's image in ReceiveArea into MAIN (marker checked first; refused: the size message and
// MAIN unchanged), then the loaders. 0 loaded, 1 refused.
int ferlan_RefreshValues1(FerlanContext& ctx, DevicePageRecord& record);
int ferlan_RefreshValues2(FerlanContext& ctx, DevicePageRecord& record);
int ferlan_RefreshValues3(FerlanContext& ctx, DevicePageRecord& record);
int ferlan_RefreshValues4(FerlanContext& ctx, DevicePageRecord& record);
int ferlan_RefreshValues5(FerlanContext& ctx, DevicePageRecord& record);
int ferlanRefreshValues(FerlanContext& ctx, DevicePageRecord& record, int layout);

// MAIN into TransmitArea as layout n-1's image, the marker at size - 4. Returns the size.
std::size_t ferlan_RenewVariables1(FerlanContext& ctx);
std::size_t ferlan_RenewVariables2(FerlanContext& ctx);
std::size_t ferlan_RenewVariables3(FerlanContext& ctx);
std::size_t ferlan_RenewVariables4(FerlanContext& ctx);
std::size_t ferlan_RenewVariables5(FerlanContext& ctx);

// The savers (unless a single-item write is pending), then the image of `index` into
// TransmitArea and the record's ConfigImage. The size; 0 for an index outside the table.
std::size_t ConfigToDataBufFerlan(FerlanContext& ctx, int index, int connection);

// Raw files: the markers are tried at 4124, 4364, 5424, then 5408 (layouts 0, 1, 4, 2, 3).
const CfgFamilyRules& ferlanCfgRules();
