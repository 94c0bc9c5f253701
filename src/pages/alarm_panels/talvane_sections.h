#pragma once
// The Talvane section loaders (MAIN -> controls) and savers (controls -> MAIN) on the shared
// alarm-panel pages. Each section walks its control map (talvane_section_maps.h) with the binder;
// the hooks here do what a row cannot. A control the user left as the loader showed it is not
// saved: its bytes stay as read, so a value a choice only approximates (an SMS limit, minutes off
// the 5-minute bands, an index the list lacks) is written back unchanged. No widgets: the window
// supplies ControlAccess and TalvaneGrids; tests supply a map and MemoryTalvaneGrids.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/alarm_panels/talvane_config.h"
#include "pages/alarm_panels/talvane_list_rows.h"
#include "pages/alarm_panels/talvane_section_maps.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// One row of the phone-number user table.
struct TalvaneUserRow {
    QString name;
    QString phone;
    std::array<bool, 4> partitions{};  // the flags byte's bits 0..3
    bool callOnAlarm = false;          // from layout 9
    bool allowArm = false;             // from layout 13
    bool allowDisarm = false;
    bool operator==(const TalvaneUserRow&) const = default;
};

// The grids of the Talvane sections, as rows.
class TalvaneGrids {
public:
    virtual ~TalvaneGrids() = default;
    virtual void commitEdits() = 0;
    virtual void setUsers(const std::vector<TalvaneUserRow>& rows) = 0;
    virtual std::vector<TalvaneUserRow> users() const = 0;
    virtual void setPartitionChoices(const QStringList& names) = 0;
    // The list grids (talvane_list_rows.h): the SMS notifications with their column count, the
    // Contact ID data messages, the keypad user codes and the iButton keys.
    virtual void setNotifications(const std::vector<TalvaneNotificationRow>& rows, int columns) = 0;
    virtual std::vector<TalvaneNotificationRow> notifications() const = 0;
    virtual void setCidRows(const std::vector<TalvaneCidRow>& rows) = 0;
    virtual std::vector<TalvaneCidRow> cidRows() const = 0;
    virtual void setUserCodes(const std::vector<TalvaneCodeRow>& rows) = 0;
    virtual std::vector<TalvaneCodeRow> userCodes() const = 0;
    virtual void setKeys(const std::vector<TalvaneKeyRow>& rows) = 0;
    virtual std::vector<TalvaneKeyRow> keys() const = 0;
};

class MemoryTalvaneGrids : public TalvaneGrids {
public:
    void commitEdits() override {}
    void setUsers(const std::vector<TalvaneUserRow>& rows) override { userRows = rows; }
    std::vector<TalvaneUserRow> users() const override { return userRows; }
    void setPartitionChoices(const QStringList& names) override { partitionNames = names; }
    void setNotifications(const std::vector<TalvaneNotificationRow>& rows, int columns) override {
        notificationRows = rows;
        notificationColumns = columns;
    }
    std::vector<TalvaneNotificationRow> notifications() const override { return notificationRows; }
    void setCidRows(const std::vector<TalvaneCidRow>& rows) override { cid = rows; }
    std::vector<TalvaneCidRow> cidRows() const override { return cid; }
    void setUserCodes(const std::vector<TalvaneCodeRow>& rows) override { codes = rows; }
    std::vector<TalvaneCodeRow> userCodes() const override { return codes; }
    void setKeys(const std::vector<TalvaneKeyRow>& rows) override { keyRows = rows; }
    std::vector<TalvaneKeyRow> keys() const override { return keyRows; }
    std::vector<TalvaneUserRow> userRows;
    QStringList partitionNames;
    std::vector<TalvaneNotificationRow> notificationRows;
    int notificationColumns = 0;
    std::vector<TalvaneCidRow> cid;
    std::vector<TalvaneCodeRow> codes;
    std::vector<TalvaneKeyRow> keyRows;
};

// What the sections need of the window besides the controls and grids.
struct TalvaneSectionEnv {
    std::function<bool()> fileLoading;          // a configuration file is being loaded
    std::function<bool()> nationalFormat;
    std::function<bool()> usbPageShown;         // the shown page uses the USB record
    std::function<void(const QString&)> setFirstPassHID;
    std::function<void(const QString& control, int length)> setMaxLength;  // password boxes, code column
    std::function<void(const QString& page, bool shown)> showTab;
    // The zone, output and wireless tables' part of a section of the order tables (by its name).
    std::function<void(const QString& section)> tableSection;
};

class TalvanePageSections : public TalvaneSections {
public:
    TalvanePageSections(ConfigStructureMAIN_Talvane& main, ControlAccess& controls, TalvaneGrids& grids,
                        TalvaneSectionEnv env, std::function<DevicePageRecord&()> shownRecord);

    // TalvaneSections
    void saveAll() override;
    void loadAll(int readPurpose) override;
    void enableModuleOptions() override {}

    // The loaders and savers, in the page's names. A section of the tables and automation pages
    // that is not built yet does nothing.
    void SecTalvane_TemperatureSensors();
    void SecTalvane_TemperatureSensorsSAVE();
    void SecTalvane_MainSettings();
    void SecTalvane_MainSettingsSAVE();
    void SecTalvane_Management();
    void SecTalvane_ManagementSAVE();
    void SecTalvane_ZonesWireless();
    void SecTalvane_ZonesWirelessSAVE() {}
    void SecTalvane_OutputsWireless() {}
    void SecTalvane_OutputsWirelessSAVE() {}
    void SecTalvane_MSSettings();
    void SecTalvane_MSSettingsSAVE();
    void SecTalvane_Keyboards();
    void SecTalvane_KeyboardsSAVE();
    void SecTalvane_Keyfobs() {}
    void SecTalvane_KeyfobsSAVE() {}
    void SecTalvane_System();
    void SecTalvane_SystemSAVE();
    void SecTalvane_Wireless();
    void SecTalvane_WirelessSAVE();

    // Boxes the last save refilled because their text was rejected.
    QStringList refilled;

    // The channel choices of a layout and variant, with the code each stands for (-1: "N/A").
    struct ChannelChoice {
        QString text;
        int code;
    };
    static std::vector<ChannelChoice> channelChoices(int layout, bool krastel, bool first);
    // A stored channel byte as a code, and back (the "N/A" byte of a layout is stored as given).
    static int channelCode(int layout, bool krastel, int stored);
    static int channelByte(int layout, int code);
    // The choice an SMS limit shows for a stored value.
    static QString dailyLimitChoice(std::int64_t value);
    static QString monthlyLimitChoice(std::int64_t value);
    // The minutes choice of the periodic test for a stored minutes byte.
    static QString testMinutesChoice(int minutes);
    // The SMS-notification events of a layout with the mask bit of each.
    struct NotificationEvent {
        QString text;
        int bit;
    };
    static std::vector<NotificationEvent> notificationEvents(int layout);
    // The Contact ID data-message events (row n: bit n of the mask, entry n of the code table).
    static const QStringList& cidEvents();
    // Entries of the Contact ID code table in a layout (0: none).
    static int cidCodeCount(int layout);
    // An iButton key's 6 id bytes as 12 hex digits, last byte first.
    static QString keyId(const TalvaneIButtonKey& key);
    // The rules between controls that follow a user's change: the SIM choices by the dual-SIM
    // mode, the time stamp while encryption is on, the SIA key as text or hex digits.
    void applyDualSimRules();
    void applySiaRules();
    void showSiaKey(bool hex);
    // The PC's UTC offset in whole hours and whether it is in daylight saving time now.
    std::function<std::pair<int, bool>()> pcTimeZone;

private:
    struct Shown {
        QString text;
        bool checked = false;
        int index = -1;
        bool operator==(const Shown&) const = default;
    };
    DevicePageRecord& rec() const { return shownRecord_(); }
    BindContext bind() const;
    bool krastel() const { return rec().ModelVariant != 0; }
    int layout() const { return rec().LayoutIndex; }
    std::vector<ControlMapRow> rows(TalvaneSection s) const;  // without the rows the variant lacks
    bool lacks(const ControlMapRow& r) const {
        return krastel() && ((r.flags & NotKrastel) || ((r.flags & KrastelFrom15) && layout() < 15));
    }
    void load(TalvaneSection s);
    void save(TalvaneSection s);
    // The loader's picture of a control, and whether the user changed it since.
    void remember(const QString& control);
    bool changed(const QString& control) const;
    bool anyChanged(std::initializer_list<QString> controls) const;

    void fillPartitionChoices();
    void loadPasswordLength();
    void savePasswordLength();
    void loadUsers();
    void saveUsers();
    void saveSecondPasswordState(bool inputsChanged);
    void loadPeriodicTest();
    void savePeriodicTest();
    void loadLostTimeout();
    void saveLostTimeout();
    void loadSmsLanguage();
    void loadChannels();
    void saveChannels();
    void loadSmsLimits();
    void saveSmsLimits();
    void loadSettingsCode();
    void saveSettingsCode();
    // The list grids (talvane_list_sections.cpp).
    void loadNotifications();
    void saveNotifications();
    void loadDataMessages();
    void saveDataMessages();
    void loadKeys();
    void saveKeys();
    void loadUserCodes();
    void saveUserCodes();
    QStringList codeUserChoices() const;
    // Dual SIM, Plumet and SIA IP (talvane_system_sections.cpp).
    void fillDualSimChoices();
    void loadDualSim();
    void saveDualSim(bool currentChanged);
    void loadCloud();
    void saveCloud();
    void loadSia();
    void saveSia();

    ConfigStructureMAIN_Talvane& main_;
    ControlAccess& c_;
    TalvaneGrids& grids_;
    TalvaneSectionEnv env_;
    std::function<DevicePageRecord&()> shownRecord_;
    QHash<QString, Shown> shown_;
    std::vector<TalvaneUserRow> shownUsers_;
    std::vector<TalvaneNotificationRow> shownNotifications_;
    std::vector<TalvaneCidRow> shownCid_;
    std::vector<TalvaneCodeRow> shownCodes_;
    std::vector<TalvaneKeyRow> shownKeys_;
    bool siaHexShown_ = false;  // the SIA key box shows hex digits
};
