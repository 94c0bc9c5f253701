/*
 * Turns configuration records and text answers into rows that a window can show, and turns edited
 * rows back into records. LoadSettings fills the rows and keeps a copy in loaded_; parseTempS and
 * parseThm then bring in readings, tick ages them, and SaveSettings compares the rows with the
 * copy and writes what differs. A text key such as "On Board [ID:...]" ties a row to the hashes
 * holding its sensor's value, delay and connection, so loading, parsing and choosing must all
 * build it the same way. Row changes are reported through changed, whose callback may be unset.
 */
#include "features/sensors/temp_sensors.h"

#include "features/sensors/sensor_text.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <cstring>

namespace sensors {

namespace {

// Each byte gives two zero-padded digits, so 8 bytes make 16 digits and 0x0A becomes "0A", not
// "A". Upper case matters because the keys built from this are compared as plain text.
QString idHex(const std::uint8_t* id, int bytes) {
    QString s;
    for (int i = 0; i < bytes; ++i) s += QStringLiteral("%1").arg(id[i], 2, 16, QLatin1Char('0'));
    return s.toUpper();
}

bool putIdHex(std::uint8_t* id, const QString& hex) {
    // The check stands before the first write, so a refused text leaves id as it was.
    if (!hexDigits(hex, 16)) return false;
    // Digits 2i and 2i+1 make byte i: in "28FF..." byte 0 is 0x28 and byte 1 is 0xFF.
    for (int i = 0; i < 8; ++i) id[i] = std::uint8_t(hex.mid(2 * i, 2).toUInt(nullptr, 16));
    return true;
}

// An integer value of a device answer ("215", "-850"); nothing when it is not one.
std::optional<int> intValue(const QString& text) {
    bool ok = false;
    // Trailing letters and numbers too large for an int clear ok as well, so "215x" gives nothing
    // rather than 215.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Takes the sensor out of a record but leaves its name and limits alone. saveSensor also falls
// back to this when a sensor text cannot be read back.
void clearRecord(sTempSensorCfg_full& c) {
    std::memset(c.Id, 0, sizeof c.Id);
    c.Kind = KindNone;
    c.Device = 255;
}

// The text after the first "ID:" up to "]".
QString idAfter(const QString& text, int from = 0) {
    const qsizetype at = text.indexOf(QLatin1String("ID:"), from);
    if (at < 0) return {};
    const qsizetype end = text.indexOf(QLatin1Char(']'), at);
    // The 3 skips "ID:" itself, and without a closing bracket the rest of the text is taken. A
    // wireless key holds its device id first, so "Hall [ID:0A1B2C3D][NTC][Slot 2]" gives
    // "0A1B2C3D".
    return text.mid(at + 3, end < 0 ? -1 : end - at - 3);
}

} // namespace

QString temperatureText(int tenths) {
    // The sign is handled apart from the digits because -5 / 10 is 0 and would lose it: -5 gives
    // "-0.5 oC", 215 gives "21.5 oC".
    const int whole = std::abs(tenths) / 10, tenth = std::abs(tenths) % 10;
    return QStringLiteral("%1%2.%3 oC").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(whole).arg(tenth);
}

TempSensorManager::TempSensorManager(int owner, int connection)
    : DeviceOwner(owner), DeviceOwnerConnectionType(connection), rows(8) {
    for (int i = 1; i <= 8; ++i) infoChoices << QStringLiteral("#%1").arg(i);
}

// LoadSettings and parseThm both call this, and a row finds its reading only when the two texts
// are equal, hence the upper case.
QString TempSensorManager::busKey(const QString& oneWireId) const {
    return on_board_str + QStringLiteral(" [ID:") + oneWireId.toUpper() + QLatin1Char(']');
}

// Builds texts such as "Hall [ID:0A1B2C3D][NTC][Slot 2]". kindOfText recognises the bracketed tags
// and saveSensor reads the ids and the slot back out, so a change of format has to be made in all
// three.
QString TempSensorManager::wirelessKey(const TempSensorQuery& q, const QString& deviceName) const {
    QString key = deviceName + QStringLiteral(" [ID:") + q.deviceId.toUpper() + QLatin1Char(']');
    switch (q.kind) {
    case KindOwn: return key + QLatin1Char('[') + on_board_str + QLatin1Char(']');
    case KindNtc: return key + QStringLiteral("[NTC][") + slot_str + QLatin1Char(' ') + QString::number(q.slot) + QLatin1Char(']');
    case KindPt1000:
        return key + QStringLiteral("[PT1000][") + slot_str + QLatin1Char(' ') + QString::number(q.slot) + QLatin1Char(']');
    case KindDallas: return key + QStringLiteral("[DALLAS][ID:") + q.oneWireId.toUpper() + QLatin1Char(']');
    default: return key;
    }
}

QString TempSensorManager::choiceText(const QString& key, const QString& name) const {
    // The name goes behind the key, so an entry still starts with its key whatever the name is;
    // the lookups by prefix depend on that.
    return name.isEmpty() ? key : key + QStringLiteral("[-") + name + QStringLiteral("-]");
}

int TempSensorManager::kindOfText(const QString& text) const {
    if (text == kNA) return KindNone;
    if (text.contains(QLatin1String("[NTC]"))) return KindNtc;
    if (text.contains(QLatin1String("[PT1000]"))) return KindPt1000;
    if (text.contains(QLatin1String("[DALLAS]"))) return KindDallas;
    // The brackets tell a wireless device's own sensor from a bus sensor: "On Board [ID:...]"
    // holds the words but not "[On Board]" and falls through to KindBus, as does a text without a
    // known tag.
    if (text.contains(QLatin1Char('[') + on_board_str + QLatin1Char(']'))) return KindOwn;
    return KindBus;
}

// Derives the row's state from the value text, so a caller that wants another state must set it
// afterwards. The row's kind has to be right before the call, since the -850 rule applies to bus
// rows alone.
void TempSensorManager::showValue(int row, const QString& value) {
    if (row < 0 || row >= int(rows.size())) return;
    TempSensorRow& r = rows[std::size_t(row)];
    if (value == kNA) {
        r.value = kNA;
        r.state = StateNone;
    } else if (value == QLatin1String("--")) {
        r.value = value;
        r.state = StatePending;
    } else if (r.kind == KindBus && value.startsWith(QLatin1String("-850"))) {
        // The bus reports -85.0 while a sensor is not answering.
        r.value = kNA;
        r.state = StateNotWorking;
    } else {
        r.value = value;
        r.state = StateConnected;
    }
    changed(row);
}

// Empties the sensor part of a row and keeps its name, limits and choices. The index is not
// checked here, so callers pass one inside rows; showValue reports the change.
void TempSensorManager::resetRow(int row) {
    TempSensorRow& r = rows[std::size_t(row)];
    r.sensor = kNA;
    r.kind = KindNone;
    r.connection = false;
    showValue(row, kNA);
}

bool TempSensorManager::parseTempS(const QByteArray& line) {
    const qsizetype at = line.indexOf("temp_s");
    if (at < 0 || selectionAnyEnabled) return false;
    const QString text = QString::fromLatin1(line.mid(at)).trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('[')), close = text.indexOf(QLatin1Char(']'), open + 1);
    const qsizetype colon = text.indexOf(QLatin1Char(':'), close + 1);
    // The three positions are tested together because a failed search only makes the next one
    // start at the beginning of the text; nothing is cut out before this point.
    if (open < 0 || close < 0 || colon < 0) return false;
    const auto index = intValue(text.mid(open + 1, close - open - 1));
    if (!index || *index < 0 || *index >= int(rows.size())) {
        if (log) log(QStringLiteral("ParseTempSpacket: sensor row out of range in \"%1\"").arg(text.left(40)));
        return false;
    }
    QString value = text.mid(colon + 1);
    // A line without ";" and a digit behind its value counts as a bus reading.
    int type = KindBus;
    if (const qsizetype semi = value.indexOf(QLatin1Char(';')); semi >= 0) {
        const QString t = value.mid(semi + 1, 1);
        if (t.size() == 1 && t[0].isDigit()) type = t.toInt();
        value = value.left(semi);
    }
    value = value.trimmed();
    const bool noSensor = value.startsWith(QLatin1String("-850"));
    QString shown;
    // The raw "-850" is passed on unformatted because showValue looks for that prefix; as "-85.0
    // oC" it would count as a normal reading.
    if (noSensor) shown = value;
    else if (const auto v = intValue(value)) shown = temperatureText(*v);
    else shown = QStringLiteral("-error-");
    TempSensorRow& r = rows[std::size_t(*index)];
    // A reading is shown only on a row whose configured sensor is on the bus. Its delay goes back
    // to 0 so that the ageing in tick starts again.
    if (r.kind == KindBus && r.sensor != kNA && r.connection) {
        showValue(*index, shown);
        rfTempDelays[r.sensor] = 0;
    } else if ((r.kind == KindNone || !r.connection) && !noSensor && type == KindBus && intValue(value)) {
        // A proper number on a row without a configured sensor means that the device knows a
        // sensor the loaded configuration does not.
        isNewSensorDetected = true;
    }
    // The flag is acted on at the last row, so several new sensors found in one pass over the rows
    // lead to a single re-read.
    if (*index == int(rows.size()) - 1 && isNewSensorDetected) {
        isNewSensorDetected = false;
        // Once until the next load: the configuration holds the new sensor.
        if (!isAutoRefreshingConfig) {
            // Set before the callback runs: if that reloaded at once, LoadSettings would clear the
            // flag and the cleared value would stand.
            isAutoRefreshingConfig = true;
            if (requestReread) requestReread();
        }
    }
    return true;
}

// Reads a line such as "THM:0A1B2C3D;2;1;215;0": device id, kind, slot or 1-Wire id, tenths of a
// degree. The example is an NTC probe on slot 2 at 21.5 oC. Five parts are required although the
// fifth is not read.
bool TempSensorManager::parseThm(const QByteArray& line) {
    const qsizetype at = line.indexOf("THM:");
    if (at < 0) return false;
    const QStringList parts = QString::fromLatin1(line.mid(at + 4)).trimmed().split(QLatin1Char(';'));
    if (parts.size() < 5) return false;
    const QString id = parts[0].trimmed().toUpper();
    if (!hexDigits(id, 8) || id.startsWith(QLatin1String("14"))) return false;
    const auto kind = intValue(parts[1]);
    const QString p2 = parts[2].trimmed().toUpper();
    const auto value = intValue(parts[3]);
    if (!kind || !value) return false;
    TempSensorQuery q;
    q.deviceId = id;
    q.kind = *kind;
    switch (*kind) {
    case KindOwn: break;
    case KindNtc:
    case KindPt1000: {
        const auto slot = intValue(p2);
        if (!slot || *slot < 0 || *slot > 15) return false;
        // The line counts slots from 0 while the query and the key count from 1, so 0 becomes
        // "Slot 1" and 15 becomes "Slot 16".
        q.slot = *slot + 1;
        break;
    }
    case KindDallas:
    case KindBus:
        if (!hexDigits(p2, 16)) {
            if (log) log(QStringLiteral("ParseTempSpacket: 1-Wire id \"%1\" is not 16 hex digits").arg(p2.left(20)));
            return false;
        }
        if (*kind == KindBus && p2 == QLatin1String("0000000000000000")) return false;
        q.oneWireId = p2;
        break;
    default: return false;
    }
    if (*value == 1270 || *value == -1270) return false;  // no reading
    // -850 keeps its raw digits, as "-850 oC", so that showValue still finds the prefix on a bus
    // row.
    const QString shown = *value == -850 ? QStringLiteral("%1 oC").arg(*value) : temperatureText(*value);
    QString key, entry;
    if (*kind == KindBus) {
        // A bus sensor has no name suffix, so its key and its choice entry are the same text.
        key = entry = busKey(q.oneWireId);
    } else {
        const QStringList info = provideInfo ? provideInfo(q) : QStringList{};
        // value(0) and value(1) give empty strings when the provider is unset or answers with a
        // short list; the entry is then just the key.
        key = wirelessKey(q, info.value(0));
        entry = choiceText(key, info.value(1));
        // Kept so that RFzoneNameChanged can ask for this sensor's name again later.
        queries_[key] = q;
    }
    // Stored even when no row shows the sensor, so that selectLikeLight has a value at once when
    // the user picks it.
    rfTempValues[key] = shown;
    rfTempDelays[key] = 0;
    // An existing state is left alone: LoadSettings sets it to true for sensors in the
    // configuration, and a reading must not undo that.
    if (!rfTempSensorStates.contains(key)) rfTempSensorStates[key] = false;
    bool shownOnRow = false;
    for (int r = 0; r < int(rows.size()); ++r) {
        TempSensorRow& row = rows[std::size_t(r)];
        // A wireless sensor is matched by its key, so a row still showing it under an older name
        // suffix gets the value too.
        if (row.sensor == entry || (row.sensor.startsWith(key) && *kind != KindBus)) {
            const int before = row.kind;
            // The reported kind is set just for showValue and its -850 rule. Afterwards the row
            // gets its former kind back, unless that was KindNone.
            row.kind = *kind;
            showValue(r, shown);
            row.kind = before ? before : *kind;
            shownOnRow = true;
        }
    }
    // A sensor that already has a row is not offered to the others, since one sensor belongs to
    // one row.
    if (!shownOnRow) offer(key, entry);
    return true;
}

bool TempSensorManager::renameEntries(int r, const QString& key, const QString& entry) {
    TempSensorRow& row = rows[std::size_t(r)];
    bool had = false;
    // A key ends in "]", so the prefix test does not confuse slots: "...[Slot 1]" is no prefix of
    // "...[Slot 10]".
    for (QString& c : row.choices)
        if (c.startsWith(key)) {
            if (c != entry && row.sensor == c) {
                row.sensor = entry;
                // The same sensor under its new name: not an edit of the row's sensor.
                if (r < int(loaded_.size()) && loaded_[std::size_t(r)].sensor.startsWith(key)) loaded_[std::size_t(r)].sensor = entry;
            }
            // Overwritten only after row.sensor was compared with the old text; the other way
            // round the row would keep the old name.
            c = entry;
            had = true;
        }
    return had;
}

void TempSensorManager::offer(const QString& key, const QString& entry) {
    for (int r = 0; r < int(rows.size()); ++r) {
        // An entry already there is renamed in place, so a sensor that reports again does not fill
        // the list with duplicates.
        if (!renameEntries(r, key, entry)) rows[std::size_t(r)].choices << entry;
        changed(r);
    }
}

void TempSensorManager::RFzoneNameChanged(const QString& deviceId) {
    try {
        // Keys hold their ids in upper case. The closing bracket makes the whole id match, so an
        // 8-digit id does not hit the start of a 16-digit one.
        const QString needle = QStringLiteral("[ID:") + deviceId.toUpper() + QLatin1Char(']');
        for (auto it = queries_.cbegin(); it != queries_.cend(); ++it) {
            if (!it.key().contains(needle)) continue;
            TempSensorQuery q = it.value();
            // A rename only looks the name up and must not take a free name record.
            q.record = false;
            const QStringList info = provideInfo ? provideInfo(q) : QStringList{};
            // The key keeps the device name it was built with, because the hashes are indexed by
            // it; only the name suffix is renewed.
            const QString entry = choiceText(it.key(), info.value(1));
            for (int r = 0; r < int(rows.size()); ++r)
                if (renameEntries(r, it.key(), entry)) changed(r);
        }
    } catch (const std::exception& e) {
        if (log) log(QStringLiteral("RFzoneNameChanged: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TempSensorManager::tick() {
    tickDelays(rfTempDelays, rows, [this](int r) { changed(r); });
}

void TempSensorManager::advanceTo(std::int64_t nowMs) {
    // Runs one tick for each that elapsedTicks counts, so the ageing follows the clock rather than
    // the number of calls.
    for (int ticks = elapsedTicks(lastTickMs_, nowMs); ticks > 0; --ticks) tick();
}

// Moves a sensor to this row and keeps it out of the others. The row first hands its other choices
// to the remaining rows, which frees its former sensor for them, then takes the new one with its
// last value, and finally the other rows lose it.
void TempSensorManager::selectLikeLight(int row, const QString& text) {
    TempSensorRow& k = rows[std::size_t(row)];
    for (int r = 0; r < int(rows.size()); ++r) {
        if (r == row) continue;
        for (const QString& c : k.choices)
            if (c != text && !rows[std::size_t(r)].choices.contains(c)) rows[std::size_t(r)].choices << c;
    }
    k.sensor = text;
    k.kind = kindOfText(text);
    // "N/A" may be chosen on several rows at once, so this returns before the loop below, which
    // would reset those rows and delete the entry from their lists.
    if (text == kNA) {
        k.connection = false;
        showValue(row, kNA);
        return;
    }
    // The text may carry a name suffix, so the longest known key it starts with is used. Without
    // one the value falls back to "--", which shows as pending.
    QString key;
    for (auto it = rfTempDelays.cbegin(); it != rfTempDelays.cend(); ++it)
        if (text.startsWith(it.key()) && it.key().size() > key.size()) key = it.key();
    showValue(row, rfTempValues.value(key, QStringLiteral("--")));
    // Comes after showValue, which would mark an old stored value as connected.
    if (!key.isEmpty() && staleDelay(rfTempDelays.value(key))) k.state = StateNotWorking;
    // True only for sensors that the loaded configuration holds; a newly found one stays
    // unconnected until it is saved and read back.
    k.connection = rfTempSensorStates.value(key, false);
    changed(row);
    for (int r = 0; r < int(rows.size()); ++r) {
        if (r == row) continue;
        TempSensorRow& o = rows[std::size_t(r)];
        if (o.sensor == text) resetRow(r);
        o.choices.removeAll(text);
        changed(r);
    }
}

void TempSensorManager::SensorSelectionChanged(int row, const QString& text) {
    if (row < 0 || row >= int(rows.size())) return;
    try {
        const int kind = kindOfText(text);
        // A bus sensor under fixed places is only noted on its row; the lists of the other rows
        // are not touched.
        if (kind != KindBus || selectionAnyEnabled) selectLikeLight(row, text);
        else {
            rows[std::size_t(row)].sensor = text;
            rows[std::size_t(row)].kind = kind;
            changed(row);
        }
    } catch (const std::exception& e) {
        if (log) log(QStringLiteral("SensorSelectionChanged: %1").arg(QString::fromUtf8(e.what())));
    }
}

QString TempSensorManager::limitText(int row, int mode) const {
    if (row < 0 || row >= int(rows.size())) return QStringLiteral("0");
    return mode == 0 ? rows[std::size_t(row)].min : rows[std::size_t(row)].max;
}

// Empties the rows that use the device and drops its entries from every list. loaded_ is left as
// it was, so the next save sees those rows as edited and clears their records.
void TempSensorManager::RemoveTempSensorByRfid(const QString& deviceId) {
    const QString needle = QStringLiteral("ID:") + deviceId.toUpper();
    for (int r = 0; r < int(rows.size()); ++r) {
        TempSensorRow& row = rows[std::size_t(r)];
        if (row.sensor.contains(needle)) resetRow(r);
        row.choices.erase(std::remove_if(row.choices.begin(), row.choices.end(),
                                         [&](const QString& c) { return c.contains(needle); }),
                          row.choices.end());
        changed(r);
    }
}

void TempSensorManager::separateInfoChoices(bool primaryChanged) {
    // The secondary choice gives way in both branches: both at 3 makes it 0, both at 0 makes it 1.
    if (primary != secondary) return;
    if (primaryChanged) secondary = primary == 0 ? 1 : 0;
    else secondary = secondary == 0 ? 1 : 0;
}

// Mode 0 reads every record, mode 1 only the one at workingTempSensorId so that edits on other
// rows survive. A missing array or a count outside 0 to 16 changes nothing.
void TempSensorManager::LoadSettings(int count, const sTempSensorCfg_full* records, const QStringList& deviceIds,
                                     int primaryByte, int secondaryByte, int mode, bool anyEnabled, int layout,
                                     int unicodeBase) {
    if (!records || count < 0 || count > 16) return;
    if (int(rows.size()) != count) rows.assign(std::size_t(count), TempSensorRow{});
    isAutoRefreshingConfig = false;
    if (mode == 0) {
        selectionAnyEnabled = anyEnabled;
        // Forgets which sensors the former configuration held; the loop below sets the flag again
        // for those in this one.
        for (auto it = rfTempSensorStates.begin(); it != rfTempSensorStates.end(); ++it) it.value() = false;
    }
    for (int r = 0; r < count; ++r) {
        if (mode == 1 && r != workingTempSensorId) continue;
        const sTempSensorCfg_full& c = records[r];
        TempSensorRow& row = rows[std::size_t(r)];
        row.selectAnyEnabled = selectionAnyEnabled;
        const bool anyId = std::any_of(std::begin(c.Id), std::end(c.Id), [](std::uint8_t b) { return b != 0; });
        // Before layout 13 the Kind byte is not read: any non-zero id byte makes a bus sensor, an
        // empty id means no sensor.
        const int kind = layout >= 13 ? int(c.Kind) : anyId ? int(KindBus) : int(KindNone);
        // The list starts again with "N/A" and the row's own sensor. Unassigned sensors come back
        // through offer when they next report.
        row.choices = QStringList{kNA};
        row.kind = KindNone;
        row.sensor = kNA;
        row.connection = false;
        if (kind == KindBus) {
            const QString key = busKey(idHex(c.Id, 8));
            row.kind = KindBus;
            row.sensor = key;
            row.choices << key;
            row.connection = true;
            showValue(r, QStringLiteral("--"));
            if (selectionAnyEnabled) {
                rfTempValues[key] = QStringLiteral("--");
                rfTempDelays[key] = -1;
                rfTempSensorStates[key] = true;
            } else {
                rfTempDelays[key] = 0;
            }
        } else if (kind >= KindOwn && kind <= KindDallas && selectionAnyEnabled) {
            // A Device byte beyond the list gives an empty id, and the row then shows no sensor.
            const QString id = c.Device < deviceIds.size() ? deviceIds[c.Device] : QString();
            if (id.isEmpty() || id.startsWith(QLatin1String("00"))) {
                showValue(r, kNA);
            } else {
                TempSensorQuery q;
                q.deviceId = id;
                q.kind = kind;
                // The record counts slots from 0, so a first byte of 1 is slot 2.
                q.slot = kind == KindNtc || kind == KindPt1000 ? c.Id[0] + 1 : 0;
                if (kind == KindDallas) q.oneWireId = idHex(c.Id, 8);
                const QStringList info = provideInfo ? provideInfo(q) : QStringList{};
                const QString key = wirelessKey(q, info.value(0));
                const QString entry = choiceText(key, info.value(1));
                queries_[key] = q;
                row.kind = kind;
                row.sensor = entry;
                row.choices << entry;
                row.connection = true;
                showValue(r, QStringLiteral("--"));
                rfTempValues[key] = QStringLiteral("--");
                rfTempDelays[key] = -1;
                rfTempSensorStates[key] = true;
            }
        } else {
            showValue(r, kNA);
        }
        const QString name = deviceText(c.Name, sizeof c.Name, unicodeBase);
        row.name = name == QLatin1String("NA") ? kNA : name;
        row.min = QString::number(c.Low);
        row.max = QString::number(c.High);
        changed(r);
    }
    if (mode == 0) {
        // A byte outside the rows falls back to 0 or 1, and equal choices are parted: 255 and 255
        // give 0 and 1, while 1 and 1 give 1 and 0.
        primary = primaryByte >= 0 && primaryByte < count ? primaryByte : 0;
        secondary = secondaryByte >= 0 && secondaryByte < count ? secondaryByte : 1;
        if (primary == secondary) secondary = primary == 0 ? 1 : 0;
        // Copied last, after names and limits became text, so that an untouched row compares equal
        // in SaveSettings.
        loaded_ = rows;
        loadedPrimary_ = primary;
        loadedSecondary_ = secondary;
    } else if (workingTempSensorId >= 0 && workingTempSensorId < count && int(loaded_.size()) == count) {
        // Only the re-read row is refreshed in the copy; pending edits of other rows still count
        // as edits.
        loaded_[std::size_t(workingTempSensorId)] = rows[std::size_t(workingTempSensorId)];
    }
}

std::optional<std::pair<int, int>> TempSensorManager::SaveSettings(int count, sTempSensorCfg_full* records, const QStringList& deviceIds,
                                                    int mode, int layout, int unicodeBase) {
    if (!records) return std::nullopt;
    if (mode == 1) {
        // The row being removed: its record cleared, the row shows no sensor any more.
        const int w = workingTempSensorId;
        if (w >= 0 && w < count && w < int(rows.size())) {
            clearRecord(records[w]);
            resetRow(w);
            // The copy follows the cleared row, so the next full save does not treat the removal
            // as an edit.
            if (int(loaded_.size()) == int(rows.size())) loaded_[std::size_t(w)] = rows[std::size_t(w)];
        }
        return std::nullopt;
    }
    // Never loaded: nothing here was edited.
    if (int(loaded_.size()) != int(rows.size())) return std::nullopt;
    bool sensorsEdited = false;
    for (int r = 0; r < count && r < int(rows.size()); ++r) {
        sTempSensorCfg_full& c = records[r];
        TempSensorRow& row = rows[std::size_t(r)];
        const TempSensorRow& was = loaded_[std::size_t(r)];
        if (row.name != was.name) saveSensorName(row.name, c.Name, sizeof c.Name, unicodeBase);
        if (row.min != was.min || row.max != was.max) {
            // Text that is not a number keeps the stored limit. The clamp keeps the result within
            // a signed byte: "200" becomes 125 and "-90" becomes -55.
            auto limit = [](const QString& text, std::int8_t stored) {
                const auto v = intValue(text);
                return v ? std::clamp(*v, -55, 125) : int(stored);
            };
            int low = limit(row.min, c.Low), high = limit(row.max, c.High);
            // Limits entered the wrong way round are exchanged, so 30 and 10 are stored as 10 and
            // 30.
            if (low > high) std::swap(low, high);
            c.Low = std::int8_t(low);
            c.High = std::int8_t(high);
            // Written back so that the row shows what was stored and not what was typed.
            row.min = QString::number(low);
            row.max = QString::number(high);
        }
        if (row.sensor != was.sensor) {
            sensorsEdited = true;
            saveSensor(row, c, deviceIds, layout);
        }
        changed(r);
    }
    const bool choicesEdited = sensorsEdited || primary != loadedPrimary_ || secondary != loadedSecondary_;
    if (choicesEdited) {
        // An information-SMS choice on an empty record moves to the first one in use; the two
        // never name the same record.
        auto used = [&](int r) {
            if (r < 0 || r >= count) return false;
            if (layout >= 13) return records[r].Kind != KindNone;
            return std::any_of(std::begin(records[r].Id), std::end(records[r].Id), [](std::uint8_t b) { return b != 0; });
        };
        auto firstUsed = [&](int except) {
            for (int r = 0; r < count; ++r)
                if (used(r) && r != except) return r;
            return -1;
        };
        // With primary 2 just emptied, secondary 0 and records 0 and 4 in use, primary moves to 0;
        // secondary now equals it and moves to 4.
        if (!used(primary))
            if (int f = firstUsed(-1); f >= 0) primary = f;
        if (!used(secondary) || secondary == primary)
            if (int f = firstUsed(primary); f >= 0) secondary = f;
        // Reached with equal values when no second record is in use; the choices are then parted
        // even though one names an empty record.
        if (secondary == primary) secondary = primary == 0 ? 1 : 0;
    }
    loaded_ = rows;
    loadedPrimary_ = primary;
    loadedSecondary_ = secondary;
    if (!choicesEdited) return std::nullopt;
    return std::pair{primary, secondary};
}

// Rebuilds the record from the row's entry text. A part that cannot be read back clears the
// sensor, so no record is left with half an id.
void TempSensorManager::saveSensor(const TempSensorRow& row, sTempSensorCfg_full& c, const QStringList& deviceIds,
                                   int layout) const {
    // The kind the row took when its sensor was chosen (its texts may be of another language now).
    const int kind = row.sensor == kNA ? int(KindNone) : row.kind;
    if (kind == KindNone) {
        clearRecord(c);
    } else if (kind == KindBus) {
        if (!putIdHex(c.Id, idAfter(row.sensor))) clearRecord(c);
        else c.Kind = KindBus, c.Device = 255;
    } else {
        const QString id = idAfter(row.sensor).left(8);
        // The record stores the device's position in the list, not its id, so deviceIds must be in
        // the order of the wireless records.
        const int device = int(deviceIds.indexOf(id));
        if (id.size() != 8 || device < 0) {
            clearRecord(c);
        } else {
            c.Kind = std::uint8_t(kind);
            c.Device = std::uint8_t(device);
            // A slot probe writes only byte 0 and an own sensor none, so the rest of an earlier id
            // has to go first.
            std::memset(c.Id, 0, sizeof c.Id);
            if (kind == KindNtc || kind == KindPt1000) {
                // "[NTC][Slot 2]": the number that ends the part after the probe type.
                const QString type = kind == KindNtc ? QStringLiteral("[NTC][") : QStringLiteral("[PT1000][");
                const qsizetype at = row.sensor.indexOf(type);
                const QString part = at < 0 ? QString() : row.sensor.mid(at + type.size()).section(QLatin1Char(']'), 0, 0);
                // Taking the last word works for a slot word of any language or length: "Slot 2"
                // gives 2, which is stored as 1.
                const auto slot = part.contains(QLatin1Char(' ')) ? intValue(part.section(QLatin1Char(' '), -1)) : std::nullopt;
                if (!slot || *slot < 1 || *slot > 16) clearRecord(c);
                else c.Id[0] = std::uint8_t(*slot - 1);
            } else if (kind == KindDallas) {
                // The third ":"-separated part: the 1-Wire id.
                const QString third = row.sensor.section(QLatin1Char(':'), 2, 2).left(16);
                if (!putIdHex(c.Id, third)) clearRecord(c);
            }
        }
    }
    // Before layout 13 a record holds only the panel's own sensors.
    if (layout < 13 && c.Kind != KindBus && c.Kind != KindNone) clearRecord(c);
}

TempReplaceAnswer replaceTempAnswer(const QByteArray& line, int& state, int& workingRow) {
    TempReplaceAnswer a;
    const qsizetype at = line.indexOf("replacetemp:");
    if (at < 0) return a;
    const QString rest = QString::fromLatin1(line.mid(at + 12)).trimmed().toLower();
    a.ok = rest.startsWith(QLatin1String("ok"));
    if (a.ok) {
        // In state 4 the user has already confirmed, so the outcome is returned as a message and
        // the state goes back to idle; otherwise the state alone carries the result.
        if (state == 4) {
            state = 0;
            a.message = texts::field("tempSensAddSuccess_str");
        } else {
            state = 2;
        }
        a.reread = true;
    } else {
        // 255 lies beyond any row, so a later mode 1 load or save changes none.
        workingRow = 255;
        if (state == 4) {
            state = 0;
            a.message = texts::field("tempSensAddFailed_str");
        } else {
            state = 3;
        }
    }
    return a;
}

} // namespace sensors
