// The main window's pieces joined: the language load titles the window and renews the start page,
// the start page's USB events reach the USB link, and the device-file transfers send through it.
// The device is the in-process simulator (TARVIK_SIMULATED_DEVICE=<model>), or one serving a
// socket where a test looks at the wire.
#include "core/services/event_log/log_answer_parser.h"
#include "form1_sim_support.h"
#include "ui/usb/qt_usb_host.h"
#include "link/usb/usb_link.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using form1test::waitFor;


class Form1Wiring : public form1test::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        qputenv("TARVIK_SIMULATED_DEVICE", "morvik");
    }
    void TearDown() override {
        qunsetenv("TARVIK_SIMULATED_DEVICE");
        WindowTest::TearDown();
    }

    static IndicationManagement* indication(Form1& w) {
        return qobject_cast<IndicationManagement*>(w.controlsList.value(Form1::kIndicationManagement));
    }
};

TEST_F(Form1Wiring, LanguageLoadTitlesTheWindowWithTheVersionAndRenewsTheStartPage) {
    Form1 w;
    w.show();
    ASSERT_FALSE(w.tarvikSettings.TarvikVersion.isEmpty());
    EXPECT_EQ(w.windowTitle(), "Tarvik " + w.tarvikSettings.TarvikVersion);
    ASSERT_NE(indication(w), nullptr);

    // A language switch from the menu runs the same load: the title follows the edition.
    w.userSettings.IsTranslationTarvikEdition = true;
    w.components().handlers->englishToolStripMenuItem_Click(0);
    EXPECT_EQ(w.windowTitle(), "Tarvik " + w.tarvikSettings.TarvikVersion + " FOR TRANSLATIONS");
}

TEST_F(Form1Wiring, StartPageUsbConnectionAsksTheDeviceAgainThroughTheLink) {
    Form1 w;
    w.show();
    usb::UsbLink* link = w.usbLink();
    ASSERT_NE(link, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));

    emit indication(w)->OpenUsbComManagement();
    // The link forgets the device and asks it again, as a connection from the start page.
    EXPECT_EQ(rec.DeviceCode, 0);
    EXPECT_TRUE(link->ProceedFromStartHidEnabled);
    EXPECT_TRUE(w.statusPump().timers().isActive(TimerId::ReadWatchdog));
    EXPECT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
}

TEST_F(Form1Wiring, IdentifiedPanelIsNamedOnTheStartPageWithItsFirmware) {
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1; }));
    auto* name = w.findChild<QLabel*>("usbDevName");
    auto* fw = w.findChild<QLabel*>("usbDevFw");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(fw, nullptr);
    EXPECT_EQ(name->text(), "Morvik");
    const QByteArray version(fieldText(rec.FwVersionText).data(), qsizetype(fieldText(rec.FwVersionText).size()));
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(fw->text(), QString::fromLatin1(version));
    EXPECT_TRUE(w.findChild<QWidget*>("usbOpenConfig")->isEnabled());
}

TEST_F(Form1Wiring, PageFillingFlagIsOneForTheCommandsThePagesAndTheChangeTracking) {
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.ConnState == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.windowState().ValueChangeAuto = 0;
    // A page loader raises the flag (as the Morvik file load does through its page host): a
    // control event meanwhile is no user change.
    w.windowState().FlLoadingConfig = 1;
    EXPECT_NE(w.dispatch().commands().FlLoadingConfig, 0);
    w.components().handlers->ValueChanged();
    EXPECT_EQ(w.windowState().ValueChangeAuto, 0);
    w.windowState().FlLoadingConfig = 0;
    w.components().handlers->ValueChanged();
    EXPECT_EQ(w.windowState().ValueChangeAuto, 1);
}

TEST_F(Form1Wiring, EventLogTransferRunsOnTheWindowStateAndThePumpDisposesItWhenTheDeviceStops) {
    Form1 w;
    w.show();
    LogAnswerParser* log = w.eventLog();
    ASSERT_NE(log, nullptr);
    // A system-log read is pending in the one window state; the announcement opens a transfer
    // and arms the window's follow-up timer.
    w.windowState().FlagReadOrWrite = 4;
    log->ParseLogDataPackets("rfilesize:64");
    ASSERT_NE(log->transfer(), nullptr);
    EXPECT_EQ(log->transfer()->FileSize(), 64);
    EXPECT_TRUE(w.statusPump().timers().isActive(TimerId::FollowUp));
    // The device stops answering: the follow-up tick reports it and the transfer is disposed.
    w.statusPump().mainTimers().timer10_Tick();
    EXPECT_EQ(log->transfer(), nullptr);
    EXPECT_TRUE(messages.filter("Device is not responding").size() == 1) << messages.join("\n").toStdString();
}

TEST_F(Form1Wiring, DisarmAnswerOfTheUsbLinkRunsTheAlarmPanelParsersDisarmLoop) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto received = [&](const QByteArray& command) {
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands().contains(command);
    };
    {
        Form1 w;
        w.show();
        ASSERT_NE(w.usbHost(), nullptr);
        ASSERT_TRUE(waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; }));
        usb::UsbLink& link = *w.usbLink();
        link.PartitionCheckStates = {false, true, false, false};
        link.DisarmPassHID = "4321";
        w.usbHost()->disarmPartitions(0b10);
        EXPECT_TRUE(waitFor([&] { return received("disarm:43212"); }));
    }
}

} // namespace
