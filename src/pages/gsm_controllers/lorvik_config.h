#pragma once
// Reading and building Lorvik and Dustan images (size check, CRC check, layout copy, section
// hooks) and the two pages' configuration-file commands.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"
#include "pages/gsm_controllers/lorvik_layouts.h"
#include "pages/gsm_controllers/vitrol_config.h"

#include <QString>

struct LorvikContext {
    SharedBuffer& buf;
    ConfigStructureLorvik_MAIN& main;
    PageHost& host;
    VitrolSections& sections;  // the page's seven loaders and savers
};

struct DustanContext {
    SharedBuffer& buf;
    ConfigStructureDustan_MAIN& main;
    PageHost& host;
    VitrolSections& sections;
};

// The readers (lorvik_RefreshValues, lorvik_RefreshValuesC2..C6; dustan_RefreshValuesC1..C4): the
// row's image in ReceiveArea into MAIN, then the section loaders. On the CRC layouts a wrong CRC
// is logged, "Config is corrupted. (Error: CRC)" shown and 1 returned with MAIN unchanged. While
// a file is being loaded the phone-number format byte stays as MAIN has it. 0 shown.
int lorvik_RefreshValues(LorvikContext& ctx, int row);
int dustan_RefreshValues(DustanContext& ctx, int row);

// The read copy: the announced size must be the row's layout size, else "Config structure is
// corrupted (N)" is shown and 1 returned; on success the image is kept in ConfigImage.
// ValueChangeAuto becomes 3.
int lorvik_VarOut(LorvikContext& ctx, DevicePageRecord& record, int row);
int dustan_VarOut(DustanContext& ctx, DevicePageRecord& record, int row);

// The savers, then MAIN into the row's image (with its CRC) in TransmitArea and the record's
// ConfigImage; the image size, 0 outside the table.
std::size_t ConfigToDataBufLorvik(LorvikContext& ctx, int row, int connection);
std::size_t ConfigToDataBufDustan(DustanContext& ctx, int row, int connection);

const CfgFamilyRules& lorvikCfgRules();
const CfgFamilyRules& dustanCfgRules();

void save_config_lorvik(LorvikContext& ctx, int connection);
void load_config_lorvik(LorvikContext& ctx, int connection);
void save_config_dustan(DustanContext& ctx, int connection);
void load_config_dustan(DustanContext& ctx, int connection);

// The save and load steps without dialogs (used by the commands above, tests and fuzzing).
bool saveLorvikConfigTo(LorvikContext& ctx, int connection, const QString& path, QString* error);
void loadLorvikConfigBytes(LorvikContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
bool saveDustanConfigTo(DustanContext& ctx, int connection, const QString& path, QString* error);
void loadDustanConfigBytes(DustanContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
