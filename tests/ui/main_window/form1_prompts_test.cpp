// The window against a simulated Morvik panel in "another process": the password prompt of a panel
// with its own password and the disarm prompt of an armed panel are drawn whole and answered with
// the keyboard; Write Settings pressed by an assistive tool or from the keyboard writes the image;
// a Write on a locked configuration runs once when the panel identifies again; a device that keeps
// dropping leaves one "Connection with board lost." box.
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "link/usb/usb_link.h"
#include "ui/dialogs/clock_settings.h"
#include "ui/dialogs/form4.h"
#include "ui/main_window/form1_ui.h"
#include "ui/start_page/indication_management.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

class Form1Prompts : public form1test::WindowTest<> {
protected:
    static bool waitFor(const std::function<bool()>& done, int ms = 8000) { return form1test::waitFor(done, ms); }
};

template <class T>
QList<T*> shownWindows() {
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) out << t;
    return out;
}

int boxesWithText(const QString& text) {
    int n = 0;
    for (QMessageBox* b : shownWindows<QMessageBox>())
        if (b->text() == text) ++n;
    return n;
}

// The controls a password prompt must show, each visible with a size; empty when all do.
QStringList missingPromptControls(Form4& prompt) {
    QStringList missing;
    for (const char* name : {"icon", "InfoMsg", "pass1", "button1", "button2"}) {
        auto* c = prompt.findChild<QWidget*>(name);
        if (!c || !c->isVisible() || c->width() <= 0 || c->height() <= 0) missing << name;
    }
    if (prompt.findChild<QLabel*>("icon") && prompt.findChild<QLabel*>("icon")->pixmap().isNull()) missing << "icon picture";
    return missing;
}

// Types a password into the prompt's first box as a user does (select all, type) and presses
// Continue with the mouse.
void answerPrompt(Form4& prompt, const char* password) {
    auto* box = prompt.findChild<QLineEdit*>("pass1");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, password);
    QTest::mouseClick(prompt.findChild<QPushButton*>("button1"), Qt::LeftButton);
}

// Modal windows run their own event loop; this answers them from a timer while they are open.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<bool(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !w->isModal() || answered_.contains(w)) continue;
                if (answer_(w)) answered_ << w;
            }
        });
        timer_.start();
    }

private:
    std::function<bool(QWidget*)> answer_;
    QTimer timer_;
    QList<QPointer<QWidget>> answered_;
};

// The start page's "Open Configuration" of the connected panel.
void openConfiguration(Form1& w) { emit w.statusPump().widgets().indication->OpenUsbComManagement(); }

QByteArrayList received(devsim::SimHidBackend& sim) {
    std::lock_guard lock(sim.mutex());
    return sim.device().receivedCommands();
}

QByteArray image(devsim::SimHidBackend& sim) {
    std::lock_guard lock(sim.mutex());
    return sim.device().image;
}

int commits(devsim::SimHidBackend& sim) {
    std::lock_guard lock(sim.mutex());
    return sim.device().writesCommitted;
}

void clearReceived(devsim::SimHidBackend& sim) {
    std::lock_guard lock(sim.mutex());
    sim.device().clearReceived();
}

// Types a new text into a box of the page as a user does.
void retype(Form1& w, const char* box, const char* text) {
    auto* edit = w.findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(Form1Prompts, APanelWithItsOwnPasswordIsReadAfterItIsTypedIntoThePrompt) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    {
        std::lock_guard lock(sim.mutex());
        sim.device().requirePassword = true;
        sim.device().configPassword = "4321";
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
    openConfiguration(w);

    // The factory default is tried once by itself; the device's second refusal asks the user.
    ASSERT_TRUE(waitFor([] { return !shownWindows<Form4>().isEmpty(); })) << messages.join("\n").toStdString();
    Form4& prompt = *shownWindows<Form4>().first();
    EXPECT_EQ(prompt.windowTitle(), "Security Request");
    EXPECT_EQ(missingPromptControls(prompt), QStringList{});
    EXPECT_TRUE(prompt.findChild<QLabel*>("InfoMsg")->text().contains("Installer's Code"));
    EXPECT_EQ(prompt.findChild<QLabel*>("LeftTryCount2")->text(), "Remaining Attempts: 2");
    EXPECT_TRUE(prompt.findChild<QLabel*>("LeftTryCount2")->isVisible());
    EXPECT_FALSE(prompt.findChild<QLineEdit*>("pass1")->text().isEmpty()) << "prefilled with the factory default";
    EXPECT_EQ(prompt.findChild<QLineEdit*>("pass1")->echoMode(), QLineEdit::Password);
    answerPrompt(prompt, "4321");

    ASSERT_TRUE(form1test::readCompletes(w)) << messages.join("\n").toStdString();
    EXPECT_TRUE(received(sim).contains("cfgpsw:4321"));
    EXPECT_EQ(w.usbLink()->FirstPassHID, "4321");
    EXPECT_TRUE(shownWindows<Form4>().isEmpty());
}

TEST_F(Form1Prompts, AnArmedPanelIsDisarmedWithTheCodeTypedIntoThePromptThenRead) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    {
        std::lock_guard lock(sim.mutex());
        auto* panel = dynamic_cast<devsim::MorvikModel*>(&sim.device().model());
        ASSERT_NE(panel, nullptr);
        panel->armedMask = 5;  // partitions 1 and 3
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    QStringList questions;
    QStringList prompts;
    QStringList missing;
    ModalAnswerer answerer([&](QWidget* window) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->button(QMessageBox::Yes)) {
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
            return true;
        }
        if (auto* prompt = qobject_cast<Form4*>(window)) {
            prompts << prompt->findChild<QLabel*>("InfoMsg")->text();
            missing << missingPromptControls(*prompt);
            answerPrompt(*prompt, "1234");
            return true;
        }
        return false;
    });
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
    openConfiguration(w);

    ASSERT_TRUE(form1test::readCompletes(w)) << messages.join("\n").toStdString();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Can not take action: System is Armed (Partition:1,3)"));
    // One prompt: the code typed for partition 1 serves partition 3 too.
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0], "Please enter master/user code to disarm Partition1:  ");
    EXPECT_EQ(missing, QStringList{});
    const QByteArrayList got = received(sim);
    EXPECT_TRUE(got.contains("disarm:12341"));
    EXPECT_TRUE(got.contains("disarm:12343"));
    std::lock_guard lock(sim.mutex());
    EXPECT_EQ(dynamic_cast<devsim::MorvikModel*>(&sim.device().model())->armedMask, 0);
}

TEST_F(Form1Prompts, WriteSettingsPressedByAnAssistiveToolOrTheKeyboardWritesTheImage) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
    ASSERT_TRUE(form1test::readPanel(w)) << messages.join("\n").toStdString();
    QToolButton* write = w.components().writeButton;
    ASSERT_NE(write, nullptr);
    ASSERT_TRUE(write->isVisible() && write->isEnabled());

    auto writes = [&](const std::function<void()>& press, const char* edit) {
        const int before = commits(sim);
        press();
        return waitFor([&] { return commits(sim) > before && image(sim).contains(edit); }, 20000) &&
               waitFor([&] { return form1test::statusText(w).endsWith("Write OK"); });
    };

    // An edit (once the read's own control changes are over) makes the button blink.
    ASSERT_TRUE(waitFor([&] { return w.windowState().ValueChangeAuto == 0; }, 3000));
    retype(w, "tbAlarmSmsPassword", "9753");
    EXPECT_TRUE(waitFor([&] { return write->isChecked(); }, 3000));
    EXPECT_TRUE(waitFor([&] { return !write->isChecked(); }, 3000));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(write);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->actionInterface(), nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    ASSERT_TRUE(access->actionInterface()->actionNames().contains(toggle));
    EXPECT_TRUE(writes([&] { access->actionInterface()->doAction(toggle); }, "9753")) << messages.join("\n").toStdString();

    retype(w, "tbAlarmSmsPassword", "8642");
    write->setFocus();
    EXPECT_TRUE(writes([&] { QTest::keyClick(write, Qt::Key_Space); }, "8642")) << messages.join("\n").toStdString();

    retype(w, "tbAlarmSmsPassword", "7531");
    EXPECT_TRUE(writes([&] { QTest::mouseClick(write, Qt::LeftButton); }, "7531"));
    EXPECT_EQ(commits(sim), 3) << "one write per press";
}

TEST_F(Form1Prompts, AWriteOnALockedConfigurationRunsOnceWhenThePanelIdentifiesAgain) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
    ASSERT_TRUE(form1test::readPanel(w)) << messages.join("\n").toStdString();
    form1test::selectTab(w, "tpAlarmPeripheralKeyboard1");  // a polled tab: keypad status
    ASSERT_TRUE(waitFor([&] { return received(sim).contains("gosmarstatus"); }));
    QToolButton* write = w.components().writeButton;
    const int before = commits(sim);

    // The panel answers the write's end with a lock.
    retype(w, "tbAlarmSmsPassword", "9753");
    {
        std::lock_guard lock(sim.mutex());
        sim.device().setFailure(devsim::Failure::LockTimeoutOnce);
    }
    write->click();
    ASSERT_TRUE(waitFor([&] { return rec.ConfigLockTimeout == 1; }, 20000));
    EXPECT_TRUE(waitFor([&] { return messages.contains("Information: USB Connection is locked. Time Left: 30 seconds"); }))
        << messages.join("\n").toStdString();
    EXPECT_EQ(commits(sim), before);
    // Polling stays silent while locked.
    clearReceived(sim);
    QTest::qWait(1500);
    EXPECT_FALSE(received(sim).contains("gosmarstatus"));

    // Write again: the panel is asked who it is, and its answer runs the write, not a re-read.
    clearReceived(sim);
    write->click();
    ASSERT_TRUE(waitFor([&] { return commits(sim) > before; }, 20000)) << messages.join("\n").toStdString();
    EXPECT_TRUE(image(sim).contains("9753")) << "the user's edit is written";
    EXPECT_EQ(rec.ConfigLockTimeout, 0);
    EXPECT_TRUE(waitFor([&] { return form1test::statusText(w).endsWith("Write OK"); }));
    const QByteArrayList got = received(sim);
    EXPECT_EQ(got.first(), "getvertion");
    EXPECT_FALSE(got.contains("getdatadump"));
    EXPECT_EQ(got.count("writeiapbuf"), 1);
    EXPECT_EQ(form1test::child<QLineEdit>(w, "tbAlarmSmsPassword")->text(), "9753");

    // Polling runs again; a later write needs no identification.
    clearReceived(sim);
    EXPECT_TRUE(waitFor([&] { return received(sim).contains("gosmarstatus"); }));
    retype(w, "tbAlarmSmsPassword", "8642");
    write->click();
    EXPECT_TRUE(waitFor([&] { return image(sim).contains("8642"); }, 20000));
    EXPECT_FALSE(received(sim).contains("getvertion"));
}

TEST_F(Form1Prompts, ADeviceThatKeepsDroppingLeavesOneLostConnectionBox) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
    ASSERT_TRUE(form1test::readPanel(w)) << messages.join("\n").toStdString();
    const QString lost = "Connection with board lost.";
    auto asked = [&] { return received(sim).count("getvertion"); };
    for (int loss = 1; loss <= 3; ++loss) {
        // Connected, with the device's page on screen: a loss now tells the user.
        ASSERT_TRUE(waitFor([&] { return rec.ConnState == 1 && w.statusPump().widgets().devicePageShown(); }, 10000))
            << loss;
        const int before = asked();
        sim.unplug();
        // The device comes back at once and is asked who it is again.
        ASSERT_TRUE(waitFor([&] { return asked() > before; }, 10000)) << loss;
        ASSERT_TRUE(waitFor([&] { return boxesWithText(lost) >= 1; })) << loss;
        EXPECT_EQ(boxesWithText(lost), 1) << "after loss " << loss;
    }
    QTest::qWait(100);
    EXPECT_EQ(boxesWithText(lost), 1);
    for (QMessageBox* b : shownWindows<QMessageBox>()) b->close();
}

TEST_F(Form1Prompts, TheClockWindowOpensWholeFromTheOptionsMenuAndSetsTheClock) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }));
    ASSERT_TRUE(form1test::readPanel(w)) << messages.join("\n").toStdString();
    ASSERT_NE(w.components().setClockItem, nullptr);
    w.components().setClockItem->trigger();  // Options > Set Device Date/Time
    ASSERT_TRUE(waitFor([] { return !shownWindows<ClockSettings>().isEmpty(); }));
    ClockSettings& clock = *shownWindows<ClockSettings>().first();
    EXPECT_EQ(clock.windowTitle(), "Date / Time Settings");
    for (const char* name : {"year", "month", "day", "hour", "minute", "clockWarning", "getPcTime", "setClock", "close"}) {
        auto* c = clock.findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->isVisible() && c->width() > 0 && c->height() > 0) << name;
    }
    auto box = [&](const char* name) { return clock.findChild<QLineEdit*>(name); };
    // Filled with the PC's date.
    const QDate shown(box("year")->text().toInt(), box("month")->text().toInt(), box("day")->text().toInt());
    EXPECT_LE(std::abs(shown.daysTo(QDate::currentDate())), 1);
    // The user types a time of their own and sets it.
    QTest::keyClick(box("hour"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box("hour"), "07");
    QTest::keyClick(box("minute"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box("minute"), "45");
    clearReceived(sim);
    QTest::mouseClick(clock.findChild<QPushButton*>("setClock"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([] { return shownWindows<ClockSettings>().isEmpty(); }));
    const QByteArray expected = "setclock" + QByteArray::number(shown.year()) + "." + QByteArray::number(shown.month()) +
                                "." + QByteArray::number(shown.day()) + " 7:45";
    EXPECT_TRUE(waitFor([&] { return received(sim).contains(expected); })) << received(sim).join(',').toStdString();
}
