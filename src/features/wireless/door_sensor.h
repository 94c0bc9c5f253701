#pragma once
// The settings block of the wireless door sensors (Porvel 11 bytes, Taskor 20): the sensor
// selection bits, the shock or accelerometer sensitivity with its presets, the flood sensor's
// resistances and measurement period, and what the window shows of them. Plain functions: the
// door-sensor window is thin Qt over them.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace door {

inline constexpr int kPorvelBlock = 11;
inline constexpr int kTaskorBlock = 20;
using Block = std::array<std::uint8_t, kTaskorBlock>;

// Byte 1.
enum SelectionBit : std::uint8_t {
    Zone1Contact = 1,
    Zone1Input = 2,
    Zone2Off = 4,
    Zone2Flood = 8,
    NcChosen = 16,
    Zone2Input = 32,
    EolInput = 64,
    AccelCustom = 128,
};

// The zone choices, in their lists' order.
enum class Zone1 { MagneticContact, ExternalSensor, DigitalZone, EolZone };
enum class Zone2 { NotUsed, ShockSensor, FloodSensor, ExternalSensor, DigitalZone, EolZone };
QString zone1Text(Zone1 z);  // "Magnetic Door Contact", "External Sensor", "Digital Zone", "EOL Zone"
QString zone2Text(Zone2 z);  // "N/A", "Shock Sensor", "Flood Sensor", ...

// What zone 2 may be on a panel: the flood sensor not on a Morvik, the inputs only on a Talvane
// from layout index 15 and a Tundel from 10. Anything else falls back to "N/A".
bool zone2Offered(Zone2 z, std::uint8_t deviceCode, int layoutIndex);
Zone2 offeredZone2(Zone2 z, std::uint8_t deviceCode, int layoutIndex);

// A Porvel from version 10 has the accelerometer; the Taskor and older Porvels the shock sensor.
bool accelerometerMode(bool taskor, int version);

// The sensitivity: presets 0-2, or 3 = custom (the advanced fields).
struct Sensitivity {
    int alarmCount = 0, alarmPeriod = 0, byte6 = 0, restoreCount = 0, restorePeriod = 0;
};
Sensitivity presetValues(bool accelerometer, int preset);
// The preset whose values the block holds; 3 (custom) when none.
int presetOf(bool accelerometer, const Block& b);

// Flood measurement period: typed seconds -> code (s / 10 up to 60 s, else minutes + 5, 1..255);
// code -> the seconds shown (code x 10 below 7, else (code - 5) x 60).
std::uint8_t floodPeriodCode(int seconds);
int floodPeriodSeconds(std::uint8_t code);

// The standard shock sensor: a period too short for count x duration is raised to
// duration x 10 x count / 1000 + 1 seconds.
int raisedPeriod(int durationTens, int count, int periodSeconds);

// What the window shows and edits of one sensor.
struct View {
    Zone1 zone1 = Zone1::MagneticContact;
    Zone2 zone2 = Zone2::ShockSensor;
    bool nc = false;                 // flood: "NC"; other zone-2 uses: "NO" when false
    int preset = 0;                  // 0-2, 3 custom
    bool accelCustomSecond = false;  // custom accelerometer: the second entry of its choice
    // Shown values (typed texts parsed by the window).
    int resistanceStep = 20;         // ohms / 10 x 10: shown times 10
    int periodSeconds = 10;
    int alarmResistance = 10, restoreResistance = 10;  // shown times 10
    int durationMs = 100;            // standard shock: 10..2550 ms
    int threshold = 0, dataRate = 1; // accelerometer
    int alarmCount = 1, restoreCount = 1, alarmPeriod = 1, restorePeriod = 1;
    int checkSeconds = 1;            // Taskor: 1..120
};

View viewOf(const Block& b, bool taskor, bool accelerometer);
// LoadParamsToRecord: the view into the block. Custom values are clamped to their ranges and
// the clamped values given back in `view`; bytes the window does not show keep their values,
// except byte 0 (always 0) and the Taskor's reserved bytes 12-19 (0).
void storeView(View& view, Block& b, bool taskor, bool accelerometer);

// UpdatePorvelZoneType: the zone type of the sensor's second zone row for a zone-2 choice:
// "Flood Sensor" silent, the other uses instant, "N/A" none (the row disabled).
enum class Zone2Row { Disabled, Silent, Instant };
Zone2Row zone2Row(Zone2 z);

inline const char* kNoRecord = "Params for specified door sensor is not found.";
inline const char* kUnknownZone2Type = "Unknown type when selecting door sensor zone2 type.";

} // namespace door
