#pragma once
// One wireless device as the window knows it (a tile's state), and how the radio's answers
// change it: node information, broadcasts and extra data. Plain values; the window draws them.
#include "features/wireless/rf_kinds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace rf {

inline const QString kNoRepeater = QStringLiteral("00000000");
inline constexpr int kTemperatureNotKnown = 127;
inline constexpr int kBatteryNotApplicable = 255;

struct RfTile {
    QString id;
    QString model;              // display name ("-unknown-" for a kind outside the table)
    int type = 0;
    int picture = 0;
    QString description;
    int connection = 0;         // 1 enrolled, 0 seen by broadcast only
    bool selected = false;
    int auth = 0;
    int signal = -1;            // -1 not known yet
    int battery = -1;           // -1 not known yet, 255 not applicable
    int temperature = kTemperatureNotKnown;
    int lqi = -1;
    int version = -1;
    QString tamperId;
    bool tamperAlarm = false;
    bool zoneAlarm = false;
    int repeaterState = 0;
    QString repeaterId = kNoRepeater;
    int lostTimeEdited = 0;     // seconds
    int lostTime = 0;           // confirmed, seconds; 0: not known (no silence warning)
    QStringList zones, outputs, zoneTypes;
    QString cardStatus, cardCapacity, cardFree;
    QString coPpm = QStringLiteral("--");
    QString coLife = QStringLiteral("--");
    std::int64_t lastUpdateMs = -1;  // -1: never updated
    int warning = 0;            // silence warning 0, 1, 2
    bool testOption = false;
    bool resetOption = false;

    std::uint8_t kind() const { return rfKindByte(id).value_or(0); }
    bool known() const { return rfKindOf(id) != nullptr; }
    bool supervised() const { return isSupervisedKind(kind()); }
};

// A tile for an id with its kind's name, type, picture, description and options; `reset` when
// the window offers the reset command.
RfTile makeTile(const QString& id, bool reset, const DeviceNames& names, const QString& unknownName);

// ---- node information ("Nodeinfo:" id ":" key=value;...) ----
struct NodeInfo {
    QString tamper;
    int auth = 0, bat = 0, temp = 0, rssi = 0, rssip = 0, lqi = 0, ver = 0;
    bool hasF = false;
    int f = 0;
    int r = 0;
    int rs = 0, os = 0;         // hex radio bytes through the repeater and directly
    bool error = false;         // the payload begins "ERROR"
};
// The payload after the id's ':' split at ';' into key=value pairs (blanks removed from keys);
// missing or unparsable values count as 0.
NodeInfo parseNodeInfo(const QByteArray& payload);

// What the node answer needs of the panel: its repeater mode and the id of a slot.
struct RepeaterContext {
    bool repeaterMode = false;
    std::function<QString(int slot)> slotId;  // "" when out of range or empty
};
// Applies a node answer to a tile (signal, repeater, battery, temperature, version, tamper).
void applyNodeInfo(RfTile& tile, const NodeInfo& info, const RepeaterContext& panel, std::int64_t nowMs);

// ---- broadcasts ("RFBRODCAST:" id ";" code ";" ...) ----
struct Broadcast {
    QString id;
    QString code;               // "C8", "CD"
    QStringList fields;         // every field after the first ':' split at ';'
};
// Nothing when the id is not valid or a field the code needs is missing: "C8" needs 9 fields,
// "CD" 5; `error` says why.
std::optional<Broadcast> parseBroadcast(const QByteArray& text, QString* error);
// "C8" for a tile not enrolled: seen now, authenticated, signal, battery, temperature, LQI,
// version, tamper and zone alarm. "CD": signal and repeater. Returns whether the tile changed.
bool applyBroadcast(RfTile& tile, const Broadcast& b, std::int64_t nowMs);

// ---- silence supervision ----
// The warning level of an enrolled, supervised tile with a confirmed lost-device time T: silent
// longer than T gives 1, longer than 3 T gives 2; 0 otherwise.
int silenceWarning(const RfTile& tile, std::int64_t nowMs);
// "hh:mm:ss" since the last update.
QString sinceText(const RfTile& tile, std::int64_t nowMs);

// ---- extra data ("RFDATA:" id ":" ...) ----
// The CO life time: decimal seconds since 1970 UTC as "yyyy/MM/dd", "--" for 0, nothing when
// it does not parse.
std::optional<QString> coLifeText(const QString& seconds);

} // namespace rf
