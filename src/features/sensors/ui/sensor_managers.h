#pragma once
// The light- and temperature-sensor windows of the alarm panels, kept per device code and
// connection (the main window's lists Lightlist and Templist): the rows of each manager shown as
// widgets, the sensor answers handed to the manager of the connection, the staleness timer on
// the window's clock, removal and replacement of a temperature sensor (with the replacement
// dialog), and the limits the rule editor asks for.
#include "features/sensors/light_sensors.h"
#include "features/sensors/temp_sensors.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class Clock;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sensors {

class TempReplaceDialog;

// What the windows need of the main window.
struct SensorManagersEnv {
    const Clock* clock = nullptr;
    std::function<bool(const QByteArray& line)> sendUsb;  // false: not sent
    std::function<void(const QString& text, const QString& title)> message;
    std::function<int()> shownConnection;                 // 0 USB, 1 remote
    std::function<int()> shownDeviceCode;                 // the device code of the page shown
    std::function<int&()> addingState;                    // FlAddingTempSensor
    // The sensors' configuration again (read purpose 7, "getdatadump\r", watchdog 2000 ms).
    std::function<bool(int connection)> reread;
    // Remove: the record was cleared; single-item write 6 and the configuration written.
    std::function<void(int connection)> writeRemoval;
    // "Done" in the replacement dialog: the 2000 ms follow-up time-out.
    std::function<void()> awaitReplacement;
    // ProvideTempSensorInfoByRfid of the family (device code).
    std::function<QStringList(int deviceCode, int connection, const TempSensorQuery&)> provideInfo;
    std::function<void()> valueChanged;
    QWidget* dialogParent = nullptr;
};

// One row widget per manager row: the light rows and the temperature rows.
class SensorRowsWidget final : public QWidget {
    Q_OBJECT
public:
    SensorRowsWidget(bool temperature, int rows, QWidget* parent = nullptr);
    struct Row {
        QLabel* number = nullptr;
        QComboBox* sensor = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* min = nullptr;   // the light rows' limit
        QLineEdit* max = nullptr;
        QLabel* value = nullptr;
        QLabel* status = nullptr;
        QWidget* strip = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* replace = nullptr;
        QLabel* hint = nullptr;
    };
    std::vector<Row> rows;
    QComboBox* infoPrimary = nullptr;
    QComboBox* infoSecondary = nullptr;
    bool filling = false;
};

class SensorManagers final : public QObject {
    Q_OBJECT
public:
    explicit SensorManagers(SensorManagersEnv env, QObject* parent = nullptr);
    ~SensorManagers() override;

    // The managers of an owner and connection (nullptr before they were created).
    LightSensorManager* light(int deviceCode, int connection) const;
    TempSensorManager* temperature(int deviceCode, int connection) const;
    SensorRowsWidget* lightWidget(int deviceCode, int connection) const;
    SensorRowsWidget* temperatureWidget(int deviceCode, int connection) const;

    // Shows the window of that owner and connection on `page` (created once for device code 14,
    // and 7 for the temperature window) and hides the others.
    void PrepareAndShowLightSensorManagement(int connection, int deviceCode, QWidget* page);
    void PrepareAndShowTempSensorManagement(int connection, int deviceCode, QWidget* page);
    void ShowHideTempSensorsManager(bool visible);

    // The answer parsers (UI thread).
    void ParseLightPacket(const QByteArray& line, int connection);
    void ParseTempSpacket(const QByteArray& line, int connection);

    // The rule editor's limits of the page shown ("#n").
    QString GetLightValueByIndex(const QString& text) const;
    QString GetTempMinMaxValueByIndex(const QString& text, int mode) const;
    void RemoveTempSensorByRfid(int connection, int deviceCode, const QString& deviceId);
    // A zone or repeater-sensor name of the wireless device edited on the page.
    void RFzoneNameChanged(int connection, int deviceCode, const QString& deviceId);

    // Records to rows and back, for device code 14.
    void LoadTempSensorSettings(int connection, int deviceCode, sTempSensorCfg_full* records, const QStringList& ids,
                                std::uint8_t* info, int mode, int layout, int unicodeBase);
    void SaveTempSensorSettings(int connection, int deviceCode, sTempSensorCfg_full* records, const QStringList& ids,
                                std::uint8_t* info, int mode, int layout, int unicodeBase);
    void LoadLightSensorSettings(int connection, int deviceCode, LightSensorCfg_t* records, const QStringList& ids, int unicodeBase);
    void SaveLightSensorSettings(int connection, int deviceCode, LightSensorCfg_t* records, const QStringList& ids, int unicodeBase);

    // The row buttons.
    void RemoveTempSensorByIndex(int connection, int deviceCode, int row);
    void ReplaceTempSensorByIndex(int connection, int deviceCode, int row);
    void ReadTempSensorByIndex(int connection, int deviceCode, int row);

    void retranslate();
    // The family's ProvideTempSensorInfoByRfid.
    void setProvideInfo(std::function<QStringList(int deviceCode, int connection, const TempSensorQuery&)> f) {
        env_.provideInfo = std::move(f);
    }
    // The 1000 ms timer's work: every manager's counters follow the clock.
    void timerTick();
    TempReplaceDialog* replaceDialog() const { return dialog_; }

private:
    // The manager whose row is removed or replaced; nullptr (told to the user, `failure` for a
    // bad row) when the row is unknown or the page is remote.
    TempSensorManager* rowToChange(int connection, int code, int row, const char* failure);
    struct Key {
        int code, connection;
        bool operator<(const Key& o) const { return code != o.code ? code < o.code : connection < o.connection; }
    };
    struct LightEntry {
        std::unique_ptr<LightSensorManager> manager;
        QPointer<SensorRowsWidget> widget;
    };
    struct TempEntry {
        std::unique_ptr<TempSensorManager> manager;
        QPointer<SensorRowsWidget> widget;
    };
    LightEntry& lightEntry(int code, int connection);
    TempEntry& tempEntry(int code, int connection);
    void showLightRow(LightEntry& e, int row);
    void showTempRow(TempEntry& e, int row);
    void wireLight(LightEntry& e);
    void wireTemp(TempEntry& e, int code, int connection);
    void log(const QString& text) const;

    SensorManagersEnv env_;
    std::map<Key, LightEntry> Lightlist;
    std::map<Key, TempEntry> Templist;
    QTimer timer_;
    QPointer<TempReplaceDialog> dialog_;
    bool replyReread_ = false;
};

} // namespace sensors
