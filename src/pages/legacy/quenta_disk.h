#pragma once
// The Quenta on its USB disk: the version check, the copies between the areas and the settings
// (quenta_VarOut / quenta_VarIn), Read and Write, the clock and the configuration files. One
// layout index per record: record 0's LayoutIndex is the program-wide VertionIndex too, so a file
// load and a later write cannot disagree about the layout.
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/legacy/quenta_image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct QuentaContext {
    SharedBuffer& buf;
    PageHost& host;
    QuentaSettings& s;
    std::function<QString()> findDisk = {};           // the 8 KiB disk's folder; empty: none
    std::function<bool()> hidDevicePresent = {};      // a HID device is connected
    std::function<void()> hidRead = {};               // the Velmora page and its HID read
    std::function<void()> loadSections = {};          // settings -> controls
    std::function<void()> saveSections = {};          // controls -> settings
    std::function<void(bool idle)> pageStatus = {};
    std::function<void(bool enabled)> selectDeviceMenu = {};
    std::function<void()> deviceTimeCleared = {};
    bool SaveEnableFlag = false;                      // a read from the disk succeeded
    std::int32_t PIR_speed_evt_low = 0;               // always minus PIR_speed_evt_high
};

bool quenta_checkVertionInternal(QuentaContext& ctx, const QByteArray& line);
// The savers, then the settings into the layout's image in the transmit area; its data end.
int quenta_VarIn(QuentaContext& ctx, int layout);
// The layout's image in the receive area into the settings and the controls; ValueChangeAuto 3.
void quenta_VarOut(QuentaContext& ctx, int layout);
void quenta_read_settings(QuentaContext& ctx);
void quenta_write_settings(QuentaContext& ctx);
void quenta_set_clock(QuentaContext& ctx, const QStringList& yearMonthDayHourMinute);

void save_config_quenta(QuentaContext& ctx);
void load_config_quenta(QuentaContext& ctx);
bool saveQuentaConfigTo(QuentaContext& ctx, const QString& path, QString* error);
void loadQuentaConfigBytes(QuentaContext& ctx, const QByteArray& bytes);
