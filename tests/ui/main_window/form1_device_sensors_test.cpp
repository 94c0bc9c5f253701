// End to end through the main window: the temperature-sensor replacement of the Korvin and
// Mavlet windows against their simulators. Replace sends "replacetemp:<n>" and opens the
// replacement dialog; the device's "ok" shows in the dialog and the configuration is read again;
// "Done" without an answer fails after 2000 ms and reads again; the close box sends
// "replacetemp:255".
#include "devsim/models/korvin_model.h"
#include "devsim/models/mavlet_model.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "form1_sim_support.h"
#include "pages/device_windows/ui/device_windows_family.h"
#include "pages/device_windows/ui/korvin_window.h"
#include "pages/device_windows/ui/mavlet_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class Form1DeviceSensors : public form1test::WindowTest<::testing::Test> {};

DeviceWindowsFamily* familyOf(Form1& w) { return dynamic_cast<DeviceWindowsFamily*>(w.family(18)); }

DeviceWindow* windowOf(Form1& w, int code) {
    DeviceWindowsFamily* f = familyOf(w);
    DeviceManagement* d = f && f->deviceList() ? f->deviceList()->find(0, code) : nullptr;
    return d ? d->window() : nullptr;
}

// What differs between the two windows.
struct Device {
    const char* model;
    int code;
    const char* replaceButton;
    QByteArray command;                                   // what Replace sends for the first sensor
    std::function<void(devsim::SimModel&, bool silent)> reply;
    std::function<sensors::TempReplaceDialog*(DeviceWindow*)> dialog;
    std::function<int&(DeviceWindow*)> state;
    std::function<void(devsim::SimDevice&)> prepare;      // the simulator before the window starts
    std::function<void(Form1&, DeviceWindow*)> choose;    // picks the sensor to replace
};

const Device& korvin() {
    static const Device d{
        "korvin", 18, "btnSensorReplace", "replacetemp:0",
        [](devsim::SimModel& m, bool silent) {
            dynamic_cast<devsim::KorvinModel&>(m).replace = silent ? devsim::KorvinModel::Replace::Silent : devsim::KorvinModel::Replace::Ok;
        },
        [](DeviceWindow* w) { return dynamic_cast<KorvinWindow*>(w)->replaceDialog(); },
        [](DeviceWindow* w) -> int& { return dynamic_cast<KorvinWindow*>(w)->logic().sensorReplaceState; },
        [](devsim::SimDevice& d) {
            d.image[372] = 1;  // input 2 reads the temperature sensor
            devsim::writeKorvinTrailer(d.image);
        },
        [](Form1&, DeviceWindow*) {}};
    return d;
}

const Device& mavlet() {
    static const Device d{
        "mavlet", 17, "btnSensReplace", "replacetemp:0",
        [](devsim::SimModel& m, bool silent) {
            dynamic_cast<devsim::MavletModel&>(m).replace = silent ? devsim::MavletModel::Replace::Silent : devsim::MavletModel::Replace::Ok;
        },
        [](DeviceWindow* w) { return dynamic_cast<MavletWindow*>(w)->replaceDialog(); },
        [](DeviceWindow* w) -> int& { return dynamic_cast<MavletWindow*>(w)->logic().sensorReplaceState; },
        [](devsim::SimDevice& d) { dynamic_cast<devsim::MavletModel&>(d.model()).temperatures[0] = -850; },
        [](Form1& form, DeviceWindow* w) {
            // Sensor 1 is used but reads nothing: Refresh offers it for replacement.
            auto* m = dynamic_cast<MavletWindow*>(w);
            auto* refresh = form.findChild<QAbstractButton*>("btnSensRefresh");
            ASSERT_NE(refresh, nullptr);
            refresh->click();
            ASSERT_TRUE(form1test::waitFor([&] { return m->controls().items("cmbSensReplace").contains("No.1"); }, 5000))
                << m->controls().items("cmbSensReplace").join(",").toStdString();
            m->controls().setText("cmbSensReplace", "No.1");
        }};
    return d;
}

void replaceThroughTheWindow(Form1& w, devsim::SimHidBackend& sim, const QStringList& messages, const Device& dev) {
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    auto received = [&](const QByteArray& command) {
        return locked([&](devsim::SimDevice& d) { return d.receivedCommands().contains(command); });
    };
    auto clearReceived = [&] { locked([](devsim::SimDevice& d) { d.clearReceived(); return 0; }); };
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == dev.code; }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    DeviceWindow* win = windowOf(w, dev.code);
    ASSERT_NE(win, nullptr);
    familyOf(w)->showPage(dev.code, 0);
    dev.choose(w, win);
    auto* replace = w.findChild<QAbstractButton*>(dev.replaceButton);
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return replace->isEnabled(); }, 5000));
    auto readAgain = [&] {
        return form1test::waitFor([&] { return received("getdatadump") && rec.PageState == int(PageStateCode::ReadOk); }, 10000);
    };

    // The device finds a new sensor at once: the dialog says so, and the configuration is read.
    clearReceived();
    rec.PageState = 0;
    replace->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received(dev.command); }, 3000)) << messages.join("\n").toStdString();
    sensors::TempReplaceDialog* dialog = dev.dialog(win);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Replacing temperature sensor...");
    ASSERT_TRUE(form1test::waitFor([&] { return dialog->textLabel()->text() == "New Temperature sensor is added successfully."; }, 3000))
        << dialog->textLabel()->text().toStdString();
    EXPECT_EQ(dialog->doneButton()->text(), "OK");
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    ASSERT_TRUE(readAgain()) << messages.join("\n").toStdString();
    dialog->doneButton()->click();
    EXPECT_FALSE(received("replacetemp:255"));

    // No sensor comes: "Done", then after 2000 ms the failure and a read.
    locked([&](devsim::SimDevice& d) { dev.reply(d.model(), true); return 0; });
    dev.choose(w, win);
    clearReceived();
    rec.PageState = 0;
    replace->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received(dev.command); }, 3000));
    dialog = dev.dialog(win);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dev.state(win), 1);
    dialog->doneButton()->click();
    EXPECT_EQ(dev.state(win), 4);
    ASSERT_TRUE(readAgain()) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.join("\n").contains("Failed to add new temperature sensor.")) << messages.join("\n").toStdString();
    EXPECT_EQ(dev.state(win), 0);

    // Once more, and the dialog's close box: the device is told to stop.
    dev.choose(w, win);
    clearReceived();
    replace->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received(dev.command); }, 3000));
    ASSERT_NE(dev.dialog(win), nullptr);
    dev.dialog(win)->close();
    ASSERT_TRUE(form1test::waitFor([&] { return received("replacetemp:255"); }, 3000));
    EXPECT_EQ(dev.state(win), 0);
}

void run(const QString& folder, QStringList& messages, const Device& dev) {
    devsim::SimHidBackend sim(devsim::createSimModel(dev.model));
    {
        std::lock_guard lock(sim.mutex());
        dev.prepare(sim.device());
    }
    form1test::SimServer server(sim, folder);
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    replaceThroughTheWindow(w, sim, messages, dev);
}

TEST_F(Form1DeviceSensors, KorvinReplacesItsSensorThroughTheDialog) { run(folder.path(), messages, korvin()); }

TEST_F(Form1DeviceSensors, MavletReplacesTheChosenSensorThroughTheDialog) { run(folder.path(), messages, mavlet()); }

} // namespace
