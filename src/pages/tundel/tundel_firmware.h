#pragma once
// The main window's side of the Tundel firmware update: the menu item and its refusals, the
// manager's start (by hand, or after a read), its Indicate codes turned into page states 70-83,
// the download question, the installation, keeping the configuration across the reflash and
// restoring (or rewriting) it when the panel is back.
#include "core/msg_icon.h"
#include "features/firmware/fw_update_manager.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct SharedBuffer;
struct MainWindowState;
class TundelModule;

struct TundelFirmwarePorts {
    SharedBuffer* buf = nullptr;
    MainWindowState* state = nullptr;
    std::function<TundelModule*()> tundel;
    std::function<bool(const QByteArray&)> sendLine;  // WriteToHid
    std::function<bool(const QByteArray&)> sendData;  // SendDataToHid (packets, unlogged)
    std::function<void(bool idle)> pageStatus;
    std::function<void(MsgIcon icon, const QString& title, const QString& text)> message;
    std::function<bool(const QString& title, const QString& text)> askYesNo;
    std::function<void()> saveConfigFile;             // the menu's Save Config
    std::function<void()> writeSettings;              // main_write_settings
    std::function<bool()> remotePageShown;
    std::function<void()> clearUsbPassword;           // the remembered FirstPassHID
    std::function<void(int ms)> startRequestBusy;     // requestBusyTimer (the status gate)
    std::function<fw::FwUpdateManager::Settings()> settings;
};

class TundelFirmware {
public:
    TundelFirmware(TundelFirmwarePorts ports, std::unique_ptr<fw::FtpClient> ftp,
                   std::unique_ptr<usb::TimerFactory> timers);
    ~TundelFirmware();

    // Creates the manager when missing and starts the check; false when it cannot start.
    bool RunFwUpdateManager(const QString& folderName, const QString& versionText, bool automatic);
    void checkFirmwareUpdatesToolStripMenuItem_Click();
    void RenewFWmanagerStatus(int status, int max, int value, const QList<int>& values);
    void FirmwareReflashState(int state);
    bool UpgradeCurrentDeviceFw(int connection);
    bool RunFwUploadToDevice();
    bool SaveCurrentConfigForFWManager(int connection);
    bool LoadConfigOnCurrentDevFWManager(int connection);
    void FwUpdateHIDPassword();
    // The upgrade ended (82 or 83): the reflash wait stops.
    void resetReflashState();
    void ParseFWManagerResponse(const QByteArray& line, int connection);

    fw::FwUpdateManager* manager() const { return manager_.get(); }

private:
    void refuse(const QString& text);

    TundelFirmwarePorts p_;
    std::unique_ptr<fw::FtpClient> ftp_;
    std::unique_ptr<usb::TimerFactory> timers_;
    std::unique_ptr<fw::FwUpdateManager> manager_;
};
