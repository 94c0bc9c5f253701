#include "ui/dialogs/usb_log/hid_manager_window.h"

#include "core/paths.h"
#include "link/usb_log/usb_log_file.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

int argc = 1;
char arg0[] = "tarvik_ui_dialogs_usb_log_tests";
char* argv[] = {arg0, nullptr};
const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5, 4));

class LogWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qApp) new QApplication(argc, argv);
    }
    LogWindow() {
        paths::setProgramFolder(dir.path());
        owner.show();
    }
    ~LogWindow() override { delete HidManagerWindow::current(); }

    HidManagerWindow* open() {
        HidManagerWindow* w = HidManagerWindow::OpenManagerWindow(&owner, log);
        w->showQueued();
        return w;
    }
    void click(HidManagerWindow* w, const char* name) {
        auto* b = w->findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        b->click();
    }
    QString todaysFile() const {
        QFile f(usbLogFileName(kNow.date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QWidget owner;
    UsbConnectionLog log{[] { return kNow; }};
};

} // namespace

TEST_F(LogWindow, SentLinesOnlyInTheAdvancedViewWhileStatusTextsAlwaysShow) {
    HidManagerWindow* w = open();
    log.LogEntrie(" >> Sent:getvertion\r", true);
    log.LogEntrie("Reading Settings...", false);
    w->showQueued();
    EXPECT_EQ(w->boxText(), "09:05:04 Reading Settings...\n");

    click(w, "SimplifiedLogButton");
    log.LogEntrie(" >> Sent:cfgpsw:1234\r", true);
    w->showQueued();
    EXPECT_EQ(w->boxText(), "09:05:04 Reading Settings...\n09:05:04 Advanced Log Enabled.\n"
                            " >> 09:05:04  >> Sent:cfgpsw:***\n");

    click(w, "AdvancedLogButton");
    log.LogEntrie(" >> Sent:uptime\r", true);
    w->showQueued();
    EXPECT_TRUE(w->boxText().endsWith("09:05:04 Advanced Log Disabled.\n"));
}

TEST_F(LogWindow, LogOffDropsLinesAndDisablesTheViewButtons) {
    HidManagerWindow* w = open();
    click(w, "LogEnabledButton");
    EXPECT_FALSE(w->findChild<QToolButton*>("SimplifiedLogButton")->isEnabled());
    log.LogEntrie("Read OK", false);
    w->showQueued();
    EXPECT_EQ(w->boxText(), "09:05:04 Log Disabled\n");
    click(w, "LogDisabledButton");
    log.LogEntrie("Write OK", false);
    w->showQueued();
    EXPECT_EQ(w->boxText(), "09:05:04 Log Disabled\n09:05:04 Log Enabled\n09:05:04 Write OK\n");
    EXPECT_TRUE(w->findChild<QToolButton*>("SimplifiedLogButton")->isEnabled());
}

// The log asks the window what it would show, so a line it drops is never formatted.
TEST_F(LogWindow, TheLogTakesOnlyTheLinesTheWindowShows) {
    HidManagerWindow* w = open();
    EXPECT_TRUE(log.takes(false));
    EXPECT_FALSE(log.takes(true)) << "simple view";
    click(w, "SimplifiedLogButton");
    EXPECT_TRUE(log.takes(true)) << "advanced view";
    click(w, "LogEnabledButton");
    EXPECT_FALSE(log.takes(false)) << "log off";
    EXPECT_FALSE(log.takes(true)) << "log off";
    click(w, "LogDisabledButton");
    EXPECT_TRUE(log.takes(true));
    delete w; // closed
    ASSERT_EQ(HidManagerWindow::current(), nullptr);
    EXPECT_TRUE(log.takes(false)) << "the daily file";
    EXPECT_FALSE(log.takes(true)) << "the daily file";
}

TEST_F(LogWindow, ClearEmptiesTheBoxAndNotesIt) {
    HidManagerWindow* w = open();
    log.LogEntrie("Read OK", false);
    w->showQueued();
    click(w, "ClearLogButton");
    EXPECT_TRUE(w->boxText().isEmpty());
    w->showQueued();
    EXPECT_EQ(w->boxText(), "09:05:04 Log Cleared\n");
}

TEST_F(LogWindow, FullBoxMovesToTodaysFile) {
    HidManagerWindow* w = open();
    for (int i = 0; i < 2001; ++i) log.LogEntrie(QString("line %1").arg(i), false);
    w->showQueued();
    EXPECT_EQ(w->boxText(), "Log Cleared...\n09:05:04 line 2000\n");
    const QString file = todaysFile();
    EXPECT_TRUE(file.startsWith("09:05:04->   09:05:04 line 0\n09:05:04 line 1\n"));
    EXPECT_TRUE(file.contains("09:05:04 line 1999\n"));
    EXPECT_FALSE(file.contains("line 2000"));
}

TEST_F(LogWindow, ReopenedWindowStartsEmptyWithTheLastWords) {
    HidManagerWindow::RenewHIDManagerText({{"Admin Panel", "Valdymas"}, {"Clear Log", "Valyti"}}, log);
    HidManagerWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "Valdymas");
    log.LogEntrie("Read OK", false);
    w->showQueued();
    EXPECT_FALSE(w->boxText().isEmpty());
    EXPECT_EQ(HidManagerWindow::OpenManagerWindow(&owner, log), w);  // still open: the same one

    delete w;  // closed
    EXPECT_EQ(HidManagerWindow::current(), nullptr);
    log.LogEntrie("while closed", false);  // goes to the file
    EXPECT_TRUE(todaysFile().contains("09:05:04 while closed"));

    HidManagerWindow::RenewHIDManagerText({{"Admin Panel", "Panel"}}, log);
    HidManagerWindow* again = open();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->boxText().isEmpty());
    EXPECT_EQ(again->windowTitle(), "Panel");
}

TEST_F(LogWindow, SavedLogIsRtfThatUnrtfReadsBack) {
    if (QStandardPaths::findExecutable("unrtf").isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    HidManagerWindow* w = open();
    log.LogEntrie("Read {OK}", false);
    log.LogEntrie("Zona Ą", false);
    w->showQueued();
    const QString name = dir.path() + "/saved.rtf";
    w->askSaveFileName = [&] { return name; };
    click(w, "SaveLogButton");
    w->showQueued();
    EXPECT_TRUE(w->boxText().endsWith("09:05:04 Log saved to file.\n"));

    QProcess p;
    p.start("unrtf", {"--text", name});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("09:05:04 Read {OK}\n09:05:04 Zona ?\n")) << out.toStdString();
}
