// The shared prompts return what their callers rely on for accept, cancel and the close box.
#include "ui/dialogs/clock_settings.h"
#include "ui/dialogs/form4.h"
#include "ui/dialogs/show_msg_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "tarvik_ui_dialogs_tests";
char* argv[] = {arg0, nullptr};

class Prompts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qApp) new QApplication(argc, argv);
    }
};

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6), QTimeZone(2 * 3600));
} // namespace

TEST_F(Prompts, PasswordAcceptSendsTheBoxes) {
    Form4 f;
    f.RodomasPranesimas = Form4::PasswordMode;
    f.InfoMsg = "Please provide:   Installer's Code";
    f.Pass_Value = "1111";
    f.LeftTryCount2 = "Remaining Attempts: 3";
    QSignalSpy spy(&f, &Form4::SendPass);
    f.show();
    EXPECT_EQ(f.height(), 165);
    EXPECT_FALSE(child<QLineEdit>(f, "pass2")->isVisible());
    EXPECT_TRUE(child<QLabel>(f, "LeftTryCount2")->isVisible());
    EXPECT_TRUE(child<QPushButton>(f, "button1")->isDefault());
    auto* pass = child<QLineEdit>(f, "pass1");
    EXPECT_EQ(pass->text(), "1111");
    pass->setText("4321");
    child<QPushButton>(f, "button1")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.ContinueOrClose);
    EXPECT_EQ(f.EnteredPass, "4321");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "4321");
    EXPECT_EQ(spy[0][1].toString(), "");
}

TEST_F(Prompts, PasswordWithSecondBox) {
    Form4 f;
    f.ShowPass2 = true;
    f.InfoMsg2 = "Master Code";
    f.Pass_Value2 = "0000";
    QSignalSpy spy(&f, &Form4::SendPass);
    f.show();
    EXPECT_EQ(f.height(), 185);
    EXPECT_TRUE(child<QLineEdit>(f, "pass2")->isVisible());
    EXPECT_FALSE(child<QLabel>(f, "LeftTryCount2")->isVisible());
    child<QPushButton>(f, "button1")->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][1].toString(), "0000");
    EXPECT_EQ(f.EnteredPass2, "0000");
}

TEST_F(Prompts, PasswordCloseBoxAndCloseButtonSendTwoEmptyTexts) {
    for (bool closeBox : {true, false}) {
        Form4 f;
        f.Pass_Value = "1111";
        QSignalSpy spy(&f, &Form4::SendPass);
        f.show();
        if (closeBox) f.close();
        else child<QPushButton>(f, "button2")->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.ContinueOrClose);
        ASSERT_EQ(spy.count(), 1) << closeBox;
        EXPECT_EQ(spy[0][0].toString(), "");
        EXPECT_EQ(spy[0][1].toString(), "");
    }
}

TEST_F(Prompts, DateTimeNeedsAllFiveBoxes) {
    Form4 f;
    f.RodomasPranesimas = Form4::DateTimeMode;
    f.now = [] { return kNow; };
    QStringList errors;
    f.showError = [&](const QString& title, const QString& text) { errors << title + "|" + text; };
    f.show();
    EXPECT_EQ(child<QLineEdit>(f, "TimeYear")->text(), "2026");
    EXPECT_EQ(child<QLineEdit>(f, "TimeMonth")->text(), "03");
    EXPECT_EQ(child<QLineEdit>(f, "TimeMinute")->text(), "06");
    child<QLineEdit>(f, "TimeMinute")->clear();
    child<QPushButton>(f, "button1")->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(errors, QStringList{"Error|Corrupted date and time settings."});
    EXPECT_FALSE(f.ContinueOrClose);
    child<QLineEdit>(f, "TimeMinute")->setText("45");
    child<QPushButton>(f, "button1")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.ContinueOrClose);
    EXPECT_EQ(f.TimeYear, "2026");
    EXPECT_EQ(f.TimeDay, "04");
    EXPECT_EQ(f.TimeHour, "05");
    EXPECT_EQ(f.TimeMinute, "45");
}

TEST_F(Prompts, InstallerDownloadShowsProgressAndClosesWhenComplete) {
    Form4 f;
    f.RodomasPranesimas = Form4::DownloadMode;
    f.InfoMsg = "Downloading setup.exe... ";
    f.downloadingSetupExe_str = "Downloading setup.exe...";
    QSignalSpy stopped(&f, &Form4::DownloadStopped);
    f.show();
    EXPECT_EQ(child<QPushButton>(f, "button2")->text(), "Stop / Close");
    EXPECT_FALSE(child<QPushButton>(f, "button1")->isVisible());
    EXPECT_EQ(child<QLabel>(f, "InfoMsg")->text(), "Downloading setup.exe... [ 0 KB / 0 KB ]");
    f.DownloadProgress(512 * 1024, 2048 * 1024);
    EXPECT_EQ(child<QLabel>(f, "InfoMsg")->text(), "Downloading setup.exe... [ 512 KB / 2048 KB ]");
    EXPECT_EQ(child<QProgressBar>(f, "downloadBar")->value(), 25);
    EXPECT_EQ(child<QLabel>(f, "downloadPercent")->text(), "25%");
    f.DownloadCompleted();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.ContinueOrClose);
    EXPECT_EQ(child<QLabel>(f, "InfoMsg")->text(), "Downloaded. Ready to install...");
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(Prompts, InstallerDownloadStopAndCloseBoxAbandonIt) {
    for (bool closeBox : {false, true}) {
        Form4 f;
        f.RodomasPranesimas = Form4::DownloadMode;
        QSignalSpy stopped(&f, &Form4::DownloadStopped);
        f.show();
        if (closeBox) f.close();
        else child<QPushButton>(f, "button2")->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.ContinueOrClose);
        EXPECT_EQ(stopped.count(), 1) << closeBox;
    }
    Form4 ended;  // closed by the download itself: no stop request
    ended.RodomasPranesimas = Form4::DownloadMode;
    QSignalSpy stopped(&ended, &Form4::DownloadStopped);
    ended.show();
    ended.CloseDownload();
    EXPECT_FALSE(ended.isVisible());
    EXPECT_FALSE(ended.ContinueOrClose);
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(Prompts, ShowMsgFormRecordsTheButtonAndTheBox) {
    struct Case {
        int action;  // 0 accept, 1 stop, 2 close box
        bool check;
        bool start, doNotAsk;
    };
    for (Case c : {Case{0, true, true, true}, Case{1, true, false, true}, Case{1, false, false, false},
                   Case{2, true, false, false}}) {
        ShowMsgForm m;
        m.title_str = "Information";
        m.Pranesimas_str = "A newer version is available.";
        m.next_str = "Download";
        m.stop_str = "Close";
        m.doNotAsk_str = "Do not ask me again";
        m.show();
        EXPECT_TRUE(child<QPlainTextEdit>(m, "Pranesimas")->isReadOnly());
        EXPECT_TRUE(child<QPushButton>(m, "next")->isDefault());
        child<QCheckBox>(m, "doNotAsk")->setChecked(c.check);
        if (c.action == 0) child<QPushButton>(m, "next")->click();
        else if (c.action == 1) child<QPushButton>(m, "stop")->click();
        else m.close();
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(m.StartDownload, c.start) << c.action;
        EXPECT_EQ(m.DoNotAsk, c.doNotAsk) << c.action;
    }
    ShowMsgForm m;
    m.stop_str = "OK";
    m.show();
    EXPECT_FALSE(child<QPushButton>(m, "next")->isVisible());
}

namespace {
struct RecordingSetter : ClockSetter {
    void legacyClock(std::uint8_t code, const ClockTexts& t) override { calls << QString("legacy:%1:%2").arg(code).arg(t.year); }
    void deviceWindowClock(std::uint8_t code, const ClockTexts&) override { calls << QString("window:%1").arg(code); }
    void SetClockHID(const ClockTexts& t, int tz, bool dst) override {
        calls << QString("hid:%1-%2-%3 %4:%5 tz%6 dst%7").arg(t.year, t.month, t.day, t.hour, t.minute).arg(tz).arg(dst);
    }
    QStringList calls;
};
} // namespace

TEST_F(Prompts, ClockWindowRoutesByModel) {
    EXPECT_EQ(clockRoute(1), ClockRoute::Legacy);
    EXPECT_EQ(clockRoute(4), ClockRoute::Legacy);
    EXPECT_EQ(clockRoute(17), ClockRoute::DeviceWindow);
    EXPECT_EQ(clockRoute(5), ClockRoute::None);
    EXPECT_EQ(clockRoute(8), ClockRoute::None);
    EXPECT_EQ(clockRoute(11), ClockRoute::None);
    EXPECT_EQ(clockRoute(7), ClockRoute::Hid);
    EXPECT_EQ(clockRoute(22), ClockRoute::Hid);
}

TEST_F(Prompts, ClockWindowOfAnOlderTalvaneSendsTimeZoneZero) {
    DevicePageRecord rec{};
    rec.DeviceCode = 14;
    rec.LayoutIndex = 13;
    RecordingSetter setter;
    ClockSettings w(rec, setter);
    w.now = [] { return kNow; };
    w.show();
    EXPECT_EQ(w.findChild<QComboBox*>("timeZone"), nullptr);
    child<QPushButton>(w, "setClock")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(setter.calls, QStringList{"hid:2026-03-04 05:06 tz0 dst0"});
}

TEST_F(Prompts, ClockWindowTimeZoneFromThePc) {
    DevicePageRecord rec{};
    rec.DeviceCode = 14;
    rec.LayoutIndex = 14;
    RecordingSetter setter;
    ClockSettings w(rec, setter);
    w.now = [] { return kNow; };  // UTC+2, no daylight saving
    w.show();
    auto* zone = child<QComboBox>(w, "timeZone");
    EXPECT_EQ(zone->currentIndex(), 14);
    EXPECT_FALSE(child<QCheckBox>(w, "daylight")->isChecked());
    const QTimeZone vilnius("Europe/Vilnius");
    if (vilnius.isValid()) {  // summer time: one hour less, box checked
        w.now = [&] { return QDateTime(QDate(2026, 7, 1), QTime(12, 0), vilnius); };
        child<QPushButton>(w, "getPcTime")->click();
        EXPECT_EQ(zone->currentIndex(), 14);
        EXPECT_TRUE(child<QCheckBox>(w, "daylight")->isChecked());
    }
    child<QCheckBox>(w, "daylight")->setChecked(true);
    zone->setCurrentIndex(14);
    child<QPushButton>(w, "setClock")->click();
    ASSERT_EQ(setter.calls.size(), 1);
    EXPECT_TRUE(setter.calls[0].endsWith("tz3 dst1")) << setter.calls[0].toStdString();
}

TEST_F(Prompts, ClockWindowNeedsAllFiveValues) {
    DevicePageRecord rec{};
    rec.DeviceCode = 1;
    RecordingSetter setter;
    ClockSettings w(rec, setter);
    w.now = [] { return kNow; };
    QStringList errors;
    w.showError = [&](const QString& title, const QString& text) { errors << title + "|" + text; };
    w.show();
    child<QLineEdit>(w, "day")->clear();
    child<QPushButton>(w, "setClock")->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(errors, QStringList{"Error|Can not proceed - missing specified values."});
    EXPECT_TRUE(setter.calls.isEmpty());
    child<QPushButton>(w, "getPcTime")->click();
    child<QPushButton>(w, "setClock")->click();
    EXPECT_EQ(setter.calls, QStringList{"legacy:1:2026"});
    EXPECT_EQ(w.windowTitle(), "Date / Time Settings");
}
