// End to end through the main window and the simulated Talvane C19: "THM:" and "LIGHTM:" lines
// reach the sensor rows within a tick; "Remove" writes only the sensor's record (and the CRC);
// "Replace" sends "replacetemp:<row>", and the dialog follows the panel's answer: none ("Done",
// then the time-out and a full read), the close box ("replacetemp:255"), "ok" (the dialog says
// so and a re-read reloads the temperature sensors only). A 1-Wire sensor's name edited in the
// repeater grid reaches exactly its sensor-name record.
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/ui/talvane_table_grids.h"
#include "ui/controls/data_grid_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class Form1Sensors : public form1test::WindowTest<::testing::Test> {};

constexpr int kLayout = 18;
constexpr int kTempAt = 6784;  // eight records of 28 bytes
constexpr int kInfoAt = 7008;
constexpr int kSensorNamesAt = 12292;  // 32 records of 26 bytes

bool idle(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0 &&
                   w.components().tabControl9->isVisible() && w.components().tabControl9->isEnabled() &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        15000);
}

bool talvanePageShown(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        return false;
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    return idle(w);
}

// The repeater "11AA0002" in wireless record 2 with the 1-Wire sensors "Attic " (..11) and
// "Cellar" (..22) in sensor-name records 1 and 2, the others free.
void addRepeater(QByteArray& img) {
    const int table = devsim::talvaneWirelessOffset(kLayout);
    const char repeater[] = {0x11, char(0xAA), 0x00, 0x02};
    for (int k = 0; k < 4; ++k) img[table + 2 * 32 + k] = repeater[k];
    img[table + 2 * 32 + 8 + 2] = 0x05;  // repeater on, 1-Wire on
    for (int k = 0; k < 32; ++k) {
        QByteArray record(26, '\0');
        record[2] = char(255);  // free
        if (k == 0 || k == 1) {
            record[0] = 4;
            record[1] = 2;
            record.replace(2, 8, QByteArray::fromHex(k == 0 ? "2800000000000011" : "2800000000000022"));
            record.replace(10, 6, k == 0 ? "Attic " : "Cellar");
        }
        img.replace(kSensorNamesAt + 26 * k, 26, record);
    }
    devsim::writeTalvaneTrailer(img, kLayout);
}

TEST_F(Form1Sensors, LiveAnswersRemovalAndReplacement) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    auto model = [&]() -> devsim::TalvaneModel& { return static_cast<devsim::TalvaneModel&>(sim.device().model()); };
    {
        std::lock_guard lock(sim.mutex());
        QByteArray& img = sim.device().image;
        // Row 1: the panel's own sensor "Hall", 10..30; the other rows free.
        for (int r = 0; r < 8; ++r) {
            QByteArray record(28, '\0');
            record[27] = char(255);
            if (r == 0) {
                record.replace(0, 8, QByteArray::fromHex("2800000000000001"));
                record.replace(8, 4, "Hall");
                record[24] = 10;
                record[25] = 30;
                record[26] = 5;
            }
            img.replace(kTempAt + 28 * r, 28, record);
        }
        img[kInfoAt] = 0;
        img[kInfoAt + 1] = 1;
        devsim::writeTalvaneTrailer(img, kLayout);
        model().sensors.report("THM:00000000;5;2800000000000001;215;0", 1000);
        model().sensors.report("LIGHTM:0A123456;120", 1000);
        model().sensors.replace = devsim::TalvaneSensors::Replace::Silent;
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    auto received = [&](const QByteArray& command) {
        return locked([&](devsim::SimDevice& d) { return d.receivedCommands().contains(command); });
    };
    auto clearReceived = [&] { locked([](devsim::SimDevice& d) { d.clearReceived(); return 0; }); };

    Form1 w;
    w.show();
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    sensors::SensorManagers* managers = w.sensorManagers();
    ASSERT_NE(managers, nullptr);
    sensors::TempSensorManager* temps = managers->temperature(14, 0);
    ASSERT_NE(temps, nullptr);
    EXPECT_EQ(temps->rows[0].sensor, "On Board [ID:2800000000000001]");
    EXPECT_EQ(temps->rows[0].name, "Hall");
    EXPECT_EQ(temps->rows[0].min, "10");
    EXPECT_EQ(temps->rows[1].sensor, "N/A");

    // The live lines reach the rows within a tick.
    auto* value1 = w.findChild<QLabel*>("lblTempValue1");
    ASSERT_NE(value1, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return value1->text() == "21.5 oC"; }, 3000)) << value1->text().toStdString();
    EXPECT_EQ(temps->rows[0].state, sensors::StateConnected);
    const QString light = sensors::lightSensorText("0A123456");
    ASSERT_TRUE(form1test::waitFor([&] {
        const sensors::LightSensorManager* m = managers->light(14, 0);
        return m && m->rfValues.value(light) == "120";
    }, 3000));
    sensors::LightSensorManager* lights = managers->light(14, 0);
    EXPECT_TRUE(lights->objectsList[0].choices.contains(light));
    lights->SensorSelectionChanged(0, light);
    EXPECT_EQ(lights->objectsList[0].level, "120");
    EXPECT_EQ(managers->GetLightValueByIndex("#5"), "0");

    // "Remove" on row 1: only its record changes (id, kind and device record), and the CRC.
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    auto* remove1 = w.findChild<QPushButton*>("btnTempRemove1");
    ASSERT_NE(remove1, nullptr);
    remove1->click();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                   w.buffer().records[kUsbRecord].PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("\n").toStdString();
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(written.size(), original.size());
    const int size = int(written.size());
    for (int i = 0; i < size; ++i) {
        if (written[i] == original[i]) continue;
        const bool record0 = i >= kTempAt && i < kTempAt + 28;
        const bool crc = i >= size - 8 && i < size - 4;
        EXPECT_TRUE(record0 || crc) << "byte " << i;
    }
    EXPECT_EQ(written.mid(kTempAt, 8), QByteArray(8, '\0'));
    EXPECT_EQ(written.mid(kTempAt + 8, 4), "Hall");
    EXPECT_EQ(written[kTempAt + 26], 0);
    EXPECT_EQ(std::uint8_t(written[kTempAt + 27]), 255);
    ASSERT_TRUE(idle(w));

    // "Replace" on row index 2, the panel finds no sensor: "Done", then after 2000 ms the
    // failure and a full read.
    auto* replace3 = w.findChild<QPushButton*>("btnTempReplace3");
    ASSERT_NE(replace3, nullptr);
    clearReceived();
    messages.clear();
    replace3->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received("replacetemp:2"); }, 3000));
    sensors::TempReplaceDialog* dialog = managers->replaceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Replacing temperature sensor...");
    EXPECT_EQ(w.windowState().FlAddingTempSensor, 1);
    dialog->doneButton()->click();
    EXPECT_EQ(w.windowState().FlAddingTempSensor, 4);
    ASSERT_TRUE(form1test::waitFor([&] { return received("getdatadump"); }, 5000)) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.join("\n").contains("Failed to add new temperature sensor.")) << messages.join("\n").toStdString();
    EXPECT_EQ(w.windowState().FlAddingTempSensor, 0);
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();

    // Again, and the dialog's close box: the panel is told to stop.
    clearReceived();
    replace3->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received("replacetemp:2"); }, 3000));
    ASSERT_NE(managers->replaceDialog(), nullptr);
    managers->replaceDialog()->close();
    ASSERT_TRUE(form1test::waitFor([&] { return received("replacetemp:255"); }, 3000));
    EXPECT_EQ(w.windowState().FlAddingTempSensor, 0);
    ASSERT_TRUE(idle(w));

    // Now the panel finds one: the dialog says so, and the re-read reloads the temperature
    // sensors only (an unsaved edit elsewhere stays).
    locked([&](devsim::SimDevice&) { model().sensors.replace = devsim::TalvaneSensors::Replace::Ok; return 0; });
    auto* days = w.findChild<QLineEdit*>("tbAlarmTimeSyncDays");
    ASSERT_NE(days, nullptr);
    days->setText("77");
    clearReceived();
    replace3->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received("replacetemp:2"); }, 3000));
    dialog = managers->replaceDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return dialog->textLabel()->text() == "New Temperature sensor is added successfully."; }, 3000))
        << dialog->textLabel()->text().toStdString();
    EXPECT_EQ(dialog->doneButton()->text(), "OK");
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    ASSERT_TRUE(form1test::waitFor([&] { return temps->rows[2].sensor == "On Board [ID:28FFEE0000000001]"; }, 5000))
        << temps->rows[2].sensor.toStdString();
    EXPECT_TRUE(received("getdatadump"));
    EXPECT_EQ(days->text(), "77");
    EXPECT_EQ(temps->rows[0].sensor, "N/A");
    dialog->doneButton()->click();
    EXPECT_FALSE(received("replacetemp:255"));
}

// A repeater (wireless record 2) with two 1-Wire sensors: a Read then Write keeps the image; the
// second sensor's name edited in the repeater grid changes only that record's name and the CRC.
TEST_F(Form1Sensors, RepeaterSensorNameEditedInTheGridReachesItsRecord) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    {
        std::lock_guard lock(sim.mutex());
        addRepeater(sim.device().image);
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto image = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().image;
    };
    Form1 w;
    w.show();
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    auto write = [&] {
        const int before = [&] {
            std::lock_guard lock(sim.mutex());
            return sim.device().writesCommitted;
        }();
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] {
                std::lock_guard lock(sim.mutex());
                return sim.device().writesCommitted > before && rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };
    auto* grid = form1test::child<DataGridView>(w, "gridAlarmRepeaters");
    ASSERT_NE(grid, nullptr);
    DataTable* t31 = grid->table();
    ASSERT_EQ(t31->rowCount(), 1);
    EXPECT_EQ(t31->value(0, "Temp1NameT31").toString(), QStringLiteral("Attic "));
    EXPECT_EQ(t31->value(0, "Temp2NameT31").toString(), QStringLiteral("Cellar"));
    EXPECT_EQ(t31->value(0, "Temp3NameT31").toString(), QStringLiteral("--"));

    const QByteArray original = image();
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    EXPECT_EQ(image(), original) << "an unedited name keeps its bytes";
    ASSERT_TRUE(idle(w));

    const int c = grid->columns()->gridColumn(t31->columnIndex("Temp2NameT31"));
    ASSERT_GE(c, 0);
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, c), QStringLiteral("Wine cellar"), Qt::EditRole));
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    const QByteArray written = image();
    ASSERT_EQ(written.size(), original.size());
    QByteArray expected = original;
    expected.replace(kSensorNamesAt + 26 + 10, 16, QByteArray("Wine cellar").leftJustified(16, '\0'));
    devsim::writeTalvaneTrailer(expected, kLayout);
    for (int i = 0; i < written.size(); ++i) EXPECT_EQ(std::uint8_t(written[i]), std::uint8_t(expected[i])) << "offset " << i;
    EXPECT_EQ(t31->value(0, "Temp2NameT31").toString(), QStringLiteral("Wine cellar"));
}

// The PIR "02C0FFEE" (zones 18 and 19) and the repeater report their sensors. Its zone's name
// edited on the wireless zone grid, and a repeater sensor's name edited on the repeater grid, are
// what the rows show at once, chosen or offered; a sensor first reported after its cell was
// edited comes with the edited name.
TEST_F(Form1Sensors, NamesEditedOnTheWirelessGridsReachTheTemperatureRows) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    auto model = [&]() -> devsim::TalvaneModel& { return static_cast<devsim::TalvaneModel&>(sim.device().model()); };
    {
        std::lock_guard lock(sim.mutex());
        addRepeater(sim.device().image);
        model().sensors.report("THM:02C0FFEE;1;0;215;0", 1000);
        model().sensors.report("THM:11AA0002;4;2800000000000022;199;0", 1000);
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    sensors::TempSensorManager* temps = w.sensorManagers()->temperature(14, 0);
    ASSERT_NE(temps, nullptr);
    // The entry of a sensor on a row's list (the device's name leads it).
    auto entry = [&](int row, const QString& tail) {
        for (const QString& c : temps->rows[std::size_t(row)].choices)
            if (c.contains(tail)) return c;
        return QString();
    };
    const QString own = "[ID:02C0FFEE][On Board]", cellar = "[ID:11AA0002][DALLAS][ID:2800000000000022]";
    ASSERT_TRUE(form1test::waitFor([&] { return !entry(1, own).isEmpty() && !entry(1, cellar).isEmpty(); }, 5000));
    EXPECT_TRUE(entry(1, own).endsWith(own + "[-Zone 18-]")) << entry(1, own).toStdString();
    EXPECT_TRUE(entry(1, cellar).endsWith(cellar + "[-Cellar-]")) << entry(1, cellar).toStdString();
    // The PIR's sensor chosen on row 2, as the user does.
    auto* combo = w.findChild<QComboBox*>("cmbTempSensor2");
    ASSERT_NE(combo, nullptr);
    const int i = combo->findText(entry(1, own));
    ASSERT_GE(i, 0);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    ASSERT_EQ(temps->rows[1].kind, sensors::KindOwn);

    // Zone 18 renamed on the wireless zone grid.
    auto* zones = w.findChild<DataGridView*>(DataSetTalvaneTableGrids::gridName("Table5"));
    ASSERT_NE(zones, nullptr);
    DataTable* t5 = zones->table();
    int z18 = -1;
    for (int r = 0; r < t5->rowCount(); ++r)
        if (t5->value(r, "Zone Number").toString() == "Z18") z18 = r;
    ASSERT_GE(z18, 0);
    const int name = zones->columns()->gridColumn(t5->columnIndex("Zone Name"));
    ASSERT_GE(name, 0);
    ASSERT_TRUE(zones->model()->setData(zones->model()->index(z18, name), QStringLiteral("Front hall"), Qt::EditRole));
    EXPECT_TRUE(temps->rows[1].sensor.endsWith(own + "[-Front hall-]")) << temps->rows[1].sensor.toStdString();
    EXPECT_EQ(combo->currentText(), temps->rows[1].sensor);
    EXPECT_TRUE(entry(1, own).endsWith("[-Front hall-]"));

    // The cellar sensor renamed on the repeater grid: every row offers it under the new name.
    auto* repeaters = form1test::child<DataGridView>(w, "gridAlarmRepeaters");
    ASSERT_NE(repeaters, nullptr);
    DataTable* t31 = repeaters->table();
    ASSERT_EQ(t31->rowCount(), 1);
    auto editName = [&](int n, const QString& text) {
        const int c = repeaters->columns()->gridColumn(t31->columnIndex(QStringLiteral("Temp%1NameT31").arg(n)));
        return c >= 0 && repeaters->model()->setData(repeaters->model()->index(0, c), text, Qt::EditRole);
    };
    ASSERT_TRUE(editName(2, "Wine cellar"));
    for (int r = 0; r < 8; ++r) EXPECT_TRUE(entry(r, cellar).endsWith(cellar + "[-Wine cellar-]")) << r;
    auto* combo5 = w.findChild<QComboBox*>("cmbTempSensor5");
    ASSERT_NE(combo5, nullptr);
    EXPECT_GE(combo5->findText(entry(4, cellar)), 0);

    // The attic sensor's name edited before it ever reported: its first line brings that name.
    ASSERT_TRUE(editName(1, "Loft"));
    {
        std::lock_guard lock(sim.mutex());
        model().sensors.report("THM:11AA0002;4;2800000000000011;180;0", 1000);
    }
    const QString attic = "[ID:11AA0002][DALLAS][ID:2800000000000011]";
    ASSERT_TRUE(form1test::waitFor([&] { return !entry(0, attic).isEmpty(); }, 5000));
    EXPECT_TRUE(entry(0, attic).endsWith(attic + "[-Loft-]")) << entry(0, attic).toStdString();
}

// On the remote connection a sensor is neither removed nor replaced.
TEST_F(Form1Sensors, RemoteRemovalAndReplacementAreRefused) {
    Form1 w;
    w.show();
    sensors::SensorManagers* managers = w.sensorManagers();
    ASSERT_NE(managers, nullptr);
    QWidget page;
    managers->PrepareAndShowTempSensorManagement(1, 14, &page);
    managers->ReplaceTempSensorByIndex(1, 14, 2);
    managers->RemoveTempSensorByIndex(1, 14, 2);
    ASSERT_EQ(messages.size(), 2) << messages.join("\n").toStdString();
    for (const QString& m : messages) EXPECT_TRUE(m.endsWith("Not available for Remote Configuration.")) << m.toStdString();
    EXPECT_EQ(managers->replaceDialog(), nullptr);
}

} // namespace
