#pragma once
// The Talvane page on the shared alarm-panel tab pages: its entry (talvane_page) with the
// Talvane page set, the fixed choice lists and the Krastel removals, and the Talvane sections on
// the real widgets (QtControlAccess and the window's data set).
#include "core/helpers/ui/qt_control_access.h"
#include "pages/alarm_panels/control_rules_tables.h"
#include "pages/alarm_panels/talvane_sections.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "pages/alarm_panels/ui/talvane_tables_page.h"

#include <QObject>

#include <memory>

class DataSet;

// The user table (Table32) of the window's data set.
class DataSetTalvaneGrids final : public TalvaneGrids {
public:
    explicit DataSetTalvaneGrids(DataSet& ds) : ds_(ds) {}
    std::function<void()> onCommitEdits;
    void commitEdits() override {
        if (onCommitEdits) onCommitEdits();
    }
    void setUsers(const std::vector<TalvaneUserRow>& rows) override;
    std::vector<TalvaneUserRow> users() const override;
    void setPartitionChoices(const QStringList& names) override { partitions_ = names; }
    const QStringList& partitionChoices() const { return partitions_; }
    // The list grids (talvane_page_grids.cpp): TableSMS, TableCID, Table26 and Table39.
    void setNotifications(const std::vector<TalvaneNotificationRow>& rows, int columns) override;
    std::vector<TalvaneNotificationRow> notifications() const override;
    void setCidRows(const std::vector<TalvaneCidRow>& rows) override;
    std::vector<TalvaneCidRow> cidRows() const override;
    void setUserCodes(const std::vector<TalvaneCodeRow>& rows) override;
    std::vector<TalvaneCodeRow> userCodes() const override;
    void setKeys(const std::vector<TalvaneKeyRow>& rows) override;
    std::vector<TalvaneKeyRow> keys() const override;
    int notificationColumns() const { return notificationColumns_; }

private:
    DataSet& ds_;
    QStringList partitions_;
    int notificationColumns_ = 0;
};

// What the page's wireless follow-up needs of the window: the wireless window of code 14 and
// the USB link's passwords.
struct TalvaneWirelessHooks {
    std::function<QString()> activeRfId;              // the device of the last add or remove
    std::function<void(int readPurpose)> listRefreshed;  // the wireless window follows the list
    std::function<void()> listsChanged;               // the window's zone and output lists
    std::function<QString()> firstPass, secondPass;   // FirstPassHID, SecondPassHID
    std::function<void()> saveSensorWindows;          // the keyfob and door-sensor windows, after the savers
};

// The windows the page opens or creates for device code 14 and its connection. Each belongs to
// another feature; one not wired yet is counted as not available yet (later_features.h).
struct TalvaneCompanions {
    std::function<void(int connection, bool connected)> voice;  // and its track lists when connected
    // The voice window's intro row shown (from layout index 14) or hidden, after the main settings load.
    std::function<void(int connection, bool shown)> voiceIntro;
    std::function<void(int connection)> wireless;
    std::function<void(int connection)> diagnostic;
    std::function<void(int connection)> doorSensor;
    std::function<void(int connection)> keyfob;
    std::function<void(int connection)> temperature;
    std::function<void(int connection)> light;
};

class TalvanePage final : public QObject, public TalvaneSections {
    Q_OBJECT
public:
    TalvanePage(ConfigStructureMAIN_Talvane& main, MorvikPageWindow window, QObject* parent = nullptr);

    // TalvaneSections: the loaders and savers on the widgets; after loading, the pages that
    // follow the layout.
    void saveAll() override {
        sections_->saveAll();
        if (wireless.saveSensorWindows) wireless.saveSensorWindows();
    }
    void loadAll(int readPurpose) override;
    void enableModuleOptions() override {}
    void saveSingleItem(int item) override {
        if (item == 6 && sensorSection) sensorSection(true);
    }

    TalvanePageSections& sections() { return *sections_; }
    TalvaneCompanions companions;
    // The shared pages' caption sync (the Morvik page's): form captions follow their fields.
    std::function<void()> syncFormLabels;
    ControlAccess& controls() { return controls_; }
    // The zone, output and wireless tables of the page.
    TalvaneTablesPage& tables() { return *tables_; }
    // The control rules, schedulers, conditions and system control (Table8, 44, 21, 30).
    control_rules::TalvaneControlSection& controlSection() { return *controlSection_; }
    control_rules::SummaryContext controlSummaryContext() const;
    control_rules::TalvaneControlContext controlContext() const;
    // The control tiles follow the tables the section loaded (set by the family).
    std::function<void()> controlTablesLoaded;
    // The limits the rule editor shows: a temperature sensor's low or high limit, a light
    // sensor's limit (1-based; set by the sensor windows).
    std::function<QString(int sensor, bool high)> temperatureLimit;
    std::function<QString(int sensor)> lightLimit;
    // The temperature- and light-sensor windows' part of the sensor section (load or save).
    std::function<void(bool save)> sensorSection;

    TalvaneWirelessHooks wireless;
    // After a wireless operation's read (purpose 2 add, 3 remove, 5 radar): the tables follow,
    // the wireless window is rebuilt and, after an enrolment, the supervision time-out may go to
    // the panel ("usernst:", pending action 21).
    void TalvaneRFlistRefresh(int readPurpose);
    // The wireless window released a removed device.
    void releaseWirelessDevice(const QString& id);

    // The page entry: the record's page is the Talvane's, its sub-pages, choices and header.
    void talvane_page();
    // The loaders again as for a loaded file (the text base the SMS language chose stays), when
    // the Talvane page is shown.
    void reloadPageSections(std::uint8_t deviceCode);
    // The tab pages a shown configuration's layout and variant add or remove.
    void refreshSectionDisplay();
    // TalvaneConfigValidation on what the page shows: true when the configuration may be written;
    // else the first failing rule's message is shown on the tab page that holds its control.
    bool validate();
    // The write answer of a single-item write. The iButton key rows it clears come with the
    // peripheral-device tables: until then there is nothing to follow up.
    void singleItemWritten(int) {}

private:
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(controls_.widget(name));
    }
    DevicePageRecord& rec() const;
    void setTabShown(const QString& page, bool shown);
    void setMaxLength(const QString& control, int length);
    // The rules between controls that follow the user's changes.
    void wireRules();
    // Step 9 of the page entry: the companion windows of code 14.
    void openCompanions();
    // The list grids' columns for a layout (talvane_page_grids.cpp).
    void showListGrids(int layout);
    void changed();

    ConfigStructureMAIN_Talvane& main_;
    MorvikPageWindow w_;
    QtControlAccess controls_;
    DataSetTalvaneGrids grids_;
    std::unique_ptr<TalvanePageSections> sections_;
    std::unique_ptr<TalvaneTablesPage> tables_;
    std::unique_ptr<control_rules::ControlTables> controlTables_;
    std::unique_ptr<control_rules::TalvaneControlSection> controlSection_;
};
