#pragma once
// Reading and building Velmora and Sokira images: the announced-size checks, the Sokira CRC
// check, the layout copy with the section hooks, and the rules for finding a raw file's layout.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"
#include "pages/wireless_panels/wireless_layouts.h"

// The section loaders and savers of a wireless-panel page (widgets live behind this).
class WirelessSections {
public:
    virtual ~WirelessSections() = default;
    virtual void saveAll() = 0;                 // savers, in save order
    virtual void loadAll(int readPurpose) = 0;  // loaders for ReadPurpose 1, else the device list only
};

template <typename Main>
struct WirelessContext {
    SharedBuffer& buf;
    Main& main;
    PageHost& host;
    WirelessSections& sections;
    // Set once MAIN came from an image that passed its checks (read or file): until then it is
    // not written to a device.
    bool mainChecked = false;
    // IsCheckingForRFDev: the image comes from a configuration file.
    bool checkingForRfDev = false;
};
using VelmoraContext = WirelessContext<ConfigStructureMAIN_Velmora>;
using SokiraContext = WirelessContext<ConfigStructureMAIN_Sokira>;

inline constexpr int kDeviceCodeVelmora = 6;
inline constexpr int kDeviceCodeSokira = 16;

// The read copy of the dump in ReceiveArea (announced size in the record): 0 loaded, 1 refused
// with the size message (MAIN unchanged). A Velmora row-7 device announcing 4,196 bytes becomes
// layout 8. A Sokira image is CRC-checked before MAIN changes. ValueChangeAuto becomes 3.
int GetConfig_Velmora(VelmoraContext& ctx, DevicePageRecord& record, int index);
int GetConfig_Sokira(SokiraContext& ctx, DevicePageRecord& record, int index);

// The refresh routine of a layout: the image in ReceiveArea into MAIN (fields the layout lacks
// keep their value), then the loaders. The Sokira's refuses an image whose CRC does not match
// with "Config is corrupted. (Error: CRC)", MAIN unchanged. 0 loaded, 1 refused.
int velmora_RefreshValues(VelmoraContext& ctx, DevicePageRecord& record, int layout);
int sokira_RefreshValues(SokiraContext& ctx, DevicePageRecord& record, int layout);

// Builds the image of `index` into TransmitArea and the record's ConfigImage; the savers run
// first unless a single-item write is pending. The Sokira's also reloads the built image. Returns
// the size, 0 for an index outside the table.
std::size_t ConfigToDataBufVelmora(VelmoraContext& ctx, int index, int connection);
std::size_t ConfigToDataBufSokira(SokiraContext& ctx, int index, int connection);

// Raw files (no header): the layout is the first, in the family's order, whose size-4 holds the
// marker.
const CfgFamilyRules& velmoraCfgRules();
const CfgFamilyRules& sokiraCfgRules();
