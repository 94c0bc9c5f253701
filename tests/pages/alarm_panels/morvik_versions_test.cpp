#include "pages/alarm_panels/morvik_versions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct VersionCase {
    const char* answer;
    bool matched;
    int row;         // expected LayoutIndex (unchanged value 99 when not matched)
    int feature;
    int audio;
    const char* fwText;
};

constexpr VersionCase kCases[] = {
    {"Ostrel V7.2.5\n", true, 0, 0, 0, "7.2.5"},
    {"Ostrel V7.0.1", true, 0, 0, 0, "7.0.1"},
    {"Ostrel V7.13.1", true, 15, 0, 0, "7.13.1"},
    {"Jendra V7.14.1\r\n", true, 15, 0, 0, "7.14.1"},
    {"Ostrel V17.11.9", true, 11, 1, 0, "17.11.9"},
    {"Ostrel V17.11.12", true, 11, 2, 0, "17.11.12"},
    {"Ostrel V7.11.7", true, 9, 0, 0, "7.11.7"},
    {"Ostrel V7.11.10", true, 9, 2, 0, "7.11.10"},
    {"Ostrel V17.14.3", true, 16, 1, 0, "17.14.3"},
    {"Ostrel V17.14.2", true, 16, 0, 0, "17.14.2"},
    {"Ostrel V7.16.3", true, 18, 0, 0, "7.16.3"},
    {"AUDIO V7.9.1", true, 7, 0, 1, "7.9.1"},
    {"Ostrel V7.9.1 AUDIO", true, 7, 0, 1, "7.9.1 AUDIO"},
    // The build is taken from its leading digits.
    {"Ostrel V17.11.8b", true, 11, 1, 0, "17.11.8b"},
    // No row: unknown minor, placeholder rows (major 0), unparsable parts, too few parts.
    {"Ostrel V7.17.1", false, 99, 0, 0, "7.17.1"},
    {"Ostrel V0.0.1", false, 99, 0, 0, "0.0.1"},
    {"Ostrel Vx.2.1", false, 99, 0, 0, "x.2.1"},
    {"Ostrel V7.x.1", false, 99, 0, 0, "7.x.1"},
    {"Ostrel V7.2", false, 99, 0, 0, "7.2"},
    {"Ostrel 7.2.1", false, 99, 0, 0, ""},
    {"Ostrel V12345678901234567890.1.1", false, 99, 0, 0, "1234567890123456789"},
};

TEST(VersionParserMorvik, TableOfAnswers) {
    for (const auto& c : kCases) {
        auto rec = std::make_unique<DevicePageRecord>();
        rec->LayoutIndex = 99;
        rec->PasswordPending = 1;
        rec->BlockedAction = 2;
        EXPECT_EQ(VersionParserMorvik(c.answer, *rec, true), c.matched) << c.answer;
        EXPECT_EQ(rec->LayoutIndex, c.row) << c.answer;
        EXPECT_EQ(rec->FeatureLevel, c.feature) << c.answer;
        EXPECT_EQ(rec->AudioVariant, c.audio) << c.answer;
        EXPECT_EQ(rec->VersionKnown, c.matched ? 1 : 0) << c.answer;
        EXPECT_EQ(fieldText(rec->FwVersionText), c.fwText) << c.answer;
        EXPECT_EQ(rec->PasswordPending, 0);
        EXPECT_EQ(rec->BlockedAction, 0);
    }
}

TEST(VersionParserMorvik, RemoteRecordKeepsPasswordState) {
    auto rec = std::make_unique<DevicePageRecord>();
    rec->PasswordPending = 1;
    rec->BlockedAction = 1;
    EXPECT_TRUE(VersionParserMorvik("Ostrel V7.16.3", *rec, false));
    EXPECT_EQ(rec->PasswordPending, 1);
    EXPECT_EQ(rec->BlockedAction, 1);
}

TEST(FirstMatchingRow, PlaceholderRowsAreNeverChosen) {
    // Row 10 and row 14 have major 0; a 0.x version selects neither.
    for (std::uint32_t minor : {0u, 1u, 11u})
        EXPECT_FALSE(firstMatchingRow(Vertions_Morvik, 0, minor).has_value()) << minor;
    EXPECT_EQ(firstMatchingRow(Vertions_Morvik, 17, 11), 11);
    EXPECT_EQ(firstMatchingRow(Vertions_Morvik, 17, 12), 13);
}

TEST(MorvikVersionLabel, FileLabels) {
    EXPECT_EQ(morvikVersionLabel(0), "V7.02.xx");
    EXPECT_EQ(morvikVersionLabel(14), "V17.11.xx");
    EXPECT_EQ(morvikVersionLabel(15), "V7.14.xx");
    EXPECT_EQ(morvikVersionLabel(18), "V7.16.xx");
    EXPECT_EQ(morvikVersionLabel(10), "");
    EXPECT_EQ(morvikVersionLabel(19), "");
}

} // namespace
