#pragma once
// The keyfob event-to-action window (WirelessKeyfobConfig, list wolmerkParamList) and the
// door-sensor window (porvel_management, list porvelParamList), one of each per device code and
// connection, over the plain rules of keyfob_actions.h and door_sensor.h. A family joins with a
// SensorFamilyPort on its MAIN and the places its windows go.
#include "features/wireless/door_sensor.h"
#include "features/wireless/keyfob_actions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QPushButton;
class QFormLayout;
class DataTable;

namespace sensors {

// What the windows need of a family's page.
class SensorFamilyPort {
public:
    virtual ~SensorFamilyPort() = default;
    virtual keyfob::KeyfobStore& keyfobStore() = 0;
    // The outputs and zones the page offers now (its tables filled).
    virtual keyfob::Offer keyfobOffer() = 0;
    virtual int layoutIndex() const = 0;
    // The door sensors of the slot table (kinds 0E, 19) and a sensor's settings block in its slot
    // (nullptr when the id holds no door sensor any more).
    virtual QStringList doorSensorIds() = 0;
    virtual std::uint8_t* doorSensorBlock(const QString& id) = 0;
    // UpdatePorvelZoneType: the second zone row of the sensor in the page's wireless-zone table.
    virtual void zone2Changed(const QString& id, door::Zone2Row row) = 0;
    // The page re-reads after enrolling or removing a keyfob: its tables are not saved.
    virtual bool rereadingKeyfob() const { return false; }
};

// Wireless kinds the windows tell apart: sirens (06, 0A, 0D, 17) are no outputs for a keyfob;
// door sensors are the Porvel (0E) and the Taskor (19).
bool isSirenKind(std::uint8_t kind);
bool isDoorSensorKind(std::uint8_t kind);
// The door sensors of a family's slot table, and a sensor's settings block (slot byte 8 on;
// nullptr when no slot holds it).
QStringList doorSensorIdsOf(keyfob::KeyfobStore& store);
std::uint8_t* doorSensorBlockOf(keyfob::KeyfobStore& store, const QString& id);

// UpdatePorvelZoneType on a page's wireless-zone table (columns "Device ID", "Status", "Zone
// Type"): the sensor's second row is switched off, or on with the instant or the silent type
// (codes and texts of the page's type list). False, logged, when the table or the row is missing.
bool updateDoorZone2Row(DataTable* table, const QString& id, door::Zone2Row row, const QStringList& typeTexts,
                        int instantType, int silentType);

struct SensorEnv {
    std::function<bool(const QByteArray& line)> sendUsb;   // false: not sent
    std::function<void(const QString& text, const QString& title)> message;
};

// WirelessKeyfobConfig: the full view of the bindings and the Brivel settings.
class KeyfobWindow final : public QWidget {
    Q_OBJECT
public:
    KeyfobWindow(std::uint8_t deviceCode, int conn, SensorFamilyPort& port, SensorEnv env, QWidget* parent = nullptr);

    // LoadSettings: the tables and keyfobs from the store, then the page's offer, DataValidation
    // and FillTables.
    void LoadSettings();
    // SaveSettings: the open view confirmed into the tables, then the tables and slots written.
    // False (with its message) when the view does not fit the tables.
    bool SaveSettings();
    // The page's zones or outputs changed: the choices follow (a binding no longer offered stays
    // until the next load's validation).
    void RenewWolmerkOutputs();
    void RenewWolmerkZones() { RenewWolmerkOutputs(); }
    void nodeAnswer(const QString& id, const QByteArray& payload);
    // RequestRfNodeInfo: over USB, the node information of the first Brivel not yet known.
    void RequestRfNodeInfo();
    // The captions and choices in the active language.
    void retranslate();

    // The full view's controls (tests reach them).
    QTableWidget* grid() const { return grid_; }
    QTableWidget* brivelGrid() const { return brivel_; }
    void addRow();
    void removeSelected();
    std::vector<keyfob::Binding> viewRows() const;
    // The part view: the chosen keyfob's and the shared rows of one button.
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* partKeyfobChoice() const { return partKeyfobChoice_; }
    QComboBox* partButtonChoice() const { return partButton_; }
    QTableWidget* partKeyfobGrid() const { return partKeyfob_; }
    QTableWidget* partSharedGrid() const { return partShared_; }
    const keyfob::Tables& tables() const { return tables_; }
    const std::vector<keyfob::KeyfobSettings>& keyfobs() const { return keyfobs_; }
    int connection() const { return conn_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillTables();
    void putRow(QTableWidget* grid, int row, const keyfob::Binding& b);
    std::vector<keyfob::Binding> rowsOf(const QTableWidget* grid) const;
    void fillGrid(QTableWidget* grid, const std::vector<keyfob::Binding>& rows);
    void addRowTo(QTableWidget* grid, const keyfob::Binding& b);
    static void removeSelectedFrom(QTableWidget* grid);
    void fillBrivels();
    QStringList keyfobItems() const;
    // The part view shows the rows of its keyfob and button from the full view; its edits go
    // back into the full view when it is left, its choice changes or the window saves.
    void showPart();
    void commitPart();
    void partButtons();

    std::uint8_t code_;
    int conn_;
    SensorFamilyPort& port_;
    SensorEnv env_;
    keyfob::Tables tables_ = keyfob::emptyTables();
    keyfob::Offer offer_;
    std::vector<keyfob::KeyfobSettings> keyfobs_;
    QTableWidget* grid_ = nullptr;
    QTableWidget* brivel_ = nullptr;
    QLabel* notice_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QComboBox* partKeyfobChoice_ = nullptr;
    QComboBox* partButton_ = nullptr;
    QTableWidget* partKeyfob_ = nullptr;
    QTableWidget* partShared_ = nullptr;
    QLabel* partKeyfobCaption_ = nullptr;
    QLabel* partSharedCaption_ = nullptr;
    QLabel* partKeyfobLabel_ = nullptr;
    QLabel* partButtonLabel_ = nullptr;
    QPushButton* partAdd_[2] = {};
    QPushButton* partRemove_[2] = {};
    // What the part view shows: its keyfob slot (-2 none) and button, and the rows as shown.
    struct PartShown {
        bool shown = false;
        int slot = -2;
        int button = 3;
        std::vector<keyfob::Binding> keyfobRows, sharedRows;
    } part_;
    bool asking_ = false;
};

// porvel_management: one record per door sensor, the shown one in the controls.
class DoorSensorWindow final : public QWidget {
    Q_OBJECT
public:
    DoorSensorWindow(std::uint8_t deviceCode, int conn, SensorFamilyPort& port, SensorEnv env,
                     QWidget* parent = nullptr);

    // LoadSettings: a record for a new id, or the existing one refreshed; the first is shown.
    void LoadSettings(const std::uint8_t* block, const QString& id, int layoutIndex);
    // SaveSettingsPorvel / SaveSettingsTaskor: the shown sensor stored, then the record's block.
    // Empty (logged "Params for specified door sensor is not found.") without a record.
    std::optional<door::Block> SaveSettings(const QString& id);
    void showSensor(const QString& id);
    void nodeAnswer(const QString& id, const QByteArray& payload);
    // The page switched the sensor's second zone off: its zone-2 use becomes "N/A".
    void DisableDunvarZone2(const QString& id);

    QComboBox* sensorChoice() const { return sensor_; }
    QComboBox* zone2Choice() const { return zone2_; }
    QComboBox* presetChoice() const { return preset_; }
    QLineEdit* box(const QString& name) const;
    bool accelerometer(const QString& id) const;
    void retranslate();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Record {
        door::Block block{};
        bool taskor = false;
        int version = -1;
        int preset = -1;  // the sensitivity chosen; -1: the preset the block holds
    };
    void LoadParamsToRecord();
    void showRecord(const Record& r);
    void zone2Selected();
    void askNext();
    void fillZone2Items();

    std::uint8_t code_;
    int conn_;
    SensorFamilyPort& port_;
    SensorEnv env_;
    int layout_ = 0;
    std::map<QString, Record> records_;
    QString shown_;
    QString pending_;  // the sensor whose node information was asked
    bool filling_ = false;
    QComboBox* sensor_ = nullptr;
    QComboBox* zone1_ = nullptr;
    QComboBox* zone2_ = nullptr;
    QComboBox* contact_ = nullptr;
    QComboBox* preset_ = nullptr;
    QComboBox* accelChoice_ = nullptr;
    std::map<QString, QLineEdit*> boxes_;
    QFormLayout* form_ = nullptr;
};

// The main window's two lists and what the pages call.
class SensorWindows final : public QObject {
    Q_OBJECT
public:
    explicit SensorWindows(SensorEnv env, QObject* parent = nullptr);
    ~SensorWindows() override;

    // A family joins: its port, the page the keyfob window fills and the tab control that gets
    // the "Wireless Door Sensors" tab.
    void registerFamily(std::uint8_t deviceCode, SensorFamilyPort* port, QWidget* keyfobPage, QTabWidget* doorTabs);

    KeyfobWindow* keyfobWindow(std::uint8_t deviceCode, int conn);     // created on first use
    DoorSensorWindow* doorWindow(std::uint8_t deviceCode, int conn);
    const std::map<std::pair<std::uint8_t, int>, QPointer<KeyfobWindow>>& wolmerkParamList() const { return keyfobs_; }
    const std::map<std::pair<std::uint8_t, int>, QPointer<DoorSensorWindow>>& porvelParamList() const { return doors_; }

    // The page of `deviceCode` is shown: its windows (the keyfob window made if needed) replace
    // another model's on the pages they share.
    void ShowWolmerkwindow(std::uint8_t deviceCode, int conn);
    // The page's loaders and savers.
    void LoadWolmerkParams(std::uint8_t deviceCode, int conn);
    bool SaveWolmerkParams(std::uint8_t deviceCode, int conn);
    void FindAndLoadPorvelparams(std::uint8_t deviceCode, int conn);
    bool FindAndSavePorvelparams(std::uint8_t deviceCode, int conn);
    // The page's zone and output lists changed.
    void keyfobListsChanged(std::uint8_t deviceCode, int conn);
    // A door sensor chosen on the page: its window's tab, that sensor shown.
    void ShowDoorSensor(std::uint8_t deviceCode, int conn, const QString& id);
    void DisableDunvarZone2(std::uint8_t deviceCode, int conn, const QString& id);
    // Node answers of the wireless parser.
    void nodeAnswer(std::uint8_t deviceCode, int conn, const QString& id, const QByteArray& payload);
    // A language was chosen: every window's captions follow.
    void retranslate();

private:
    // The (code, conn) window shown on `page`; the other windows there are hidden.
    void showOnly(std::uint8_t code, int conn, QWidget* page);
    struct Family {
        SensorFamilyPort* port = nullptr;
        QPointer<QWidget> keyfobPage;
        QPointer<QTabWidget> doorTabs;
        QPointer<QWidget> doorPage;
    };
    QWidget* sharedDoorPage(Family& fam);
    SensorEnv env_;
    std::map<std::uint8_t, Family> families_;
    std::map<std::pair<std::uint8_t, int>, QPointer<KeyfobWindow>> keyfobs_;
    std::map<std::pair<std::uint8_t, int>, QPointer<DoorSensorWindow>> doors_;
};

} // namespace sensors
