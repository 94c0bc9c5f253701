/*
 * Turns the signals of the main window's menus, tabs, strips and grids into calls of the functions
 * in commands, and keeps dependent controls in step. wire() makes the connections and installs the
 * event filter, so the controls in ui_ must have been built before it runs. Edits arrive through
 * the shared change handlers, which first report to ValueChanged() and then apply the rules that
 * pages have registered. The report is held back while a page is being filled. Rules hold their
 * controls through QPointer, so a control deleted with its page is skipped afterwards.
 */
#include "ui/main_window/form1_handlers.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "ui/controls/command_button.h"
#include "ui/controls/data_grid_view.h"
#include "ui/controls/tool_strip_style.h"
#include "ui/main_window/form1_ui.h"

#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace {
// Notification grid of the alarm-panel page and the wireless-zone table it drives.
constexpr const char* kAlarmNotificationGrid = "gridAlarmNotifications";
// Zone rows are found by the text of this table's column 0, and the two constants below are
// zero-based table columns, not grid columns.
constexpr const char* kWirelessZonesTable = "Table5";
constexpr int kZoneStatusColumn = 7;       // "Status"
constexpr int kZoneTamperStateColumn = 24; // "TamperStateT5"
} // namespace

Form1Handlers::Form1Handlers(QMainWindow* window, Form1Ui& ui) : QObject(window), window_(window), ui_(ui) {
    setObjectName("form1Handlers");
    // The default box is modal, so the caller goes on only after it is closed. Replacing this
    // member redirects the messages of these handlers.
    showMessage = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, window_);
        box.exec();
    };
}

void Form1Handlers::wire() {
    // The seam is a pointer to a member, so the command is looked up at each trigger. Commands may
    // therefore be assigned or replaced after wire() has run.
    auto on = [this](QAction* a, std::function<void()> Form1Commands::*seam) {
        if (a) connect(a, &QAction::triggered, this, [this, seam] { call(commands.*seam); });
    };
    auto onButton = [this](QToolButton* b, std::function<void()> Form1Commands::*seam) {
        connectCommandButton(b, this, [this, seam] { call(commands.*seam); });
    };

    // Files
    for (const SelectDeviceItem& item : ui_.selectDeviceItems) {
        // The code is copied into the lambda, which outlives the loop. The action is used without
        // a null test, so each entry needs a real one.
        const int code = item.deviceCode;
        connect(item.action, &QAction::triggered, this, [this, code] {
            if (commands.selectDevice) commands.selectDevice(code);
        });
    }
    // Slots without a menu item are skipped but keep their number, so the slot handed on is the
    // language's own index and not its position among the existing items.
    for (int slot = 0; slot < 18; ++slot)
        if (ui_.languageItems[slot])
            connect(ui_.languageItems[slot], &QAction::triggered, this, [this, slot] { englishToolStripMenuItem_Click(slot); });
    on(ui_.loadConfigItem, &Form1Commands::CommandLOADFILE_Click);
    on(ui_.saveConfigItem, &Form1Commands::CommandSAVEFILE_Click);
    if (ui_.exitItem) connect(ui_.exitItem, &QAction::triggered, this, &Form1Handlers::exitToolStripMenuItem_Click);

    // View
    if (ui_.startPageItem) connect(ui_.startPageItem, &QAction::triggered, this, &Form1Handlers::ConfigButton_Click);
    if (ui_.setupItem) connect(ui_.setupItem, &QAction::triggered, this, &Form1Handlers::SetupButton_Click);
    if (ui_.updateItem) connect(ui_.updateItem, &QAction::triggered, this, &Form1Handlers::UpdateButton_Click);
    if (ui_.helpAndSupportItem) connect(ui_.helpAndSupportItem, &QAction::triggered, this, &Form1Handlers::HelpButton_Click);
    on(ui_.homeItem, &Form1Commands::CommandHOME_Click);
    on(ui_.deviceInfoItem, &Form1Commands::CommandINFO_Click);
    on(ui_.deviceActivityItem, &Form1Commands::CommandLOG_Click);
    on(ui_.quickStartItem, &Form1Commands::CommandWIZARD_Click);

    // Options (and their repeats in the tool strip's drop-down)
    on(ui_.setClockItem, &Form1Commands::CommandCLOCK_Click);
    on(ui_.getLogItem, &Form1Commands::CommandLOGREAD_Click);
    on(ui_.clearLogItem, &Form1Commands::CommandLOGDELETE_Click);
    on(ui_.smsItem, &Form1Commands::toolStripButton1_Click);
    on(ui_.checkFirmwareItem, &Form1Commands::checkFirmwareUpdatesToolStripMenuItem_Click);
    on(ui_.disconnectItem, &Form1Commands::CommandDISCON_Click);
    on(ui_.helpItem, &Form1Commands::helpToolStripMenuItem_Click);
    on(ui_.toolDisconnectItem, &Form1Commands::CommandDISCON_Click);
    on(ui_.toolSmsItem, &Form1Commands::toolStripButton1_Click);
    on(ui_.toolClearLogItem, &Form1Commands::CommandLOGDELETE_Click);
    on(ui_.toolGetLogItem, &Form1Commands::CommandLOGREAD_Click);
    on(ui_.toolSetClockItem, &Form1Commands::CommandCLOCK_Click);
    on(ui_.toolSaveFileItem, &Form1Commands::CommandSAVEFILE_Click);
    on(ui_.toolLoadFileItem, &Form1Commands::CommandLOADFILE_Click);
    on(ui_.diagnosticToolItem, &Form1Commands::DTmenuItem_Click);
    on(ui_.toolCheckFirmwareItem, &Form1Commands::checkFirmwareUpdatesToolStripMenuItem_Click);

    // Tool strip
    on(ui_.homeButton, &Form1Commands::CommandHOME_Click);
    onButton(ui_.statusButton, &Form1Commands::CommandLOG_Click);
    onButton(ui_.readButton, &Form1Commands::CommandREAD_Click);
    onButton(ui_.writeButton, &Form1Commands::CommandWRITE_Click);
    on(ui_.quickStartButton, &Form1Commands::quickStartbutton_Click);

    // Status strip
    onButton(ui_.usbSplitButton, &Form1Commands::toolStripSplitButton1_ButtonClick_1);
    onButton(ui_.remoteSplitButton, &Form1Commands::toolStripSplitButton1_ButtonClick);
    auto mode = [this](int m) {
        if (commands.setDisplayMode) commands.setDisplayMode(m);
    };
    if (ui_.standardModeItem) connect(ui_.standardModeItem, &QAction::triggered, this, [mode] { mode(0); });
    if (ui_.advancedModeItem) connect(ui_.advancedModeItem, &QAction::triggered, this, [mode] { mode(1); });
    if (auto* combo = ui_.builder->get<QComboBox>("DisplayMode_Combo")) {
        texts::setChoiceItems(combo, {"Standard Mode", "Advanced Mode"});  // English-keyed: they follow the language
        // Advanced is preselected without calling setDisplayMode. The activated signal answers to
        // a user's choice and not to setCurrentIndex, so code can move the combo without switching
        // the mode.
        combo->setCurrentIndex(1);
        connect(combo, &QComboBox::activated, this, [mode](int index) { mode(index == 1 ? 1 : 0); });
    }

    // Sets the first widths by hand, since the event filter that follows later changes is
    // installed just below.
    resizeDisplaySpacer();
    resizeUsbSpacer();
    // A text set on a strip item (from anywhere) asks the strip for a new layout: the spacers
    // follow then.
    if (ui_.statusStrip1) ui_.statusStrip1->installEventFilter(this);
    // The pump shows and hides the progress bar itself; the strip's item follows.
    if (ui_.progressBar) ui_.progressBar->installEventFilter(this);

    // Shell
    if (ui_.tabControl12) connect(ui_.tabControl12, &QTabWidget::currentChanged, this, &Form1Handlers::shellTabShown);
    if (QWidget* draft = ui_.control("ConfigDraft")) draft->installEventFilter(this);
    if (ui_.panel117) ui_.panel117->installEventFilter(this);
    for (const char* name : {"QSGuide_label", "OpenManager_label", "ReleaseNotes_label", "RunUpdate_label", "OpenHelp_label",
                             "pictureBox12"})
        if (QWidget* w = ui_.control(name)) w->installEventFilter(this);

    // Hand each grid over once. Connections add up, and with two of them a header double click
    // would set a column and at once set it back.
    wireGrids(ui_.grids);
}

void Form1Handlers::wireGrids(const std::vector<DataGridView*>& grids) {
    // Entering the zone, keypad and scheduler grids; the two notification grids.
    for (DataGridView* g : grids) {
        // The grid is its own context object, so the connection ends with it.
        if (g->def().enter) connect(g, &DataGridView::entered, g, [g] { g->enterGrid(0); });
        if (g->objectName() == QLatin1String(kAlarmNotificationGrid) || g->objectName() == QLatin1String("dataGridView47"))
            setupNotificationGrid(g);
    }
}

// ---- Files ----

void Form1Handlers::englishToolStripMenuItem_Click(int slot) {
    // The new language is made active before the settings and texts are refreshed, and the check
    // mark moves last. A slot outside 0 to 17 changes nothing.
    if (slot < 0 || slot >= 18) return;
    if (commands.setActiveLanguage) commands.setActiveLanguage(slot);
    call(commands.ShowTarvikSettings);
    call(commands.UpdateText);
    checkLanguageItem(slot);
}

void Form1Handlers::checkLanguageItem(int slot) {
    // Unticks the other items as well as ticking the chosen one. setChecked raises toggled but not
    // triggered, so this does not run the language handler again.
    for (int i = 0; i < 18; ++i)
        if (ui_.languageItems[i]) ui_.languageItems[i]->setChecked(i == slot);
}

void Form1Handlers::exitToolStripMenuItem_Click() { window_->close(); }

// ---- Shell tabs ----

namespace {
// A missing page, or one that is no longer in the tab widget, leaves the current tab as it is. A
// real change comes back through currentChanged to shellTabShown(), which moves the check mark.
void selectShellTab(QTabWidget* shell, QWidget* page) {
    if (!shell || !page) return;
    const int i = shell->indexOf(page);
    if (i >= 0) shell->setCurrentIndex(i);
}
} // namespace

void Form1Handlers::ConfigButton_Click() { selectShellTab(ui_.tabControl12, ui_.control("tpShellStart")); }
void Form1Handlers::SetupButton_Click() { selectShellTab(ui_.tabControl12, ui_.control("tpShellSetup")); }
void Form1Handlers::UpdateButton_Click() { selectShellTab(ui_.tabControl12, ui_.control("tpShellUpdate")); }
void Form1Handlers::HelpButton_Click() { selectShellTab(ui_.tabControl12, ui_.control("tpShellHelp")); }

// Pages are matched by object name rather than by index, so removing or reordering tabs does not
// upset the marks. With index -1 there is no page and the four items are unticked.
void Form1Handlers::shellTabShown(int index) {
    if (!ui_.tabControl12) return;
    QWidget* page = ui_.tabControl12->widget(index);
    const std::pair<const char*, QAction*> items[] = {{"tpShellStart", ui_.startPageItem},
                                                      {"tpShellSetup", ui_.setupItem},
                                                      {"tpShellUpdate", ui_.updateItem},
                                                      {"tpShellHelp", ui_.helpAndSupportItem}};
    for (auto [name, item] : items)
        if (item) item->setChecked(page && page->objectName() == name);
}

void Form1Handlers::QSGuide_label_Click() {
    // The help tab belongs to no device, so the guide cannot start from here.
    showMessage(QMessageBox::Information, texts::translate("Information"), texts::translate("Please select specified device first."));
}

void Form1Handlers::OpenManager_label_Click() {
    // An unset anyConfigurationLoaded counts as nothing loaded, and the tool is then opened.
    if (commands.anyConfigurationLoaded && commands.anyConfigurationLoaded()) {
        showMessage(QMessageBox::Information, texts::translate("Information"),
                    texts::translate("Can not start Manager Tool - device configuration is in edit mode."));
        return;
    }
    call(commands.openManagerTool);
}

void Form1Handlers::pictureBox12_Click() {
    const QString address = commands.cloudPageAddress ? commands.cloudPageAddress() : QString();
    if (address.isEmpty()) return;
    const QString word = commands.cloudProductWord ? commands.cloudProductWord() : QString();
    // The word is percent-encoded so that its characters cannot split the query: "A&B" is sent as
    // "A%26B".
    const QUrl url(address + "?ref=" + QString::fromLatin1(QUrl::toPercentEncoding(word)));
    // openUrl passes other schemes, such as file, to whatever program the desktop has for them, so
    // a setting that is not a web address is dropped here.
    if (url.isValid() && (url.scheme() == "https" || url.scheme() == "http")) QDesktopServices::openUrl(url);
}

// Watches events without consuming them: its own branches return false, so the widget still
// handles the event afterwards. For paint events this means that the drawing done here lies
// beneath what the widget paints itself.
bool Form1Handlers::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A changed spacer width asks for another layout and leads back here. This settles because the
    // same texts give the same widths, and setting an unchanged width requests nothing.
    if (w && w == ui_.statusStrip1 && event->type() == QEvent::LayoutRequest) {
        resizeDisplaySpacer();
        resizeUsbSpacer();
        return false;
    }
    // The ToParent events tell that the bar itself was shown or hidden. Plain Show and Hide also
    // arrive when the whole window appears or disappears, which must not switch the action.
    if (w && w == ui_.progressBar && ui_.progressAction &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        ui_.progressAction->setVisible(event->type() == QEvent::ShowToParent);
        return false;
    }
    if (w && w == ui_.panel117 && event->type() == QEvent::Paint) {
        // The header picture chosen by the settings (none: the bar's own colour).
        const QString picture = w->property("headerPicture").toString();
        if (!picture.isEmpty()) {
            // The picture is loaded when the path changes, not at every paint. A file that cannot
            // be read leaves a null pixmap, which is not drawn and not tried again until the path
            // differs.
            if (headerPicturePath_ != picture) {
                headerPicturePath_ = picture;
                headerPicture_ = QPixmap(picture);
            }
            if (!headerPicture_.isNull()) {
                QPainter p(w);
                // The pixmap is stretched to the whole panel, without keeping its proportions.
                p.drawPixmap(w->rect(), headerPicture_);
            }
        }
        return false;
    }
    if (w && event->type() == QEvent::Paint && w->objectName() == "ConfigDraft") {
        paintStartPageSeparator(w);
        return false;
    }
    // Labels have no clicked signal, so the release of the mouse stands for one. The names must
    // match those that wire() puts under the filter; a name listed in only one of the two places
    // does nothing.
    if (w && event->type() == QEvent::MouseButtonRelease) {
        const QString name = w->objectName();
        if (name == "QSGuide_label") QSGuide_label_Click();
        else if (name == "OpenManager_label") OpenManager_label_Click();
        else if (name == "ReleaseNotes_label") call(commands.ReleaseNotes_label_Click);
        else if (name == "RunUpdate_label") call(commands.RunUpdate_label_Click);
        else if (name == "OpenHelp_label") call(commands.OpenHelp_label_Click);
        else if (name == "pictureBox12") pictureBox12_Click();
    }
    return QObject::eventFilter(watched, event);
}

void Form1Handlers::setRemotePanelOffered(bool offered) {
    remotePanelOffered_ = offered;
    // Asks for a repaint, since the flag is read only when the page is painted.
    if (QWidget* draft = ui_.control("ConfigDraft")) draft->update();
}

void Form1Handlers::paintStartPageSeparator(QWidget* draft) {
    // Offered: set by the window, or the indication manager's remote panel is on the page.
    QWidget* remote = draft->findChild<QWidget*>("remotePanel");
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // a parent is not on show.
    if (!remotePanelOffered_ && !(remote && !remote->isHidden())) return;
    QPainter p(draft);
    p.setPen(QPen(QColor(53, 100, 154), 1));
    p.drawLine(378, 70, 378, 430);
}

QStringList Form1Handlers::GetDeviceList() const {
    QStringList names;
    for (const SelectDeviceItem& item : ui_.selectDeviceItems)
        if (item.action->isVisible()) names << item.action->text();
    return names;
}

void Form1Handlers::ShowTabFromWarningsTable(int tab, int deviceCode) {
    const char* pages[] = {"tpVitrolMainSettings", "tpVitrolInputsOutputs", "tpVitrolGprs", "tpVitrolSchedulers",
                           "tpVitrolSystem"};
    // Sets the highest tab allowed for the model and so guards the array access below: tab 4
    // passes for code 13, but for code 5 the limit is 3 and the call returns.
    const int last = (deviceCode == 13 || deviceCode == 21) ? 4 : 3;
    if (tab < 0 || tab > last || !ui_.tabControl4) return;
    const int i = ui_.tabControl4->indexOf(ui_.control(pages[tab]));
    if (i >= 0) ui_.tabControl4->setCurrentIndex(i); // a tab the display mode removed stays unselected
}

// ---- Status strip ----

void Form1Handlers::setUsbStateText(const QString& text) {
    if (!ui_.usbStateLabel) return;
    ui_.usbStateLabel->setText(text);
    resizeUsbSpacer();
}

void Form1Handlers::resizeUsbSpacer() {
    if (!ui_.usbStateLabel || !ui_.usbSplitButton || !ui_.statusSpacer3) return;
    // Label, button and spacer share 140 pixels. With 80 and 40 taken the spacer gets 20; with 100
    // and 50 the rest is -10, and a gap of 2 is kept instead.
    const int w = 140 - ui_.usbStateLabel->sizeHint().width() - ui_.usbSplitButton->sizeHint().width();
    ui_.statusSpacer3->setFixedWidth(w < 0 ? 2 : w);
}

void Form1Handlers::setDisplayModeText(const QString& text) {
    if (!ui_.displayModeDropDown) return;
    ui_.displayModeDropDown->setText(text);
    resizeDisplaySpacer();
}

void Form1Handlers::resizeDisplaySpacer() {
    if (!ui_.displayModeDropDown || !ui_.statusSpacer1) return;
    // The button is as wide as its text with the padding and the arrow of its style sheet.
    QToolButton* b = ui_.displayModeDropDown;
    // The width is fixed first because the spacer is worked out from the button's new width, read
    // back below.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 36);
    const int w = b->width();
    // Both branches come to 238 - w, so button and spacer together keep 238 pixels: a button of
    // 120 leaves 118, one of 150 leaves 88. Past 238 the spacer stays at 0 and the strip grows.
    ui_.statusSpacer1->setFixedSize(std::max(0, w > 138 ? 100 - (w - 138) : 100 + (138 - w)), 19);
}

// ---- Change tracking ----

bool Form1Handlers::filling() const { return commands.pageBeingFilled && commands.pageBeingFilled(); }

// Filling a page raises the same signals as typing does. The test keeps those from being reported
// as edits; an unset pageBeingFilled counts as not filling.
void Form1Handlers::ValueChanged() {
    if (filling()) return;
    call(commands.ValueChanged);
}

// Only the report is held back during filling. The rules below still run, so a freshly filled page
// gets the right echo modes and locks.
void Form1Handlers::TextValue_Changed(QObject* sender) {
    ValueChanged();
    for (const auto& box : clearWhileEmpty_)
        if (box && box == sender) box->setEchoMode(box->text().isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    for (const ChoiceLock& rule : choiceLocks_) {
        if (!rule.choice || !rule.check || rule.choice != sender) continue;
        const QString text = rule.choice->currentText();
        // The digits are looked for anywhere in the text, so "12" locks as well as "2". The first
        // entry locks whatever it says.
        const bool lock = rule.choice->currentIndex() == 0 || text.contains('2') || text.contains('3');
        // An unlocked check is cleared as well as enabled, which drops an earlier tick. Code that
        // fills both controls must therefore set the choice before the check.
        rule.check->setChecked(lock);
        rule.check->setEnabled(!lock);
    }
}

// As with texts, the enabling rules also run while a page is being filled, so the boxes match the
// loaded check.
void Form1Handlers::CheckValue_Changed(QObject* sender) {
    ValueChanged();
    for (const CheckEnables& rule : checkEnables_) {
        if (!rule.check || rule.check != sender) continue;
        for (const auto& box : rule.boxes)
            if (box) box->setEnabled(rule.check->isChecked());
    }
}

// Unlike the text and check handlers, this one leaves before its rule while a page is being
// filled. Loading the notification grid thus does not overwrite the zone table.
void Form1Handlers::CellValue_Changed(DataGridView* grid, int row, int column) {
    if (filling()) return;
    ValueChanged();
    if (grid && grid->objectName() == kAlarmNotificationGrid) notificationRuleForWirelessZones(grid, row, column);
}

// In the alarm-panel notification grid, the users ticked for the wireless-sensor event row switch
// the zone and tamper of every "14" wireless device on or off.
void Form1Handlers::notificationRuleForWirelessZones(DataGridView* grid, int row, int column) {
    const int layout = commands.shownLayoutIndex ? commands.shownLayoutIndex() : 0;
    // The event's row depends on the layout: 21 from layout 13 on, 20 below that. An unset
    // shownLayoutIndex counts as layout 0 and gives row 20.
    if (row != (layout >= 13 ? 21 : 20)) return;
    DataTable* table = grid->table();
    const int first = table->columnIndex("U1TS");
    // The grid column is translated to a table column before the range test. Ten user columns
    // start at "U1TS": if that were table column 5, edits in 5 to 14 would count and others would
    // be ignored.
    const int tableColumn = grid->columns()->tableColumn(column);
    if (first < 0 || tableColumn < first || tableColumn >= first + 10) return;
    bool any = false;
    // The whole row is read again, not just the edited cell. Unticking one of two users keeps the
    // zones on; unticking the last one turns them off.
    for (int u = 0; u < 10; ++u) any = any || table->isYes(row, first + u);
    DataTable* zones = ui_.NewDataSet ? ui_.NewDataSet->table(kWirelessZonesTable) : nullptr;
    if (!zones) return;
    for (int r = 0; r < zones->rowCount(); ++r) {
        // Only the start of the text counts: "1402" matches, "2114" does not.
        if (!zones->value(r, 0).toString().startsWith("14")) continue;
        zones->setValue(r, kZoneStatusColumn, any ? 1 : 0);
        zones->setValue(r, kZoneTamperStateColumn, any ? 1 : 0);
    }
}

// The copy is made even while a page is being filled, so the target follows loaded values too.
// Setting a text that is already there raises no textChanged, so two boxes that mirror each other
// come to rest.
void Form1Handlers::Account_Changed(QObject* sender) {
    ValueChanged();
    for (const Mirror& m : mirrors_)
        if (m.source && m.target && m.source == sender) m.target->setText(m.source->text());
}

// ---- Rules registered by pages ----

void Form1Handlers::addClearWhileEmpty(QLineEdit* box) {
    if (!box) return;
    // The state is set at once for the present text, but no signal is connected here. Later
    // changes take effect only if the box reports them through TextValue_Changed().
    clearWhileEmpty_.push_back(box);
    box->setEchoMode(box->text().isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void Form1Handlers::addChoiceLocksCheck(QComboBox* choice, QAbstractButton* check) {
    // Nothing is applied on registration: the lock takes effect when the choice next reports a
    // change through TextValue_Changed().
    if (choice && check) choiceLocks_.push_back({choice, check});
}

void Form1Handlers::addCheckEnables(QAbstractButton* check, std::vector<QWidget*> boxes) {
    if (!check) return;
    // The boxes keep their present state until the check next reports through
    // CheckValue_Changed(). Null entries may be in the list, as they are skipped there.
    CheckEnables rule{check, {}};
    for (QWidget* b : boxes) rule.boxes.emplace_back(b);
    checkEnables_.push_back(std::move(rule));
}

void Form1Handlers::addAccountMirror(QLineEdit* source, QLineEdit* target) {
    if (!source || !target) return;
    // Registering copies nothing yet; the target is first written when the source's text next
    // changes.
    mirrors_.push_back({source, target});
    connect(source, &QLineEdit::textChanged, this, [this, source] { Account_Changed(source); });
}

void Form1Handlers::addPasswordReveal(QAbstractButton* button, QLineEdit* box) {
    if (!button || !box) return;
    // The button may outlive the box, so the handlers hold it through a QPointer and do nothing
    // once it is gone.
    QPointer<QLineEdit> target(box);
    connect(button, &QAbstractButton::pressed, this, [target] { // button_MouseDown
        if (target) target->setEchoMode(QLineEdit::Normal);
    });
    connect(button, &QAbstractButton::released, this, [target] { // button_MouseUp
        if (target) target->setEchoMode(QLineEdit::Password);
    });
}

void Form1Handlers::addHint(QAbstractButton* check, QWidget* box, QWidget* icon, QWidget* text) {
    if (!check) return;
    // The check can be held as a bare pointer because its connection ends when it is destroyed.
    // The other three may go earlier and are tested; each of them may also be null from the start.
    auto apply = [check, box = QPointer<QWidget>(box), icon = QPointer<QWidget>(icon), text = QPointer<QWidget>(text)] {
        const bool on = check->isChecked();
        if (box) box->setEnabled(on);
        if (icon) icon->setVisible(on);
        if (text) text->setVisible(on);
    };
    connect(check, &QAbstractButton::toggled, this, apply);
    // Runs once by hand, since toggled is raised only by a change and the controls must match the
    // present state.
    apply();
}

void Form1Handlers::addRadioEnablesPanel(QAbstractButton* radio, QWidget* panel) {
    if (!radio || !panel) return;
    QPointer<QWidget> target(panel);
    // A radio button also raises toggled when another one in its group is chosen, so the panel is
    // disabled then without further code.
    connect(radio, &QAbstractButton::toggled, this, [target](bool on) {
        if (target) target->setEnabled(on);
    });
    panel->setEnabled(radio->isChecked());
}

void Form1Handlers::setupNotificationGrid(DataGridView* grid) {
    grid->setProperty("handCursor", true);
    connect(grid, &DataGridView::columnHeaderDoubleClicked, this,
            [this, grid](int column) { columnHeaderDoubleClick(grid, column); });
}

void Form1Handlers::columnHeaderDoubleClick(DataGridView* grid, int column) {
    // The first two columns and those without check boxes are left alone, as are read-only ones
    // below.
    if (column < 2 || grid->columns()->kind(column) != GridColumnKind::Check) return;
    if (grid->columns()->columnReadOnly(column)) return;
    DataTable* table = grid->table();
    const int tc = grid->columns()->tableColumn(column);
    if (!table || tc < 0 || table->rowCount() == 0) return;
    // The first row decides for the whole column: with yes, no, yes every row becomes no, and with
    // no, yes, yes every row becomes yes. Rows are not inverted one by one, so a second double
    // click does not bring back a mixed column.
    const bool target = !table->isYes(0, tc);
    for (int r = 0; r < table->rowCount(); ++r) table->setValue(r, tc, target);
}
