#include "link/usb/identification.h"

#include <charconv>

namespace usb {
namespace {

enum class Match { Contains, ContainsOrLeadingBlankV, Mavlet, OldFirmware };

struct IdRow {
    const char* text;
    std::uint8_t code;
    bool purpose;
    int variant;
    Match match;
};

// First match wins; the order matters ("Yarlo V" before anything shorter, "Jastel " before
// "Jastel_2G" as the device reports them).
constexpr IdRow kIdentification[] = {
    // text            code  purpose variant match
    {"Lorvik ",        9,    false,  -1,     Match::Contains},
    {"Dustan ",        12,   false,  -1,     Match::Contains},
    {"Wendar V",       8,    false,  -1,     Match::Contains},
    {"Yarlo V",        15,   false,  -1,     Match::Contains},
    {"Zerkin V",       22,   false,  -1,     Match::Contains},
    {"Fendro ",        9,    false,  -1,     Match::Contains},
    {"Vitrol",         10,   false,  -1,     Match::ContainsOrLeadingBlankV},
    {"Sarnet ",        13,   false,  -1,     Match::Contains},
    {"Jastel ",        21,   false,  0,      Match::Contains},
    {"Jastel_2G",      21,   false,  1,      Match::Contains},
    {"Nubero ",        13,   false,  -1,     Match::Contains},
    {"Talvane ",       14,   true,   0,      Match::Contains},
    {"Dravosk ",       14,   true,   0,      Match::Contains},
    {"Krastel ",       14,   true,   1,      Match::Contains},
    {"AUDIO ",         7,    true,   0,      Match::Contains},
    {"Sokira ",        16,   true,   -1,     Match::Contains},
    {"Tundel ",        19,   true,   -1,     Match::Contains},
    {"Bruvask-PRO ",   19,   true,   -1,     Match::Contains},
    {"Ferlan ",        16,   true,   -1,     Match::Contains},
    {"Mavlet ",        17,   true,   -1,     Match::Mavlet},
    {"Korvin ",        18,   true,   -1,     Match::Contains},
    {"Ostrel ",        0,    true,   -1,     Match::OldFirmware},
    {"Jendra ",        0,    true,   -1,     Match::OldFirmware},
};

// The version major of an old-firmware answer: the number after the first "V" up to the first ".".
std::optional<int> versionMajor(std::string_view text) {
    const auto v = text.find('V');
    if (v == std::string_view::npos) return std::nullopt;
    const auto dot = text.find('.', v + 1);
    const std::string_view digits = text.substr(v + 1, dot == std::string_view::npos ? text.npos : dot - v - 1);
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    int major = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), major);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    return major;
}

} // namespace

IdentifyResult identifyDevice(std::string_view text) {
    for (const IdRow& row : kIdentification) {
        const bool contains = text.find(row.text) != std::string_view::npos;
        const bool hit = contains || (row.match == Match::ContainsOrLeadingBlankV && text.substr(0, 2) == " V");
        if (!hit) continue;
        IdentifyResult r;
        r.id = {row.code, row.purpose, row.variant};
        switch (row.match) {
        case Match::Mavlet:
            if (text.find("Mavlet STARTED") != std::string_view::npos) return {IdentifyOutcome::AskAgainLater, {}};
            break;
        case Match::OldFirmware: {
            const auto major = versionMajor(text);
            if (!major) return {IdentifyOutcome::BadVersion, {}};
            if (*major == 7 || *major == 17)
                r.id = {7, true, 0};
            else if (*major == 4 || *major == 5 || *major == 15)
                r.id = {6, true, -1};
            else
                return {}; // other majors set nothing
            break;
        }
        default:
            break;
        }
        r.outcome = IdentifyOutcome::Identified;
        return r;
    }
    return {};
}

} // namespace usb
