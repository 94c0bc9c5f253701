#pragma once
// Reading and building Morvik images (size checks, layout copy, section hooks) and the page's
// configuration-file commands.
#include "core/device_page_record.h"
#include "pages/alarm_panels/morvik_layouts.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"

#include <QString>

// The section loaders and savers of the Morvik page (widgets live behind this).
class MorvikSections {
public:
    virtual ~MorvikSections() = default;
    virtual void saveAll() = 0;                         // savers, in save order
    virtual void loadAll(bool withWireless) = 0;        // loaders, in load order
    virtual void refreshWirelessList() = 0;
    virtual void refreshSectionDisplay() = 0;
    virtual void enableModuleOptions() = 0;             // the module-option boxes of zones and outputs
};

struct MorvikContext {
    SharedBuffer& buf;
    ConfigStructureMAIN_Morvik& main;
    PageHost& host;
    MorvikSections& sections;
    bool wirelessCheck = false;   // set by the file loader while it copies a file's image
};

// Image in ReceiveArea -> MAIN for a table layout (the read routine): wireless question on file
// loads, copy, then loaders by ReadPurpose of `record`.
void morvik_RefreshValues(MorvikContext& ctx, DevicePageRecord& record, int tableLayout);

// MAIN -> image in TransmitArea and ReceiveArea for a table layout (the build routine); returns size.
std::size_t morvik_RenewVariables(MorvikContext& ctx, DevicePageRecord& record, int tableLayout);

// Size and marker check of the dump in ReceiveArea, then the read routine. 0 success, 1 error;
// on error MAIN is unchanged. Switches a 17.11 device announcing 6156 bytes to layout index 14.
int morvik_VarOut(MorvikContext& ctx, DevicePageRecord& record, int index);

// Builds the image of `index` for `connection` into TransmitArea and the record's ConfigImage;
// returns its size, 0 for an index without a layout.
std::size_t ConfigToDataBufMorvik(MorvikContext& ctx, int index, int connection);

// The file rules of the Morvik family.
const CfgFamilyRules& morvikCfgRules();

void save_config_Morvik(MorvikContext& ctx, int connection);
void load_config_Morvik(MorvikContext& ctx, int connection);

// The save and load steps without dialogs (used by the commands above and by tests).
bool saveMorvikConfigTo(MorvikContext& ctx, int connection, const QString& path, QString* error);
// `fileSize` is the whole file's size (the bytes are at most its first kCfgMaxRead); -1: the bytes
// are the whole file.
void loadMorvikConfigBytes(MorvikContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
