#pragma once
// Reading and building Talvane images (size, marker and CRC checks, layout copy, section hooks)
// and the page's configuration-file commands.
#include "core/device_page_record.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"

#include <QString>

// The section loaders and savers of the Talvane page (widgets live behind this).
class TalvaneSections {
public:
    virtual ~TalvaneSections() = default;
    virtual void saveAll() = 0;                  // savers, in save order
    virtual void loadAll(int readPurpose) = 0;   // loaders by ReadPurpose (1 all, 6 keys, 7 sensors, else wireless)
    virtual void enableModuleOptions() = 0;      // the module-option boxes of zones and outputs
    // The one saver a single-item write needs (6: the temperature sensor being removed).
    virtual void saveSingleItem(int /*item*/) {}
};

struct TalvaneContext {
    SharedBuffer& buf;
    ConfigStructureMAIN_Talvane& main;
    PageHost& host;
    TalvaneSections& sections;
    // Set once a read or file load has filled MAIN from an image that passed its checks: until
    // then MAIN is not written to a device.
    bool mainChecked = false;
};

// Checks an image of `layout` against its trailer: 0 when it passes; else shows the failure
// ("Config structure is corrupted (size)" or "Config CRC is corrupted. Please try again.") and
// returns 1.
int talvaneCheckImage(TalvaneContext& ctx, int layout, std::span<const std::uint8_t> image);

// The read routine of a layout (talvane_RefreshValuesC1..C19): the image in ReceiveArea is checked
// (marker, and CRC from C4) and only then copied into MAIN, through a scratch copy, followed by
// the loaders of the record's ReadPurpose. 0 on success, 1 when the check fails (MAIN unchanged).
int talvane_RefreshValues(TalvaneContext& ctx, DevicePageRecord& record, int layout);

// The build routine of a layout (talvane_RenewVariablesC1..C19): MAIN -> image in TransmitArea
// and ReceiveArea with its trailer; savers before and reload after unless a single-item write is
// pending. Returns the size, 0 for an index without a layout.
std::size_t talvane_RenewVariables(TalvaneContext& ctx, DevicePageRecord& record, int layout);

// Announced-size check of the dump in ReceiveArea, then the read routine. 0 success, 1 error; on
// error MAIN is unchanged. ValueChangeAuto becomes 3.
int talvane_VarOut(TalvaneContext& ctx, DevicePageRecord& record, int index);

// Builds the image of `index` for `connection` into TransmitArea and the record's ConfigImage;
// returns its size, 0 for an index without a layout.
std::size_t ConfigToDataBufTalvane(TalvaneContext& ctx, int index, int connection);

// The file rules of the Talvane family.
const CfgFamilyRules& talvaneCfgRules();

void save_config_Talvane(TalvaneContext& ctx, int connection);
void load_config_Talvane(TalvaneContext& ctx, int connection);

// The save and load steps without dialogs (used by the commands above and by tests).
bool saveTalvaneConfigTo(TalvaneContext& ctx, int connection, const QString& path, QString* error);
void loadTalvaneConfigBytes(TalvaneContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
