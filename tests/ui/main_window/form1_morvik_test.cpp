// End to end through the main window: a simulated Morvik panel in "another process" (a thread
// serving reports on a Unix socket), Read fills the page's controls, one edit per section and
// Write change exactly the expected bytes of the panel's image, and an unchanged Read + Write
// leaves the image as it was. The page's command buttons send their lines.
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "link/usb/usb_link.h"
#include "core/device_code.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "ui/controls/data_grid_view.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {


// One simulated panel. size selects the offsets of the checked fields, and layoutIndex is both the
// layout the window must recognise and the key to which controls it shows.
struct Panel {
    const char* model;
    int size;
    int layoutIndex;
};

// Offsets of the image fields the test checks, by image size (layout 18, 14, audio).
struct Offsets {
    // Each number is the start of a block in the image, and the test adds the position of the
    // field within it. A cloud value of -1 means the layout has no such block and its edit is
    // skipped.
    int settings, item10, item11, gprs, exitDelay, rules, users, cloud;
};
// Sizes other than the two named get the offsets of the audio panel, so a panel of a new size
// needs a line of its own here.
Offsets offsetsOf(int size) {
    if (size == 6432) return {2820, 3172, 3266, 3284, 2816, 4996, 3016, -1};
    if (size == 6156) return {2644, 2876, 2970, 2984, 2640, 4696, 2720, 6062};
    return {2644, 2876, 2970, 2984, 2640, 4700, 2720, -1};
}

// Writes the n low bytes of v, lowest first: 6001 (0x1771) with n = 4 becomes 71 17 00 00. The
// image must already reach to at + n, and n may be at most 4, since a wider shift of a 32-bit
// value is undefined.
void putLe(QByteArray& img, int at, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) img[at + k] = char((v >> (8 * k)) & 0xFF);
}

class Form1Morvik : public form1test::WindowTest<::testing::TestWithParam<Panel>> {
protected:
    // Gives waits without a stated time a limit of 8 seconds.
    static bool waitFor(const std::function<bool()>& done, int ms = 8000) { return form1test::waitFor(done, ms); }
};

using form1test::child;
using form1test::morvikPage;
using form1test::readPanel;
using form1test::selectTab;
using form1test::statusText;

TEST_P(Form1Morvik, ReadShowsTheImageEditsReachExactlyTheirBytesAndAnUnchangedWriteKeepsIt) {
    const Panel p = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(p.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    QByteArray original;
    {
        // The server thread works on the same device, so the image is copied under the lock. The
        // lambdas image and commits below do the same and return copies, which can be compared
        // after the lock is released.
        std::lock_guard lock(sim.mutex());
        original = sim.device().image;
    }
    // Checked before any offset is used, because the offsets are chosen by this size and later
    // index straight into a copy of the image.
    ASSERT_EQ(original.size(), p.size);
    const Offsets o = offsetsOf(p.size);
    auto image = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().image;
    };
    auto commits = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().writesCommitted;
    };
    {
        // The window lives in this inner block only, so it is destroyed before the closing check
        // takes the simulator's lock for the rest of the test.
        Form1 w;
        w.show();
        ASSERT_NE(morvikPage(w), nullptr);
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
        auto status = [&] { return statusText(w); };
        auto read = [&] { return readPanel(w); };
        auto write = [&] {
            // Taken before the command, so that a commit left from an earlier write cannot satisfy
            // the wait. The text of the status button gets a second wait, as it may follow the
            // page state a little later.
            const int before = commits();
            w.dispatch().commands().CommandWRITE();
            return waitFor([&] { return commits() > before && rec.PageState == int(PageStateCode::WriteOk); }, 20000) &&
                   waitFor([&] { return status().endsWith("Write OK"); });
        };
        // The read finishes before the lock is taken. Holding the mutex during the read would keep
        // the server from answering, while the failure text below needs it for the list of
        // received commands.
        const bool readOk = read();
        {
            std::lock_guard lock(sim.mutex());
            ASSERT_TRUE(readOk) << messages.join("\n").toStdString() << " present " << rec.ConfigPresent << " flag "
                                << w.windowState().FlagReadOrWrite << " page " << int(rec.PageDeviceCode) << " state "
                                << rec.PageState << " commands "
                                << sim.device().receivedCommands().join(',').toStdString();
        }
        EXPECT_EQ(rec.LayoutIndex, p.layoutIndex);
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        EXPECT_TRUE(w.components().tabControl9->isVisible());
        EXPECT_FALSE(w.components().tabControl12->isVisible());

        // Read filled the controls (a sample in every section).
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmSmsPassword")->text(), "1357");
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmConfigPassword")->text(), "2468");
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmUserNumber1")->text(), "37060000001");
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmExitDelay")->text(), "30");
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmAlarmDuration")->text(), "3");
        EXPECT_TRUE(child<QCheckBox>(w, "chkAlarmChime")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(w, "chkAlarmAtzMode")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmMsAccount")->text(), "1A2B");
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmServerAddress")->text(), "srv.example.net");
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmApn")->text(), "internet");
        EXPECT_EQ(child<QComboBox>(w, "cmbAlarmDuressUser")->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmIButton1")->text(), "665544332211");
        DataSet* ds = w.components().NewDataSet.get();
        ASSERT_EQ(ds->table("Table4")->rowCount(), 6);
        EXPECT_EQ(ds->table("Table4")->value(0, "Zone Name").toString(), "Zone 1");
        EXPECT_EQ(ds->table("Table7")->value(1, "Output Name").toString(), "Out 2");
        if (p.layoutIndex == 14) {
            EXPECT_EQ(child<QLineEdit>(w, "tbAlarmCloudServer")->text(), "cloud.example.net");
        }
        // The widgets follow the control maps for the layout.
        EXPECT_TRUE(child<QLineEdit>(w, "tbAlarmMasterCode")->isHidden());
        // isHidden tells whether the control itself was hidden. isVisible would also be false for
        // controls on tab pages that are not selected, so it could not show what the layout
        // decides. Audio fields belong to layout 7, cloud fields to 14, and the fifth CSD number
        // to 18.
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmAudioEs")->isHidden(), p.layoutIndex != 7);
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmCloudServer")->isHidden(), p.layoutIndex != 14);
        EXPECT_EQ(child<QLineEdit>(w, "tbAlarmCsdNumber5")->isHidden(), p.layoutIndex != 18);
        EXPECT_EQ(child<QCheckBox>(w, "chkAlarmPalvekFireLed")->isHidden(), p.layoutIndex != 18);
        if (p.layoutIndex == 18) {
            EXPECT_FALSE(child<QCheckBox>(w, "chkAlarmPalvekFireLed")->isEnabled());
        }
        // Shown for layouts 7 and 14, hidden for 18.
        EXPECT_EQ(child<QCheckBox>(w, "chkAlarmPowerLossSms")->isHidden(), p.layoutIndex > 14);
        if (p.layoutIndex == 7) {
            EXPECT_EQ(child<QLineEdit>(w, "tbAlarmAudioEs")->text(), "10");
        }

        // Read then Write without edits keeps the image byte for byte.
        ASSERT_TRUE(write()) << messages.join("\n").toStdString();
        EXPECT_EQ(image(), original) << p.model;

        // One edit per section; only its bytes change.
        ASSERT_TRUE(read());
        // Each edit below is made twice, in a control or table of the page and by hand in this
        // copy. Whatever else the write changed then appears as a difference.
        QByteArray expected = original;
        child<QLineEdit>(w, "tbAlarmSmsPassword")->setText("9753");
        // The password is stored as plain digits, so the four characters go in unchanged.
        expected.replace(o.settings + 6, 4, "9753");
        child<QLineEdit>(w, "tbAlarmExitDelay")->setText("45");
        // A 32-bit field although the value is small: 45 becomes 2D 00 00 00, so the upper bytes
        // are checked as well.
        putLe(expected, o.exitDelay, 45, 4);
        child<QCheckBox>(w, "chkAlarmChime")->setChecked(false);
        expected[o.item10 + 92] = 0;
        ds->table("Table4")->setValue(0, "Zone Name", "Front");
        // The first zone's name opens the image. "Front" is one letter shorter than "Zone 1", so
        // two zeros follow it: one replaces the old "1" and the other stands where the old end
        // was.
        expected.replace(0, 7, QByteArray("Front\0\0", 7));
        child<QLineEdit>(w, "tbAlarmMsAttempts")->setText("5");
        expected[o.item11 + 3] = 5;
        child<QLineEdit>(w, "tbAlarmLocalPort")->setText("6001");
        putLe(expected, o.gprs + 208, 6001, 4);
        child<QLineEdit>(w, "tbAlarmUserNumber2")->setText("37069998887");
        expected.replace(o.users + 23, 11, "37069998887");
        ds->table("Table8")->setValue(1, "Pulse duration, s", "0");
        // The stored value is not the number typed: a pulse duration of 0 in the second row is
        // expected as 2 in the 32-bit field 44 bytes into the rules block.
        putLe(expected, o.rules + 40 + 4, 2, 4);
        // The port takes two bytes only, so 9090 (0x2382) becomes 82 23.
        if (o.cloud >= 0) {
            child<QLineEdit>(w, "tbAlarmCloudPort")->setText("9090");
            putLe(expected, o.cloud + 64, 9090, 2);
        }
        ASSERT_TRUE(write()) << messages.join("\n").toStdString();
        const QByteArray after = image();
        ASSERT_EQ(after.size(), expected.size());
        // Compared byte by byte so that a failure names the offset. The size check above keeps the
        // index inside both arrays.
        for (int i = 0; i < after.size(); ++i)
            EXPECT_EQ(std::uint8_t(after[i]), std::uint8_t(expected[i])) << p.model << " offset " << i;

        // iButton "Remove": a single-item write. When the device refuses it, the write must not
        // stay pending (a later write would skip the savers and lose the edits); then it goes through.
        const int keys = p.size == 6432 ? 3132 : 2836;
        // The lock covers only the lookup of the model. The reference outlives it, so each later
        // change of refuseWrites takes the lock again.
        auto& model = [&]() -> devsim::MorvikModel& {
            std::lock_guard lock(sim.mutex());
            return static_cast<devsim::MorvikModel&>(sim.device().model());
        }();
        // The page is disabled while requests run, and click() does nothing on a disabled button,
        // so the test lets the previous write settle first.
        waitFor([&] { return w.windowState().FlagReadOrWrite == 0 && w.components().tabControl9->isEnabled(); }, 5000);
        {
            std::lock_guard lock(sim.mutex());
            model.refuseWrites = true;
        }
        child<QPushButton>(w, "btnAlarmIButtonRemove1")->click();
        // Both conditions matter: the error must be reported, and SingleItemWrite must be back at
        // 0 so that the next write is a full one again.
        EXPECT_TRUE(waitFor([&] { return rec.PageState == int(PageStateCode::WriteError) && rec.SingleItemWrite == 0; },
                            20000)) << rec.PageState << " " << rec.SingleItemWrite;
        {
            std::lock_guard lock(sim.mutex());
            model.refuseWrites = false;
        }
        // A refused write must leave the panel as the last successful one did.
        EXPECT_EQ(image(), after);
        // The page is read again before the second try. The check that the button is enabled then
        // rules out a click without effect.
        ASSERT_TRUE(read());
        const int before = commits();
        ASSERT_TRUE(child<QPushButton>(w, "btnAlarmIButtonRemove1")->isEnabled())
            << child<QLineEdit>(w, "tbAlarmIButton1")->text().toStdString();
        child<QPushButton>(w, "btnAlarmIButtonRemove1")->click();
        const bool removedOk =
            waitFor([&] { return commits() > before && rec.PageState == int(PageStateCode::WriteOk); }, 20000);
        ASSERT_TRUE(removedOk) << "state " << rec.PageState << " flag " << w.windowState().FlagReadOrWrite << " single "
                               << rec.SingleItemWrite << " commits " << commits() << " " << messages.join("|").toStdString();
        // The commit can be seen before the page clears its flag, so the flag gets a short wait of
        // its own.
        waitFor([&] { return rec.SingleItemWrite == 0; }, 3000);
        EXPECT_EQ(rec.SingleItemWrite, 0);
        QByteArray removed = after;
        // Removing a key is expected to clear only the first byte of its record. The other bytes
        // stay as they were, and the page still shows an empty field.
        removed[keys] = 0;
        EXPECT_EQ(image(), removed);
        EXPECT_TRUE(child<QLineEdit>(w, "tbAlarmIButton1")->text().isEmpty());

        // The page's command buttons send the lines of their table.
        waitFor([&] { return w.windowState().FlagReadOrWrite == 0 && w.components().tabControl9->isEnabled(); }, 5000);
        // pending is the value FlagReadOrWrite must have while the command is under way. It
        // differs for each button, so it also shows which request was started.
        const struct {
            const char* button;
            const char* line;
            int pending;
        } commands[] = {{"btnAlarmGetLog", "ropen:system.log", 4},     {"btnAlarmClearLog", "clearsystemlog", 6},
                        {"btnAlarmGetRfLog", "rfdopen", 5},            {"btnAlarmCloudGetId", "smart id", 7},
                        {"btnAlarmServiceMode", "servicemode:on", 16}};
        for (const auto& c : commands) {
            if (QString(c.button) == "btnAlarmCloudGetId" && p.layoutIndex != 14) continue;  // no cloud tab
            child<QPushButton>(w, c.button)->click();
            // Checked without a wait, so the click itself has to set the flag. The line may reach
            // the panel later and is awaited below.
            EXPECT_EQ(w.windowState().FlagReadOrWrite, c.pending) << c.button;
            EXPECT_TRUE(waitFor([&] {
                std::lock_guard lock(sim.mutex());
                return sim.device().receivedCommands().contains(c.line);
            }, 2000)) << c.line;
        }
    }
    // Removes the variable from the process, so that tests run later in it do not inherit it.
    qunsetenv("TARVIK_SIMULATED_DEVICE");
    std::lock_guard lock(sim.mutex());
    // Shows that the configuration came from a dump requested from the panel.
    EXPECT_TRUE(sim.device().receivedCommands().contains("getdatadump"));
}

// The same window fixture without a parameter, for tests that need only the one model "morvik".
class Form1MorvikPage : public form1test::WindowTest<> {};

// The header strip; the keypad pages poll the keypads' status while they are shown; a zone type
// decides its delay cells; the module page removes and restores the module's zones and outputs.
TEST_F(Form1MorvikPage, HeaderKeypadStatusZoneTypeCellsAndModuleRemoveAndRestore) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();

    // The header strip names the panel and its firmware above the page; the start page hides it.
    IndicationManagement* header = w.statusPump().widgets().indication;
    QWidget* headerPanel = child<QWidget>(w, "panel103");
    // An assertion that stops the test, because both pointers are used right after it.
    ASSERT_TRUE(header && headerPanel);
    EXPECT_TRUE(headerPanel->isVisible());
    EXPECT_EQ(header->HeaderDevName(), "Morvik");
    EXPECT_EQ(header->HeaderDevFw(), "Firmware Version: 7.16.3");

    // Keypad 1 is the newer kind at revision 0.7, keypad 2 the older kind.
    selectTab(w, "tpAlarmPeripheralKeyboard1");
    // Only the second keypad's label is awaited. The labels of the first are read directly
    // afterwards, so they must be filled by then.
    ASSERT_TRUE(form1test::waitFor(
        [&] { return child<QLabel>(w, "lblAlarmKeypadStatus2")->text() == "CONNECTED"; }, 8000));
    {
        std::lock_guard lock(sim.mutex());
        EXPECT_TRUE(sim.device().receivedCommands().contains("gosmarstatus"));
        EXPECT_TRUE(sim.device().receivedCommands().contains("vermaskstatus"));
    }
    EXPECT_EQ(child<QLabel>(w, "lblAlarmKeypadStatus1")->text(), "CONNECTED");
    EXPECT_EQ(child<QLabel>(w, "lblAlarmKeypadZonesStatus1")->text(), "CONNECTED");
    EXPECT_EQ(child<QLabel>(w, "lblAlarmKeypadVersion1")->text(), "Gosmar  v0.7");
    EXPECT_EQ(child<QLabel>(w, "lblAlarmKeypadVersion2")->text(), "Vermask  v0.3");
    // The three keypads show three cases of this box: the newer kind shows its setting but locks
    // it, the older kind has the box hidden, and a keypad that is not connected leaves it open for
    // a choice.
    auto* dip1 = child<QComboBox>(w, "cmbAlarmKeypadDip1");
    EXPECT_EQ(dip1->currentIndex(), 1);
    EXPECT_FALSE(dip1->isEnabled());
    EXPECT_TRUE(child<QComboBox>(w, "cmbAlarmKeypadDip2")->isHidden());
    EXPECT_EQ(child<QLabel>(w, "lblAlarmKeypadStatus3")->text(), "NOT CONNECTED");
    EXPECT_TRUE(child<QComboBox>(w, "cmbAlarmKeypadDip3")->isEnabled());

    // A zone type changed in a table decides its entry-delay cell: zone 1 (follow, 10 s in MAIN).
    DataTable* onBoard = w.components().NewDataSet->table("Table4");
    auto* onBoardGrid = child<DataGridView>(w, "gridAlarmZonesOnBoard");
    const int typeColumn = onBoard->columnIndex("Zone Type");
    // The grid numbers its columns separately from the table, so the table's column is translated
    // before cellReadOnly is asked.
    const int entryGridColumn = onBoardGrid->columns()->gridColumn(onBoard->columnIndex("Entry Delay, s"));
    // Sets the code and its text together, so that the row stays consistent.
    auto chooseType = [&](int code) {
        onBoard->setCode(0, typeColumn, code);
        onBoard->setValue(0, typeColumn, morvik_tables::zoneTypeTexts().value(code));
    };
    ASSERT_EQ(onBoard->value(0, "Entry Delay, s").toString(), "--");
    // The value and the lock change together: type 3 brings the 10 seconds back and opens the
    // cell, type 4 shows "--" and makes it read-only.
    chooseType(3);
    EXPECT_EQ(onBoard->value(0, "Entry Delay, s").toString(), "10");
    EXPECT_FALSE(onBoardGrid->columns()->cellReadOnly(0, entryGridColumn));
    chooseType(4);
    EXPECT_EQ(onBoard->value(0, "Entry Delay, s").toString(), "--");
    EXPECT_TRUE(onBoardGrid->columns()->cellReadOnly(0, entryGridColumn));
    chooseType(0);

    // A wireless smoke sensor's zone row opens the smoke-sensor settings.
    DataTable* wireless = w.components().NewDataSet->table("Table5");
    // The test adds the sensor's row itself, with just the device ID and zone number filled in.
    const int smokeRow = wireless->addRow();
    wireless->setValue(smokeRow, "Device ID", "1500AB12");
    wireless->setValue(smokeRow, "Zone Number", "Z30");
    // Calls the page's handler directly with the row in place of a mouse click. Both tab levels
    // are checked afterwards, since the settings lie on an inner tab of the peripheral page.
    morvikPage(w)->wirelessZoneClicked(smokeRow);
    EXPECT_EQ(child<QTabWidget>(w, "tcAlarmPeripheral")->currentWidget()->objectName(), "tpAlarmPeripheralSmoke");
    EXPECT_EQ(w.components().tabControl9->currentWidget()->objectName(), "tpAlarmPeripheral");
    // With a wireless zone listed, its tab polls the zones' live status.
    selectTab(w, "tpAlarmZonesWireless");
    EXPECT_TRUE(form1test::waitFor([&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands().contains("zstatus");
    }, 5000));
    // Taken out again so that the added sensor plays no part in the zone steps that follow.
    wireless->removeRow(smokeRow);

    // Module zones 16 and 17 are inputs 1 and 2. A cancelled removal changes nothing.
    selectTab(w, "tpAlarmZonesBelvunModule1");
    DataSet* ds = w.components().NewDataSet.get();
    auto* zones = child<QComboBox>(w, "cmbAlarmModuleZones");
    auto* inactive = child<QComboBox>(w, "cmbAlarmModuleInactiveZones");
    ASSERT_EQ(ds->table("Table14")->rowCount(), 2);
    // Set to 0 first, so that the declined removal can be seen to leave it alone and the accepted
    // one to set it to 1.
    w.windowState().ValueChangeAuto = 0;
    zones->setCurrentText("Z17");
    // The question is asked but declined. Its text is recorded, while the table must keep both
    // rows.
    answer = false;
    child<QPushButton>(w, "btnAlarmModuleZoneRemove")->click();
    EXPECT_EQ(questions, QStringList{"Attention: Selected zone will be disabled! Proceed?"});
    EXPECT_EQ(ds->table("Table14")->rowCount(), 2);
    EXPECT_EQ(w.windowState().ValueChangeAuto, 0);

    answer = true;
    child<QPushButton>(w, "btnAlarmModuleZoneRemove")->click();
    ASSERT_EQ(ds->table("Table14")->rowCount(), 1);
    EXPECT_EQ(ds->table("Table14")->value(0, "Number").toString(), "Z16");
    // The list of inactive zones names the module's input and not the system zone: removed Z17 is
    // input 2 and appears as Z2.
    EXPECT_EQ(inactive->itemText(0), "Z2");
    EXPECT_EQ(w.windowState().ValueChangeAuto, 1);

    inactive->setCurrentText("Z2");
    child<QPushButton>(w, "btnAlarmModuleZoneRestore")->click();
    EXPECT_EQ(ds->table("Table14")->rowCount(), 2);
    // findText gives -1 once the entry is gone, so a restored zone can no longer be chosen for
    // restoring.
    EXPECT_EQ(inactive->findText("Z2"), -1);

    // Outputs: all removed after the question, then nothing left to choose.
    questions.clear();
    selectTab(w, "tpAlarmOutputsBelvunModule1");
    ASSERT_EQ(ds->table("Table22")->rowCount(), 2);
    child<QPushButton>(w, "btnAlarmModuleOutputsRemoveAll")->click();
    EXPECT_EQ(questions, QStringList{"Attention: Skorvel Outputs will be disabled! Proceed?"});
    EXPECT_EQ(ds->table("Table22")->rowCount(), 0);
    messages.clear();
    // With the table empty there is nothing to select, so a warning is expected where a question
    // came before.
    child<QPushButton>(w, "btnAlarmModuleOutputRemove")->click();
    EXPECT_EQ(messages, QStringList{"Warning: Please select Skorvel output!"});

    // No free zone record: virtual zones take every record, then the one that input 1 frees.
    auto createVirtual = [&] { child<QPushButton>(w, "btnAlarmVirtualCreate")->click(); };
    // Creates zones until a click no longer adds a row, so the limit need not be known here.
    // Starting from -1 makes the loop run at least once even if the table is empty.
    for (int before = -1; before != ds->table("Table19")->rowCount();) {
        before = ds->table("Table19")->rowCount();
        createVirtual();
    }
    selectTab(w, "tpAlarmZonesBelvunModule1");
    // Removing Z16 frees one record and the next virtual zone takes it at once. Input 1 is then
    // listed as Z1 but has no record to return to.
    zones->setCurrentText("Z16");
    child<QPushButton>(w, "btnAlarmModuleZoneRemove")->click();
    createVirtual();
    inactive->setCurrentText("Z1");
    // Drops whatever was reported while the records were being filled, leaving only the error from
    // the restore to compare.
    messages.clear();
    child<QPushButton>(w, "btnAlarmModuleZoneRestore")->click();
    EXPECT_EQ(messages,
              QStringList{"Error: Can not activate Skorvel zone: maximum supported number of zones in the "
                          "system is reached (Z1)"});
    // Only Z17, restored earlier, is left. The failed restore must not add a row.
    EXPECT_EQ(ds->table("Table14")->rowCount(), 1);

    w.dispatch().commands().select_page();
    EXPECT_FALSE(headerPanel->isVisible());
}

// The last argument names each instance by its layout number. GoogleTest needs these names to be
// unique, so two panels with the same layout would need another scheme.
INSTANTIATE_TEST_SUITE_P(Panels, Form1Morvik,
                         ::testing::Values(Panel{"morvik", 6432, 18}, Panel{"morvik-17.11b", 6156, 14},
                                           Panel{"morvik-audio", 5752, 7}),
                         [](const auto& info) { return std::to_string(info.param.layoutIndex); });

} // namespace

// A read greys what can be seen: the tab rows and the shown page, also a page shown while it
// runs; once idle no control is left disabled but those the page's rules disable.
TEST_F(Form1MorvikPage, AReadGreysTheShownPageAndAPageShownWhileItRuns) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    QTabWidget* tabs = w.components().tabControl9;
    selectTab(w, "tpAlarmZonesOnBoard");
    auto* grid = child<QWidget>(w, "gridAlarmZonesOnBoard");
    auto* password = child<QWidget>(w, "tbAlarmSmsPassword");
    // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget is two parents
    // above the page.
    auto* zoneTabs = qobject_cast<QTabWidget*>(child<QWidget>(w, "tpAlarmZonesOnBoard")->parentWidget()->parentWidget());
    // The two starting cases: a control on the shown page, and one on a page that is shown only
    // once the read is running.
    ASSERT_TRUE(grid->isVisible() && !password->isVisible() && zoneTabs);

    // readPanel would return only after the read is over, so its first steps are done here and
    // readCompletes follows later. Clearing ConfigPresent keeps the configuration of the previous
    // read from passing for the new one.
    rec.ConfigPresent = 0;
    w.dispatch().commands().CommandREAD();
    ASSERT_TRUE(form1test::waitFor([&] { return !tabs->isEnabled(); }, 8000));
    EXPECT_FALSE(tabs->tabBar()->isEnabled());
    EXPECT_FALSE(zoneTabs->tabBar()->isEnabled());
    EXPECT_FALSE(grid->isEnabled());
    selectTab(w, "tpAlarmMainSettings");  // the window shows another page meanwhile
    // Makes sure the page has really changed. Otherwise the next check would say nothing about a
    // page shown during the read.
    ASSERT_TRUE(password->isVisible());
    EXPECT_FALSE(password->isEnabled());

    ASSERT_TRUE(form1test::readCompletes(w)) << messages.join("\n").toStdString();
    EXPECT_TRUE(tabs->tabBar()->isEnabled());
    EXPECT_TRUE(password->isEnabled());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(zoneTabs->tabBar()->isEnabled());
    // WA_ForceDisabled is what Qt sets on a widget that was disabled itself, not through a parent.
    // A control may stay disabled only with that mark, so one still held by a disabled parent
    // fails and is named.
    for (QWidget* c : tabs->findChildren<QWidget*>(QRegularExpression("^(tb|chk|cmb)Alarm(Sms|User|Partition)")))
        EXPECT_TRUE(c->isEnabled() || c->testAttribute(Qt::WA_ForceDisabled)) << c->objectName().toStdString();
}
