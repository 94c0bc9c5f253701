/*
 * Puts the Wendar settings on tab pages and controls shared with other communicator pages and
 * looked up by name through the builder. The constructor adds the log window and action buttons
 * and connects the signals. The start-up arrangement then fills lists and limits, and
 * wendar_page() sets visibility on each entry. Values travel between main_ and the controls
 * through logic_, while the layout, connection state and version come from the buffer record that
 * shown() picks. Tab selection, grid commit and validation also serve the Yarlo page. The two
 * action buttons send text commands over USB and leave FlagReadOrWrite to say which action is
 * pending.
 */
#include "pages/communicators/ui/wendar_page.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "core/pump/window_state.h"
#include "link/usb/usb_link.h"
#include "pages/communicators/ui/communicator_log_window.h"
#include "pages/communicators/ui/network_captions.h"
#include "pages/communicators/ui/wendar_controls.h"
#include "pages/communicators/ui/yarlo_controls.h"
#include "pages/communicators/ui/zerkin_controls.h"
#include "pages/communicators/wendar_versions.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QApplication>

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Written to the record's PageDeviceCode on page entry. Handlers of other pages on the same
// controls compare that field with their own code before acting.
constexpr int kWendar = 8;

// Finds the nearest tab control above a widget. The walk starts at the parent, so a tab control
// passed in yields the one around it, not itself. A null page or one outside any tab control gives
// null. Qt keeps pages in an inner stacked widget, so one parent step would not be enough.
QTabWidget* tabsOf(QWidget* page) {
    for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p)) return t;
    return nullptr;
}

// Choice lists of the page (fixed texts).
struct Choices {
    const char* combo;
    // The order matters: the position in the list is the combo index that other code works with.
    QStringList items;
};

} // namespace

// The members initialise in declaration order: w_ takes the moved window first, then controls_
// reads w_.builder, then logic_ takes controls_ and w_.dataSet. Reordering the fields in the class
// would make them read something not yet built. A null builder makes every control lookup return
// null.
WendarPage::WendarPage(CIDMsgObjWendar_MAIN& main, WendarPageWindow w, QObject* parent)
    : QObject(parent), main_(main), w_(std::move(w)),
      controls_([b = w_.builder](const QString& name) { return b ? b->widget(name) : nullptr; }), logic_(main_, controls_, w_.dataSet) {
    // The log window fills the "Events Log" tab page.
    if (QWidget* page = w_.builder ? w_.builder->widget(QStringLiteral("tpCommEventsLog")) : nullptr) {
        QWidget* content = tabPageContent(page);
        log_ = new CommunicatorLogWindow(content);
        if (!content->layout()) new QVBoxLayout(content);
        content->layout()->addWidget(log_);
        // Evaluated at each call, so the log window follows a switch between the USB and the
        // remote record.
        log_->pageDeviceCode = [this] { return shown().PageDeviceCode; };
        // The callbacks copy the host pointer, so the host has to stay alive as long as the log
        // window can call them.
        PageHost* host = w_.host;
        log_->chooseSaveFile = [host] { return host->chooseSaveFile(QStringLiteral("RTF Files(*.rtf)|*.rtf")); };
        log_->message = [host](const QString& text, const QString& title) {
            host->showMessage(text, title, MsgIcon::Information);
        };
    }
    // The "System Action" group of the system settings.
    if (QWidget* page = w_.builder ? w_.builder->widget(QStringLiteral("tpCommSystemSettings")) : nullptr) {
        static const ControlDesc kActions[] = {
            {"gbCommSystemAction", ControlKind::GroupBox, "tpCommSystemSettings", -1, "System Action", Tail,
             ChildLayout::HBox},
            {"button49", ControlKind::Button, "gbCommSystemAction", -1, "Reset to Default"},
            {"button261", ControlKind::Button, "gbCommSystemAction", -1, "Clear Event Buffer"},
        };
        (void)page;
        // The builder is shared, so an existing button49 means the group is already there and a
        // second one must not be built.
        if (!w_.builder->widget(QStringLiteral("button49"))) w_.builder->build({CaptionSection::Wendar, kActions});
    }
    // Has to come last, because the connections are made by control name and a button built after
    // this point would stay unconnected.
    wire();
}

WendarPage::~WendarPage() = default;

// Looks the record up afresh on each call. Any selection other than kRemoteRecord falls back to
// the USB record, so a reference kept across a change of selection would point to the previous
// one.
DevicePageRecord& WendarPage::shown() {
    return w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// The caption used in validation messages matches what the label shows now, with a translated
// default when the label yields no text.
QString WendarPage::passwordCaption() const {
    const QString c = controls_.text(QStringLiteral("lblCommSmsPassword"));
    return c.isEmpty() ? texts::translate("SMS Password") : c;
}

// Connects the controls that exist at this moment; a missing one is skipped without notice. These
// signals report changes only, so starting states are set separately by wendar_page() and
// loadAll().
void WendarPage::wire() {
    auto* period = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbCommTestPeriod")));
    if (period)
        connect(period, &QLineEdit::textChanged, this, [this](const QString& t) {
            // An empty result from trafficText() hides the label, so no blank caption is left
            // beside the test period.
            const QString traffic = wendar_sections::trafficText(t);
            controls_.setText(QStringLiteral("lblCommTraffic"), traffic);
            controls_.setVisible(QStringLiteral("lblCommTraffic"), !traffic.isEmpty());
        });
    if (auto* mode = qobject_cast<QComboBox*>(controls_.widget(QStringLiteral("cmbCommVoiceMode"))))
        connect(mode, &QComboBox::currentIndexChanged, this, [this] {
            // Qt also emits the index signal when code sets the combo. The two conditions keep the
            // handshake controls from being rearranged halfway through a load or before there is a
            // configuration.
            if (shown().ConfigPresent && !w_.host->loadingConfig()) logic_.showHandshakeSet(layout());
        });
    if (auto* panel = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("chkCommPanelPhoneEnabled"))))
        connect(panel, &QAbstractButton::toggled, this,
                [this](bool on) { controls_.setEnabled(QStringLiteral("tbCommPanelPhone"), on); });
    if (auto* link = qobject_cast<QLabel*>(controls_.widget(QStringLiteral("llCommChangePhones"))))
        connect(link, &QLabel::linkActivated, this, [this] { selectTabPage(QStringLiteral("tpCommInputsOutputs")); });
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("button49"))))
        connect(b, &QAbstractButton::clicked, this, &WendarPage::button49_Click);
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("button261"))))
        connect(b, &QAbstractButton::clicked, this, &WendarPage::button261_Click);
}

// Fills lists, places the inputs/outputs settings and sets input lengths. None of it depends on
// the record's layout, so it is not repeated on page entry.
void WendarPage::wendar_pradiniai_nustatymai() {
    const Choices kChoices[] = {
        {"cmbCommPrimaryChannel", {QStringLiteral("IP"), QStringLiteral("CSD")}},
        {"cmbCommBackupChannel", {QStringLiteral("IP"), QStringLiteral("CSD"), QStringLiteral("N/A")}},
        {"cmbCommReceiverProtocol", {QStringLiteral("Drumel"), QStringLiteral("Raroru")}},
        {"cmbCommOutputMode", {texts::translate("Normal"), texts::translate("Reports Tel.Line Loss")}},
        {"cmbCommVoiceMode", {QStringLiteral("Contact ID"), QStringLiteral("SCANCOM")}},
        {"cmbCommScancomChannels",
         {texts::translate("8 channel"), texts::translate("16 channel"), texts::translate("24 channel")}},
        {"cmbCommIpProtocol", {QStringLiteral("TCP"), QStringLiteral("UDP")}},
    };
    // Only an empty combo is filled. Replacing the items of a filled one would drop the current
    // selection and any list another page has put there.
    for (const Choices& c : kChoices)
        if (controls_.items(QString::fromLatin1(c.combo)).isEmpty()) controls_.setItems(QString::fromLatin1(c.combo), c.items);
    for (const char* tab : {"tpCommConnection", "tpCommDeveloping"})
        if (QWidget* p = controls_.widget(QString::fromLatin1(tab))) setTabPagePresent(p, false);
    // The inputs/outputs settings leave their hidden holder for the "Inputs / Outputs" page.
    QWidget* io = controls_.widget(QStringLiteral("tcCommIoSettings"));
    QWidget* ioPage = controls_.widget(QStringLiteral("tpCommInputsOutputs"));
    if (io && ioPage) {
        QWidget* content = tabPageContent(ioPage);
        // Adding the widget to the layout also makes the page content its parent. The parent test
        // therefore turns a second call into a no-op.
        if (io->parentWidget() != content) {
            if (!content->layout()) new QVBoxLayout(content);
            content->layout()->addWidget(io);
            // A layout does not show a widget that was hidden explicitly, so this call is needed
            // after the move.
            io->setVisible(true);
        }
    }
    // QLineEdit applies the limit to typed and assigned text alike: a five-character account set
    // from code would be cut to four. The limits must not be shorter than values that have to
    // survive a load and save.
    const struct {
        const char* box;
        int length;
    } kLimits[] = {{"tbCommSmsPassword", 4}, {"tbCommAccount", 4}, {"tbCommUnitId", 4},
                   {"tbCommLossCode1", 3},   {"tbCommLossCode2", 2}, {"tbCommLossCode3", 3},
                   {"tbCommRestoreCode1", 3}, {"tbCommRestoreCode2", 2}, {"tbCommRestoreCode3", 3}};
    for (const auto& l : kLimits)
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QString::fromLatin1(l.box)))) e->setMaxLength(l.length);
    // The 15 counts characters, not digits, so a leading plus sign uses one of them.
    for (const char* phone : {"tbCommSmsRecipient1", "tbCommSmsRecipient2", "tbCommSmsRecipient3", "tbCommSmsRecipient4",
                              "tbCommSmsRecipient5", "tbCommUserPhone1", "tbCommUserPhone2", "tbCommUserPhone3",
                              "tbCommCsdReceiver", "tbCommPanelPhone"})
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QString::fromLatin1(phone)))) e->setMaxLength(15);
    // QLabel emits linkActivated for an anchor in its text, so the caption needs the href even
    // though "#" leads nowhere. The slot connected in wire() ignores the target.
    if (auto* link = qobject_cast<QLabel*>(controls_.widget(QStringLiteral("llCommChangePhones"))))
        link->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(texts::translate("Change Phone Numbers...")));
}

// Rebuilds the visible state from nothing on each entry, because another page may have changed the
// same widgets since. The order is broad to fine: hide foreign controls, show own groups, apply
// the layout, set the tabs, then the grids and captions.
void WendarPage::wendar_page() {
    DevicePageRecord& r = shown();
    r.PageDeviceCode = kWendar;
    w_.host->pageMenuItems(kWendar);
    const std::string_view fw = fieldText(r.FwVersionText);
    // The firmware text is passed on only with a configuration present; otherwise the header
    // receives an empty string along with the connection state.
    w_.host->showHeader(texts::translate("Wendar"),
                        r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(), r.ConnState,
                        w_.state->SelectedDevicePage == kRemoteRecord);
    // The shared tabs: the Yarlo controls hidden, the Wendar groups shown, then the layout's.
    for (const ControlTable& t : {yarloSectionControls(), yarloMoreControls(), zerkinSectionControls()})
        for (const ControlDesc& d : t.rows)
            if (QWidget* wdg = controls_.widget(QString::fromLatin1(d.name))) wdg->setVisible(false);
    // Runs after the hiding loop, so a group named in both sets of tables ends up shown. Only
    // group boxes are touched; the controls inside are left to the layout step.
    for (const ControlDesc& d : wendarSectionControls().rows)
        if (d.kind == ControlKind::GroupBox)
            if (QWidget* wdg = controls_.widget(QString::fromLatin1(d.name))) wdg->setVisible(true);
    for (const char* tab : {"tpCommSystemDataLinkTest", "tpCommMessagingKeypad", "tpCommLan", "tpCommIp2", "tpCommIp3"})
        if (QWidget* p = controls_.widget(QString::fromLatin1(tab))) setTabPagePresent(p, false);
    // The callback reports tab pages and is deliberately empty here. Tab presence comes from
    // tabRows() in the next loop, where a page stays if its list contains the layout index.
    logic_.applyLayout(r.LayoutIndex, [](const QString&, bool) {});
    for (const LayoutVisibilityRow& t : wendar_sections::tabRows())
        if (QWidget* p = controls_.widget(QString::fromLatin1(t.control))) setTabPagePresent(p, t.shown.contains(r.LayoutIndex));
    // The check box signals only when it changes, so the phone field is brought in line with its
    // present state here.
    controls_.setEnabled(QStringLiteral("tbCommPanelPhone"), controls_.checked(QStringLiteral("chkCommPanelPhoneEnabled")));
    controls_.setVisible(QStringLiteral("lblCommTraffic"), !controls_.text(QStringLiteral("lblCommTraffic")).isEmpty());
    arrangeGrids(r.LayoutIndex);
    applyNetworkCaptions(w_.tabs, false);
    // Last, since it copies field visibility to the form captions; a field hidden after this call
    // would leave its caption standing.
    showCommunicatorTabs();
}

// Serves the other communicator pages too. Call it after the visibility of the fields is final.
void WendarPage::showCommunicatorTabs() {
    // A hidden field hides the caption its form row pairs with it.
    for (QFormLayout* form : w_.tabs->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            // isHidden() tells whether the field itself was hidden. isVisible() would also be
            // false for fields on a tab that is not in front, and their captions would vanish.
            // Rows lacking a label or field widget are left alone.
            if (label && field && label->widget() && field->widget())
                label->widget()->setVisible(!field->widget()->isHidden());
        }
    // The communicator tab control is the page shown; the shell and the other families' are not.
    for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4"})
        if (auto* other = w_.window->findChild<QTabWidget*>(QString::fromLatin1(name)); other && other != w_.tabs)
            other->setVisible(false);
    if (QWidget* strip = w_.window->findChild<QWidget*>(QStringLiteral("toolStrip1"))) strip->setVisible(true);
    w_.tabs->setVisible(true);
    // The first tab is the fallback: if the "System" page cannot be selected by the next call, the
    // control still stands on a defined tab.
    w_.tabs->setCurrentIndex(0);
    selectTabPage(QStringLiteral("tpCommSystem"));
}

void WendarPage::loadAll(int layoutIndex) {
    logic_.loadAll(layoutIndex);
    // Loading may change the traffic text and the check box or leave them as they were. In the
    // second case no signal comes, so both dependent states are set again from the values.
    controls_.setVisible(QStringLiteral("lblCommTraffic"), !controls_.text(QStringLiteral("lblCommTraffic")).isEmpty());
    controls_.setEnabled(QStringLiteral("tbCommPanelPhone"), controls_.checked(QStringLiteral("chkCommPanelPhoneEnabled")));
}

void WendarPage::saveAll(int layoutIndex) {
    // An open cell editor still holds its text outside the table, so the commit must precede the
    // save or the last typed value is lost.
    commitGridEdits();
    logic_.saveAll(layoutIndex);
}

// Walks up from the focused widget, taken as the cell editor, to the grid around it and moves the
// focus there. Losing focus makes the editor commit. With the focus on the grid itself, or outside
// any grid, nothing needs doing and nothing happens.
void WendarPage::commitGridEdits() {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* p = focus ? focus->parentWidget() : nullptr; p && p != w_.window; p = p->parentWidget())
        if (auto* g = qobject_cast<DataGridView*>(p)) {
            // isAncestorOf() holds only within one window, so a grid in a separate dialog keeps
            // its focus.
            if (w_.window->isAncestorOf(g)) g->setFocus();
            break;
        }
}

// Works on the view for limits and hidden columns, and on the tables only for row numbers. The
// layout decides whether the user columns show.
void WendarPage::arrangeGrids(int layout) {
    if (!w_.builder) return;
    // Column limits by table column: the event code and text, zone and group texts, user names.
    const struct {
        const char* grid;
        const char* column;
        int length;
    } kLimits[] = {{"gridCommSmsXyz", "ID", 4},     {"gridCommSmsXyz", "Message", 23}, {"gridCommSmsCcc", "ID", 3},
                   {"gridCommSmsCcc", "Message", 7}, {"gridCommSmsCcc", "UserName", 7}, {"gridCommSmsGg", "ID", 2},
                   {"gridCommSmsGg", "Message", 7}};
    // Translates a table column name to the column position in the grid, which may differ. It
    // gives -1 without a grid or table, and the callers skip such a column.
    const auto gridColumn = [](DataGridView* g, const QString& column) {
        return g && g->table() ? g->columns()->gridColumn(g->table()->columnIndex(column)) : -1;
    };
    for (const auto& l : kLimits) {
        auto* g = w_.builder->get<DataGridView>(QString::fromLatin1(l.grid));
        if (const int c = gridColumn(g, QString::fromLatin1(l.column)); c >= 0) g->columns()->setMaxLength(c, l.length);
    }
    if (auto* g = w_.builder->get<DataGridView>(QStringLiteral("gridCommSmsXyz")))
        for (int u = 1; u <= 5; ++u)
            if (const int c = gridColumn(g, QStringLiteral("User%1").arg(u)); c >= 0)
                g->setColumnHidden(c, !wendar_sections::eventUsersShown(layout));
    if (auto* g = w_.builder->get<DataGridView>(QStringLiteral("gridCommSmsCcc")))
        if (const int c = gridColumn(g, QStringLiteral("UserName")); c >= 0)
            g->setColumnHidden(c, !wendar_sections::zoneUserNamesShown(layout));
    // The Wendar keeps no table of its own in the fourth grid.
    if (auto* g = w_.builder->get<DataGridView>(QStringLiteral("gridCommSmsQ"))) g->setVisible(false);
    // Row numbers show before any configuration is read.
    if (w_.dataSet && !shown().ConfigPresent) {
        const struct {
            const char* table;
            int rows;
        } kTables[] = {{"TableXYZ", 32}, {"TableCCC", 32}, {"TableGG", 8}};
        // Only a table with a different row count is touched, so entering the page again does not
        // renumber it. For TableGG, row 0 gets "1" and row 7 gets "8". Once a configuration is
        // present the rows are left as loaded.
        for (const auto& t : kTables)
            if (DataTable* table = w_.dataSet->table(QString::fromLatin1(t.table)); table && table->rowCount() != t.rows) {
                table->setRowCount(t.rows);
                for (int i = 0; i < t.rows; ++i) table->setValue(i, QStringLiteral("No."), QString::number(i + 1));
            }
    }
}

// Brings a page to the front through all nested tab controls, from the inside out. For a page on
// an inner tab control that itself lies on an outer page, the first match selects the inner tab
// and the climb goes on to select the outer one. An unknown name changes nothing.
void WendarPage::selectTabPage(const QString& page) {
    QWidget* w = controls_.widget(page);
    for (QWidget* p = w; p && p != w_.window; p = p->parentWidget()) {
        QTabWidget* tabs = tabsOf(p);
        if (!tabs) break;
        // The widget is not itself a page of that tab control but something inside one, so the
        // climb continues to its parent.
        if (tabControlOf(p) != tabs) continue;
        const int i = tabs->indexOf(p);
        // A page taken out of its tab control has index -1. The outer tabs then stay as they are.
        if (i < 0) return;
        tabs->setCurrentIndex(i);
        // Jumping to the tab control skips the widgets between it and the page; the loop step then
        // goes on from its parent.
        p = tabs;
    }
}

bool WendarPage::validate() {
    CommunicatorValidationInput in;
    // PageDeviceCode is zero until a page has claimed the record; the record's DeviceCode then
    // picks the rules.
    in.deviceCode = shown().PageDeviceCode ? shown().PageDeviceCode : shown().DeviceCode;
    in.layoutIndex = layout();
    in.passwordCaption = passwordCaption();
    in.smsPassword = controls_.text(QStringLiteral("tbCommSmsPassword"));
    in.account = controls_.text(QStringLiteral("tbCommAccount"));
    return validateInput(in);
}

// Returns true when no rule fails. Otherwise it selects the page at fault before the message box
// opens, so the user sees the field behind the message. The result is false even when the failure
// carries no text.
bool WendarPage::validateInput(const CommunicatorValidationInput& in) {
    const auto failure = communicatorValidationFailure(in);
    if (!failure) return true;
    static const QHash<QString, QString> kTabPages = {
        {QStringLiteral("Inputs / Outputs"), QStringLiteral("tpCommInputsOutputs")},
        {QStringLiteral("System"), QStringLiteral("tpCommSystem")},
        {QStringLiteral("Settings"), QStringLiteral("tpCommSystemSettings")},
        {QStringLiteral("IP / CSD Settings"), QStringLiteral("tpCommIpCsd")},
    };
    // The last entry of the failure's tab path names the innermost page, and value() yields a
    // default instead of reading out of range when the path is empty. The keys are the
    // untranslated names.
    selectTabPage(kTabPages.value(failure->tabs.value(failure->tabs.size() - 1)));
    if (!failure->message.isEmpty()) w_.host->showMessage(failure->message, pumpText("Error"), MsgIcon::Error);
    return false;
}

// Clears the event buffer of a device on USB. A connected remote device gets the "not available
// yet" text; a remote one that is not connected falls through to the second test and gets the
// connection message.
void WendarPage::button261_Click() {
    usb::UsbLink& link = *w_.link;
    if (w_.state->SelectedDevicePage == kRemoteRecord && shown().ConnState == 1) {
        w_.host->showMessage(pumpText("Remote log clear") + ": " + pumpText("not available yet."), pumpText("Information"),
                             MsgIcon::Information);
        return;
    }
    if (w_.state->SelectedDevicePage != kUsbRecord || !link.hid().HidConnected() || shown().ConnState != 1) {
        w_.host->showMessage(pumpText("Comunication with Board Not Set! Check connection."), pumpText("Information"),
                             MsgIcon::Information);
        return;
    }
    link.host().DevicePageStatus(false);
    // Set before the command goes out, so that it is already in place when an answer arrives.
    link.FlagReadOrWrite = usb::kActLogFileClear;
    // The follow-up timer runs only for a command that was actually handed over.
    if (link.WriteToHid("clearlogfile\r")) link.timers().start(TimerId::FollowUp, 20000);
}

// Three routes share the button: remote devices are refused, the Ubrel is handed to ubrelReset,
// and the rest get the USB command. The ubrelReset callback must be set for the Ubrel route to do
// anything.
void WendarPage::button49_Click() {
    usb::UsbLink& link = *w_.link;
    DevicePageRecord& r = shown();
    const bool remote = w_.state->SelectedDevicePage == kRemoteRecord;
    const bool ubrel = r.PageDeviceCode == 5; // reached over its serial port, not over USB
    // A connected state is required on every route, but the HID link only on the plain USB one. A
    // Ubrel with ConnState 1 and no USB device therefore passes.
    if (r.ConnState != 1 || (!remote && !ubrel && !link.hid().HidConnected())) {
        w_.host->showMessage(pumpText("Comunication with Board Not Set! Check connection."), pumpText("Information"),
                             MsgIcon::Information);
        return;
    }
    if (remote) {
        w_.host->showMessage(pumpText("Not available for Remote Configuration."), pumpText("Information"),
                             MsgIcon::Information);
        return;
    }
    if (ubrel) {
        if (ubrelReset) ubrelReset();
        return;
    }
    link.FlagReadOrWrite = usb::kActResetToDefault;
    if (!link.WriteToHid("formatrecords\r")) return;
    // Posted after the write succeeded, so a command that was not sent leaves the page state
    // alone.
    postPageState(link.record(), PageStateCode::ResettingToDefault);
    // A reset the device takes without asking for the password is followed by a read; a refusal
    // goes through the handshake, whose pending action sends the reset again and reads.
    QTimer::singleShot(1000, this, [this] {
        usb::UsbLink& l = *w_.link;
        // An unchanged flag after the second means no other action has taken over, and the read
        // may start. If it changed meanwhile, this step leaves the newer action alone. Passing
        // this as context drops the call when the page is destroyed first.
        if (l.FlagReadOrWrite == usb::kActResetToDefault) {
            l.FlagReadOrWrite = usb::kActRead;
            if (l.WriteToHid("getdatadump\r")) l.timers().start(TimerId::ReadWatchdog, 2000);
        }
    });
}
