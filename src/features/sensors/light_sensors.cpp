/*
 * Keeps the light-sensor rows in step with three sources: incoming level lines, a seconds counter
 * and the user's choices. The text built by lightSensorText joins them, since it keys the value,
 * counter and state hashes and is also what a row holds as its sensor. LoadSettings fills the rows
 * from records and keeps a copy of them, which SaveSettings compares against to find the edits.
 * Row updates are announced through the rowChanged callback.
 */
#include "features/sensors/light_sensors.h"

#include "features/sensors/sensor_text.h"

#include <algorithm>
#include <cstring>

namespace sensors {

QString lightSensorText(const QString& deviceId) { return QStringLiteral("Wireless Siren [ID:") + deviceId + QLatin1Char(']'); }

int tickedDelay(int delay) {
    delay += delay >= 0 ? 1 : -1;
    // Folding 181 back to 91 keeps an old counter past the limit of 90, so the sensor stays stale
    // while the number cannot grow until it overflows.
    if (delay > 180) delay = 91;
    if (delay < -180) delay = -91;
    return delay;
}

int elapsedTicks(std::int64_t& lastMs, std::int64_t nowMs) {
    if (lastMs < 0 || nowMs < lastMs) {
        lastMs = nowMs;
        return 0;
    }
    // The minimum is taken in 64 bits, before the narrowing to int. With lastMs 1000 and nowMs
    // 3500 this gives 2 ticks, and lastMs moves to 3000 so that the spare 500 ms count next time.
    const int ticks = int(std::min<std::int64_t>((nowMs - lastMs) / 1000, 400));
    lastMs += std::int64_t(ticks) * 1000;
    // Only a stall cut at 400 ticks leaves a second or more here; that backlog is dropped instead
    // of being run on later calls.
    if (nowMs - lastMs >= 1000) lastMs = nowMs;
    return ticks;
}

bool nameRefused(const QString& name) { return !name.isEmpty() && name[0] >= QLatin1Char('1') && name[0] <= QLatin1Char('9'); }

LightSensorManager::LightSensorManager(int owner, int connection)
    : DeviceOwner(owner), DeviceOwnerConnectionType(connection), objectsList(4) {}

void LightSensorManager::setLevel(int row, const QString& level) {
    if (row < 0 || row >= int(objectsList.size())) return;
    LightSensorRow& r = objectsList[std::size_t(row)];
    r.level = level;
    // The state follows from the level text alone, so a newly reported level also lifts a row out
    // of not working. A caller that wants another state must set it afterwards.
    r.state = level == kNA ? StateNone : level == QLatin1String("--") ? StatePending : StateConnected;
    changed(row);
}

bool LightSensorManager::ParseMsg(const QByteArray& line) {
    const qsizetype at = line.indexOf("LIGHTM:");
    if (at < 0) return false;
    const QString body = QString::fromLatin1(line.mid(at + 7)).trimmed();
    const QStringList parts = body.split(QLatin1Char(';'));
    if (parts.size() < 2) return false;
    const QString id = parts[0].trimmed().toUpper();
    const QString level = parts[1].trimmed();
    // A device id is eight hex digits; anything else is no sensor of ours.
    if (!hexDigits(id, 8) || level.isEmpty() || level.size() > 16) {
        if (log) log(QStringLiteral("ParseLightPacket: ignored \"%1\"").arg(body.left(40)));
        return false;
    }
    // "LIGHTM:1a2b3c4d;57" arrives here as id 1A2B3C4D and level 57.
    const QString key = lightSensorText(id);
    rfValues[key] = level;
    // A report restarts the counter at 0, so 91 ticks without another one make the sensor stale.
    rfDelays[key] = 0;
    if (!rfSensorStates.contains(key)) rfSensorStates[key] = false;
    for (int r = 0; r < int(objectsList.size()); ++r)
        if (objectsList[std::size_t(r)].sensor == key) {
            setLevel(r, level);
            return true;
        }
    // No row has this sensor chosen, so it is added to the choices of each row that lacks it.
    for (int r = 0; r < int(objectsList.size()); ++r) {
        LightSensorRow& row = objectsList[std::size_t(r)];
        if (!row.choices.contains(key)) {
            row.choices << key;
            changed(r);
        }
    }
    return true;
}

void LightSensorManager::tick() {
    tickDelays(rfDelays, objectsList, [this](int r) { changed(r); });
}

void LightSensorManager::advanceTo(std::int64_t nowMs) {
    for (int ticks = elapsedTicks(lastTickMs_, nowMs); ticks > 0; --ticks) tick();
}

void LightSensorManager::SensorSelectionChanged(int row, const QString& text) {
    if (row < 0 || row >= int(objectsList.size())) return;
    try {
        LightSensorRow& k = objectsList[std::size_t(row)];
        const QString before = k.sensor;
        k.sensor = text;
        // The sensor the row gave up is offered to the others again.
        for (int r = 0; r < int(objectsList.size()); ++r) {
            if (r == row) continue;
            LightSensorRow& o = objectsList[std::size_t(r)];
            for (const QString& c : k.choices)
                if (c != text && !o.choices.contains(c)) o.choices << c;
        }
        (void)before;
        if (text == kNA) {
            setLevel(row, kNA);
            k.connection = false;
            changed(row);
            return;
        }
        QString key;
        // Values are searched first. A sensor loaded from a record that has not reported yet is
        // found only among the counters, and its level then shows as "--".
        for (auto it = rfValues.cbegin(); it != rfValues.cend(); ++it)
            if (text.startsWith(it.key())) key = it.key();
        if (key.isEmpty())
            for (auto it = rfDelays.cbegin(); it != rfDelays.cend(); ++it)
                if (text.startsWith(it.key())) key = it.key();
        setLevel(row, rfValues.value(key, QStringLiteral("--")));
        // This must follow setLevel, which would otherwise overwrite the state with connected or
        // pending.
        if (!key.isEmpty() && staleDelay(rfDelays.value(key))) k.state = StateNotWorking;
        k.connection = rfSensorStates.value(key, false);
        changed(row);
        // Choosing a sensor takes it from the other rows: one that held it falls back to "N/A",
        // and the text leaves their choices.
        for (int r = 0; r < int(objectsList.size()); ++r) {
            if (r == row) continue;
            LightSensorRow& o = objectsList[std::size_t(r)];
            if (o.sensor == text) {
                o.sensor = kNA;
                o.level = kNA;
                o.state = StateNone;
                o.connection = false;
            }
            o.choices.removeAll(text);
            changed(r);
        }
    } catch (const std::exception& e) {
        if (log) log(QStringLiteral("SensorSelectionChanged: %1").arg(QString::fromUtf8(e.what())));
    }
}

QString LightSensorManager::GetLightByIndex(int index) const {
    return index >= 0 && index < int(objectsList.size()) ? objectsList[std::size_t(index)].limit : QStringLiteral("0");
}

void LightSensorManager::LoadSettings(int count, const LightSensorCfg_t* records, const QStringList& deviceIds, int unicodeBase) {
    if (count < 0 || count > 16 || !records) return;
    if (int(objectsList.size()) != count) objectsList.assign(std::size_t(count), LightSensorRow{});
    for (int r = 0; r < count; ++r) {
        const LightSensorCfg_t& c = records[r];
        LightSensorRow& row = objectsList[std::size_t(r)];
        row.choices = QStringList{kNA};
        const QString id = c.Device < deviceIds.size() ? deviceIds[c.Device] : QString();
        // An empty device record ("00" first) counts as no sensor.
        if (c.Assigned != 1 || id.isEmpty() || id.startsWith(QLatin1String("00"))) {
            row.sensor = kNA;
            setLevel(r, kNA);
            row.connection = false;
        } else {
            const QString key = lightSensorText(id);
            row.sensor = key;
            row.choices << key;
            setLevel(r, QStringLiteral("--"));
            row.connection = true;
            // Counting down from -1, a loaded sensor that does not report reaches -91 after 90
            // ticks and turns not working.
            rfDelays[key] = -1;
            rfSensorStates[key] = true;
        }
        const QString name = deviceText(c.Name, sizeof c.Name, unicodeBase);
        row.name = name == QLatin1String("NA") ? kNA : name;
        row.limit = QString::number(c.Limit);
        changed(r);
    }
    loaded_ = objectsList;
}

void LightSensorManager::SaveSettings(int count, LightSensorCfg_t* records, const QStringList& deviceIds, int unicodeBase) {
    // Never loaded: nothing here was edited.
    if (!records || loaded_.size() != objectsList.size()) return;
    for (int r = 0; r < count && r < int(objectsList.size()); ++r) {
        LightSensorCfg_t& c = records[r];
        LightSensorRow& row = objectsList[std::size_t(r)];
        const LightSensorRow& was = loaded_[std::size_t(r)];
        if (row.name != was.name) saveSensorName(row.name, c.Name, sizeof c.Name, unicodeBase);
        if (row.limit != was.limit) {
            // A limit that is no number keeps the stored one; others are clamped to a byte.
            bool ok = false;
            const int limit = row.limit.trimmed().toInt(&ok);
            if (ok) c.Limit = std::uint8_t(std::clamp(limit, 0, 255));
            // An entry of 300 is stored and shown as 255, while "abc" brings the stored limit
            // back.
            row.limit = QString::number(c.Limit);
        }
        if (row.sensor != was.sensor) {
            // Cleared first, so a row set to "N/A", or whose id matches no device record, is
            // stored as unassigned.
            c.Assigned = 0;
            c.Device = 255;
            // Cuts the eight id characters back out of the text lightSensorText built.
            const qsizetype colon = row.sensor.indexOf(QLatin1String("ID:"));
            const QString id = row.sensor == kNA || colon < 0 ? QString() : row.sensor.mid(colon + 3, 8);
            for (int d = 0; d < deviceIds.size() && d < 32; ++d)
                if (!id.isEmpty() && deviceIds[d] == id) {
                    c.Device = std::uint8_t(d);
                    c.Assigned = 1;
                    break;
                }
        }
        changed(r);
    }
    // The saved rows become the new baseline, so a second save without edits writes nothing to the
    // records.
    loaded_ = objectsList;
}

} // namespace sensors
