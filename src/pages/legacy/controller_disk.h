#pragma once
// Holmira and Gandor on their USB disk: the version check of a "version.ini" line, the copies
// between the receive/transmit areas and MAIN (VarOut / VarIn), the page's Read and Write, the
// clock, and the bare configuration files. All on record 0 (the USB device); the window is
// reached through PageHost and the hooks of the context.
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/legacy/controller_disk_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

struct ControllerDiskContext {
    SharedBuffer& buf;
    PageHost& host;
    const ControllerDiskModel& model;
    std::span<std::uint8_t> main;                   // the model's MAIN structure
    std::function<QString()> findDisk = {};              // the mount folder of the model's disk; empty: none
    std::function<void()> loadSections = {};             // MAIN -> controls (the page's section loaders)
    std::function<void()> saveSections = {};             // controls -> MAIN (the savers)
    std::function<void(bool idle)> pageStatus = {};      // main window idle (true) or busy
    std::function<void(bool enabled)> selectDeviceMenu = {};
    std::function<void()> deviceTimeCleared = {};        // the header's device time
    std::function<void()> versionAccepted = {};          // after a matching version (Holmira: its users list)
    std::function<void()> refreshIndications = {};
    // The clock without a disk: the HID clock command (Holmira; Gandor on a device of code 9).
    std::function<void(const QStringList& yearMonthDayHourMinute)> hidClock = {};
};

// holmira_checkVertionInternal / gandor_checkVertionInternal.
bool controller_checkVertionInternal(ControllerDiskContext& ctx, const QByteArray& line);
// holmira_VarIn / gandor_VarIn: the savers, then MAIN into the layout at the start of the
// transmit area; the image size (0 for a layout outside the table).
int controller_VarIn(ControllerDiskContext& ctx, int layout);
// holmira_VarOut / gandor_VarOut: the layout in the receive area into MAIN and the controls;
// ValueChangeAuto = 3. 1 for a layout outside the table (MAIN unchanged).
int controller_VarOut(ControllerDiskContext& ctx, int layout);

// MASSHolmira_read_settings / gandor_read_settings, MASSHolmira_write_settings /
// gandor_write_settings, holmira_set_clock / gandor_set_clock.
void controller_read_settings(ControllerDiskContext& ctx);
void controller_write_settings(ControllerDiskContext& ctx);
void controller_set_clock(ControllerDiskContext& ctx, const QStringList& yearMonthDayHourMinute);

// Holmira's number list "telnum.dbm", once the disk's "version.ini" names a version of the model:
// read into `numbers`, or replaced by them. False after the failure was shown and posted (20 for
// the read, 5 for the write).
bool controller_read_telnum(ControllerDiskContext& ctx, std::vector<QByteArray>& numbers);
bool controller_write_telnum(ControllerDiskContext& ctx, const std::vector<QByteArray>& numbers);

// save_config_Holmira / _Gandor and load_config_Holmira / _Gandor, and their steps without
// dialogs.
void save_config_controller(ControllerDiskContext& ctx);
void load_config_controller(ControllerDiskContext& ctx);
bool saveControllerConfigTo(ControllerDiskContext& ctx, const QString& path, QString* error);
void loadControllerConfigBytes(ControllerDiskContext& ctx, const QByteArray& bytes);
