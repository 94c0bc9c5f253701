#pragma once
// The sections of the shared wireless-panel pages between a model's MAIN and the controls: main
// settings, management, zones on board, MS settings, scheduler, system, keyboards, cloud service,
// each a control map (with the layouts where shown) plus the rules a map cannot say. The Velmora
// and the Sokira each have one set; the controls are reached through ControlAccess (the widgets, or
// a map in tests), the grids through the window's data set, the window through WirelessSectionEnv.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/common/control_map.h"
#include "pages/wireless_panels/wireless_config.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

#include <functional>
#include <span>
#include <vector>

class DataSet;
class DataTable;

// Where the wireless-table saver takes the supervision times from: the wireless window's time of
// each device, except for the device just enrolled (read purpose 2, the active id).
struct NstSource {
    std::function<int(const QString& id)> approvedSeconds;
    int readPurpose = 0;
    QString activeId;
};

struct WirelessSectionEnv {
    std::function<DevicePageRecord&()> record;           // the shown record
    std::function<bool()> loadingConfig;                 // FlLoadingConfig: the program fills the page
    std::function<bool()> usbPageShown;                  // the shown record is record 0
    std::function<void(const QString& password)> setFirstPassword;  // FirstPassHID
    std::function<void()> refillLanguages;               // the language choice from the record's list
    std::function<void(const QString& tabPage, bool shown)> showTab;
    // The page's wireless-device window follows the slot table after a read (the read purpose).
    std::function<void(int readPurpose)> loadWirelessTables;
    std::function<void()> saveWirelessTables;
    // The device of the window's last enrolment or removal ("" when none).
    std::function<QString()> activeRfId;
    // The lost-device time the window holds for a device, in seconds; 0: none.
    std::function<int(const QString& id)> approvedNstSeconds;
    std::function<void(bool on)> restartNotification;   // RestartNotificationOn
    std::function<void(bool on)> cloudNotice;           // FlShowSmartNotification
    // The grid of Contact ID log `list` from the record's first `count` records.
    std::function<void(int list, int count)> fillContactIdLog;
    QString factorySmsPassword;                          // site.dat SmsPassDefault
};

namespace wl_names {
inline const QString kSmsPassword = QStringLiteral("tbWlSmsPassword");
inline const QString kSmsPasswordLabel = QStringLiteral("lblWlSmsPassword");
inline const QString kAdminPassword = QStringLiteral("tbWlAdminPassword");
inline const QString kLanguage = QStringLiteral("cmbWlSmsLanguage");
inline const QString kExitDelay = QStringLiteral("tbWlExitDelay");
inline const QString kTestDisabled = QStringLiteral("rbWlTestDisabled");
inline const QString kTestHourly = QStringLiteral("rbWlTestHourly");
inline const QString kTestHours = QStringLiteral("tbWlTestHours");
inline const QString kTestDaily = QStringLiteral("rbWlTestDaily");
inline const QString kTestDays = QStringLiteral("tbWlTestDays");
inline const QString kTestHour = QStringLiteral("cmbWlTestHour");
QString zoneName(int z);    // tbWlZone1Name, tbWlZone2Name
QString zoneTamper(int z);  // tbWlZone1Tamper ...
QString zoneEnabled(int z); // chkWlZone1Enabled ...
QString zoneType(int z);    // comboBox68 (zone 1), comboBox70 (zone 2)
QString zoneDelay(int z);   // tbWlZone1Delay ...
inline const QString kMsMode = QStringLiteral("checkBox226");
QString msPhone(int i);     // tbWlMsPhone1..3
inline const QString kMsAccount = QStringLiteral("tbWlMsAccount");
inline const QString kUnitId = QStringLiteral("tbWlUnitId");
inline const QString kServerIp = QStringLiteral("tbWlServerIp");
inline const QString kTcp = QStringLiteral("rbWlTcp");
inline const QString kUdp = QStringLiteral("rbWlUdp");
QString channel(int i);     // cmbWlPrimary, cmbWlBackup1..3
inline const QString kPrimaryComm = QStringLiteral("cmbWlPrimaryComm");  // Velmora
inline const QString kIndicationAlways = QStringLiteral("chkWlIndicationAlways");
inline const QString kIndicationPeriod = QStringLiteral("tbWlIndicationPeriod");
QString indication(int group, int bit);  // group 0 bits 0-6, group 1 bits 0-6 (checkBox244 Alarm, 243/298 Armed)
inline const QString kIndicatorMode = QStringLiteral("radioButton94");
inline const QString kSirenMode = QStringLiteral("rbWlOutputSiren");
inline const QString kTempMin = QStringLiteral("tbWlTempMin");
inline const QString kTempMax = QStringLiteral("tbWlTempMax");
inline const QString kAlarmDelay = QStringLiteral("tbWlAlarmDelay");
inline const QString kIdetect = QStringLiteral("tbWlIdetect");
inline const QString kIdetectBat = QStringLiteral("tbWlIdetectBat");
inline const QString kCloudEnabled = QStringLiteral("checkBox14");
inline const QString kTimeZone = QStringLiteral("cmbWlTimeZone");
inline const QString kSyncTimeZone = QStringLiteral("lnkWlSyncTimeZone");
inline const QString kTempSource = QStringLiteral("cmbWlTempSource");
} // namespace wl_names

// The zone types of the zone grids by type number (Int. Follower 0 .. PA Silent 5).
inline constexpr const char* kWirelessZoneTypes[6] = {"Int. Follower", "Instant", "24-Hour", "Delay", "Fire", "PA Silent"};

// The SMS-language lists the panels offer.
QString velmoraSmsLanguages(int layout);
inline constexpr const char* kSokiraSmsLanguages = ":lt,ru,en,ee,lv,de,fi,fr,sp,sk,is,cz,gr";

// A device record's id as eight upper-case hex digits, byte 0 first.
QString wirelessDeviceId(const WirelessDeviceRecord& d);

// The wireless kind of a device record (the first two hex digits of its id).
inline int wirelessKind(const WirelessDeviceRecord& d) { return d.Id[0]; }

// The settings grids of the 16 device records by wireless kind (motion sensors, keypads, smoke
// sensors and repeaters of the newer panels; the Tundel's motion sensors and keypads also of its
// own kinds): filled from the records, and saved back changing only the bytes shown.
enum class KindGridModel { Velmora, Sokira, Tundel };
void loadWirelessKindGrids(DataSet* ds, std::span<const WirelessDeviceRecord> devices, int layout, KindGridModel model);
void saveWirelessKindGrids(DataSet* ds, std::span<WirelessDeviceRecord> devices, int layout, KindGridModel model);

// The Contact ID code entries the grid shows ("450"), and what a typed code stores: the first
// three characters as digits (others 0), so "45" is stored 4, 5, 0.
QString contactIdCodeText(const std::uint8_t (&entry)[4]);
void storeContactIdCode(std::uint8_t (&entry)[4], const QString& typed);

// One model's sections. Loaders copy MAIN into the controls and grids; savers copy them back,
// changing only what they show.
class WirelessPageSections : public WirelessSections {
public:
    WirelessPageSections(ControlAccess& controls, DataSet* dataSet, WirelessSectionEnv env);
    ~WirelessPageSections() override;

    ControlAccess& controls() { return c_; }
    int layout() const { return env_.record().LayoutIndex; }
    // Every control map of the model, for visibility and tests.
    virtual std::vector<std::span<const ControlMapRow>> maps() const = 0;
    // Shows and hides what the layout lacks (tab pages too).
    virtual void applyLayout() = 0;

protected:
    BindContext bind() const;
    virtual std::uint8_t* bytes() = 0;
    virtual bool nationalPhones() const = 0;
    void loadMap(std::span<const ControlMapRow> rows);
    void saveMap(std::span<const ControlMapRow> rows);
    DataTable* table(const char* name) const;
    bool loading() const { return env_.loadingConfig && env_.loadingConfig(); }
    void showTab(const char* page, bool shown) {
        if (env_.showTab) env_.showTab(QString::fromLatin1(page), shown);
    }

    // Shared rules.
    void loadPeriodicTest(std::uint8_t days, std::uint8_t hours);
    void savePeriodicTest(std::uint8_t& days, std::uint8_t& hours);
    void loadLanguages(std::uint8_t stored, const QString& list);
    // The SMS password saver: stores it; the factory default clears user 1's phone (state 1),
    // otherwise state 3 with a user 1 phone, 2 without.
    void saveSmsPassword(char (&field)[5], char (&user1)[20], std::uint8_t& state);
    // The keypad-code table (rows 0-9) against ten 6-byte fields.
    void loadKeypadCodes(const char (&codes)[10][6]);
    void saveKeypadCodes(char (&codes)[10][6]);
    void loadSchedulers(const WirelessSchedulerAction (&actions)[8], const WirelessScheduler (&schedulers)[8]);
    void saveSchedulers(WirelessSchedulerAction (&actions)[8], WirelessScheduler (&schedulers)[8]);
    // MS state of the record and the restart notice of a changed protocol.
    void loadMsState(bool msOn, int protocol);
    void saveMsState(bool msOn, int protocol);
    // The cloud saver's notice: raised when the service is switched off while the record's
    // CloudState says it was on.
    void saveCloudNotice();
    // The MS loaders start the server-1 log afresh: the record's log 0 cleared, its grid of 100 rows.
    // Contact ID log `list` (0-2: servers 1-3) emptied and its grid refilled with 100 rows.
    void clearContactIdLog(int list = 0);
    // A typed number within [lo, hi] into `stored`; otherwise the box shows the stored value.
    bool numberBox(const QString& box, std::int64_t lo, std::int64_t hi, std::int64_t& value);
    void floatBox(const QString& box, float value);
    // The Peripheral Devices tabs follow the kinds of the enrolled devices.
    // The Sokira's rules serve the Tundel, whose keypads are also "1A" and motion sensors "1B".
    void showPeripheralTabs(std::span<const WirelessDeviceRecord> devices, bool keyfobs, bool sokira, bool tundel = false);
    int readPurpose() const { return env_.record().ReadPurpose; }
    NstSource nstSource() const;
    // The temperature source: "disabled" (stored 255), the panel itself (0), then the device of
    // every wireless zone that reports a temperature (stored as the zone's index). `zoneSlots[z]`
    // is zone z's device record, or -1 when zone z is not a wireless zone.
    void loadTemperatureSource(std::uint8_t stored, std::span<const int> zoneSlots,
                               std::span<const WirelessDeviceRecord> devices, const char* panelText);
    void saveTemperatureSource(std::uint8_t& stored, std::span<const int> zoneSlots,
                               std::span<const WirelessDeviceRecord> devices);
    // Each zone's device record when it is a wireless zone, else -1.
    template <class Zone, std::size_t N>
    static std::array<int, N> wirelessZoneSlots(const Zone (&zones)[N]) {
        std::array<int, N> slot{};
        for (std::size_t z = 0; z < N; ++z) slot[z] = zones[z].Kind == 2 ? zones[z].DeviceSlot : -1;
        return slot;
    }

    ControlAccess& c_;
    DataSet* ds_;
    WirelessSectionEnv env_;
};

class VelmoraPageSections final : public WirelessPageSections {
public:
    VelmoraPageSections(ConfigStructureMAIN_Velmora& main, ControlAccess& controls, DataSet* dataSet,
                        WirelessSectionEnv env);

    void loadAll(int readPurpose) override;
    void saveAll() override;
    std::vector<std::span<const ControlMapRow>> maps() const override;
    void applyLayout() override;

    void SecVelmora_MainSettings();
    void SecVelmora_MainSettingsSAVE();
    void SecVelmora_Management();
    void SecVelmora_ManagementSAVE();
    void SecVelmora_ZonesOnBoard();
    void SecVelmora_ZonesOnBoardSAVE();
    void SecVelmora_MSSettings();
    void SecVelmora_MSSettingsSAVE();
    void SecVelmora_Scheduler();
    void SecVelmora_SchedulerSAVE();
    void SecVelmora_System();
    void SecVelmora_SystemSAVE();
    void SecVelmora_Keyboards();
    void SecVelmora_KeyboardsSAVE();
    void SecVelmora_Plumet();
    void SecVelmora_PlumetSAVE();
    // The first free zone record becomes a virtual zone (false: none is free); the ticked rows of
    // the virtual-zone table are freed (their count).
    bool AddVirtualZVelmora();
    int DeleteVirtualZVelmora();
    void SaveVirtualZVelmora();
    // The wireless tables: the fill from the MAIN, the re-read merge of a read purpose (then the
    // window and the Peripheral Devices tabs), and the save back into the MAIN.
    void RFtablesRefreshVelmora();
    void RFlistRefreshVelmora(int readPurpose);
    void RF_modul_save();
    void showVoiceBackup();

private:
    std::uint8_t* bytes() override { return reinterpret_cast<std::uint8_t*>(&main_); }
    bool nationalPhones() const override { return false; }
    ConfigStructureMAIN_Velmora& main_;
};

class SokiraPageSections final : public WirelessPageSections {
public:
    SokiraPageSections(ConfigStructureMAIN_Sokira& main, ControlAccess& controls, DataSet* dataSet,
                       WirelessSectionEnv env);

    void loadAll(int readPurpose) override;
    void saveAll() override;
    std::vector<std::span<const ControlMapRow>> maps() const override;
    void applyLayout() override;

    void SecSokira_MainSettings();
    void SecSokira_MainSettingsSAVE();
    void SecSokira_Management();
    void SecSokira_ManagementSAVE();
    void SecSokira_ZonesOnBoard();
    void SecSokira_ZonesOnBoardSAVE();
    void SecSokira_MSSettings();
    void SecSokira_MSSettingsSAVE();
    void SecSokira_Scheduler();
    void SecSokira_SchedulerSAVE();
    void SecSokira_System();
    void SecSokira_SystemSAVE();
    void SecSokira_Keyboards();
    void SecSokira_KeyboardsSAVE();
    void SecSokira_Plumet();
    void SecSokira_PlumetSAVE();
    bool AddVirtualZSokira();
    int DeleteVirtualZSokira();
    void SaveVirtualZSokira();
    void RFtablesRefreshSokira();
    void RFlistRefreshSokira(int readPurpose);
    void RF_modul_save_Sokira();

    // The reporting-channel choices of the layout; "N/A" is the last (3 in layout 0, else 4).
    QStringList channelItems(bool backup) const;

private:
    std::uint8_t* bytes() override { return reinterpret_cast<std::uint8_t*>(&main_); }
    bool nationalPhones() const override { return true; }
    ConfigStructureMAIN_Sokira& main_;
};

// The Sokira's wireless tables (zones, outputs, virtual zones) from and into a Sokira MAIN, for
// pages that edit it outside SokiraPageSections.
void loadSokiraWirelessTables(DataSet* ds, const ConfigStructureMAIN_Sokira& main);
void saveSokiraWirelessTables(DataSet* ds, ConfigStructureMAIN_Sokira& main);
