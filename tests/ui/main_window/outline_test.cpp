// Walks the built main window: tab trees with their captions, menus, strips and timers, the data
// set and every grid's columns, compared with the golden files; the shared handlers of the menus,
// the shell and the configuration controls.
#include "core/dataset/data_table.h"
#include "core/paths.h"
#include "core/site_settings.h"
#include "texts/text_sections.h"
#include "outline_dump.h"
#include "support/qt_app.h"
#include "ui/controls/data_grid_view.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_outline_binding.h"
#include "ui/dispatch/window_dispatch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Messages the window showed (through its message path) during a test.
QStringList& shownMessages() {
    static QStringList messages;
    return messages;
}

class OutlineTest : public ::testing::Test {
protected:
    struct App {
        App() {
            testApp();
            setWindowMessageHookForTests([](const QString& title, const QString& text, WindowMessageIcon) {
                shownMessages() << title + ": " + text;
            });
        }
        ~App() { setWindowMessageHookForTests({}); }
    } app; // before the window
    Form1 window;
    Form1Ui& ui = window.components();
    Form1Handlers& h = *ui.handlers;
    // The whole window: every model tab control's outline, as the families' pages build them.
    OutlineTest() { window.buildModelOutlines(); }
};

QStringList tabCaptions(QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
    return out;
}

} // namespace

TEST_F(OutlineTest, TabTreesMenusStripsAndTimersMatchTheGoldenOutline) {
    EXPECT_TRUE(matchesGolden(dumpOutline(window, ui), "outline_golden.txt"))
        << "see outline_golden.txt.actual in the test's working folder";
}

TEST_F(OutlineTest, DataSetTablesAndGridColumnsMatchTheGoldenList) {
    EXPECT_EQ(ui.NewDataSet->tables().size(), 57u);
    EXPECT_TRUE(matchesGolden(dumpDataSet(ui), "dataset_golden.txt"))
        << "see dataset_golden.txt.actual in the test's working folder";
}

TEST_F(OutlineTest, EveryGridColumnIsBoundUnlessItIsAButton) {
    for (const DataGridView* g : ui.grids)
        for (int c = 0; c < g->columns()->columnCount(); ++c)
            EXPECT_EQ(g->columns()->tableColumn(c) < 0, g->columns()->kind(c) == GridColumnKind::Button)
                << g->objectName().toStdString() << " column " << c;
}

TEST_F(OutlineTest, AsBuiltEveryTabControlAndTheToolStripAreHidden) {
    for (QTabWidget* t : ui.modelTabControls()) EXPECT_TRUE(t->isHidden()) << t->objectName().toStdString();
    EXPECT_TRUE(ui.tabControl12->isHidden());
    EXPECT_TRUE(ui.toolStrip1->isHidden());
    EXPECT_EQ(tabCaptions(ui.tabControl12).first(), "Start Page");
    for (QTimer* t : ui.timers()) EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
}

TEST_F(OutlineTest, GridsOfOneTableShowTheSameRows) {
    DataTable* events = ui.NewDataSet->table("Table23");
    events->addRow({"Alarm", "3", "Burglary", "2024-01-02", "1130", "Zone alarm", "1", "1", "New"});
    for (const char* name : {"gridWirelessEventsLog1", "gridAlarmEventsLog1", "gridGandorEventsLog"}) {
        DataGridView* g = ui.grid(name);
        ASSERT_NE(g, nullptr) << name;
        ASSERT_EQ(g->model()->rowCount(), 1) << name;
        EXPECT_EQ(g->cellText(0, 0), "1") << name;     // "No." shows "number"
        EXPECT_EQ(g->cellText(0, 1), "New") << name;   // "Status" shows "StatusT23"
        EXPECT_EQ(g->cellText(0, 2), "Alarm") << name; // "Event"
    }
}

TEST_F(OutlineTest, LanguageSlotReloadsTheTextsAndChecksOnlyThatItem) {
    QStringList calls;
    h.commands.setActiveLanguage = [&](int slot) { calls << QString("language %1").arg(slot); };
    h.commands.ShowTarvikSettings = [&] { calls << "settings"; };
    h.commands.UpdateText = [&] { calls << "texts"; };
    ui.languageItems[5]->setVisible(true);
    ui.languageItems[5]->trigger();
    EXPECT_EQ(calls, QStringList({"language 5", "settings", "texts"}));
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ui.languageItems[i]->isChecked(), i == 5) << i;
}

TEST_F(OutlineTest, ViewItemsSelectTheShellTabsAndFollowThem) {
    ui.setupItem->trigger();
    EXPECT_EQ(ui.tabControl12->currentWidget()->objectName(), "tpShellSetup");
    EXPECT_TRUE(ui.setupItem->isChecked());
    EXPECT_FALSE(ui.startPageItem->isChecked());
    ui.tabControl12->setCurrentIndex(3);
    EXPECT_TRUE(ui.helpAndSupportItem->isChecked());
    EXPECT_FALSE(ui.setupItem->isChecked());
    ui.startPageItem->trigger();
    EXPECT_EQ(ui.tabControl12->currentIndex(), 0);
    EXPECT_TRUE(ui.startPageItem->isChecked());
}

TEST_F(OutlineTest, MenuItemsReachTheirSeams) {
    QStringList calls;
    h.commands.selectDevice = [&](int code) { calls << QString("device %1").arg(code); };
    h.commands.CommandLOADFILE_Click = [&] { calls << "load"; };
    h.commands.CommandSAVEFILE_Click = [&] { calls << "save"; };
    h.commands.DTmenuItem_Click = [&] { calls << "diagnostics"; };
    h.commands.CommandREAD_Click = [&] { calls << "read"; };
    window.findChild<QAction*>("morvikToolStripMenuItem")->trigger();
    window.findChild<QAction*>("zerkinToolStripMenuItem")->trigger();
    ui.loadConfigItem->trigger();
    ui.toolLoadFileItem->trigger();
    ui.toolSaveFileItem->trigger();
    ui.diagnosticToolItem->trigger();
    ui.readButton->click();
    EXPECT_EQ(calls, QStringList({"device 7", "device 22", "load", "load", "save", "diagnostics", "read"}));
    // Without a connected device a command only says so.
    shownMessages().clear();
    ui.getLogItem->trigger();
    EXPECT_EQ(shownMessages(), QStringList({"Information: Comunication with Board Not Set! Check connection."}));
}

TEST_F(OutlineTest, ManagerLabelOnlyWarnsWhileAConfigurationIsLoaded) {
    QStringList messages;
    int opened = 0;
    h.showMessage = [&](QMessageBox::Icon, const QString& title, const QString& text) { messages << title + ": " + text; };
    h.commands.openManagerTool = [&] { ++opened; };
    h.commands.anyConfigurationLoaded = [] { return true; };
    h.OpenManager_label_Click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages, QStringList({"Information: Can not start Manager Tool - device configuration is in edit mode."}));
    h.commands.anyConfigurationLoaded = [] { return false; };
    h.OpenManager_label_Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(messages.size(), 1);
    h.QSGuide_label_Click();
    EXPECT_EQ(messages.last(), "Information: Please select specified device first.");
}

TEST_F(OutlineTest, StatusStripSpacersFollowTheirTexts) {
    h.setUsbStateText("CONNECTED");
    const int room = 140 - ui.usbStateLabel->sizeHint().width() - ui.usbSplitButton->sizeHint().width();
    EXPECT_EQ(ui.statusSpacer3->width(), room < 0 ? 2 : room);
    h.setUsbStateText("A MUCH LONGER STATE THAN FITS");
    EXPECT_EQ(ui.statusSpacer3->width(), 2);

    for (const char* text : {"Display: Advanced Mode", "Display: A"}) {
        h.setDisplayModeText(text);
        const int w = ui.displayModeDropDown->width();
        EXPECT_EQ(ui.statusSpacer1->width(), w > 138 ? 100 - (w - 138) : 100 + (138 - w)) << text;
        EXPECT_EQ(ui.statusSpacer1->height(), 19);
    }
    // A text set directly on the drop-down (as the settings view does) is followed too.
    ui.displayModeDropDown->setText("Display: Standard Mode");
    QCoreApplication::sendPostedEvents();
    const int w = ui.displayModeDropDown->width();
    EXPECT_GT(w, 138);
    EXPECT_EQ(ui.statusSpacer1->width(), 100 - (w - 138));
    // A text so long that the rule would give a negative width leaves no spacer.
    h.setDisplayModeText("Display: " + QString(60, 'W'));
    EXPECT_EQ(ui.statusSpacer1->width(), 0);
}

TEST_F(OutlineTest, ChangeTrackingSkipsPageFillingAndRunsThePageRules) {
    int changes = 0;
    bool filling = false;
    h.commands.ValueChanged = [&] { ++changes; };
    h.commands.pageBeingFilled = [&] { return filling; };

    // Grid cells of a tracked grid report through CellValue_Changed.
    DataTable* codes = ui.NewDataSet->table("Table26");
    codes->addRow();
    filling = true;
    codes->setValue(0, 1, "1234");
    EXPECT_EQ(changes, 0);
    filling = false;
    codes->setValue(0, 1, "4321");
    EXPECT_EQ(changes, 1);

    // A page's own controls: a check box that enables its text box, a password box shown in
    // clear while empty, a choice that locks a dependent check box.
    QWidget page;
    auto* check = new QCheckBox(&page);
    auto* box = new QLineEdit(&page);
    auto* password = new QLineEdit(&page);
    auto* choice = new QComboBox(&page);
    auto* dependent = new QCheckBox(&page);
    choice->addItems({"N/A", "GPRS", "IP server 2", "SMS"});
    h.addCheckEnables(check, {box});
    h.addClearWhileEmpty(password);
    h.addChoiceLocksCheck(choice, dependent);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    check->setChecked(true);
    h.CheckValue_Changed(check);
    EXPECT_TRUE(box->isEnabled());
    check->setChecked(false);
    h.CheckValue_Changed(check);
    EXPECT_FALSE(box->isEnabled());
    password->setText("12");
    h.TextValue_Changed(password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    struct LockCase { int index; bool locked; };
    for (auto [index, locked] : {LockCase{0, true}, LockCase{1, false}, LockCase{2, true}, LockCase{3, false}}) {
        choice->setCurrentIndex(index);
        h.TextValue_Changed(choice);
        EXPECT_EQ(dependent->isChecked(), locked) << index;
        EXPECT_EQ(dependent->isEnabled(), !locked) << index;
    }
    EXPECT_EQ(changes, 1 + 2 + 1 + 4);
}

TEST_F(OutlineTest, SensorNotificationRowSwitchesThe14WirelessZones) {
    DataTable* sms = ui.NewDataSet->table("TableSMS");
    DataTable* zones = ui.NewDataSet->table("Table5");
    sms->setRowCount(22);
    zones->addRow({"14A0B1C2"});
    zones->addRow({"02FFEE01"});
    DataGridView* grid = ui.grid("gridAlarmNotifications");
    int layout = 12;
    h.commands.shownLayoutIndex = [&] { return layout; };
    const int user3 = sms->columnIndex("U3TS");

    grid->setCellValue(20, grid->columns()->gridColumn(user3), true);
    EXPECT_TRUE(zones->isYes(0, 7));
    EXPECT_TRUE(zones->isYes(0, 24));
    EXPECT_FALSE(zones->isYes(1, 7)); // not a "14" device
    grid->setCellValue(20, grid->columns()->gridColumn(user3), false);
    EXPECT_FALSE(zones->isYes(0, 7));

    layout = 13; // from layout 13 the event moved to row 21
    grid->setCellValue(20, grid->columns()->gridColumn(user3), true);
    EXPECT_FALSE(zones->isYes(0, 7));
    grid->setCellValue(21, grid->columns()->gridColumn(user3), true);
    EXPECT_TRUE(zones->isYes(0, 24));
}

TEST_F(OutlineTest, HeaderDoubleClickInvertsAColumnFromRowZero) {
    DataGridView* grid = ui.grid("dataGridView47");
    DataTable* t = grid->table();
    t->setRowCount(3);
    t->setValue(0, "User2", true);
    const int col = grid->columns()->gridColumn(t->columnIndex("User2"));
    emit grid->columnHeaderDoubleClicked(col);
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(t->isYes(r, t->columnIndex("User2"))) << r;
    emit grid->columnHeaderDoubleClicked(col);
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(t->isYes(r, t->columnIndex("User2"))) << r;
    emit grid->columnHeaderDoubleClicked(1); // "Event" is below column 2: untouched
    EXPECT_TRUE(t->value(0, "EventT38").isNull());
}

TEST_F(OutlineTest, WarningsTableTabsOfTheControllerPage) {
    struct TabCase { int tab, code; const char* page; };
    const TabCase cases[] = {{1, 10, "tpVitrolInputsOutputs"}, {3, 10, "tpVitrolSchedulers"},
                             {4, 13, "tpVitrolSystem"},        {0, 21, "tpVitrolMainSettings"},
                             {4, 10, "tpVitrolMainSettings"} /* Vitrol has no tab 4: unchanged */};
    for (const TabCase& c : cases) {
        h.ShowTabFromWarningsTable(c.tab, c.code);
        EXPECT_EQ(ui.tabControl4->currentWidget()->objectName(), c.page) << c.tab << "/" << c.code;
    }
}

TEST_F(OutlineTest, DeviceListFollowsTheVisibleSelectDeviceItems) {
    window.findChild<QAction*>("zerkinToolStripMenuItem")->setVisible(false);
    const QStringList list = h.GetDeviceList();
    EXPECT_EQ(list.first(), "Quenta");
    EXPECT_FALSE(list.contains("Velmora")); // hidden as built
    EXPECT_FALSE(list.contains("Zerkin"));
    EXPECT_EQ(list.last(), "Korvin");
    EXPECT_EQ(list.size(), 18);
}

TEST_F(OutlineTest, EveryMainCaptionHasALineInTheLanguageFiles) {
    QSet<QString> captions;
    for (const texts::LineTarget& l : texts::sectionLines(texts::Section::Main))
        if (l.caption) captions.insert(l.english);
    QStringList missing;
    for (const ControlBuilder::Built& b : ui.builder->built()) {
        const QString text = QString::fromUtf8(b.desc->text);
        if (b.section != CaptionSection::Main || text.isEmpty() || b.desc->kind == ControlKind::TextBox) continue;
        if (text != "develope" && !captions.contains(text)) missing << text; // "develope" is removed at start
    }
    for (QAction* a : window.findChildren<QAction*>()) {
        const QString text = a->property("defaultText").toString();
        if (text.isEmpty() || a->property("deviceCode").isValid() || a->property("languageSlot").isValid()) continue;
        if (!captions.contains(text) && text != "...") missing << text;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
}

TEST_F(OutlineTest, PasswordRevealButtonShowsTheTextOnlyWhilePressed) {
    QWidget page;
    auto* box = new QLineEdit(&page);
    auto* button = new QPushButton(&page);
    box->setEchoMode(QLineEdit::Password);
    h.addPasswordReveal(button, box);
    emit button->pressed();
    EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
    emit button->released();
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
}

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A started window: its own program folder with the shipped settings, no update check.
class StartedWindow : public ::testing::Test {
protected:
    struct Folder {
        QTemporaryDir dir;
        Folder() {
            testApp();
            paths::setProgramFolder(dir.path());
            for (const char* name : {"res.dat", "site.dat"})
                writeFile(dir.path() + "/Resources/" + name, readFile(QString(TARVIK_SOURCE_RESOURCES) + "/" + name));
            writeFile(dir.path() + "/Resources/bin.dat", "Language=0\r\nAutoUpdateCheck=off\r\n");
            SiteSettings::reload();
            setWindowMessageHookForTests([](const QString& title, const QString& text, WindowMessageIcon) {
                shownMessages() << title + ": " + text;
            });
        }
        ~Folder() { setWindowMessageHookForTests({}); }
    } folder; // before the window
    Form1 window;
    Form1Ui& ui = window.components();

    void start() {
        window.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(StartedWindow, ShowsTheStartPageWithTheModelPagesHiddenAndTheHiddenTabsGone) {
    start();
    for (QTabWidget* t : ui.modelTabControls()) EXPECT_TRUE(t->isHidden()) << t->objectName().toStdString();
    // The model pages are built when first needed; built after the start, they lose the same tabs.
    for (QTabWidget* t : ui.modelTabControls()) EXPECT_EQ(t->count(), 0) << t->objectName().toStdString();
    window.buildModelOutlines();
    EXPECT_TRUE(ui.toolStrip1->isHidden());
    ASSERT_FALSE(ui.tabControl12->isHidden());
    EXPECT_EQ(ui.tabControl12->tabText(ui.tabControl12->currentIndex()), "Start Page");
    EXPECT_TRUE(ui.startPageItem->isChecked());
    EXPECT_FALSE(tabCaptions(ui.tabControl12).contains("develope"));
    const QStringList wireless = tabCaptions(ui.tabControl8);
    EXPECT_FALSE(wireless.contains("[ferlan] Settings"));
    EXPECT_FALSE(wireless.contains("[ferlan] Parameters"));
    EXPECT_EQ(wireless.size(), 9);
    EXPECT_FALSE(ui.optionsMenu->menuAction()->isVisible()); // the start page's menu set
    EXPECT_TRUE(ui.timer8->isActive());
    EXPECT_TRUE(ui.timer11->isActive());
}

TEST_F(StartedWindow, LanguageSlotFromTheFilesMenuReloadsTheTextsAndChecksOnlyThatItem) {
    // Slot 5's main-section file translates the "Files" menu and the "Setup" shell tab.
    const auto& lines = texts::sectionLines(texts::Section::Main);
    QStringList file;
    for (const texts::LineTarget& l : lines)
        file << (l.caption && l.english == "Files" ? "Failai" : l.caption && l.english == "Setup" ? "Nustatymai" : "");
    writeFile(texts::languageFilePath(texts::Section::Main, 5), file.join('\n').toUtf8());
    start();
    ASSERT_EQ(ui.filesMenu->title(), "Files");

    ui.languageItems[5]->trigger();
    EXPECT_EQ(ui.filesMenu->title(), "Failai");
    EXPECT_EQ(ui.tabControl12->tabText(1), "Nustatymai");
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ui.languageItems[i]->isChecked(), i == 5) << i;

    ui.languageItems[0]->trigger(); // a slot without files: English again
    EXPECT_EQ(ui.filesMenu->title(), "Files");
    EXPECT_EQ(ui.tabControl12->tabText(1), "Setup");
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ui.languageItems[i]->isChecked(), i == 0) << i;
}

TEST_F(StartedWindow, DisplayModeItemsSetTheModeAndTheStatusText) {
    start();
    ui.advancedModeItem->trigger();
    EXPECT_EQ(window.userSettings.DisplayMode, 1);
    EXPECT_TRUE(ui.displayModeDropDown->text().endsWith("Advanced Mode"));
    window.findChild<QComboBox*>("DisplayMode_Combo")->activated(0); // the Setup tab's choice
    EXPECT_EQ(window.userSettings.DisplayMode, 0);
    EXPECT_TRUE(ui.displayModeDropDown->text().endsWith("Standard Mode"));
    EXPECT_TRUE(ui.standardModeItem->isChecked());
    EXPECT_FALSE(ui.advancedModeItem->isChecked());
}

TEST_F(StartedWindow, DeviceMenuSetsShowTheModelsItems) {
    start();
    struct MenuCase { std::uint8_t code; bool info, log, quickStart, diagnostics, sms; };
    const MenuCase cases[] = {{7, true, true, false, false, false},   // Morvik
                              {19, true, true, true, false, false},   // Tundel: wizard, firmware check
                              {14, true, true, false, true, false},   // Talvane: diagnostics
                              {17, false, false, false, false, true}}; // Mavlet: SMS
    for (const MenuCase& c : cases) {
        applyMenuSet(ui, window.dispatch().commands().CommandMeniu(c.code));
        EXPECT_TRUE(ui.optionsMenu->menuAction()->isVisible()) << int(c.code);
        EXPECT_FALSE(ui.startPageItem->isVisible()) << int(c.code);
        EXPECT_TRUE(ui.homeItem->isVisible()) << int(c.code);
        EXPECT_EQ(ui.deviceInfoItem->isVisible(), c.info) << int(c.code);
        EXPECT_EQ(ui.getLogItem->isVisible(), c.log) << int(c.code);
        EXPECT_EQ(ui.toolGetLogItem->isVisible(), c.log) << int(c.code);
        EXPECT_EQ(ui.quickStartButton->isVisible(), c.quickStart) << int(c.code);
        EXPECT_EQ(ui.diagnosticToolItem->isVisible(), c.diagnostics) << int(c.code);
        EXPECT_EQ(ui.smsItem->isVisible(), c.sms) << int(c.code);
        EXPECT_FALSE(ui.progressAction->isVisible()) << int(c.code);
    }
    applyMenuSet(ui, window.dispatch().commands().CommandMeniu(0));
    EXPECT_FALSE(ui.optionsMenu->menuAction()->isVisible());
    EXPECT_TRUE(ui.startPageItem->isVisible());
}
