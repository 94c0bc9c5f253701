#pragma once
// The Kemora's read, write and clock over its two transports, chosen on the page: "USB Device"
// (the small disk with "version.ini", "sys.cfg" and "clock.cfg") or "RS232 Device" (text commands
// over the serial port), and its configuration files. The serial exchanges run on the UI thread
// without blocking it: a step sends its command and waits through the port's poll, the next step
// runs from the answer. Everything goes to record 0 (the USB page record).
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/legacy/kemora_image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace legacy {
class SerialPort;
}

struct KemoraContext {
    SharedBuffer& buf;
    PageHost& host;
    KemoraSettings& s;
    legacy::SerialPort* port = nullptr;
    std::function<QString()> findDisk = {};            // the 8 KiB disk's folder; empty: none
    std::function<bool()> serialChosen = {};           // "RS232 Device" is chosen
    std::function<void()> loadSections = {};           // kemora_RefreshValues
    std::function<void()> saveSections = {};           // kemora_RenewVaiables
    std::function<void(bool idle)> pageStatus = {};
    std::function<void(bool enabled)> selectDeviceMenu = {};  // "Select Device" and "Connect"
    // The connection group's state label and version text (both hidden when empty).
    std::function<void(const QString& state, const QString& version)> showConnection = {};
    std::function<void()> refreshIndications = {};     // header and start page after ConnState changed
    std::function<void()> deviceTimeCleared = {};
    std::function<void(const QString& text)> versionLabel = {};  // a loaded file's range text
    std::function<void(int position)> iButtonRemoved = {};       // the key's "Remove" button loses its text

    bool SaveEnableFlag_Kemora = false;        // a read from the disk succeeded
    std::uint8_t ComPort_Kemora = 0;           // the port opened by the last Connect is usable
    std::uint32_t ProfiloDydis_Kemora = 0;     // the last image built: data end + 2
    std::uint32_t VariablesImageSize_Kemora = 0;  // the last image read: data end
    std::uint32_t Prefix = 0, VerValue = 0;    // the last major and minor parsed
    bool busy = false;                         // a serial exchange runs
};

// The version check of a "version.ini" line; true on a matching row (LayoutIndex set).
bool kemora_checkVertionInternal(KemoraContext& ctx, const QByteArray& line);
// The savers, then the settings into the layout's image in the transmit area; the data end.
int kemora_VarIn(KemoraContext& ctx, int layout);
// The layout's image in the receive area into the settings and the controls; ValueChangeAuto 3.
void kemora_VarOut(KemoraContext& ctx, int layout);

// "Connect": the disk read, or the serial version exchange and the dump.
void kemora_read_settings(KemoraContext& ctx);
// The page's Read over the open serial port: the dump alone.
void kemora_com_data(KemoraContext& ctx);
// 1 when the disk write failed, else 0 (the serial write reports 0 at once).
int kemora_write_settings(KemoraContext& ctx);
void kemora_set_clock(KemoraContext& ctx, const QStringList& yearMonthDayHourMinute);
// Clears the key's flag byte and writes the configuration at once.
void kemora_removeIbutton(KemoraContext& ctx, int position);

void save_config_Kemora(KemoraContext& ctx);
void load_config_Kemora(KemoraContext& ctx);
bool saveKemoraConfigTo(KemoraContext& ctx, const QString& path, QString* error);
void loadKemoraConfigBytes(KemoraContext& ctx, const QByteArray& bytes);
