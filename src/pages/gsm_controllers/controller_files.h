#pragma once
// Loading a controller's configuration file: header check, layout search, the question before a
// file of another generation goes onto a connected device, then the model's reader with the
// loading-file flag set. One routine for every GSM controller; each model brings its rules.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

// The row marker of "no file of another generation is being loaded".
inline constexpr int kNotLoadingOtherVersion = 255;

struct ControllerFileModel {
    int deviceCode;
    const CfgFamilyRules& rules;
    std::optional<std::size_t> (*rowSize)(int row);
    std::string_view (*label)(int row);
    const char* routine;
    std::function<int(int row)> read;            // the row's reader over ReceiveArea
    std::function<void(int fileRow)> otherRow;   // the loading-other-version marker (255 = none)
    std::function<void(int row)> markOffline;    // Family2x of an offline load
    std::function<void()> replaceCloudServer;    // in the box, without a write
    // Put before "Version Not supported!!!" when no layout fits.
    const char* noLayoutText = "Configuration file is corrupted / ";
    // An unconnected page runs the reader without the loading-file flag.
    bool offlineReadsAsDevice = false;
};

// The file's bytes onto the record's page (fileSize: the whole file's, -1 = the bytes').
void loadControllerBytes(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, const ControllerFileModel& m,
                         const QByteArray& bytes, qint64 fileSize);
