// Contact ID texts and log rows of the wireless panels, and their live zone-status answers.
#include "pages/common/wireless_cid.h"
#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "pages/wireless_panels/wireless_zone_status.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Copies ten raw bytes into a zero-initialised log record. As the rows below show, byte 0 carries
// the event, byte 1 the zone or user, byte 2 the qualifier (1 shows as A, 3 as C) and bytes 4 to 9
// year, month, day, hour, minute and second. So {3, 2, 3, 0, 23, 1, 2, 3, 4, 5} reads as event 3,
// user 002, C, 2023.01.02 03:04:05.
ContactIdLogRecord record(std::array<std::uint8_t, 10> b) {
    ContactIdLogRecord r{};
    for (int i = 0; i < 10; ++i) r.bytes[i] = b[std::size_t(i)];
    return r;
}

// The code list stays empty, so the codes expected for this model cannot come from an editable
// table.
WirelessCidContext velmora() { return {6, 10, {}}; }

// Row i of the code table holds 100 + i, so an expected code tells which row was read: "107" is
// row 7, "117" the last of the 18 rows.
WirelessCidContext sokira(int layout) {
    WirelessCidContext c{16, layout, {}};
    for (int i = 0; i < 18; ++i) c.codes << QStringLiteral("%1").arg(100 + i);
    return c;
}

TEST(WirelessCid, VelmoraFixedEvents) {
    struct Case { int event; const char* text; const char* code; const char* description; };
    // A PING event has a text but no code, while numbers without an event give "--" for both; the
    // description is empty in either case.
    const Case cases[] = {
        {9, "System Start", "900", "Device Started"},   {1, "Alarm/Restore", "130", "Burglary Alarm/Restore"},
        {18, "Open/Close", "121", "OPEN/CLOSE Partial"}, {22, "Shutdown", "308", "SYSTEM SHUTDOWN"},
        {8, "RARORU PING", "--", ""},                   {0, "--", "--", ""},
        {19, "--", "--", ""},                           {23, "--", "--", ""},
    };
    for (const Case& k : cases) {
        const CidEventShown e = CIDEventShow(velmora(), k.event);
        EXPECT_EQ(e.text, k.text) << k.event;
        EXPECT_EQ(e.code, k.code) << k.event;
        EXPECT_EQ(e.description, k.description) << k.event;
    }
}

TEST(WirelessCid, SokiraEventsTakeTheirCodesFromTheEditableTable) {
    struct Case { int layout; int event; const char* text; const char* code; };
    // Up to event 17 the table row equals the event number; from 18 on it is one less, so events
    // 17 and 18 both read row 17 ("117"). Event 24 would need row 23 and therefore keeps its text
    // but shows no code. Layout 1 has no text for event 18, yet still finds its code.
    const Case cases[] = {
        {3, 7, "System Start", "107"},           {3, 0, "Alarm/Restore", "100"},
        {3, 17, "Open/Close", "117"},            {3, 18, "Zone Bypassed/Activated", "117"},
        {1, 18, "--", "117"},                    {3, 19, "--", "--"},  // row 18: not in an 18-row table
        {3, 24, "Jammer Detected", "--"},        {3, 30, "--", "--"},
    };
    for (const Case& k : cases) {
        const CidEventShown e = CIDEventShow(sokira(k.layout), k.event);
        EXPECT_EQ(e.text, k.text) << k.layout << "/" << k.event;
        EXPECT_EQ(e.code, k.code) << k.layout << "/" << k.event;
    }
}

TEST(WirelessCid, VelmoraLogRowsSortedByDateWithEmptyRecordsLast) {
    // The stored order differs from the expected one on purpose: the empty record comes first and
    // the oldest dated record third, so unsorted output fails.
    const std::vector<ContactIdLogRecord> log = {
        record({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),              // nothing stored
        record({9, 0, 1, 0, 24, 5, 6, 10, 0, 0}),            // System Start
        record({3, 2, 3, 0, 23, 1, 2, 3, 4, 5}),             // Open/Close, closed by user 2
        record({10, 5, 1, 0, 24, 5, 6, 10, 0, 0}),           // Navro PING, same time as the start
    };
    const auto rows = FillCIDdataTable(log, 4, velmora());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].event, "Open/Close");
    EXPECT_EQ(rows[0].qualifier, "C");
    EXPECT_EQ(rows[0].zone, "002");
    EXPECT_EQ(rows[0].date, "2023.01.02 03:04:05");
    // One timestamp: adjacent rows, in stored order.
    EXPECT_EQ(rows[1].event, "System Start");
    EXPECT_EQ(rows[1].code, "900");
    EXPECT_EQ(rows[1].description, "Device Started");
    EXPECT_EQ(rows[1].qualifier, "A");
    EXPECT_EQ(rows[2].event, "Navro PING");
    // Byte 1 of this record is 5, but a PING row shows no zone. Log cells use " -- " with spaces,
    // unlike the bare "--" that CIDEventShow returns.
    EXPECT_EQ(rows[2].zone, " -- ");
    EXPECT_EQ(rows[2].code, " -- ");
    EXPECT_EQ(rows[3].event, "No data / Corrupted");
    // The date cell of an empty record is "9", which as text sorts after a date starting with "2".
    EXPECT_EQ(rows[3].date, "9");
    // Numbers follow the sorted order: this record was stored first and still carries 4.
    EXPECT_EQ(rows[3].number, 4);
}

TEST(WirelessCid, SokiraLogRowsShowTheSentStateAndTheLayoutOffset) {
    // Here byte 0 is split: bit 7 means sent, and the low seven bits are the index plus one. 0x88
    // is thus sent with index 7, and 18 is unsent with index 17. The times lie one second apart,
    // which fixes the row order.
    const std::vector<ContactIdLogRecord> log = {
        record({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}),           // only bit 7: no data
        record({0x88, 1, 1, 0, 24, 1, 1, 1, 1, 1}),          // sent, index 7: System Start
        record({18, 4, 1, 0, 24, 1, 1, 1, 1, 2}),            // index 17
        record({3, 2, 3, 0, 24, 1, 1, 1, 1, 3}),             // index 2: armed/disarmed by user (O/C)
    };
    auto rows = FillCIDdataTable(log, 4, sokira(1));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].event, "System Start");
    EXPECT_EQ(rows[0].status, "SENT");
    EXPECT_EQ(rows[0].code, "107");
    EXPECT_EQ(rows[1].event, "--");  // layout 1: index 17 reads as event 19
    EXPECT_EQ(rows[1].code, " -- ");
    EXPECT_EQ(rows[1].status, "NOT SENT");
    EXPECT_EQ(rows[2].qualifier, "C");
    EXPECT_EQ(rows[3].event, "No data / Corrupted");
    // The status comes from bit 7 alone, so even a record without data reads as sent.
    EXPECT_EQ(rows[3].status, "SENT");
    // Same log, other layout: the offset depends on the context passed in, not on the stored
    // bytes.
    rows = FillCIDdataTable(log, 4, sokira(3));
    EXPECT_EQ(rows[1].event, "Open/Close");  // from layout 2 index 17 is its own event
}

// The requested count is clamped at both ends: 100 from three records gives three rows, and a
// negative count gives none.
TEST(WirelessCid, CountIsBoundedByTheLog) {
    const std::vector<ContactIdLogRecord> log(3, record({1, 1, 1, 0, 20, 1, 1, 0, 0, 0}));
    EXPECT_EQ(FillCIDdataTable(log, 100, velmora()).size(), 3u);
    EXPECT_TRUE(FillCIDdataTable(log, -5, velmora()).empty());
}

// Each server's log grid has its own column names: a Tundel record of every list lands in them.
TEST(WirelessCid, EachServersLogFillsItsOwnTable) {
    struct Case { int list; const char* table; const char* event; const char* status; const char* date; const char* number; };
    const Case cases[] = {
        {0, "Table23", "Event", "StatusT23", "Date", "number"},
        {1, "Table15", "EventT15", "StatusT15", "DateT15", "NumberT15"},
        {2, "Table16", "EventT16", "StatusT16", "DateT16", "NumberT16"},
    };
    for (const Case& k : cases) {
        // A fresh dataset for each list lets the check on the other tables demand zero rows.
        auto ds = buildNewDataSet();
        DevicePageRecord r{};
        r.DeviceCode = 19;
        r.LayoutIndex = 10;
        // The record is otherwise zeroed, so the remaining 99 entries of this list count as empty.
        // Byte 0 is read with the sent bit here too: 0x88 gives SENT and index 7.
        r.ContactIdLists[k.list][0] = record({0x88, 1, 1, 0, 24, 3, 4, 5, 6, 7});  // sent: System Start
        fillWirelessCidTable(ds.get(), r, k.list, 100);
        const DataTable* t = ds->table(QString::fromLatin1(k.table));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->rowCount(), 100) << k.table;
        // The dated record first, the 99 empty ones after it.
        EXPECT_EQ(t->value(0, k.event).toString(), "System Start") << k.table;
        EXPECT_EQ(t->value(0, k.status).toString(), "SENT") << k.table;
        EXPECT_EQ(t->value(0, k.date).toString(), "2024.03.04 05:06:07") << k.table;
        EXPECT_EQ(t->value(0, k.number).toInt(), 1) << k.table;
        EXPECT_EQ(t->value(1, k.event).toString(), "No data / Corrupted") << k.table;
        // The other servers' tables are left alone.
        for (const Case& other : cases) {
            if (other.list != k.list) {
                EXPECT_EQ(ds->table(QString::fromLatin1(other.table))->rowCount(), 0);
            }
        }
    }
}

// After the colon, twelve characters are skipped, then each six hex digits form zone, alarm and
// tamper. "030100" is zone 3 with alarm 1 and tamper 0.
TEST(WirelessZoneStatus, GroupsAfterTheTwoSkippedOnes) {
    const auto z = parseWirelessZoneStatus("zstatus:" + QByteArray(12, '0') + "030100");
    ASSERT_TRUE(z);
    ASSERT_EQ(z->size(), 1u);
    EXPECT_EQ((*z)[0].zone, 3);
    EXPECT_TRUE((*z)[0].alarm);
    EXPECT_FALSE((*z)[0].tamper);
    struct Case { QByteArray answer; int groups; };
    // A groups value of -1 expects no result at all, while 0 expects a valid but empty list. Zones
    // are hex: "23" is 35 and dropped, "22" is 34 and still accepted.
    const Case cases[] = {
        {"zstatus:" + QByteArray(12, '0') + "0301", -1},          // truncated: no whole group
        {"zstatus:" + QByteArray(6, '0'), -1},                    // only skipped characters
        {"zstatus", -1},                                           // no ':'
        {"zstatus:" + QByteArray(12, '0') + "230001" + "000100", 0},  // zones 35 and 0 are outside 1..34
        {"zstatus:" + QByteArray(12, '0') + "0G0100" + "220001", 1},  // a group that is not hex is left out
        {"zstatus:" + QByteArray(12, '0') + "2201013", 1},            // a trailing part group is ignored
    };
    for (const Case& k : cases) {
        const auto r = parseWirelessZoneStatus(k.answer);
        if (k.groups < 0) EXPECT_FALSE(r) << k.answer.toStdString();
        else {
            ASSERT_TRUE(r) << k.answer.toStdString();
            EXPECT_EQ(int(r->size()), k.groups) << k.answer.toStdString();
        }
    }
}

} // namespace
