#include "pages/device_windows/korvin_versions.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* answer;
    int row;     // -1: no match
    int layout;
};
constexpr VersionCase kVersions[] = {
    {"Korvin 1.0.4\n", 0, 0},
    {"Korvin 1.0.0", 0, 0},
    {"Korvin 1.1.9\r\n", 1, 1},
    {"Korvin 2.0.3\n", 2, 1},
    {"Korvin 2.0.77.5", 2, 1},
    {"Korvin 2.1.0", -1, -1},   // no row for minor 1 of major 2
    {"Korvin 3.0.0", -1, -1},
    {"Korvin 1.0", -1, -1},     // fewer than three parts
    {"Korvin 1.0.x", -1, -1},   // build not an integer
    {"Korvin V1.0.4", -1, -1},  // the major is not an integer
    {"Korvin", -1, -1},         // no blank
};

TEST(KorvinVersions, FirstThreePartsPickTheRowAndRowTwoUsesLayoutOne) {
    for (const auto& c : kVersions) {
        const auto v = VerKorvinOf(c.answer);
        if (c.row < 0) {
            EXPECT_FALSE(v.has_value()) << c.answer;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.answer;
        EXPECT_EQ(v->row, c.row) << c.answer;
        EXPECT_EQ(v->layout, c.layout) << c.answer;
    }
}

TEST(KorvinVersions, VersionTextIsWhatFollowsTheFirstBlankWithoutLineEnd) {
    EXPECT_EQ(korvinVersionText("Korvin 2.0.3\r\n"), "2.0.3");
    EXPECT_EQ(korvinVersionText("Korvin 1.0.4 beta\n"), "1.0.4 beta");
    EXPECT_EQ(korvinVersionText("Korvin"), "");
}

} // namespace
