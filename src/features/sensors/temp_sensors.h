#pragma once
// The temperature sensors of a Talvane panel: eight rows, each one sensor (the panel's own 1-Wire
// bus, or reached through a wireless device: its own sensor, an NTC or PT1000 probe on a slot, a
// 1-Wire sensor on a repeater), its name, limits and live value. The answers "temp_s", "THM:" and
// "replacetemp:" feed it; a sensor that stops reporting shows as not working after 90 seconds.
// No widgets: the window shows the rows (ui/), tests drive them headless.
#include "features/sensors/light_sensors.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sensors {

#pragma pack(push, 1)
// One temperature-sensor record (28 bytes from layout 13; before, the first 26).
struct sTempSensorCfg_full {
    std::uint8_t Id[8];        // kinds 4, 5: the 1-Wire id; kinds 2, 3: byte 0 = slot - 1
    std::uint8_t Name[16];     // device text
    std::int8_t Low;
    std::int8_t High;
    std::uint8_t Kind;         // 0 none .. 5 the panel's own bus
    std::uint8_t Device;       // wireless device record; 255 for kinds 0 and 5
};
#pragma pack(pop)
static_assert(sizeof(sTempSensorCfg_full) == 28);

enum TempKind : int { KindNone = 0, KindOwn = 1, KindNtc = 2, KindPt1000 = 3, KindDallas = 4, KindBus = 5 };

// "{0:0.0} oC" of tenths of a degree, with "." whatever the locale.
QString temperatureText(int tenths);

struct TempSensorRow {
    QString sensor = kNA;        // the chosen choice entry (key and display suffix), or "N/A"
    QStringList choices{kNA};
    QString name;
    QString min, max;
    QString value = kNA;         // RealTimeTemp
    int kind = KindNone;         // DeviceTypeId
    int state = StateNone;       // StateID
    bool connection = false;     // ConnectionState
    bool selectAnyEnabled = false;
};

// A sensor reached through a wireless device as the window asks the page about it.
struct TempSensorQuery {
    QString deviceId;            // 8 hex digits
    int kind = 0;                // 1..4
    int slot = 0;                // kinds 2, 3: 1-based; kind 1: 0
    QString oneWireId;           // kind 4: 16 hex digits
    // Kind 4: a sensor not recorded yet takes a free sensor-name record; false only looks.
    bool record = true;
};

class TempSensorManager {
public:
    TempSensorManager(int owner, int connection);

    int DeviceOwner;
    int DeviceOwnerConnectionType;
    std::vector<TempSensorRow> rows;
    QStringList infoChoices;        // "#1".."#8"
    int primary = 0, secondary = 1; // information SMS choices, 0-based
    bool selectionAnyEnabled = false;
    int workingTempSensorId = 255;
    bool isNewSensorDetected = false;
    bool isAutoRefreshingConfig = false;
    QHash<QString, QString> rfTempValues;
    QHash<QString, int> rfTempDelays;
    QHash<QString, bool> rfTempSensorStates;
    QString on_board_str = QStringLiteral("On Board");
    QString slot_str = QStringLiteral("Slot");

    // ProvideTempSensorInfoByRfid: {device name, sensor name} of a sensor on a wireless device.
    std::function<QStringList(const TempSensorQuery&)> provideInfo;
    // A configuration re-read for the sensors (read purpose 7).
    std::function<void()> requestReread;
    std::function<void(const QString&)> log;
    std::function<void(int row)> rowChanged;

    // "temp_s" and "THM:" lines (ParseTempSpacket hands "replacetemp:" to the replacement).
    bool parseTempS(const QByteArray& line);
    bool parseThm(const QByteArray& line);
    void tick();
    void advanceTo(std::int64_t nowMs);
    void SensorSelectionChanged(int row, const QString& text);
    // The kind a choice entry names.
    int kindOfText(const QString& text) const;
    // GetTempMinMaxValueByIndex: row n's low (mode 0) or high (mode 1) limit, "0" beyond the rows.
    QString limitText(int row, int mode) const;
    void RemoveTempSensorByRfid(const QString& deviceId);
    // A zone or repeater-sensor name of the device edited: every known sensor of it shows the
    // name the page gives now, in every row's choices (and the row's sensor).
    void RFzoneNameChanged(const QString& deviceId);
    // The information-SMS choices made equal are separated.
    void separateInfoChoices(bool primaryChanged);

    // The rows from records (mode 0 all, mode 1 the row being removed or replaced), and back
    // (mode 0; mode 1 clears the row being removed). A save stores only the parts of a row that
    // differ from what was loaded (name, limits, sensor), and nothing before the first load. `layout`: records before 13 have no kind or
    // device byte (a non-zero id is the panel's own sensor). `deviceIds`: the wireless records.
    void LoadSettings(int count, const sTempSensorCfg_full* records, const QStringList& deviceIds, int primaryByte,
                      int secondaryByte, int mode, bool anyEnabled, int layout, int unicodeBase);
    // The information-SMS choices to store, or nothing when they and the sensors are unedited.
    std::optional<std::pair<int, int>> SaveSettings(int count, sTempSensorCfg_full* records, const QStringList& deviceIds, int mode,
                                     int layout, int unicodeBase);

    // The key of a sensor and its choice entry (key with the name suffix).
    QString busKey(const QString& oneWireId) const;
    QString wirelessKey(const TempSensorQuery& q, const QString& deviceName) const;
    QString choiceText(const QString& key, const QString& name) const;

private:
    void showValue(int row, const QString& value);
    void resetRow(int row);
    void changed(int row) {
        if (rowChanged) rowChanged(row);
    }
    void offer(const QString& key, const QString& entry);
    // The entries starting with `key` (and rows showing them) become `entry`; whether any did.
    bool renameEntries(int row, const QString& key, const QString& entry);
    void selectLikeLight(int row, const QString& text);
    void saveSensor(const TempSensorRow& row, sTempSensorCfg_full& c, const QStringList& deviceIds, int layout) const;
    // The rows and information-SMS choices as last loaded or saved: a save stores only what
    // differs from them, so an unedited configuration keeps its bytes.
    std::vector<TempSensorRow> loaded_;
    int loadedPrimary_ = 0, loadedSecondary_ = 1;
    std::int64_t lastTickMs_ = -1;
    // What the page was asked about each wireless sensor's key (for its name again).
    QHash<QString, TempSensorQuery> queries_;
};

// The replacement of a sensor (FlAddingTempSensor): 0 idle, 1 command sent, 2 sensor added,
// 3 failed, 4 "Done" pressed and the answer awaited.
struct TempReplaceAnswer {
    bool ok = false;
    // What the window does: a message (empty: none) and whether a re-read is asked.
    QString message;
    bool reread = false;
};
// The "replacetemp:" answer on the state; `workingRow` is reset on a failure.
TempReplaceAnswer replaceTempAnswer(const QByteArray& line, int& state, int& workingRow);

} // namespace sensors
