// The Qt side of the pump: real QTimers with explicit intervals, and the pump's postings reaching
// the status strip, the busy switch and the start page.
#include "core/paths.h"
#include "core/site_settings.h"
#include "ui/main_window/form1.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {
int argc = 1;
char arg0[] = "tarvik_ui_status_tests";
char* argv[] = {arg0, nullptr};

class PumpBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qApp) new QApplication(argc, argv);
    }
    PumpBinding() : buf(std::make_unique<SharedBuffer>()), binding(*buf) {
        buf->reset();
        PumpWidgets& w = binding.widgets();
        w.window = &window;
        w.statusButton = &status;
        w.progressBar = &bar;
        w.writeButton = &write;
        w.busyDisabled = {&menu};
        w.indication = &im;
        w.devicePageShown = [] { return true; };
        w.connectionLog = [this](int record, const QString& text) { logged[record] << text; };
        im.BackGroundReference(&startPage);
        bar.hide();
    }
    std::unique_ptr<SharedBuffer> buf;
    StatusPumpBinding binding;
    QWidget window, menu, startPage;
    QPushButton status{"..."}, write{" Write Settings"};
    QProgressBar bar;
    IndicationManagement im;
    QStringList logged[2];
};
} // namespace

TEST_F(PumpBinding, TimersCarryTheirNamesIntervalsAndShotKind) {
    for (const TimerDef& s : timerDefs()) {
        QTimer* t = binding.timers().timer(s.id);
        EXPECT_EQ(t->objectName(), s.name);
        EXPECT_EQ(t->interval(), s.intervalMs) << s.name;
        EXPECT_EQ(t->isSingleShot(), s.singleShot) << s.name;
        EXPECT_FALSE(t->isActive()) << s.name;
    }
    binding.start();
    EXPECT_TRUE(binding.timers().timer(TimerId::Pump)->isActive());
    EXPECT_EQ(binding.timers().timer(TimerId::Pump)->interval(), 100);
    EXPECT_TRUE(binding.timers().timer(TimerId::Blink)->isActive());
    EXPECT_EQ(binding.timers().timer(TimerId::Blink)->interval(), 500);
    binding.timers().start(TimerId::ReadWatchdog, 2000);
    EXPECT_EQ(binding.timers().interval(TimerId::ReadWatchdog), 2000);
    binding.stopAll();
    EXPECT_FALSE(binding.timers().isActive(TimerId::Pump));
}

TEST_F(PumpBinding, ReadingShowsOnTheStripAndTheStartPageAndGoesBusy) {
    postPageState(buf->records[0], PageStateCode::ReadingSettings);
    postProgress(buf->records[0], 200, 50);
    binding.pump().timer8_Tick();
    EXPECT_EQ(status.text(), " >> Reading Settings...");
    EXPECT_EQ(status.width(), 293);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_FALSE(binding.state().isTarvikActive);
    EXPECT_EQ(startPage.findChild<QLabel*>("usbStateMsg")->text(), "Reading Settings...");
    EXPECT_FALSE(startPage.findChild<QProgressBar*>("usbProgressBar")->isHidden());
    EXPECT_EQ(startPage.findChild<QProgressBar*>("usbProgressBar")->value(), 50);

    postPageState(buf->records[0], PageStateCode::ReadOk);
    binding.pump().timer8_Tick();
    EXPECT_EQ(status.text(), " >> Read OK");
    EXPECT_EQ(status.width(), 395);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_TRUE(startPage.findChild<QPushButton*>("usbOpenConfig")->isEnabled());
    EXPECT_TRUE(binding.timers().isActive(TimerId::ClockRefresh));
    EXPECT_EQ(logged[0], (QStringList{"Reading Settings...", "Read OK"}));
}

TEST_F(PumpBinding, WriteButtonBlinksWhileAChangeIsUnsaved) {
    buf->records[0].ConnState = 1;
    binding.pump().ValueChanged();
    binding.mainTimers().timer11_Tick();
    EXPECT_TRUE(write.isChecked());
    binding.mainTimers().timer11_Tick();
    EXPECT_FALSE(write.isChecked());
}

TEST_F(PumpBinding, MainWindowStartsThePumpInItsInitialSetUp) {
    QTemporaryDir folder;
    paths::setProgramFolder(folder.path());
    QDir().mkpath(folder.path() + "/Resources");
    for (const char* name : {"res.dat", "site.dat"})
        QFile::copy(QString(TARVIK_SOURCE_RESOURCES "/") + name, folder.path() + "/Resources/" + name);
    QFile bin(folder.path() + "/Resources/bin.dat");  // no update check from a test
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write("Language=0\r\nAutoUpdateCheck=off\r\n");
    bin.close();
    SiteSettings::reload();
    setWindowMessageHookForTests([](const QString&, const QString&, WindowMessageIcon) {});
    {
        Form1 form;
        EXPECT_FALSE(form.statusPump().timers().isActive(TimerId::Pump));
        form.show();
        EXPECT_TRUE(form.statusPump().timers().isActive(TimerId::Pump));
        EXPECT_EQ(form.statusPump().timers().interval(TimerId::Pump), 100);
        EXPECT_TRUE(form.statusPump().timers().isActive(TimerId::Blink));
        EXPECT_NE(form.statusPump().widgets().indication, nullptr);
        EXPECT_TRUE(form.windowState().isTarvikActive);
        form.hide();
    }
    setWindowMessageHookForTests({});
}

TEST_F(PumpBinding, PageShownFollowsThePageDeviceCode) {
    StatusPumpBinding own(*buf);
    own.widgets().connectionLog = [](int, const QString&) {};
    postPageState(buf->records[0], PageStateCode::DeviceInitializing);
    own.pump().timer8_Tick();
    EXPECT_TRUE(own.state().isTarvikActive);  // start page: not busy
    buf->records[0].PageDeviceCode = 7;
    postPageState(buf->records[0], PageStateCode::DeviceInitializing);
    own.pump().timer8_Tick();
    EXPECT_FALSE(own.state().isTarvikActive);
    own.pump().DevicePageStatus(true);
}
