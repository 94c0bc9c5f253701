/*
 * Checks how the Velmora and Sokira version parsers turn a device's answer into a layout index, a
 * feature level and a kept version text in a DevicePageRecord. The table test presets the record
 * with non-zero values, so it also shows what a parse resets. The last test covers the opposite
 * direction, from layout index to file label.
 */
#include "pages/wireless_panels/wireless_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct VersionCase {
    bool sokira;
    const char* answer;
    // When false, layout is not compared, but feature still is.
    bool matched;
    int layout;
    int feature;
};

TEST(WirelessVersions, RowsAndFeatureLevelsByModel) {
    const VersionCase kCases[] = {
        {false, "Ostrel V4.3.01\r\n", true, 0, 0},
        {false, "Ostrel V5.0.02", true, 2, 0},
        {false, "Ostrel V5.1.02", true, 2, 0},
        {false, "Ostrel V5.5.03", true, 6, 0},
        {false, "Ostrel V5.5.04", true, 6, 1},
        {false, "Jendra V15.5.03", true, 7, 0},  // never row 8 by its version
        {false, "Jendra V15.5.04", true, 7, 1},
        {false, "Ostrel V5.6.04", true, 9, 0},
        {false, "Ostrel V5.6.05", true, 9, 1},
        {false, "Ostrel V15.6.05", true, 10, 1},
        {false, "Ostrel V15.6.123", true, 10, 1},  // build: first two digits
        {false, "Ostrel V5.7.01", false, 0, 0},
        {false, "Ostrel V15.6", false, 0, 0},     // two parts only
        {true, "Sokira V1.0.20", true, 0, 0},
        {true, "Sokira V1.1.14", true, 1, 0},
        {true, "Sokira V1.1.15", true, 1, 1},
        {true, "Sokira V1.3.05", true, 3, 0},
        {true, "Sokira V2.0.01", false, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.answer);
        DevicePageRecord r{};
        r.PasswordPending = 1;
        r.BlockedAction = 4;
        // Stale on purpose: each parse must overwrite it, even for an answer that matches no row.
        r.FeatureLevel = 7;
        const bool got = c.sokira ? VersionParserSokira(c.answer, r, true) : VersionParserVelmora(c.answer, r, true);
        EXPECT_EQ(got, c.matched);
        EXPECT_EQ(r.FeatureLevel, c.feature);
        EXPECT_EQ(r.VersionKnown, c.matched ? 1 : 0);
        if (c.matched) {
            EXPECT_EQ(r.LayoutIndex, c.layout);
        }
        // Both are cleared whether or not the version matched.
        EXPECT_EQ(r.PasswordPending, 0);
        EXPECT_EQ(r.BlockedAction, 0);
    }
}

TEST(WirelessVersions, FirmwareTextIsKeptAndOnlyTheUsbRecordClearsItsPending) {
    DevicePageRecord r{};
    r.PasswordPending = 1;
    VersionParserVelmora("Ostrel V15.6.05.1234567890123\r\n", r, false);
    // The 21 characters after the "V" are cut to 19. Wrapping the field in std::string compares
    // contents, not pointers.
    EXPECT_EQ(std::string(r.FwVersionText), std::string("15.6.05.12345678901"));
    EXPECT_EQ(r.PasswordPending, 1);
}

TEST(WirelessVersions, FileLabels) {
    EXPECT_EQ(velmoraVersionLabel(0), "V4.03.xx");
    // Layout 8 has a label, although the V15.5 answers above select 7.
    EXPECT_EQ(velmoraVersionLabel(8), "V15.05.xx");
    EXPECT_EQ(velmoraVersionLabel(9), "V5.06.xx");
    EXPECT_EQ(velmoraVersionLabel(10), "V15.06.xx");
    // One past the last row gives an empty label.
    EXPECT_EQ(velmoraVersionLabel(11), "");
    EXPECT_EQ(sokiraVersionLabel(0), "V1.00.xx");
    EXPECT_EQ(sokiraVersionLabel(3), "V1.03.xx");
    EXPECT_EQ(sokiraVersionLabel(4), "");
}

} // namespace
