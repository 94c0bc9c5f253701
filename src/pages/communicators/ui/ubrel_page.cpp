/*
 * Runs the Ubrel page on the communicator controls shared with the Wendar and Yarlo pages.
 * ubrel_page sets the header and has ubrel_pradzia cut the shared tabs and grids down to what the
 * Ubrel uses, and leave puts them back from the recorded tab pages and undo steps.
 * ubrel_RefreshValues moves the settings from the image to the controls, and ubrel_RenewVariables
 * moves them back. The Connect button starts the read through link_, which is given this page as
 * its last argument.
 */
#include "pages/communicators/ui/ubrel_page.h"

#include "core/pump/window_state.h"
#include "pages/communicators/ubrel_sections.h"
#include "pages/communicators/ui/wendar_controls.h"
#include "pages/communicators/ui/yarlo_controls.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"
#include "ui/dialogs/serial_setup.h"
#include "core/dataset/data_table.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QTabWidget>

namespace {

constexpr int kUbrel = 5;

// The three labels with empty text get their content at run time, from showPortText and
// showConnection.
const ControlDesc kSerialControls[] = {
    {"gbUbrelSerial", ControlKind::GroupBox, "tpCommConnection", -1, "Serial Connection", 0, ChildLayout::Form},
    {"lblUbrelPortCaption", ControlKind::Label, "gbUbrelSerial", -1, "Port"},
    {"lblUbrelPort", ControlKind::Label, "gbUbrelSerial", -1, ""},
    {"lblUbrelStateCaption", ControlKind::Label, "gbUbrelSerial", -1, "Status"},
    {"lblUbrelState", ControlKind::Label, "gbUbrelSerial", -1, ""},
    {"lblUbrelVersionCaption", ControlKind::Label, "gbUbrelSerial", -1, "Version"},
    {"lblUbrelVersion", ControlKind::Label, "gbUbrelSerial", -1, ""},
    {"pnUbrelButtons", ControlKind::Panel, "gbUbrelSerial", -1, "", 0, ChildLayout::HBox},
    {"btnUbrelConnect", ControlKind::Button, "pnUbrelButtons", -1, "Connect"},
    {"btnUbrelSetCom", ControlKind::Button, "pnUbrelButtons", -1, "Set COM"},
};

// What the Ubrel shows of the communicator controls; every other control of the Wendar and Yarlo
// tables placed straight on a tab page is hidden while the Ubrel page shows.
const QSet<QString>& ubrelControls() {
    static const QSet<QString> k = {"gbCommTiming", "gbCommSmsRecipients", "gbCommSystemAction", "button49",
                                    "gridCommSmsXyz", "gridCommSmsQ", "gridCommSmsGg", "gridCommSmsCcc"};
    return k;
}

// The tab pages of the communicator tab control the Ubrel leaves out.
constexpr const char* kHiddenTabs[] = {
    "tpCommSystemParameters", "tpCommSystemSecurityPanel", "tpCommSystemAdvancedVoice", "tpCommSystemDataLinkTest",
    "tpCommMessagingKeypad",  "tpCommIpCsd",               "tpCommInputsOutputs",       "tpCommCall",
    "tpCommEventsLog",        "tpCommDeveloping",
};

// The tables: grid, its table, rows, ID and message limits.
struct UbrelGrid {
    const char* grid;
    const char* table;
    int rows;
    int idLength;
    int messageLength;
};
constexpr UbrelGrid kGrids[] = {
    {"gridCommSmsQ", "TableQ", ubrel::kQualifierRows, 1, 7},
    {"gridCommSmsXyz", "TableXYZ", ubrel::kEventCodeRows, 3, 23},
    {"gridCommSmsCcc", "TableCCC", ubrel::kZoneRows, 3, 7},
    {"gridCommSmsGg", "TableGG", ubrel::kGroupRows, 2, 7},
};

} // namespace

// The buffer and host in the window struct are dereferenced here and must be set. The builder may
// be null, in which case the control lookup returns null and no controls are built.
UbrelPage::UbrelPage(CIDMsgObj& image, WendarPageWindow w, WendarPage& shared, legacy::SerialPort& port,
                     legacy::SerialSettings& settings, QObject* parent)
    : QObject(parent), image_(image), w_(std::move(w)), shared_(shared), settings_(settings),
      controls_([b = w_.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      link_(*w_.buffer, image_, port, *w_.host, *this) {
    // The serial controls are built just once; if the group box already exists, the present
    // controls are used.
    if (w_.builder && !w_.builder->widget(QStringLiteral("gbUbrelSerial")))
        w_.builder->build({CaptionSection::Wendar, kSerialControls});
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("btnUbrelConnect"))))
        connect(b, &QAbstractButton::clicked, this, [this] { link_.ubrel_read_settings(); });
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.widget(QStringLiteral("btnUbrelSetCom"))))
        connect(b, &QAbstractButton::clicked, this, &UbrelPage::openSerialSetup);
    // An empty state hides the status and version labels until there is something to show.
    showConnection(QString(), QString());
    showPortText();
}

UbrelPage::~UbrelPage() = default;

// Any selection other than the remote record falls back to the USB record.
DevicePageRecord& UbrelPage::shown() {
    return w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// A path "COM3" with a rate of 9600 shows as "COM3, 9600".
void UbrelPage::showPortText() {
    controls_.setText(QStringLiteral("lblUbrelPort"),
                      settings_.portPath + QStringLiteral(", ") + QString::number(settings_.BAUD_RATE));
}

// Hides a widget and records how to show it again. A widget that is already hidden gets no undo
// step, otherwise leave would reveal something the Ubrel page had not hidden.
void UbrelPage::hideForUbrel(QWidget* w) {
    // isHidden tells whether the widget itself was hidden. A widget on a tab page that isn't
    // selected is not visible either, but still has to be hidden here.
    if (!w || w->isHidden()) return;
    w->setVisible(false);
    // The guarded pointer turns null if the widget is destroyed first, and the step then does
    // nothing.
    undo_.push_back([p = QPointer<QWidget>(w)] {
        if (p) p->setVisible(true);
    });
}

// Needs no undo step, because ubrel_pradzia records the complete set of tab pages before it
// removes one.
void UbrelPage::removeTab(QWidget* page) {
    if (page) setTabPagePresent(page, false);
}

// Brings the shared controls back to the state recorded by ubrel_pradzia. With nothing recorded it
// does nothing, so it may be called at any time, also twice in a row.
void UbrelPage::leave() {
    // Every communicator tab control gets back its tab pages, in their order.
    for (const TabSet& set : tabsBefore_) {
        if (!set.tabs) continue;
        // The pages are taken out first and then added in the recorded order; adding just the
        // missing ones would put them at the end.
        for (QWidget* page : tabPagesOf(set.tabs)) setTabPagePresent(page, false);
        for (const auto& [page, caption] : set.pages)
            if (page) set.tabs->addTab(page, caption);
    }
    tabsBefore_.clear();
    // Undo steps run from the last change to the first. Each is taken off the list before it runs.
    while (!undo_.empty()) {
        auto step = std::move(undo_.back());
        undo_.pop_back();
        step();
    }
}

// Reduces the shared communicator controls to the Ubrel's set, recording each hidden widget and
// changed header for leave.
void UbrelPage::ubrel_pradzia() {
    // Undoes an earlier call first. Otherwise a second call would record the already reduced tabs
    // as the original ones, and the removed pages could not come back.
    leave();
    if (w_.tabs) {
        QList<QTabWidget*> all = w_.tabs->findChildren<QTabWidget*>();
        // findChildren returns descendants, so the outer tab control has to be added by hand.
        all.prepend(w_.tabs);
        for (QTabWidget* t : all) {
            TabSet set{t, {}};
            // The caption is recorded with the page because addTab needs it when the page returns.
            for (int i = 0; i < t->count(); ++i) set.pages.emplace_back(t->widget(i), t->tabText(i));
            tabsBefore_.push_back(std::move(set));
        }
    }
    // The serial connection tab is the Ubrel's start page.
    if (QWidget* start = controls_.widget(QStringLiteral("tpCommConnection")); start && w_.tabs) {
        // The start page may be absent from the tab control; it is then put in front.
        if (w_.tabs->indexOf(start) < 0) w_.tabs->insertTab(0, start, texts::translate("Serial Connection"));
    }
    for (const char* tab : kHiddenTabs) removeTab(controls_.widget(QString::fromLatin1(tab)));
    for (const ControlTable& table : {wendarSectionControls(), yarloSectionControls(), yarloMoreControls()})
        for (const ControlDesc& d : table.rows) {
            const QString name = QString::fromLatin1(d.name);
            // Controls nested in a group are skipped: they disappear with their parent and keep
            // their own hidden state.
            if (ubrelControls().contains(name) || !QString::fromLatin1(d.parent).startsWith(QStringLiteral("tp")))
                continue;
            hideForUbrel(controls_.widget(name));
        }
    hideForUbrel(controls_.widget(QStringLiteral("button261")));
    // The opposite case: this grid is needed here but may be hidden, so the undo step hides it
    // again.
    if (QWidget* q = controls_.widget(QStringLiteral("gridCommSmsQ")); q && q->isHidden()) {
        q->setVisible(true);
        undo_.push_back([p = QPointer<QWidget>(q)] {
            if (p) p->setVisible(false);
        });
    }
    // The tables: their rows, ID and message limits, the columns the Ubrel has not.
    for (const UbrelGrid& g : kGrids) {
        auto* grid = w_.builder ? w_.builder->get<DataGridView>(QString::fromLatin1(g.grid)) : nullptr;
        if (!grid || !grid->table()) continue;
        // Finds a grid column by the name of its table column. The callers below treat a negative
        // result as a column that isn't there.
        const auto column = [grid](const char* name) {
            return grid->columns()->gridColumn(grid->table()->columnIndex(QString::fromLatin1(name)));
        };
        if (const int c = column("ID"); c >= 0) grid->columns()->setMaxLength(c, g.idLength);
        if (const int c = column("Message"); c >= 0) grid->columns()->setMaxLength(c, g.messageLength);
        // User1 to User5 are hidden where they exist. A column that is already hidden gets no undo
        // step, so leave doesn't show it.
        for (int u = 1; u <= 5; ++u)
            if (const int c = grid->table()->columnIndex(QStringLiteral("User%1").arg(u)); c >= 0)
                if (const int gc = grid->columns()->gridColumn(c); gc >= 0 && !grid->isColumnHidden(gc)) {
                    grid->setColumnHidden(gc, true);
                    undo_.push_back([p = QPointer<DataGridView>(grid), gc] {
                        if (p) p->setColumnHidden(gc, false);
                    });
                }
        if (const int c = column("UserName"); c >= 0 && !grid->isColumnHidden(c)) {
            grid->setColumnHidden(c, true);
            undo_.push_back([p = QPointer<DataGridView>(grid), c] {
                if (p) p->setColumnHidden(c, false);
            });
        }
        const int idColumn = column("ID");
        // The names are compared as string views, since == on two char pointers would compare
        // addresses. The two other tables get an empty header here, which means their caption
        // stays.
        const QString header = std::string_view(g.table) == "TableQ"     ? texts::translate("Event Qualifier")
                               : std::string_view(g.table) == "TableXYZ" ? texts::field("eventCode_str") + " XYZ"
                                                                          : QString();
        if (idColumn >= 0 && !header.isEmpty()) {
            // leave has run by now, so the text saved here is the shared grid's own header and not
            // one set by an earlier Ubrel call.
            const QString before = grid->columns()->headerText(idColumn);
            grid->columns()->setHeaderText(idColumn, header);
            undo_.push_back([p = QPointer<DataGridView>(grid), idColumn, before] {
                if (p) p->columns()->setHeaderText(idColumn, before);
            });
        }
        // Row numbers show before any configuration is read.
        if (w_.dataSet && !shown().ConfigPresent)
            if (DataTable* t = w_.dataSet->table(QString::fromLatin1(g.table))) {
                // Done just while no configuration is present, so rows that were read are not
                // resized or renumbered.
                t->setRowCount(g.rows);
                for (int i = 0; i < g.rows; ++i) t->setValue(i, QStringLiteral("No."), QString::number(i + 1));
            }
    }
}

// Shows the Ubrel page for the selected record. The shared controls are rearranged before the
// start tab is selected, because ubrel_pradzia may first have to insert that tab.
void UbrelPage::ubrel_page() {
    DevicePageRecord& r = shown();
    r.PageDeviceCode = kUbrel;
    w_.host->pageMenuItems(kUbrel);
    // The version text is a view with its own length, so the length is passed on instead of
    // relying on a closing zero.
    const std::string_view fw = fieldText(r.FwVersionText);
    w_.host->showHeader(texts::field("Ubrel_str"),
                        r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(), r.ConnState,
                        w_.state->SelectedDevicePage == kRemoteRecord);
    ubrel_pradzia();
    showPortText();
    // Connect is disabled just when the record is connected and its device is an Ubrel. A
    // connection to another device leaves the button usable.
    setConnectEnabled(!(r.ConnState == 1 && r.DeviceCode == kUbrel));
    shared_.showCommunicatorTabs();
    shared_.selectTabPage(QStringLiteral("tpCommConnection"));
}

// Fills the controls from the image with the loading flag set. The flag's earlier value is
// restored rather than cleared, so a call made during a larger load doesn't end that load's state
// early.
void UbrelPage::ubrel_RefreshValues() {
    const bool loading = w_.host->loadingConfig();
    w_.host->setLoadingConfig(true);
    ubrel::SecUbrel_MessagingSettings(image_, controls_, w_.dataSet);
    ubrel::SecUbrel_System(image_, controls_);
    w_.host->setLoadingConfig(loading);
    // The texts read show whole.
    for (const UbrelGrid& g : kGrids)
        if (auto* grid = w_.builder ? w_.builder->get<DataGridView>(QString::fromLatin1(g.grid)) : nullptr)
            grid->resizeColumnsToContents();
}

// Grid edits are committed first, so that a cell still being edited is in the tables when the two
// SAVE calls collect the values.
void UbrelPage::ubrel_RenewVariables() {
    shared_.commitGridEdits();
    ubrel::SecUbrel_MessagingSettingsSAVE(image_, controls_, w_.dataSet);
    ubrel::SecUbrel_SystemSAVE(image_, controls_);
}

void UbrelPage::openSerialSetup() {
    auto* dialog = new Form2(settings_, legacy::availableSerialPorts(), w_.window);
    // open returns at once, so the dialog must delete itself on closing, and the port text is
    // refreshed from the accepted signal instead of after the call.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] { showPortText(); });
    dialog->open();
}

// Acts on the outer tab control, so the pages inside it are enabled or disabled together.
void UbrelPage::setPageEnabled(bool enabled) {
    if (w_.tabs) w_.tabs->setEnabled(enabled);
}

// The state decides the visibility of both pairs of labels: with an empty state a given version is
// hidden too.
void UbrelPage::showConnection(const QString& state, const QString& version) {
    controls_.setText(QStringLiteral("lblUbrelState"), state);
    controls_.setText(QStringLiteral("lblUbrelVersion"), version);
    for (const char* name : {"lblUbrelStateCaption", "lblUbrelState", "lblUbrelVersionCaption", "lblUbrelVersion"})
        controls_.setVisible(QString::fromLatin1(name), !state.isEmpty());
}

void UbrelPage::setConnectEnabled(bool enabled) { controls_.setEnabled(QStringLiteral("btnUbrelConnect"), enabled); }

// Works on the USB record whatever record is selected. The start page is updated in each call, the
// header just when the USB record is on screen as an Ubrel page. The start page gets the version
// even without a configuration, while the header then gets an empty one.
void UbrelPage::refreshIndications() {
    const DevicePageRecord& r = w_.buffer->records[kUsbRecord];
    const std::string_view fw = fieldText(r.FwVersionText);
    const QString text = QString::fromLatin1(fw.data(), qsizetype(fw.size()));
    w_.host->startPageDevice(texts::field("Ubrel_str"), text, r.ConnState);
    if (w_.host->isDevicePageShown() && w_.state->SelectedDevicePage == kUsbRecord && r.PageDeviceCode == kUbrel)
        w_.host->showHeader(texts::field("Ubrel_str"), r.ConfigPresent ? text : QString(), r.ConnState, false);
}

// The handler is optional; while none is set, the request is dropped.
void UbrelPage::setSelectDeviceMenuEnabled(bool enabled) {
    if (selectDeviceMenu) selectDeviceMenu(enabled);
}

// Passes the event on to an optional handler, as setSelectDeviceMenuEnabled does.
void UbrelPage::clearDeviceTime() {
    if (deviceTimeCleared) deviceTimeCleared();
}
