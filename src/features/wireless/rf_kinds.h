#pragma once
// Wireless ids and the wireless-kind table. A wireless id is exactly eight hexadecimal digits,
// upper case; its first two digits are the kind, and the kind decides the device's model name,
// picture, description, which commands it takes, how its values show and which limits apply
// when it is enrolled. Every command line the tool builds for a device goes through here, so
// only a valid id of a known kind ever reaches the wire.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace rf {

// Where a kind's display name comes from.
enum class NameSource : std::uint8_t {
    Setting,   // the model's display name in the tool's device-name settings
    Fixed,     // the model name itself
    LankorA,   // the Lankor name setting followed by "A"
};

enum class TestCommand : std::uint8_t { None, Siren, Smoke, Other };

struct RfKind {
    std::uint8_t kind;        // the id's first byte
    int type;                 // object-type number of the window and its tiles
    const char* model;
    NameSource name;
    int picture;              // index into the window's kind pictures
    bool test;                // the test command is offered
    bool reset;               // the reset command is offered (Morvik and Talvane windows)
    const char* description;  // English default shown under the name; nullptr: none
};

// The 24 kinds, in the table's order.
std::span<const RfKind> rfKindTable();

// "0b123456" -> "0B123456"; nothing unless the text is exactly eight hex digits.
std::optional<QString> normalizeRfId(const QString& text);

// The row of the id's kind; nullptr for an id that is not eight hex digits or whose kind is
// outside the table.
const RfKind* rfKindOf(const QString& id);
std::optional<std::uint8_t> rfKindByte(const QString& id);

// Display names from the tool's device-name settings, by model name; unset: the model name.
using DeviceNames = std::function<QString(const QString& model)>;

// The id's display name; "-Unknown-" for a kind outside the table or an id that is not valid.
QString GetRfNameByRfid(const QString& id, const DeviceNames& names = {});
// True when the id is valid and its kind is one of the table's rows.
bool IsRFIDApproved(const QString& id);
// The lost-device time rule: kind 07 60..600 seconds, every other kind 5..600.
bool IsNSTtimeValid(const QString& id, int value);

// ---- per-kind rules ----
bool isKeypadKind(std::uint8_t kind);        // 03, 18, 1A: at most 4 of them together
bool isRepeaterKind(std::uint8_t kind);      // 11: at most 4
bool isFixedEnrolmentKind(std::uint8_t kind); // 0F: neither enrolled nor removed from the tool
bool isSupervisedKind(std::uint8_t kind);    // not the keyfobs 09, 0C, 12
bool isBatteryShownKind(std::uint8_t kind);  // not the repeater 0F
bool hasKeypadStatusLine(std::uint8_t kind);
TestCommand testCommandOf(std::uint8_t kind);
inline constexpr int kKeypadLimit = 4;
inline constexpr int kRepeaterLimit = 4;

// The version as shown: kind 18 major "." minor (value / 100, value % 100), others the number.
QString versionText(std::uint8_t kind, int value);

// Command lines, each ended by CR; nothing for an id that is not valid or not of a known kind,
// or a kind that has no such command. `olderSiren`: the siren test of the older firmware.
std::optional<QByteArray> testCommandLine(const QString& id, bool olderSiren);
std::optional<QByteArray> resetCommandLine(const QString& id);
std::optional<QByteArray> enrolCommandLine(const QString& id, bool custom);
std::optional<QByteArray> removeCommandLine(const QString& id);
std::optional<QByteArray> nodeInfoCommandLine(const QString& id);

// ---- signal level ----
// From the one-byte radio value: 0 gives 0, any other v gives (222 x (v - 161)) / 100, truncated
// toward zero (2.22 x (dBm + 95) with dBm = v - 256).
int rfSignalLevel(int byte);
// The same from its two hex digits; nothing when they do not parse.
std::optional<int> rfSignalFromHex(QStringView twoDigits);

enum class SignalBand : std::uint8_t { NotKnown, TooLow, Low, MediumLow, Medium, High };
// Below 25 too low, below 35 low, below 55 medium-low, below 75 medium, else high; a negative
// level is not known ("N/A").
SignalBand signalBand(int level);
// The level as a tile shows it: clamped to 100, "N/A" when negative.
QString signalText(int level);

} // namespace rf
