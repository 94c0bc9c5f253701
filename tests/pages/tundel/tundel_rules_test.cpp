// The Tundel page rules that are not plain copies.
#include "pages/tundel/tundel_rules.h"

#include <gtest/gtest.h>

namespace {

using C = TundelChannel;

// Position 0 is the Primary and 1 to 3 are the backups; only backups offer NotAvailable. Row 5 has
// a single IP server where row 13 has three. Parallel transfer puts one Parallel item in their
// place on the Primary and removes them from the backups.
TEST(TundelRules, ChannelListsFollowTheRowAndParallelTransfer) {
    struct Case {
        int row;
        bool parallel;
        int position;
        std::vector<C> items;
    };
    const Case cases[] = {
        {13, false, 0, {C::IpServer1, C::IpServer2, C::IpServer3, C::Voice, C::Sms, C::Csd}},
        {13, false, 2, {C::IpServer1, C::IpServer2, C::IpServer3, C::Voice, C::Sms, C::Csd, C::NotAvailable}},
        {13, true, 0, {C::Parallel, C::Voice, C::Sms, C::Csd}},
        {13, true, 1, {C::Voice, C::Sms, C::Csd, C::NotAvailable}},
        {5, false, 0, {C::IpServer, C::Voice, C::Sms, C::Csd}},
        {5, false, 3, {C::IpServer, C::Voice, C::Sms, C::Csd, C::NotAvailable}},
    };
    for (const Case& c : cases) EXPECT_EQ(tundelChannelItems(c.row, c.parallel, c.position), c.items);
    // With parallel transfer on no backup offers an IP server.
    for (int p = 1; p <= 3; ++p)
        for (C item : tundelChannelItems(13, true, p)) EXPECT_FALSE(tundelIsIpServer(item));
}

// Takes each stored code to its list index and back. Codes aren't indexes: with six items on the
// Primary of row 13, code 4 is index 1 and code 3 is index 5. A code the list doesn't offer falls
// to the first item on the Primary and to NotAvailable, code 6, on a backup.
TEST(TundelRules, ChannelCodesShowAndStoreTheirItems) {
    struct Case {
        int row;
        bool parallel;
        int position;
        int code;
        int shown;        // index shown for the code
        int storedBack;   // what saving that choice stores
    };
    // In {13, true, 1, 0, 3, 6} code 0 is an IP server, which a backup doesn't offer during
    // parallel transfer. Index 3, NotAvailable, is shown, and saving stores 6, so such a code
    // isn't kept.
    const Case cases[] = {
        {13, false, 0, 0, 0, 0}, {13, false, 0, 4, 1, 4}, {13, false, 0, 5, 2, 5}, {13, false, 0, 3, 5, 3},
        {13, false, 0, 6, 0, 0},  // N/A on the Primary: its first item
        {13, false, 1, 6, 6, 6}, {13, false, 1, 0, 0, 0}, {13, false, 2, 99, 6, 6},
        {13, true, 0, 0, 0, 0},   {13, true, 0, 4, 0, 0},  // IP server 2 not offered: first item
        {13, true, 1, 0, 3, 6},   {13, true, 1, 5, 3, 6}, {13, true, 1, 2, 1, 2},
        {5, false, 0, 4, 0, 0},   {5, false, 1, 4, 4, 6}, {5, false, 1, 0, 0, 0}, {5, false, 1, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.parallel << " " << c.position << " " << c.code);
        const int shown = tundelChannelIndexOfCode(c.row, c.parallel, c.position, c.code);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(tundelChannelCode(c.row, c.parallel, c.position, shown), c.storedBack);
    }
}

// Switching on turns an IP server into Parallel on the Primary but into NotAvailable on a backup.
// Switching off turns Parallel into IP server 1, whichever server was chosen before. Other
// channels stay.
TEST(TundelRules, SwitchingParallelTransferReplacesIpServerChoices) {
    EXPECT_EQ(tundelChannelAfterParallelSwitch(C::IpServer2, true, 0), C::Parallel);
    EXPECT_EQ(tundelChannelAfterParallelSwitch(C::IpServer1, true, 1), C::NotAvailable);
    EXPECT_EQ(tundelChannelAfterParallelSwitch(C::Sms, true, 1), C::Sms);
    EXPECT_EQ(tundelChannelAfterParallelSwitch(C::Parallel, false, 0), C::IpServer1);
    EXPECT_EQ(tundelChannelAfterParallelSwitch(C::Csd, false, 0), C::Csd);
}

TEST(TundelRules, ContactIdRowsUseTheirEntries) {
    EXPECT_EQ(tundelCidRows(5).size(), 18);
    EXPECT_EQ(tundelCidRows(7).size(), 19);
    EXPECT_EQ(tundelCidRows(8).size(), 21);
    EXPECT_EQ(tundelCidRows(11).size(), 22);
    EXPECT_EQ(tundelCidRows(13).size(), 23);
    EXPECT_EQ(tundelCidRows(13)[14], "Partial Arm");
    EXPECT_EQ(tundelCidRows(13)[17], "Arm in STAY mode");
    EXPECT_EQ(tundelCidRows(13)[18], "Zone Bypassed/Activated");
    EXPECT_EQ(tundelCidRows(5)[17], "Zone Bypassed/Activated");
    struct Case {
        // tableRow is the row in the grid, fwRow the panel's version row and fileRow that of the
        // loaded file. entry is the place in the panel's layout, loadEntry the one to read from
        // the file, with -1 for none.
        int tableRow, fwRow, fileRow, entry, loadEntry;
    };
    // Grid rows and entries part after the first rows: grid row 19 is entry 19 in version row 7
    // but entry 24 in row 8. In the cases with file row 255 the load entry equals the panel's own
    // entry.
    const Case cases[] = {
        {18, 7, 255, 18, 18}, {19, 7, 255, 19, 19}, {19, 8, 255, 24, 24}, {22, 13, 255, 27, 27},
        {17, 8, 5, 17, -1},   // the row-5 file has no "Arm in STAY mode": the row keeps what it showed
        {18, 8, 5, 18, 17},   // "Zone Bypassed/Activated" takes the file's entry 17
        {19, 8, 5, 24, 24},   {16, 8, 5, 16, 16}, {17, 8, 7, 17, 17}, {17, 5, 0, 17, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tundelCidEntry(c.tableRow, c.fwRow), c.entry) << c.tableRow << " " << c.fwRow;
        EXPECT_EQ(tundelCidLoadEntry(c.tableRow, c.fwRow, c.fileRow), c.loadEntry) << c.tableRow << " " << c.fileRow;
    }
    // Every shown row's entry exists in the layout of its row (21 .. 28 entries).
    struct Entries {
        int row, count;
    };
    // A longer row list must not reach past the entries of its layout: in row 13 the last of 23
    // grid rows, index 22, uses entry 27 of 28.
    for (const Entries e : {Entries{0, 21}, Entries{5, 22}, Entries{7, 24}, Entries{8, 26}, Entries{11, 27},
                            Entries{13, 28}})
        for (int i = 0; i < tundelCidRows(e.row).size(); ++i) EXPECT_LT(tundelCidEntry(i, e.row), e.count) << e.row;
}

TEST(TundelRules, SmsEventRowsAndTheirBitsLeaveBit30Alone) {
    EXPECT_EQ(tundelSmsEventRows(0).size(), 16);
    EXPECT_EQ(tundelSmsEventRows(1).size(), 18);
    EXPECT_EQ(tundelSmsEventRows(8).size(), 24);
    EXPECT_EQ(tundelSmsEventRows(11).size(), 25);
    EXPECT_EQ(tundelSmsEventRows(13).size(), 26);
    EXPECT_EQ(tundelSmsEventRows(13).last(), "Testing Smoke Detector");
    // Bit 30 of the reported events carries the Bruvask status, so the mask of the 26 shown rows
    // must not include it. Sixteen rows use just bits 0 to 15.
    EXPECT_EQ(tundelShownEventBits(26) & (1u << 30), 0u);
    EXPECT_EQ(tundelShownEventBits(16), 0xFFFFu);
}

// The same stored number goes through both functions. A value shows the step at or below it, so
// 299 shows "200", while anything under 50 shows "25" for the day. Above 300 the day text falls
// back to "50" and only the month text still follows the value.
TEST(TundelRules, SmsLimitsShowTheirBuckets) {
    struct Case {
        int stored;
        const char* day;
        const char* month;
    };
    for (const Case& c : {Case{0, "25", "400"}, Case{49, "25", "400"}, Case{50, "50", "400"}, Case{150, "100", "400"},
                          Case{299, "200", "400"}, Case{300, "300", "400"}, Case{301, "50", "400"},
                          Case{999, "50", "500"}, Case{2999, "50", "1000"}, Case{4999, "50", "3000"},
                          Case{7000, "50", "5000"}}) {
        EXPECT_EQ(tundelDayLimitText(c.stored), c.day) << c.stored;
        EXPECT_EQ(tundelMonthLimitText(c.stored), c.month) << c.stored;
    }
}

TEST(TundelRules, LostTimeoutLabelAndStore) {
    // With the first argument true the typed text is ignored and 60 minutes is used, both in the
    // label and in the stored value.
    EXPECT_EQ(tundelLostTimeoutLabel(true, "123"),
              "System treats wireless devices as lost after 60 min. of inactivity");
    EXPECT_EQ(tundelLostTimeoutLabel(false, "600"), "System treats wireless devices as lost after 10 min. of inactivity");
    EXPECT_EQ(tundelLostTimeoutLabel(false, "75"),
              "System treats wireless devices as lost after 1 min. 15 sec. of inactivity");
    EXPECT_EQ(tundelLostTimeoutLabel(false, "45"), "System treats wireless devices as lost after 45 sec. of inactivity");
    EXPECT_EQ(tundelLostTimeoutLabel(false, "4x"), "System treats wireless devices as lost after -- of inactivity");
    // Typed seconds are stored as milliseconds: 600 becomes 600,000.
    EXPECT_EQ(tundelLostTimeoutStore(true, "5"), 3'600'000);
    EXPECT_EQ(tundelLostTimeoutStore(false, "5000"), 4'800'000);  // at most 4,800 s
    EXPECT_EQ(tundelLostTimeoutStore(false, "600"), 600'000);
    // A negative or empty text gives no value rather than 0, so the caller can tell "nothing to
    // store" from a real timeout.
    EXPECT_EQ(tundelLostTimeoutStore(false, "-3"), std::nullopt);
    EXPECT_EQ(tundelLostTimeoutStore(false, ""), std::nullopt);
}

TEST(TundelRules, SmsPasswordStateOfTheVariantAndTheStandardPanel) {
    struct Case {
        bool variant;
        const char* sms;
        bool user1Phone;
        int state;
        bool clear;
    };
    // On the variant, state 1 needs both its own default password and no phone for user 1;
    // otherwise it is 3. On the standard panel a password equal to the third argument gives 1 and
    // asks for user 1 to be cleared; another gives 3 with a phone and 2 without.
    for (const Case& c : {Case{true, "2764", false, 1, false}, Case{true, "2764", true, 3, false},
                          Case{true, "1111", false, 3, false}, Case{false, "1234", true, 1, true},
                          Case{false, "4321", true, 3, false}, Case{false, "4321", false, 2, false}}) {
        const auto s = tundelSmsPasswordState(c.variant, c.sms, "1234", c.user1Phone);
        EXPECT_EQ(s.state, c.state) << c.variant << c.sms << c.user1Phone;
        EXPECT_EQ(s.clearUser1, c.clear);
    }
}

TEST(TundelRules, SupervisionHandOffSendsThreeTimesTheLargestNst) {
    // The third device has the largest time but its flag is false, so it doesn't count. The
    // largest flagged time is 300,999 and the command carries 900000, three times 300,000 and not
    // 902,997, so the odd milliseconds are dropped.
    const std::vector<NstDevice> devices = {{true, 120'000}, {true, 300'999}, {false, 900'000}};
    EXPECT_EQ(tundelUserNstCommand(devices, 600'000, "1357"), "usernst:1357900000\r");
    // The timeout already equals the computed 900,000, so there is nothing to send.
    EXPECT_EQ(tundelUserNstCommand(devices, 900'000, "1357"), QByteArray());
    EXPECT_EQ(tundelUserNstCommand({}, 600'000, "1357"), QByteArray());
    EXPECT_EQ(tundelUserNstCommand(devices, 600'000, ""), QByteArray());  // no known password, nothing sent
    // Three times 2,000,000,000 is 6,000,000,000, more than 32 bits can hold; the command is left
    // out rather than sent with a wrapped number.
    EXPECT_EQ(tundelUserNstCommand({{true, 2'000'000'000}}, 600'000, "1357"), QByteArray());  // beyond the field
}

} // namespace
