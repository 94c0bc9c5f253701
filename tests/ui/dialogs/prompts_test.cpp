// The shared prompts return what their callers rely on for accept, cancel and the close box.
#include "ui/dialogs/clock_settings.h"
#include "ui/dialogs/form4.h"
#include "ui/dialogs/message_once.h"
#include "ui/dialogs/prompt_icon.h"
#include "ui/dialogs/show_msg_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

namespace {
// Every control a dialog built and did not hide on purpose is on screen with a size, and the
// named ones are among them.
void expectControlsShown(QDialog& dialog, const QStringList& names, const char* what) {
    for (const QString& name : names) {
        auto* c = dialog.findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr) << what << " " << name.toStdString();
        EXPECT_TRUE(c->isVisible()) << what << " " << name.toStdString();
        EXPECT_GT(c->width(), 0) << what << " " << name.toStdString();
        EXPECT_GT(c->height(), 0) << what << " " << name.toStdString();
    }
    int shown = 0;
    for (QWidget* c : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || c->isHidden()) continue;
        ++shown;
        EXPECT_TRUE(c->isVisible()) << what << " " << c->objectName().toStdString();
        EXPECT_FALSE(c->size().isEmpty()) << what << " " << c->objectName().toStdString();
        // Its text is shown whole, not cut at the control's edge.
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty()) {
            if (l->wordWrap())
                EXPECT_LE(l->heightForWidth(l->width()), l->height()) << what << " " << l->text().toStdString();
            else
                EXPECT_LE(l->sizeHint().width(), l->width()) << what << " " << l->text().toStdString();
        }
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty())
            EXPECT_LE(b->sizeHint().width(), b->width()) << what << " " << b->text().toStdString();
    }
    EXPECT_GE(shown, names.size()) << what;
}

// Warnings Qt writes while a test runs (a null pixmap scaled, ...).
QStringList* g_warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (g_warnings && type >= QtWarningMsg) *g_warnings << text;
}
} // namespace

TEST_F(Prompts, EverySharedDialogShowsItsControlsWithASize) {
    DevicePageRecord talvane14{};
    talvane14.DeviceCode = 14;
    talvane14.LayoutIndex = 14;
    DevicePageRecord morvik{};
    morvik.DeviceCode = 7;
    RecordingSetter setter;
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QDialog>()> make;
        QStringList names;
    };
    const Case cases[] = {
        {"password",
         [] {
             auto f = std::make_unique<Form4>();
             f->InfoMsg = "Please enter master/user code to disarm Partition1:  ";
             f->Pass_Value = "1111";
             f->LeftTryCount2 = "Remaining Attempts: 2";
             f->IconPlace = "/no/such/Resources/Pictures/warning_icon.png";
             return f;
         },
         {"icon", "InfoMsg", "pass1", "LeftTryCount2", "button1", "button2"}},
        {"password and second box",
         [] {
             auto f = std::make_unique<Form4>();
             f->InfoMsg = "Please provide Installer's Code";
             f->ShowPass2 = true;
             f->InfoMsg2 = "SMS Password";
             return f;
         },
         {"InfoMsg", "pass1", "InfoMsg2", "pass2", "button1", "button2"}},
        {"date and time",
         [] {
             auto f = std::make_unique<Form4>();
             f->RodomasPranesimas = Form4::DateTimeMode;
             f->InfoMsg = "Date";
             f->InfoMsgNext = "Time";
             return f;
         },
         {"InfoMsg", "InfoMsgNext", "TimeYear", "TimeMonth", "TimeDay", "TimeHour", "TimeMinute", "button1", "button2"}},
        {"download",
         [] {
             auto f = std::make_unique<Form4>();
             f->RodomasPranesimas = Form4::DownloadMode;
             f->InfoMsg = "Downloading setup.exe... ";
             return f;
         },
         {"InfoMsg", "downloadBar", "downloadPercent", "button2"}},
        {"message with two buttons",
         [] {
             auto m = std::make_unique<ShowMsgForm>();
             m->title_str = "Information";
             m->Pranesimas_str = "New Tarvik version is currently available!!!";
             m->next_str = "Yes";
             m->stop_str = "No";
             m->doNotAsk_str = "Do not ask me again";
             return m;
         },
         {"Pranesimas", "doNotAsk", "next", "stop"}},
        {"clock",
         [&] { return std::make_unique<ClockSettings>(morvik, setter); },
         {"year", "month", "day", "hour", "minute", "clockWarning", "getPcTime", "setClock", "close"}},
        {"clock with time zone",
         [&] { return std::make_unique<ClockSettings>(talvane14, setter); },
         {"year", "minute", "timeZone", "daylight", "setClock"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> d = c.make();
        d->open();  // as the window opens them, without blocking
        expectControlsShown(*d, c.names, c.what);
        d->reject();
    }
}

TEST_F(Prompts, PasswordPromptFocusesTheFirstBoxAndTakesTypedKeys) {
    Form4 f;
    f.Pass_Value = "";
    QSignalSpy spy(&f, &Form4::SendPass);
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.focusWidget(), child<QLineEdit>(f, "pass1"));
    QTest::keyClicks(f.focusWidget(), "2468");
    QTest::keyClick(f.focusWidget(), Qt::Key_Return);  // the default button: Continue
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "2468");
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Prompts, PromptIconIsThePictureOrTheStandardIconOfItsKind) {
    QStringList warnings;
    g_warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const QStyle* style = QApplication::style();
    auto same = [](const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); };
    const struct {
        const char* name;
        QStyle::StandardPixmap kind;
    } kinds[] = {
        {"warning_icon.png", QStyle::SP_MessageBoxWarning},
        {"Error.png", QStyle::SP_MessageBoxCritical},
        {"question_mark.png", QStyle::SP_MessageBoxQuestion},
        {"info_icon.png", QStyle::SP_MessageBoxInformation},
    };
    for (const auto& k : kinds) {
        const QPixmap icon = promptIcon(QString("/no/such/Resources/Pictures/") + k.name, style, 48);
        EXPECT_FALSE(icon.isNull()) << k.name;
        EXPECT_TRUE(same(icon, style->standardIcon(k.kind).pixmap(48, 48))) << k.name;
    }
    EXPECT_TRUE(promptIcon(QString(), style, 48).isNull());

    // A shipped picture wins, scaled to the icon's place.
    QTemporaryDir dir;
    QImage red(12, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = dir.path() + "/warning_icon.png";
    ASSERT_TRUE(red.save(picture));
    const QPixmap shipped = promptIcon(picture, style, 48);
    EXPECT_EQ(shipped.size(), QSize(48, 48));
    EXPECT_EQ(shipped.toImage().pixelColor(20, 20), QColor(Qt::red));

    // The password prompt draws it in place of a missing picture.
    Form4 f;
    f.IconPlace = "/no/such/Resources/Pictures/warning_icon.png";
    f.show();
    const QPixmap drawn = child<QLabel>(f, "icon")->pixmap();
    EXPECT_TRUE(same(drawn, style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48)));
    qInstallMessageHandler(previous);
    g_warnings = nullptr;
    EXPECT_TRUE(warnings.filter("null pixmap", Qt::CaseInsensitive).isEmpty()) << warnings.join("\n").toStdString();
}

TEST_F(Prompts, AMessageOpenOnScreenOpensNoSecondBox) {
    QWidget window;
    QMessageBox* first = openMessageBoxOnce(QMessageBox::Information, "Information", "Connection with board lost.", &window);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(isMessageBoxOpen("Information", "Connection with board lost."));
    EXPECT_EQ(openMessageBoxOnce(QMessageBox::Information, "Information", "Connection with board lost.", &window), nullptr);
    // Another text, or the same text under another title, is another message.
    QMessageBox* other = openMessageBoxOnce(QMessageBox::Information, "Information", "Device disconnected.", &window);
    EXPECT_NE(other, nullptr);
    QMessageBox* titled = openMessageBoxOnce(QMessageBox::Warning, "Warning", "Connection with board lost.", &window);
    EXPECT_NE(titled, nullptr);
    // Once closed, the message may open again.
    QPointer<QMessageBox> closing = first;
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_FALSE(isMessageBoxOpen("Information", "Connection with board lost."));
    QMessageBox* again = openMessageBoxOnce(QMessageBox::Information, "Information", "Connection with board lost.", &window);
    EXPECT_NE(again, nullptr);
    for (QMessageBox* b : {other, titled, again}) b->close();
}
