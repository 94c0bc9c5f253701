// End to end through the main window: a simulated Morvik (layout 18), and a Talvane (C19) on the
// pages it shares with the Morvik, each with an enrolled keyfob and a door sensor. Read fills the keyfob window on the page's keyfob tab and the door-sensor window
// on its own tab; Write without edits changes only the keyfob slot's time word, and a binding and
// a door-sensor period edited in the windows change exactly their bytes.
#include "devsim/models/morvik_model.h"
#include "devsim/models/talvane_image.h"
#include "features/wireless/ui/sensor_windows.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/morvik_layouts.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/wireless_panels/wireless_layouts.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "ui/controls/data_grid_view.h"
#include "core/dataset/data_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using form1test::readPanel;
using form1test::selectTab;
using form1test::statusText;

// The first four bytes of a wireless slot. The windows print them as hex in storage order, so this
// one appears as 09ABCDEF and kDoor as 0E123456; the tests look the devices up by that text.
constexpr std::uint8_t kKeyfob[4] = {0x09, 0xAB, 0xCD, 0xEF};
constexpr std::uint8_t kDoor[4] = {0x0E, 0x12, 0x34, 0x56};
// A Porvel block: magnetic contact, shock sensor, sensitivity preset 1.
constexpr std::uint8_t kDoorBlock[11] = {0, door::Zone1Contact, 7, 3, 20, 40, 10, 30, 10, 5, 30};

// Finds the layout by image size alone, trying 0 to 39 in order. If two layouts had the same size
// the lower number would win; -1 means none matched.
int tableLayoutOfSize(qsizetype size) {
    for (int l = 0; l < 40; ++l)
        if (morvikLayoutSize(l) == std::size_t(size)) return l;
    return -1;
}

// A view, not a copy: what the converters write through it lands in the array. data() detaches a
// shared QByteArray first, so other copies keep their bytes. The array has to be an lvalue that
// outlives the span and is not resized meanwhile.
std::span<std::uint8_t> bytes(QByteArray& a) { return {reinterpret_cast<std::uint8_t*>(a.data()), std::size_t(a.size())}; }

// Stores the word low byte first in bytes 4 to 7 of the slot, right behind the four id bytes.
// 60000 is 0xEA60 and becomes 60 EA 00 00; 61000 is 0xEE48 and becomes 48 EE 00 00.
void putTimeWord(MorvikWirelessDevice& d, std::uint32_t word) {
    auto* s = reinterpret_cast<std::uint8_t*>(&d);
    for (int b = 0; b < 4; ++b) s[4 + b] = std::uint8_t(word >> (8 * b));
}

// Keeps the prepared MAIN next to the simulator, so a test can copy it, change the fields it
// expects to change and compare whole images. The helpers work on the Morvik simulator below; the
// Talvane and Sokira tests bring their own simulator and their own versions of these helpers.
class Form1SensorWindows : public form1test::WindowTest<> {
protected:
    devsim::SimHidBackend sim{devsim::createSimModel("morvik")};
    int layout = -1;
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();

    // The panel's image with the two devices in slots 0 and 1 and one binding: keyfob B1 -> C1 on.
    void enrolDevices() {
        // Held until the function returns, so the image is replaced in one go. The tests call this
        // before they start the server, so that the window's first read already finds the devices.
        std::lock_guard lock(sim.mutex());
        QByteArray& image = sim.device().image;
        // The layout comes from the simulator's own image; each later conversion in the Morvik
        // tests uses this number, so it has to be set before any of them.
        layout = tableLayoutOfSize(image.size());
        ASSERT_GE(layout, 0);
        morvikImageToMain(layout, bytes(image), *main);
        // Clearing all slots first leaves the two devices below as the panel's entire wireless
        // list, which is why the test can expect exactly one keyfob row.
        std::memset(main->WirelessDevices, 0, sizeof(main->WirelessDevices));
        std::memcpy(main->WirelessDevices[0].Id, kKeyfob, 4);
        putTimeWord(main->WirelessDevices[0], 60000);
        std::memcpy(main->WirelessDevices[1].Id, kDoor, 4);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&main->WirelessDevices[1]) + keyfob::kSlotBlock, kDoorBlock, 11);
        keyfob::Binding b;
        b.keyfobSlot = 0;
        // Button value 3 is what the window shows as B1, and output 1 is C1.
        b.button = 3;
        b.action = keyfob::ActionOutput;
        b.output = 1;
        // The bindings are encoded by the same function that builds the expected tables later. The
        // result is dereferenced without a check, so the list passed here has to be one that
        // confirmBindings accepts.
        const keyfob::Tables t = *keyfob::confirmBindings({b}, false);
        std::memcpy(main->KeyfobActions, t.actions, sizeof(t.actions));
        std::memcpy(main->KeyfobEvents, t.events, sizeof(t.events));
        std::memcpy(main->KeyfobLinks, t.links, sizeof(t.links));
        morvikMainToImage(layout, *main, bytes(image));
    }
    // Returns a snapshot taken under the lock, so later writes to the device do not change what
    // the test compares.
    QByteArray image() {
        std::lock_guard lock(sim.mutex());
        return sim.device().image;
    }
    int commits() {
        std::lock_guard lock(sim.mutex());
        return sim.device().writesCommitted;
    }
    // Builds the image the device should hold for m. The buffer starts as zeros, so a byte that
    // the conversion does not fill is expected to be zero in the device too. The size is taken
    // from the current device image.
    QByteArray imageOf(const ConfigStructureMAIN_Morvik& m) {
        QByteArray out(image().size(), '\0');
        morvikMainToImage(layout, m, bytes(out));
        return out;
    }
    // Sends the write and waits for both ends: the device has committed and the page state says
    // WriteOk, then the status line ends with the success text. Returns false on a timeout, and
    // the status line is not waited for if the first wait fails.
    bool write(Form1& w) {
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        // Counted before the command, because PageState can still be WriteOk from an earlier
        // write; a higher count shows that this write reached the device.
        const int before = commits();
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor([&] { return commits() > before && rec.PageState == int(PageStateCode::WriteOk); }, 20000) &&
               form1test::waitFor([&] { return statusText(w).endsWith("Write OK"); });
    }
};

// Reports each differing byte with its offset instead of one failed array comparison. The size
// check comes first because the loop indexes both arrays; when it fails, this helper returns but
// the calling test goes on.
void expectSameBytes(const QByteArray& got, const QByteArray& want) {
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) EXPECT_EQ(std::uint8_t(got[i]), std::uint8_t(want[i])) << "byte " << i;
}

// Three writes in a row, each compared with the complete image. The variable expected carries over
// from one write to the next, so every step adds its own changes to the state left by the one
// before.
TEST_F(Form1SensorWindows, WindowsReadAndWriteExactlyTheirBytes) {
    enrolDevices();
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    EXPECT_EQ(w.buffer().records[kUsbRecord].LayoutIndex, 18);

    // The keyfob window on the keyfob tab shows the binding.
    selectTab(w, "tpAlarmPeripheralKeyfobs");
    // The first argument is the device code: 7 for the Morvik, 14 for the Talvane and 16 for the
    // Sokira in the tests below.
    sensors::KeyfobWindow* keyfobs = w.sensorWindows()->keyfobWindow(7, 0);
    ASSERT_NE(keyfobs, nullptr);
    ASSERT_TRUE(form1test::waitFor([keyfobs] { return keyfobs->isVisible(); }));
    QTableWidget* grid = keyfobs->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    // Looks the combo box up again at each use, since a grid that rebuilds its rows replaces the
    // cell widgets. Column 1 holds the keyfob, 2 the button, 3 the action, 4 the output and 6 the
    // on/off state. A cell without a combo box gives null.
    auto cell = [grid](int row, int col) { return qobject_cast<QComboBox*>(grid->cellWidget(row, col)); };
    EXPECT_EQ(cell(0, 1)->currentText(), "09ABCDEF");
    EXPECT_EQ(cell(0, 2)->currentText(), "B1");
    EXPECT_EQ(cell(0, 4)->currentText(), "C1");
    EXPECT_EQ(cell(0, 6)->currentText(), "ON");
    // The keyfob id and the action name are shown whole.
    for (int col : {1, 3}) EXPECT_GT(grid->columnWidth(col), grid->fontMetrics().horizontalAdvance(cell(0, col)->currentText()) + 20);

    // The door-sensor window has its own tab; the sensor is shown with its preset.
    selectTab(w, "tpAlarmPeripheralDoorSensors");
    sensors::DoorSensorWindow* doors = w.sensorWindows()->doorWindow(7, 0);
    ASSERT_NE(doors, nullptr);
    ASSERT_TRUE(form1test::waitFor([doors] { return doors->isVisible(); }));
    EXPECT_EQ(doors->sensorChoice()->currentText(), "0E123456");
    // Index 0 is sensitivity preset 1, recognised from the values in kDoorBlock.
    EXPECT_EQ(doors->presetChoice()->currentIndex(), 0);
    EXPECT_EQ(doors->zone2Choice()->currentText(), "Shock Sensor");
    EXPECT_EQ(doors->zone2Choice()->findText("Flood Sensor"), -1) << "a Morvik has no flood sensor";
    // Its node information is asked once the tab shows.
    ASSERT_TRUE(form1test::waitFor([&] {
        // Locked anew for each poll and released in between, so the simulator can go on answering
        // while the test waits.
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands().contains("GetNodeinfo:0E123456;");
    }, 8000));

    // Write without edits: only the keyfob slot's time word changes (60000 -> 61000).
    ConfigStructureMAIN_Morvik expected = *main;
    // The expected time word alternates with each write: 60000 becomes 61000, the next write gives
    // 60000 again and the third 61000. A write added to this test shifts every value after it.
    putTimeWord(expected.WirelessDevices[0], 61000);
    const QByteArray before = image();
    ASSERT_TRUE(write(w)) << messages.join("\n").toStdString();
    const QByteArray afterFirst = image();
    expectSameBytes(afterFirst, imageOf(expected));
    // Going from 60000 to 61000 changes two bytes, 60 EA to 48 EE, since the two high bytes stay
    // zero. The limit of 4 therefore leaves room for two more.
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) changed += before[i] != afterFirst[i];
    EXPECT_LE(changed, 4) << "the time word only (and the image's checksum, if any)";

    // Edits: the binding's output C1 -> C2, the sensor's alarm period 5 -> 40 s (custom).
    selectTab(w, "tpAlarmPeripheralKeyfobs");
    cell(0, 4)->setCurrentText("C2");
    selectTab(w, "tpAlarmPeripheralDoorSensors");
    // Index 3 is the custom entry. It is chosen before the period is typed, and the expected image
    // shows that the other settings of the sensor keep their values.
    doors->presetChoice()->setCurrentIndex(3);
    doors->box("tbDoorAlarmPeriod")->setText("40");
    ASSERT_TRUE(write(w)) << messages.join("\n").toStdString();
    putTimeWord(expected.WirelessDevices[0], 60000);
    // The output byte in the table counts from zero: C1 is stored as 0 and C2 as 1, while
    // Binding::output counts from one. The enrolled binding is the one output action in the table,
    // so matching on the action finds its row.
    for (int i = 0; i < keyfob::kRows; ++i)
        if (expected.KeyfobActions[i][0] == keyfob::ActionOutput) expected.KeyfobActions[i][1] = 1;
    // Byte 9 of the sensor's block is the alarm period in seconds; kDoorBlock starts it at 5.
    reinterpret_cast<std::uint8_t*>(&expected.WirelessDevices[1])[keyfob::kSlotBlock + 9] = 40;
    expectSameBytes(image(), imageOf(expected));

    // The part view of the keyfob's B1 shows its binding; a shared arm row added there and the
    // binding switched off go into the tables like full-view rows.
    selectTab(w, "tpAlarmPeripheralKeyfobs");
    // Tab 0 is the part view, which shows the bindings of one keyfob and one button at a time.
    keyfobs->tabs()->setCurrentIndex(0);
    EXPECT_EQ(keyfobs->partKeyfobChoice()->currentText(), "09ABCDEF");
    EXPECT_EQ(keyfobs->partButtonChoice()->currentText(), "B1");
    QTableWidget* own = keyfobs->partKeyfobGrid();
    ASSERT_EQ(own->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(own->cellWidget(0, 4))->currentText(), "C2");
    // This edit is left unsaved while the view moves to another button and back, so the checks
    // below prove that it is kept in the window and not just in the cell.
    qobject_cast<QComboBox*>(own->cellWidget(0, 6))->setCurrentText("OFF");
    // Another button's view is empty; going back keeps the edit.
    keyfobs->partButtonChoice()->setCurrentText("B3");
    EXPECT_EQ(own->rowCount(), 0);
    keyfobs->partButtonChoice()->setCurrentText("B1");
    ASSERT_EQ(own->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(own->cellWidget(0, 6))->currentText(), "OFF");
    ASSERT_NE(keyfobs->findChild<QPushButton*>("btnPartSharedAdd"), nullptr);
    // The new row is used with its defaults: the expected binding below is an arm action on B1,
    // the button in view.
    keyfobs->findChild<QPushButton*>("btnPartSharedAdd")->click();
    ASSERT_EQ(keyfobs->partSharedGrid()->rowCount(), 1);
    ASSERT_TRUE(write(w)) << messages.join("\n").toStdString();
    keyfob::Binding off;
    off.keyfobSlot = 0;
    off.button = 3;
    off.action = keyfob::ActionOutput;
    off.output = 2;
    off.on = false;
    keyfob::Binding arm;
    // Slot -1 marks a shared binding, one that is not tied to a single keyfob.
    arm.keyfobSlot = -1;
    arm.button = 3;
    arm.action = keyfob::ActionArm;
    // The tables are encoded afresh from both bindings instead of patched, because confirmBindings
    // decides which rows they take. The order matters as well: the full view has to list the
    // keyfob's own binding first and the shared one second.
    const keyfob::Tables t = *keyfob::confirmBindings({off, arm}, false);
    std::memcpy(expected.KeyfobActions, t.actions, sizeof(t.actions));
    std::memcpy(expected.KeyfobEvents, t.events, sizeof(t.events));
    std::memcpy(expected.KeyfobLinks, t.links, sizeof(t.links));
    putTimeWord(expected.WirelessDevices[0], 61000);
    expectSameBytes(image(), imageOf(expected));
    // The full view shows both.
    EXPECT_EQ(keyfobs->viewRows(), (std::vector<keyfob::Binding>{off, arm}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// Node answers over the simulated radio: a Brivel answering version 5 leaves the additional
// settings; a Porvel answering version 12 takes the accelerometer presets.
TEST_F(Form1SensorWindows, NodeAnswersDecideTheBrivelListAndTheAccelerometer) {
    enrolDevices();
    {
        // enrolDevices released its lock on return, so this second change of the image takes its
        // own, still before the server starts.
        std::lock_guard lock(sim.mutex());
        QByteArray& image = sim.device().image;
        morvikImageToMain(layout, bytes(image), *main);
        const std::uint8_t brivel[4] = {0x12, 0xA0, 0x00, 0x01};
        std::memcpy(main->WirelessDevices[2].Id, brivel, 4);
        morvikMainToImage(layout, *main, bytes(image));
        auto* morvik = dynamic_cast<devsim::MorvikModel*>(&sim.device().model());
        ASSERT_NE(morvik, nullptr);
        morvik->radio.broadcastIntervalMs = 0;
        // The radio devices are matched by the hex text of the ids in the slots: 12 A0 00 01 is
        // 12A00001, and 0E123456 is the enrolled door sensor.
        devsim::SimRadioDevice b{"12A00001"}, d{"0E123456"};
        b.version = 5;
        d.version = 12;
        // The list takes copies, so the versions have to be set before this line; a later change
        // to b or d would not reach the model.
        morvik->radio.inRange = {b, d};
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();

    selectTab(w, "tpAlarmPeripheralKeyfobs");
    sensors::KeyfobWindow* keyfobs = w.sensorWindows()->keyfobWindow(7, 0);
    ASSERT_NE(keyfobs, nullptr);
    // Listed until its answer comes, then gone with its tab.
    ASSERT_TRUE(form1test::waitFor([keyfobs] { return keyfobs->brivelGrid()->rowCount() == 0; }, 8000));
    // Tab 2 holds the Brivel list and is hidden once that list is empty.
    EXPECT_FALSE(keyfobs->tabs()->isTabVisible(2));

    selectTab(w, "tpAlarmPeripheralDoorSensors");
    sensors::DoorSensorWindow* doors = w.sensorWindows()->doorWindow(7, 0);
    ASSERT_NE(doors, nullptr);
    // The version answer decides which set of presets applies, so the test waits for it before it
    // picks one.
    ASSERT_TRUE(form1test::waitFor([doors] { return doors->accelerometer("0E123456"); }, 8000));
    doors->presetChoice()->setCurrentIndex(0);
    // Accelerometer preset 1: counts 5 and 5, periods 5 and 15 s, byte 6 = 162 (rate 10, threshold 2).
    EXPECT_EQ(doors->box("tbDoorAlarmCount")->text(), "5");
    EXPECT_EQ(doors->box("tbDoorAlarmPeriod")->text(), "5");
    EXPECT_EQ(doors->box("tbDoorRestoreCount")->text(), "5");
    EXPECT_EQ(doors->box("tbDoorRestorePeriod")->text(), "15");
    // Rate and threshold share one byte of the block: 162 is 10 * 16 + 2.
    EXPECT_EQ(doors->box("tbDoorDataRate")->text(), "10");
    EXPECT_EQ(doors->box("tbDoorThreshold")->text(), "2");
}

// The Talvane keeps its tables in its own MAIN and 32 slots; its windows take the Morvik's place
// on the shared tabs.
TEST_F(Form1SensorWindows, TalvaneWindowsReadAndWriteExactlyTheirBytes) {
    constexpr int kLayout = 18;
    // A simulator of its own; the fixture's Morvik is not served in this test, so its image(),
    // commits() and write() cannot be used here.
    devsim::SimHidBackend talvane{devsim::createSimModel("talvane")};
    auto tmain = std::make_unique<ConfigStructureMAIN_Talvane>();
    // Conversion first, trailer second: the trailer is written into the buffer that already holds
    // the converted MAIN, and the device image is compared with it included.
    auto toImage = [&](const ConfigStructureMAIN_Talvane& m) {
        QByteArray out(devsim::talvaneImageSize(kLayout), '\0');
        talvaneMainToImage(kLayout, m, bytes(out));
        devsim::writeTalvaneTrailer(out, kLayout);
        return out;
    };
    {
        std::lock_guard lock(talvane.mutex());
        QByteArray& image = talvane.device().image;
        // Checked before the conversion, since layout 18 is fixed here and not looked up from the
        // image size as for the Morvik.
        ASSERT_EQ(image.size(), devsim::talvaneImageSize(kLayout));
        talvaneImageToMain(kLayout, bytes(image), *tmain);
        // The slots are plain byte arrays here: id in bytes 0 to 3, time word in 4 to 7, low byte
        // first. The other slots keep what the simulator put there, and the expected image keeps
        // it too because it starts as a copy of this MAIN.
        std::memcpy(tmain->WirelessDevices[5], kKeyfob, 4);
        for (int b = 0; b < 4; ++b) tmain->WirelessDevices[5][4 + b] = std::uint8_t(60000u >> (8 * b));
        std::memcpy(tmain->WirelessDevices[6], kDoor, 4);
        std::memcpy(tmain->WirelessDevices[6] + keyfob::kSlotBlock, kDoorBlock, 11);
        keyfob::Binding arm;
        arm.keyfobSlot = 5;
        arm.action = keyfob::ActionArm;
        const keyfob::Tables t = *keyfob::confirmBindings({arm}, true);
        std::memcpy(tmain->KeyfobActions, t.actions, sizeof(t.actions));
        std::memcpy(tmain->KeyfobEvents, t.events, sizeof(t.events));
        // The Talvane's MAIN keeps the links under another name than the Morvik's, but they come
        // from the same encoder.
        std::memcpy(tmain->EventActionLinks, t.links, sizeof(t.links));
        image = toImage(*tmain);
    }
    auto imageNow = [&] {
        std::lock_guard lock(talvane.mutex());
        return talvane.device().image;
    };
    auto commitsNow = [&] {
        std::lock_guard lock(talvane.mutex());
        return talvane.device().writesCommitted;
    };
    form1test::SimServer server(talvane, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000));
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    // Waits until the page belongs to the Talvane and no read or write is pending, so that the
    // window is idle before the tabs are used.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0; }, 15000));

    selectTab(w, "tpAlarmPeripheralKeyfobs");
    sensors::KeyfobWindow* keyfobs = w.sensorWindows()->keyfobWindow(14, 0);
    ASSERT_NE(keyfobs, nullptr);
    ASSERT_TRUE(form1test::waitFor([keyfobs] { return keyfobs->isVisible(); }));
    QTableWidget* grid = keyfobs->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    auto cell = [grid](int row, int col) { return qobject_cast<QComboBox*>(grid->cellWidget(row, col)); };
    EXPECT_EQ(cell(0, 1)->currentText(), "09ABCDEF");
    // Compared by the item's data, which holds the action value, so the test does not depend on
    // the displayed name.
    EXPECT_EQ(cell(0, 3)->currentData().toInt(), int(keyfob::ActionArm));
    // From layout 13 the partitions are chosen per binding.
    EXPECT_FALSE(grid->isColumnHidden(8));
    selectTab(w, "tpAlarmPeripheralDoorSensors");
    sensors::DoorSensorWindow* doors = w.sensorWindows()->doorWindow(14, 0);
    ASSERT_NE(doors, nullptr);
    ASSERT_TRUE(form1test::waitFor([doors] { return doors->isVisible(); }));
    EXPECT_EQ(doors->sensorChoice()->currentText(), "0E123456");
    // A Talvane offers the flood sensor.
    EXPECT_GE(doors->zone2Choice()->findText("Flood Sensor"), 0);

    // Does the work of the fixture's write() on the local simulator: a new commit and WriteOk in
    // the page state, without the look at the status line.
    auto write = [&] {
        const int before = commitsNow();
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor([&] { return commitsNow() > before && rec.PageState == int(PageStateCode::WriteOk); }, 40000);
    };
    // Unedited, the keyfob slot's time word only.
    ConfigStructureMAIN_Talvane expected = *tmain;
    for (int b = 0; b < 4; ++b) expected.WirelessDevices[5][4 + b] = std::uint8_t(61000u >> (8 * b));
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    expectSameBytes(imageNow(), toImage(expected));

    // The binding becomes a disarm, the sensor's alarm period 40 s.
    selectTab(w, "tpAlarmPeripheralKeyfobs");
    // The index is looked up from the action value, so the order of the entries does not matter.
    // An action missing from the list would give -1 and clear the selection.
    cell(0, 3)->setCurrentIndex(cell(0, 3)->findData(int(keyfob::ActionDisarm)));
    selectTab(w, "tpAlarmPeripheralDoorSensors");
    doors->presetChoice()->setCurrentIndex(3);
    doors->box("tbDoorAlarmPeriod")->setText("40");
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    keyfob::Binding disarm;
    disarm.keyfobSlot = 5;
    disarm.action = keyfob::ActionDisarm;
    const keyfob::Tables t = *keyfob::confirmBindings({disarm}, true);
    std::memcpy(expected.KeyfobActions, t.actions, sizeof(t.actions));
    std::memcpy(expected.KeyfobEvents, t.events, sizeof(t.events));
    std::memcpy(expected.EventActionLinks, t.links, sizeof(t.links));
    // The second write brings the time word back to 60000, as on the Morvik.
    for (int b = 0; b < 4; ++b) expected.WirelessDevices[5][4 + b] = std::uint8_t(60000u >> (8 * b));
    expected.WirelessDevices[6][keyfob::kSlotBlock + 9] = 40;
    expectSameBytes(imageNow(), toImage(expected));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// The Sokira's windows on the wireless-panel tabs: its 16 slots, wireless outputs and virtual zones.
TEST_F(Form1SensorWindows, SokiraWindowsReadAndWriteExactlyTheirBytes) {
    constexpr int kLayout = 3;
    devsim::SimHidBackend sokira{devsim::createSimModel("sokira")};
    auto smain = std::make_unique<ConfigStructureMAIN_Sokira>();
    // Zone record numbers of the door sensor, in ascending order; -1 means not placed yet. They
    // are needed again at the end to check the written image.
    int doorZones[2] = {-1, -1};
    auto toImage = [&](const ConfigStructureMAIN_Sokira& m) {
        QByteArray out(qsizetype(*sokiraLayoutSize(kLayout)), '\0');
        sokiraMainToImage(kLayout, m, bytes(out));
        return out;
    };
    // Points straight into the given MAIN, so writes change it, and the pointer is good for as
    // long as that MAIN exists.
    auto slotBytes = [&](ConfigStructureMAIN_Sokira& m, int s) { return reinterpret_cast<std::uint8_t*>(&m.Devices[s]); };
    {
        std::lock_guard lock(sokira.mutex());
        QByteArray& image = sokira.device().image;
        sokiraImageToMain(kLayout, bytes(image), *smain);
        // Later comparisons build the wanted image from MAIN alone. A byte that MAIN does not
        // carry would then show up as a false difference, so this is ruled out before anything is
        // edited.
        ASSERT_EQ(toImage(*smain), image) << "the image round-trips through MAIN";
        std::memcpy(slotBytes(*smain, 3), kKeyfob, 4);
        // The cast serves to reuse putTimeWord, which touches bytes 4 to 7 of the slot and nothing
        // else.
        putTimeWord(*reinterpret_cast<MorvikWirelessDevice*>(slotBytes(*smain, 3)), 60000);
        std::memcpy(slotBytes(*smain, 4), kDoor, 4);
        std::memcpy(slotBytes(*smain, 4) + keyfob::kSlotBlock, kDoorBlock, 11);
        // The door sensor's two zones: copies of the configured wireless zone in two free records.
        const auto wirelessZone = std::find_if(std::begin(smain->Zones), std::end(smain->Zones),
                                               [](const SokiraZoneRecord& z) { return z.Kind == 2; });
        ASSERT_NE(wirelessZone, std::end(smain->Zones));
        // A record of kind 255 counts as free. The copied record has kind 2, so it is never
        // overwritten itself, and each copy stops being free once it is filled. The loop ends
        // after two placements or after 34 records.
        for (int placed = 0, z = 0; z < 34 && placed < 2; ++z)
            if (smain->Zones[z].Kind == 255) {
                doorZones[placed++] = z;
                smain->Zones[z] = *wirelessZone;
                // Ties the copied zone to the slot that holds the door sensor instead of the
                // original zone's device.
                smain->Zones[z].DeviceSlot = 4;
                smain->Zones[z].Enabled = 1;
            }
        // The array is filled in order, so a valid second entry means that both zones were placed.
        ASSERT_GE(doorZones[1], 0);
        keyfob::Binding arm;
        arm.keyfobSlot = 3;
        arm.action = keyfob::ActionArm;
        const keyfob::Tables t = *keyfob::confirmBindings({arm}, false);
        std::memcpy(smain->KeyfobActions, t.actions, sizeof(t.actions));
        std::memcpy(smain->KeyfobEvents, t.events, sizeof(t.events));
        std::memcpy(smain->KeyfobLinks, t.links, sizeof(t.links));
        image = toImage(*smain);
    }
    auto imageNow = [&] {
        std::lock_guard lock(sokira.mutex());
        return sokira.device().image;
    };
    auto commitsNow = [&] {
        std::lock_guard lock(sokira.mutex());
        return sokira.device().writesCommitted;
    };
    form1test::SimServer server(sokira, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 16; }, 15000));
    // The page is opened after the pending read has ended.
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    w.dispatch().commands().ShowUSBdeviceTab();

    selectTab(w, "tpWirelessPeripheralKeyfobs");
    sensors::KeyfobWindow* keyfobs = w.sensorWindows()->keyfobWindow(16, 0);
    ASSERT_NE(keyfobs, nullptr);
    ASSERT_TRUE(form1test::waitFor([keyfobs] { return keyfobs->isVisible(); }));
    QTableWidget* grid = keyfobs->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    auto cell = [grid](int row, int col) { return qobject_cast<QComboBox*>(grid->cellWidget(row, col)); };
    EXPECT_EQ(cell(0, 1)->currentText(), "09ABCDEF");
    EXPECT_EQ(cell(0, 3)->currentData().toInt(), int(keyfob::ActionArm));
    selectTab(w, "tpWirelessPeripheralDoorSensors");
    sensors::DoorSensorWindow* doors = w.sensorWindows()->doorWindow(16, 0);
    ASSERT_NE(doors, nullptr);
    ASSERT_TRUE(form1test::waitFor([doors] { return doors->isVisible(); }));
    EXPECT_EQ(doors->sensorChoice()->currentText(), "0E123456");

    auto write = [&] {
        const int before = commitsNow();
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor([&] { return commitsNow() > before && rec.PageState == int(PageStateCode::WriteOk); }, 40000);
    };
    ConfigStructureMAIN_Sokira expected = *smain;
    expected.SaveBits |= 1;  // every save sets it
    // Same alternation as on the other panels: 61000 after the first write and 60000 after the
    // second.
    putTimeWord(*reinterpret_cast<MorvikWirelessDevice*>(slotBytes(expected, 3)), 61000);
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    expectSameBytes(imageNow(), toImage(expected));

    selectTab(w, "tpWirelessPeripheralKeyfobs");
    cell(0, 3)->setCurrentIndex(cell(0, 3)->findData(int(keyfob::ActionDisarm)));
    selectTab(w, "tpWirelessPeripheralDoorSensors");
    doors->presetChoice()->setCurrentIndex(3);
    doors->box("tbDoorAlarmPeriod")->setText("40");
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    keyfob::Binding disarm;
    disarm.keyfobSlot = 3;
    disarm.action = keyfob::ActionDisarm;
    const keyfob::Tables t = *keyfob::confirmBindings({disarm}, false);
    std::memcpy(expected.KeyfobActions, t.actions, sizeof(t.actions));
    std::memcpy(expected.KeyfobEvents, t.events, sizeof(t.events));
    std::memcpy(expected.KeyfobLinks, t.links, sizeof(t.links));
    putTimeWord(*reinterpret_cast<MorvikWirelessDevice*>(slotBytes(expected, 3)), 60000);
    slotBytes(expected, 4)[keyfob::kSlotBlock + 9] = 40;
    expectSameBytes(imageNow(), toImage(expected));

    // The wireless-zone grid: the door sensor's settings column opens its view; switching its
    // second zone off turns zone 2 off in the window, and both reach the image.
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    DataTable* zones = w.components().NewDataSet->table("Table2");
    QList<int> doorRows;
    // Finds the sensor's rows by the id shown in the table. They are used in table order: the
    // first as zone 1 and the second as zone 2.
    for (int r = 0; r < zones->rowCount(); ++r)
        if (zones->value(r, "Device ID").toString() == "0E123456") doorRows << r;
    ASSERT_EQ(doorRows.size(), 2);
    // Leaves the door-sensor tab first; otherwise the window would already be visible and the
    // check after the click would prove nothing.
    selectTab(w, "tpWirelessPeripheralKeyfobs");
    page->dataGridView2_SettingsClick(doorRows[0]);
    EXPECT_TRUE(doors->isVisible());
    EXPECT_EQ(doors->sensorChoice()->currentText(), "0E123456");
    EXPECT_EQ(doors->zone2Choice()->currentText(), "Shock Sensor");
    auto* grid2 = form1test::child<DataGridView>(w, "dataGridView2");
    ASSERT_NE(grid2, nullptr);
    // The grid numbers its columns separately from the table, so the table's column index has to
    // be translated; a negative result means that the grid does not show the column.
    const int statusColumn = grid2->columns()->gridColumn(zones->columnIndex("Status"));
    ASSERT_GE(statusColumn, 0);
    // The edit goes through the grid's model in the edit role, as an edit in the cell would, and
    // not directly into the table. The model returns false if it refuses the value.
    ASSERT_TRUE(grid2->model()->setData(grid2->model()->index(doorRows[1], statusColumn), false, Qt::EditRole));
    EXPECT_EQ(doors->zone2Choice()->currentText(), "N/A");
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    ConfigStructureMAIN_Sokira written{};
    {
        // A named copy, because bytes() needs an array it can change. The image is decoded back
        // into MAIN, since this last step checks single fields and not the whole image.
        QByteArray now = imageNow();
        sokiraImageToMain(kLayout, bytes(now), written);
    }
    // The unary plus passes a promoted copy of the field to gtest instead of a reference to it.
    EXPECT_EQ(+written.Zones[doorZones[1]].Enabled, 0);
    // The first zone keeps its 1: switching off one row must not touch the other zone of the same
    // sensor.
    EXPECT_EQ(+written.Zones[doorZones[0]].Enabled, +expected.Zones[doorZones[0]].Enabled);
    // Byte 1 of the block is the one that kDoorBlock fills with Zone1Contact; the bit of value 4
    // in it turns zone 2 off, so the grid edit shows up in the sensor's slot as well as in the
    // zone record.
    EXPECT_TRUE(reinterpret_cast<std::uint8_t*>(&written.Devices[4])[keyfob::kSlotBlock + 1] & 4) << "zone 2 off";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

} // namespace
