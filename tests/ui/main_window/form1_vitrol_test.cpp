// End to end through the main window: a simulated Vitrol controller in "another process". The
// read goes through the factory-password retry and fills the Vitrol page; one edit per section and
// Write change exactly the expected bytes of the controller's image; a second Read + Write without
// edits leaves the image as it was; a password changed on the device is refused twice (the silent
// factory retry, then the prompt) and closing the prompt ends the read on the Main Settings tab.
#include "core/dataset/data_table.h"
#include "devsim/models/vitrol_model.h"
#include "form1_sim_support.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/gsm_controllers/ui/vitrol_family.h"
#include "pages/gsm_controllers/ui/vitrol_page.h"

#include "ui/dialogs/form4.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

struct Firmware {
    const char* model;
    int row;
};

class Form1Vitrol : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

TEST_P(Form1Vitrol, ReadEditWriteAndAnUnchangedRoundTrip) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    const QByteArray factory = usb::factoryPasswords().sms.toLatin1();
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    // The controller still has the factory SMS password: the read's silent retry opens it.
    locked([&](devsim::SimDevice& d) {
        d.image.replace(182, 5, factory + QByteArray(1, '\0'));
        return 0;
    });
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<VitrolFamily*>(w.family(10));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 10; }, 15000))
        << messages.join("\n").toStdString() << "\n"
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.row);
    const QByteArrayList readCommands = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    EXPECT_TRUE(readCommands.contains("getdata:" + factory)) << readCommands.join(" ").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] {
        return locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("getlanguage");
    }));
    VitrolPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    EXPECT_EQ(c.text("tbVitrolSmsPassword"), QString::fromLatin1(factory));
    EXPECT_EQ(c.text("tbVitrolInputText1"), "Zone1");
    EXPECT_EQ(c.text("tbVitrolInputDelay2"), "1000");
    EXPECT_EQ(c.text("tbVitrolOutputName"), "Gate");
    EXPECT_EQ(c.text("tbVitrolApn"), "internet");
    EXPECT_EQ(c.text("tbVitrolAdmin1"), "37060012345");
    EXPECT_EQ(c.text("tbVitrolAdmin3"), "");
    EXPECT_TRUE(c.checked("rbVitrolTestHourly"));
    EXPECT_EQ(c.text("tbVitrolTestHours"), "6");
    DataTable* schedulers = w.components().NewDataSet->table("Table20");
    ASSERT_NE(schedulers, nullptr);
    ASSERT_EQ(schedulers->rowCount(), 8);
    EXPECT_EQ(schedulers->value(0, "StartHour").toString(), "08");
    // The display mode: the standard mode hides the event-log box, the advanced mode shows it.
    Form1Ui& ui = w.components();
    QWidget* eventLog = ui.control("gbVitrolEventLog");
    ASSERT_NE(eventLog, nullptr);
    ui.handlers->commands.setDisplayMode(0);
    EXPECT_TRUE(eventLog->isHidden());
    ui.handlers->commands.setDisplayMode(1);
    EXPECT_FALSE(eventLog->isHidden());
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::ReadWatchdog); },
        8000));

    // One edit per section.
    c.setText("tbVitrolSmsPassword", "4321");
    c.setText("tbVitrolOutputName", "Lamp");
    c.setText("tbVitrolApn", "web.net");
    schedulers->setValue(0, "StartHour", "09");
    std::map<int, QByteArray> expectedBytes = {
        {182, QByteArray("4321", 5)}, {70, QByteArray("Lamp", 5)}, {303, QByteArray("web.net", 8)}, {0, {}}};
    expectedBytes[f.row == 10 ? 487 : 421] = QByteArray(1, char(9));
    if (f.row >= 5) {
        c.setText("tbVitrolCallBackPeriod", "300");
        expectedBytes[f.row == 10 ? 555 : 489] = QByteArray(1, char(127));
    }
    QByteArray expected = original;
    for (const auto& [at, bytes] : expectedBytes) expected.replace(at, bytes.size(), bytes);

    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    auto writes = [&] { return locked([](devsim::SimDevice& d) { return d.writesCommitted; }); };
    const int before = writes();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return writes() > before && rec.PageState == int(PageStateCode::WriteOk); },
                                   40000))
        << messages.join("\n").toStdString() << " state " << rec.PageState << " "
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").left(300).toStdString();
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(written.size(), original.size());
    for (qsizetype b = 0; b < written.size(); ++b) EXPECT_EQ(written[b], expected[b]) << "byte " << b;
    if (f.row >= 5) {
        EXPECT_EQ(c.text("tbVitrolCallBackPeriod"), "127");
    }
    const QByteArrayList cmds = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    // The write opens with the password the device holds, before the first image line (the
    // window's own polls may come between).
    const qsizetype open = cmds.indexOf("writeconfig:" + factory);
    qsizetype firstLine = -1;
    for (qsizetype i = 0; i < cmds.size() && firstLine < 0; ++i)
        if (cmds[i].startsWith("PFW:")) firstLine = i;
    EXPECT_GE(open, 0);
    EXPECT_LT(open, firstLine);
    EXPECT_EQ(w.usbLink()->FirstPassHID, "4321");

    // Read again (the new password) and write without edits: the image stays as it is.
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    rec.ConfigPresent = 0;
    w.usbLink()->ReadSettingsFromDevice();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] {
        return locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("getlanguage");
    }));
    EXPECT_TRUE(locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("getdata:4321"));
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::ReadWatchdog); },
        8000));
    const int second = writes();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return writes() > second && rec.PageState == int(PageStateCode::WriteOk); },
                                   40000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), written);

    // The device's password changes behind the window's back: the read is refused with the
    // password in use and with the factory one, then the prompt asks; Close ends the read idle
    // on the Main Settings tab, nothing more is sent.
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    locked([](devsim::SimDevice& d) {
        d.image.replace(182, 5, QByteArray("7777", 5));
        d.clearReceived();
        return 0;
    });
    // The page is on screen (Open Configuration), another tab selected.
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 10; }, 5000));
    QTabWidget* tabs = w.components().tabControl4;
    ASSERT_NE(tabs, nullptr);
    QWidget* mainTab = tabs->findChild<QWidget*>("tpVitrolMainSettings");
    QWidget* ioTab = tabs->findChild<QWidget*>("tpVitrolInputsOutputs");
    ASSERT_NE(mainTab, nullptr);
    ASSERT_NE(ioTab, nullptr);
    tabs->setCurrentWidget(ioTab);
    ASSERT_EQ(tabs->currentWidget(), ioTab);
    auto openPrompt = [&]() -> Form4* {
        for (Form4* f : w.findChildren<Form4*>()) {
            if (f->isVisible()) return f;
        }
        return nullptr;
    };
    auto getdata = [&] {
        QByteArrayList sent;
        for (const QByteArray& cmd : locked([](devsim::SimDevice& d) { return d.receivedCommands(); }))
            if (cmd.startsWith("getdata:")) sent << cmd;
        return sent;
    };
    w.usbLink()->ReadSettingsFromDevice();
    ASSERT_TRUE(form1test::waitFor([&] { return openPrompt() != nullptr; }, 15000))
        << messages.join("\n").toStdString() << " " << getdata().join(" ").toStdString() << " page "
        << int(rec.PageDeviceCode);
    EXPECT_EQ(getdata(), (QByteArrayList{"getdata:4321", "getdata:" + factory}));
    Form4* prompt = openPrompt();
    EXPECT_EQ(prompt->windowTitle(), "Security Request");
    auto* close = prompt->findChild<QPushButton*>("button2");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    close->click();
    ASSERT_TRUE(form1test::waitFor([&] { return openPrompt() == nullptr && tabs->currentWidget() == mainTab; }, 5000));
    form1test::waitFor([] { return false; }, 300);
    EXPECT_FALSE(w.statusPump().timers().isActive(TimerId::ReadWatchdog));
    EXPECT_EQ(getdata().size(), 2) << getdata().join(" ").toStdString();
    EXPECT_EQ(tabs->currentWidget(), mainTab);
    EXPECT_EQ(w.windowState().FlagReadOrWrite, 0);
    EXPECT_TRUE(w.windowState().isTarvikActive);
}

INSTANTIATE_TEST_SUITE_P(Controllers, Form1Vitrol,
                         ::testing::Values(Firmware{"vitrol", 10}, Firmware{"vitrol-11.2", 3}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

} // namespace
