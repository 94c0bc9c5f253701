/*
 * Checks two rules away from any real page: whether an SMS password may be used, and which layout
 * row a version answer selects. Both tests run a table of cases and stream the case's input into
 * the failure text. The password check reports through a fake host and a callback, while the
 * version parser writes into a device record and an integer passed by reference.
 */
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/controller_validation.h"
#include "pages/gsm_controllers/vitrol_versions.h"

#include <gtest/gtest.h>

namespace {

// The third text passed in is the factory value, so "3333" has a valid form and is still refused,
// with a message of its own.
TEST(SarnetConfigValidation, ThePasswordRules) {
    const QString four = "It is necessarry to use 4-digit SMS Password.";
    const QString factory = "It is necessary to change default 4-digit SMS password.";
    struct Case {
        QString password;
        QString message;  // empty: passes
    } cases[] = {
        {"", four},
        {"333", four},            // a prefix of the factory value
        {"33333", four},
        {"3333", factory},
        {"ab12", {}},
        {"4321", {}},
        {"12,4", four},
        {"12;4", four},
        {"12\r4", four},
        {QString::fromUtf8("12\u00e94"), four},  // four characters, but not four plain bytes
    };
    for (const Case& c : cases) {
        // Host and counter are new for each case, so the one message and one callback belong to
        // this password alone.
        FakePageHost host;
        int mainTab = 0;
        const bool ok = SarnetConfigValidation({c.password, "SMS Password", "3333"}, host, [&] { ++mainTab; });
        EXPECT_EQ(ok, c.message.isEmpty()) << c.password.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        ASSERT_EQ(host.messages.size(), 1u) << c.password.toStdString();
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.messages[0].title, "Error");
        EXPECT_EQ(host.messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(mainTab, 1);
    }
}

// Answers can share a row and differ in protocol: V21.2.05 and V21.2.01 both give row 4, but 1 and
// 0 for the database.
TEST(VersionParserVitrol, RowsAndTheUsersDatabaseProtocol) {
    struct Case {
        const char* answer;
        int row;        // -1: no row
        int uDatabase;  // -1: untouched
    } cases[] = {
        {"Vitrol V11.0.3", 1, 0},  {"Vitrol V11.1.0", 2, 0},  {"Vitrol V11.2.4", 3, 0},
        {"Vitrol V21.2.05", 4, 1}, {"Vitrol V21.2.01", 4, 0}, {"Vitrol V11.3.1", 5, 0},
        {"Vitrol V21.4.0", 6, 2},  {"Vitrol V11.5.9", 7, 0},  {"Vitrol V11.6.1", 8, 1},
        {"Vitrol V11.7.1", 9, 1},  {"Vitrol V11.8.12", 10, 1}, {"Vitrol V11.4.1", -1, -1},
        {"Vitrol V21.3.0", -1, -1}, {"Vitrol V11.9.0", -1, -1}, {"Vitrol V4.0.1", 0, 0},
    };
    for (const Case& c : cases) {
        DevicePageRecord r{};
        r.PasswordPending = 1;
        // -1 lies outside the results 0 to 2, so a refused version that still wrote here would
        // show.
        int uDatabase = -1;
        const bool ok = VersionParserVitrol(c.answer, r, true, uDatabase);
        EXPECT_EQ(ok, c.row >= 0) << c.answer;
        if (ok) {
            EXPECT_EQ(r.LayoutIndex, c.row) << c.answer;
        }
        EXPECT_EQ(r.VersionKnown, ok ? 1 : 0) << c.answer;
        EXPECT_EQ(uDatabase, c.uDatabase) << c.answer;
        // Cleared for refused versions too.
        EXPECT_EQ(r.PasswordPending, 0);
    }
    DevicePageRecord r{};
    int u = 0;
    // Longer than the record's text field: 19 characters remain, and the line end goes with the
    // cut tail.
    VersionParserVitrol("Vitrol V11.8.1-abcdefghijklmnopqrstuvwxyz\r\n", r, true, u);
    EXPECT_EQ(std::string(fieldText(r.FwVersionText)).size(), 19u);
    EXPECT_EQ(vitrolVersionLabel(10), "V11.08.xx");
    EXPECT_EQ(vitrolVersionLabel(7), "V11.05.xx");
}

} // namespace
