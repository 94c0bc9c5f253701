#pragma once
// The Tundel sections of the shared wireless-panel page between ConfigTundel and the controls:
// main settings, management, zones (on board, wireless, virtual), outputs, MS settings, scheduler,
// system, keypad users, cloud service and wireless, each a control map for the firmware rows that
// show it plus the rules a map cannot say (tundel_rules.h). The controls are reached through
// ControlAccess (the widgets, or a map in tests), the grids through the window's data set.
#include "pages/tundel/tundel_config.h"
#include "pages/tundel/tundel_rules.h"
#include "pages/wireless_panels/wireless_sections.h"

#include <functional>

namespace td_names {
inline const QString kCallAll = QStringLiteral("chkTdCallAll");
inline const QString kCallRepeat = QStringLiteral("tbTdCallRepeat");
inline const QString kLostGrade2 = QStringLiteral("rbTdLostGrade2");
inline const QString kLostCustom = QStringLiteral("radioButton68");
inline const QString kLostSeconds = QStringLiteral("textBox67");
inline const QString kLostInfo = QStringLiteral("lblTdLostInfo");
inline const QString kDeviceName = QStringLiteral("tbTdDeviceName");
inline const QString kParallel = QStringLiteral("checkBox113");
inline const QString kForwardPhone = QStringLiteral("tbTdForwardPhone");
inline const QString kDayLimit = QStringLiteral("cmbTdDayLimit");
inline const QString kMonthLimit = QStringLiteral("cmbTdMonthLimit");
inline const QString kServiceModeGroup = QStringLiteral("gbTdServiceMode");
inline const QString kServiceMode = QStringLiteral("btnTdServiceMode");
inline const QString kTemperature = QStringLiteral("lblTdTemperatureValue");
inline const QString kTemperatureRefresh = QStringLiteral("button32");
QString serverEnabled(int s);  // checkBox114..116 (s = 0..2)
QString serverIp(int s);       // tbWlServerIp, tbTdServer2Ip, tbTdServer3Ip
QString serverPort(int s);
QString serverTcp(int s);
QString serverUdp(int s);
QString serverProtocol(int s); // the Protocol list (item 0 or 1)
QString account(int s);        // tbWlMsAccount, tbTdAccount2, tbTdAccount3
QString unitId(int s);
QString testPeriod(int s);
QString ipAttempts(int s);
QString retry(int channel);    // chkTdRetry0..3
QString zoneTamperEnabled(int z);
QString zoneForce(int z);
QString zoneStay(int z);
QString zoneBypass(int z);
} // namespace td_names

// What the Tundel sections need from the window beyond the shared environment.
struct TundelSectionEnv {
    std::function<bool(const QByteArray& line)> sendUsb;     // a command to the USB device
    std::function<QString()> configPassword;                  // FirstPassHID, empty when not known
    std::function<void(int action)> setFlagReadOrWrite;
    std::function<void()> firmwareCheck;                      // the menu's firmware check
    // The page's commands: the shown record is the remote one, a page button's remote request
    // (false: not sent), the USB device is there (else the link has said so), the follow-up timer.
    std::function<bool()> remotePage;
    std::function<bool(const QString& control)> remoteCommand;
    std::function<bool()> usbConnected;
    std::function<void(int ms)> startFollowUp;
    std::function<void(const QString& text, const QString& title)> inform;
};

class TundelPageSections final : public WirelessPageSections {
public:
    TundelPageSections(TundelContext& ctx, ControlAccess& controls, DataSet* dataSet, WirelessSectionEnv env,
                       TundelSectionEnv tundelEnv);

    void loadAll(int readPurpose) override;
    void saveAll() override;
    std::vector<std::span<const ControlMapRow>> maps() const override;
    void applyLayout() override;

    void SecTundel_MainSettings();
    void SecTundel_MainSettingsSAVE();
    void SecTundel_Management();
    void SecTundel_ManagementSAVE();
    void SecTundel_ZonesOnBoard();
    void SecTundel_ZonesOnBoardSAVE();
    void SecTundel_ZonesVirtual();
    void SecTundel_ZonesVirtualSAVE();
    void SecTundel_MSSettings();
    void SecTundel_MSSettingsSAVE();
    void SecTundel_Scheduler();
    void SecTundel_SchedulerSAVE();
    void SecTundel_System();
    void SecTundel_SystemSAVE();
    void SecTundel_Keyboards();
    void SecTundel_KeyboardsSAVE();
    void SecTundel_Plumet();
    void SecTundel_PlumetSAVE();
    void SecTundel_Wireless();
    void SecTundel_WirelessSAVE();

    // The wireless zone and output tables (RFtablesRefreshTundel / RF_modul_save_Tundel), the
    // wireless list with the supervision hand-off after an enrolment (RFlistRefreshTundel).
    void RFtablesRefreshTundel();
    void RF_modul_save_Tundel();
    void RFlistRefreshTundel(int readPurpose);
    // The first free record becomes a virtual zone (false: none is free); the ticked rows of the
    // virtual-zone table are freed (their count).
    bool AddVirtualZTundel();
    int DeleteVirtualZTundel();

    // Handlers of the Tundel controls (the page connects them).
    void lostTimeoutChanged();     // radioButton68_CheckedChanged, textBox67_TextChanged
    void parallelChanged();        // checkBox113_checkedChanged
    void backupChanged(int position);  // comboBox55 / 123 / 184: backup 1, 2, 3
    void serverEnabledChanged(int s);  // checkBox114..116
    void forwardingChanged();      // the phone box follows bit 3
    // The "usernst:" reply: the Custom lost timeout shows the device's new value.
    void setNstSeconds(int seconds);

    bool variant() const { return env_.record().ModelVariant != 0; }
    bool serviceModeOn() const { return env_.record().ServiceMode != 0; }
    bool connected() const { return env_.record().ConnState == 1; }
    bool isTundel() const { return env_.record().DeviceCode == kDeviceCodeTundel; }
    int zoneDelay(int zone) const { return zone >= 0 && zone < 34 ? main_.Zones[zone].EntryDelay : 0; }
    int row() const { return layout(); }

private:
    std::uint8_t* bytes() override { return reinterpret_cast<std::uint8_t*>(&ctx_.main); }
    bool nationalPhones() const override { return true; }
    bool otherVersion() const { return ctx_.loadingOtherVersion != 255; }
    void fillChannels(bool keepShown);
    TundelChannel shownChannel(int position) const;

    TundelContext& ctx_;
    ConfigStructureMAIN_Tundel& main_;
    TundelSectionEnv tenv_;
    bool filling_ = false;
};
