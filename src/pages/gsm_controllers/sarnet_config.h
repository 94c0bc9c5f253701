#pragma once
// Reading and building Sarnet/Pemalo and Jastel images (size check, layout copy, section hooks)
// and the two pages' configuration-file commands.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"
#include "pages/gsm_controllers/controller_files.h"
#include "pages/gsm_controllers/sarnet_layouts.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <QString>

#include <functional>

struct SarnetContext {
    SharedBuffer& buf;
    ConfigStructureSarnet_MAIN& main;
    PageHost& host;
    VitrolSections& sections;          // the page's five loaders and savers
    // The cloud-server replacement in the page's box, without a write (a file loaded offline).
    std::function<void()> replaceCloudServerInBox;
    // The row of a file being loaded onto a connected device of another row; 255 otherwise.
    int IsLoadingOtherConfigVersion = kNotLoadingOtherVersion;
};

struct JastelContext {
    SharedBuffer& buf;
    ConfigStructureJastel_MAIN& main;
    PageHost& host;
    VitrolSections& sections;
    std::function<void()> replaceCloudServerInBox;
};

// The readers (pemalo_RefreshValuesC0..C10, C13): the row's image in ReceiveArea into MAIN
// (through a copy), then the section loaders. With another generation's file loading onto a 12.0
// device (row 11) the cloud block of MAIN is left as the device had it. 0 shown, 1 outside the
// table.
int pemalo_RefreshValues(SarnetContext& ctx, const DevicePageRecord& device, int row);
// The read copy: the announced size must be the row's layout size (and the image end with the
// marker), else "Config structure is corrupted (size)" is shown and 1 returned, MAIN unchanged.
int pemalo_VarOut(SarnetContext& ctx, DevicePageRecord& record, int row);
// The savers, then MAIN into the row's image in TransmitArea and the record's ConfigImage; the
// image size, 0 outside the table.
std::size_t ConfigToDataBufSarnet(SarnetContext& ctx, int row, int connection);

int jastel_RefreshValues(JastelContext& ctx, int row);
int jastel_VarOut(JastelContext& ctx, DevicePageRecord& record, int row);
std::size_t ConfigToDataBufJastel(JastelContext& ctx, int row, int connection);

const CfgFamilyRules& sarnetCfgRules();
const CfgFamilyRules& jastelCfgRules();

void save_config_Pemalo(SarnetContext& ctx, int connection);
void load_config_Pemalo(SarnetContext& ctx, int connection);
void save_config_Jastel(JastelContext& ctx, int connection);
void load_config_Jastel(JastelContext& ctx, int connection);

// The save and load steps without dialogs (used by the commands above, tests and fuzzing).
bool saveSarnetConfigTo(SarnetContext& ctx, int connection, const QString& path, QString* error);
void loadSarnetConfigBytes(SarnetContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
bool saveJastelConfigTo(JastelContext& ctx, int connection, const QString& path, QString* error);
void loadJastelConfigBytes(JastelContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
