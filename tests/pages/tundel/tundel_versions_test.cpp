// The Tundel version table and parser, and the firmware check the firmware manager asks.
#include "pages/tundel/tundel_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(TundelVersions, AnswersMapToTheirStoredRows) {
    struct Case {
        const char* answer;
        bool matched;
        int row;
        int featureLevel;
        int variant;
    };
    // The stored row isn't computed from the version: 1.5 and 2.0 share row 5, while 1.6 goes to
    // row 7. The feature level also depends on the last number: 2.0.05 has none, 2.0.06 has 1.
    const Case cases[] = {
        {"Tundel V1.0.02", true, 0, 0, 0},
        {"Tundel V1.4.09", true, 4, 0, 0},
        {"Tundel V1.5.07", true, 5, 0, 0},   // 1.5 is stored as 2.0, without the feature level
        {"Tundel V2.0.05", true, 5, 0, 0},
        {"Tundel V2.0.06", true, 5, 1, 0},
        {"Tundel V1.6.01", true, 7, 0, 0},
        {"Tundel V2.1.04", true, 8, 0, 0},   // 2.1 is stored as 1.7 (C8)
        {"Tundel V2.2.01", true, 10, 0, 0},
        {"Tundel V2.3.01", true, 11, 0, 0},
        {"Tundel V2.5.03", true, 13, 0, 0},
        {"Tundel V2.5.03 Bruvask.20", true, 13, 0, 1},
        {"Tundel V2.6.01", false, -1, 0, 0},
        {"Tundel V3.0.01", false, -1, 0, 0},
        {"Tundel", false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto r = std::make_unique<DevicePageRecord>();
        std::memset(r.get(), 0, sizeof(DevicePageRecord));
        // The record starts with leftovers from another panel, so a field the parser forgets to
        // reset shows up. An answer that doesn't match must leave the row at -1 yet still clear
        // the variant, the feature level and the suffix.
        r->LayoutIndex = -1;
        r->ModelVariant = 1;
        r->FeatureLevel = 1;
        std::strcpy(r->FwVersionSuffix, " Z");
        EXPECT_EQ(VersionParserTundel(c.answer, *r, true), c.matched);
        EXPECT_EQ(r->LayoutIndex, c.row);
        EXPECT_EQ(r->FeatureLevel, c.featureLevel);
        EXPECT_EQ(r->ModelVariant, c.variant);
        EXPECT_EQ(r->VersionKnown, c.matched ? 1 : 0);
        EXPECT_STREQ(r->FwVersionSuffix, "");
    }
    auto r = std::make_unique<DevicePageRecord>();
    VersionParserTundel("Tundel V2.5.03 Bruvask.20 extra words\r\n", *r, true);
    EXPECT_STREQ(r->FwVersionText, "2.5.03 Bruvask.20 e");  // cut to 19 characters
}

TEST(TundelVersions, StoredRowsHaveLayoutsAndLabels) {
    // Indexed by stored row, with -1 for rows 6 and 9, which have neither a layout nor a label.
    // Rows 8 and 10 share layout 7, so a layout number can't be turned back into a row.
    const int layouts[] = {0, 1, 2, 3, 4, 5, -1, 6, 7, -1, 7, 8, 9, 10};
    for (int row = 0; row < kTundelRowCount; ++row) {
        const auto l = tundelLayoutOfRow(row);
        EXPECT_EQ(l ? *l : -1, layouts[row]) << row;
        EXPECT_EQ(tundelVersionLabel(row).empty(), layouts[row] < 0) << row;
    }
    EXPECT_EQ(tundelVersionLabel(13), "V2.05.xx");
    EXPECT_EQ(tundelVersionLabel(5), "V1.05.xx");
    EXPECT_FALSE(tundelLayoutOfRow(14));
    EXPECT_FALSE(tundelLayoutOfRow(-1));
}

TEST(TundelVersions, FirmwareIsAvailableWhenARowHasItsMajorAndMiddle) {
    struct Case {
        int major, middle;
        bool available;
    };
    // The last number is 99 throughout, and known versions are still available, so only major and
    // middle decide.
    for (const Case& c : {Case{2, 3, true}, Case{2, 5, true}, Case{2, 6, false}, Case{1, 5, true},
                          Case{1, 8, false}, Case{3, 0, false}}) {
        EXPECT_EQ(IsTundelFwVersionAvailable(c.major, c.middle, 99), c.available) << c.major << "." << c.middle;
    }
}

} // namespace
