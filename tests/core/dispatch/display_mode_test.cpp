#include "core/dispatch/display_mode.h"

#include "core/device_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

DisplayDecision decision(std::uint8_t code, const char* path, int mode, int configPresent, int layout,
                         int variant = 0) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    DevicePageRecord& r = buf->records[0];
    r.ConfigPresent = configPresent;
    r.LayoutIndex = layout;
    r.ModelVariant = variant;
    for (const DisplayChange& c : displayModeChanges(code, r, mode))
        if (std::strcmp(c.item->path, path) == 0) return c.decision;
    ADD_FAILURE() << int(code) << " has no item " << path;
    return DisplayDecision::Untouched;
}

constexpr auto Show = DisplayDecision::Show;
constexpr auto Hide = DisplayDecision::Hide;
constexpr auto Untouched = DisplayDecision::Untouched;

} // namespace

TEST(DisplayMode, AdvancedShowsStandardHidesAndLoadedLayoutsHideInBoth) {
    struct Case { std::uint8_t code; const char* path; int mode, loaded, layout; DisplayDecision want; };
    using namespace devcode;
    const Case cases[] = {
        {Morvik, "MS Settings", 1, 0, 0, Show},
        {Morvik, "MS Settings", 0, 1, 20, Hide},
        {Kemora, "Management > Event Log", 1, 1, 7, Hide},
        {Kemora, "Management > Event Log", 1, 1, 8, Show},
        {Kemora, "Management > Event Log", 1, 0, 3, Show},  // no configuration: no layout rule
        {Quenta, "MS Settings", 1, 1, 2, Hide},             // exactly layout 2
        {Quenta, "MS Settings", 1, 1, 1, Show},
        {Velmora, "Zones > On Board > zone 2 Force", 1, 1, 8, Hide},
        {Velmora, "Zones > On Board > zone 2 Force", 1, 1, 9, Show},
        {Sokira, "Zones > On Board > zone 2 Force", 1, 1, 0, Show},
        {Wendar, "Advanced > Voice Calls Settings", 1, 1, 5, Hide},
        {Wendar, "Advanced > Voice Calls Settings", 1, 1, 6, Show},
        {Wendar, "Advanced > Voice Calls Settings", 0, 1, 6, Untouched},
        {Yarlo, "Advanced > Voice Calls Settings", 1, 0, 0, Show},
        {Zerkin, "Advanced > Voice Calls Settings", 0, 0, 0, Untouched},
        {Zerkin, "System > Advanced", 0, 0, 0, Hide},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decision(c.code, c.path, c.mode, c.loaded, c.layout), c.want)
            << int(c.code) << " " << c.path << " mode " << c.mode << " layout " << c.layout;
}

TEST(DisplayMode, TalvaneSystemTabOnlyForVariantZero) {
    EXPECT_EQ(decision(devcode::Talvane, "System", 0, 1, 10, 0), Hide);
    EXPECT_EQ(decision(devcode::Talvane, "System", 0, 1, 10, 1), Untouched);
    EXPECT_EQ(decision(devcode::Talvane, "System", 1, 1, 10, 2), Untouched);
    EXPECT_EQ(decision(devcode::Talvane, "MS Settings", 0, 1, 10, 2), Hide);
}

TEST(DisplayMode, DeviceWindowsAndCodesWithoutModelHaveNothing) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    for (std::uint8_t code : {devcode::Mavlet, devcode::Korvin, std::uint8_t(11), std::uint8_t(20)})
        EXPECT_TRUE(displayModeChanges(code, buf->records[0], 1).empty()) << int(code);
    EXPECT_EQ(displayModeChanges(devcode::Tundel, buf->records[0], 1).size(), 9u);
}
