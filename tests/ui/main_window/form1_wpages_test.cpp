// End to end through the main window: simulated Velmora and Sokira panels with configured images.
// Read fills the shared wireless-panel pages (a sample per section at the layout's offsets); one
// edit per section and Write change exactly the expected bytes (on a Sokira also the CRC and bit 0
// of 2769); the shared buttons send their lines to the panel.
#include "core/dataset/data_table.h"
#include "core/helpers/crc.h"
#include "core/device_code.h"
#include "devsim/models/wireless_model.h"
#include "devsim/sim_hid_backend.h"
#include "features/wireless/ui/wireless_windows.h"
#include "form1_sim_support.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "pages/wireless_panels/wireless_layouts.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"
#include "ui/controls/data_grid_view.h"
#include "ui/controls/grouped_header.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>

namespace {

namespace wn = wl_names;

// One simulated panel per case. The model string goes to createSimModel, deviceCode is what the
// device record must report after the read, and layout selects the byte offsets and the optional
// fields the test looks at.
struct Firmware {
    const char* model;
    int deviceCode;
    int layout;
};

class Form1WirelessPages : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// The expected image is built by hand: the panel's image before the run, patched at one offset per
// edited control. After Write the panel's image is compared with it byte by byte, so a saver that
// touches a byte it should not fails here just as a lost edit does.
TEST_P(Form1WirelessPages, ReadFillsThePageAndOneEditPerSectionReachesExactlyItsBytes) {
    const Firmware f = GetParam();
    const bool sokira = f.deviceCode == 16;
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    // Access to the simulated device goes through this helper, which holds the simulator's mutex
    // while fn runs. The result is returned by value, so an image taken this way is a copy that
    // stays valid and unchanged after the lock is released.
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    // Taken before the server and the window exist, so it is the configuration as the panel holds
    // it before any traffic. Both the expected image and its size derive from this copy.
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    // The family is looked up under the Velmora code for the Sokira cases too, as one
    // WirelessPanelFamily serves both device codes. The cast gives null if another kind of family
    // is registered there.
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    // A reference to the live record, not a copy: the wait conditions below capture it and see
    // each change the window makes to it.
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == f.deviceCode; }, 15000))
        << messages.join("\n").toStdString();
    // A present configuration does not mean the line is quiet, as follow-up requests run on a
    // timer after the read. Both the read/write flag and that timer must be idle before the test
    // goes on to edit and write.
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    // The page is asked for only after the tab has been shown; builtPage() returns a pointer that
    // may be null, hence the assertion before its controls are used.
    w.dispatch().commands().ShowUSBdeviceTab();
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    EXPECT_EQ(rec.PageDeviceCode, f.deviceCode);
    // A sample per section.
    EXPECT_EQ(c.text(wn::kSmsPassword), "4321");
    EXPECT_EQ(c.text("tbWlAlarmDuration"), "3");
    EXPECT_EQ(c.text(wn::zoneName(1)), "Zone 1");
    EXPECT_EQ(c.text(wn::msPhone(1)), "37061111111");
    EXPECT_EQ(c.text("tbWlPirLevel"), "50");
    EXPECT_TRUE(c.checked(wn::kMsMode));
    DataTable* users = w.components().NewDataSet->table("Table37");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->value(0, "UserPhoneT37").toString(), "37060012345");
    // Velmora panels show the server address from layout 3 on, so among the cases here layouts 6
    // and 10 are checked and layout 0 is not. Both Sokira layouts are checked.
    if (sokira || f.layout >= 3) {
        EXPECT_EQ(c.text(wn::kServerIp), "192.168.1.10");
    }
    if (sokira || f.layout >= 9) {
        EXPECT_EQ(c.text(wn::kAdminPassword), "1357");
    }
    if (sokira) {
        EXPECT_EQ(c.text(wn::kTempMax), "40");
    }
    if (!sokira || f.layout >= 0) {
        EXPECT_EQ(c.text(wn::kExitDelay), "30");
    }

    // One edit per section.
    std::map<int, QByteArray> edits;
    c.setText("tbWlAlarmDuration", "9");
    // The map goes from image offset to the bytes expected there. The alarm duration is one binary
    // byte of value 9, not the character "9". For a Velmora, layout 0 gives 884, layout 6 gives
    // 2472 and layout 10 gives 2608.
    edits[sokira ? 2472 : (f.layout == 0 ? 884 : f.layout >= 9 ? 2608 : 2472)] = QByteArray(1, 9);
    c.setText(wn::zoneName(1), "Hall");
    // The explicit length 6 keeps the two trailing zero bytes, which a plain literal would drop.
    // They matter because the old name "Zone 1" is six characters long: "Hall" covers four, and
    // the zeros must replace the remaining " 1".
    edits[0] = QByteArray("Hall\0\0", 6);
    c.setText(wn::msPhone(1), "37069999999");
    // The new number has eleven digits like the old one, so no terminator has to be listed. On a
    // Velmora the offset comes to 1024 for layout 0, 2608 for layout 6 and 2740 for layout 10.
    edits[sokira ? 2696 : (f.layout == 0 ? 904 + 120 : f.layout >= 9 ? 2740 : 2488 + 120)] = QByteArray("37069999999");
    c.setText("tbWlPirLevel", "77");
    // The level is stored as one binary byte, so "77" typed in the box becomes the value 77.
    // Layout 0 puts it at 904 + 200 = 1104 and layout 6 at 2488 + 200 = 2688.
    edits[sokira ? 2772 : (f.layout == 0 ? 904 + 200 : f.layout >= 9 ? 2820 : 2488 + 200)] = QByteArray(1, 77);
    if (sokira) {
        c.setText(wn::kTempMax, "41");
        // The two Sokira layouts place this byte 12 apart, 4652 against 4664. The limit goes from
        // 40 to 41, one binary byte again.
        edits[f.layout == 0 ? 4652 : 4664] = QByteArray(1, 41);
        c.setText(wn::kAdminPassword, "2468");
        // Four digits replace four digits, so the password needs no zero padding. Its offset
        // differs by 4 between the two Sokira layouts.
        edits[f.layout == 0 ? 4174 : 4178] = QByteArray("2468");
    } else if (f.layout >= 9) {
        // Of the Velmora cases only layout 10 gets here, matching the condition under which the
        // password was sampled above.
        c.setText(wn::kAdminPassword, "2468");
        edits[4233] = QByteArray("2468");
    }
    QByteArray expected = original;
    // Each replacement is as long as the range it replaces, so the image keeps its size and the
    // offsets of the other edits and of the CRC stay right.
    for (const auto& [at, bytes] : edits) expected.replace(at, bytes.size(), bytes);
    if (sokira) {
        // The order matters: the edits come first, then this bit, then the CRC, because the CRC
        // covers them all. Computed any earlier it would not match the finished image.
        expected[2769] = char(std::uint8_t(expected[2769]) | 1);
        // The CRC sits 6 bytes before the end on layout 0 and 8 bytes before it otherwise, and is
        // computed over the bytes ahead of it. It is stored low byte first: a CRC of 0x1234 would
        // be written as 0x34, then 0x12.
        const int crcAt = int(expected.size()) - (f.layout == 0 ? 6 : 8);
        const std::uint16_t crc = crc_16(reinterpret_cast<const std::uint8_t*>(expected.constData()), std::uint16_t(crcAt));
        expected[crcAt] = char(crc & 0xFF);
        expected[crcAt + 1] = char(crc >> 8);
    }
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    auto writes = [&] { return locked([](devsim::SimDevice& d) { return d.writesCommitted; }); };
    // The commit count is read just before the command, so the wait below can end only on a write
    // that came after it.
    const int before = writes();
    w.dispatch().commands().CommandWRITE();
    // Both ends must agree: the panel has committed a write, and the window has reached its own
    // WriteOk state. Waiting for the commit alone could end while the window is still finishing.
    ASSERT_TRUE(form1test::waitFor([&] { return writes() > before && rec.PageState == int(PageStateCode::WriteOk); }, 40000))
        << messages.join("\n").toStdString() << " state " << rec.PageState;
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    // This has to stop the test on a mismatch, since the loop below indexes the expected image by
    // the written image's length. Within the loop a mismatch does not stop the run, so every
    // differing offset is reported.
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype b = 0; b < written.size(); ++b) EXPECT_EQ(written[b], expected[b]) << "byte " << b;
}

// The last argument names the cases, giving Velmora10, Velmora6, Velmora0, Sokira3 and Sokira0.
// The model strings could not serve as names, because GoogleTest allows no '-' or '.' in them. A
// new case needs a code and layout pair not yet used, as names must be unique.
INSTANTIATE_TEST_SUITE_P(Panels, Form1WirelessPages,
                         ::testing::Values(Firmware{"velmora", 6, 10}, Firmware{"velmora-5.5", 6, 6},
                                           Firmware{"velmora-4.3", 6, 0}, Firmware{"sokira", 16, 3},
                                           Firmware{"sokira-1.0", 16, 0}),
                         [](const auto& info) {
                             return std::string(info.param.deviceCode == 6 ? "Velmora" : "Sokira") +
                                    std::to_string(info.param.layout);
                         });

} // namespace

namespace {

// The same window fixture without a parameter, for tests that each pick their own simulated model.
class Form1WirelessPage : public form1test::WindowTest<> {};

// A read Sokira on the page: the shared buttons send their lines to the panel, the "Alarm"
// indication locks "Zone Z1 Violated", and a "zstatus:" answer colours the wireless-zone grid.
TEST_F(Form1WirelessPage, ButtonsIndicationsAndZoneStatus) {
    devsim::SimHidBackend sim(devsim::createSimModel("sokira"));
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 16; }, 15000));
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();

    // Checking "Alarm" checks and locks "Zone Z1 Violated"; unchecking unlocks it.
    auto* alarm = w.findChild<QAbstractButton*>(wn::indication(0, 5));
    ASSERT_NE(alarm, nullptr);
    // The panel's stored settings have "Alarm" on after the read, so the first click switches it
    // off and must release the dependent box.
    alarm->click();  // off
    EXPECT_TRUE(c.enabled(wn::indication(0, 4)));
    // The dependent box is cleared while it is unlocked. Otherwise its check mark after the next
    // click could be a leftover and would not show that "Alarm" sets it.
    c.setChecked(wn::indication(0, 4), false);
    alarm->click();
    EXPECT_TRUE(c.checked(wn::indication(0, 4)));
    EXPECT_FALSE(c.enabled(wn::indication(0, 4)));
    alarm->click();
    EXPECT_TRUE(c.enabled(wn::indication(0, 4)));

    // The shared buttons' lines reach the panel.
    // The first is pressed; a busy page is disabled, so the others are run as their handlers.
    struct Press { const char* button; void (WirelessPage::*handler)(); const char* line; };
    // Each row ties a button's object name to the page method behind it and to the complete line
    // the panel must receive. "bootreset" stays last, as the boot mode state is checked right
    // after the loop.
    const Press presses[] = {{"button245", &WirelessPage::button245_Click, "geteventlog"},
                             {"button52", &WirelessPage::button52_Click, "clearevents"},
                             {"button267", &WirelessPage::button267_Click, "smart id"},
                             {"button104", &WirelessPage::button104_Click, "EXTCOMAND=5"},
                             {"button105", &WirelessPage::button105_Click, "bootreset"}};
    for (const Press& p : presses) {
        // The panel's log is emptied before each press, so a line found below was received after
        // this point and not during the read or an earlier press.
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
        auto* b = w.findChild<QAbstractButton*>(p.button);
        ASSERT_NE(b, nullptr) << p.button;
        // The first row is recognised by its address, which works only because p is a reference
        // into the array; a copy would never compare equal. The other buttons are still looked up
        // by name, so a missing one fails the test.
        if (&p == &presses[0]) b->click();
        else (page->*p.handler)();
        // The log is a list of whole lines, so contains() asks for an entry equal to the expected
        // line, not for a part of one. The line arrives through the server, hence the wait of up
        // to 3 seconds.
        EXPECT_TRUE(form1test::waitFor([&] {
            return locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains(QByteArray(p.line));
        }, 3000)) << p.button;
    }
    EXPECT_TRUE(page->bootModeOn());
    EXPECT_TRUE(messages.join("\n").contains("Entering Boot Mode.")) << messages.join("\n").toStdString();

    // Zone 3 is the configured panel's wireless zone; it is shown enabled here.
    DataTable* zones = w.components().NewDataSet->table("Table2");
    ASSERT_NE(zones, nullptr);
    ASSERT_GE(zones->rowCount(), 1);
    EXPECT_EQ(zones->value(0, "Zone Number").toString(), "Z3");
    zones->setValue(0, "Status", true);
    // Two characters shorter than the full answer below: it ends in "0301" instead of "030100". An
    // incomplete answer must leave the zone's status empty instead of filling in half of it.
    const QByteArray truncated = "zstatus:" + QByteArray(12, '0') + "0301";
    page->UpdatingRFZstatusVelmora(truncated, kUsbRecord);
    EXPECT_TRUE(zones->value(0, "ZoneStatusT2").toString().isEmpty());
    const QByteArray answer = "zstatus:" + QByteArray(12, '0') + "030100";
    page->UpdatingRFZstatusVelmora(answer, kRemoteRecord);  // not the shown page's connection
    EXPECT_TRUE(zones->value(0, "ZoneStatusT2").toString().isEmpty());
    // The same answer now arrives under the USB record, whose page is shown, and fills the row of
    // Z3 with ALARM and an intact tamper state.
    page->UpdatingRFZstatusVelmora(answer, kUsbRecord);
    EXPECT_EQ(zones->value(0, "ZoneStatusT2").toString(), "ALARM");
    EXPECT_EQ(zones->value(0, "Tamper Status").toString(), "OK");
    auto* grid = w.findChild<DataGridView*>("dataGridView2");
    ASSERT_NE(grid, nullptr);
    // A column's position in the table is translated to its position in the grid before the grid's
    // model is asked for the colour. The two numberings should not be mixed.
    const int zoneCol = grid->columns()->gridColumn(zones->columnIndex("Zone Number"));
    EXPECT_EQ(grid->columns()->data(grid->columns()->index(0, zoneCol), Qt::BackgroundRole).value<QColor>(),
              QColor("lightpink"));
}

// A read Velmora: the wireless window holds the configured device with its supervision time, the
// settings grid shows the motion sensor, and a zone name typed into the grid but not yet left is
// what the checks before a write see.
TEST_F(Form1WirelessPage, WirelessTablesAndAPendingCellEditBeforeTheChecks) {
    devsim::SimHidBackend sim(devsim::createSimModel("velmora"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 6; }, 15000));
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);

    // The page's wireless window follows the slot table.
    ASSERT_NE(w.wirelessWindows(), nullptr);
    RFManagement* rf = w.wirelessWindows()->window(devcode::Velmora, kUsbRecord);
    ASSERT_NE(rf, nullptr);
    // The tile is found by the device's identifier as text, and the pointer is null when the slot
    // table produced no such device. Its connection, supervision time and zone list all come from
    // the configuration just read.
    const rf::RfTile* tile = rf->manager().tile("02A1B2C3");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->connection, 1);
    EXPECT_EQ(tile->lostTime, 60);
    EXPECT_TRUE(tile->zones.join(",").contains("Z3: Zone 3")) << tile->zones.join(",").toStdString();
    DataTable* motion = w.components().NewDataSet->table("Table28");
    ASSERT_EQ(motion->rowCount(), 1);
    EXPECT_EQ(motion->value(0, "pirSensTab28").toString(), "5");

    auto* grid = w.findChild<DataGridView*>("dataGridView2");
    ASSERT_NE(grid, nullptr);
    DataTable* zones = grid->table();
    ASSERT_GE(zones->rowCount(), 1);
    // The zone grid offers the zone types and, on layout 10, the partitions.
    const int typeCol = grid->columns()->gridColumn(zones->columnIndex("Zone Type"));
    EXPECT_EQ(grid->columns()->items(typeCol).size(), 6);
    const int partCol = grid->columns()->gridColumn(zones->columnIndex("Partition"));
    // A negative grid column means the table's column is not in the grid, so this is ruled out
    // before the column's visibility is asked for.
    ASSERT_GE(partCol, 0);
    EXPECT_FALSE(grid->isColumnHidden(partCol));
    EXPECT_TRUE(grid->isColumnHidden(grid->columns()->gridColumn(zones->columnIndex("AlarmCountT2"))));
    // Every choice column of the page's grids is wide enough for its longest entry ("OUTPUT").
    for (DataGridView* g : w.findChildren<DataGridView*>()) {
        // findChildren returns the grids of the whole window, so those of other parts are passed
        // over by object name.
        if (!g->objectName().startsWith("dataGridView") && !g->objectName().startsWith("gridWireless")) continue;
        for (int c = 0; c < g->columns()->columnCount(); ++c) {
            if (g->columns()->kind(c) != GridColumnKind::Choice) continue;
            for (const QString& item : g->columns()->items(c))
                EXPECT_GT(g->columnWidth(c), g->fontMetrics().horizontalAdvance(item))
                    << g->objectName().toStdString() << " " << g->columns()->headerText(c).toStdString() << " " << item.toStdString();
        }
    }

    QTabWidget* tabs = w.findChild<QTabWidget*>("tcWirelessZones");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(w.findChild<QWidget*>("tpWirelessZonesWireless"));
    const QModelIndex cell = grid->columns()->index(0, grid->columns()->gridColumn(zones->columnIndex("Zone Name")));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // While a cell is being edited, indexWidget() returns its open editor. The cast is null if the
    // cell did not open or uses something other than a line edit.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The text is set in the editor without Enter or a change of focus, so the table still has the
    // old name at this point.
    editor->setText("ab");
    messages.clear();
    // The validation must first commit the open editor and only then check. The refusal, the "ab"
    // now in the table and the message naming Z3 together show that the check saw the typed text
    // and not the stored name.
    EXPECT_FALSE(page->QuentaConfigValidation());
    EXPECT_EQ(zones->value(0, "Zone Name").toString(), "ab");
    EXPECT_TRUE(messages.join("\n").contains("Specified Zone name is restricted (Zone: Z3)")) << messages.join("\n").toStdString();
}

// A Sokira whose stored "Alarm" indication comes without "Zone Z1 Violated": the read shows it
// as stored (Z1 locked, not checked) and a Write without edits keeps the bits. The grids' handlers
// and the page's links act on the shown page.
TEST_F(Form1WirelessPage, LoadingDoesNotEditAndTheGridHandlersAct) {
    devsim::SimHidBackend sim(devsim::createSimModel("sokira"));
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) {
        // 0x21 is binary 0010 0001, so bits 5 and 0 are set. Bit 5 is "Alarm", the indication (0,
        // 5) checked below, and bit 4, "Zone Z1 Violated", stays clear.
        d.image[4080] = char(0x21);  // "Alarm" and "No SIM Inserted" without "Zone Z1 Violated"
        // The image was changed by hand, so its CRC is recomputed to match. This model has layout
        // 3, where the CRC starts 8 bytes before the end.
        const int crcAt = int(d.image.size()) - 8;
        const std::uint16_t crc = crc_16(reinterpret_cast<const std::uint8_t*>(d.image.constData()), std::uint16_t(crcAt));
        d.image[crcAt] = char(crc & 0xFF);
        d.image[crcAt + 1] = char(crc >> 8);
        return d.image;
    });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 16; }, 15000));
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    // Loading must apply the lock but not the check mark that a click on "Alarm" would bring. If
    // it did, the write below would set bit 4 and change a configuration nobody edited.
    EXPECT_TRUE(c.checked(wn::indication(0, 5)));
    EXPECT_FALSE(c.checked(wn::indication(0, 4)));
    EXPECT_FALSE(c.enabled(wn::indication(0, 4)));
    // The server-1 log starts afresh: 100 empty rows.
    EXPECT_EQ(w.components().NewDataSet->table("Table23")->rowCount(), 100);

    auto writes = [&] { return locked([](devsim::SimDevice& d) { return d.writesCommitted; }); };
    const int before = writes();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return writes() > before && rec.PageState == int(PageStateCode::WriteOk); }, 40000))
        << messages.join("\n").toStdString();
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(written.size(), original.size());
    // The last 8 bytes are left out because the CRC begins there, and byte 2769 because a save
    // sets its bit 0, which in turn alters the CRC. All other bytes must be as they were.
    for (qsizetype b = 0; b < written.size() - 8; ++b)
        if (b != 2769) EXPECT_EQ(written[b], original[b]) << "byte " << b;

    // Virtual zones: Delay makes the delay typed (15); a row to remove is locked but its box.
    auto* virt = w.findChild<DataGridView*>("dataGridView26");
    ASSERT_NE(virt, nullptr);
    DataTable* vt = virt->table();
    ASSERT_EQ(vt->rowCount(), 1);
    GridColumnModel* vm = virt->columns();
    const int typeCol = vm->gridColumn(vt->columnIndex("Type"));
    const int delayCol = vm->gridColumn(vt->columnIndex("DelayTime"));
    const int nameCol = vm->gridColumn(vt->columnIndex("ZoneName"));
    // The type is set through the grid's model with the edit role, as an editor would do it, so
    // the handlers that fill and unlock the delay run. Entry 3 of the choices is Delay.
    ASSERT_TRUE(vm->setData(vm->index(0, typeCol), vm->items(typeCol).value(3), Qt::EditRole));
    EXPECT_EQ(vt->value(0, "DelayTime").toString(), "15");
    EXPECT_FALSE(vm->cellReadOnly(0, delayCol));
    ASSERT_TRUE(vm->setData(vm->index(0, typeCol), vm->items(typeCol).value(1), Qt::EditRole));
    EXPECT_EQ(vt->value(0, "DelayTime").toString(), "--");
    EXPECT_TRUE(vm->cellReadOnly(0, delayCol));
    // This time the value is set in the table and not through the grid, and the row's locks must
    // follow all the same.
    vt->setValue(0, "Remove", true);
    EXPECT_TRUE(vm->cellReadOnly(0, nameCol));
    // Two rules lock cells here, the row's removal mark and the zone type. Clearing the mark frees
    // the name, but the delay stays locked because the type is still one without a delay.
    vt->setValue(0, "Remove", false);
    EXPECT_FALSE(vm->cellReadOnly(0, nameCol));
    EXPECT_TRUE(vm->cellReadOnly(0, delayCol));

    // Wireless zones: Delay takes the zone's stored delay; the settings column opens the PIR tab.
    auto* zonesGrid = w.findChild<DataGridView*>("dataGridView2");
    ASSERT_NE(zonesGrid, nullptr);
    DataTable* zt = zonesGrid->table();
    GridColumnModel* zm = zonesGrid->columns();
    const int zoneTypeCol = zm->gridColumn(zt->columnIndex("Zone Type"));
    // Another type is chosen first, which turns the delay into "--". The 12 that appears on return
    // to Delay is therefore filled in again and not merely left standing.
    ASSERT_TRUE(zm->setData(zm->index(0, zoneTypeCol), zm->items(zoneTypeCol).value(0), Qt::EditRole));
    EXPECT_EQ(zt->value(0, "Entry Delay, ms").toString(), "--");
    ASSERT_TRUE(zm->setData(zm->index(0, zoneTypeCol), zm->items(zoneTypeCol).value(3), Qt::EditRole));
    EXPECT_EQ(zt->value(0, "Entry Delay, ms").toString(), "12");  // zone 3's stored delay
    emit zonesGrid->buttonClicked(0, 11);
    auto* peripheral = w.findChild<QTabWidget*>("tcWirelessPeripheral");
    ASSERT_NE(peripheral, nullptr);
    EXPECT_EQ(peripheral->currentWidget(), w.findChild<QWidget*>("tpWirelessPeripheralPir"));
    // The row is given another device identifier, for which the same button must answer with a
    // message instead of opening a settings tab. Messages are cleared first so the text can only
    // come from this press.
    zt->setValue(0, "Device ID", "1C000001");
    messages.clear();
    emit zonesGrid->buttonClicked(0, 0);
    EXPECT_TRUE(messages.join("\n").contains("No additional settings for specified wireless device."));

    // A link selects the tabs it names.
    auto* link = w.findChild<QWidget*>("label10");
    ASSERT_NE(link, nullptr);
    // The label reacts to the release of the left button alone, so no press is sent. sendEvent()
    // delivers the event before it returns, and the tab can be checked at once.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(link, &release);
    EXPECT_EQ(w.findChild<QTabWidget*>("tcWirelessSystem")->currentWidget(), w.findChild<QWidget*>("tpWirelessSystemGprs"));
}

// The Sokira's wireless window switches the panel's radio: the box follows the configuration's
// wireless-mode byte, and a click writes that one byte (the page's savers skipped).
TEST_F(Form1WirelessPage, WirelessModeSwitchWritesItsOneByte) {
    constexpr int kLayout = 3;
    devsim::SimHidBackend sim(devsim::createSimModel("sokira"));
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    auto main = std::make_unique<ConfigStructureMAIN_Sokira>();
    // Encodes the structure into a fresh, zero-filled image of the layout's size. The size is
    // dereferenced without a test, so kLayout must be a layout sokiraLayoutSize() knows; 3 is that
    // of the "sokira" model.
    auto toImage = [&](const ConfigStructureMAIN_Sokira& m) {
        QByteArray out(qsizetype(*sokiraLayoutSize(kLayout)), '\0');
        sokiraMainToImage(kLayout, m, {reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())});
        return out;
    };
    locked([&](devsim::SimDevice& d) {
        sokiraImageToMain(kLayout, {reinterpret_cast<const std::uint8_t*>(d.image.constData()), std::size_t(d.image.size())}, *main);
        // The panel starts with the mode on, and its image is one that toImage() itself produced.
        // The final comparison can then use the same encoder, and the two images differ only where
        // the mode byte and the CRC do.
        main->WirelessMode = 1;
        d.image = toImage(*main);
        return 0;
    });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 16; }, 15000));
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    RFManagement* rf = w.wirelessWindows()->window(16, 0);
    ASSERT_NE(rf, nullptr);
    QCheckBox* mode = rf->wirelessModeSwitch();
    // isHidden() tells whether the box itself was hidden, so the check holds even if the wireless
    // window is not on screen.
    EXPECT_FALSE(mode->isHidden());
    EXPECT_TRUE(mode->isChecked());

    // The page is enabled again once the read's follow-up requests are over.
    ASSERT_TRUE(form1test::waitFor([&] { return mode->isEnabled(); }, 8000));
    const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    mode->click();
    // The commit alone is not the end: the manager must also have finished its operation before
    // the box and the record are looked at.
    ASSERT_TRUE(form1test::waitFor(
        [&] { return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before && !rf->manager().busy(); },
        20000))
        << messages.join("\n").toStdString();
    // The local structure gets the one change the click should have made and is encoded again.
    // Comparing whole images shows that nothing else in the configuration moved.
    main->WirelessMode = 0;
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), toImage(*main)) << "the one byte and the CRC";
    EXPECT_FALSE(mode->isChecked());
    // The single-item write must be over in the record too, so that the next Write is not taken
    // for one.
    EXPECT_EQ(rec.SingleItemWrite, 0);
}

// The SMS-event matrix of a read Sokira: "Send SMS to User#" over the ten user columns; a click
// shades its row and column ghost white, and the locked "Failed to Arm" user cells stay grey.
TEST_F(Form1WirelessPage, SmsMatrixHeaderAndShading) {
    devsim::SimHidBackend sim(devsim::createSimModel("sokira"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 16; }, 15000));
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    auto* g = w.findChild<DataGridView*>("dataGridView47");
    ASSERT_NE(g, nullptr);
    auto* header = qobject_cast<GroupedHeader*>(g->horizontalHeader());
    ASSERT_NE(header, nullptr);
    DataTable* t = g->table();
    const int user1 = g->columns()->gridColumn(t->columnIndex("User1"));
    const int user10 = g->columns()->gridColumn(t->columnIndex("User10"));
    EXPECT_EQ(header->groupOf(user1), "Send SMS to User#");
    EXPECT_EQ(header->groupOf(user10), "Send SMS to User#");
    EXPECT_EQ(header->groupOf(g->columns()->gridColumn(t->columnIndex("EventT38"))), "");
    EXPECT_GE(header->height(), header->sizeHint().height()) << "both bands have room";

    // Reads the colour from the grid's model at a row and a grid column. A cell without a
    // background of its own gives an invalid QColor, which is how an unshaded cell is recognised
    // below.
    auto background = [g](int r, int c) { return g->model()->data(g->model()->index(r, c), Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(background(0, 0), QColor("lightgray")) << "read-only cells are grey from the read on";
    // "Failed to Arm" (row 10) without "simultaneously": its user cells are locked and grey.
    const int simul = g->columns()->gridColumn(t->columnIndex("SimulT38"));
    // Switching on and then off ends in the off state whatever the panel had stored, and makes
    // sure the value really changes, so the locking is worked out again.
    g->setCellValue(10, simul, true);
    g->setCellValue(10, simul, false);
    EXPECT_EQ(background(10, user1), QColor("lightgray"));
    // The press on row 3, User10 is emitted as a signal. Row 3 and the User10 column must turn
    // ghost white, while row 0 of User1 lies in neither and keeps no colour. Grey read-only cells
    // win over the shading, as column 0 of row 3 shows.
    emit g->pressed(g->model()->index(3, user10));
    EXPECT_EQ(background(3, user1), QColor("ghostwhite"));
    EXPECT_EQ(background(3, 0), QColor("lightgray")) << "the numbers are read-only";
    EXPECT_EQ(background(0, user10), QColor("ghostwhite"));
    EXPECT_FALSE(background(0, user1).isValid());
    EXPECT_EQ(background(10, user1), QColor("lightgray"));
}

} // namespace
