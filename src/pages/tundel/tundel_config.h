#pragma once
// Reading and building Tundel images: the announced-size check, the trailer (marker and CRC)
// checked before anything reaches MAIN, the layout copy with the section hooks, the build of a
// row's image, and the configuration file with its text header.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"
#include "pages/tundel/tundel_layouts.h"
#include "pages/tundel/tundel_versions.h"
#include "pages/wireless_panels/wireless_config.h"

#include <QByteArray>
#include <QString>

// The Tundel sections as the model reaches them: the WirelessSections pair plus what the loaders
// need to know about the load in progress (see TundelContext).
using TundelSections = WirelessSections;

struct TundelContext {
    SharedBuffer& buf;
    ConfigStructureMAIN_Tundel& main;
    PageHost& host;
    TundelSections& sections;
    // Set once MAIN came from an image that passed its checks (read or file).
    bool mainChecked = false;
    // IsCheckingForRFDev: the image comes from a configuration file.
    bool checkingForRfDev = false;
    // IsLoadingOtherConfigVersion: the row of a file being loaded into another row's page, else 255.
    int loadingOtherVersion = 255;
    // The user kept the page's wireless devices when a file was loaded: the wireless loader is skipped.
    bool wirelessKept = false;
};

// The image of `row` in ReceiveArea: 0 loaded, 1 refused (size, marker or CRC; the message shown,
// MAIN unchanged). ValueChangeAuto becomes 3.
int GetConfig_tundel(TundelContext& ctx, DevicePageRecord& record, int row);

// The refresh routine of a layout (0 = C1): checks the image in ReceiveArea, asks about the file's
// wireless devices, copies it into MAIN and runs the loaders. 0 loaded, 1 refused.
int tundel_RefreshValues(TundelContext& ctx, DevicePageRecord& record, int layout);

// Builds the image of `row` into TransmitArea, ReceiveArea and the record's ConfigImage; the
// savers run first and the page is reloaded from the image unless a single-item write is pending.
// Returns the size, 0 for a row without a layout.
std::size_t ConfigToDataBufTundel(TundelContext& ctx, int row, int connection);

// Rows 0-13; a bare image is tried as rows 0, 1, 2, 3, 4, 5, 7, 8, 11, 12, 13.
const CfgFamilyRules& tundelCfgRules();

// The menu's Save and Load (file dialogs, errors shown and logged).
void save_config_Tundel(TundelContext& ctx, int connection);
void load_config_Tundel(TundelContext& ctx, int connection);

// The steps without dialogs. Load: the file's bytes (at most 20,480 looked at) and its real size.
bool saveTundelConfigTo(TundelContext& ctx, int connection, const QString& path, QString* error);
void loadTundelConfigBytes(TundelContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
