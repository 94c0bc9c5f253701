// End to end through the main window: a simulated Wendar in "another process". Read fills the
// page's controls from the image; an unchanged Write leaves the image byte for byte; one edit per
// section changes exactly its bytes; the event-log file reaches the log window.
#include "core/dataset/data_table.h"
#include "devsim/models/wendar_model.h"
#include "form1_morvik_support.h"
#include "pages/communicators/ui/communicator_family.h"
#include "pages/communicators/ui/communicator_log_window.h"
#include "pages/communicators/ui/wendar_page.h"

#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

struct Firmware {
    const char* model;
    int layoutIndex;
};

class Form1Wendar : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// One edit per section: the box, the new text, and the bytes it must leave at (layout 10
// offset; layout 5 has these blocks 224 bytes earlier).
struct Edit {
    const char* box;
    const char* text;
    int at10;
    QByteArray bytes;
    int fromLayout;
};

TEST_P(Form1Wendar, ReadFillsThePageAndWritesChangeExactlyTheEditedBytes) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    Form1 w;
    w.show();
    auto* family = dynamic_cast<CommunicatorFamily*>(w.family(devcode::Wendar));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Plugged in, the Wendar is identified and read.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        << messages.join("\n").toStdString() << "\n"
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.layoutIndex);
    ASSERT_TRUE(form1test::waitFor([&] { return form1test::statusText(w).endsWith("Read OK"); }, 8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 8 && w.windowState().FlagReadOrWrite == 0; }, 8000));
    WendarPage* page = family->page();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    EXPECT_EQ(c.text("tbCommUnitId"), "1a2b");
    EXPECT_EQ(c.text("tbCommAccount"), "5678");
    EXPECT_EQ(c.text("tbCommSmsPassword"), "1234");
    EXPECT_EQ(c.text("tbCommServer"), "recv.example.invalid");
    EXPECT_EQ(c.text("tbCommPort"), "5000");
    EXPECT_EQ(c.text("tbCommMicGain"), "7");
    EXPECT_EQ(c.text("tbCommSpeakerLevel"), "50");
    EXPECT_EQ(c.text("tbCommSmsRecipient1"), "37060000001");
    EXPECT_EQ(c.text("tbCommTiming1"), "1000");
    EXPECT_EQ(c.text("tbCommOutputText"), "C1:");
    EXPECT_TRUE(c.text("lblCommTraffic").contains("0.720"));
    // The record tables of the SMS settings tab.
    DataSet& tables = *w.components().NewDataSet;
    DataTable& events = *tables.table("TableXYZ");
    DataTable& zones = *tables.table("TableCCC");
    DataTable& groups = *tables.table("TableGG");
    ASSERT_EQ(events.rowCount(), 32);
    ASSERT_EQ(zones.rowCount(), 32);
    ASSERT_EQ(groups.rowCount(), 8);
    EXPECT_EQ(events.value(0, "ID").toString(), "1130");
    EXPECT_EQ(events.value(0, "Message").toString(), "Burglary");
    EXPECT_EQ(events.value(31, "No.").toString(), "32");
    if (f.layoutIndex >= 9) {
        EXPECT_TRUE(events.isYes(0, events.columnIndex("User1")));
        EXPECT_FALSE(events.isYes(0, events.columnIndex("User2")));
        EXPECT_TRUE(events.isYes(0, events.columnIndex("User3")));
    }
    EXPECT_EQ(zones.value(0, "Message").toString(), "Front");
    EXPECT_EQ(zones.value(0, "UserName").toString(), "Anna");
    EXPECT_EQ(groups.value(0, "Message").toString(), "Home");

    const auto write = [&] {
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
        rec.PageState = 0;
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] {
                return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                       rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };
    // Read + Write changes nothing.
    ASSERT_TRUE(write()) << messages.join("\n").toStdString() << " state " << rec.PageState;
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    const QByteArrayList cmds = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    EXPECT_EQ(cmds.count("writeiapbuf"), 1);
    int pfw = 0;
    for (const QByteArray& cmd : cmds) pfw += cmd.startsWith("PFW:") ? 1 : 0;
    EXPECT_EQ(pfw, (original.size() + 15) / 16);

    const Edit edits[] = {
        {"tbCommAccount", "4321", 2233, "4321", 5},                           // system settings
        {"tbCommMicGain", "9", 1992, QByteArray(1, 9), 0},                    // system parameters
        {"tbCommSignalStrength", "17", 2495, QByteArray(1, 17), 8},           // GSM / voice
        {"tbCommSmsRecipient2", "0037061111111", 1928, "37061111111", 0},     // SMS (leading 00 dropped)
        {"tbCommPort", "6000", 2212, QByteArray("\x70\x17\0\0", 4), 1},      // GPRS / CSD
        {"tbCommOutputText", "C2:", 2330, "C2:", 2},                          // inputs / outputs
        {"tbCommLossCode1", "123", 2516, "123", 9},                           // call settings
    };
    QByteArray expected = original;
    const int shift = f.layoutIndex == 5 ? -224 : 0;
    for (const Edit& e : edits) {
        if (f.layoutIndex < e.fromLayout) continue;
        c.setText(e.box, e.text);
        expected.replace(e.at10 + shift, e.bytes.size(), e.bytes);
    }
    // One cell per record table: an event's code and (layout 9 on) its second user, a zone's
    // message, a group's number. Events start at 0 in every layout (36-byte records from layout
    // 9, 29-byte ones before); zones and groups move with the layout's shift.
    const int eventStride = f.layoutIndex >= 9 ? 36 : 29;
    const struct {
        DataTable* table;
        int row;
        const char* column;
        QVariant value;
        int at;
        QByteArray bytes;
        int fromLayout;
    } cells[] = {
        {&events, 3, "ID", "1132", 3 * eventStride, "1132", 0},
        {&events, 0, "User2", true, 32, QByteArray("\x07", 1), 9},
        {&zones, 1, "Message", "Back", 1152 + 20 + 4 + shift, "Back", 0},
        {&groups, 7, "ID", "8", 1792 + 7 * 11 + shift, "8", 0},
    };
    for (const auto& cell : cells) {
        if (f.layoutIndex < cell.fromLayout) continue;
        cell.table->setValue(cell.row, cell.column, cell.value);
        expected.replace(cell.at, cell.bytes.size(), cell.bytes);
    }
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(written.size(), expected.size());
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::uint8_t(written[i]), std::uint8_t(expected[i])) << "byte " << i;

    // The device's event-log file in the log window, through "Get Events Log" (from layout 6,
    // where the page has its "Events Log" tab).
    EXPECT_EQ(w.dispatch().commands().CommandMeniu(devcode::Wendar).getLog, f.layoutIndex >= 6);
    if (f.layoutIndex >= 6) {
        w.dispatch().commands().CommandLOGREAD();
        ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::LogReadOk); }, 8000));
        const QString shown = page->logWindow()->view()->toPlainText();
        EXPECT_TRUE(shown.contains("Events Log")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("Zone 1 alarm")) << shown.toStdString();
    }

    // "Reset to Default": over USB the reset, then a read; on a remote page nothing is sent.
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    page->button49_Click();
    ASSERT_TRUE(form1test::waitFor(
        [&] { return locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("getdatadump"); }, 8000));
    const QByteArrayList reset = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    EXPECT_EQ(reset.first(), "formatrecords");
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::ReadOk); }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    messages.clear();
    w.windowState().SelectedDevicePage = kRemoteRecord;
    w.buffer().records[kRemoteRecord].ConnState = 1;
    page->button49_Click();
    w.windowState().SelectedDevicePage = kUsbRecord;
    w.buffer().records[kRemoteRecord].ConnState = 0;
    EXPECT_TRUE(messages.join("\n").contains("Not available for Remote Configuration.")) << messages.join("\n").toStdString();
    form1test::waitFor([] { return false; }, 300);
    const QByteArrayList after = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    EXPECT_FALSE(after.contains("formatrecords")) << after.join(" ").toStdString();
    EXPECT_FALSE(after.contains("getdatadump")) << after.join(" ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Communicators, Form1Wendar,
                         ::testing::Values(Firmware{"wendar", 10}, Firmware{"wendar-4.5", 5}),
                         [](const auto& info) { return "Layout" + std::to_string(info.param.layoutIndex); });

} // namespace
