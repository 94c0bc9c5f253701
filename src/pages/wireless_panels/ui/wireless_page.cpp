/*
 * Runs the settings page that the Velmora, Sokira and Tundel panels share: one set of named
 * controls whose tabs, grid columns and visibility are switched to suit the model shown. The
 * constructor builds a section object per model, gives it callbacks into the page and connects the
 * signals; showPage then selects the model, and the load and save methods run that model's
 * sections. Methods work on rec(), the USB or the remote record, so the page selected at that
 * moment decides which device is meant. filling_ keeps values written by loading or saving from
 * counting as edits, and styling_ stops grid handlers from reacting to their own writes. Button
 * actions leave as text lines over USB or, on the remote page, as remote commands named after the
 * button.
 */
#include "pages/wireless_panels/ui/wireless_page.h"

#include "features/wireless/ui/sensor_windows.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "core/pump/pump_ports.h"
#include "core/pump/pump_texts.h"
#include "core/pump/window_state.h"
#include "features/wireless/ui/wireless_windows.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_helpers.h"
#include "pages/common/wireless_cid.h"
#include "pages/wireless_panels/wireless_validation.h"
#include "pages/tundel/tundel_module.h"
#include "pages/tundel/ui/tundel_page.h"
#include "pages/wireless_panels/wireless_zone_status.h"
#include "core/dispatch/dispatch_table.h"
#include "ui/controls/data_grid_view.h"
#include "ui/controls/grouped_header.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace wn = wl_names;

namespace {

// Gives 26 entries, UTC-12 to UTC+13, so an entry's index is its offset plus 12: UTC+0 is 12 and
// UTC+2 is 14. fixedLists and selectLink both rely on the count of 26, so a longer or shorter
// range has to be changed there too.
QStringList timeZones() {
    QStringList l;
    for (int h = -12; h <= 13; ++h) l << (h < 0 ? QStringLiteral("UTC%1").arg(h) : QStringLiteral("UTC+%1").arg(h));
    return l;
}

// The order is fixed by its users: Delay must stay at index 3, which zoneTypeChanged and showPage
// test, and fixedLists recognises a complete list by its six entries.
QStringList zoneTypes() {
    QStringList l;
    for (const char* t : {"Int. Follower", "Instant", "24-Hour", "Delay", "Fire", "PA Silent"}) l << texts::translate(t);
    return l;
}

// The read and clear buttons of the Contact ID logs of servers 1-3.
const QString kReadLogButtons[3] = {QStringLiteral("button245"), QStringLiteral("btnTdReadLog2"), QStringLiteral("btnTdReadLog3")};
// Indexed by log, 0 to 2. The names serve twice: connectHandlers finds the buttons by them, and
// readEventLog and clearEventLog pass them to remoteCommand as the name of the request, so
// renaming a control also changes what is asked for remotely.
const QString kClearLogButtons[3] = {QStringLiteral("button52"), QStringLiteral("btnTdClearLog2"), QStringLiteral("btnTdClearLog3")};

// Tab pages one model shows and the other removes.
const char* const kVelmoraOnly[] = {"gbWlDataEvents", "gbWlUserEvents", "chkWlVoiceBackup", "cmbWlPrimaryComm",
                                    "lblWlPrimaryComm", "tbWlLocalPort", "lblWlLocalPort", "chkWlPowerSms",
                                    "chkWlAlarmSmsAll", "chkWlArmSmsAll", "chkWlCallOnAlarm", "chkWlSmsOnAlarm",
                                    "chkWlDeliveryReport", "chkWlBatterySms", "chkWlPirLed"};
// showPage applies this list after kVelmoraOnly, so a name put into both would end up following
// this one. The Tundel counts as a Sokira here.
const char* const kSokiraOnly[] = {"gbWlIndication", "tbWlMsMicGain", "lblWlMsMicGain", "cmbWlProtocolSelection",
                                   "lblWlProtocolSelection", "lblWlPrimary", "lblWlBackup1", "lblWlBackup2",
                                   "lblWlBackup3", "chkWlPalvekFireLed", "chkWlPalvekAlarmLed",
                                   "chkWlSmokeInterconnect", "tbWlAlarmDelay", "lblWlAlarmDelay"};

} // namespace

// The control lookup captures the builder from the argument rather than from parts_, so it does
// not depend on the order in which members are initialised; with no builder each lookup gives
// null. parts.buffer has to be set already, because fixedLists calls rec() during construction and
// rec() does not test it. The module is held by reference and must outlive the page.
WirelessPage::WirelessPage(WirelessPanelModule& module, const FamilyWindowParts& parts,
                           std::function<void(bool)> restartNotice, QObject* parent, TundelModule* tundel)
    : QObject(parent), module_(module), parts_(parts),
      controls_([b = parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }) {
    WirelessSectionEnv env;
    // A callback instead of a stored reference: the sections get the record of the page selected
    // when they ask, not the one selected when they were built.
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    env.loadingConfig = [this] { return parts_.host && parts_.host->loadingConfig(); };
    env.usbPageShown = [this] { return !remote(); };
    // An empty password is ignored, so one the link already holds is kept.
    env.setFirstPassword = [this](const QString& pw) {
        if (parts_.link && !pw.isEmpty()) parts_.link->FirstPassHID = pw;
    };
    env.refillLanguages = [this] { refreshSmsLanguages(); };
    env.showTab = [this](const QString& page, bool shown) { setTabShown(page, shown); };
    env.factorySmsPassword = usb::factoryPasswords().sms;
    env.restartNotification = std::move(restartNotice);
    env.activeRfId = [this] { return parts_.wireless ? parts_.wireless->activeRfId() : QString(); };
    env.cloudNotice = [this](bool on) {
        if (parts_.state) parts_.state->FlShowSmartNotification = on;
    };
    env.fillContactIdLog = [this](int list, int count) { fillWirelessCidTable(parts_.dataSet, rec(), list, count); };
    // Copies env for one model and adds the two callbacks that need the model code. The lambda
    // captures env by value, so anything set in env after this point would not reach the sections.
    auto modelEnv = [this, env](int code) {
        WirelessSectionEnv e = env;
        e.loadWirelessTables = [this, code](int purpose) {
            if (parts_.wireless) parts_.wireless->RFlistRefresh(std::uint8_t(code), remote() ? 1 : 0, purpose);
        };
        // A result of 0 can mean that there is no window, that the window has no tile for this id,
        // or that the tile's lost time is itself 0; the caller cannot tell these apart.
        e.approvedNstSeconds = [this, code](const QString& id) {
            RFManagement* w = parts_.wireless ? parts_.wireless->window(std::uint8_t(code), remote() ? 1 : 0) : nullptr;
            const rf::RfTile* t = w ? w->manager().tile(id) : nullptr;
            return t ? t->lostTime : 0;
        };
        return e;
    };
    velmora_ = std::make_unique<VelmoraPageSections>(module_.velmoraMain(), controls_, parts_.dataSet,
                                                     modelEnv(kDeviceCodeVelmora));
    sokira_ = std::make_unique<SokiraPageSections>(module_.sokiraMain(), controls_, parts_.dataSet,
                                                   modelEnv(kDeviceCodeSokira));
    // The Tundel module is optional. Without it tundel_ stays null, which is why the load, save
    // and button methods test the pointer before using it.
    if (tundel) {
        TundelSectionEnv t;
        // Only a result of 1 from WriteToHid counts as sent, and having no link counts as a failed
        // send.
        t.sendUsb = [this](const QByteArray& line) { return parts_.link && parts_.link->WriteToHid(line) == 1; };
        t.configPassword = [this] { return parts_.link ? parts_.link->FirstPassHID : QString(); };
        t.setFlagReadOrWrite = [this](int action) {
            if (parts_.link) parts_.link->FlagReadOrWrite = action;
        };
        t.firmwareCheck = parts_.firmwareCheck;
        t.remotePage = [this] { return remote(); };
        t.remoteCommand = parts_.remoteCommand;
        t.usbConnected = [this] { return parts_.link && parts_.link->CheckHidConnection() == 1; };
        t.startFollowUp = [this](int ms) {
            if (parts_.timers) parts_.timers->start(TimerId::FollowUp, ms);
        };
        t.inform = [this](const QString& text, const QString& title) {
            if (parts_.host) parts_.host->showMessage(text, title, MsgIcon::Information);
        };
        tundel_ = std::make_unique<TundelPage>(tundel->context(), controls_, parts_.builder, parts_.dataSet,
                                               modelEnv(kDeviceCodeTundel), std::move(t), parts_.host, this);
    }
    // The lists are filled before the handlers are connected, so the index changes this causes do
    // not run handlers during construction. showPage calls fixedLists again later, when the
    // handlers are live.
    fixedLists();
    connectHandlers();
}

WirelessPage::~WirelessPage() = default;

// Hands out a live reference into the shared buffer, so writes through it change the record
// itself. Which record it is can change between two calls if the selected page changes.
DevicePageRecord& WirelessPage::rec() const { return parts_.buffer->records[remote() ? kRemoteRecord : kUsbRecord]; }

// With no state object the page counts as the USB page.
bool WirelessPage::remote() const { return parts_.state && parts_.state->SelectedDevicePage == kRemoteRecord; }

void WirelessPage::setTabShown(const QString& page, bool shown) { setTabPagePresent(control<QWidget>(page), shown); }

// May be called any number of times: a list is filled only if it is empty or has the wrong length,
// so a complete list and its current choice are left alone. The length test on the zone types also
// restores the six entries after a Tundel page has put its longer list there.
void WirelessPage::fixedLists() {
    if (controls_.items(wn::kTestHour).isEmpty()) {
        QStringList hours;
        // The hour is padded to two digits, giving 00:00 to 23:00, so the index in the list equals
        // the hour.
        for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        controls_.setItems(wn::kTestHour, hours);
    }
    if (controls_.items(wn::kTimeZone).size() != 26) controls_.setItems(wn::kTimeZone, timeZones());
    // The Tundel's zone types are its loader's (more of them).
    for (int z = 1; z <= 2; ++z)
        if (rec().PageDeviceCode != kDeviceCodeTundel && controls_.items(wn::zoneType(z)).size() != 6)
            controls_.setItems(wn::zoneType(z), zoneTypes());
    if (controls_.items(QStringLiteral("cmbWlProtocolSelection")).isEmpty())
        controls_.setItems(QStringLiteral("cmbWlProtocolSelection"), {QStringLiteral("TCP"), QStringLiteral("UDP")});
    for (const QString& box : {wn::kSmsPassword, wn::kAdminPassword})
        if (auto* e = control<QLineEdit>(box)) e->setMaxLength(4);
    for (int z = 1; z <= 2; ++z)
        if (auto* e = control<QLineEdit>(wn::zoneTamper(z))) e->setMaxLength(16);
    if (auto* e = control<QLineEdit>(QStringLiteral("tbWlPirLevel"))) e->setMaxLength(2);
}

// Runs once, from the constructor; a second call would connect each signal twice and run its
// handler twice. Controls are looked up by name and tested before use, so a name that is not found
// only loses its own handler.
void WirelessPage::connectHandlers() {
    auto onClick = [this](const char* name, void (WirelessPage::*fn)()) {
        if (auto* b = control<QAbstractButton>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    for (int log = 0; log < 3; ++log) {
        if (auto* b = control<QAbstractButton>(kReadLogButtons[log]))
            connect(b, &QAbstractButton::clicked, this, [this, log] { readEventLog(log); });
        if (auto* b = control<QAbstractButton>(kClearLogButtons[log]))
            connect(b, &QAbstractButton::clicked, this, [this, log] { clearEventLog(log); });
    }
    onClick("button267", &WirelessPage::button267_Click);
    onClick("button104", &WirelessPage::button104_Click);
    onClick("button105", &WirelessPage::button105_Click);
    onClick("button156", &WirelessPage::button156_Click);
    onClick("button157", &WirelessPage::button157_Click);
    for (int z = 1; z <= 2; ++z)
        if (auto* c = control<QComboBox>(wn::zoneType(z)))
            connect(c, &QComboBox::currentIndexChanged, this, [this, z] { zoneTypeChanged(z); });
    if (auto* b = control<QAbstractButton>(wn::kMsMode)) connect(b, &QAbstractButton::toggled, this, [this] { msModeChanged(); });
    // "Alarm": the user's check also checks "Zone Z1 Violated"; a stored state only locks it.
    if (auto* b = control<QAbstractButton>(wn::indication(0, 5))) {
        // Qt emits clicked for a user's action but not for setChecked, and emits toggled for both.
        // The pair of connections uses that to tell an edit, which may check the other box, from a
        // load, which may only lock it.
        connect(b, &QAbstractButton::clicked, this, [this] { alarmIndicationChanged(); });
        connect(b, &QAbstractButton::toggled, this, [this](bool on) { controls_.setEnabled(wn::indication(0, 4), !on); });
    }
    for (int g = 0; g < 2; ++g)
        if (auto* b = control<QAbstractButton>(wn::indication(g, 6)))
            connect(b, &QAbstractButton::toggled, this, [this] { armedIndicationChanged(); });
    if (auto* c = control<QComboBox>(wn::kPrimaryComm))
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // The combo box belongs to a page shared by the models, so the record's code is tested
            // to keep the Velmora's display logic from running while another model is shown.
            if (rec().PageDeviceCode == kDeviceCodeVelmora) velmora_->showVoiceBackup();
        });
    // These are looked up as plain widgets, which have no clicked signal, so eventFilter catches
    // the mouse release and selectLink acts on the object name. A name added here does nothing
    // until selectLink knows it as well.
    for (const char* name : {"label15", "label16", "label1216", "label1223", "label10", "lnkWlSyncTimeZone"})
        if (QWidget* l = control<QWidget>(QString::fromLatin1(name))) l->installEventFilter(this);
    auto grid = [this](const char* name) { return control<DataGridView>(QString::fromLatin1(name)); };
    if (DataGridView* g = grid("dataGridView2")) {
        connect(g, &DataGridView::cellValueChanged, this, &WirelessPage::dataGridView2_CellValueChanged);
        connect(g, &DataGridView::buttonClicked, this, [this](int row, int) { dataGridView2_SettingsClick(row); });
    }
    if (DataGridView* g = grid("dataGridView26"))
        connect(g, &DataGridView::cellValueChanged, this, &WirelessPage::dataGridView26_CellValueChanged);
    if (DataGridView* g = grid("dataGridView7"))
        connect(g, &DataGridView::cellValueChanged, this, &WirelessPage::dataGridView7_CellValueChanged);
    if (DataGridView* g = grid("dataGridView47")) {
        connect(g, &DataGridView::cellValueChanged, this, &WirelessPage::dataGridView47_CellValueChanged);
        connect(g, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) { dataGridView47_CellClick(i.row(), i.column()); });
        smsMatrixHeader(*g);
    }
    // toggled is emitted only when the state changes, so a box that keeps its state across a page
    // switch does not run this. showPage therefore sets the same enabled states itself.
    if (auto* b = control<QAbstractButton>(wn::kIndicatorMode))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            for (int bit = 0; bit < 7; ++bit) controls_.setEnabled(wn::indication(1, bit), on);
        });
    // showPage repeats this list of names for the same reason; a control added here has to be
    // added there too.
    if (auto* b = control<QAbstractButton>(wn::kCloudEnabled))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            for (const char* n : {"tbWlCloudId", "tbWlCloudPing", "cmbWlTimeZone", "tbWlCloudAddress", "tbWlCloudPort", "button267"})
                controls_.setEnabled(QString::fromLatin1(n), on);
        });
    if (parts_.controlRules.passwordReveal)
        parts_.controlRules.passwordReveal(control<QAbstractButton>(QStringLiteral("btnWlSmsPasswordReveal")),
                                           control<QLineEdit>(wn::kSmsPassword));
}

// On-board zone type: Delay enables the delay box with the stored delay; others show "-".
void WirelessPage::zoneTypeChanged(int zone) {
    // Works for the on-board zones, numbered from 1. Leaving Delay replaces the box's text with
    // "-", so a typed delay is dropped: choosing Delay again brings back the stored value, not the
    // one typed before.
    const bool delay = controls_.index(wn::zoneType(zone)) == 3;
    const DevicePageRecord& r = rec();
    // Shown for Delay while there is no configuration to take a value from. With one, the zone
    // number is lowered by 1 for the array: zone 2 of a Sokira shows Zones[1].EntryDelay.
    QString stored = QStringLiteral("15");
    if (r.ConfigPresent) {
        stored = r.PageDeviceCode == kDeviceCodeTundel && tundel_
                     ? QString::number(tundel_->sections().zoneDelay(zone - 1))
                 : r.PageDeviceCode == kDeviceCodeSokira ? QString::number(module_.sokiraMain().Zones[zone - 1].EntryDelay)
                                                       : QString::number(module_.velmoraMain().Zones[zone - 1].EntryDelay);
    }
    controls_.setText(wn::zoneDelay(zone), delay ? stored : QStringLiteral("-"));
    controls_.setEnabled(wn::zoneDelay(zone), delay);
}

void WirelessPage::msModeChanged() {
    const bool on = controls_.checked(wn::kMsMode);
    for (const char* n : {"tcWirelessMsManagement", "tcWirelessMsStation", "pnlWlMsAccount"})
        controls_.setEnabled(QString::fromLatin1(n), on);
}

// "Alarm" indication checked also checks and locks "Zone Z1 Violated".
void WirelessPage::alarmIndicationChanged() {
    const bool alarm = controls_.checked(wn::indication(0, 5));
    // changed() is called here only when the other box really gets checked by this method.
    // Unchecking "Alarm" unlocks that box but leaves it checked, since its earlier state is not
    // remembered.
    if (alarm && !controls_.checked(wn::indication(0, 4))) {
        controls_.setChecked(wn::indication(0, 4), true);
        changed();
    }
    controls_.setEnabled(wn::indication(0, 4), !alarm);
}

// The indication period is set while "System Armed" is checked in either group.
void WirelessPage::armedIndicationChanged() {
    const bool armed = controls_.checked(wn::indication(0, 6)) || controls_.checked(wn::indication(1, 6));
    for (const QString& n : {wn::kIndicationPeriod, wn::kIndicationAlways, QStringLiteral("lblWlIndicationPeriod")})
        controls_.setEnabled(n, armed);
}

// Reports an edit to the window unless a load or save is running. Handlers triggered by those go
// through here as well, and without the filling_ test loading a configuration would mark it as
// changed.
void WirelessPage::changed() {
    if (!filling_ && parts_.valueChanged) parts_.valueChanged();
}

std::uint8_t WirelessPage::shownCode() const {
    return rec().PageDeviceCode == kDeviceCodeSokira ? std::uint8_t(kDeviceCodeSokira) : std::uint8_t(kDeviceCodeVelmora);
}

void WirelessPage::loadSections(bool sokira, int readPurpose) {
    // The earlier value is kept and put back instead of false, so a call made inside another fill
    // does not end that outer fill's protection.
    const bool was = filling_;
    filling_ = true;
    if (sokira) sokira_->loadAll(readPurpose);
    else velmora_->loadAll(readPurpose);
    filling_ = was;
    // While the sections load, toggled handlers run only for boxes that change, and possibly
    // before related boxes have their final values. The states that depend on several values are
    // therefore worked out once more from the finished page.
    dataGridView47_Restyle();
    armedIndicationChanged();
    controls_.setEnabled(wn::indication(0, 4), !controls_.checked(wn::indication(0, 5)));
}

void WirelessPage::saveSections(bool sokira) {
    const bool was = filling_;
    // Set during saving too, so that a control altered by saveAll is not reported as a new edit.
    filling_ = true;
    if (sokira) sokira_->saveAll();
    else velmora_->saveAll();
    filling_ = was;
}

// The Tundel's counterpart of loadSections, with the same flag handling and the same closing
// steps; it does nothing when the page was built without a Tundel module.
void WirelessPage::loadTundelSections(int readPurpose) {
    if (!tundel_) return;
    const bool was = filling_;
    filling_ = true;
    tundel_->sections().loadAll(readPurpose);
    filling_ = was;
    dataGridView47_Restyle();
    armedIndicationChanged();
    controls_.setEnabled(wn::indication(0, 4), !controls_.checked(wn::indication(0, 5)));
}

void WirelessPage::saveTundelSections() {
    if (!tundel_) return;
    const bool was = filling_;
    filling_ = true;
    tundel_->sections().saveAll();
    filling_ = was;
}

bool WirelessPage::eventFilter(QObject* watched, QEvent* event) {
    // The release of any mouse button counts as a click on the link. The event is then passed to
    // the base filter, which does not consume it, so the label still gets it.
    if (event->type() == QEvent::MouseButtonRelease) selectLink(watched->objectName());
    return QObject::eventFilter(watched, event);
}

// The page's links: the tabs they name, or the PC's time zone.
void WirelessPage::selectLink(const QString& label) {
    if (label == wn::kSyncTimeZone) {
        const QDateTime now = QDateTime::currentDateTime();
        // offsetFromUtc gives seconds with daylight time already included, so the flag goes along
        // to let pcTimeZoneEntry take it into account.
        const int entry = pcTimeZoneEntry(now.offsetFromUtc(), now.isDaylightTime());
        // An entry outside the 26 of the list leaves the choice as it is. An entry equal to the
        // current one is skipped too, so clicking the link twice does not report a second edit.
        if (entry >= 0 && entry < 26 && entry != controls_.index(wn::kTimeZone)) {
            controls_.setIndex(wn::kTimeZone, entry);
            changed();
        }
    } else if (label == QLatin1String("label15") || label == QLatin1String("label16")) {
        selectTabs({QStringLiteral("tpWirelessZones"), QStringLiteral("tpWirelessZonesWireless")});
    } else if (label == QLatin1String("label1216") || label == QLatin1String("label1223")) {
        selectTabs({QStringLiteral("tpWirelessDeviceManagement")});
    } else if (label == QLatin1String("label10")) {
        selectTabs({QStringLiteral("tpWirelessSystem"), QStringLiteral("tpWirelessSystemGprs")});
    }
}

// ---- grid handlers ----

namespace {

// Grid columns and table columns are numbered separately: signals, locking and colouring use the
// grid's numbers, cell values the table's. This helper and the next give -1 when the grid or its
// column model is absent, and callers have to test for that before using the number.
int tableColumnOf(DataGridView* g, int gridColumn) { return g && g->columns() ? g->columns()->tableColumn(gridColumn) : -1; }

int gridColumnOf(DataGridView* g, const char* column) {
    GridColumnModel* m = g ? g->columns() : nullptr;
    return m && m->table() ? m->gridColumn(m->table()->columnIndex(QString::fromLatin1(column))) : -1;
}

const QColor kGrey(QStringLiteral("lightgray"));

// A zone-type cell holds Delay: by its code, or by its text while the code is still to come.
bool delayChosen(const DataTable& t, int row, const char* column) {
    const QVariant code = t.code(row, t.columnIndex(QString::fromLatin1(column)));
    // A valid code decides alone, and 3 is the place of Delay in zoneTypes(), counted from 0.
    if (code.isValid()) return code.toInt() == 3;
    // The English word and its translation are both accepted, so the result does not depend on
    // which form the cell holds or on the language in use.
    const QString shown = t.value(row, column).toString();
    return shown == QLatin1String("Delay") || shown == texts::translate("Delay");
}

} // namespace

// The settings column: the tab of the device's kind.
void WirelessPage::dataGridView2_SettingsClick(int row) {
    try {
        const DataTable* t = parts_.dataSet ? parts_.dataSet->table(QStringLiteral("Table2")) : nullptr;
        if (!t || row < 0 || row >= t->rowCount()) return;
        // The first two characters of the id, in upper case, are the device's kind and choose the
        // tab: an id starting with 03 leads to the keyboards, one starting with 11 to the
        // repeaters, but only on a Sokira page. A kind that matches nothing leaves tab empty and
        // ends in the message below.
        const QString kind = t->value(row, "Device ID").toString().left(2).toUpper();
        QString tab;
        if (kind == QLatin1String("02") || kind == QLatin1String("10")) tab = QStringLiteral("tpWirelessPeripheralPir");
        else if (kind == QLatin1String("03")) tab = QStringLiteral("tpWirelessPeripheralKeyboards");
        else if (kind == QLatin1String("11") && rec().PageDeviceCode == kDeviceCodeSokira)
            tab = QStringLiteral("tpWirelessPeripheralRepeaters");
        // A door sensor's settings are in the door-sensor window (the Sokira's and the Tundel's).
        if ((kind == QLatin1String("0E") || kind == QLatin1String("19")) && parts_.sensorWindows &&
            shownCode() != kDeviceCodeVelmora) {
            // The window is used only if its list already holds this id, compared without regard
            // to case. Otherwise the code runs on with an empty tab and the user gets the message.
            if (sensors::DoorSensorWindow* w = parts_.sensorWindows->doorWindow(shownCode(), connection());
                w && w->sensorChoice()->findText(t->value(row, "Device ID").toString(), Qt::MatchFixedString) >= 0) {
                selectTabs({QStringLiteral("tpWirelessPeripheral")});
                parts_.sensorWindows->ShowDoorSensor(shownCode(), connection(), t->value(row, "Device ID").toString());
                return;
            }
        }
        QWidget* page = tab.isEmpty() ? nullptr : control<QWidget>(tab);
        // A kind without a settings tab, or one the page does not show (the door sensors' view
        // comes with their window).
        if (!page || !tabPagePresent(page)) {
            if (parts_.host)
                parts_.host->showMessage(texts::field("noAdditionalSettings_str"), pumpText("Information"),
                                         MsgIcon::Information);
            return;
        }
        selectTabs({QStringLiteral("tpWirelessPeripheral"), tab});
    } catch (const std::exception& e) {
        // Qt does not support exceptions passing through its event loop, so they are stopped and
        // logged here. Note that the log entry carries the name dataGridView2_CellClick, not this
        // method's.
        ErrorToFile(QStringLiteral("dataGridView2_CellClick: ") + QString::fromUtf8(e.what()));
    }
}

void WirelessPage::dataGridView2_CellValueChanged(int row, int gridColumn) {
    auto* g = control<DataGridView>(QStringLiteral("dataGridView2"));
    DataTable* t = g ? g->table() : nullptr;
    const int tc = tableColumnOf(g, gridColumn);
    // The setValue calls further down can come back here as changes of their own; styling_ makes
    // such a nested call return at once, and the outer call reports the edit.
    if (styling_ || !t || tc < 0 || row < 0 || row >= t->rowCount()) return;
    const QString column = t->columns()[std::size_t(tc)].name;
    GridColumnModel* m = g->columns();
    styling_ = true;
    // Zone numbers are stored with a leading letter, which is cut off: "Z12" gives 12. Text that
    // is not a number gives 0, which the range test below rejects before it is used as an index.
    const int n = int(parseDecimal(t->value(row, "Zone Number").toString().mid(1)).value_or(0));
    if (column == QLatin1String("Zone Name")) {
        // Only a name typed by the user is passed to the wireless window; names arriving while the
        // page is being filled are not.
        if (parts_.wireless && !filling_)
            parts_.wireless->RenewZoneNameForRF(shownCode(), connection(), t->value(row, "Device ID").toString(), n,
                                               t->value(row, "Zone Name").toString());
    } else if (column == QLatin1String("Zone Type")) {
        // Delay takes the zone's stored delay and is typed; other types show "--".
        const int delayCol = gridColumnOf(g, "Entry Delay, ms");
        const bool delay = delayChosen(*t, row, "Zone Type");
        // The stored delay is fetched only when the cell still shows "--", so a delay already
        // loaded or typed is not overwritten. The limits 1 to 34 keep n - 1 inside the zone array:
        // zone 12 reads Zones[11].
        if (delay && t->value(row, "Entry Delay, ms").toString() == QLatin1String("--") && n >= 1 && n <= 34) {
            const qint64 stored = shownCode() == kDeviceCodeSokira ? module_.sokiraMain().Zones[n - 1].EntryDelay
                                                                   : module_.velmoraMain().Zones[n - 1].EntryDelay;
            t->setValue(row, "Entry Delay, ms", QString::number(stored));
        } else if (!delay) {
            t->setValue(row, "Entry Delay, ms", QStringLiteral("--"));
        }
        if (delayCol >= 0) m->setCellReadOnly(row, delayCol, !delay);
    } else if (column == QLatin1String("Status")) {
        // A zone switched off greys its id and status cells.
        const bool on = t->isYes(row, t->columnIndex("Status"));
        for (const char* c : {"Device ID", "ZoneStatusT2", "Tamper Status"})
            if (const int gc = gridColumnOf(g, c); gc >= 0) m->setCellBackground(row, gc, on ? QColor() : kGrey);
        // A door sensor's second zone switched off: its zone 2 is off in the door-sensor window.
        const QString id = t->value(row, "Device ID").toString();
        const QString kind = id.left(2).toUpper();
        if (!on && !filling_ && parts_.sensorWindows && (kind == QLatin1String("0E") || kind == QLatin1String("19"))) {
            // A door sensor takes one row per zone under the same id, so counting the earlier rows
            // with that id tells which zone this row is. With ids A, B, A, switching off the third
            // row finds one earlier A, so it is zone 2; for the first row the count is 0 and
            // nothing is sent.
            int before = 0;
            for (int r = 0; r < row; ++r) before += t->value(r, "Device ID").toString().compare(id, Qt::CaseInsensitive) == 0;
            if (before == 1) parts_.sensorWindows->DisableDunvarZone2(shownCode(), connection(), id);
        }
    }
    styling_ = false;
    // These two columns hold live status that UpdatingRFZstatusVelmora writes while the page is
    // open, so a change in them is not an edit of the configuration.
    if (column != QLatin1String("ZoneStatusT2") && column != QLatin1String("Tamper Status")) changed();
}

void WirelessPage::dataGridView26_CellValueChanged(int row, int gridColumn) {
    auto* g = control<DataGridView>(QStringLiteral("dataGridView26"));
    DataTable* t = g ? g->table() : nullptr;
    const int tc = tableColumnOf(g, gridColumn);
    if (styling_ || !t || tc < 0 || row < 0 || row >= t->rowCount()) return;
    const QString column = t->columns()[std::size_t(tc)].name;
    GridColumnModel* m = g->columns();
    styling_ = true;
    // Worked out before the branches because both need it: a change of type sets the delay cell by
    // it, and clearing the remove box needs it to know whether that cell may be opened.
    const bool delay = delayChosen(*t, row, "Type");
    const int delayCol = gridColumnOf(g, "DelayTime");
    if (column == QLatin1String("Type")) {
        // Delay: the delay is typed, 15 to begin with; other types show "--", grey and locked.
        t->setValue(row, "DelayTime", delay ? QStringLiteral("15") : QStringLiteral("--"));
        if (delayCol >= 0) {
            m->setCellReadOnly(row, delayCol, !delay);
            m->setCellBackground(row, delayCol, delay ? QColor() : kGrey);
        }
    } else if (column == QLatin1String("Remove")) {
        // A row to remove is greyed and locked but for its remove box.
        const bool remove = t->isYes(row, t->columnIndex("Remove"));
        // Clearing the remove box must undo the lock without opening a delay cell that its type
        // keeps locked. For a row of type Instant, clearing the box frees the other cells while
        // DelayTime stays grey and read-only.
        for (int c = 0; c < m->columnCount(); ++c) {
            // c counts grid columns and tc is a table column, so c is mapped before the two are
            // compared. The remove box itself is left out, or the user could not take the choice
            // back.
            if (m->tableColumn(c) == tc) continue;
            m->setCellReadOnly(row, c, remove || (c == delayCol && !delay));
            m->setCellBackground(row, c, remove || (c == delayCol && !delay) ? kGrey : QColor());
        }
    }
    styling_ = false;
    changed();
}

void WirelessPage::dataGridView7_CellValueChanged(int row, int gridColumn) {
    auto* g = control<DataGridView>(QStringLiteral("dataGridView7"));
    DataTable* t = g ? g->table() : nullptr;
    const int tc = tableColumnOf(g, gridColumn);
    if (styling_ || !t || tc < 0 || row < 0 || row >= t->rowCount()) return;
    // As with zone names, only an edit by the user is passed on, not a value from loading. The
    // output number also loses its leading character before it is read, and text that is not a
    // number is sent as 0.
    if (t->columns()[std::size_t(tc)].name == QLatin1String("Output Name") && parts_.wireless && !filling_) {
        const int n = int(parseDecimal(t->value(row, "Output Number").toString().mid(1)).value_or(0));
        parts_.wireless->RenewOutputNameForRF(shownCode(), connection(), t->value(row, "Device ID").toString(), n,
                                             t->value(row, "Output Name").toString());
    }
    changed();
}

// "Failed to Arm" (row 10): its user cells are set only while its "simultaneously" cell is checked.
// The SMS-event matrix's header: "Send SMS to User#" over the user columns and "#1".."#10" in
// Tahoma 11 bold royal blue above them.
void WirelessPage::smsMatrixHeader(DataGridView& g) {
    auto* header = new GroupedHeader(&g);
    g.setGroupedHeader(header);
    GroupedHeader::Group users{QStringLiteral("Send SMS to User#"), {}, {}, QColor(QStringLiteral("royalblue")),
                               QFont(QStringLiteral("Tahoma"), 11, QFont::Bold)};
    for (int u = 1; u <= 10; ++u) {
        users.columns << gridColumnOf(&g, QStringLiteral("User%1").arg(u).toLatin1().constData());
        users.subCaptions << QStringLiteral("#%1").arg(u);
    }
    users.columns.removeAll(-1);
    header->setGroups({users});
}

// The clicked cell's row and column are shaded ghost white; read-only cells are grey.
void WirelessPage::dataGridView47_CellClick(int row, int gridColumn) {
    // The pair is kept after the click, so that restyling after a load or a change of locks shades
    // the same row and column again.
    smsShade_ = {row, gridColumn};
    dataGridView47_Restyle();
}

// Works out the colour of each cell afresh from its read-only flag and smsShade_, with grey
// winning over the shading. It has to be called after read-only flags change, since the colours do
// not follow them by themselves. For example, with row 10 clicked and its user cells locked, those
// cells stay grey and the open ones turn ghost white.
void WirelessPage::dataGridView47_Restyle() {
    auto* g = control<DataGridView>(QStringLiteral("dataGridView47"));
    GridColumnModel* m = g ? g->columns() : nullptr;
    if (!m) return;
    const QColor ghost(QStringLiteral("ghostwhite"));
    const bool was = styling_;
    styling_ = true;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            QColor colour;
            if (m->cellReadOnly(r, c)) colour = kGrey;
            else if (r == smsShade_.first || c == smsShade_.second) colour = ghost;
            m->setCellBackground(r, c, colour);
        }
    styling_ = was;
}

void WirelessPage::dataGridView47_CellValueChanged(int row, int gridColumn) {
    auto* g = control<DataGridView>(QStringLiteral("dataGridView47"));
    DataTable* t = g ? g->table() : nullptr;
    const int tc = tableColumnOf(g, gridColumn);
    // Rows count from 0, so row 10 is the eleventh event. Changes in other rows lock nothing and
    // are passed over here.
    if (styling_ || !t || tc < 0 || row != 10 || row >= t->rowCount()) return;
    if (t->columns()[std::size_t(tc)].name != QLatin1String("SimulT38")) return;
    try {
        const bool simultaneous = t->isYes(row, tc);
        for (int u = 1; u <= 10; ++u)
            if (const int gc = gridColumnOf(g, QStringLiteral("User%1").arg(u).toLatin1().constData()); gc >= 0)
                g->columns()->setCellReadOnly(row, gc, !simultaneous);
        // Must follow the loop, because the grey is taken from the read-only flags the loop has
        // just set.
        dataGridView47_Restyle();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("dataGridView47_CellValueChanged: ") + QString::fromUtf8(e.what()));
    }
}

// Gives Table37 and Table36 ten numbered rows each, with a default name in Table36, but only where
// the table is still empty. Rows already there are left alone, so a repeated call does not
// overwrite loaded or typed data.
void WirelessPage::velmora_pradiniai_nustatymai() {
    if (DataSet* ds = parts_.dataSet) {
        if (DataTable* t = ds->table(QStringLiteral("Table37")); t && t->rowCount() == 0) {
            t->setRowCount(10);
            for (int i = 0; i < 10; ++i) t->setValue(i, "NrT37", QString::number(i + 1));
        }
        if (DataTable* t = ds->table(QStringLiteral("Table36")); t && t->rowCount() == 0) {
            t->setRowCount(10);
            for (int i = 0; i < 10; ++i) {
                t->setValue(i, "NoT36", QString::number(i + 1));
                t->setValue(i, "NameT36", texts::tool(167) + QStringLiteral(" %1").arg(i + 1));
            }
        }
    }
}

void WirelessPage::refreshSmsLanguages() {
    const QStringList items = usb::smsLanguageNames(fieldText(rec().SmsLanguageList));
    // Read before the list is replaced, because refilling may reset the choice. The position is
    // kept, not the language name: index 2 stays 2 in a list of three, while index 4, or -1 for no
    // choice, becomes 0. An empty list gets -1.
    const int keep = controls_.index(wn::kLanguage);
    controls_.setItems(wn::kLanguage, items);
    controls_.setIndex(wn::kLanguage, items.isEmpty() ? -1 : std::max(0, keep < items.size() ? keep : 0));
}

void WirelessPage::selectMainSettingsTab() {
    if (parts_.tabs)
        if (QWidget* page = control<QWidget>(QStringLiteral("tpWirelessMainSettings"))) parts_.tabs->setCurrentWidget(page);
}

// Gives the validation message a name for the field even when the label on the page is empty.
QString WirelessPage::smsPasswordLabel() const {
    const QString t = controls_.text(wn::kSmsPasswordLabel);
    return t.isEmpty() ? texts::translate("SMS Password") : t;
}

void WirelessPage::velmora_page() { showPage(kDeviceCodeVelmora); }
void WirelessPage::sokira_page() { showPage(kDeviceCodeSokira); }
void WirelessPage::tundel_page() { showPage(kDeviceCodeTundel); }

// Switches the shared controls to one model and can be called again at any time. The order
// matters: the model code first, then lists, visibility and columns, then the model's own layout,
// and last the enabled states, which are read from the values the earlier steps left in the
// controls.
void WirelessPage::showPage(int code) {
    DevicePageRecord& r = rec();
    // The Tundel's page is the Sokira's with more: the Sokira's controls and its own.
    const bool tundel = code == kDeviceCodeTundel;
    const bool sokira = code == kDeviceCodeSokira || tundel;
    // Holds back repainting while many controls change one after another. It is turned on again
    // near the end, so an early return added in between would leave the tabs frozen.
    if (parts_.tabs) parts_.tabs->setUpdatesEnabled(false);
    // Has to come before fixedLists: that method and the handlers its changes can trigger read
    // PageDeviceCode to choose between the models.
    r.PageDeviceCode = std::uint8_t(code);
    if (PageHost* host = parts_.host) {
        host->pageMenuItems(code);
        const std::string_view fw = fieldText(r.FwVersionText);
        // The Tundel is tested first because the sokira flag is true for it as well. Without a
        // configuration the firmware version is shown as "--".
        host->showHeader(texts::field(tundel ? "Tundel_str" : sokira ? "Sokira_str" : "Quenta_str"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QStringLiteral("--"),
                         r.ConnState, remote());
    }
    fixedLists();
    for (const char* n : kVelmoraOnly) controls_.setVisible(QString::fromLatin1(n), !sokira);
    for (const char* n : kSokiraOnly) controls_.setVisible(QString::fromLatin1(n), sokira);
    setTabShown(QStringLiteral("tpWirelessPeripheralTemperature"), sokira);
    setTabShown(QStringLiteral("tpWirelessManagementNotifications"), sokira);
    setTabShown(QStringLiteral("tpWirelessPeripheralSmoke"), sokira);
    setTabShown(QStringLiteral("tpWirelessMsStationCsd"), sokira && (tundel || r.LayoutIndex >= 1));
    // Hidden on each call, before the model's own display steps run, so that tabs opened for a
    // previously shown device do not stay behind.
    setTabShown(QStringLiteral("tpWirelessMsIpServer2"), false);
    setTabShown(QStringLiteral("tpWirelessMsIpServer3"), false);
    setTabShown(QStringLiteral("tpWirelessMsEventsLogServer2"), false);
    setTabShown(QStringLiteral("tpWirelessMsEventsLogServer3"), false);
    setTabShown(QStringLiteral("tpWirelessFerlanSettings"), false);
    setTabShown(QStringLiteral("tpWirelessFerlanParameters"), false);
    if (auto* g = control<QWidget>(QStringLiteral("gridWirelessDataMessages"))) g->setVisible(sokira);
    gridColumns(sokira, r.ConfigPresent ? r.LayoutIndex : -1);
    // Called for the other models as well, with false, so that leaving a Tundel page takes the
    // Tundel's own controls away again.
    if (tundel_) tundel_->showOwnControls(tundel);
    if (tundel && tundel_) tundel_->pageShown(r.ConfigPresent != 0);
    else if (r.ConfigPresent) {
        if (sokira) sokira_->applyLayout();
        else velmora_->applyLayout();
    }
    // The states the shared controls' handlers keep, for the values just shown.
    controls_.setEnabled(wn::indication(0, 4), !controls_.checked(wn::indication(0, 5)));
    armedIndicationChanged();
    if (!sokira) velmora_->showVoiceBackup();
    msModeChanged();
    for (int bit = 0; bit < 7; ++bit) controls_.setEnabled(wn::indication(1, bit), controls_.checked(wn::kIndicatorMode));
    for (const char* n : {"tbWlCloudId", "tbWlCloudPing", "cmbWlTimeZone", "tbWlCloudAddress", "tbWlCloudPort", "button267"})
        controls_.setEnabled(QString::fromLatin1(n), controls_.checked(wn::kCloudEnabled));
    for (int z = 1; z <= 2; ++z) controls_.setEnabled(wn::zoneDelay(z), controls_.index(wn::zoneType(z)) == 3);
    if (ControlBuilder* b = parts_.builder) {
        // Hides these tab controls so that they do not stand next to this page's. The comparison
        // with parts_.tabs matters because the page's own tab control may be one of the names
        // listed.
        for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4", "tabControl5"})
            if (QWidget* other = b->widget(QString::fromLatin1(name)); other && other != parts_.tabs) other->setVisible(false);
        if (QWidget* strip = b->widget(QStringLiteral("toolStrip1"))) strip->setVisible(true);
    }
    if (parts_.tabs) {
        parts_.tabs->setVisible(true);
        parts_.tabs->setUpdatesEnabled(true);
    }
    selectMainSettingsTab();
}

// The choice lists of the grids and the columns each model and layout shows.
void WirelessPage::gridColumns(bool sokira, int layout) {
    const QStringList types = zoneTypes();
    // layout is -1 when there is no configuration, so a Velmora then shows no partition columns;
    // they appear from layout 9 on. The Sokira and the Tundel have them at any layout.
    const bool partitions = sokira || layout >= 9;
    struct Column {
        const char* grid;
        const char* column;
        bool shown;
        QStringList items;
    };
    const Column columns[] = {
        {"dataGridView45", "UserNameT37", sokira, {}},
        {"dataGridView2", "Zone Type", true, types},
        {"dataGridView2", "Partition", partitions, {QStringLiteral("Partition 1"), QStringLiteral("Partition 2")}},
        {"dataGridView2", "ForceTab", partitions, {}},
        {"dataGridView2", "StayTab", partitions, {}},
        {"dataGridView2", "TamperStateT2", false, {}},
        {"dataGridView2", "AlarmCountT2", false, {}},
        {"dataGridView26", "Status", true, {QStringLiteral("ON"), QStringLiteral("OFF")}},
        {"dataGridView26", "Type", true, types},
        {"dataGridView7", "Type", true, {QStringLiteral("OUTPUT"), QStringLiteral("SIREN")}},
        {"dataGridView7", "Status", true, {QStringLiteral("ON"), QStringLiteral("OFF")}},
        {"dataGridView29", "powerSaveT28", false, {}},
        {"gridWirelessTemperatureDevices", "TempCfgT35", true, {texts::tool(164), QStringLiteral("NTC"), QStringLiteral("PT1000")}},
    };
    for (const Column& c : columns) {
        auto* g = control<DataGridView>(QString::fromLatin1(c.grid));
        GridColumnModel* m = g ? g->columns() : nullptr;
        if (!m || !m->table()) continue;
        const int col = m->gridColumn(m->table()->columnIndex(QString::fromLatin1(c.column)));
        if (col < 0) continue;
        g->setColumnHidden(col, !c.shown);
        // An empty list in the table above means that the column's choices are left as they are,
        // not that they are cleared. Equal lists are not set again, so switching between pages
        // does not rebuild them needlessly.
        if (!c.items.isEmpty() && m->items(col) != c.items) m->setItems(col, c.items);
    }
    for (const char* name : {"dataGridView2", "dataGridView26"}) {
        auto* g = control<DataGridView>(QString::fromLatin1(name));
        GridColumnModel* m = g ? g->columns() : nullptr;
        if (!m || !m->table()) continue;
        // The same limit of 16 characters that fixedLists puts on the tamper names of the on-board
        // zones.
        const int tamper = m->gridColumn(m->table()->columnIndex("Tamper Name"));
        if (tamper >= 0) m->setMaxLength(tamper, 16);
    }
}

// A value typed into a grid cell but not yet left is committed, so the checks see it.
void WirelessPage::commitGridEdits() {
    static const char* const kGrids[] = {"dataGridView2",  "dataGridView26",          "dataGridView7",
                                         "gridWirelessCodes", "dataGridView45",       "dataGridView47",
                                         "gridWirelessDataMessages", "gridWirelessKeypads", "dataGridView29",
                                         "gridWirelessSmokeSensors", "gridWirelessRepeaters", "gridWirelessTemperatureDevices",
                                         "gridWirelessSchedulers", "gridWirelessSchedulerActions"};
    for (const char* name : kGrids) {
        auto* g = control<DataGridView>(QString::fromLatin1(name));
        if (!g) continue;
        const QModelIndex current = g->currentIndex();
        // An open editor is found through the current cell; a grid with no cell being edited gives
        // null and is skipped.
        QWidget* editor = current.isValid() ? g->indexWidget(current) : nullptr;
        if (!editor) continue;
        // Both slots are protected in Qt's item views, so they are invoked by name. The commit has
        // to come first, because closing the editor alone would drop the typed text; NoHint keeps
        // the view from opening an editor on a neighbouring cell.
        QMetaObject::invokeMethod(g, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(g, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

// ---- handlers ----

bool WirelessPage::sendUsb(const char* line) { return parts_.link && parts_.link->WriteToHid(QByteArray(line)) == 1; }

void WirelessPage::refused(const QString& title) {
    if (parts_.host)
        parts_.host->showMessage(texts::field("notAvailableForGPRS_str"), title,
                                 title == QLatin1String("Error") ? MsgIcon::Error : MsgIcon::Warning);
}

// A Tundel of row 7 or later asks the status gate first: the action waits in FlagReadOrWrite and
// goes out once the panel says GPRS is not active.
bool WirelessPage::gatedTundel() const { return rec().DeviceCode == kDeviceCodeTundel && rec().LayoutIndex >= 7; }

bool WirelessPage::sendGate(int action) {
    // The action is stored only after the question has gone out, so a failed send leaves no action
    // waiting. The values used by the callers are 8 to read the logs, 9 to 11 to clear log 0 to 2,
    // and 22 for button104.
    if (!sendUsb("getgprscfgstatus\r")) return false;
    if (parts_.state) parts_.state->FlagReadOrWrite = action;
    if (parts_.timers) parts_.timers->start(TimerId::RequestBusy, 1000);
    return true;
}

void WirelessPage::button245_Click() { readEventLog(0); }
void WirelessPage::button52_Click() { clearEventLog(0); }

// The read button of log 0, 1 or 2 (servers 1-3): every log comes with the one USB read.
void WirelessPage::readEventLog(int log) {
    // The cases are tried in order and each ends the method: no connection, the remote page, a
    // Tundel that has to pass the status gate, and last the plain USB command.
    if (rec().ConnState != 1) {
        if (parts_.host)
            parts_.host->showMessage(texts::field("CoNotSetMsg_str"), pumpText("Information"), MsgIcon::Information);
        return;
    }
    if (remote()) {
        // The server's Contact ID list as a remote request (a Tundel below row 3: the first list).
        const bool own = rec().DeviceCode == kDeviceCodeTundel && rec().LayoutIndex >= 3;
        // For example, log 2 is asked for as btnTdReadLog3 on a Tundel of row 3 but as button245
        // on one of row 2. Having no remote command handler, or one that answers false, ends in
        // the refusal message.
        if (!parts_.remoteCommand || !parts_.remoteCommand(kReadLogButtons[own ? log : 0])) refused(pumpText("Warning"));
        return;
    }
    if (gatedTundel()) {
        sendGate(8);
        return;
    }
    // The follow-up timer starts only if the line was sent, so a failed send does not leave the
    // page waiting for an answer.
    if (sendUsb("geteventlog\r")) {
        if (parts_.pageStatus) parts_.pageStatus(false);
        if (parts_.timers) parts_.timers->start(TimerId::FollowUp, 5000);
    }
}

// The clear button of log 0, 1 or 2: over the remote link only a Tundel's (row 7 on: the log of the
// button, older ones the device's one list).
void WirelessPage::clearEventLog(int log) {
    if (remote()) {
        // For example, the button of log 2 sends btnTdClearLog3 for a Tundel of row 7 and button52
        // for one of row 6. Other models are refused without a request being made.
        if (rec().DeviceCode != kDeviceCodeTundel || !parts_.remoteCommand ||
            !parts_.remoteCommand(kClearLogButtons[rec().LayoutIndex >= 7 ? log : 0]))
            refused(pumpText("Warning"));
        return;
    }
    if (parts_.pageStatus) parts_.pageStatus(false);
    if (gatedTundel()) {
        // The log's number is carried in the action itself: log 0 waits as 9, log 1 as 10 and log
        // 2 as 11.
        sendGate(9 + log);
        return;
    }
    // The plain command names no log, so the action is 9 whichever button was pressed.
    if (parts_.state) parts_.state->FlagReadOrWrite = 9;
    if (sendUsb("clearevents\r") && parts_.timers) parts_.timers->start(TimerId::FollowUp, 3000);
}

void WirelessPage::button267_Click() {
    // Cleared before asking, so that an id seen in the box afterwards is not left over from an
    // earlier read. It stays empty if the request is refused or fails.
    controls_.setText(QStringLiteral("tbWlCloudId"), QString());
    if (remote()) {
        // Over the remote link only a Tundel above row 0 reads its cloud id.
        const bool asks = rec().DeviceCode == kDeviceCodeTundel && rec().LayoutIndex > 0;
        if (!asks || !parts_.remoteCommand || !parts_.remoteCommand(QStringLiteral("button267"))) refused(pumpText("Warning"));
        return;
    }
    if (sendUsb("smart id\r")) {
        if (parts_.pageStatus) parts_.pageStatus(false);
        if (parts_.timers) parts_.timers->start(TimerId::FollowUp, 10000);
    }
}

// Has no remote form, so the remote page gets the refusal message. A Tundel behind the status gate
// keeps action 22 waiting; other devices have it set and the command sent at once.
void WirelessPage::button104_Click() {
    if (remote()) return refused(pumpText("Error"));
    if (gatedTundel()) {
        sendGate(22);
        return;
    }
    if (parts_.state) parts_.state->FlagReadOrWrite = 22;
    sendUsb("EXTCOMAND=5\r");
}

void WirelessPage::button105_Click() {
    if (remote()) return refused(pumpText("Error"));
    // A failed send ends here, so bootModeOn_ and the notice follow only a command that went out.
    if (!sendUsb("bootreset\r")) return;
    bootModeOn_ = true;
    if (parts_.host)
        parts_.host->showMessage(texts::field("AttentionBootMode"), pumpText("Attention"), MsgIcon::Information);
}

// ---- validation ----

void WirelessPage::selectTabs(const QStringList& pages) {
    // Names go from the outer tab to the inner one, because each step switches a single level:
    // opening an inner tab does not bring its outer tab to the front. Names that are not found are
    // skipped.
    for (const QString& name : pages) {
        QWidget* page = control<QWidget>(name);
        if (!page) continue;
        // A page's direct parent is the stacked widget inside the QTabWidget, not the tab widget
        // itself, so the search climbs until it meets the first one.
        for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                tabs->setCurrentWidget(page);
                break;
            }
    }
}

// Copies what is on the page into a plain input structure, lets the free function of the same name
// judge it, and shows the first failure it returns. Open cell editors are committed before
// anything is read, or the check would see the value from before the edit. True means that nothing
// was objected to.
bool WirelessPage::QuentaConfigValidation() {
    commitGridEdits();
    const DevicePageRecord& r = rec();
    QuentaValidationInput in;
    in.deviceCode = r.DeviceCode;
    in.layoutIndex = r.LayoutIndex;
    in.featureLevel = r.FeatureLevel;
    in.singleItemWrite = r.SingleItemWrite != 0;
    in.factorySmsPassword = usb::factoryPasswords().sms;
    in.smsPassword = controls_.text(wn::kSmsPassword);
    in.smsPasswordCaption = smsPasswordLabel();
    in.adminPassword = controls_.text(wn::kAdminPassword);
    const QString adminCaption = controls_.text(QStringLiteral("lblWlAdminPassword"));
    // Replaced only when the label has text, so the caption already in the input structure remains
    // as the fallback.
    if (!adminCaption.isEmpty()) in.adminPasswordCaption = adminCaption;
    in.zone1Name = controls_.text(wn::zoneName(1));
    if (DataSet* ds = parts_.dataSet) {
        if (const DataTable* t = ds->table(QStringLiteral("Table2")))
            for (int i = 0; i < t->rowCount(); ++i)
                in.wirelessZones.push_back({t->value(i, "Zone Number").toString(), t->value(i, "Zone Name").toString(),
                                            t->value(i, "Tamper Name").toString()});
        if (const DataTable* t = ds->table(QStringLiteral("Table18")))
            for (int i = 0; i < t->rowCount(); ++i)
                in.virtualZones.push_back({t->value(i, "Number").toString(), t->value(i, "ZoneName").toString()});
        if (const DataTable* t = ds->table(QStringLiteral("Table3")))
            for (int i = 0; i < t->rowCount(); ++i)
                in.outputs.push_back({t->value(i, "Output Number").toString(), t->value(i, "Output Name").toString()});
        // At most ten codes are taken, the number of rows velmora_pradiniai_nustatymai gives an
        // empty Table36.
        if (const DataTable* t = ds->table(QStringLiteral("Table36")))
            for (int i = 0; i < t->rowCount() && i < 10; ++i) in.keypadCodes << t->value(i, "CodeT36").toString();
    }
    in.unitId = controls_.text(wn::kUnitId);
    in.msMode = controls_.checked(wn::kMsMode);
    for (int i = 0; i < 3; ++i) {
        const int idx = controls_.index(wn::channel(i));
        // Only choices 0 to 2 are passed on; an empty choice or a higher index becomes -1.
        in.channels[i] = idx >= 0 && idx <= 2 ? idx : -1;
    }
    in.serverIp = controls_.text(wn::kServerIp);
    in.msPhone = controls_.text(wn::msPhone(1));
    in.indicationPeriod = controls_.text(wn::kIndicationPeriod);
    in.temperatureMin = controls_.text(wn::kTempMin);
    in.temperatureMax = controls_.text(wn::kTempMax);
    // The leading :: is required: inside the class the bare name finds this method, which takes no
    // argument.
    const auto failure = ::QuentaConfigValidation(in);
    if (!failure) return true;
    // The tabs are opened before the message is shown, so the field it speaks of is already in
    // view.
    selectTabs(failure->tabs);
    if (parts_.host) parts_.host->showMessage(failure->message, failure->title, failure->icon);
    return false;
}

// ---- live zone status ----

void WirelessPage::UpdatingRFZstatusVelmora(const QByteArray& answer, int connection) {
    // Only the shown page's connection, and only while a wireless-panel page is shown.
    if (!parts_.state || connection != parts_.state->SelectedDevicePage) return;
    const int code = rec().PageDeviceCode;
    if (code != kDeviceCodeVelmora && code != kDeviceCodeSokira && code != kDeviceCodeTundel) return;
    // An answer that cannot be parsed ends the update here and leaves the last known status on the
    // page.
    const auto zones = parseWirelessZoneStatus(answer);
    if (!zones || !parts_.dataSet) return;
    DataTable* t = parts_.dataSet->table(QStringLiteral("Table2"));
    auto* grid = control<DataGridView>(QStringLiteral("dataGridView2"));
    // The column model is needed only for colours; without a grid the status texts are still
    // written to the table.
    GridColumnModel* m = grid ? grid->columns() : nullptr;
    if (!t) return;
    const QColor ok(QStringLiteral("lightgreen")), alarm(QStringLiteral("lightpink")), ivory(QStringLiteral("ivory"));
    for (int i = 0; i < t->rowCount(); ++i) {
        // Zones switched off are passed over, so the grey that dataGridView2_CellValueChanged gave
        // their cells is kept.
        if (!t->isYes(i, t->columnIndex("Status"))) continue;
        const QString number = t->value(i, "Zone Number").toString();
        for (const ZoneStatusEntry& z : *zones) {
            if (number != QStringLiteral("Z%1").arg(z.zone)) continue;
            t->setValue(i, "ZoneStatusT2", texts::field(z.alarm ? "alarmQuenta_check" : "okQuenta_check"));
            t->setValue(i, "Tamper Status", texts::field(z.tamper ? "alarmQuenta_check" : "okQuenta_check"));
            if (!m) continue;
            // The whole row is painted ivory first and the two status cells after it; the other
            // way round their colours would be lost. A zone in alarm without tamper ends with a
            // pink number cell and a green id cell.
            for (int c = 0; c < m->columnCount(); ++c) m->setCellBackground(i, c, ivory);
            const int zoneCol = m->gridColumn(t->columnIndex("Zone Number"));
            const int idCol = m->gridColumn(t->columnIndex("Device ID"));
            if (zoneCol >= 0) m->setCellBackground(i, zoneCol, z.alarm ? alarm : ok);
            if (idCol >= 0) m->setCellBackground(i, idCol, z.tamper ? alarm : ok);
        }
    }
}

// ---- virtual zones ----

void WirelessPage::button156_Click() {
    // Goes by DeviceCode, the connected device's own code, not by PageDeviceCode, which showPage
    // sets for display. Without a configuration there is nothing to add a zone to, so the click is
    // ignored.
    const DevicePageRecord& r = rec();
    if (!r.ConfigPresent) return;
    const bool added = r.DeviceCode == kDeviceCodeTundel ? tundel_ && tundel_->sections().AddVirtualZTundel()
                       : r.DeviceCode == kDeviceCodeSokira ? sokira_->AddVirtualZSokira()
                                                           : velmora_->AddVirtualZVelmora();
    // Calls valueChanged directly instead of changed(), so this edit is reported whatever filling_
    // says, but only if a zone was really added.
    if (added && parts_.valueChanged) parts_.valueChanged();
    // The keyfob window offers the new zone.
    if (added && parts_.sensorWindows) parts_.sensorWindows->keyfobListsChanged(r.DeviceCode, remote() ? kRemoteRecord : kUsbRecord);
}

void WirelessPage::button157_Click() {
    const DevicePageRecord& r = rec();
    if (!r.ConfigPresent) return;
    // The sections answer with the number of zones removed. With 0, as when there are no Tundel
    // sections, the configuration is not marked as changed and the keyfob lists are not refreshed.
    const int removed = r.DeviceCode == kDeviceCodeTundel ? (tundel_ ? tundel_->sections().DeleteVirtualZTundel() : 0)
                        : r.DeviceCode == kDeviceCodeSokira ? sokira_->DeleteVirtualZSokira()
                                                            : velmora_->DeleteVirtualZVelmora();
    if (removed > 0 && parts_.valueChanged) parts_.valueChanged();
    if (removed > 0 && parts_.sensorWindows) parts_.sensorWindows->keyfobListsChanged(r.DeviceCode, remote() ? kRemoteRecord : kUsbRecord);
}
