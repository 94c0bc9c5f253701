#pragma once
// The light sensors of a Talvane panel: four rows, each choosing one wireless siren's light
// sensor, with its name, limit and live level. Live levels come as "LIGHTM:" lines; a sensor that
// stops reporting shows as not working after 90 seconds (a counter per sensor, ticking once a
// second). No widgets: the window shows the rows (ui/), tests drive them headless.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace sensors {

// The state of a row's sensor.
enum SensorState : int { StateNone = 0, StateConnected = 1, StateNotWorking = 2, StatePending = 3 };

#pragma pack(push, 1)
// One light-sensor record: name (device text), limit, wireless device record, assigned flag.
struct LightSensorCfg_t {
    std::uint8_t Name[16];
    std::uint8_t Limit;
    std::uint8_t Device;
    std::uint8_t Assigned;
};
#pragma pack(pop)
static_assert(sizeof(LightSensorCfg_t) == 19);

inline const QString kNA = QStringLiteral("N/A");

// The sensor key and choice text of a wireless device id.
QString lightSensorText(const QString& deviceId);
// The counter ticks: up from 0 after a report, down from -1 after a load; clamped to +-91
// beyond +-180; beyond +-90 the sensor is not working.
int tickedDelay(int delay);
inline bool staleDelay(int delay) { return delay > 90 || delay < -90; }
// The whole seconds from `lastMs` to `nowMs` as ticks to run, `lastMs` moved on by them. The
// first call, or a clock that went back, only starts the count; a long stall runs at most the
// ticks that can still change a state.
int elapsedTicks(std::int64_t& lastMs, std::int64_t nowMs);
// One tick of the report counters: a sensor whose counter passes the limit shows as not working
// on every row that has it chosen.
template <class Rows, class Changed>
void tickDelays(QHash<QString, int>& delays, Rows& rows, Changed changed);
// A name the device cannot keep: one that begins with a digit 1..9.
bool nameRefused(const QString& name);

struct LightSensorRow {
    QString sensor = kNA;          // the chosen sensor text, or "N/A"
    QStringList choices{kNA};      // what the row's sensor choice offers
    QString name;                  // "N/A" for the stored name "NA"
    QString limit;
    QString level = kNA;           // RealTimeLevel
    int state = StateNone;         // StateID
    bool connection = false;       // ConnectionState
};

class LightSensorManager {
public:
    LightSensorManager(int owner, int connection);

    int DeviceOwner;
    int DeviceOwnerConnectionType;
    std::vector<LightSensorRow> objectsList;
    QHash<QString, QString> rfValues;
    QHash<QString, int> rfDelays;
    QHash<QString, bool> rfSensorStates;
    std::function<void(const QString&)> log;
    // A row's shown parts changed (the window repaints it).
    std::function<void(int row)> rowChanged;

    // A "LIGHTM:" line; false when it is not one this manager takes.
    bool ParseMsg(const QByteArray& line);
    // One second of the staleness timer.
    void tick();
    // The timer's whole seconds up to nowMs (the first call only starts counting).
    void advanceTo(std::int64_t nowMs);
    void SensorSelectionChanged(int row, const QString& text);
    QString GetLightByIndex(int index) const;
    // The rows from records, and back (only the parts of a row edited since the load, nothing
    // before the first load); the device ids are the wireless device records' ids by
    // index ("" for an empty record).
    void LoadSettings(int count, const LightSensorCfg_t* records, const QStringList& deviceIds, int unicodeBase);
    void SaveSettings(int count, LightSensorCfg_t* records, const QStringList& deviceIds, int unicodeBase);
    // A row's level: "N/A" none, "--" pending, anything else connected.
    void setLevel(int row, const QString& level);

private:
    void changed(int row) {
        if (rowChanged) rowChanged(row);
    }
    // The rows as last loaded or saved: a save stores only what differs from them.
    std::vector<LightSensorRow> loaded_;
    std::int64_t lastTickMs_ = -1;
};

template <class Rows, class Changed>
void tickDelays(QHash<QString, int>& delays, Rows& rows, Changed changed) {
    for (auto it = delays.begin(); it != delays.end(); ++it) {
        it.value() = tickedDelay(it.value());
        if (!staleDelay(it.value())) continue;
        for (int r = 0; r < int(rows.size()); ++r) {
            auto& row = rows[std::size_t(r)];
            if (row.sensor.startsWith(it.key()) && row.state != StateNotWorking) {
                row.state = StateNotWorking;
                changed(r);
            }
        }
    }
}

} // namespace sensors
