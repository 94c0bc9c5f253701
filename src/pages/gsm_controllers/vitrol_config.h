#pragma once
// Reading and building Vitrol images (size check, layout copy, section hooks) and the page's
// configuration-file commands.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"
#include "pages/gsm_controllers/vitrol_layouts.h"

#include <QString>

// The section loaders and savers of the Vitrol page (widgets live behind this). The loaders leave
// FirstPassHID, the language list and the users grid alone while a file is being loaded
// (PageHost::loadingConfig).
class VitrolSections {
public:
    virtual ~VitrolSections() = default;
    virtual void loadAll() = 0;  // main settings, inputs/outputs, GPRS, schedulers, system
    virtual void saveAll() = 0;  // the savers, in the same order
};

struct VitrolContext {
    SharedBuffer& buf;
    ConfigStructureVitrol_MAIN& main;
    PageHost& host;
    VitrolSections& sections;
};

// The reader of a row (vitrol_RefreshValues, vitrol_RefreshValuesC2..C10): the row's image in
// ReceiveArea is copied (through a copy of it) into MAIN and the section loaders run. 0 shown, 1
// for a row without a layout (MAIN unchanged).
int vitrol_RefreshValues(VitrolContext& ctx, int row);

// The writer of a row (vitrol_RenewVariables, ..C2..C10): the savers, then MAIN into the row's
// image at the start of TransmitArea. Its size, 0 for a row without a layout.
std::size_t vitrol_RenewVariables(VitrolContext& ctx, int row);

// The read copy: the announced size must be the row's layout size, else "Config structure is
// corrupted (size)" is shown and 1 returned (MAIN unchanged). ValueChangeAuto becomes 3.
int holmira_VarOutHID(VitrolContext& ctx, DevicePageRecord& record, int row);

// Builds the row's image for `connection` into TransmitArea and the record's ConfigImage; its
// size, 0 for a row outside the table.
std::size_t ConfigToDataBufVitrol(VitrolContext& ctx, int row, int connection);

// The file rules of the Vitrol (device code 10).
const CfgFamilyRules& vitrolCfgRules();

void save_config_Vitrol(VitrolContext& ctx, int connection);
void load_config_Vitrol(VitrolContext& ctx, int connection);

// The save and load steps without dialogs (used by the commands above and by tests).
bool saveVitrolConfigTo(VitrolContext& ctx, int connection, const QString& path, QString* error);
void loadVitrolConfigBytes(VitrolContext& ctx, int connection, const QByteArray& bytes, qint64 fileSize = -1);
