/*
 * Binds the widgets of the alarm-panel tabs, looked up by name, to the Morvik configuration while
 * device code 7 is shown. The constructor builds the section code and connects the signals; later
 * morvik_page sets out the tabs, loadAll fills them, and validate reads the grids and boxes back
 * for checking. Button clicks become USB commands, and status answers come back through the
 * updating methods. The methods share the record that rec() picks and the pending action in
 * FlagReadOrWrite. Device code 14 uses the same widgets, so many handlers return at once while
 * that code is set.
 */
#include "pages/alarm_panels/ui/morvik_page.h"

#include "core/error_log.h"
#include "core/paths.h"
#include "core/pump/pending_action.h"
#include "pages/common/page_helpers.h"
#include "pages/alarm_panels/ui/talvane_controls.h"
#include "pages/alarm_panels/ui/zone_schematics_window.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace n = morvik_names;
using namespace morvik_tables;

// wire() connects each control named here once, and sendCommand finds the row again by that name.
// The two btnAlarmServiceMode rows must keep this order, because sendCommand counts them: the
// first is sent to switch the mode on, the second to switch it off. Each command carries its own
// closing carriage return.
const std::vector<MorvikCommandRow>& morvikCommandRows() {
    // control               USB command            pending action       time-out ms
    static const std::vector<MorvikCommandRow> k = {
        {"btnAlarmGetLog", "ropen:system.log\r", kActEventLogRead, 10000},
        {"btnAlarmClearLog", "clearsystemlog\r", kActEventLogClear, 10000},
        {"btnAlarmCloudGetId", "smart id\r", kActCloudId, 10000},
        {"btnAlarmGetRfLog", "rfdopen\r", kActWirelessListRead, 10000},
        // The caption decides: "Enable Service Mode" turns it on, its opposite off.
        {"btnAlarmServiceMode", "servicemode:on\r", kActServiceModeOn, 1000},
        {"btnAlarmServiceMode", "servicemode:off\r", kActServiceModeOff, 1000},
    };
    return k;
}

namespace {

// The search starts at the parent, so a tab control passed in yields the tab control around it and
// not itself. selectTabPage relies on this to climb from inner tabs to outer ones. Null comes back
// when no tab control encloses the widget or the widget is null.
QTabWidget* tabsOf(QWidget* page) {
    for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p)) return t;
    return nullptr;
}

} // namespace

// The texts are kept in English and translated by the callers at the moment of use, so a language
// change needs nothing here. The references stay valid for the life of the program because both
// sets are static.
const ModuleTexts& moduleTexts(ModulePart part) {
    static const ModuleTexts kZones = {
        "Please select Skorvel zone!", "Selected zone will be disabled! Proceed?",
        "Skorvel Zones will be disabled! Proceed?",
        "Can not activate Skorvel zone: maximum supported number of zones in the system is reached"};
    static const ModuleTexts kOutputs = {
        "Please select Skorvel output!", "Selected output will be disabled! Proceed?",
        "Skorvel Outputs will be disabled! Proceed?",
        "Can not activate Skorvel output: maximum supported number of outputs in the system is reached"};
    return part == ModulePart::Zones ? kZones : kOutputs;
}

namespace {

// The entries of a keypad's DIP-switch choice: the switch combination of the newer keypad's
// revisions below 0.5 and from 0.5 (the status answers select one).
const QStringList& keypadDipEntries() {
    // The order of the entries carries meaning: a keypad's status view selects one by index, and
    // showKeypadDipPicture builds the picture's file name from index + 1, so entry 0 goes with
    // keypad_dip1.png and entry 1 with keypad_dip2.png.
    static const QStringList k = {QStringLiteral("Revision below 0.5"),
                                  QStringLiteral("Revision 0.5 or later")};
    return k;
}

// Zone and output columns whose bytes only some layouts have; -1 stands for a page without a
// configuration, which shows the newest layout's columns.
bool layoutHasColumn(const QString& column, int layout) {
    // Turning -1 into 99 passes every "from layout" test below and fails the one for layout 0.
    // Layout 5, for example, keeps the partition columns but drops Force and the alarm counts,
    // while "Armed ON" belongs to layout 0 alone.
    const int l = layout < 0 ? 99 : layout;
    if (column == QLatin1String("Force")) return l >= 9;
    if (column == QLatin1String("Partition") || column == QLatin1String("RFPartition")) return l >= 4;
    if (column.startsWith(QLatin1String("AlarmCountT"))) return l >= 17;
    if (column == QLatin1String("Armed ON")) return l == 0;
    return true;
}

// The most characters a cell takes: user codes 4, alarm counts 7.
int columnMaxLength(const QString& table, const QString& column) {
    if (table == QLatin1String("Table26") && column == QLatin1String("Password")) return 4;
    if (column.startsWith(QLatin1String("AlarmCountT"))) return 7;
    return 0;
}

// Columns of the shared zone grids that only the Talvane page shows.
bool talvaneOnlyColumn(const QString& table, const QString& column) {
    // The motion sensors' sensitivity and LED columns are the Morvik's too.
    if (table == QLatin1String("Table29")) return column == QLatin1String("powerT29");
    // Names are compared from their start, so one entry covers a whole numbered series. "Track"
    // does not reach names that begin with "TTrack", which is why both are listed, and
    // "Partition1" leaves the plain "Partition" column alone.
    static const char* const kPrefixes[] = {"Partition1", "Partition2", "Partition3", "Partition4", "Shared",
                                            "Track", "TTrack", "Confirm", "TamperState", "TamperStatus",
                                            "ZoneTypeT4", "ZoneStatus", "LED Indication", "PIR Sensitivity",
                                            "Ch.No.", "EnabledT"};
    for (const char* p : kPrefixes)
        if (column.startsWith(QLatin1String(p))) return true;
    // The notification grid's per-user, simultaneous and delivery-report columns; the user codes'
    // names and per-partition boxes (a Morvik code has one partition).
    static const QRegularExpression kUserColumn(QStringLiteral("^(U\\d+TS|SimulTS|DelivTS|Part\\dT26|UserNameT26)$"));
    // The pattern is anchored at both ends, so it takes U1TS, U10TS or Part3T26 but not a longer
    // name that merely contains one of them. It is static because this function runs for each
    // column of each grid on every fill.
    return kUserColumn.match(column).hasMatch() || column == QLatin1String("CID_Code"); // the event codes are fixed
}

// Keeps a small widget inside a text box at its left or right edge, clear of the text; hidden,
// it gives the room back.
class InsideBox final : public QObject {
public:
    // The box becomes the QObject parent, so the helper is deleted with it and callers need not
    // keep the pointer. The child is placed in coordinates counted from the box's top left corner,
    // so it is expected to be a child widget of the box.
    InsideBox(QLineEdit* box, QWidget* child, bool left) : QObject(box), box_(box), child_(child), left_(left) {
        box->installEventFilter(this);
        child->installEventFilter(this);
        place();
    }
    // Returning false lets both widgets still handle the event themselves. place() may widen the
    // box and so cause another resize, but the second run computes the same margins and minimum
    // width, and the chain ends there.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if ((watched == box_ && t == QEvent::Resize) || (watched == child_ && (t == QEvent::Show || t == QEvent::Hide)))
            place();
        return false;
    }

private:
    void place() {
        const int h = std::max(box_->height() - 4, 1);
        // A button is as wide as its caption, not as the style's smallest push button.
        const auto* button = qobject_cast<const QAbstractButton*>(child_);
        const int wanted = button ? button->fontMetrics().horizontalAdvance(button->text()) + 10 : child_->sizeHint().width();
        // The child is at least as wide as it is high, so a one-letter caption still gives a
        // square. With a box 24 pixels high and a caption 30 wide, h is 20 and w is 40; on the
        // right edge the child starts at the box width minus 42, and 42 pixels of text margin are
        // kept free.
        const int w = std::max(wanted, h);
        child_->setGeometry(left_ ? 2 : box_->width() - w - 2, 2, w, h);
        QMargins m = box_->textMargins();
        // isHidden tells whether the child itself was hidden. Testing isVisible instead would also
        // be false while the surrounding tab is not the current one, and the margin would be lost
        // there.
        const int room = child_->isHidden() ? 0 : w + 2;
        if (left_) m.setLeft(room);
        else m.setRight(room);
        box_->setTextMargins(m);
        // The box stays wide enough for seven digits beside the child, so a narrow layout cannot
        // squeeze the text out altogether.
        box_->setMinimumWidth(room + box_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    }
    QLineEdit* box_;
    QWidget* child_;
    bool left_;
};

// The password boxes of the page and the buttons that reveal them.
struct RevealPair {
    const char* button;
    const char* box;
};
constexpr RevealPair kRevealPairs[] = {
    {"btnAlarmSmsPasswordReveal", "tbAlarmSmsPassword"},
    {"btnAlarmMasterCodeReveal", "tbAlarmMasterCode"},
    {"btnAlarmConfigPasswordReveal", "tbAlarmConfigPassword"},
    {"btnAlarmGprsPasswordReveal", "tbAlarmGprsPassword"},
};

// These helpers take an index from 0 while the widget names count from 1: csdPlus(1) is
// lblAlarmCsdPlus2. The loops over the CSD marks therefore start at 1 to serve numbers 2 to 5.
QString userNumberMark(int i) { return QStringLiteral("lblAlarmUserNumberMark%1").arg(i + 1); }
QString csdNumber(int i) { return QStringLiteral("tbAlarmCsdNumber%1").arg(i + 1); }
QString csdPlus(int i) { return QStringLiteral("lblAlarmCsdPlus%1").arg(i + 1); }

} // namespace

// The control lookup and the grids are both built from w_, after the window parts have been moved
// into it, so w_ must be declared before controls_ and grids_ in the class. The data set is
// dereferenced here and must not be null; a null builder is tolerated, and each lookup then gives
// null.
MorvikPage::MorvikPage(ConfigStructureMAIN_Morvik& main, MorvikPageWindow window, QObject* parent)
    : QObject(parent), main_(main), w_(std::move(window)),
      controls_([b = w_.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      grids_(*w_.dataSet) {
    // The callbacks that capture this look up the selected page or record each time they are
    // called. The sections therefore follow a change between the USB and the remote record without
    // being built again.
    MorvikSectionEnv env;
    env.fileLoading = w_.fileLoading;
    env.nationalFormat = w_.nationalFormat;
    env.usbPageShown = [this] { return w_.state->SelectedDevicePage == kUsbRecord; };
    env.factorySmsPasswords = w_.factorySmsPasswords;
    env.validateGmtByPc = [](int hours) { return ValidateGMTbyPC(hours); };
    env.showTab = [this](const QString& page, bool shown) { setTabShown(page, shown); };
    env.headerFirmware = w_.headerFirmware;
    sections_ = std::make_unique<MorvikPageSections>(main_, controls_, grids_, env,
                                                     [this]() -> DevicePageRecord& { return rec(); });
    // Text still being typed in a cell is not yet in the table, and validate asks the grids to
    // commit before it reads them. The search begins at the parent of the focused widget, because
    // the open editor sits inside its grid. A grid outside this window is left alone.
    grids_.onCommitEdits = [this] {
        // An open cell editor commits when it loses the focus to its grid.
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* p = focus ? focus->parentWidget() : nullptr; p && p != w_.window; p = p->parentWidget())
            if (auto* g = qobject_cast<DataGridView*>(p)) {
                if (w_.window->isAncestorOf(g)) g->setFocus();
                break;
            }
    };
    wire();
    registerControlRules();
}

// Each rule is an optional callback and each widget may be absent; whatever is missing is skipped,
// so the page also works with a reduced set of controls.
void MorvikPage::registerControlRules() {
    const ControlRules& rules = w_.rules;
    for (const RevealPair& pair : kRevealPairs) {
        auto* button = control<QAbstractButton>(pair.button);
        auto* box = control<QLineEdit>(pair.box);
        if (!button || !box) continue;
        // Without a focus policy a click on the reveal button leaves the keyboard focus in the
        // password box, so typing can go on and the box sees no loss of focus.
        button->setFocusPolicy(Qt::NoFocus);
        new InsideBox(box, button, false);
        if (rules.passwordReveal) rules.passwordReveal(button, box);
    }
    if (rules.clearWhileEmpty)
        for (const QString& name : {n::smsPassword, n::configPassword})
            if (auto* box = control<QLineEdit>(name)) rules.clearWhileEmpty(box);
    // These are the same three widgets that updateDependants enables from the same check box. The
    // two lists must be changed together.
    if (auto* ms = control<QAbstractButton>(n::msMode); ms && rules.checkEnables) {
        std::vector<QWidget*> boxes;
        for (const char* name : {"gbAlarmMsCommunication", "tcAlarmMsStation", "tbAlarmMsAccount"})
            if (QWidget* box = control<QWidget>(name)) boxes.push_back(box);
        rules.checkEnables(ms, boxes);
    }
    // The phone-format marks beside the user numbers, the "+" before the CSD numbers 2-5.
    for (int i = 0; i < 5; ++i) {
        auto* box = control<QLineEdit>(n::userNumber(i));
        if (auto* mark = control<QLabel>(userNumberMark(i)); box && mark) new InsideBox(box, mark, false);
    }
    for (int i = 1; i < 5; ++i) {
        auto* box = control<QLineEdit>(csdNumber(i));
        if (auto* plus = control<QLabel>(csdPlus(i)); box && plus) new InsideBox(box, plus, true);
    }
    if (auto* hint = control<QLabel>(QStringLiteral("lblAlarmTelFormatHint"))) hint->setWordWrap(true);
    if (auto* imei = control<QLineEdit>(QStringLiteral("tbAlarmImei"))) imei->setReadOnly(true);
}

// A record whose PageDeviceCode is still 0 is treated as code 7, so the hint can be worked out
// before a page has been shown. The result depends on the national format, the station mode and
// the layout, so it has to be worked out again when one of them changes.
void MorvikPage::showTelFormatHint() {
    const DevicePageRecord& r = rec();
    const bool national = w_.nationalFormat && w_.nationalFormat();
    const TelFormatHint hint = ManageTelFormatForDevice(r.PageDeviceCode ? r.PageDeviceCode : 7, national,
                                                        controls_.checked(n::msMode), r.LayoutIndex);
    controls_.setText(QStringLiteral("lblAlarmTelFormatHint"), hint.text);
    controls_.setVisible(QStringLiteral("lblAlarmTelFormatHint"), !hint.text.isEmpty());
    for (int i = 0; i < 5; ++i) controls_.setVisible(userNumberMark(i), hint.fieldMarksShown);
    // The CSD numbers 2-5 take the international form only while the national format is off.
    for (int i = 1; i < 5; ++i) controls_.setVisible(csdPlus(i), !national);
}

void MorvikPage::applyLayoutCaptions() {
    // The first CSD number's label carries " 1" where the page shows numbers 2-5 beside it; the
    // caption is given in English, so a language change re-captions it either way.
    const DevicePageRecord& r = rec();
    controls_.setText(QStringLiteral("lblAlarmCsdNumber1"), r.ConfigPresent && r.LayoutIndex >= 15
                                                                ? QStringLiteral("Tel Number 1")
                                                                : QStringLiteral("Tel Number"));
}

// Code 14 is accepted as well as 7 because its page shows the same widget; an id from another
// device code is dropped.
void MorvikPage::setCloudId(std::uint8_t deviceCode, const QString& id) {
    if (deviceCode == 7 || deviceCode == 14) controls_.setText(n::cloudId, id);
}

void MorvikPage::setSmsLanguages(std::uint8_t deviceCode, const QStringList& items, int selected) {
    if (deviceCode != 7 && deviceCode != 14) return;
    // The list goes in before the index, since the index refers to the new entries.
    controls_.setItems(n::smsLanguage, items);
    controls_.setIndex(n::smsLanguage, selected);
    if (auto* box = control<QComboBox>(n::smsLanguage)) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

// Both the given device code and the page on show must be 7. Otherwise the shared widgets would be
// filled with Morvik values while another page is using them.
void MorvikPage::reloadPageSections(std::uint8_t deviceCode) {
    if (deviceCode != 7 || rec().PageDeviceCode != 7) return;
    // Filled again as a loaded page: the language choice and the text base stay as they are.
    const int before = w_.state->FlLoadingConfig;
    w_.state->FlLoadingConfig = 1;
    loadAll(true);
    // The earlier value is put back, not 0, so a call made during a load that is already running
    // leaves that load's mark in place.
    w_.state->FlLoadingConfig = before;
}

// The caption is more than decoration: sendCommand compares it with "Enable Service Mode" to
// decide which of the two commands a click sends. A different wording set here would make the
// button send the command for switching the mode off.
void MorvikPage::setServiceModeButton(const QString& text, bool tundelPage) {
    if (!tundelPage) controls_.setText(QStringLiteral("btnAlarmServiceMode"), text);
}

void MorvikPage::setImei(const QString& imei) { controls_.setText(QStringLiteral("tbAlarmImei"), imei); }

// Keypads that no status answer has reported, or that are not connected, keep their present text.
// The module revisions hold the older kind from index 1 and the newer kind from index 5, so keypad
// index 2 reads entry 3 or entry 7. updatingKeypadStatus uses the same offsets.
void MorvikPage::RenewRevision() {
    const DevicePageRecord& r = rec();
    for (int k = 0; k < kKeypadCount; ++k) {
        const std::uint8_t kind = keypadStatus_.kind(k);
        if (kind == kKeypadUnseen || !keypadStatus_.view(k).connected) continue;
        const bool newer = kind == kKeypadNewer;
        const QString revision = QString::fromUtf8(fieldText(r.ModuleRevisions[(newer ? 5 : 1) + k]));
        controls_.setText(QStringLiteral("lblAlarmKeypadVersion%1").arg(k + 1),
                          (newer ? QStringLiteral("Gosmar") : QStringLiteral("Vermask")) + QStringLiteral("  v") +
                              revision);
    }
}

// A selected page other than the remote one falls back to the USB record. The choice is made on
// each call, so a reference held while the selected page changes still points to the earlier
// record.
DevicePageRecord& MorvikPage::rec() const {
    return w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

// Completes what releaseWirelessDevice began. With read purpose 3, the slot remembered there is
// freed in the configuration if the device list now shows it empty. The slot is forgotten on every
// call, whatever the purpose, so a later list cannot free it by mistake. The tables are rebuilt
// for purposes 2, 3 and 5, and the wirelessListRefreshed callback gets the purpose in each case.
void MorvikPage::refreshWirelessList() {
    const int purpose = rec().ReadPurpose;
    if (purpose == 3 && releasedSlot_ >= 0 && releasedSlot_ < kWirelessSlots &&
        wirelessId(main_.WirelessDevices[releasedSlot_]).isEmpty())
        freeWirelessSlot(main_, releasedSlot_);
    releasedSlot_ = -1;
    sections_->refreshWirelessList();
    if (purpose == 2 || purpose == 3 || purpose == 5) {
        sections_->reloadWirelessTables();
        if (w_.seams.keyfobListsChanged && rec().LayoutIndex >= 7) w_.seams.keyfobListsChanged();
    }
    if (w_.seams.wirelessListRefreshed) w_.seams.wirelessListRefreshed(purpose);
}

// The slot is looked up by id, so this must run while the id is still in the device list; an
// unknown id changes nothing. The slot is remembered before the early return, so
// refreshWirelessList can check it again even when nothing had to be freed now. The keyfob lists
// are told from layout 7 on.
void MorvikPage::releaseWirelessDevice(const QString& id) {
    const auto slot = wirelessSlotOf(main_, id);
    if (!slot) return;
    releasedSlot_ = *slot;
    if (freeWirelessSlot(main_, *slot) == 0) return;
    sections_->reloadWirelessTables();
    if (w_.seams.keyfobListsChanged && rec().LayoutIndex >= 7) w_.seams.keyfobListsChanged();
}

// The order matters. The dependants read the check boxes and channels that the sections have just
// loaded, and the form labels come last because they copy the visibility that the earlier steps
// decide.
void MorvikPage::loadAll(bool withWireless) {
    fillGridChoices();
    sections_->loadAll(withWireless);
    if (w_.seams.controlTablesLoaded) w_.seams.controlTablesLoaded();
    if (w_.seams.wirelessListRefreshed) w_.seams.wirelessListRefreshed(rec().ReadPurpose);
    updateDependants();
    showTelFormatHint();
    applyLayoutCaptions();
    paintUserCodeRows();
    syncFormLabels();
}

void MorvikPage::paintUserCodeRows() {
    // The first user code is the master code's row while the group says so.
    auto* grid = control<DataGridView>(QStringLiteral("gridAlarmCodes"));
    auto* group = control<QGroupBox>(QStringLiteral("gbAlarmUserCodes"));
    if (!grid || !group || !grid->table() || grid->table()->rowCount() == 0) return;
    // White is painted as well as peach, so the first row loses its mark when the group title
    // stops mentioning the master code.
    const QColor colour = group->title().contains(QLatin1String("Master Code")) ? QColor(255, 218, 185) : QColor(Qt::white);
    for (int c = 0; c < grid->columns()->columnCount(); ++c) grid->columns()->setCellBackground(0, c, colour);
}

void MorvikPage::syncFormLabels() {
    // A hidden field hides the caption that its form row pairs with it.
    for (QFormLayout* form : pageParts().forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            // The test is isHidden because fields on a tab that is not current are not visible
            // either, and their captions would otherwise vanish with them.
            if (label && field && label->widget() && field->widget())
                label->widget()->setVisible(!field->widget()->isHidden());
        }
    }
}

// The result is kept until the builder's generation number changes, which protects the raw
// pointers in it from outliving their widgets. Do not hold the returned reference across the
// creation or removal of controls. Widgets outside the alarm-panel tabs are left out, as are grids
// whose name does not start with "gridAlarm".
const MorvikPage::PageParts& MorvikPage::pageParts() {
    // Collected once from the controls built for the page; again when controls come or go.
    const std::uint64_t generation = w_.builder ? w_.builder->generation() : 0;
    if (parts_ && partsGeneration_ == generation) return *parts_;
    parts_.emplace();
    partsGeneration_ = generation;
    if (!w_.builder) return *parts_;
    for (const ControlBuilder::Built& b : w_.builder->built()) {
        QWidget* widget = b.widget.data();
        if (!widget || !w_.tabs->isAncestorOf(widget)) continue;
        if (auto* g = qobject_cast<DataGridView*>(widget); g && g->objectName().startsWith(QLatin1String("gridAlarm")))
            parts_->grids.push_back(g);
        if (auto* form = qobject_cast<QFormLayout*>(widget->layout())) parts_->forms.push_back(form);
    }
    return *parts_;
}

void MorvikPage::setTabShown(const QString& page, bool shown) {
    // A tab the page does not offer is removed from its tab control, not merely hidden.
    setTabPagePresent(control<QWidget>(page), shown);
}

void MorvikPage::morvik_pradiniai_nustatymai() {
    for (const char* box : {"tbAlarmSmsPassword", "tbAlarmConfigPassword", "tbAlarmMasterCode", "tbAlarmMsAccount"})
        if (auto* e = control<QLineEdit>(box)) e->setMaxLength(4);
    for (int k = 0; k < kKeypadCount; ++k) {
        // The entries are set just once, because filling the list again could lose the selection
        // made by a status answer or by the user. The picture is renewed afterwards in either
        // case, as its file name depends on the selected index.
        if (controls_.items(n::keypadDip(k)).isEmpty())
            controls_.setItems(n::keypadDip(k), keypadDipEntries());
        showKeypadDipPicture(k);
    }
    fillGridChoices();
}

// Sets the drop-down choices, hidden columns, length limits and widths of the page's grids. It
// runs on every load and each time the page is shown, so it sets each property afresh and does not
// rely on an earlier state. Until the sections supply partition texts, two plain names stand in.
void MorvikPage::fillGridChoices() {
    const QStringList partitions = sections_->partitionTexts().isEmpty()
                                       ? QStringList{QStringLiteral("Partition 1"), QStringLiteral("Partition 2")}
                                       : sections_->partitionTexts();
    grids_.setPartitionChoices(partitions);
    const DevicePageRecord& r = rec();
    const int layout = r.ConfigPresent ? r.LayoutIndex : -1;
    for (DataGridView* g : pageParts().grids) {
        GridColumnModel* m = g->columns();
        DataTable* t = g->table();
        if (!m || !t) continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            // Grid columns and table columns are numbered separately. A negative result means that
            // this grid column has no table column behind it, so there is no name to look up.
            const int tc = m->tableColumn(c);
            if (tc < 0) continue;
            const QString col = t->columns()[std::size_t(tc)].name;
            // The order of these tests counts: "Status" in Table19 offers Disabled and Enabled and
            // must be caught before the general "Status" case, which offers ON and OFF.
            if (col == QLatin1String("Zone Type") || col == QLatin1String("Type")) m->setItems(c, zoneTypeTexts());
            else if (col == QLatin1String("Partition") || col == QLatin1String("RFPartition")) m->setItems(c, partitions);
            else if (col == QLatin1String("Status") && t->tableName() == QLatin1String("Table19"))
                m->setItems(c, {QStringLiteral("Disabled"), QStringLiteral("Enabled")});
            else if (col == QLatin1String("Status") || col.startsWith(QLatin1String("StatusT3")))
                m->setItems(c, {QStringLiteral("ON"), QStringLiteral("OFF")});
            // The column is hidden or shown again on each run, so a change of layout also brings
            // columns back. One reason is enough to hide it: being a Talvane column, or being
            // absent from this layout.
            g->setColumnHidden(c, talvaneOnlyColumn(t->tableName(), col) || !layoutHasColumn(col, layout));
            m->setMaxLength(c, columnMaxLength(t->tableName(), col));
        }
        // Row captions are read whole: the caption column takes the width of its texts; every
        // column is at least as wide as its header text.
        if (m->columnCount() > 0 && m->columnReadOnly(0)) g->resizeColumnToContents(0);
        const QHeaderView* header = g->horizontalHeader();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
        const QFontMetrics fm = header->fontMetrics();
        // Measuring text is repeated for many columns, so the widths are cached by header text.
        // They hold for one font, and a different font key empties the cache. A language change
        // just adds new texts.
        if (const QString key = header->font().key(); key != headerWidthFont_) {
            headerWidths_.clear();
            headerWidthFont_ = key;
        }
        for (int c = 0; c < m->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            const QString text = m->headerText(c);
            auto width = headerWidths_.constFind(text);
            if (width == headerWidths_.cend()) width = headerWidths_.insert(text, fm.horizontalAdvance(text));
            // With a header margin of 4 pixels, margins is 2 * 4 + 6 = 14, so a header text 60
            // wide asks for at least 74. Taking the maximum keeps a column that is already wider,
            // for instance one the user has dragged.
            g->setColumnWidth(c, std::max(g->columnWidth(c), *width + margins));
        }
    }
}

// Brings the Morvik page up on the shared tabs. The device code is set early because talvaneShown
// and the status methods test it. Visibility is then applied from general to special: tabs,
// sections, the layout's map, and the groups that belong to Talvane. The form labels follow at the
// end. Repainting is off throughout, so the tabs do not flicker as they come and go.
void MorvikPage::morvik_page() {
    DevicePageRecord& r = rec();
    w_.tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = 7;
    if (w_.pageMenuItems) w_.pageMenuItems(7);
    if (w_.showHeader) {
        const std::string_view fw = fieldText(r.FwVersionText);
        w_.showHeader(texts::translate("Morvik"), r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(),
                      r.ConnState, w_.state->SelectedDevicePage == kRemoteRecord);
    }
    struct TabRule {
        const char* page;
        bool shown;
    };
    // Tabs to show are listed as well as tabs to remove, because the Talvane page uses the same
    // tab controls and may have left them in another state.
    static const TabRule kTabs[] = {
        {"tpAlarmMs", true}, {"tpAlarmControl", true}, {"tpAlarmWirelessManagement", true},
        {"tpAlarmPeripheral", true}, {"tpAlarmSystem", true}, {"tpAlarmConnection", false}, {"tpAlarmAudio", false},
        {"tabPage46", false}, {"tpAlarmZonesOnBoard", true}, {"tpAlarmZonesBelvun", true},
        {"tpAlarmZonesWireless", true}, {"tpAlarmZonesKeyboards", true}, {"tpAlarmZonesVirtual", true},
        {"tpAlarmZonesOnBoard2", false}, {"tpAlarmOutputsOnBoard", true}, {"tpAlarmOutputsBelvun", true},
        {"tpAlarmOutputsWireless", true}, {"tpAlarmOutputsOnBoard2", false},
        {"tpAlarmManagementNotifications", true}, {"tpAlarmManagementFaults", false},
        {"tpAlarmManagementTimeSync", false}, {"tpAlarmMsSiaIp", false}, {"tpAlarmMsIpServer2", false},
        {"tpAlarmMsIpServer3", false}, {"tpAlarmMsSettings", false}, {"tpAlarmSystemGprs", true},
        {"tpAlarmSystemPlumet", true}, {"tpAlarmSystemLan", false}, {"tpAlarmPeripheralKeyboards", true},
        {"tpAlarmPeripheralKeyfobs", true}, {"tpAlarmPeripheralPir", true}, {"tpAlarmPeripheralSmoke", true},
        {"tpAlarmPeripheralRepeaters", false}, {"tpAlarmPeripheralExpansion", false},
        {"tpAlarmPeripheralLight", false}, {"tpAlarmPeripheralKeyboardsTilvor", false},
        {"tpAlarmPeripheralKeyboardsRentol", false}, {"tpAlarmMsStationGsm", true}, {"tpAlarmMsStationCsd", true},
        {"tpAlarmMsStationPstn", false}, {"tpAlarmControlSystem", false}, {"tpAlarmControlThermostat", false},
        {"tpAlarmMsEventsLog", false},
    };
    for (const TabRule& t : kTabs) setTabShown(QString::fromLatin1(t.page), t.shown);
    texts::setCaption(control<QWidget>("tpAlarmMainSettings"), QStringLiteral("Morvik Main Settings"));
    // Fixed lists, kept when already built so that a filled page keeps its selections.
    QStringList users = {QStringLiteral("N/A")};
    // "N/A" takes index 0, so the index of an entry equals its user number: User Code 3 is at
    // index 3.
    for (int i = 1; i <= 10; ++i) users << QStringLiteral("User Code %1").arg(i);
    for (const QString& box : {n::duressUser, n::sgsUser})
        if (controls_.items(box).isEmpty()) controls_.setItems(box, users);
    morvik_pradiniai_nustatymai();
    showTelFormatHint();
    applyLayoutCaptions();
    sections_->refreshSectionDisplay();
    if (r.ConfigPresent) {
        const LayoutContext where{r.LayoutIndex, r.AudioVariant != 0, r.FeatureLevel};
        // The loop covers the sections numbered from 0 up to and including Wireless. A section
        // added to the enumeration after Wireless would get no visibility rules unless this bound
        // moves too.
        for (int s = 0; s <= int(MorvikSection::Wireless); ++s) applyVisibility(morvikSectionMap(MorvikSection(s)), controls_, where);
        updateDependants();
    }
    for (const QString& group : talvaneOnlyGroups()) controls_.setVisible(group, false);
    syncFormLabels();
    showAlarmPanelTabs(w_);
    w_.tabs->setCurrentIndex(0);
    w_.tabs->setUpdatesEnabled(true);
}

void showAlarmPanelTabs(const MorvikPageWindow& w) {
    // The alarm-panel tab control is the page shown; the shell and the other families' are not.
    auto find = [&w](const char* name) -> QWidget* { return w.builder ? w.builder->widget(QString::fromLatin1(name)) : nullptr; };
    // The comparison with w.tabs means that the tab control to be shown is not hidden even if it
    // carries one of these names.
    for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4", "tabControl5"})
        if (QWidget* other = find(name); other && other != w.tabs) other->setVisible(false);
    if (QWidget* strip = find("toolStrip1")) strip->setVisible(true);
    w.tabs->setVisible(true);
}

// Called once from the constructor; a second call would connect everything twice and run each
// handler twice per click. Controls that do not exist are skipped. Passing this as the receiver
// makes Qt drop the connections when the page is destroyed.
void MorvikPage::wire() {
    auto button = [this](const char* name, auto fn) {
        if (auto* b = control<QAbstractButton>(name)) connect(b, &QAbstractButton::clicked, this, fn);
    };
    // The service mode button has two rows in the command table. Without this list it would be
    // connected twice, and one click would send two commands.
    QStringList wired;
    for (const MorvikCommandRow& row : morvikCommandRows()) {
        const QString control = QString::fromLatin1(row.control);
        if (wired.contains(control)) continue;
        wired << control;
        button(row.control, [this, control] { sendCommand(control); });
    }
    // The temporary Latin-1 name lives until the end of the call, which is long enough because
    // button() looks the widget up at once and does not keep the pointer.
    for (int k = 0; k < 5; ++k)
        button(n::iButtonRemove(k).toLatin1().constData(), [this, k] { removeIButton(k); });
    for (int k = 0; k < 4; ++k)
        button(QStringLiteral("btnAlarmKeypadZonesRemove%1").arg(k + 1).toLatin1().constData(),
               [this, k] { removeKeypadZones(k); });
    button("btnAlarmVirtualCreate", [this] { createVirtualZone(); });
    for (ModulePart part : {ModulePart::Zones, ModulePart::Outputs}) {
        const n::ModuleControls names = n::moduleControls(part == ModulePart::Outputs);
        button(names.remove.toLatin1().constData(), [this, part] { removeModuleEntry(part); });
        button(names.removeAll.toLatin1().constData(), [this, part] { removeModuleEntries(part); });
        button(names.restore.toLatin1().constData(), [this, part] { restoreModuleInput(part); });
    }
    // Each entry tells zoneCellChanged which column names apply; the keypad number matters for the
    // four keyboard grids and is 0 elsewhere. The lambda below copies its entry, because this
    // array is gone once wire() returns.
    const struct {
        const char* grid;
        ZoneTable table;
        int keypad;
    } kZoneGrids[] = {{"gridAlarmZonesOnBoard", ZoneTable::OnBoard, 0},  {"gridAlarmZonesModule1", ZoneTable::Module, 0},
                      {"gridAlarmZonesKeyboard1", ZoneTable::Keypad, 0}, {"gridAlarmZonesKeyboard2", ZoneTable::Keypad, 1},
                      {"gridAlarmZonesKeyboard3", ZoneTable::Keypad, 2}, {"gridAlarmZonesKeyboard4", ZoneTable::Keypad, 3},
                      {"gridAlarmZonesVirtual", ZoneTable::Virtual, 0},  {"gridAlarmZonesWireless", ZoneTable::Wireless, 0}};
    for (const auto& z : kZoneGrids)
        if (auto* g = control<DataGridView>(z.grid))
            connect(g, &DataGridView::cellValueChanged, this, [this, g, z](int row, int column) {
                zoneCellChanged(g, z.table, z.keypad, row, column);
            });
    // This grid also has the zone type handler connected above. Both see every cell change, and
    // each returns unless the change is in its own column.
    if (auto* g = control<DataGridView>(QStringLiteral("gridAlarmZonesWireless"))) {
        connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { wirelessZoneClicked(i.row()); });
        connect(g, &DataGridView::cellValueChanged, this,
                [this, g](int row, int column) { wirelessNameChanged(g, false, row, column); });
    }
    if (auto* g = control<DataGridView>(QStringLiteral("gridAlarmOutputsWireless")))
        connect(g, &DataGridView::cellValueChanged, this,
                [this, g](int row, int column) { wirelessNameChanged(g, true, row, column); });
    // currentIndexChanged also fires when the program sets the index, so the picture follows a
    // choice made by a keypad's status answer as well as one made by the user.
    for (int k = 0; k < kKeypadCount; ++k)
        if (auto* c = control<QComboBox>(n::keypadDip(k)))
            connect(c, &QComboBox::currentIndexChanged, this, [this, k] { showKeypadDipPicture(k); });
    // A QLabel has no clicked signal, so these links are served through eventFilter, which tells
    // them apart by object name.
    for (const char* link : {"lnkAlarmZoneSchematics", "lnkAlarmModuleZoneSchematics", "lnkAlarmCloudSyncTz"})
        if (auto* l = control<QLabel>(link)) l->installEventFilter(this);
    // activated is emitted for a choice made by the user and not when the program sets the index,
    // so loading a configuration does not run the handler. The channel boxes below use it for the
    // same reason, and updateDependants can change them without being called again.
    if (auto* c = control<QComboBox>(n::cloudTimeZone))
        connect(c, &QComboBox::activated, this, &MorvikPage::onTimeZoneChosen);
    button("btnAlarmVirtualRemove", [this] { removeVirtualZones(); });
    // clicked, unlike toggled, stays silent when the program sets the check state, so filling the
    // page does not count as an edit.
    if (auto* b = control<QCheckBox>(n::atzMode)) connect(b, &QCheckBox::clicked, this, &MorvikPage::onAtzToggled);
    if (auto* b = control<QCheckBox>(n::usingNerako))
        connect(b, &QCheckBox::clicked, this, &MorvikPage::onNerakoToggled);
    for (const QString& box : {n::msMode, n::cloudEnabled})
        if (auto* b = control<QCheckBox>(box)) connect(b, &QCheckBox::clicked, this, &MorvikPage::updateDependants);
    for (int i = 0; i < 5; ++i)
        if (auto* c = control<QComboBox>(n::channel(i)))
            connect(c, &QComboBox::activated, this, &MorvikPage::updateDependants);
}

// Finds the table row for the clicked control, sends its line, and records what answer is awaited.
// For the remote record nothing goes to USB: the request is handed to remoteRequest, and a message
// appears if that callback is missing or refuses. Exceptions end here and do not pass into Qt's
// signal handling.
void MorvikPage::sendCommand(const QString& control) {
    try {
        const auto& rows = morvikCommandRows();
        // Service mode: the first row while the caption offers to enable it, else the second.
        const bool enable = controls_.text(control) == QLatin1String("Enable Service Mode");
        // seen counts the service mode rows passed so far. To switch the mode off, the wanted
        // count is 1: the first row compares 0 with 1 and is skipped, the second compares 1 with 1
        // and is taken. Other controls match at their first row.
        int seen = 0;
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const MorvikCommandRow& r) {
            if (control != QLatin1String(r.control)) return false;
            const bool isServiceMode = control == QLatin1String("btnAlarmServiceMode");
            return !isServiceMode || seen++ == (enable ? 0 : 1);
        });
        if (it == rows.end()) return;
        if (w_.state->SelectedDevicePage == kRemoteRecord) {
            if (!w_.seams.remoteRequest || !w_.seams.remoteRequest(control))
                w_.message(texts::translate("Not available for Remote Configuration."), texts::translate("Information"),
                           MsgIcon::Information);
            return;
        }
        if (!w_.connected()) return;  // the link showed its message
        // The old id is cleared before the request goes out, so that it cannot be taken for the
        // new answer.
        if (control == n::cloudGetId) controls_.setText(n::cloudId, QString());
        if (!w_.send(QByteArray(it->line))) return;
        // The pending action and its timer are set after a successful send, so a failed send
        // leaves no command waiting. While the action is set, gosmar_tikrinimas holds back its
        // status queries.
        w_.state->FlagReadOrWrite = it->pendingAction;
        w_.timers->start(TimerId::FollowUp, it->timeoutMs);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("MorvikPage::sendCommand: ") + QString::fromUtf8(e.what()));
        w_.message(QString::fromUtf8(e.what()), texts::translate("Information"), MsgIcon::Information);
    }
}

// Clears the key in the configuration and starts a write marked as concerning one item. The mark
// is slot + 1, because 0 means an ordinary write: slot 2 is marked 3, and singleItemWritten(3)
// later empties box 2. The box keeps its text until then. The USB record needs a connection first;
// the remote record is not tested for one here.
void MorvikPage::removeIButton(int slot) {
    if (slot < 0 || slot > 4) return;
    if (controls_.text(n::iButton(slot)).isEmpty()) {
        w_.message(texts::translate("No iButton found to be removed."), texts::translate("Error"), MsgIcon::Error);
        return;
    }
    if (w_.state->SelectedDevicePage == kUsbRecord && !w_.connected()) return;
    DevicePageRecord& r = rec();
    main_.IButtonKeys[slot].Present = 0;
    r.SingleItemWrite = slot + 1;
    w_.write();
    // A write that did not get under way (refused by validation, no layout, no device) must not
    // leave the flag set: later writes would skip the savers and lose the user's edits.
    if (w_.state->FlagReadOrWrite != kActWrite && r.PageState != int(PageStateCode::WritingSettings)) r.SingleItemWrite = 0;
}

// Takes the mark set by removeIButton, counted from 1. A value outside 1 to 5 changes nothing, so
// 0 for an ordinary write is harmless.
void MorvikPage::singleItemWritten(int item) {
    if (item >= 1 && item <= 5) {
        controls_.setText(n::iButton(item - 1), QString());
        controls_.setEnabled(n::iButtonRemove(item - 1), false);
    }
}

// The section code takes in the new mode before listsChanged runs, so the output choices are
// refreshed from the changed zones and not from the old ones.
void MorvikPage::onAtzToggled(bool on) {
    if (talvaneShown()) return;
    sections_->atzChanged(on);
    listsChanged();
}
void MorvikPage::onNerakoToggled(bool on) {
    if (talvaneShown()) return;
    sections_->nerakoChanged(on);
    listsChanged();
}

void MorvikPage::changed() {
    if (w_.valueChanged) w_.valueChanged();
}

// Used after edits that can add or remove zones or outputs, where marking the page as changed is
// not enough because other lists offer those entries. The keyfob callback is used from layout 7
// on.
void MorvikPage::listsChanged() {
    changed();
    sections_->refreshOutputChoices();
    if (w_.seams.keyfobListsChanged && rec().LayoutIndex >= 7) w_.seams.keyfobListsChanged();
}

// Without a question callback the answer counts as "no", so nothing is removed unless the user
// could be asked.
bool MorvikPage::confirm(const QString& text) {
    return w_.askOkCancel && w_.askOkCancel(text, texts::translate("Attention"));
}

// The Talvane page shares the widgets; its own handlers serve them while it is shown.
bool MorvikPage::talvaneShown() const { return rec().PageDeviceCode == 14; }

// Common frame for the page's edit handlers. It leaves the shared widgets to the Talvane page
// while that is shown, and it catches exceptions because Qt does not support letting them pass out
// of a slot. The name given is used just for the log entry.
void MorvikPage::handle(const char* name, const std::function<void()>& action) {
    if (talvaneShown()) return;
    try {
        action();
    } catch (const std::exception& e) {
        ErrorToFile(
            QStringLiteral("MorvikPage::%1: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
        w_.message(QString::fromUtf8(e.what()), texts::translate("Information"), MsgIcon::Information);
    }
}

// When no free zone record is left, the failure goes to the error log without a message, and the
// page is not marked as changed.
void MorvikPage::createVirtualZone() {
    handle("createVirtualZone", [this] {
        if (!sections_->createVirtualZone()) {
            ErrorToFile(QStringLiteral("Virtual zone: no free zone record from zone 13"));
            return;
        }
        listsChanged();
    });
}

void MorvikPage::removeVirtualZones() {
    handle("removeVirtualZones", [this] {
        sections_->removeSelectedVirtualZones();
        listsChanged();
    });
}

void MorvikPage::removeKeypadZones(int keypad) {
    handle("removeKeypadZones", [this, keypad] {
        sections_->removeSelectedKeypadZones(keypad);
        changed();
    });
}

// Three ways out leave the configuration as it was: no entry selected, which brings a warning, a
// declined question, and an entry that the sections could not remove. The lists are refreshed
// after a real removal.
void MorvikPage::removeModuleEntry(ModulePart part) {
    handle("removeModuleEntry", [this, part] {
        const ModuleTexts& t = moduleTexts(part);
        const QString entry = controls_.text(n::moduleControls(part == ModulePart::Outputs).entries);
        if (entry.isEmpty()) {
            w_.message(texts::translate(t.select), texts::translate("Warning"), MsgIcon::Warning);
            return;
        }
        if (!confirm(texts::translate(t.removeOne))) return;
        if (sections_->removeModuleEntry(part, entry)) listsChanged();
    });
}

void MorvikPage::removeModuleEntries(ModulePart part) {
    handle("removeModuleEntries", [this, part] {
        if (controls_.items(n::moduleControls(part == ModulePart::Outputs).entries).isEmpty()) return;
        if (!confirm(texts::translate(moduleTexts(part).removeAll))) return;
        if (sections_->removeModuleEntries(part) > 0) listsChanged();
    });
}

// An empty choice means there is nothing to restore and passes silently. If the sections refuse
// the input, the message that the maximum is reached names it in brackets, and the page is not
// marked as changed.
void MorvikPage::restoreModuleInput(ModulePart part) {
    handle("restoreModuleInput", [this, part] {
        const QString input = controls_.text(n::moduleControls(part == ModulePart::Outputs).inactive);
        if (input.isEmpty()) return; // every input is active
        if (!sections_->restoreModuleInput(part, input)) {
            w_.message(texts::translate(moduleTexts(part).full) + QStringLiteral(" (%1)").arg(input),
                       texts::translate("Error"), MsgIcon::Error);
            return;
        }
        listsChanged();
    });
}

// Adjusts the entry delay and alarm count cells when the type of a zone changes; changes in other
// columns are ignored. The zone number is read from the row's text, so "Z12" gives 12 and uses
// main_.Zones[11]. Rows without a valid number are skipped, which keeps the index inside the zone
// array.
void MorvikPage::zoneCellChanged(DataGridView* grid, ZoneTable table, int keypad, int row, int gridColumn) {
    if (talvaneShown()) return;
    DataTable* t = grid ? grid->table() : nullptr;
    if (!t || row < 0 || row >= t->rowCount()) return;
    const DataSetMorvikGrids::TypeColumns c = DataSetMorvikGrids::typeColumns(table, keypad);
    const int typeColumn = t->columnIndex(c.type);
    if (typeColumn < 0 || grid->columns()->tableColumn(gridColumn) != typeColumn) return;
    const QString number = t->value(row, c.number).toString();
    const int zone = number.mid(1).toInt();
    if (!number.startsWith(QLatin1Char('Z')) || zone < 1 || zone > kZones) return;
    const QVariant code = t->code(row, typeColumn);
    // The stored code is preferred. If the cell has none, the type is its text's position in the
    // list of zone type texts, or -1 when the text is not in that list.
    const int type = code.isValid() ? code.toInt() : int(zoneTypeTexts().indexOf(t->value(row, typeColumn).toString()));
    const ZoneTypeCells cells = zoneTypeCells(main_.Zones[zone - 1], type, t->value(row, c.entryDelay).toString(),
                                              t->value(row, c.alarmCount).toString());
    // Writing a cell can raise the change signal again, but these are not the type column, so the
    // nested call returns early. Equal values are not written at all. The read-only state is set
    // even when the value stays, since the new type may change just that; a column absent from the
    // grid has no cell to lock.
    const auto put = [&](const QString& column, const QString& value, bool editable) {
        const int tc = t->columnIndex(column);
        if (tc < 0) return;
        if (t->value(row, tc).toString() != value) t->setValue(row, tc, value);
        const int gc = grid->columns()->gridColumn(tc);
        if (gc >= 0) grid->columns()->setCellReadOnly(row, gc, !editable);
    };
    put(c.entryDelay, cells.entryDelay, cells.entryEditable);
    put(c.alarmCount, cells.alarmCount, cells.alarmEditable);
}

// Works from the inside out: it selects the page in its own tab control, then goes on from that
// control to the one around it, until the window is reached. Setting p to the tab control makes
// the loop's step continue with that control's parent. An unknown page name gives null and the
// loop does not run.
void MorvikPage::selectTabPage(const QString& page) {
    QWidget* w = control<QWidget>(page);
    for (QWidget* p = w; p && p != w_.window; p = p->parentWidget()) {
        QTabWidget* tabs = tabsOf(p);
        if (!tabs) break;
        if (tabControlOf(p) != tabs) continue;  // a widget inside a page: go on to the page
        const int i = tabs->indexOf(p);
        if (i < 0) return;                      // the page removed the tab
        tabs->setCurrentIndex(i);
        p = tabs;
    }
}

// The first two characters of the device id give the kind, compared in upper case so that "0e" and
// "0E" are alike. Kind 0E goes to the door sensor callback; the others open a settings tab, where
// 02 and 10 share one. A kind that is not listed does nothing.
void MorvikPage::wirelessZoneClicked(int row) {
    handle("wirelessZoneClicked", [this, row] {
        DataTable* t = w_.dataSet->table(DataSetMorvikGrids::zoneTableName(ZoneTable::Wireless, 0));
        if (!t || row < 0 || row >= t->rowCount()) return;
        const QString id = t->value(row, "Device ID").toString();
        const QString kind = id.left(2).toUpper();
        if (kind == QLatin1String("0E")) {
            if (w_.seams.openDoorSensor) w_.seams.openDoorSensor(id);
            return;
        }
        // The settings tab of each wireless kind that has one.
        static const struct {
            const char* kind;
            const char* page;
        } kPages[] = {{"02", "tpAlarmPeripheralPir"},          {"10", "tpAlarmPeripheralPir"},
                      {"03", "tpAlarmPeripheralKeyboardsTilvor"}, {"11", "tpAlarmPeripheralRepeaters"},
                      {"15", "tpAlarmPeripheralSmoke"},        {"16", "tpAlarmPeripheralCamera"}};
        for (const auto& p : kPages)
            if (kind == QLatin1String(p.kind)) selectTabPage(QString::fromLatin1(p.page));
    });
}

// Passes a renamed wireless zone or output on to the matching callback. It reacts to the name
// column alone and drops the letter before the number, so "Z14" is passed on as 14 together with
// the device id and the new name.
void MorvikPage::wirelessNameChanged(DataGridView* grid, bool outputs, int row, int gridColumn) {
    const auto& renew = outputs ? w_.seams.RenewOutputNameForRF : w_.seams.RenewZoneNameForRF;
    if (!renew) return;
    DataTable* t = grid->table();
    if (!t || row < 0 || row >= t->rowCount()) return;
    const int nameColumn = t->columnIndex(outputs ? QStringLiteral("Output Name") : QStringLiteral("Zone Name"));
    if (nameColumn < 0 || grid->columns()->tableColumn(gridColumn) != nameColumn) return;
    const QString number = t->value(row, outputs ? "Output Number" : "Zone Number").toString();
    renew(t->value(row, "Device ID").toString(), number.mid(1).toInt(), t->value(row, nameColumn).toString());
}

// Reads both the visibility and the index of the DIP choice, so callers must set those first.
// Index 1 looks for keypad_dip2.png. When the picture is not shown its pixmap is cleared as well,
// so no old picture can reappear.
void MorvikPage::showKeypadDipPicture(int keypad) {
    // The wiring row shows only when the keypad kind has the switch and its picture is installed.
    const QString file = paths::resourcePath(
        QStringLiteral("keypad_dip%1.png").arg(controls_.index(n::keypadDip(keypad)) + 1));
    auto* picture = control<QLabel>(n::keypadDipPicture(keypad));
    if (!picture) return;
    const bool shown = controls_.visible(n::keypadDip(keypad)) && QFileInfo::exists(file);
    picture->setPixmap(shown ? QPixmap(file) : QPixmap());
    picture->setVisible(shown);
    controls_.setVisible(n::keypadDipWiringCaption(keypad), shown);
}

// Derives enabled states and colours from the current check boxes and channels and keeps no state
// of its own, so it can be called at any time after a change.
void MorvikPage::updateDependants() {
    const bool cloud = controls_.checked(n::cloudEnabled);
    for (const QString& name : {n::cloudPing, n::cloudTimeZone, n::cloudServer, n::cloudPort, n::cloudId, n::cloudGetId})
        controls_.setEnabled(name, cloud);
    const bool ms = controls_.checked(n::msMode);
    for (const char* name : {"gbAlarmMsCommunication", "tcAlarmMsStation", "tbAlarmMsAccount"}) controls_.setEnabled(name, ms);
    // While the station takes the alarms, "Call in case of Alarm" is painted linen.
    if (auto* call = control<QCheckBox>(QStringLiteral("chkAlarmCallOnAlarm"))) {
        call->setAutoFillBackground(ms);
        QPalette palette = call->palette();
        // The normal colour comes from the application's palette, because the check box's own
        // palette may still hold the linen from an earlier call.
        palette.setColor(QPalette::Window, ms ? QColor(250, 240, 230) : QApplication::palette(call).color(QPalette::Window));
        call->setPalette(palette);
    }
    // A channel set to "N/A" disables the next one and sets it to "N/A".
    for (int i = 1; i < 4; ++i) {
        const bool none = controls_.text(n::channel(i)) == QLatin1String("N/A");
        if (none) controls_.setText(n::channel(i + 1), QStringLiteral("N/A"));
        controls_.setEnabled(n::channel(i + 1), !none);
    }
}

// Collects what the page shows into one input for the shared checks and returns true when they
// find nothing. Tables that the layout does not have are left out: layout 5 passes the on-board,
// wireless and keypad zones, but not module zones (from 6) or virtual ones (from 7). A failure is
// shown to the user here, so the caller need not report it.
bool MorvikPage::validate() {
    DevicePageRecord& r = rec();
    // Must come before the first read of a grid; otherwise a value still open in a cell editor
    // would be missing from the check.
    grids_.commitEdits();
    AlarmPanelValidationInput in;
    in.deviceCode = 7;
    in.layoutIndex = r.LayoutIndex;
    in.singleItemWrite = r.SingleItemWrite != 0;
    in.modelVariant = r.ModelVariant != 0;
    in.smsPassword = controls_.text(n::smsPassword);
    in.smsFactoryDefaults = w_.factorySmsPasswords;
    in.configPassword = controls_.text(n::configPassword);
    for (const auto& code : grids_.userCodes())
        if (!code.code.isEmpty()) in.userCodes << code.code;
    // On-board zones are labelled by their row, counted from 1, and the other tables by zone
    // number, as in "Z14".
    const auto addZones = [&](ZoneTable t, int k, bool rowNumbers) {
        int row = 0;
        for (const ZoneRow& z : grids_.zones(t, k))
            in.zones.push_back({rowNumbers ? QString::number(++row) : QStringLiteral("Z%1").arg(z.zone), z.name, z.tamperName});
    };
    addZones(ZoneTable::OnBoard, 0, true);
    if (r.LayoutIndex >= 6) addZones(ZoneTable::Module, 0, false);
    if (r.LayoutIndex >= 1) addZones(ZoneTable::Wireless, 0, false);
    if (r.LayoutIndex >= 4)
        for (int k = 0; k < 4; ++k) addZones(ZoneTable::Keypad, k, false);
    if (r.LayoutIndex >= 7) addZones(ZoneTable::Virtual, 0, false);
    for (OutputTable t : {OutputTable::OnBoard, OutputTable::Module, OutputTable::Wireless})
        for (const OutputRow& o : grids_.outputs(t)) in.outputs.emplace_back(QString::number(o.output), o.name);
    if (r.LayoutIndex >= 2) {
        const auto rules = grids_.rules();
        for (const RuleRow& x : rules) in.rules.push_back({x.enabled, x.event == 8 || x.event == 9, x.zone >= 1});
        for (const SchedulerRow& s : grids_.schedulers()) {
            // A scheduler counts as used when at least one enabled rule names its number; rules
            // that are switched off do not count.
            bool used = false;
            for (const RuleRow& x : rules) used = used || (x.enabled && x.scheduler == s.no);
            in.schedulers.push_back({s.startHour.toInt(), s.startMinute.toInt(), s.startSecond.toInt(), s.endHour.toInt(),
                                     s.endMinute.toInt(), s.endSecond.toInt(), s.everyDay, used});
        }
    }
    in.msAccount = controls_.text("tbAlarmMsAccount");
    const auto failure = TalvaneConfigValidation(in);
    // The checks correct out-of-range and reversed scheduler times: the table takes them.
    if (r.LayoutIndex >= 2) {
        // The corrections are written back before the failure is reported, so the table shows them
        // even when another check fails. Rows and checked entries match by position, as both come
        // from the same scheduler list.
        std::vector<SchedulerRow> rows = grids_.schedulers();
        bool corrected = false;
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        for (std::size_t i = 0; i < rows.size() && i < in.schedulers.size(); ++i) {
            const ValidationSchedulerRow& v = in.schedulers[i];
            SchedulerRow& s = rows[i];
            QString* now[] = {&s.startHour, &s.startMinute, &s.startSecond, &s.endHour, &s.endMinute, &s.endSecond};
            const int checked[] = {v.startHour, v.startMinute, v.startSecond, v.endHour, v.endMinute, v.endSecond};
            for (int k = 0; k < 6; ++k) {
                // The comparison is by number, so a typed "7" that was checked as 7 stays as it
                // is, while a value corrected to 7 is written as "07".
                if (now[k]->toInt() == checked[k]) continue;
                *now[k] = two(checked[k]);
                corrected = true;
            }
        }
        if (corrected) grids_.setSchedulers(rows);
    }
    if (!failure) return true;
    // The icon is chosen from the title before translation, so it does not depend on the language
    // in use.
    w_.message(failure->message, texts::translate(failure->title), failure->title == QLatin1String("Error") ? MsgIcon::Error : MsgIcon::Warning);
    return false;
}

// Reacts to the release of the mouse button over one of the three link labels. The event is then
// passed on to the base class, so the label still receives it.
bool MorvikPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = watched->objectName();
        if (name == QStringLiteral("lnkAlarmZoneSchematics") || name == QStringLiteral("lnkAlarmModuleZoneSchematics"))
            showZoneSchematics();
        else if (name == n::cloudSyncTz)
            synchronizeTimeZone();
    }
    return QObject::eventFilter(watched, event);
}

void MorvikPage::showZoneSchematics() {
    try {
        ZoneSchematicsWindow::open(w_.window, [](const QString& fixed) { return texts::translate(fixed); });
    } catch (const std::exception& e) {
        ErrorToFile(QString::fromUtf8(e.what()));
    }
}

// setCurrentIndex does not emit activated, so onTimeZoneChosen does not run after it and the link
// has to be hidden here. An entry outside the list leaves the selection unchanged.
void MorvikPage::synchronizeTimeZone() {
    const QDateTime now = QDateTime::currentDateTime();
    const int entry = pcTimeZoneEntry(now.offsetFromUtc(), now.isDaylightTime());
    if (auto* c = control<QComboBox>(n::cloudTimeZone); c && entry >= 0 && entry < c->count())
        c->setCurrentIndex(entry);
    controls_.setVisible(n::cloudSyncTz, false);
}

void MorvikPage::onTimeZoneChosen() {
    auto* c = control<QComboBox>(n::cloudTimeZone);
    if (!c || c->currentIndex() < 0) return;
    // Entry 0 stands for GMT-12, so entry 12 is GMT and entry 14 is GMT+2. The link appears when
    // the chosen offset does not agree with the PC's.
    controls_.setVisible(n::cloudSyncTz, !ValidateGMTbyPC(c->currentIndex() - 12));
}

// Asks the keypads for their status. Nothing is sent up to layout 3; layouts 4 and 5 get the first
// query, and later ones also the second.
void MorvikPage::gosmar_tikrinimas() {
    const DevicePageRecord& r = rec();
    if (r.PageDeviceCode != 7 || r.LayoutIndex <= 3) return;
    // Not between the lines of a write, nor while a command waits for its answer.
    if (w_.state->FlagReadOrWrite != kActNone || !w_.state->writeBuffer.empty()) return;
    w_.send(QByteArrayLiteral("gosmarstatus\r"));
    if (r.LayoutIndex > 5)
        QTimer::singleShot(50, this, [this] {
            if (rec().PageDeviceCode == 7) w_.send(QByteArrayLiteral("vermaskstatus\r"));
        });
}

// Takes one status answer for one kind of keypad and redraws the keypads whose view it altered.
// Bit k of the result stands for keypad k: a value of 5 redraws indexes 0 and 2. Leaving the
// others alone avoids needless repainting at every poll.
void MorvikPage::updatingKeypadStatus(const QByteArray& answer, bool newerKind) {
    DevicePageRecord& r = rec();
    if (r.PageDeviceCode != 7) return;  // only for the page shown
    KeypadStatusContext ctx;
    ctx.layoutIndex = r.LayoutIndex;
    ctx.revision = [&r](int k, bool newer) {
        return QString::fromUtf8(fieldText(r.ModuleRevisions[(newer ? 5 : 1) + k]));
    };
    ctx.displayName = [](bool newer) { return newer ? QStringLiteral("Gosmar") : QStringLiteral("Vermask"); };
    // The partition choice keeps what the loader (or the user) put there: re-showing MAIN on
    // every poll would undo an unsaved choice.
    const unsigned changed = keypadStatus_.apply(answer, newerKind, ctx);
    for (int k = 0; k < kKeypadCount; ++k) {
        if (!(changed & (1u << k))) continue;
        const KeypadView& v = keypadStatus_.view(k);
        // The colour goes through the palette: a style sheet of its own would drop the window's font.
        const QColor colour = v.connected ? QColor(Qt::darkGreen) : QColor(Qt::red);
        for (const QString& name : {QStringLiteral("lblAlarmKeypadStatus%1").arg(k + 1),
                                    QStringLiteral("lblAlarmKeypadZonesStatus%1").arg(k + 1)}) {
            if (auto* l = control<QLabel>(name)) {
                l->setText(v.statusText);
                QPalette palette = l->palette();
                palette.setColor(QPalette::WindowText, colour);
                l->setPalette(palette);
            }
        }
        if (auto* l = control<QLabel>(QStringLiteral("lblAlarmKeypadVersion%1").arg(k + 1)))
            l->setText(v.versionText);
        // The DIP-switch choice: locked while a keypad is connected, set by its revision, and
        // hidden for the keypad kind that has no switch.
        const bool dip = keypadHasDipSwitch(v.kind);
        // Visibility and index are set before showKeypadDipPicture, which reads both. A negative
        // dipIndex means the answer says nothing about the switch, and the present choice stays.
        controls_.setVisible(n::keypadDip(k), dip);
        controls_.setVisible(n::keypadDipCaption(k), dip);
        controls_.setEnabled(n::keypadDip(k), v.dipEnabled);
        if (v.dipIndex >= 0) controls_.setIndex(n::keypadDip(k), v.dipIndex);
        showKeypadDipPicture(k);
    }
}

// Spreads a zone status answer over the rows of the wireless grid and passes each matched state on
// by device id. Rows are matched by zone number and not by position, so "Z14" takes the record
// whose slot is 14.
void MorvikPage::UpdatingRFZstatus(const QByteArray& answer) {
    DevicePageRecord& r = rec();
    if (r.PageDeviceCode != 7) return;  // only for the page shown
    auto* grid = control<DataGridView>(QStringLiteral("gridAlarmZonesWireless"));
    DataTable* t = grid ? grid->table() : nullptr;
    if (!t) return;
    GridColumnModel* m = grid->columns();
    const int zoneCol = m->gridColumn(t->columnIndex("ZoneStatus"));
    const int tamperCol = m->gridColumn(t->columnIndex("Tamper Status"));
    const QColor ok(0x90, 0xEE, 0x90), alarm(0xFF, 0xB6, 0xC1), ivory(0xFF, 0xFF, 0xF0);
    const auto states = parseZstatusRecords(answer);
    for (int row = 0; row < t->rowCount(); ++row) {
        // Each row is first reset to ivory, so a zone that is switched off or missing from this
        // answer does not keep the colour of an earlier one.
        for (int c = 0; c < m->columnCount(); ++c) m->setCellBackground(row, c, ivory);
        const QString number = t->value(row, "Zone Number").toString();
        if (!number.startsWith(QLatin1Char('Z')) || !t->isYes(row, t->columnIndex("Status"))) continue;
        const int zone = number.mid(1).toInt();
        for (const ZoneState& s : states) {
            if (s.slot != zone) continue;
            t->setValue(row, "ZoneStatus", s.zoneAlarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
            t->setValue(row, "Tamper Status", s.tamperAlarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
            // A negative column number means the grid does not have that column; the table value
            // is still stored, and just the colouring is skipped.
            if (zoneCol >= 0) m->setCellBackground(row, zoneCol, s.zoneAlarm ? alarm : ok);
            if (tamperCol >= 0) m->setCellBackground(row, tamperCol, s.tamperAlarm ? alarm : ok);
            if (w_.seams.wirelessZoneState)
                w_.seams.wirelessZoneState(t->value(row, "Device ID").toString(), s.zoneAlarm, s.tamperAlarm);
        }
    }
}
