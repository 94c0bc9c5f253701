/*
 * Reads the version out of a device's text answer and maps it to a firmware row and a layout
 * index. Each step builds on the one before: cut the text, split it into three numbers, look up
 * major and minor. A failure at any step comes back as an empty result.
 */
#include "pages/device_windows/korvin_versions.h"

#include <charconv>

namespace {

// Indexed by the row in Vertions_korvin, so a row added there needs an entry here.
constexpr int kRowLayout[] = {0, 1, 1};

bool parseInt(std::string_view s, std::uint32_t& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

std::string_view korvinVersionText(std::string_view answer) {
    const std::size_t blank = answer.find(' ');
    if (blank == std::string_view::npos) return {};
    std::string_view v = answer.substr(blank + 1);
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r' || v.back() == '\0')) v.remove_suffix(1);
    return v;
}

std::optional<DevWindowVersion> devWindowVersionOf(std::string_view answer) {
    std::string_view v = korvinVersionText(answer);
    if (v.empty()) return std::nullopt;
    std::uint32_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t dot = v.find('.');
        if (!parseInt(v.substr(0, dot), parts[i])) return std::nullopt;
        if (i < 2) {
            if (dot == std::string_view::npos) return std::nullopt;
            v.remove_prefix(dot + 1);
        }
    }
    return DevWindowVersion{parts[0], parts[1], parts[2]};
}

std::optional<VerKorvin> VerKorvinOf(std::string_view answer) {
    const std::optional<DevWindowVersion> v = devWindowVersionOf(answer);
    if (!v) return std::nullopt;
    const std::optional<int> row = firstMatchingRow(Vertions_korvin, v->major, v->minor);
    if (!row) return std::nullopt;
    return VerKorvin{*row, kRowLayout[*row]};
}
