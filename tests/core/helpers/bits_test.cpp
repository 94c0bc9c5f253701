#include "core/helpers/bits.h"

#include <gtest/gtest.h>

TEST(BitHelpers, CheckBoxBitsRoundTripAndTouchOnlyTheirBit) {
    MapControlAccess c;
    c.add("cb");
    SetBitFromCheckBox(c, "cb", 0b0000'0100, 2);
    EXPECT_TRUE(c.checked("cb"));
    SetBitFromCheckBox(c, "cb", 0b1111'1011, 2);
    EXPECT_FALSE(c.checked("cb"));

    std::uint8_t v = 0xFF;
    GetBitFromCheckBox(c, "cb", v, 7);
    EXPECT_EQ(v, 0x7F);
    c.setChecked("cb", true);
    GetBitFromCheckBox(c, "cb", v, 7);
    EXPECT_EQ(v, 0xFF);

    std::uint32_t w = 0;
    GetBitFromCheckBox_cid(c, "cb", w, 31);
    EXPECT_EQ(w, 0x80000000u);
    SetBitFromCheckBox_cid(c, "cb", 0x7FFFFFFFu, 31);
    EXPECT_FALSE(c.checked("cb"));
    c.setChecked("cb", false);
    GetBitFromCheckBox_cid(c, "cb", w, 31);
    EXPECT_EQ(w, 0u);

    SetBytes(c, "cb", 0x03);
    EXPECT_TRUE(c.checked("cb"));
    SetBits(c, "cb", 0x03, 3);
    EXPECT_FALSE(c.checked("cb"));
    EXPECT_EQ(GetBits(0x00, true, 4), 0x10);
    EXPECT_EQ(GetBits(0xFF, false, 0), 0xFE);
    EXPECT_EQ(GetBytes(0x80, true), 0x81);
}

TEST(BitHelpers, MissingControlReadsUncheckedAndIgnoresWrites) {
    MapControlAccess c;
    SetBitFromCheckBox(c, "none", 0xFF, 0);
    std::uint8_t v = 0x01;
    GetBitFromCheckBox(c, "none", v, 0);
    EXPECT_EQ(v, 0x00);
}

struct EditCase { const char* text; std::uint8_t value; };
constexpr EditCase kLeading[] = {
    {"12", 12}, {"255", 255}, {"256", 0}, {"300", 44}, {"12ab", 12}, {"abc", 0}, {"", 0},
    {" 7", 0}, {"-5", 0}, {"99999999999999999999", 255}, {"007", 7},
};

TEST(GetIntFromEdit, LeadingNumberTruncatedToEightBits) {
    MapControlAccess c;
    c.add("ed");
    for (auto [text, value] : kLeading) {
        c.setText("ed", QString::fromLatin1(text));
        std::uint8_t v = 0xAA;
        GetIntFromEdit(c, "ed", v);
        EXPECT_EQ(v, value) << text;
    }
    SetIntFromEdit(c, "ed", 200);
    EXPECT_EQ(c.text("ed"), "200");
}

TEST(GetIntFromEdit, RangeCheckedVariantRefusesWhatWouldWrap) {
    MapControlAccess c;
    c.add("ed");
    struct Case { const char* text; bool ok; std::uint8_t value; };
    const Case cases[] = {{"12", true, 12}, {" 42 ", true, 42}, {"255", false, 0}, {"256", false, 0},
                          {"12ab", false, 0}, {"", false, 0}, {"-1", false, 0}, {"0", false, 0},
                          {"60", true, 60}, {"61", false, 0}};
    for (auto [text, ok, value] : cases) {
        c.setText("ed", QString::fromLatin1(text));
        std::uint8_t v = 0xAA;
        EXPECT_EQ(GetIntFromEditInRange(c, "ed", v, 1, 60), ok) << text;
        EXPECT_EQ(v, ok ? value : 0xAA) << text;
    }
}

TEST(OutputOption, ChoiceFollowsBitsOneAndTwo) {
    MapControlAccess c;
    c.addChoice("act", {"Turn ON", "Turn OFF", "TOGGLE"}, 1);
    SetOutputOption(c, "act", 0b000);
    EXPECT_EQ(c.text("act"), "Turn ON");
    SetOutputOption(c, "act", 0b011);
    EXPECT_EQ(c.text("act"), "Turn OFF");
    SetOutputOption(c, "act", 0b101);
    EXPECT_EQ(c.text("act"), "TOGGLE");
    SetOutputOption(c, "act", 0b110);  // 3 leaves the choice as it was
    EXPECT_EQ(c.text("act"), "TOGGLE");

    EXPECT_EQ(GetOutputOption("Turn ON"), 0);
    EXPECT_EQ(GetOutputOption("Turn OFF"), 2);
    EXPECT_EQ(GetOutputOption("TOGGLE"), 4);
    EXPECT_EQ(GetOutputOption("something"), 0);
    const OutputOptionTexts lt{"Įjungti", "Išjungti", "Perjungti"};
    EXPECT_EQ(GetOutputOption(QString::fromUtf8("Išjungti"), lt), 2);
}
