/*
 * Builds the main window's menu bar, tool strip, status strip and timers, and leaves the pointers
 * the rest of the window works with in Form1Ui. The menu bar is made by walking static tables in
 * order. Object names tie a row to its parent menu and, at the end, to its Form1Ui field, so a
 * renamed row has to be renamed at its lookup too. Captioned items keep their default text and a
 * text index as dynamic properties beside the visible text. ui.panel117 must exist before the menu
 * bar is built, because the bar is created inside it.
 */
#include "ui/main_window/form1_build.h"
#include "ui/main_window/form1_ui.h"

#include "ui/controls/command_button.h"
#include "ui/controls/tool_strip_style.h"
#include "ui/status/status_pump_binding.h"

#include <QActionGroup>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A Menu row can be the parent of later rows, an Item row becomes a plain action, and a Separator
// row must name a parent menu.
enum class MenuKind { Menu, Item, Separator };
// The values are bits tested with &, so a new flag needs the next free power of two, which is 4.
enum MenuFlags : unsigned { MenuNone = 0, MenuHidden = 1, MenuCheckable = 2 };

// Columns: objectName, kind, parent menu, text index, default caption, flags.
struct MenuRow {
    // Becomes the action's objectName and is the key for parent and Form1Ui lookups, so it must be
    // unique in the table.
    const char* name;
    MenuKind kind;
    // An empty string puts the row on the bar itself; otherwise this is the name of a Menu row
    // that stands earlier in the table.
    const char* parent;
    int textIndex;
    const char* text;
    // Rows that leave this out are visible and cannot be checked.
    unsigned flags = MenuNone;
};

constexpr MenuKind M = MenuKind::Menu;
constexpr MenuKind I = MenuKind::Item;
constexpr MenuKind S = MenuKind::Separator;

// Row order is the order on screen. A menu must stand before its children, because the map of
// parents is filled during the same walk: "Language" can refer to "Files" since that row has
// already been handled.
const MenuRow kMenus[] = {
    {"filesToolStripMenuItem", M, "", -1, "Files"},
    {"selectDeviceToolStripMenuItem", M, "filesToolStripMenuItem", -1, "Select Device"},
    {"toolStripSeparatorFiles1", S, "filesToolStripMenuItem", -1, ""},
    {"languageToolStripMenuItem", M, "filesToolStripMenuItem", -1, "Language"},
    {"toolStripSeparatorFiles2", S, "filesToolStripMenuItem", -1, ""},
    {"loadConfigToolStripMenuItem", I, "filesToolStripMenuItem", -1, "Load Config"},
    {"saveConfigToolStripMenuItem", I, "filesToolStripMenuItem", -1, "Save Config"},
    {"toolStripSeparatorFiles3", S, "filesToolStripMenuItem", -1, ""},
    {"exitToolStripMenuItem", I, "filesToolStripMenuItem", -1, "Exit"},
    {"viewToolStripMenuItem", M, "", -1, "View"},
    {"startPageToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Start Page", MenuCheckable},
    {"setupToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Setup", MenuCheckable},
    {"updateToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Update", MenuCheckable},
    {"helpAndSupportToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Help and Support", MenuCheckable},
    {"backToControlCenterToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Back to Control Center", MenuHidden},
    {"deviceInfoToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Device Info"},
    {"deviceActivityToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Device Activity"},
    {"launchQuickStartGuideToolStripMenuItem", I, "viewToolStripMenuItem", -1, "Launch Quick Start Guide"},
    {"optionsToolStripMenuItem", M, "", -1, "Options"},
    {"setDeviceDateTimeToolStripMenuItem", I, "optionsToolStripMenuItem", -1, "Set Device Date/Time"},
    {"getEventsLogToolStripMenuItem", I, "optionsToolStripMenuItem", -1, "Get Events Log"},
    {"clearEventsLogToolStripMenuItem", I, "optionsToolStripMenuItem", -1, "Clear Events Log"},
    {"smsToolStripMenuItem", I, "optionsToolStripMenuItem", -1, "SMS"},
    {"checkFirmwareUpdatesToolStripMenuItem", I, "optionsToolStripMenuItem", -1, "Check for Firmware Updates..."},
    {"disconnectToolStripMenuItem", I, "optionsToolStripMenuItem", -1, "Disconnect"},
    {"helpToolStripMenuItem", I, "", -1, "Help"},
};

// "Select Device" items in menu order; group 0 starts a new group after a separator.
struct DeviceRow {
    const char* name;
    const char* text;
    // Identifies the model. It is stored on the action and beside it in selectDeviceItems, so rows
    // can be moved without changing which model an item selects.
    int deviceCode;
    // A hidden model still gets its action and its entry in selectDeviceItems; just the visibility
    // differs.
    bool hidden;
    bool groupStart;
};

// Table order decides the menu order, not the code. Five rows start a group (Kemora, Gandor,
// Holmira, Ubrel and Mavlet), which gives six groups and five separators.
const DeviceRow kDevices[] = {
    {"quentaToolStripMenuItem", "Quenta", 1, false, false},
    {"velmoraToolStripMenuItem", "Velmora", 6, true, false},
    {"sokiraToolStripMenuItem", "Sokira", 16, false, false},
    {"tundelToolStripMenuItem", "Tundel", 19, false, false},
    {"kemoraToolStripMenuItem", "Kemora", 2, false, true},
    {"morvikToolStripMenuItem", "Morvik", 7, false, false},
    {"talvaneToolStripMenuItem", "Talvane", 14, false, false},
    {"gandorToolStripMenuItem", "Gandor", 3, false, true},
    {"lorvikToolStripMenuItem", "Lorvik", 9, false, false},
    {"dustanToolStripMenuItem", "Dustan", 12, false, false},
    {"holmiraToolStripMenuItem", "Holmira", 4, false, true},
    {"vitrolToolStripMenuItem", "Vitrol", 10, false, false},
    {"pemaloToolStripMenuItem", "Pemalo", 13, false, false},
    {"jastelToolStripMenuItem", "Jastel", 21, false, false},
    {"ubrelToolStripMenuItem", "Ubrel", 5, false, true},
    {"wendarToolStripMenuItem", "Wendar", 8, false, false},
    {"yarloToolStripMenuItem", "Yarlo", 15, false, false},
    {"zerkinToolStripMenuItem", "Zerkin", 22, false, false},
    {"mavletToolStripMenuItem", "Mavlet", 17, false, true},
    {"korvinToolStripMenuItem", "Korvin", 18, false, false},
};

// The 18 language slots; slots 5-17 take their captions from the settings.
struct LanguageRow {
    const char* name;
    const char* text;
    // Initial visibility only; the action exists in its slot either way.
    bool hidden;
};

// The array index is the slot number and counts from 0, while the numbers in the names count from
// 1: "kalba6" is slot 5. Reordering rows would change the slot that an item reports.
const LanguageRow kLanguages[18] = {
    {"englishToolStripMenuItem", "English", false},
    {"lietuviskaiToolStripMenuItem", "Lietuviškai", false},
    {"slovenskyToolStripMenuItem", "Slovenský", false},
    {"russianToolStripMenuItem", "Русский", false},
    {"francaiseToolStripMenuItem", "Française", false},
    {"kalba6ToolStripMenuItem", "kalba6", true},
    {"kalba7ToolStripMenuItem", "kalba7", true},
    {"kalba8ToolStripMenuItem", "kalba8", true},
    {"kalba9ToolStripMenuItem", "kalba9", false},
    {"kalba10ToolStripMenuItem", "kalba10", false},
    {"kalba11ToolStripMenuItem", "kalba11", false},
    {"kalba12ToolStripMenuItem", "kalba12", false},
    {"kalba13ToolStripMenuItem", "kalba13", false},
    {"kalba14ToolStripMenuItem", "kalba14", false},
    {"kalba15ToolStripMenuItem", "kalba15", false},
    {"kalba16ToolStripMenuItem", "kalba16", false},
    {"kalba17ToolStripMenuItem", "kalba17", false},
    {"kalba18ToolStripMenuItem", "kalba18", false},
};

// Stores the caption as properties, which stay as they are when the visible text is later replaced
// by setText.
void keepCaption(QAction* a, const char* text, int textIndex) {
    // Captions such as "Lietuviškai" are UTF-8 literals, hence the explicit conversion.
    a->setProperty(kDefaultTextProperty, QString::fromUtf8(text));
    a->setProperty(kTextIndexProperty, textIndex);
}

// Makes an action owned by the given object, which deletes it with itself. The action is not put
// in any menu or strip here; the caller has to add it.
QAction* newItem(QObject* owner, const char* name, const char* text, int textIndex = -1) {
    auto* a = new QAction(QString::fromUtf8(text), owner);
    a->setObjectName(name);
    keepCaption(a, text, textIndex);
    return a;
}

// The strips use a smaller face than the pages. DejaVu Sans (what fontconfig gives for the
// window's font family) runs wider than the design font, so the tool and status strips take one
// point less to keep every item within the window's width.
QFont stripFont(const QWidget& window, int points = 9) {
    // Works on a copy, so the window's own font keeps its size. The menu bar uses the default 9
    // points, the tool and status strips pass 8.
    QFont f = window.font();
    f.setPointSize(points);
    return f;
}

} // namespace

// Fills the bar in four steps: the kMenus walk, the device items, the language items, and the
// lookup of single actions by name. The device and language steps need the menus that the first
// step created.
void buildMenuStrip(QMainWindow& window, Form1Ui& ui) {
    // The bar is a child of the panel and is not installed with QMainWindow::setMenuBar, so the
    // panel decides where it shows.
    auto* bar = new QMenuBar(ui.panel117);
    bar->setObjectName("menuStrip1");
    // Keeps the bar inside the window on desktops that would otherwise move it to a global menu
    // bar.
    bar->setNativeMenuBar(false);
    bar->setFont(stripFont(window));
    ui.menuStrip1 = bar;

    // Menus already created, by object name. Items and separators are not entered, so they cannot
    // serve as parents.
    QHash<QString, QMenu*> menus;
    for (const MenuRow& r : kMenus) {
        // Null means top level. A name that is not in the map gives null as well, so a misspelled
        // parent would put an item on the bar.
        QMenu* parent = *r.parent ? menus.value(r.parent) : nullptr;
        switch (r.kind) {
        case MenuKind::Menu: {
            auto* m = parent ? parent->addMenu(QString::fromUtf8(r.text)) : bar->addMenu(QString::fromUtf8(r.text));
            m->setObjectName(r.name);
            // The menu and its action share one name, so a search by name works for either type.
            m->menuAction()->setObjectName(r.name);
            keepCaption(m->menuAction(), r.text, r.textIndex);
            menus.insert(r.name, m);
            break;
        }
        case MenuKind::Item: {
            // The cast gives both branches of the conditional one type; QMenu* and QMenuBar* do
            // not convert to each other.
            QAction* a = newItem(parent ? static_cast<QObject*>(parent) : bar, r.name, r.text, r.textIndex);
            a->setCheckable(r.flags & MenuCheckable);
            // A hidden row is still created, so the lookup by name below finds it and it can be
            // shown later. "Back to Control Center" starts this way.
            a->setVisible(!(r.flags & MenuHidden));
            if (parent)
                parent->addAction(a);
            else
                bar->addAction(a);
            break;
        }
        case MenuKind::Separator: {
            // The separator rows in the table all name "Files" as their parent.
            QAction* s = parent->addSeparator();
            s->setObjectName(r.name);
            break;
        }
        }
    }
    // value() returns null for a name that is not in the map, and selectDeviceMenu and
    // languageMenu are used right below, so these names must match the table exactly.
    ui.filesMenu = menus.value("filesToolStripMenuItem");
    ui.viewMenu = menus.value("viewToolStripMenuItem");
    ui.optionsMenu = menus.value("optionsToolStripMenuItem");
    ui.selectDeviceMenu = menus.value("selectDeviceToolStripMenuItem");
    ui.languageMenu = menus.value("languageToolStripMenuItem");

    // "Select Device": one item per model, a separator before each group but the first.
    int separator = 0;
    // For example, Kemora has groupStart set, so selectDeviceSeparator1 is added first and the
    // Kemora item with code 2 follows it.
    for (const DeviceRow& d : kDevices) {
        if (d.groupStart) {
            QAction* s = ui.selectDeviceMenu->addSeparator();
            // The counter is raised before use, so the names run from selectDeviceSeparator1 to
            // selectDeviceSeparator5.
            s->setObjectName(QString("selectDeviceSeparator%1").arg(++separator));
            ui.selectDeviceSeparators.push_back(s);
        }
        QAction* a = newItem(ui.selectDeviceMenu, d.name, d.text);
        // These items are in no action group, unlike the languages, so checking one does not
        // uncheck another; whoever sets the mark must also clear the old one.
        a->setCheckable(true);
        a->setVisible(!d.hidden);
        // Lets a handler that receives just the action read the model from it; the list below
        // serves the opposite search, from code to action.
        a->setProperty("deviceCode", d.deviceCode);
        ui.selectDeviceMenu->addAction(a);
        ui.selectDeviceItems.push_back({d.deviceCode, a});
    }

    // The group is exclusive, so checking one language unchecks the previous one.
    ui.languageGroup = new QActionGroup(ui.languageMenu);
    ui.languageGroup->setExclusive(true);
    // The bound must agree with the size of kLanguages and with the room in ui.languageItems.
    for (int slot = 0; slot < 18; ++slot) {
        QAction* a = newItem(ui.languageMenu, kLanguages[slot].name, kLanguages[slot].text);
        a->setCheckable(true);
        a->setVisible(!kLanguages[slot].hidden);
        a->setProperty("languageSlot", slot);
        ui.languageGroup->addAction(a);
        ui.languageMenu->addAction(a);
        ui.languageItems[slot] = a;
    }
    // Starts with English marked, so the exclusive group has a checked item from the beginning.
    ui.languageItems[0]->setChecked(true);

    // findChild searches all descendants, so it reaches actions owned by the submenus as well as
    // by the bar. It returns null for an unknown name, which would show up only when the pointer
    // is used.
    auto find = [&](const char* name) { return bar->findChild<QAction*>(name); };
    ui.loadConfigItem = find("loadConfigToolStripMenuItem");
    ui.saveConfigItem = find("saveConfigToolStripMenuItem");
    ui.exitItem = find("exitToolStripMenuItem");
    ui.startPageItem = find("startPageToolStripMenuItem");
    ui.setupItem = find("setupToolStripMenuItem");
    ui.updateItem = find("updateToolStripMenuItem");
    ui.helpAndSupportItem = find("helpAndSupportToolStripMenuItem");
    ui.homeItem = find("backToControlCenterToolStripMenuItem");
    ui.deviceInfoItem = find("deviceInfoToolStripMenuItem");
    ui.deviceActivityItem = find("deviceActivityToolStripMenuItem");
    ui.quickStartItem = find("launchQuickStartGuideToolStripMenuItem");
    ui.setClockItem = find("setDeviceDateTimeToolStripMenuItem");
    ui.getLogItem = find("getEventsLogToolStripMenuItem");
    ui.clearLogItem = find("clearEventsLogToolStripMenuItem");
    ui.smsItem = find("smsToolStripMenuItem");
    ui.checkFirmwareItem = find("checkFirmwareUpdatesToolStripMenuItem");
    ui.disconnectItem = find("disconnectToolStripMenuItem");
    // Help is an item directly on the bar, so a click triggers it at once and opens no drop-down.
    ui.helpItem = find("helpToolStripMenuItem");

    CustomToolStripRenderer::apply(bar);
    // Comes last so that the size covers all the menus added above.
    bar->adjustSize();
}

// Builds the strip from left to right in the order of the calls. Some entries are actions, for
// which the toolbar makes the buttons, and some are widgets made here; the loop near the end
// treats both kinds alike.
void buildToolStrip(QMainWindow& window, Form1Ui& ui) {
    auto* strip = new QToolBar(&window);
    strip->setObjectName("toolStrip1");
    strip->setMovable(false);
    strip->setFloatable(false);
    strip->setFont(stripFont(window, 8));
    strip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->layout()->setSpacing(0);
    strip->setStyleSheet("QToolBar { padding: 0px; spacing: 0px; } QToolButton { padding: 1px 2px; }");
    window.addToolBar(Qt::TopToolBarArea, strip);
    ui.toolStrip1 = strip;

    // Numbers count from 1 and the array from 0: separator(1) is stored in toolSeparators[0].
    auto separator = [&](int n) {
        QAction* s = strip->addSeparator();
        s->setObjectName(QString("toolStripSeparator%1").arg(n));
        ui.toolSeparators[n - 1] = s;
    };
    // Sets the same two caption properties as keepCaption, but on the button itself, because the
    // action returned by addWidget is not kept.
    auto button = [&](const char* name, const char* text) {
        auto* b = new QToolButton(strip);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setProperty(kDefaultTextProperty, QString::fromUtf8(text));
        b->setProperty(kTextIndexProperty, -1);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        strip->addWidget(b);
        return b;
    };

    ui.homeButton = newItem(strip, "toolStripButtonHome", "Back to Control Center");
    strip->addAction(ui.homeButton);
    separator(1);
    ui.statusButton = button("StatusButton", "...");
    // The fixed width keeps the items to the right in place when the status text changes length.
    ui.statusButton->setFixedWidth(395);
    ui.progressBar = new QProgressBar(strip);
    ui.progressBar->setObjectName("toolStripProgressBar1");
    ui.progressBar->setFixedWidth(100);
    ui.progressBar->setTextVisible(false);
    // The strip is disabled while a read or write runs; the bar still shows its fill in colour.
    QPalette bar = ui.progressBar->palette();
    // Copies the Active highlight into the Disabled group and leaves the other disabled colours
    // alone.
    bar.setColor(QPalette::Disabled, QPalette::Highlight, bar.color(QPalette::Active, QPalette::Highlight));
    ui.progressBar->setPalette(bar);
    // The action is kept because a widget in a QToolBar is shown and hidden through its action,
    // not through the widget itself.
    ui.progressAction = strip->addWidget(ui.progressBar);
    ui.progressAction->setObjectName("toolStripProgressBar1");
    ui.progressAction->setVisible(false);
    separator(2);
    ui.readButton = button("CommandREAD", " Read Settings");
    separator(3);
    ui.writeButton = button("CommandWRITE", " Write Settings");
    // Write can stay pressed, while Read is an ordinary push button.
    ui.writeButton->setCheckable(true);
    separator(4);
    ui.quickStartButton = newItem(strip, "quickStartbutton", "Launch Quick Start Guide");
    strip->addAction(ui.quickStartButton);
    separator(5);

    ui.toolDropDown = new QToolButton(strip);
    ui.toolDropDown->setObjectName("toolStripDropDownButton1");
    // A click opens the menu at once, since the button has no action of its own.
    ui.toolDropDown->setPopupMode(QToolButton::InstantPopup);
    ui.toolDropDown->setFixedWidth(24);
    // setMenu does not take ownership, so the menu is given the button as its parent.
    auto* menu = new QMenu(ui.toolDropDown);
    menu->setObjectName("toolStripDropDownMenu1");
    ui.toolDropDown->setMenu(menu);
    strip->addWidget(ui.toolDropDown);
    auto add = [&](const char* name, const char* text) {
        QAction* a = newItem(menu, name, text);
        menu->addAction(a);
        return a;
    };
    // The order of these calls is the order in the menu, with "Disconnect" at the top.
    ui.toolDisconnectItem = add("disconnectToolItem", "Disconnect");
    ui.toolSmsItem = add("smsToolItem", "SMS");
    ui.toolClearLogItem = add("clearEventsLogToolItem", "Clear Events Log");
    ui.toolGetLogItem = add("getEventsLogToolItem", "Get Events Log");
    ui.toolSetClockItem = add("setDeviceDateTimeToolItem", "Set Device Date/Time");
    ui.toolSaveFileItem = add("saveToFileToolItem", "Save To File...");
    ui.toolLoadFileItem = add("loadFromFileToolItem", "Load From File...");
    ui.diagnosticToolItem = add("DTmenuItem", "Launch Diagnostic Tool");
    ui.toolCheckFirmwareItem = add("checkFirmwareUpdatesToolItem", "Check for Firmware Updates...");
    menu->setStyleSheet(CustomToolStripRenderer::menuStripSheet());

    // Buttons the strip makes for its actions take the application font under a style sheet, and
    // every button is reached with Tab and pressed with Space or Enter.
    for (QToolButton* b : strip->findChildren<QToolButton*>()) {
        b->setFont(strip->font());
        // TabFocus leaves out focus by mouse, so clicking a strip button does not take the focus
        // from the field being edited.
        b->setFocusPolicy(Qt::TabFocus);
        pressOnEnter(b);
    }
    // The strip starts hidden and has to be shown explicitly.
    strip->setVisible(false);
}

// Adds the widgets from left to right: display mode, then the USB caption, state and button, then
// the same three for the remote connection, with fixed spacers between the groups.
void buildStatusStrip(QMainWindow& window, Form1Ui& ui) {
    // QMainWindow creates its status bar on the first call to statusBar() and owns it.
    QStatusBar* strip = window.statusBar();
    strip->setObjectName("statusStrip1");
    strip->setSizeGripEnabled(false);
    strip->setFont(stripFont(window, 8));
    ui.statusStrip1 = strip;

    // A null colour sets no style sheet on the label, which the spacers use.
    auto label = [&](const char* name, const char* text, const char* colour) {
        auto* l = new QLabel(QString::fromUtf8(text), strip);
        l->setObjectName(name);
        l->setProperty(kDefaultTextProperty, QString::fromUtf8(text));
        l->setProperty(kTextIndexProperty, -1);
        if (colour) l->setStyleSheet(QString("QLabel { color: %1; }").arg(colour));
        strip->addWidget(l);
        return l;
    };
    // An empty label of fixed size makes the gap; its name lets it be found like the other labels.
    auto spacer = [&](const char* name, int width) {
        QLabel* l = label(name, "", nullptr);
        l->setFixedSize(width, 19);
        return l;
    };

    // MenuButtonPopup separates the button's face from its arrow, so a click and an opened menu
    // are different events. No menu is attached here.
    auto splitButton = [&](const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(strip);
        b->setObjectName(name);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setIcon(strip->style()->standardIcon(icon));
        CustomToolStripRenderer::applySplit(b);
        strip->addWidget(b);
        return b;
    };

    ui.statusSpacer1 = spacer("toolStripStatusLabelSpacer1", 100);
    ui.displayModeDropDown = new QToolButton(strip);
    ui.displayModeDropDown->setObjectName("displayModeDropDownButton");
    ui.displayModeDropDown->setText("Display: Advanced Mode");
    ui.displayModeDropDown->setPopupMode(QToolButton::InstantPopup);
    auto* modes = new QMenu(ui.displayModeDropDown);
    modes->setObjectName("displayModeMenu");
    ui.standardModeItem = newItem(modes, "standardModeToolStripMenuItem", "Standard Mode");
    ui.advancedModeItem = newItem(modes, "advancedModeToolStripMenuItem", "Advanced Mode");
    // The two modes are not in an action group, so code that checks one must uncheck the other.
    for (QAction* a : {ui.standardModeItem, ui.advancedModeItem}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    // Agrees with the "Display: Advanced Mode" caption set above.
    ui.advancedModeItem->setChecked(true);
    modes->setStyleSheet(CustomToolStripRenderer::menuStripSheet());
    ui.displayModeDropDown->setMenu(modes);
    CustomToolStripRenderer::applyDropDown(ui.displayModeDropDown);
    pressOnEnter(ui.displayModeDropDown);
    strip->addWidget(ui.displayModeDropDown);

    ui.statusSpacer2 = spacer("toolStripStatusLabelSpacer2", 20);
    ui.usbCaptionLabel = label("usbCaptionLabel", "USB Connection:", "rgb(211, 211, 211)");
    ui.usbStateLabel = label("usbStateLabel", "NOT CONNECTED", "rgb(205, 92, 92)");
    ui.usbSplitButton = splitButton("toolStripSplitButton1", QStyle::SP_DriveHDIcon);
    ui.statusSpacer3 = spacer("toolStripStatusLabelSpacer3", 2);
    ui.remoteCaptionLabel = label("remoteCaptionLabel", "Remote Connection:", "rgb(211, 211, 211)");
    ui.remoteStateLabel = label("remoteStateLabel", "NOT ACTIVE", "rgb(205, 92, 92)");
    ui.remoteSplitButton = splitButton("toolStripSplitButton2", QStyle::SP_DriveNetIcon);
}

// Fills each timer slot from the pump when it has a timer of that name, and otherwise with a new
// timer owned by the window. With a null pumpTimers the window makes all of them.
void buildTimers(QMainWindow& window, Form1Ui& ui, QtPumpTimers* pumpTimers) {
    // Columns: objectName, interval in ms, one shot (watchdogs, pacing and follow-ups are
    // re-armed by their callers). None runs until its owner starts it. The status pump owns the
    // timers it drives; the window makes the others.
    struct TimerRow {
        const char* name;
        int interval;
        bool singleShot;
        // A pointer to member, so one loop can fill a different Form1Ui field for each row.
        QTimer* Form1Ui::*slot;
    };
    const TimerRow rows[] = {
        {"timer8", 100, false, &Form1Ui::timer8},
        {"timer11", 500, false, &Form1Ui::timer11},
        {"timer3", 25000, true, &Form1Ui::timer3},
        {"timer2", 25000, true, &Form1Ui::timer2},
        {"timer10", 3000, true, &Form1Ui::timer10},
        {"requestBusyTimer", 300, true, &Form1Ui::requestBusyTimer},
        {"IniTimer", 1000, false, &Form1Ui::IniTimer},
        {"AutoRequestTimer", 1000, false, &Form1Ui::AutoRequestTimer},
        {"ClockRefreshTimer", 60000, true, &Form1Ui::ClockRefreshTimer},
        {"WriteHidTimer", 15, false, &Form1Ui::WriteHidTimer},
        {"timer12", 5000, true, &Form1Ui::timer12},
        {"ControllPanel_timer", 2, false, &Form1Ui::ControllPanel_timer},
        {"ControlMsg_timer", 2, false, &Form1Ui::ControlMsg_timer},
    };
    for (const TimerRow& r : rows) {
        // Matches by name. For a timer taken from the pump, the interval and single-shot values of
        // this table are not applied; changing them here affects only timers made below.
        if (pumpTimers)
            for (const TimerDef& s : timerDefs())
                if (QLatin1String(s.name) == QLatin1String(r.name)) ui.*r.slot = pumpTimers->timer(s.id);
        // Relies on the slots being null before the first call. A slot that is already filled is
        // left alone, so no second timer is made for it.
        if (ui.*r.slot) continue;
        auto* t = new QTimer(&window);
        t->setObjectName(r.name);
        t->setInterval(r.interval);
        t->setSingleShot(r.singleShot);
        ui.*r.slot = t;
    }
}
