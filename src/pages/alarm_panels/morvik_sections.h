#pragma once
// The Morvik section loaders (MAIN -> controls) and savers (controls -> MAIN). Each section walks
// its control map (morvik_section_maps.h) with the binder; the hooks here do what a row cannot
// (periodic test, language list, channel order, partition names, setup state, notices) and hand
// the tables to the grids through MorvikGrids. No widgets: the window supplies ControlAccess and
// MorvikGrids; tests supply a map and MemoryMorvikGrids.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/alarm_panels/morvik_section_maps.h"
#include "pages/alarm_panels/morvik_tables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The grids of the Morvik page, as rows.
class MorvikGrids {
public:
    virtual ~MorvikGrids() = default;
    virtual void commitEdits() = 0;  // ends any cell edit still open
    virtual void setZones(morvik_tables::ZoneTable table, int keypad, const std::vector<morvik_tables::ZoneRow>& rows) = 0;
    virtual std::vector<morvik_tables::ZoneRow> zones(morvik_tables::ZoneTable table, int keypad) const = 0;
    virtual void setOutputs(morvik_tables::OutputTable table, const std::vector<morvik_tables::OutputRow>& rows) = 0;
    virtual std::vector<morvik_tables::OutputRow> outputs(morvik_tables::OutputTable table) const = 0;
    virtual void setRules(const std::vector<morvik_tables::RuleRow>& rows) = 0;
    virtual std::vector<morvik_tables::RuleRow> rules() const = 0;
    virtual void setSchedulers(const std::vector<morvik_tables::SchedulerRow>& rows) = 0;
    virtual std::vector<morvik_tables::SchedulerRow> schedulers() const = 0;
    virtual void setConditions(const std::vector<morvik_tables::ConditionRow>& rows) = 0;
    virtual std::vector<morvik_tables::ConditionRow> conditions() const = 0;
    struct UserCode { QString code; int partition = 0; };
    virtual void setUserCodes(const std::vector<UserCode>& rows) = 0;
    virtual std::vector<UserCode> userCodes() const = 0;
    // Check-box rows: SMS notifications (14) and Contact ID events (11).
    virtual void setNotificationBits(const std::vector<bool>& rows) = 0;
    virtual std::vector<bool> notificationBits() const = 0;
    virtual void setCidBits(const std::vector<bool>& rows) = 0;
    virtual std::vector<bool> cidBits() const = 0;
    virtual void setWirelessIds(const QStringList& ids) = 0;  // the wireless device list
    // The per-kind settings tables: motion sensors and smoke sensors.
    virtual void setSensorSettings(const std::vector<morvik_tables::SensorSettingsRow>& motion,
                                   const std::vector<morvik_tables::SensorSettingsRow>& smoke) = 0;
    virtual std::vector<morvik_tables::SensorSettingsRow> sensorSettings(bool smoke) const = 0;
    virtual void setPartitionChoices(const QStringList& names) = 0; // partition cells of every grid
};

// Rows held in memory: headless use and tests.
class MemoryMorvikGrids : public MorvikGrids {
public:
    void commitEdits() override {}
    void setZones(morvik_tables::ZoneTable t, int k, const std::vector<morvik_tables::ZoneRow>& rows) override {
        zones_[key(t, k)] = rows;
    }
    std::vector<morvik_tables::ZoneRow> zones(morvik_tables::ZoneTable t, int k) const override {
        return zones_[key(t, k)];
    }
    void setOutputs(morvik_tables::OutputTable t, const std::vector<morvik_tables::OutputRow>& rows) override {
        outputs_[int(t)] = rows;
    }
    std::vector<morvik_tables::OutputRow> outputs(morvik_tables::OutputTable t) const override { return outputs_[int(t)]; }
    void setRules(const std::vector<morvik_tables::RuleRow>& r) override { rules_ = r; }
    std::vector<morvik_tables::RuleRow> rules() const override { return rules_; }
    void setSchedulers(const std::vector<morvik_tables::SchedulerRow>& r) override { schedulers_ = r; }
    std::vector<morvik_tables::SchedulerRow> schedulers() const override { return schedulers_; }
    void setConditions(const std::vector<morvik_tables::ConditionRow>& r) override { conditions_ = r; }
    std::vector<morvik_tables::ConditionRow> conditions() const override { return conditions_; }
    void setUserCodes(const std::vector<UserCode>& r) override { codes_ = r; }
    std::vector<UserCode> userCodes() const override { return codes_; }
    void setNotificationBits(const std::vector<bool>& r) override { notifications_ = r; }
    std::vector<bool> notificationBits() const override { return notifications_; }
    void setCidBits(const std::vector<bool>& r) override { cid_ = r; }
    std::vector<bool> cidBits() const override { return cid_; }
    void setWirelessIds(const QStringList& ids) override { wirelessIds = ids; }
    void setSensorSettings(const std::vector<morvik_tables::SensorSettingsRow>& motion,
                           const std::vector<morvik_tables::SensorSettingsRow>& smoke) override {
        motion_ = motion, smoke_ = smoke;
    }
    std::vector<morvik_tables::SensorSettingsRow> sensorSettings(bool smoke) const override {
        return smoke ? smoke_ : motion_;
    }
    void setPartitionChoices(const QStringList& names) override { partitionNames = names; }

    // Direct access for tests (editing a row as a user would).
    std::vector<morvik_tables::ZoneRow>& zoneRows(morvik_tables::ZoneTable t, int k = 0) { return zones_[key(t, k)]; }
    std::vector<morvik_tables::OutputRow>& outputRows(morvik_tables::OutputTable t) { return outputs_[int(t)]; }
    std::vector<morvik_tables::RuleRow>& ruleRows() { return rules_; }
    QStringList wirelessIds;
    QStringList partitionNames;

private:
    static int key(morvik_tables::ZoneTable t, int k) { return t == morvik_tables::ZoneTable::Keypad ? 5 + k : int(t); }
    mutable std::array<std::vector<morvik_tables::ZoneRow>, 9> zones_;
    std::array<std::vector<morvik_tables::OutputRow>, 3> outputs_;
    std::vector<morvik_tables::RuleRow> rules_;
    std::vector<morvik_tables::SchedulerRow> schedulers_;
    std::vector<morvik_tables::ConditionRow> conditions_;
    std::vector<UserCode> codes_;
    std::vector<bool> notifications_, cid_;
    std::vector<morvik_tables::SensorSettingsRow> motion_, smoke_;
};

// What the sections need of the window besides the controls and grids.
struct MorvikSectionEnv {
    std::function<bool()> fileLoading;          // a configuration file is being loaded
    std::function<bool()> nationalFormat;       // the tool's phone-format setting
    std::function<bool()> usbPageShown;         // the shown page uses the USB record
    std::function<void(const QString&)> setFirstPassHID;
    std::function<bool(int hours)> validateGmtByPc; // the PC's UTC offset equals `hours`
    QStringList factorySmsPasswords;            // both lengths
    std::function<void(const QString& version)> headerFirmware; // the header's firmware caption and version
    // Shows or removes a tab page ("tp..." rows of the layout visibility); unset: the control's own visibility.
    std::function<void(const QString& page, bool shown)> showTab;
};

class MorvikPageSections : public MorvikSections {
public:
    MorvikPageSections(ConfigStructureMAIN_Morvik& main, ControlAccess& controls, MorvikGrids& grids,
                       MorvikSectionEnv env, std::function<DevicePageRecord&()> shownRecord);

    // MorvikSections
    void saveAll() override;
    void loadAll(bool withWireless) override;
    void refreshWirelessList() override;
    void refreshSectionDisplay() override;
    void enableModuleOptions() override {}

    // The loaders and savers, in the page's names.
    void SecMorvik_MainSettings();
    void SecMorvik_MainSettingsSAVE();
    void SecMorvik_Management();
    void SecMorvik_ManagementSAVE();
    void SecMorvik_ZonesOnBoard();
    void SecMorvik_ZonesOnBoardSAVE();
    void SecMorvik_ZonesBelvun();
    void SecMorvik_ZonesBelvunSAVE();
    void SecMorvik_ZonesWireless();
    void SecMorvik_ZonesWirelessSAVE() {}
    void SecMorvik_ZonesKeyboards();
    void SecMorvik_ZonesKeyboardsSAVE();
    void SecMorvik_ZonesVirtual();
    void SecMorvik_ZonesVirtualSAVE();
    void SecMorvik_OutputsOnBoard();
    void SecMorvik_OutputsOnBoardSAVE();
    void SecMorvik_OutputsBelvun();
    void SecMorvik_OutputsBelvunSAVE();
    void SecMorvik_OutputsWireless();
    void SecMorvik_OutputsWirelessSAVE() {}
    void SecMorvik_MSSettings();
    void SecMorvik_MSSettingsSAVE();
    void SecMorvik_Keyboards();
    void SecMorvik_KeyboardsSAVE();
    void SecMorvik_Keyfobs() {}
    void SecMorvik_KeyfobsSAVE() {}
    void SecMorvik_System();
    void SecMorvik_SystemSAVE();
    void SecMorvik_Plumet();
    void SecMorvik_PlumetSAVE();
    void SecMorvik_Wireless();
    void SecMorvik_WirelessSAVE();
    // After a re-read that changed the wireless devices: virtual-zone rows whose record became a
    // wireless zone leave their table (the other rows are saved first), and the wireless zone and
    // output tables show MAIN again.
    void reloadWirelessTables();
    morvik_tables::TableContext tables() const;
    void SecMorvik_Control();
    void SecMorvik_ControlSAVE();

    // The ATZ and Nerako options changed by the user: the tables follow at once (their edits kept).
    void atzChanged(bool on);
    void nerakoChanged(bool on);
    // The output choice lists follow the outputs in use (UpdateAvOutputList); a box that showed an
    // output that is no longer in use shows "N/A".
    void refreshOutputChoices();

    // Table actions of the page's buttons.
    std::optional<int> createVirtualZone();          // "Create New..."
    void removeSelectedVirtualZones();               // "Remove Selected"
    void removeSelectedKeypadZones(int keypad);
    // The module page: "Remove Zone:" / "Remove Output:" of the chosen entry, "Remove all ...",
    // and "Restore" of the chosen inactive input (the zone or output number taken, or nothing
    // when no record is free). The table's edits are kept; the page's choices follow.
    bool removeModuleEntry(morvik_tables::ModulePart part, const QString& entry);
    int removeModuleEntries(morvik_tables::ModulePart part);
    std::optional<int> restoreModuleInput(morvik_tables::ModulePart part, const QString& input);

    // The server-restart and cloud notices armed by the savers (shown after the next write).
    bool serverRestartNotice = false;
    bool cloudNotice = false;

    // Boxes the last save refilled because their text was rejected.
    QStringList refilled;

    // The partition names every partition choice offers for the shown layout.
    QStringList partitionTexts() const;
    int onBoardZoneCount() const;
public:
    // The zone and output lists ("Z<n>" / "C<n>" of those in use) of the configuration.
    QStringList zoneNames() const { return morvik_tables::zoneList(main_, onBoardZoneCount()); }
    QStringList outputNames() const { return morvik_tables::outputList(main_, onBoardOutputCount()); }
private:
    int onBoardOutputCount() const;

private:
    DevicePageRecord& rec() const { return shownRecord_(); }
    BindContext bind() const;
    void load(MorvikSection s);
    void save(MorvikSection s);
    void fillPartitionChoices();
    void loadPeriodicTest();
    void savePeriodicTest();
    void loadSmsLanguage();
    void loadChannels();
    void saveChannels();
    void loadModuleChoices(morvik_tables::ModulePart part);
    void saveModuleTable(morvik_tables::ModulePart part);
    void loadModuleTable(morvik_tables::ModulePart part);
    template <typename Change>
    auto changeModule(morvik_tables::ModulePart part, Change&& change);
    void loadConnectionZone();
    void saveConnectionZone();
    void loadArmDisarmZone();
    void saveArmDisarmZone();
    void saveSetupState();

    ConfigStructureMAIN_Morvik& main_;
    ControlAccess& c_;
    MorvikGrids& grids_;
    MorvikSectionEnv env_;
    std::function<DevicePageRecord&()> shownRecord_;
};
