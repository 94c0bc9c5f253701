#pragma once
// The commands of the tool strip and the menus, and the page switching that they use: each one
// picks the routines of the shown record's device code from the dispatch table.
#include "core/device_page_record.h"
#include "core/dispatch/dispatch_host.h"
#include "core/dispatch/dispatch_table.h"
#include "core/dispatch/menu_set.h"

#include <cstdint>

namespace dispatch_text {
inline constexpr const char* kNotConnected = "Comunication with Board Not Set! Check connection.";
inline constexpr const char* kUnknownLoad = "Unknown device. Can not load config from file.";
inline constexpr const char* kUnknownSave = "Unknown device. Can not save config to file.";
inline constexpr const char* kNoConfiguration = "Failed to save to file: no configuration is detected.";
inline constexpr const char* kOptionNotAvailable = "This option is not available for specified device";
inline constexpr const char* kMavletClock =
    "Unable to set device data and time until GSM Modem is not ready.";
inline constexpr const char* kDisconnected = "Device disconnected.";
inline constexpr const char* kWritingSettings = "Writing Settings...";
} // namespace dispatch_text

class DeviceCommands {
public:
    DeviceCommands(DispatchHost& host, SharedBuffer& buffer, MainWindowState& state, PumpTimers& timers,
                   DispatchTable& table);

    DispatchTable& table() { return table_; }
    // The context a model routine gets for a record (bridges to other layers use it).
    DispatchContext contextFor(int record) { return context(record); }
    // After a read: SaveConfigAndPrepareForNew(0, DeviceCode), then ShowUSBdeviceTab().
    void rebuildUsbPage();
    DevicePageRecord& shownRecord() { return buffer_.records[shownIndex()]; }
    const DevicePageRecord& shownRecord() const { return buffer_.records[shownIndex()]; }
    int shownIndex() const { return state_.SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord; }

    // Page switching.
    void ShowUSBdeviceTab();
    void ShowTCPdeviceTab(int record);
    void SaveConfigAndPrepareForNew(int record, std::uint8_t code);
    void select_page();
    void selectDeviceOffline(std::uint8_t code); // "Select Device" menu: the page without a device
    // A legacy USB disk told the model: its page, then its disk read (Quenta: the legacy-disk read).
    void legacyDiskRead(std::uint8_t code);
    MenuSet CommandMeniu(std::uint8_t code) const;
    void RenewDevIndicationBars();
    // Applies the display mode (1 advanced, 0 standard) to the shown page, by its DeviceCode.
    void SkyriuAtvaizdavimas(int displayMode);

    // Commands.
    void CommandREAD();
    void CommandWRITE();
    void main_write_settings();
    void CommandHOME();
    void CommandLOADFILE();
    void CommandSAVEFILE();
    void CommandLOGREAD() { eventsLog(false); }
    void CommandLOGDELETE() { eventsLog(true); }
    void CommandCLOCK();
    void CommandDISCON();
    void CommandWIZARD();
    void CommandLOG();  // "Device Activity" and the tool strip's status button
    void CommandINFO(); // "Device Info"
    void CommandSMS();

    // The window state's FlLoadingConfig: control events while a page is filled are no user changes.
    int& FlLoadingConfig;

private:
    DispatchContext context(int record) { return {*this, host_, buffer_, state_, record}; }
    bool shownConnected() const { return buffer_.records[shownIndex()].ConnState == 1; }
    bool remoteShown() const { return shownIndex() == kRemoteRecord; }
    void notConnected();
    void setLoading(int value); // FlLoadingConfig, told to the window as well
    void runPage(const DispatchRow& row, DispatchContext& ctx);
    void eventsLog(bool clear);
    void sendSystemLog(const char* command, bool clear, bool setsAction, int followUpMs);
    bool preWriteCommand();

    DispatchHost& host_;
    SharedBuffer& buffer_;
    MainWindowState& state_;
    PumpTimers& timers_;
    DispatchTable& table_;
};
