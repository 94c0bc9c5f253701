// The Yarlo and Zerkin tab conversions as one table of the edge cases that matter.
#include "pages/communicators/yarlo_conversions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace yarlo_conv;

TEST(YarloConversions, RefusedAndStoredValues) {
    struct Case {
        const char* what;
        // An empty optional means the typed text is refused, which differs from storing 0: "0"
        // hours is a valid value, while "1x" is no value.
        std::optional<std::int64_t> got;
        std::optional<std::int64_t> expected;
    };
    // Hours and minutes are stored as seconds, so 24 becomes 24 * 3600 = 86400. The data link
    // accepts 1 to 2879 minutes, just under 48 hours. The PSTN time-out has two stages: 5 and 900
    // are pulled to the limits 10 and 300, but 70000 is refused outright. The flag of storeGain
    // opens the negative range, where -1 passes and -9 does not.
    const Case cases[] = {
        {"run test every 24 h", storeScaled("24", 3600), 86400},
        {"restart every 0 h", storeScaled("0", 3600), 0},
        {"hours not a number", storeScaled("1x", 3600), std::nullopt},
        {"hours empty", storeScaled("", 3600), std::nullopt},
        {"data link 2879 min", storeDataLinkMinutes("2879"), 2879 * 60},
        {"data link 2880 min", storeDataLinkMinutes("2880"), std::nullopt},
        {"data link 0 min", storeDataLinkMinutes("0"), std::nullopt},
        {"speaker 100", storeSpeaker("100"), 100},
        {"speaker 101 refused", storeSpeaker("101"), std::nullopt},
        {"gain 15", storeGain("15", false), 15},
        {"gain 16 refused", storeGain("16", false), std::nullopt},
        {"Zerkin L4 gain -1 refused", storeGain("-1", false), std::nullopt},
        {"Zerkin L5 gain -1 accepted", storeGain("-1", true), -1},
        {"Zerkin L5 gain -9 refused", storeGain("-9", true), std::nullopt},
        {"PSTN time-out 5 kept at 10", storePstnTimeout("5"), 10},
        {"PSTN time-out 900 kept at 300", storePstnTimeout("900"), 300},
        {"PSTN time-out 70000 refused", storePstnTimeout("70000"), std::nullopt},
        {"PSTN time-out text refused", storePstnTimeout("abc"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(YarloConversions, HandshakeValuesInMilliseconds) {
    struct Case {
        const char* typed;
        // Carries the unit, the bounds and the fallback. A value outside the bounds takes the
        // fallback, not the nearest limit.
        HandshakeRule rule;
        bool bounded;
        int stored;
    };
    // The typed milliseconds are first turned into units and then checked. With kSymbol16th, 50
    // gives 50 * 16 = 800, while 70 gives 1120, is out of range and becomes 720. With kPause10ms,
    // 300 gives 30 and passes, but 310 gives 31 and falls back to 1.
    const Case cases[] = {
        {"200", kTone20ms, true, 2},   // 10 units is out of 2..8: the fallback
        {"200", kTone20ms, false, 10}, // Zerkin: no bounds
        {"160", kTone20ms, true, 8},   {"40", kTone20ms, true, 2},   {"x", kTone20ms, true, 2},
        {"300", kPause10ms, true, 30}, {"310", kPause10ms, true, 1},
        {"50", kSymbol16th, true, 800}, {"70", kSymbol16th, true, 720},
        {"3000", kMaxPause10ms, true, 300}, {"500", kMinKissoff10ms, true, 50}, {"700", kMinKissoff10ms, true, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(storeHandshake(c.typed, c.rule, c.bounded), c.stored) << c.typed;
    // Showing reverses the unit conversion: 2 * 20 = 40 ms, and below 800 / 16 = 50 ms.
    EXPECT_EQ(showHandshake(2, kTone20ms), "40");
    EXPECT_EQ(showHandshake(800, kSymbol16th), "50");
}

TEST(YarloConversions, AddressesKeysCodesAndTexts) {
    using A = std::array<std::uint8_t, 4>;
    EXPECT_EQ(storeAddress("192.168.1.30"), (A{192, 168, 1, 30}));
    // Parts after the fourth are ignored, whereas fewer than four refuse the whole address.
    EXPECT_EQ(storeAddress("10.0.0.1.7"), (A{10, 0, 0, 1}));
    // 300 cut to one byte would be 44, a valid but wrong address, so the range has to be checked
    // before narrowing.
    EXPECT_EQ(storeAddress("192.168.1.300"), std::nullopt);  // never 44
    EXPECT_EQ(storeAddress("192.168.1"), std::nullopt);      // two dots keep the stored address
    EXPECT_EQ(storeAddress("a.b.c.d"), std::nullopt);
    EXPECT_EQ(showAddress(A{10, 0, 0, 1}), "10.0.0.1");

    // Sixteen characters and the terminating zero.
    char key[17] = "0123456789ABCDEF";
    // Each key byte is shown as two hex digits, '0' being 0x30, so 16 characters take 32 digits.
    EXPECT_EQ(showKey(key, true), "30313233343536373839414243444546");
    EXPECT_EQ(showKey(key, false), "0123456789ABCDEF");
    EXPECT_EQ(storeKey("0123456789ABCDE", false), std::nullopt);  // 15 characters refused
    EXPECT_EQ(storeKey("0123456789ABCDEF", false), QByteArray("0123456789ABCDEF"));
    EXPECT_EQ(storeKey("30313233343536373839414243444546", true), QByteArray("0123456789ABCDEF"));
    EXPECT_EQ(storeKey("3031323334353637383941424344454G", true), std::nullopt);
    EXPECT_EQ(storeKey("", true), QByteArray());

    using D = std::array<std::uint8_t, 3>;
    EXPECT_EQ(storeDigits("12"), (D{1, 2, 0}));
    // A character that is not a digit stores 0 in its own place, so the 7 stays third; a missing
    // digit also gives 0, and a fourth is dropped.
    EXPECT_EQ(storeDigits("9a7"), (D{9, 0, 7}));
    EXPECT_EQ(storeDigits("1234"), (D{1, 2, 3}));
    const std::uint8_t digits[3] = {1, 2, 0};
    // The padding zero is shown as a digit, so a code typed as "12" comes back as "120".
    EXPECT_EQ(showDigits(digits), "120");

    EXPECT_EQ(storeHexCode("12ab"), QString("12AB"));
    EXPECT_EQ(storeHexCode("12G4"), std::nullopt);  // a letter after F
    EXPECT_EQ(storeHexCode(""), std::nullopt);
    EXPECT_EQ(padAccount("12"), "0012");
    // An empty account stays empty and does not turn into "0000".
    EXPECT_EQ(padAccount(""), "");
    EXPECT_EQ(padCode("7"), "007");
    EXPECT_EQ(outputText("c1 on"), "C1ON");
}

} // namespace

namespace {

TEST(ZerkinConversions, ShowInHexTogglesTheBoxAndFallsBackToTheDefaultKey) {
    const QByteArray def("5827364918273645");
    struct Case {
        const char* text;
        // Gives the direction: true reads the text as plain characters and shows hex, false reads
        // it as hex and shows characters.
        bool toHex;
        const char* shown;
        // Tells the two uses of the default key apart: an empty box takes it silently, unreadable
        // hex takes it with this flag set. Length is not checked here, so "616263" simply shows
        // "abc".
        bool refused;
    };
    const Case cases[] = {
        {"abcdefghijklmnop", true, "6162636465666768696A6B6C6D6E6F70", false},
        {"", true, "35383237333634393138323733363435", false},  // empty: the default key
        {"6162636465666768696A6B6C6D6E6F70", false, "abcdefghijklmnop", false},
        {"616263", false, "abc", false},
        {"", false, "5827364918273645", false},
        {"61626G", false, "5827364918273645", true},  // not hex: the default, with the warning
        {"616", false, "5827364918273645", true},     // half a pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const yarlo_conv::KeyView v = yarlo_conv::toggleKeyView(c.text, c.toHex, def);
        EXPECT_EQ(v.text, c.shown);
        EXPECT_EQ(v.refused, c.refused);
    }
}

} // namespace
