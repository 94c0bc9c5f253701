// End to end through the main window: simulated Lorvik (L6, L3) and Dustan (D4) controllers in
// "another process". The read fills the shared tabControl17 page; one edit per section and Write
// change exactly the expected bytes of the image and its CRC; Read + Write without edits leaves
// the image as it was; a dump with a wrong CRC is a read error that leaves MAIN and the page alone.
#include "core/helpers/crc.h"
#include "core/dataset/data_table.h"
#include "devsim/models/lorvik_model.h"
#include "ui/controls/grouped_header.h"
#include "features/voice/ui/voice_window.h"
#include "form1_sim_support.h"
#include "link/usb/hid_control.h"
#include "link/usb/usb_link.h"
#include "pages/gsm_controllers/ui/lorvik_family.h"
#include "pages/gsm_controllers/ui/lorvik_page.h"
#include "ui/controls/data_grid_view.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// One change made through the page and its trace in the device image: the text goes into the named
// control, and the bytes are expected from offset at onward. The two can look quite different, as
// a number typed as text is stored in binary.
struct Edit {
    const char* control;
    const char* text;
    int at;
    QByteArray bytes;
};

// One simulated controller with what the window should make of it: code is the device code and row
// the layout index expected in the USB record. Where crcAt is not 0, the CRC covers the bytes
// before it and is stored in the two bytes at it. The name ends up in the test's name, so it has
// to be unique and made of letters and digits.
struct Firmware {
    const char* model;
    int code;
    int row;
    int crcAt;  // 0: the layout carries its CRC field as data
    const char* name;
    std::vector<Edit> edits;
};

// The value is laid out in four bytes, lowest first: 150 becomes 96 00 00 00 and 30 becomes 1E 00
// 00 00.
QByteArray le32(int v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// One edit per section, with the image bytes it changes.
std::vector<Firmware> firmwares() {
    // Text lengths count the closing zero, so "4321" takes 5 bytes and "Gate open" 10. The unit ID
    // is stored with one hex digit per byte: going from 12ab to 12AC changes only the last digit,
    // to 0x0C. An input delay entered as 0 is expected in the image as 30. The same control can
    // lie at another offset in each layout, such as the APN at 649, 661 and 713.
    return {
        {"lorvik", 9, 5, 1190, "LorvikL6",
         {{"tbLrvSmsPassword", "4321", 396, QByteArray("4321", 5)},
          {"tbLrvAlarmText1", "Gate open", 0, QByteArray("Gate open", 10)},
          {"tbLrvOutName1", "Lamp", 277, QByteArray("Lamp", 5)},
          {"tbLrvApn", "web.net", 649, QByteArray("web.net", 8)},
          {"tbLrvUnitId", "12AC", 961, QByteArray(1, char(0x0C))}}},
        {"lorvik-l3", 9, 2, 0, "LorvikL3",
         {{"tbLrvSmsPassword", "4321", 396, QByteArray("4321", 5)},
          {"tbLrvAlarmText1", "Gate open", 0, QByteArray("Gate open", 10)},
          {"tbLrvInputDelay2", "0", 256, le32(30)},
          {"tbLrvOutName1", "Lamp", 277, QByteArray("Lamp", 5)},
          {"tbLrvApn", "web.net", 661, QByteArray("web.net", 8)},
          {"tbLrvActionCounter1", "150", 464, le32(150)}}},
        {"dustan", 12, 3, 1284, "DustanD4",
         {{"tbLrvSmsPassword", "4321", 410, QByteArray("4321", 5)},
          {"tbLrvAlarmText1", "Gate open", 0, QByteArray("Gate open", 10)},
          {"tbLrvOutName2", "Lamp", 289, QByteArray("Lamp", 5)},
          {"tbLrvApn", "web.net", 713, QByteArray("web.net", 8)},
          {"tbLrvDayLimit", "77", 1276, le32(77)},
          {"tbLrvUnitId", "12AC", 1025, QByteArray(1, char(0x0C))}}},
    };
}

// Shared by the parameterised round trip and, through a subclass, by the single tests further
// down. Each test creates the simulator for the model it needs; the helpers then look at the
// device or wait for the window.
class Form1Lorvik : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {
protected:
    // The helpers below dereference this, so a test has to set it before it calls one. As a member
    // it outlives the server and the window, which are locals of the test body.
    std::unique_ptr<devsim::SimHidBackend> sim;

    // The device is also used by the server's side, so it is touched only under the backend's
    // mutex. The result is returned by value and copied while the lock is held, so callers get a
    // snapshot they can compare at leisure.
    template <class Fn>
    auto locked(Fn fn) {
        std::lock_guard lock(sim->mutex());
        return fn(sim->device());
    }
    QByteArrayList received() {
        return locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    }
    void clearReceived() {
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
    }
    int writes() {
        return locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    }
    QByteArray image() {
        return locked([](devsim::SimDevice& d) { return d.image; });
    }
    // Idle means that no read or write is flagged and the read watchdog has stopped. ConfigPresent
    // alone is not enough, as it can be set while the exchange is still finishing. The result is
    // false if this does not happen in time.
    bool waitIdle(Form1& w) {
        return form1test::waitFor(
            [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::ReadWatchdog); },
            8000);
    }
    bool writeAndWait(Form1& w, DevicePageRecord& rec) {
        // The count is taken before the command. WriteOk may still stand from an earlier write, so
        // only a higher count together with that state proves that this write has ended.
        const int before = writes();
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor([&] { return writes() > before && rec.PageState == int(PageStateCode::WriteOk); }, 40000);
    }
};

TEST_P(Form1Lorvik, ReadEditWriteAndAnUnchangedRoundTrip) {
    const Firmware f = GetParam();
    // The simulator has to exist before image() is called; the image is kept from before the
    // window connects, as the base for the expected bytes.
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel(f.model));
    const QByteArray original = image();
    form1test::SimServer server(*sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    // Code 9 is asked for with the Dustan too, because one family serves both codes.
    auto* family = dynamic_cast<LorvikFamily*>(w.family(9));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // The test sends no read command here: the window finds the device and reads it by itself. The
    // device code is checked as well, so that the wait ends on the right controller.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == f.code; }, 15000))
        << messages.join("\n").toStdString() << "\n" << received().join(" ").toStdString() << " state " << rec.PageState;
    EXPECT_EQ(rec.LayoutIndex, f.row);
    ASSERT_TRUE(waitIdle(w));
    // Identified once: the identification repeat stops, so no later "getvertion" starts the read again.
    QTest::qWait(usb::HIDControl::kRespondMs + 500);
    // The pause is longer than one response interval, so a repeat that was still running would
    // have raised the count to 2.
    EXPECT_EQ(received().count("getvertion"), 1) << received().join(" ").toStdString();
    // The counter generation asks for its live counters after the read.
    if (f.row == 2 && f.code == 9) EXPECT_TRUE(form1test::waitFor([&] { return received().contains("counter"); }));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == f.code; }, 5000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    LorvikPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    EXPECT_EQ(c.text("tbLrvSmsPassword"), "5678");
    EXPECT_EQ(c.text("tbLrvAlarmText1"), "Door open");
    EXPECT_EQ(c.text("tbLrvOutName1"), "Gate");
    EXPECT_EQ(c.text("tbLrvApn"), "internet");
    // International-only generations show the number without its "+" (the box's mark).
    EXPECT_EQ(c.text("tbLrvUser1"), f.row == 2 && f.code == 9 ? "37060000001" : "+37060000001");
    // The call-control duration of User1 (3725 s; the Dustan's 90 s) as hours, minutes, seconds.
    EXPECT_EQ(c.text("tbLrvCallH1_1"), f.code == 12 ? "0" : "1");
    // 3725 s is 1 h with 125 s left, which is 2 min 5 s; 90 s is 0 h 1 min 30 s.
    EXPECT_EQ(c.text("tbLrvCallM1_1"), f.code == 12 ? "1" : "2");
    EXPECT_EQ(c.text("tbLrvCallS1_1"), f.code == 12 ? "30" : "5");
    EXPECT_EQ(c.text("tbLrvInputLevel"), "1.5");
    if (f.code == 12) {
        EXPECT_EQ(c.text("tbLrvOutName2"), "Pump");
        EXPECT_TRUE(c.checked("chkLrvPeriodicInfo"));
        EXPECT_EQ(c.text("tbLrvDayLimit"), "40");
    }
    if (f.row == 5 || f.code == 12) {
        EXPECT_EQ(c.text("tbLrvUnitId"), "12ab");
        EXPECT_EQ(c.text("tbLrvRemoteServer"), "remote.sim.example.invalid");
        EXPECT_EQ(c.text("tbLrvMicGain"), "8");
    }
    if (f.row == 2 && f.code == 9) {
        EXPECT_EQ(c.text("tbLrvInputDelay1"), "600");
        EXPECT_EQ(c.text("cmbLrvClearUser"), "User2");
        EXPECT_EQ(c.text("cmbLrvActionFirst1"), "Z1");
        EXPECT_EQ(c.text("cmbLrvActionSecond1"), "Z2");
        // The live counters come in answers of their own after the configuration, so this box is
        // waited for while the others are compared directly.
        EXPECT_TRUE(form1test::waitFor([&] { return c.text("tbLrvCount3") == "44"; }));
    }

    // One edit per section.
    std::map<int, QByteArray> changes;
    for (const Edit& e : f.edits) {
        c.setText(e.control, e.text);
        // Keyed by offset, the changes are laid over the image afterwards; two edits at one offset
        // would leave only the later one.
        changes[e.at] = e.bytes;
    }
    // The tick goes with the limit of 77 typed above. Only the four bytes at 1276 are expected to
    // change for the pair, with no separate byte for the tick.
    if (f.code == 12) c.setChecked("chkLrvDayLimit", true);
    QByteArray expected = original;
    for (const auto& [at, bytes] : changes) expected.replace(at, bytes.size(), bytes);
    // The CRC is worked out after the edits, over bytes 0 to crcAt-1, and stored low byte first:
    // 0x1234 would be 34 12. For the L6 that means bytes 0 to 1189, with the CRC at 1190 and 1191.
    // The L3 has 0 here, so its expected image differs by the edits alone.
    if (f.crcAt) {
        const std::uint16_t crc = crc_16(reinterpret_cast<const std::uint8_t*>(expected.constData()), std::uint16_t(f.crcAt));
        expected[f.crcAt] = char(crc & 0xFF);
        expected[f.crcAt + 1] = char(crc >> 8);
    }
    // The list is emptied so that a failure message shows only the commands of this write.
    clearReceived();
    ASSERT_TRUE(writeAndWait(w, rec)) << messages.join("\n").toStdString() << " state " << rec.PageState << " "
                                      << received().join(" ").left(300).toStdString();
    const QByteArray written = image();
    ASSERT_EQ(written.size(), original.size());
    // EXPECT lets the loop go on, so a failure lists each differing byte with its offset; the size
    // check above keeps the index in range.
    for (qsizetype b = 0; b < written.size(); ++b) EXPECT_EQ(written[b], expected[b]) << "byte " << b;

    // Read again and write without edits: the image stays as it is.
    ASSERT_TRUE(waitIdle(w));
    // The flag is still 1 from the first read. Without the reset the wait below would end at once,
    // before the new read had brought anything.
    rec.ConfigPresent = 0;
    w.usbLink()->ReadSettingsFromDevice();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(c.text("tbLrvSmsPassword"), "4321");
    clearReceived();
    ASSERT_TRUE(writeAndWait(w, rec)) << messages.join("\n").toStdString() << " state " << rec.PageState;
    // The comparison is with the image after the first write, so the edits have to survive the
    // second round trip as well.
    EXPECT_EQ(image(), written);
}

// The generator takes the suffix from the name field, so a failing case shows as LorvikL6, for
// example, and not as a number.
INSTANTIATE_TEST_SUITE_P(Controllers, Form1Lorvik, ::testing::ValuesIn(firmwares()),
                         [](const auto& info) { return std::string(info.param.name); });

// A suite of its own for tests that run once with TEST_F. They have no parameter, so GetParam()
// must not be called in them.
class Form1LorvikCrc : public Form1Lorvik {};

// A dump whose CRC does not match: Read ERROR, MAIN and the page as they were.
TEST_F(Form1LorvikCrc, ABadCrcDumpIsAReadErrorAndChangesNothing) {
    for (const char* model : {"lorvik", "dustan"}) {
        SCOPED_TRACE(model);
        messages.clear();
        // The server and window of the previous pass are gone by now, as they are locals of the
        // loop body, so the old simulator can be replaced.
        sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel(model));
        form1test::SimServer server(*sim, folder.path());
        Form1 w;
        w.show();
        auto* family = dynamic_cast<LorvikFamily*>(w.family(9));
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
        ASSERT_TRUE(waitIdle(w));
        w.dispatch().commands().ShowUSBdeviceTab();
        ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode != 0; }, 5000));
        const bool dustan = std::string(model) == "dustan";
        // The structure is copied byte for byte, so the comparison after the failed read does not
        // look at the same memory twice. The family keeps a separate MAIN for each controller,
        // hence the choice by model.
        const QByteArray mainBefore = dustan ? QByteArray(reinterpret_cast<const char*>(family->dustanMain()), sizeof(ConfigStructureDustan_MAIN))
                                             : QByteArray(reinterpret_cast<const char*>(family->lorvikMain()), sizeof(ConfigStructureLorvik_MAIN));
        // The failure is switched on only after a good read, so that MAIN and the page hold real
        // contents that the bad dump could damage.
        locked([](devsim::SimDevice& d) {
            d.setFailure(devsim::Failure::BadCrc);
            return 0;
        });
        ControlAccess& c = family->builtPage()->controls();
        // This text is never written to the device. If the failed read filled the page again, it
        // would be replaced by the device's own text.
        c.setText("tbLrvAlarmText1", "typed");
        w.usbLink()->ReadSettingsFromDevice();
        ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::ReadError); }, 15000))
            << messages.join("\n").toStdString() << " state " << rec.PageState;
        EXPECT_TRUE(messages.join("\n").contains("Config is corrupted. (Error: CRC)")) << messages.join("\n").toStdString();
        const QByteArray mainAfter = dustan ? QByteArray(reinterpret_cast<const char*>(family->dustanMain()), sizeof(ConfigStructureDustan_MAIN))
                                            : QByteArray(reinterpret_cast<const char*>(family->lorvikMain()), sizeof(ConfigStructureLorvik_MAIN));
        EXPECT_EQ(mainAfter, mainBefore);
        EXPECT_EQ(c.text("tbLrvAlarmText1"), "typed");
    }
}

} // namespace

namespace {

// The counter and log buttons of the running window against the simulated 21.2 Lorvik.
TEST_F(Form1LorvikCrc, CounterAndLogButtonsReachTheDevice) {
    // The L3 model is used because this is the generation with live counters.
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("lorvik-l3"));
    form1test::SimServer server(*sim, folder.path());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<LorvikFamily*>(w.family(9));
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    ASSERT_TRUE(waitIdle(w));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 9; }, 5000));
    LorvikPage* page = family->builtPage();
    ControlAccess& c = page->controls();
    // The counters have to be on the page before they are cleared; otherwise the wait for "0"
    // would not show that the click did it.
    ASSERT_TRUE(form1test::waitFor([&] { return c.text("tbLrvCount7") == "88"; }));
    clearReceived();
    page->button253_Click();
    ASSERT_TRUE(form1test::waitFor([&] { return c.text("tbLrvCount7") == "0"; }));
    EXPECT_TRUE(received().contains("counter clear"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.text(QStringLiteral("tbLrvCount%1").arg(i)), "0");
    // This button asks the device for its counters again: box 3 has to go from 0 back to 44, the
    // value the simulator reports.
    page->button252_Click();
    ASSERT_TRUE(form1test::waitFor([&] { return c.text("tbLrvCount3") == "44"; }));
    // The counters' last answer starts the voice-slot check (states 41, 42, 4): it ends first.
    voice::AudioWindow* voice = w.voiceWindows()->window(0, 9);
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] {
        // Row 0 is left out. Each further slot must be inactive and its row no longer hidden
        // before the log command is sent.
        for (int p = 1; p < voice->center().rowCount(); ++p)
            if (voice->center().row(p).AudioIsActive != 0 || voice->row(p)->display() == voice::RowDisplay::Hidden) return false;
        return true;
    }));
    page->button191_Click();
    // The page state turns to LogClearOk once the clearing has been answered; the command itself
    // is checked separately in the received list.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::LogClearOk); }))
        << received().join(" ").toStdString();
    EXPECT_TRUE(received().contains("clearlog"));
}

} // namespace

namespace {

// The Dustan is served by the Lorvik family: the window finds it by code 12 too, and a remote
// Dustan's version is read with the remote hardware variant.
TEST_F(Form1LorvikCrc, TheFamilyServesTheDustanCodeAndRemoteVersions) {
    // No simulator is created in this test, so the fixture's helpers that lock it must not be
    // called here.
    Form1 w;
    w.show();
    auto* family = dynamic_cast<LorvikFamily*>(w.family(12));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family, w.family(9));
    DevicePageRecord r{};
    r.DeviceCode = 12;
    // The version text alone selects the layout: 21.3.4 gives index 1 for a Dustan, and 21.4.1
    // below gives index 5 for a Lorvik, the row of the L6.
    EXPECT_TRUE(family->remoteVersion("Dustan V21.3.4", r));
    EXPECT_EQ(r.LayoutIndex, 1);
    EXPECT_EQ(r.HwVariant, 2);
    // The record is emptied between the two calls. The hardware variant 2 of the Dustan would
    // otherwise remain and could hide what the second call sets.
    r = DevicePageRecord{};
    r.DeviceCode = 9;
    EXPECT_TRUE(family->remoteVersion("Lorvik V21.4.1", r));
    EXPECT_EQ(r.LayoutIndex, 5);
    EXPECT_EQ(r.HwVariant, 0);
}

} // namespace

namespace {

// The MS Settings tab of a read L6 Lorvik: the Contact ID code table shows its thirteen rows with
// the qualifier and code columns under the merged "CID Code" caption, the code cells light
// yellow; before any read (the four general rows) the code columns are hidden. "View GPRS
// Settings..." selects System Settings.
TEST_F(Form1LorvikCrc, TheContactIdCodeTableAndTheGprsLink) {
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("lorvik"));
    form1test::SimServer server(*sim, folder.path());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<LorvikFamily*>(w.family(9));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Built before the device is read: the four general rows, no codes.
    LorvikPage* page = family->page();
    ASSERT_NE(page, nullptr);
    auto* grid = w.findChild<DataGridView*>("gridGandorDataMessages");
    ASSERT_NE(grid, nullptr);
    DataTable* table = grid->table();
    ASSERT_NE(table, nullptr);
    GridColumnModel* m = grid->columns();
    // Positions in the table and in the grid are separate numberings, so gridColumn translates a
    // table column before the header, the hidden state or the model is asked about it.
    const int pre = m->gridColumn(table->columnIndex("PreCodeT42")), code = m->gridColumn(table->columnIndex("CodeT42"));
    auto* header = qobject_cast<GroupedHeader*>(grid->horizontalHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->groupOf(pre), "CID Code");
    EXPECT_EQ(header->groupOf(code), "CID Code");
    EXPECT_EQ(header->groupOf(m->gridColumn(table->columnIndex("EventT42"))), "");
    // These checks have to come before the first wait below, since the read that completes there
    // raises the table to thirteen rows and shows the code columns.
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_TRUE(grid->isColumnHidden(pre));
    EXPECT_TRUE(grid->isColumnHidden(code));

    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    ASSERT_TRUE(waitIdle(w));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 9; }, 5000));
    EXPECT_EQ(rec.LayoutIndex, 5);
    // The table and column pointers taken before the read are used again, so the read has to
    // refill the same table and not replace it. The row count is asserted because the loop below
    // indexes all thirteen rows.
    ASSERT_EQ(table->rowCount(), 13);
    EXPECT_FALSE(grid->isColumnHidden(pre));
    EXPECT_FALSE(grid->isColumnHidden(code));
    const QColor yellow(0xFF, 0xFF, 0xE0);
    for (int r = 0; r < 13; ++r) {
        EXPECT_EQ(m->data(m->index(r, code), Qt::BackgroundRole).value<QColor>(), yellow) << r;
        // The event column is checked as well, so that colouring the whole row would fail.
        EXPECT_NE(m->data(m->index(r, m->gridColumn(table->columnIndex("EventT42"))), Qt::BackgroundRole).value<QColor>(), yellow);
    }

    // With TARVIK_SCREENSHOTS set, the MS Settings tab as shown.
    if (const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS"); !shots.isEmpty()) {
        QTabWidget* t17 = w.components().tabControl17;
        t17->setCurrentWidget(t17->findChild<QWidget*>("tpGandorMs"));
        auto* inner = t17->findChild<QTabWidget*>("tcGandorMs");
        for (const char* tab : {"tpGandorMsManagement", "tpGandorMsDataMessages"}) {
            inner->setCurrentWidget(inner->findChild<QWidget*>(tab));
            // The condition is never true, so this is a plain pause that gives the newly selected
            // tab time to be laid out and painted.
            form1test::waitFor([] { return false; }, 100);
            // The link is visible on at most one of the two tabs. From there the parents are
            // climbed to the nearest scroll area, which is moved so that the link is in the
            // picture.
            if (QWidget* l = w.findChild<QWidget*>("lnkLrvViewGprs"); l && l->isVisible())
                for (QWidget* p = l->parentWidget(); p; p = p->parentWidget())
                    if (auto* area = qobject_cast<QScrollArea*>(p)) {
                        area->ensureWidgetVisible(l);
                        break;
                    }
            form1test::waitFor([] { return false; }, 100);
            w.grab().save(shots + "/" + tab + ".png");
        }
    }
    auto* link = w.findChild<QLabel*>("lnkLrvViewGprs");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "View GPRS Settings...");
    QTabWidget* tabs = w.components().tabControl17;
    ASSERT_NE(tabs, nullptr);
    // Another tab is selected first, so that ending on tpGandorSystem can only be the work of the
    // link.
    tabs->setCurrentWidget(tabs->findChild<QWidget*>("tpGandorMainSettings"));
    // The signal is emitted directly, which spares a mouse click at the link's position; the empty
    // address shows that the handler does not depend on it.
    emit link->linkActivated(QString());
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tpGandorSystem");
}

} // namespace
