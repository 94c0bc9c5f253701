// The record tables of the communicator pages: MAIN records -> rows -> MAIN records, on the
// Wendar event, zone and group shapes.
#include "core/dataset/dataset_schema.h"
#include "pages/communicators/wendar_sections.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace wendar_sections;

// Builds a fresh dataset and a zeroed MAIN record for each test. The three table references point
// into the dataset that set owns, so set must stay declared before them: members are initialised
// in declaration order.
struct Tables : ::testing::Test {
    std::unique_ptr<DataSet> set = buildNewDataSet();
    DataTable& events = *set->table("TableXYZ");
    DataTable& zones = *set->table("TableCCC");
    DataTable& groups = *set->table("TableGG");
    CIDMsgObjWendar_MAIN main{};
    std::uint8_t* bytes(void* p) { return static_cast<std::uint8_t*>(p); }
};

TEST_F(Tables, RowsShowTheRecordsAndSaveBackByteForByte) {
    std::strcpy(main.Events[0].Code, "1130");
    std::strcpy(main.Events[0].Sms, "Burglary");
    main.Events[0].UserMask = 0x80000005;  // users 1 and 3, and a bit no column shows
    std::strcpy(main.Zones[31].Number, "32");
    std::strcpy(main.Zones[31].Message, "Garage");
    std::strcpy(main.Zones[31].UserName, "Anna");
    std::strcpy(main.Groups[7].Message, "Office");
    // Bytes after a text's NUL are not part of it and come back as 0.
    main.Events[1].Sms[20] = 'x';
    // fill and save get the same table description, so a column that is read from one place and
    // written to another shows up in the final memory comparison.
    comm_grids::fill(events, eventTable(), bytes(main.Events));
    comm_grids::fill(zones, zoneTable(), bytes(main.Zones));
    comm_grids::fill(groups, groupTable(), bytes(main.Groups));
    ASSERT_EQ(events.rowCount(), 32);
    ASSERT_EQ(groups.rowCount(), 8);
    EXPECT_EQ(events.value(0, "No.").toString(), "1");
    EXPECT_EQ(events.value(0, "ID").toString(), "1130");
    EXPECT_TRUE(events.isYes(0, events.columnIndex("User1")));
    EXPECT_FALSE(events.isYes(0, events.columnIndex("User2")));
    EXPECT_TRUE(events.isYes(0, events.columnIndex("User3")));
    EXPECT_EQ(zones.value(31, "No.").toString(), "32");
    EXPECT_EQ(zones.value(31, "UserName").toString(), "Anna");
    EXPECT_EQ(groups.value(7, "Message").toString(), "Office");

    CIDMsgObjWendar_MAIN back = main;
    back.Events[1].Sms[20] = 0;
    // The snapshot is taken before the saves. Comparing the whole struct afterwards also catches a
    // save that writes outside its own fields, not just a wrong cell.
    const CIDMsgObjWendar_MAIN expected = back;
    comm_grids::save(events, eventTable(), bytes(back.Events));
    comm_grids::save(zones, zoneTable(), bytes(back.Zones));
    comm_grids::save(groups, groupTable(), bytes(back.Groups));
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
}

TEST_F(Tables, SavedCellsAreCutToTheirFieldsAndUserBitsKeepTheRest) {
    comm_grids::fill(events, eventTable(), bytes(main.Events));
    comm_grids::fill(zones, zoneTable(), bytes(main.Zones));
    // Set after fill, so the rows know nothing of these bits. The save must merge the five user
    // columns into the present mask: 0xE0 keeps its upper bits and User2 adds 0x02, which gives
    // 0xE2.
    main.Events[2].UserMask = 0xE0;  // bits above the five users
    struct Case {
        DataTable* table;
        const char* column;
        QString typed;
        const char* field;  // offset into the record's text
        // The width counts the closing NUL, so a field of 5 holds four characters: "113045" is
        // stored as "1130".
        int width;
        const char* stored;
    };
    const Case cases[] = {
        {&events, "ID", "113045", main.Events[2].Code, 5, "1130"},
        {&events, "Message", QString(30, 'm'), main.Events[2].Sms, 24, "mmmmmmmmmmmmmmmmmmmmmmm"},
        {&zones, "Message", "Kitchen door", main.Zones[2].Message, 8, "Kitchen"},
        {&zones, "ID", "1234", main.Zones[2].Number, 4, "123"},
        {&zones, "UserName", QString::fromUtf8("Ž"), main.Zones[2].UserName, 8, "?"},
    };
    for (const Case& c : cases) c.table->setValue(2, c.column, c.typed);
    events.setValue(2, "User2", true);
    comm_grids::save(events, eventTable(), bytes(main.Events));
    comm_grids::save(zones, zoneTable(), bytes(main.Zones));
    // The field pointers look straight into main, so they see what the saves wrote.
    for (const Case& c : cases) {
        EXPECT_STREQ(c.field, c.stored) << c.column;
        EXPECT_EQ(c.field[c.width - 1], 0) << c.column;
    }
    // The unary plus makes a plain value, because EXPECT_EQ would otherwise bind a reference to
    // the struct member.
    EXPECT_EQ(+main.Events[2].UserMask, 0xE2u);
}

TEST_F(Tables, ALayoutWithoutTheColumnsKeepsTheirFields) {
    main.Events[0].UserMask = 0x1F;
    std::strcpy(main.Zones[0].UserName, "Anna");
    comm_grids::fill(events, eventTable(), bytes(main.Events), eventUsersShown(8));
    comm_grids::fill(zones, zoneTable(), bytes(main.Zones));
    // Layout 8 shows no user columns: an empty cell must not clear the users.
    EXPECT_FALSE(events.value(0, "User1").isValid() && events.isYes(0, events.columnIndex("User1")));
    // The table was filled with the name, so only the skip list passed to save keeps this edit out
    // of the record: the row says Bob, the field still says Anna.
    zones.setValue(0, "UserName", "Bob");
    comm_grids::save(events, eventTable(), bytes(main.Events), eventUsersShown(8));
    const char* const skip[] = {"UserName"};
    comm_grids::save(zones, zoneTable(), bytes(main.Zones), true, skip);
    EXPECT_EQ(+main.Events[0].UserMask, 0x1Fu);
    EXPECT_STREQ(main.Zones[0].UserName, "Anna");
    // A table with fewer rows than records saves the rows it has.
    zones.setRowCount(1);
    std::strcpy(main.Zones[5].Message, "Keep");
    // Only row 0 is left, so record 5 must be left alone rather than blanked. There is no skip
    // list this time, so the edited name in row 0 is saved too.
    comm_grids::save(zones, zoneTable(), bytes(main.Zones));
    EXPECT_STREQ(main.Zones[5].Message, "Keep");
}

} // namespace
