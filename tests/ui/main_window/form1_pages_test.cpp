// What a user meets on the Morvik page of the real window (the in-process simulated panel): the
// display mode of the settings applies whenever the page is shown, tabs the page does not offer
// are not in their tab control (nor in the accessibility tree), the file menu's items are enabled,
// commands not built yet say so, pages scroll under fixed tab bars, inputs are labelled for
// assistive tools and commands start from the keyboard.
#include "core/helpers/ui/file_dialogs.h"
#include "form1_sim_support.h"
#include "core/device_code.h"
#include "pages/families/device_families.h"
#include "texts/qstring_print.h"
#include "texts/text_sections.h"
#include "ui/controls/control_builder.h"
#include "ui/dialogs/clock_settings.h"
#include "ui/controls/data_grid_view.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/start_page/indication_management.h"

#include <QAccessible>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using form1test::waitFor;

class Form1Pages : public form1test::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        qputenv("TARVIK_SIMULATED_DEVICE", "morvik");
    }
    void TearDown() override {
        qunsetenv("TARVIK_SIMULATED_DEVICE");
        WindowTest::TearDown();
    }
};

// The captions of the tabs a tab control holds, and what its tab bar tells assistive technology.
QStringList tabCaptions(QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
    return out;
}
QStringList accessibleTabs(QTabWidget* tabs) {
    QStringList out;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    for (int i = 0; bar && i < bar->childCount(); ++i)
        if (QAccessibleInterface* tab = bar->child(i); tab && tab->role() == QAccessible::PageTab)
            out << tab->text(QAccessible::Name);
    return out;
}
TEST_F(Form1Pages, MorvikPageInStandardModeOffersOnlyItsTabsHowEverItIsShown) {
    // The shipped settings are in standard mode.
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    ASSERT_EQ(w.userSettings.DisplayMode, 0);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1; }));

    struct Way {
        const char* name;
        std::function<void()> show;
    };
    const Way ways[] = {
        {"Open Configuration", [&] { w.dispatch().commands().ShowUSBdeviceTab(); }},
        {"Back to Control Center, then Open Configuration", [&] {
             w.dispatch().commands().CommandHOME();
             EXPECT_FALSE(u.saveConfigItem->isEnabled()) << "the start page greys the file items";
             w.dispatch().commands().ShowUSBdeviceTab();
         }},
    };
    const QStringList advancedOnly = {"MS Settings", "System"};
    const QStringList notMorvik = {"Connection", "tabPage46", "Audio Files"};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.show();
        const QStringList top = tabCaptions(u.tabControl9);
        for (const QString& t : advancedOnly + notMorvik) {
            EXPECT_FALSE(top.contains(t)) << t.toStdString() << " in " << top.join(", ").toStdString();
            EXPECT_FALSE(accessibleTabs(u.tabControl9).contains(t)) << t.toStdString();
        }
        EXPECT_TRUE(top.contains("Management"));
        EXPECT_FALSE(tabPagePresent(u.control("tpAlarmManagementEventLog")));
        // The removed pages are still there for the code that fills them.
        EXPECT_NE(u.control("tpAlarmMs"), nullptr);
        EXPECT_TRUE(u.loadConfigItem->isEnabled());
        EXPECT_TRUE(u.saveConfigItem->isEnabled());
        EXPECT_TRUE(w.findChild<QAction*>("morvikToolStripMenuItem")->isChecked());
        EXPECT_EQ(u.displayModeDropDown->text(), "Display: Standard Mode");
    }

    // Advanced mode from the status strip adds the tabs back; the caption keeps its colon.
    u.advancedModeItem->trigger();
    EXPECT_EQ(u.displayModeDropDown->text(), "Display: Advanced Mode");
    for (const QString& t : advancedOnly) EXPECT_TRUE(tabCaptions(u.tabControl9).contains(t)) << t.toStdString();
    EXPECT_TRUE(tabPagePresent(u.control("tpAlarmManagementEventLog")));
    for (const QString& t : notMorvik) EXPECT_FALSE(tabCaptions(u.tabControl9).contains(t)) << t.toStdString();
    u.standardModeItem->trigger();
    EXPECT_EQ(u.displayModeDropDown->text(), "Display: Standard Mode");
    EXPECT_FALSE(tabCaptions(u.tabControl9).contains("MS Settings"));
}

TEST_F(Form1Pages, SelectDeviceOpensTheMorvikPageWithoutADeviceInTheDisplayMode) {
    qunsetenv("TARVIK_SIMULATED_DEVICE");
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    QAction* morvik = w.findChild<QAction*>("morvikToolStripMenuItem");
    ASSERT_NE(morvik, nullptr);
    morvik->trigger();
    EXPECT_TRUE(u.tabControl9->isVisible());
    EXPECT_FALSE(tabCaptions(u.tabControl9).contains("MS Settings"));
    EXPECT_FALSE(tabPagePresent(u.control("tpAlarmManagementEventLog")));
    EXPECT_TRUE(u.loadConfigItem->isEnabled());
    EXPECT_TRUE(morvik->isChecked());
    // With no configuration, Save Config says so.
    u.saveConfigItem->trigger();
    EXPECT_EQ(messages, QStringList{"Warning: Failed to save to file: no configuration is detected."});
}

TEST_F(Form1Pages, SaveAndLoadConfigOfferCfgFilesAddTheExtensionAndStartInTheFolderLastUsed) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();

    const QString configs = folder.path() + "/configs";
    ASSERT_TRUE(QDir().mkpath(configs));
    struct Seen { QStringList filters; QString folder; QFileDialog::AcceptMode mode; };
    QList<Seen> seen;
    QString answer = configs + "/panel"; // typed without an extension
    setFileDialogHookForTests([&](QFileDialog& d) {
        seen.push_back({d.nameFilters(), d.directory().absolutePath(), d.acceptMode()});
        return answer;
    });
    u.saveConfigItem->trigger();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen[0].filters, QStringList({"Config Files (*.CFG *.cfg)", "All Files (*)"}));
    EXPECT_TRUE(QFileInfo::exists(configs + "/panel.CFG")) << QDir(configs).entryList().join(",").toStdString();
    EXPECT_FALSE(QFileInfo::exists(configs + "/panel"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // Load starts where the save ended and lists the file the save wrote.
    answer = configs + "/panel.CFG";
    u.loadConfigItem->trigger();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen[1].folder, QFileInfo(configs).absoluteFilePath());
    EXPECT_EQ(seen[1].filters, seen[0].filters);
    EXPECT_TRUE(waitFor([&] { return rec.PageState == int(PageStateCode::CfgLoaded) || !messages.isEmpty(); }, 2000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    setFileDialogHookForTests({});
}

TEST_F(Form1Pages, GetEventsLogReadsTheSimulatedPanelsSystemLogIntoATextFile) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(u.getLogItem->isVisible());

    QStringList filters;
    setFileDialogHookForTests([&](QFileDialog& d) {
        filters = d.nameFilters();
        return folder.path() + "/panel-log"; // typed without an extension
    });
    QString opened;
    w.setFileOpenerForTests([&](const QString& path) {
        opened = path;
        return true;
    });
    u.getLogItem->trigger();
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty() || !messages.isEmpty(); }, 8000))
        << "state " << rec.PageState << " flag " << w.windowState().FlagReadOrWrite;
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(filters, QStringList({"Text Files (*.txt *.TXT)", "All Files (*)"}));
    EXPECT_EQ(opened, folder.path() + "/panel-log.txt");
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_TRUE(lines[0].startsWith("Software: Tarvik"));
    EXPECT_TRUE(lines[1].startsWith("Device: Morvik"));
    EXPECT_EQ(lines[6], "2024.03.01_08:15:02_System_started\r");
    EXPECT_EQ(lines[7], "2024.03.01_08:20:41_Partition_1_armed\r");
    EXPECT_EQ(lines[8], "2024.03.01_17:02:13_Partition_1_disarmed_by_User_Code_1\r");
    EXPECT_TRUE(waitFor([&] { return rec.PageState == int(PageStateCode::LogReadOk) || w.windowState().FlagReadOrWrite == 0; }));

    // Cleared, the next read finds the log empty and says so.
    messages.clear();
    opened.clear();
    u.clearLogItem->trigger();
    ASSERT_TRUE(waitFor([&] { return rec.PageState == int(PageStateCode::LogClearOk); }));
    u.getLogItem->trigger();
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }, 8000));
    EXPECT_TRUE(messages[0].contains("empty", Qt::CaseInsensitive)) << messages.join("\n").toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Form1Pages, ReadFillsTheToolStripProgressBarAsTheDumpArrives) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(waitFor([&] { return w.windowState().FlagReadOrWrite == 0 && u.tabControl9->isEnabled(); }));

    struct Seen { int value, maximum; bool visible; };
    QList<Seen> seen;
    QColor fill;  // the colour of the bar's filled part while the read runs
    QObject::connect(u.progressBar, &QProgressBar::valueChanged, u.progressBar, [&](int v) {
        seen.push_back({v, u.progressBar->maximum(), u.progressBar->isVisible()});
        if (!fill.isValid() && u.progressBar->isVisible() && v > u.progressBar->maximum() / 2 && v < u.progressBar->maximum())
            fill = u.progressBar->grab().toImage().pixelColor(u.progressBar->width() / 4, u.progressBar->height() / 2);
    });
    rec.ConfigPresent = 0;
    w.dispatch().commands().CommandREAD();
    ASSERT_TRUE(waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 8000));
    ASSERT_GE(seen.size(), 3) << "the bar never moved";
    // The maximum is the dump's size in hex digits; the value climbs to it while the bar shows.
    const int maximum = seen.back().maximum;
    EXPECT_GT(maximum, 0);
    int previous = -1, midway = 0;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.maximum, maximum);
        EXPECT_GE(s.value, previous);
        previous = s.value;
        if (s.value > 0 && s.value < maximum) {
            ++midway;
            EXPECT_TRUE(s.visible);
        }
    }
    EXPECT_GE(midway, 1);
    // The fill shows in colour, not in the grey of the strip that the read disables.
    ASSERT_TRUE(fill.isValid());
    EXPECT_GT(fill.hsvSaturation(), 60) << fill.name().toStdString();
}

TEST_F(Form1Pages, MorvikGridsShowTheirOwnColumnsEachWideEnoughForItsHeaderInTheShownFont) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();
    auto shown = [&](const char* name) {
        QStringList out;
        DataGridView* g = u.grid(name);
        for (int c = 0; g && c < g->columns()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) out << g->columns()->headerText(c);
        return out;
    };
    // A Morvik user code has a code and one partition; the station's event codes are fixed.
    EXPECT_EQ(shown("gridAlarmCodes"), QStringList({"", "Code", "Partition"}));
    EXPECT_EQ(shown("gridAlarmDataMessages"), QStringList({"CID Event", "Enabled"}));
    for (DataGridView* g : u.grids) {
        if (!g->objectName().startsWith("gridAlarm")) continue;
        QHeaderView* h = g->horizontalHeader();
        const QFontMetrics fm = h->fontMetrics();
        for (int c = 0; c < g->columns()->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            // Each word on one line; a header longer than its column wraps onto a taller header.
            const QString text = g->columns()->headerText(c);
            for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
                EXPECT_GT(g->columnWidth(c), fm.horizontalAdvance(word)) << g->objectName().toStdString() << " " << text.toStdString();
            if (fm.horizontalAdvance(text) >= g->columnWidth(c))
                EXPECT_GE(h->height(), 2 * fm.height()) << g->objectName().toStdString() << " " << text.toStdString();
        }
    }
}

// The nearest tab control above a widget.
QTabWidget* tabsAbove(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs;
    return nullptr;
}

// The scroll area between a control and the tab control that shows it.
QScrollArea* scrollerOf(QWidget* control, QTabWidget* tabs) {
    for (QWidget* p = control ? control->parentWidget() : nullptr; p && p != tabs; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
    return nullptr;
}

TEST_F(Form1Pages, MorvikPagesScrollUnderTheirTabBarsAndTheWindowNeverScrollsThemAway) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();
    QCoreApplication::processEvents();

    // The main settings are taller than the window: their page scrolls, the tab bar stays.
    QWidget* last = u.control("chkAlarmRemoteListening5");
    QTabBar* bar = u.tabControl9->tabBar();
    const QPoint barAt = bar->mapTo(&w, QPoint());
    QScrollArea* page = scrollerOf(last, u.tabControl9);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(last->visibleRegion().isEmpty()) << "below the fold before scrolling";
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    EXPECT_EQ(bar->mapTo(&w, QPoint()), barAt);
    EXPECT_FALSE(bar->visibleRegion().isEmpty());
    EXPECT_EQ(w.findChild<QWidget*>("chkAlarmRemoteListening5"), last) << "still found by name";

    // No page of the panel, nor any nested tab page, makes the window scroll; each tab bar shows.
    std::function<void(QTabWidget*, const QString&)> visit = [&](QTabWidget* tabs, const QString& path) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString where = path + " > " + tabs->tabText(i);
            EXPECT_EQ(u.clientArea->verticalScrollBar()->maximum(), 0) << where.toStdString();
            EXPECT_EQ(u.clientArea->horizontalScrollBar()->maximum(), 0) << where.toStdString();
            EXPECT_FALSE(tabs->tabBar()->visibleRegion().isEmpty()) << where.toStdString();
            for (QTabWidget* nested : tabs->widget(i)->findChildren<QTabWidget*>())
                if (nested->isVisible() && tabsAbove(nested) == tabs) visit(nested, where);
        }
    };
    visit(u.tabControl9, "Morvik");
    EXPECT_EQ(bar->mapTo(&w, QPoint()), barAt);
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}
// What an assistive tool reads as an input's label: its first label relation (a choice box keeps
// its current entry as its name and is labelled through the relation).
QString accessibleLabel(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    const auto labels = a ? a->relations(QAccessible::Label) : decltype(a->relations(QAccessible::Label)){};
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

TEST_F(Form1Pages, MorvikInputsAreLabelledByTheirOwnCaptionsForAssistiveTools) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();

    constexpr struct {
        const char* input;
        const char* label;
    } kLabelled[] = {
        {"tbAlarmUserNumber1", "User1 Tel Number"}, {"tbAlarmUserNumber2", "User2 Tel Number"},
        {"tbAlarmUserNumber3", "User3 Tel Number"}, {"tbAlarmUserNumber4", "User4 Tel Number"},
        {"tbAlarmUserNumber5", "User5 Tel Number"}, {"tbAlarmSmsPassword", "SMS Password (4-digit)"},
        {"tbAlarmPartitionName2", "Partition 2 Name"}, {"cmbAlarmUserPartition3", "User3"},
        {"cmbAlarmSmsLanguage", "SMS Language"},
    };
    for (const auto& n : kLabelled) {
        QWidget* input = u.control(n.input);
        ASSERT_NE(input, nullptr) << n.input;
        EXPECT_EQ(accessibleLabel(input), n.label) << n.input;
        if (qobject_cast<QLineEdit*>(input)) EXPECT_EQ(accessibleName(input), n.label) << n.input;
    }

    // No two inputs of one group or panel of the page go by the same label.
    QHash<QWidget*, QHash<QString, QString>> labelled;  // container -> label -> first input
    QStringList clashes;
    for (QWidget* input : u.tabControl9->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QComboBox*>(input) && !qobject_cast<QAbstractSpinBox*>(input))
            continue;
        const QString label = accessibleLabel(input);
        if (input->objectName().isEmpty() || label.isEmpty()) continue;
        QHash<QString, QString>& seen = labelled[input->parentWidget()];
        if (seen.contains(label))
            clashes << seen.value(label) + " and " + input->objectName() + ": \"" + label + "\"";
        else
            seen.insert(label, input->objectName());
    }
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join("\n").toStdString();
}

TEST_F(Form1Pages, MorvikCommandsAreReachedAndStartedFromTheKeyboard) {
    Form1 w;
    w.show();
    w.activateWindow();
    Form1Ui& u = w.components();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7 && rec.ConfigPresent == 1 && w.windowState().FlagReadOrWrite == 0; }));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(waitFor([&] { return u.tabControl9->isEnabled() && u.toolStrip1->isVisible(); }));

    // Every button of the tool strip is on the Tab chain.
    for (QToolButton* b : u.toolStrip1->findChildren<QToolButton*>())
        if (b->isVisible()) EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << b->objectName().toStdString();

    // Alt opens the menu strip; Options > Set Device Date/Time opens the clock window.
    QWidget* focus = u.control("tbAlarmUserNumber1");
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Alt);
    ASSERT_NE(u.menuStrip1->activeAction(), nullptr) << "Alt does not reach the menu strip";
    while (u.menuStrip1->activeAction() != u.optionsMenu->menuAction()) {
        QAction* before = u.menuStrip1->activeAction();
        QTest::keyClick(u.menuStrip1, Qt::Key_Right);
        ASSERT_NE(u.menuStrip1->activeAction(), before);
    }
    QTest::keyClick(u.menuStrip1, Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return u.optionsMenu->isVisible(); }, 1000));
    ASSERT_EQ(u.optionsMenu->activeAction(), u.setClockItem);
    QTest::keyClick(u.optionsMenu, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return w.findChild<ClockSettings*>() && w.findChild<ClockSettings*>()->isVisible(); }, 2000));
    if (auto* clock = w.findChild<ClockSettings*>()) clock->close();

    // Enter on the focused Read Settings button reads the panel again.
    rec.ConfigPresent = 0;
    u.readButton->setFocus();
    QTest::keyClick(u.readButton, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 8000))
        << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(Form1Pages, CommandsNotBuiltYetSayNotAvailableWithoutNamingRoutines) {
    // Every model has its page: the window without the Kemora's family stands for one that has none.
    std::vector<DeviceFamilyRow> families = deviceFamilyTable();
    std::erase_if(families, [](const DeviceFamilyRow& r) { return r.deviceCode == devcode::Kemora; });
    Form1 w(families);
    w.show();
    Form1Ui& u = w.components();
    u.remoteSplitButton->click();
    auto* indication = qobject_cast<IndicationManagement*>(w.controlsList.value(Form1::kIndicationManagement));
    ASSERT_NE(indication, nullptr);
    emit indication->OpenRemoteManagement(); // "Remote Connection Setup..." of the start page
    // The status strip's button opens "Admin Panel", the start page's entry the set-up wizard
    // (no mode runs): one instance of each.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(w.findChildren<QWidget*>("RemoteManagerWindow").size(), 1);
    EXPECT_EQ(w.findChildren<QWidget*>("RemoteConfig").size(), 1);
    if (auto* remote = w.findChild<QWidget*>("RemoteManagerWindow")) {
        EXPECT_TRUE(remote->isVisible());
        remote->close();
    }
    if (auto* wizard = w.findChild<QWidget*>("RemoteConfig")) EXPECT_TRUE(wizard->isVisible());
    w.RemoteManagerClosed();
    // An unbuilt model page names the model only.
    messages.clear();
    w.findChild<QAction*>("kemoraToolStripMenuItem")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Information: Kemora: this function is not available yet in this version of Tarvik.");

    // The text is the messages section's: a language file of slot 5 gives it in that language.
    constexpr int kSlot = 5;
    const QHash<QString, QString> lithuanian = {
        {"XX: this function is not available yet in this version of Tarvik.", "XX: ši funkcija šioje Tarvik versijoje dar negalima."},
    };
    QStringList lines;
    for (const texts::LineTarget& l : texts::sectionLines(texts::Section::Messages)) lines << lithuanian.value(l.english);
    ASSERT_EQ(lines.filter(QRegularExpression("\\S")).size(), lithuanian.size()) << "every text has a line";
    const QString path = texts::languageFilePath(texts::Section::Messages, kSlot);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n').toUtf8());
    file.close();
    u.languageItems[kSlot]->setVisible(true);
    u.languageItems[kSlot]->trigger();
    messages.clear();
    w.findChild<QAction*>("kemoraToolStripMenuItem")->trigger();
    EXPECT_EQ(messages, QStringList{"Information: Kemora: ši funkcija šioje Tarvik versijoje dar negalima."});
    u.languageItems[0]->trigger();
}

} // namespace
