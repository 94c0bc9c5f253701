#pragma once
// The output-control rules of Yarlo (from layout 11) and Zerkin: a rule record's values as a tile
// holds them, the load and save rules between the record and the tile, and the tile's header
// sentence.
#include <QString>
#include <QStringList>

#include <cstdint>

struct YarloOutputRule;

namespace out_rules {

inline constexpr int kTiles = 16;

// What a tile (ControlRecord) holds.
struct ControlRecordValues {
    int layoutIndex = 0;
    bool used = false;
    bool enabled = false;
    int condition = 0;   // 1..11; 0 = not used
    int inputState = 0;  // 1 lost, violated or event; 0 restored
    int action = 0;      // 0 ON, 1 OFF, 2 ON (pulse), 3 OFF (pulse), 4 TOGGLE
    int output = 0;      // 0 C1, 1 C2, 2 C3
    int pulse = 0;       // seconds
    int deviceCode = 0;
    QString code;        // Zerkin: the Contact ID code of condition 11
};

// Whether the model offers the condition: 9 and 10 for Yarlo from layout 15 and Zerkin, 11 for
// Zerkin only, 1..8 always.
bool conditionOffered(int condition, int deviceCode, int layoutIndex);
// The conditions of the edit list, in order.
QList<int> offeredConditions(int deviceCode, int layoutIndex);
// The actions a condition offers: all five for calls and zones, ON and OFF for the others.
QList<int> offeredActions(int condition);
bool pulseAction(int action);
inline bool zoneCondition(int condition) { return condition >= 6 && condition <= 8; }

// Record -> tile, by the shown page's model and layout.
ControlRecordValues loadRule(const std::uint8_t record[8], int deviceCode, int layoutIndex);
// Tile -> record: data-link conditions are saved as not used while the periodic data link test
// is off; byte 0 = condition x 2 + enabled (0 when not used); the other bytes always.
void saveRule(const ControlRecordValues& v, std::uint8_t record[8], bool dataLinkTestEnabled);

// The condition's text for the input state, the action's text.
QString conditionText(int condition, int inputState, int deviceCode);
QString actionText(int action);
// "If <condition>, <action> Output C<n>[ for <pulse> sec.][ (Z<n>)| (CID: <code>)]".
QString sentence(const ControlRecordValues& v);
// The state between two "-": "empty" for an unused rule, else "Enabled" or "Disabled".
QString stateText(const ControlRecordValues& v);

} // namespace out_rules
