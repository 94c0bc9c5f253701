// The texts of the windows, prompts and messages outside the device pages, through the main window
// and a simulated Morvik panel, in a language of the test's own that marks every section line: what
// the user reads in a prompt, question or message box comes from the section lists, piece by piece,
// so a language file translates it.
#include "texts/changed_language.h"
#include "devsim/models/morvik_model.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/ui/zone_schematics_window.h"
#include "shown_texts.h"
#include "ui/dialogs/clock_settings.h"
#include "ui/dialogs/device_info/device_info_window.h"
#include "ui/dialogs/form4.h"
#include "ui/dialogs/usb_log/hid_manager_window.h"
#include "ui/main_window/form1_ui.h"
#include "ui/start_page/indication_management.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kSlot = 7;

class Form1WindowTexts : public form1test::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(langtest::writeChangedLanguage(kSlot));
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
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 20000))
        return false;
    if (rec.PageDeviceCode != 7) w.dispatch().commands().ShowUSBdeviceTab();
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 7 && w.windowState().FlagReadOrWrite == 0 &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        20000);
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
            EXPECT_EQ(langtest::unmarkedWords(seen[i]), QString()) << seen[i].toStdString();
            EXPECT_EQ(langtest::unmarked(seen[i]), c.expected[i]);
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
    EXPECT_EQ(langtest::unmarkedWords(seen), QString()) << seen.toStdString();
    EXPECT_EQ(langtest::unmarked(seen), "Information | Connection with board lost.");
    for (QMessageBox* b : shownWindows<QMessageBox>()) b->close();
}

// The texts of the window's frame and of the windows it opened, as "kind control: text".
using Shown = std::vector<form1test::ShownText>;
Shown frameAndWindows(Form1& w, bool startPage) {
    auto& u = w.components();
    std::vector<QWidget*> parts{u.menuStrip1, u.toolStrip1, u.statusStrip1, u.panel103};
    if (startPage) parts.push_back(u.tabControl12);
    if (auto* info = DeviceInfoWindow::current(); info && info->isVisible()) parts.push_back(info);
    if (auto* log = HidManagerWindow::current(); log && log->isVisible()) parts.push_back(log);
    for (QWidget* top : QApplication::topLevelWidgets())  // the clock window, then the schematics
        if (top->isVisible() && qobject_cast<ClockSettings*>(top)) parts.push_back(top);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<ZoneSchematicsWindow*>(top)) parts.push_back(top);
    QStringList slotItems;  // the language menu's items: the slot names of the settings
    for (QAction* a : u.languageItems)
        if (a) slotItems << a->objectName();
    Shown out;
    for (QWidget* part : parts)
        for (const auto& t : form1test::shownWindowTexts(part))
            if (!slotItems.contains(t.control)) out.push_back(t);
    return out;
}

QString describe(const form1test::ShownText& t) { return t.kind + " " + t.control + ": \"" + t.text + "\""; }

// Texts that are the device's, not the program's: the names of the panel's peripherals; and the
// fixed mark of an unavailable action.
const QStringList kData = {"Belvun", "Gosmar", "Vermask", "(N/A)"};

// Each text of the changed language stands for its English one and has no word of its own.
QStringList notFromSections(const Shown& english, const Shown& changed) {
    QStringList problems;
    for (size_t i = 0; i < english.size() || i < changed.size(); ++i) {
        if (i >= english.size() || i >= changed.size() || english[i].control != changed[i].control) {
            problems << QStringLiteral("the texts differ from %1 on: %2 / %3")
                            .arg(i)
                            .arg(i < english.size() ? describe(english[i]) : QString("-"),
                                 i < changed.size() ? describe(changed[i]) : QString("-"));
            for (size_t j = i > 6 ? i - 6 : 0; j < i + 6; ++j)
                problems << QStringLiteral("  %1: %2 | %3")
                                .arg(j)
                                .arg(j < english.size() ? describe(english[j]) : QString("-"),
                                     j < changed.size() ? describe(changed[j]) : QString("-"));
            break;
        }
        const QString rest = langtest::unmarkedWords(changed[i].text, kData);
        if (!rest.isEmpty() || langtest::unmarked(changed[i].text) != english[i].text)
            problems << describe(english[i]) + " -> \"" + changed[i].text + "\"";
    }
    return problems;
}

// The windows a user opens from the running window: the device information, the USB connection
// log, the clock window and the zone-type schematics (from the zones tab).
void openInfoAndLog(Form1& w) {
    w.components().deviceInfoItem->trigger();
    w.components().usbSplitButton->click();
}
void openClockAndSchematics(Form1& w) {
    w.components().setClockItem->trigger();
    form1test::selectTab(w, "tpAlarmZones");
    if (auto* link = w.findChild<QLabel*>("lnkAlarmZoneSchematics")) QTest::mouseClick(link, Qt::LeftButton);
    form1test::waitFor([] { return false; }, 200);
}

void closeWindows() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<ClockSettings*>(top) || qobject_cast<ZoneSchematicsWindow*>(top) ||
            qobject_cast<DeviceInfoWindow*>(top) || qobject_cast<HidManagerWindow*>(top))
            top->close();
    form1test::waitFor([] { return false; }, 50);
}

struct Walk {
    Shown startPage;
    Shown windows;
};

// A user's way through the window: the start page with the panel connected, then a read and the
// windows it opens. `language` (or none) is chosen before the panel connects.
Walk walkTheWindow(Form1& w, const std::function<void()>& language) {
    Walk out;
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    w.show();
    if (language) language();
    if (!form1test::waitFor([&] { return rec.DeviceCode == 7 && rec.ConnState == 1; }, 20000)) return out;
    form1test::waitFor([] { return false; }, 300);
    out.startPage = frameAndWindows(w, true);
    w.dispatch().commands().CommandREAD();
    if (!readDone(w)) return out;
    openInfoAndLog(w);
    openClockAndSchematics(w);
    out.windows = frameAndWindows(w, false);
    return out;
}

// The frame (menus, tool strip, status strip, header), the start page and the windows show
// section texts only: in the test's language every one of them is made of marked lines and stands
// for the English shown without it.
TEST_F(Form1WindowTexts, FrameStartPageAndWindowsShowSectionTextsInTheActiveLanguage) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Walk english;
    QStringList englishInfo;  // the device-information and connection-log windows in English
    {
        Form1 w;
        english = walkTheWindow(w, {});
        ASSERT_GT(english.startPage.size(), 60u) << messages.join("\n").toStdString();
        ASSERT_GT(english.windows.size(), 60u) << messages.join("\n").toStdString();
        for (const auto& t : form1test::shownWindowTexts(DeviceInfoWindow::current()))
            if (t.control != "DeviceNameLabel" && t.control != "FirmwareLabel") englishInfo << describe(t);
        for (const auto& t : form1test::shownWindowTexts(HidManagerWindow::current())) englishInfo << describe(t);
        closeWindows();
    }
    sim.unplug();
    Form1 w;
    const Walk changed = walkTheWindow(w, [&] { switchLanguage(w); });
    const QStringList start = notFromSections(english.startPage, changed.startPage);
    EXPECT_TRUE(start.isEmpty()) << "start page:\n" << start.join('\n').toStdString();
    const QStringList windows = notFromSections(english.windows, changed.windows);
    EXPECT_TRUE(windows.isEmpty()) << "windows:\n" << windows.join('\n').toStdString();

    // The fixed row texts of the notification and Contact ID grids.
    for (const char* name : {"gridAlarmNotifications", "gridAlarmDataMessages"}) {
        auto* grid = w.findChild<DataGridView*>(name);
        ASSERT_NE(grid, nullptr) << name;
        ASSERT_GT(grid->columns()->rowCount(), 10) << name;
        for (int r = 0; r < grid->columns()->rowCount(); ++r) {
            const QString row = grid->cellText(r, 0);
            EXPECT_TRUE(row.startsWith(u'«') && langtest::unmarkedWords(row).isEmpty()) << name << " " << row.toStdString();
        }
    }

    // The open device-information and connection-log windows follow a change back to English (the
    // name and firmware line the header gave keep the language they were shown in until the next
    // identification, as the header does).
    w.components().languageItems[0]->trigger();
    QStringList info;
    for (const auto& t : form1test::shownWindowTexts(DeviceInfoWindow::current()))
        if (t.control != "DeviceNameLabel" && t.control != "FirmwareLabel") info << describe(t);
    for (const auto& t : form1test::shownWindowTexts(HidManagerWindow::current())) info << describe(t);
    EXPECT_EQ(info.join('\n').toStdString(), englishInfo.join('\n').toStdString());
    closeWindows();
}

} // namespace
