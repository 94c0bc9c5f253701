// The texts of the windows, prompts and messages outside the device pages, through the main window
// and a simulated Morvik panel, in a language of the test's own that marks every section line: what
// the user reads in a prompt, question or message box comes from the section lists, piece by piece,
// so a language file translates it.
#include "changed_language.h"
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "ui/dialogs/form4.h"
#include "ui/main_window/form1_ui.h"
#include "ui/start_page/indication_management.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kSlot = 7;

class Form1WindowTexts : public form1test::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(form1test::writeChangedLanguage(kSlot));
    }
    // The test's language on the running window.
    static void switchLanguage(Form1& w) {
        QAction* item = w.components().languageItems[kSlot];
        ASSERT_NE(item, nullptr);
        item->setVisible(true);
        item->trigger();
    }
};

// Read until the page shows the configuration (the status line is in the test's language).
bool readDone(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 8000))
        return false;
    if (rec.PageDeviceCode != 7) w.dispatch().commands().ShowUSBdeviceTab();
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 7 && w.windowState().FlagReadOrWrite == 0 &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        8000);
}

template <class T>
QList<T*> shownWindows() {
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) out << t;
    return out;
}

// "title | text" of a shown prompt or box, as the user reads it.
QString promptText(Form4& p) {
    QStringList parts{p.windowTitle()};
    for (const char* name : {"InfoMsg", "InfoMsg2", "LeftTryCount2", "button1", "button2"}) {
        auto* w = p.findChild<QWidget*>(name);
        if (!w || !w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) parts << l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) parts << b->text();
    }
    return parts.join(" | ");
}

// Answers the window's modal questions and prompts from a timer while they are open, noting what
// each showed.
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

struct PanelCase {
    const char* name;
    std::function<void(devsim::SimDevice&)> setUp;  // the panel's state before it is plugged in
    const char* code;                               // what the user types into each prompt
    QStringList expected;                           // what the user reads, in English
};

// The panels' own prompts and questions: each text seen is made of section lines only, and stands
// for the English the Part gives.
TEST_F(Form1WindowTexts, PromptsAndQuestionsOfThePanelComeFromTheSectionLists) {
    const PanelCase cases[] = {
        {"own password",
         [](devsim::SimDevice& d) {
             d.requirePassword = true;
             d.configPassword = "4321";
         },
         "4321",
         {"Security Request | Please provide Installer's Code | Remaining Attempts: 2 | Continue | Close"}},
        {"armed",
         [](devsim::SimDevice& d) { dynamic_cast<devsim::MorvikModel&>(d.model()).armedMask = 5; },
         "1234",
         {"Warning | Can not take action: System is Armed (Partition:1,3)\n\nDo You want to disarm system and then "
          "proceed?\n",
          "Security Request | Please enter master/user code to disarm Partition1:   | Continue | Close"}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
        {
            std::lock_guard lock(sim.mutex());
            c.setUp(sim.device());
        }
        form1test::SimServer server(sim, folder.path());
        ASSERT_TRUE(server.listening());
        QStringList seen;
        ModalAnswerer answerer([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->button(QMessageBox::Yes)) {
                seen << box->windowTitle() + " | " + box->text();
                box->button(QMessageBox::Yes)->click();
                return true;
            }
            if (auto* prompt = qobject_cast<Form4*>(window)) {
                seen << promptText(*prompt);
                prompt->findChild<QLineEdit*>("pass1")->setText(c.code);
                prompt->findChild<QPushButton*>("button1")->click();
                return true;
            }
            return false;
        });
        Form1 w;
        w.show();
        switchLanguage(w);
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 7; }, 8000));
        emit w.statusPump().widgets().indication->OpenUsbComManagement();
        // The password prompt is not modal: answer it as it shows.
        ASSERT_TRUE(form1test::waitFor(
            [&] {
                for (Form4* p : shownWindows<Form4>())
                    if (!p->isModal() && !seen.contains(promptText(*p))) {
                        seen << promptText(*p);
                        p->findChild<QLineEdit*>("pass1")->setText(c.code);
                        p->findChild<QPushButton*>("button1")->click();
                    }
                return seen.size() >= c.expected.size();
            },
            10000))
            << seen.join("\n").toStdString();
        ASSERT_EQ(seen.size(), c.expected.size()) << seen.join("\n").toStdString();
        for (qsizetype i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(form1test::unmarkedWords(seen[i]), QString()) << seen[i].toStdString();
            EXPECT_EQ(form1test::unmarked(seen[i]), c.expected[i]);
        }
        ASSERT_TRUE(readDone(w)) << messages.join("\n").toStdString();
    }
}

// A panel unplugged while its page is shown: the box says so in the active language.
TEST_F(Form1WindowTexts, TheConnectionLostBoxComesFromTheSectionList) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    switchLanguage(w);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    w.dispatch().commands().CommandREAD();
    ASSERT_TRUE(readDone(w)) << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConnState == 1 && w.statusPump().widgets().devicePageShown(); }, 10000));
    sim.unplug();
    QString seen;
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            for (QMessageBox* b : shownWindows<QMessageBox>()) seen = b->windowTitle() + " | " + b->text();
            return !seen.isEmpty();
        },
        10000));
    EXPECT_EQ(form1test::unmarkedWords(seen), QString()) << seen.toStdString();
    EXPECT_EQ(form1test::unmarked(seen), "Information | Connection with board lost.");
    for (QMessageBox* b : shownWindows<QMessageBox>()) b->close();
}

} // namespace
