#pragma once
// The conversions of the Yarlo and Zerkin tabs between a box's text and its stored value. Each
// returns the value to store, or nothing when the box is refused (the caller shows the stored
// value again and keeps the field).
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace yarlo_conv {

// Hours or minutes shown, seconds stored: a non-empty box of whole units is stored x `unit`.
QString showScaled(std::int64_t seconds, int unit);
std::optional<std::int64_t> storeScaled(const QString& text, int unit, std::int64_t maxUnits = 0);

// Handshake values of the voice call settings, shown in ms and stored in the value's own step
// (20 ms, 10 ms or 1/16 ms); a value outside the bounds stores the fallback. `bounded` false
// (Zerkin) stores the converted value without the bounds.
struct HandshakeRule {
    int stepNumerator;   // ms per stored unit = numerator / denominator
    int stepDenominator;
    int low, high, fallback;
};
inline constexpr HandshakeRule kTone20ms{20, 1, 2, 8, 2};
inline constexpr HandshakeRule kPause10ms{10, 1, 1, 30, 1};
inline constexpr HandshakeRule kSymbol16th{1, 16, 720, 1040, 720};
inline constexpr HandshakeRule kMaxPause10ms{10, 1, 100, 300, 100};
inline constexpr HandshakeRule kMinKissoff10ms{10, 1, 20, 60, 20};
QString showHandshake(int stored, const HandshakeRule& rule);
int storeHandshake(const QString& text, const HandshakeRule& rule, bool bounded);

// A whole number within [low, high]; empty, not a number or outside refuses.
std::optional<int> storeBounded(const QString& text, int low, int high);

// LAN addresses: a text with more than three "." parts stores its first four parts; a part
// outside 0..255, or fewer parts, refuses.
QString showAddress(const std::array<std::uint8_t, 4>& bytes);
std::optional<std::array<std::uint8_t, 4>> storeAddress(const QString& text);

// The SIA IP key: 16 bytes shown as upper-case hex pairs or as text; a non-empty box is taken
// only with exactly 32 hex digits (hex) or 16 characters (text).
QString showKey(const char* key17, bool hex);
std::optional<QByteArray> storeKey(const QString& text, bool hex);

// The key box when "Show in Hex" changes (Zerkin): to hex, the typed characters (an empty box:
// the default key) as upper-case pairs; to text, the pairs as characters, while an empty box
// or one with other than hex digits gets the default key (`refused` for the latter).
struct KeyView {
    QString text;
    bool refused = false;
};
KeyView toggleKeyView(const QString& text, bool toHex, const QByteArray& defaultKey);

// A system event code: three decimal digits, one per byte; from the first three characters
// (a non-digit or a missing one stores 0).
QString showDigits(const std::uint8_t digits[3]);
std::array<std::uint8_t, 3> storeDigits(const QString& text);

// Panel-bus codes: hex digits only, stored upper-cased; empty or another character refuses.
std::optional<QString> storeHexCode(const QString& text);

// The direct PSTN connection time-out: a 16-bit number kept between 10 and 300.
std::optional<int> storePstnTimeout(const QString& text);

// The data link test period in minutes: 1..2,879 stored x 60.
std::optional<std::int64_t> storeDataLinkMinutes(const QString& text);

// Microphone gain and speaker level: 0..15 and 0..100 (Zerkin from layout 5: gain -8..15).
std::optional<int> storeGain(const QString& text, bool signedGain);
std::optional<int> storeSpeaker(const QString& text);

// An account padded with leading "0" to four characters; empty stays empty.
QString padAccount(const QString& text);
// A rule's Contact ID code padded with leading "0" to three digits.
QString padCode(const QString& text);

// Output texts: blanks removed, upper-cased.
QString outputText(const QString& text);

} // namespace yarlo_conv
