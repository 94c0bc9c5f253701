#pragma once
// One row of a firmware-version table and the first-match rule every model shares.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

struct DevicePageRecord;

struct Ver {
    std::string_view label;   // display and log text only, never parsed
    std::uint32_t minorFrom;  // lowest minor covered
    std::uint32_t minorTo;    // highest minor covered, inclusive
    std::uint32_t major;      // 0 marks a placeholder row that no version selects
};

// The first row whose major equals `major` and whose minor range holds `minor`. Placeholder rows
// (major 0) never match, so a version that parses as 0.x cannot pick a row without a layout.
std::optional<int> firstMatchingRow(std::span<const Ver> table, std::uint32_t major,
                                    std::uint32_t minor);

// A firmware version "major.minor.build..." as reported after " V".
struct FwVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};

// Parses the text after the first " V" of an identification answer. Major and minor must be plain
// decimal numbers; the build is taken from the leading digits of the third part, at most two of
// them. Empty when there is no " V", fewer than three parts, or major/minor do not parse.
std::optional<FwVersion> parseFwVersion(std::string_view answer);

// The text after the first " V" up to the line end (CR/LF excluded), or empty without " V".
std::string_view versionTextAfterV(std::string_view answer);

// The version parse every model shares: for the USB record PasswordPending and BlockedAction are
// cleared, FeatureLevel is reset; on a row match LayoutIndex and VersionKnown are set and
// `onMatch` sets the model's own fields; in every case FwVersionText is stored. True on a match.
bool parseVersionInto(std::string_view answer, std::span<const Ver> table, DevicePageRecord& record,
                      bool usbConnection, const std::function<void(int row, const FwVersion& v)>& onMatch);
