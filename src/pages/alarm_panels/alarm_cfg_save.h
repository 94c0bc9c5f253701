#pragma once
// Saving and loading an alarm panel's configuration as a .CFG file: one routine for every panel family.
#include "core/device_page_record.h"
#include "pages/common/cfg_file.h"
#include "pages/common/page_host.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

// Builds the record's image into TransmitArea with `buildImage` (its size, 0 when the layout has
// none), the page marked as loading while it runs when connected, then writes header + image to
// `path` (the bare image for families whose files have no header) and posts CfgSaved. On failure
// returns false with the reason in `error`.
bool saveAlarmPanelConfigTo(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, int deviceCode,
                            const std::function<std::size_t()>& buildImage, const QString& path, QString* error,
                            bool withHeader = true);

// Asks for a file name and saves through `saveTo`; a failure is shown and logged as `logName`.
void saveAlarmPanelConfig(PageHost& host, const QString& logName,
                          const std::function<bool(const QString& path, QString* error)>& saveTo);

// Bytes past the header and the family's largest layout: not one of our files, whatever its start
// says. Logs it as `logName`, shows "Config structure is corrupted (N)" with the expected size and
// returns true; false when the file's length is possible.
bool refuseOverlongAlarmPanelConfig(PageHost& host, const CfgFamilyRules& rules, const CfgContents& file,
                                    qint64 fileSize, std::optional<std::size_t> layoutSize, const QString& logName);

// A read image announced with another size than its layout's: shown on the USB page as
// "Config structure is corrupted (N)", logged under `who`; false then, true when the sizes agree.
bool announcedSizeFits(PageHost& host, const DevicePageRecord& record, std::size_t layoutSize, int layoutIndex,
                       const QString& who);

// A communicator's .CFG file on its page: the header's device code, the length check, a layout that
// fits, and on a connected device of another version the question. The file's layout, or nullopt
// when the load ends there (its message shown).
struct CfgLoadModel {
    int deviceCode;
    const CfgFamilyRules& rules;
    std::function<std::optional<std::size_t>(int layout)> layoutSize;
    std::function<QString(int layout)> versionLabel;
    QString logName;
};
std::optional<int> checkedCfgLayout(PageHost& host, const DevicePageRecord& record, const CfgLoadModel& model,
                                    const CfgContents& file, qint64 fileSize);

// Asks for a file, reads it (its real size kept, for the length check) and hands the bytes to
// `loadBytes`; the record's state is Abandoned first, ReceiveArea cleared. A failure is shown and
// logged as `logName`.
void loadAlarmPanelConfig(PageHost& host, SharedBuffer& buf, DevicePageRecord& record, const QString& logName,
                          const std::function<void(const QByteArray& bytes, qint64 fileSize)>& loadBytes);
