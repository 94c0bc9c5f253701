/*
 * Turns a device's identification answer into a firmware version and uses it to pick the table row
 * that becomes the record's layout. parseVersionInto drives the path: parseFwVersion cuts the text
 * with versionTextAfterV and splits it at the dots, then firstMatchingRow searches the model's
 * table. A match is written to the record before the model's callback runs.
 */
#include "pages/common/ver.h"

#include "core/device_page_record.h"

#include <charconv>

std::optional<int> firstMatchingRow(std::span<const Ver> table, std::uint32_t major,
                                    std::uint32_t minor) {
    if (major == 0) return std::nullopt;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Ver& row = table[i];
        // Both ends count, so a row from 3 to 7 takes minors 3 and 7; where ranges overlap, table
        // order decides.
        if (row.major == major && row.minorFrom <= minor && minor <= row.minorTo)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string_view versionTextAfterV(std::string_view answer) {
    const auto at = answer.find(" V");
    if (at == std::string_view::npos) return {};
    std::string_view text = answer.substr(at + 2);
    const auto end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) text = text.substr(0, end);
    return text;
}

namespace {

std::optional<std::uint32_t> wholeNumber(std::string_view s) {
    // Nine digits at most: 999999999 still fits 32 bits, so the conversion below cannot overflow.
    if (s.empty() || s.size() > 9) return std::nullopt;
    std::uint32_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12b" is refused, not read as 12.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::optional<FwVersion> parseFwVersion(std::string_view answer) {
    if (answer.find(" V") == std::string_view::npos) return std::nullopt;
    std::string_view text = versionTextAfterV(answer);
    const auto dot1 = text.find('.');
    if (dot1 == std::string_view::npos) return std::nullopt;
    const auto dot2 = text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return std::nullopt;
    const auto major = wholeNumber(text.substr(0, dot1));
    const auto minor = wholeNumber(text.substr(dot1 + 1, dot2 - dot1 - 1));
    if (!major || !minor) return std::nullopt;
    std::string_view rest = text.substr(dot2 + 1);
    // "045b" gives build 4, from "04"; a third part without leading digits leaves build 0.
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 2 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    FwVersion v{*major, *minor, 0};
    if (digits > 0) v.build = *wholeNumber(rest.substr(0, digits));
    return v;
}

bool parseVersionInto(std::string_view answer, std::span<const Ver> table, DevicePageRecord& record,
                      bool usbConnection, const std::function<void(int row, const FwVersion& v)>& onMatch) {
    if (usbConnection) {
        record.PasswordPending = 0;
        record.BlockedAction = 0;
    }
    // Cleared before the parse so that a value set by onMatch stays. LayoutIndex and VersionKnown
    // keep their old values when nothing matches.
    record.FeatureLevel = 0;
    bool matched = false;
    if (const auto v = parseFwVersion(answer)) {
        if (const auto row = firstMatchingRow(table, v->major, v->minor)) {
            matched = true;
            record.LayoutIndex = *row;
            record.VersionKnown = 1;
            onMatch(*row, *v);
        }
    }
    setFieldText(record.FwVersionText, versionTextAfterV(answer));
    return matched;
}
