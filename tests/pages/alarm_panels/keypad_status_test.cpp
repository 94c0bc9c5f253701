#include "pages/alarm_panels/keypad_status.h"

#include <gtest/gtest.h>

namespace {

KeypadStatusContext context(bool talvane = false, int layout = 8, QString newerRev = "0.5") {
    KeypadStatusContext c;
    c.talvane = talvane;
    c.layoutIndex = layout;
    c.revision = [newerRev](int k, bool newer) {
        return newer ? newerRev : QStringLiteral("1.%1").arg(k);
    };
    c.displayName = [](bool newer) { return newer ? QStringLiteral("Gosmar") : QStringLiteral("Vermask"); };
    c.mainPartition = [](int k) { return k == 3 ? 7 : k; };
    return c;
}

TEST(KeypadStatus, AnswerLinesToViews) {
    struct Case {
        const char* line;
        bool newer;
        unsigned changed;
        int keypad;
        const char* status;
        const char* version;
        bool dipEnabled;
        int dipIndex;
    };
    const Case kCases[] = {
        {"vermaskstatus:0101020003000400\r", false, 0xF, 0, "CONNECTED", "Vermask  v1.0", false, -1},
        {"vermaskstatus:0101020003000400", false, 0xF, 1, "NOT CONNECTED", "--", true, -1},
        {"gosmarstatus:0100020103000401", true, 0xF, 1, "CONNECTED", "Gosmar  v0.5", false, 1},
        {"gosmarstatus:0401", true, 0x8, 3, "CONNECTED", "Gosmar  v0.5", false, 1},
        // Malformed groups are skipped, well-formed ones after them still apply.
        {"gosmarstatus:0901xx010002030104", true, 0x4, 2, "CONNECTED", "Gosmar  v0.5", false, 1},
        {"gosmarstatus:01020201", true, 0x2, 1, "CONNECTED", "Gosmar  v0.5", false, 1},
    };
    for (const auto& c : kCases) {
        KeypadStatus s;
        EXPECT_EQ(s.apply(c.line, c.newer, context()), c.changed) << c.line;
        const KeypadView& v = s.view(c.keypad);
        EXPECT_EQ(v.statusText, QString::fromUtf8(c.status)) << c.line;
        EXPECT_EQ(v.versionText, QString::fromUtf8(c.version)) << c.line;
        EXPECT_EQ(v.dipEnabled, c.dipEnabled) << c.line;
        EXPECT_EQ(v.dipIndex, c.dipIndex) << c.line;
    }
}

TEST(KeypadStatus, MalformedLinesChangeNothing) {
    for (const char* line : {"gosmarstatus", "gosmarstatus:", "gosmarstatus:010", "gosmarstatus:0501",
                             "gosmarstatus:0002", "gosmarstatus:-1-1", "gosmarstatus:  01"}) {
        KeypadStatus s;
        EXPECT_EQ(s.apply(line, true, context()), 0u) << line;
        for (int k = 0; k < kKeypadCount; ++k) {
            EXPECT_FALSE(s.view(k).known) << line;
            EXPECT_EQ(s.kind(k), kKeypadUnseen) << line;
        }
    }
    // More than four groups: the extra ones are not read.
    KeypadStatus s;
    EXPECT_EQ(s.apply("gosmarstatus:01010201030104010101", true, context()), 0xFu);
}

TEST(KeypadStatus, OtherKindsNotConnectedKeepsRememberedKeypad) {
    KeypadStatus s;
    s.apply("vermaskstatus:01010200", false, context());
    EXPECT_EQ(s.kind(0), kKeypadOlder);
    EXPECT_EQ(s.apply("gosmarstatus:01000200", true, context()), 0x2u);
    EXPECT_EQ(s.view(0).statusText, "CONNECTED");
    EXPECT_EQ(s.view(0).kind, kKeypadOlder);
    EXPECT_EQ(s.view(1).statusText, "NOT CONNECTED");
    // The same kind's "not connected" does clear it.
    EXPECT_EQ(s.apply("vermaskstatus:0100", false, context()), 0x1u);
    EXPECT_FALSE(s.view(0).connected);
    // Seen as the newer kind now: the older kind's "not connected" leaves it.
    s.apply("gosmarstatus:0101", true, context());
    EXPECT_EQ(s.apply("vermaskstatus:0100", false, context()), 0u);
    EXPECT_EQ(s.kind(0), kKeypadNewer);
}

TEST(KeypadStatus, NewerKindRevisionDecidesDipAndPartitions) {
    struct Case {
        bool talvane;
        int layout;
        bool bit2;
        const char* rev;
        int dip;
        int partitions;
    };
    const Case kCases[] = {
        {false, 8, false, "0.4", 0, 2},  {false, 8, false, "0.5", 1, 2}, {false, 8, false, "1.0", 1, 2},
        {true, 2, false, "0.7", 1, 2},   {true, 3, false, "0.7", 1, 4},  {true, 3, false, "0.3", 0, 2},
        {true, 9, false, "2.0", 1, 2},   {true, 9, true, "2.0", 1, 4},   {false, 8, false, "garbage", 0, 2},
    };
    for (const auto& c : kCases) {
        KeypadStatus s;
        KeypadStatusContext ctx = context(c.talvane, c.layout, QString::fromUtf8(c.rev));
        ctx.keypadOptionBit2 = c.bit2;
        s.apply("gosmarstatus:0101020103010401", true, ctx);
        EXPECT_EQ(s.view(0).dipIndex, c.dip) << c.rev << " layout " << c.layout;
        EXPECT_EQ(s.view(0).partitionCount, c.partitions) << c.rev << " layout " << c.layout;
        EXPECT_EQ(s.view(2).partition, c.partitions == 4 ? 2 : 0) << c.rev;
        EXPECT_EQ(s.view(3).partition, 0) << "out-of-range MAIN partition";
    }
}

} // namespace
