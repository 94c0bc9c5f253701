#pragma once
// The Ubrel configuration file (no text header): the 1,124-byte image, "ubrl" and a NUL.
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/communicators/ubrel_main.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct UbrelFileContext {
    SharedBuffer& buf;
    CIDMsgObj& image;
    PageHost& host;
    int record = kUsbRecord;             // the shown record
    std::function<void()> saveSections;  // ubrel_RenewVariables
    std::function<void()> loadSections;  // ubrel_RefreshValues
};

// Menu commands: the file dialog, then the file; failures are shown and logged.
void save_config_ubrel(UbrelFileContext& ctx);
void load_config_ubrel(UbrelFileContext& ctx);
// The same without dialogs. Save: false with the reason. Load: the file's bytes (at most 20,480
// of them, `fileSize` its length) are checked before anything changes; a file that is not ours
// shows the "Can not upload" box.
bool saveUbrelConfigTo(UbrelFileContext& ctx, const QString& path, QString* error);
void loadUbrelConfigBytes(UbrelFileContext& ctx, const QByteArray& bytes, qint64 fileSize);
