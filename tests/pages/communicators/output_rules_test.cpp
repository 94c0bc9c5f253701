// The output-control rules: record -> tile -> record by model and layout, and the tile header.
#include "pages/communicators/output_rules.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace out_rules;
using Bytes = std::array<std::uint8_t, 8>;

// Every row goes through loadRule, the header texts and saveRule, so showing and saving are
// checked on the same bytes. A rule that counts as unused reads "-empty-" and is saved with its
// first byte 0 while the other bytes stay.
TEST(OutputRules, LoadSaveAndTheHeaderSentence) {
    struct Case {
        const char* what;
        int deviceCode, layout;
        Bytes stored;
        bool dataLinkTest;
        bool used;
        const char* header;
        Bytes saved;
    };
    // Byte 0 is the condition code, byte 2 the action and byte 3 the output counted from 0. So
    // {16, 0, 2, 1, 5} reads as zone 3 restored, pulse, output C2, 5 seconds. A 0 in byte 1 goes
    // with "-Disabled-" in that zone rule, yet the data-link and call rows with 0 there still read
    // "-Enabled-".
    const Case cases[] = {
        {"Yarlo 14: a data-link rule is empty and saved 0", 15, 14, {19, 1, 1, 2, 0, 0, 0, 0}, true, false, "-empty-",
         {0, 1, 1, 2, 0, 0, 0, 0}},
        {"Yarlo 15: the data-link rule is shown", 15, 15, {19, 1, 1, 2, 0, 0, 0, 0}, true, true,
         "-Enabled- If GPRS Data Link Lost, Turn OFF Output C3", {19, 1, 1, 2, 0, 0, 0, 0}},
        {"data link test off: condition cleared, action and output kept", 15, 19, {21, 0, 1, 1, 0, 0, 0, 0}, false,
         true, "-Enabled- If Ethernet Data Link Restored, Turn OFF Output C2", {0, 0, 1, 1, 0, 0, 0, 0}},
        {"zone 1 violated, enabled", 15, 14, {13, 1, 0, 0, 0, 0, 0, 0}, true, true,
         "-Enabled- If Zone Violated, Turn ON Output C1 (Z1)", {13, 1, 0, 0, 0, 0, 0, 0}},
        {"zone 3 restored, pulse, disabled", 15, 11, {16, 0, 2, 1, 5, 0, 0, 0}, true, true,
         "-Disabled- If Zone Restored, Turn ON (Pulse) Output C2 for 5 sec. (Z3)", {16, 0, 2, 1, 5, 0, 0, 0}},
        {"user 2 calls, toggle", 15, 11, {9, 0, 4, 2, 0, 0, 0, 0}, true, true, "-Enabled- If User2 Calls, TOGGLE Output C3",
         {9, 0, 4, 2, 0, 0, 0, 0}},
        {"a panel event on Yarlo is empty", 15, 19, {23, 1, 0, 0, 0, 0, 0, 0}, true, false, "-empty-", {0, 1, 0, 0, 0, 0, 0, 0}},
        {"Zerkin: GSM reads 2G/3G", 22, 0, {5, 1, 0, 0, 0, 0, 0, 0}, true, true, "-Enabled- If 2G/3G Lost, Turn ON Output C1",
         {5, 1, 0, 0, 0, 0, 0, 0}},
        {"condition 0 is not used", 15, 19, {1, 1, 0, 0, 0, 0, 0, 0}, true, false, "-empty-", {0, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ControlRecordValues v = loadRule(c.stored.data(), c.deviceCode, c.layout);
        EXPECT_EQ(v.used, c.used);
        EXPECT_EQ((stateText(v) + (v.used ? " " + sentence(v) : QString())).toStdString(), c.header);
        Bytes out{};
        // The data-link flag matters on saving: condition 21 still counts as used after loading,
        // but is written as 0 when the flag is false.
        saveRule(v, out.data(), c.dataLinkTest);
        EXPECT_EQ(out, c.saved);
    }
}

TEST(OutputRules, ConditionsAndActionsOffered) {
    EXPECT_EQ(offeredConditions(15, 14), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Layout 15 adds conditions 9 and 10 to the eight that layout 14 offers.
    EXPECT_EQ(offeredConditions(15, 15), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(offeredConditions(22, 0), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Arguments 1 and 10 leave just on (0) and off (1); 4 and 7 also allow the rest, such as 2 for
    // a pulse and 4 for toggle.
    EXPECT_EQ(offeredActions(1), (QList<int>{0, 1}));
    EXPECT_EQ(offeredActions(4), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(offeredActions(7), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(offeredActions(10), (QList<int>{0, 1}));
}

} // namespace
