/*
 * Shows the Quenta on the wireless-panel tab pages by taking away what it lacks and remembering
 * each removal. create() sets up the settings block, the context callbacks and the dispatch rows,
 * and page() builds the page when one of them first needs it. show() removes tabs and controls,
 * then loads the sections or applies the bare layout; leave() works back through the two lists
 * that show() filled. Phone numbers travel between the sections and the users grid through the
 * data table Table37.
 */
#include "pages/legacy/ui/quenta_family.h"

#include "core/dataset/data_table.h"
#include "core/device_code.h"
#include "core/dispatch/dispatch_table.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/dispatch_rows/quenta_rows.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QLineEdit>
#include <QTabWidget>

#include <cstring>

namespace {

// The wireless-panel tab pages and groups the Quenta has none of.
constexpr const char* kTakenTabs[] = {
    "tpWirelessOutputs",        "tpWirelessPeripheral",        "tpWirelessScheduler",
    "tpWirelessDeviceManagement", "tpWirelessFerlanSettings",  "tpWirelessFerlanParameters",
    "tpWirelessManagementCodes", "tpWirelessManagementNotifications", "tpWirelessZonesVirtual",
    "tpWirelessZonesWireless",  "tpWirelessMsStationCsd",      "tpWirelessMsEventsLog",
    "tpWirelessSystemAdvanced", "tpWirelessSystemGprs",        "tpWirelessSystemPlumet",
};
// Names that the builder cannot find are passed over by hide(), so an entry without a control does
// no harm.
constexpr const char* kHidden[] = {
    "gbWlAdmin", "gbWlSirenOptions", "gbWlGuard", "gbWlIndication", "gbWlZone2", "lblWlZone1Tamper",
    "tbWlZone1Tamper", "lblWlZone1Type", "comboBox68", "lblWlZone1Delay", "tbWlZone1Delay", "chkWlPowerSms",
    "chkWlBellSquawk", "lblWlMicGain", "tbWlMicGain", "lblWlMsMicGain", "tbWlMsMicGain", "lblWlSpeakerLevel",
    "tbWlSpeakerLevel", "lblWlWirelessChannel", "tbWlWirelessChannel", "lblWlAlarmDelay", "tbWlAlarmDelay",
    "chkWlSmokeInterconnect", "chkWlUserEvent7", "chkWlUserEvent8", "chkWlUserEvent9", "chkWlUserEvent10",
    "gridWirelessDataMessages", "label15", "label16", "label1216", "tcWirelessMsManagement", "button104",
    "button105", "btnTdFirmware", "chkTdArmingLost",
};

} // namespace

// parts is held by reference and must outlive the page. The data set pointer is copied into the
// two user callbacks, so the data set must stay alive as long as the sections can call them.
QuentaPage::QuentaPage(QuentaSettings& s, const FamilyWindowParts& parts)
    : parts_(parts), controls_([b = parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }) {
    QuentaSectionEnv env;
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    env.loadingConfig = [this] { return parts_.host && parts_.host->loadingConfig(); };
    DataSet* ds = parts.dataSet;
    env.setUsers = [ds](const QStringList& numbers) {
        DataTable* t = ds ? ds->table(QStringLiteral("Table37")) : nullptr;
        if (!t) return;
        // The table is forced to five rows whatever the list length. value(i) gives an empty
        // string past the end, so two numbers fill rows 1 and 2 and blank rows 3 to 5.
        t->setRowCount(5);
        for (int i = 0; i < 5; ++i) {
            t->setValue(i, "NrT37", QString::number(i + 1));
            t->setValue(i, "UserPhoneT37", numbers.value(i));
        }
    };
    env.users = [ds] {
        QStringList out;
        DataTable* t = ds ? ds->table(QStringLiteral("Table37")) : nullptr;
        // Reads at most five rows and stops early if the table is shorter; without a table the
        // result is an empty list.
        for (int i = 0; t && i < 5 && i < t->rowCount(); ++i) out << t->value(i, "UserPhoneT37").toString();
        return out;
    };
    env.showTab = [this](const QString& page, bool shown) { setTabPagePresent(controls_.widget(page), shown); };
    env.factorySmsPassword = usb::factoryPasswords().sms;
    sections_ = std::make_unique<QuentaSections>(s, controls_, std::move(env));
}

DevicePageRecord& QuentaPage::rec() const { return parts_.buffer->records[kUsbRecord]; }

// In Qt a tab page sits in an inner stack whose parent is the QTabWidget, hence the two steps up.
// A page no longer in the control has index -1 and is skipped, so repeated calls to show() do not
// list it twice.
void QuentaPage::take(const QString& tabPage) {
    QWidget* w = controls_.widget(tabPage);
    if (!w || !w->parentWidget()) return;
    auto* stack = w->parentWidget();
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs || tabs->indexOf(w) < 0) return;
    setTabPagePresent(w, false);
    takenTabs_.push_back(w);
}

void QuentaPage::hide(const QString& control) {
    QWidget* w = controls_.widget(control);
    // A control that is already hidden is not recorded, so leave() will not reveal something
    // hidden for another reason. isHidden() is used instead of isVisible(), because a control on a
    // tab that is not in front is invisible without being hidden.
    if (!w || w->isHidden()) return;
    w->setVisible(false);
    hiddenControls_.push_back(w);
}

// May run again without leave() in between: take() and hide() pass over what they have already
// dealt with, and the lists keep the first state.
void QuentaPage::show() {
    DevicePageRecord& r = rec();
    if (parts_.tabs) parts_.tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = devcode::Quenta;
    if (PageHost* host = parts_.host) {
        host->pageMenuItems(devcode::Quenta);
        const std::string_view fw = fieldText(r.FwVersionText);
        host->showHeader(texts::field("Quenta_str"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QStringLiteral("--"),
                         r.ConnState, false);
    }
    for (const char* t : kTakenTabs) take(QString::fromLatin1(t));
    for (const char* c : kHidden) hide(QString::fromLatin1(c));
    // Filled only when empty, so showing the page again does not rebuild the list. Index and hour
    // agree: entry 9 is "09:00".
    if (controls_.items(QStringLiteral("cmbWlTestHour")).isEmpty()) {
        QStringList hours;
        for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        controls_.setItems(QStringLiteral("cmbWlTestHour"), hours);
    }
    if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbWlSmsPassword")))) e->setMaxLength(4);
    if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbWlZone1Name")))) e->setMaxLength(20);
    if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbWlMsAccount")))) e->setMaxLength(4);
    if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbWlPirLevel")))) e->setMaxLength(2);
    // The users table: the number only (the later panels' name and alarm-call columns hidden).
    if (auto* g = qobject_cast<DataGridView*>(controls_.widget(QStringLiteral("dataGridView45"))))
        if (GridColumnModel* m = g->columns(); m && m->table())
            for (const char* column : {"UserNameT37", "CallAlarmT37", "AllowArmT37", "AllowDisarmT37"})
                if (const int col = m->gridColumn(m->table()->columnIndex(QString::fromLatin1(column))); col >= 0)
                    g->setColumnHidden(col, true);
    // With no configuration the visibility rules still run, using the record's LayoutIndex, so the
    // page shows the right set of controls before any values arrive.
    if (r.ConfigPresent) sections_->loadAll();
    else applyVisibility(QuentaSections::rows(), controls_, LayoutContext{r.LayoutIndex, false, 0});
    if (ControlBuilder* b = parts_.builder) {
        for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4", "tabControl5"})
            if (QWidget* other = b->widget(QString::fromLatin1(name)); other && other != parts_.tabs) other->setVisible(false);
        if (QWidget* strip = b->widget(QStringLiteral("toolStrip1"))) strip->setVisible(true);
    }
    if (parts_.tabs) {
        parts_.tabs->setVisible(true);
        // Painting resumes only after all removals and loading, so the user sees the finished page
        // in one step.
        parts_.tabs->setUpdatesEnabled(true);
        if (QWidget* main = controls_.widget(QStringLiteral("tpWirelessMainSettings"))) parts_.tabs->setCurrentWidget(main);
    }
}

void QuentaPage::leave() {
    // Pages go back in the reverse of the order they were taken, so each returns to the tabs as
    // they stood when it left.
    for (auto it = takenTabs_.rbegin(); it != takenTabs_.rend(); ++it)
        if (*it) setTabPagePresent(*it, true);
    takenTabs_.clear();
    for (const QPointer<QWidget>& w : hiddenControls_)
        if (w) w->setVisible(true);
    hiddenControls_.clear();
}

QuentaFamily::QuentaFamily() = default;
QuentaFamily::~QuentaFamily() = default;

// Returns null when there is no builder or when called again during building; building_ stops
// buildPages() from leading to a second page.
QuentaPage* QuentaFamily::page() {
    if (page_ || !parts_.builder || building_) return page_.get();
    building_ = true;
    if (parts_.buildPages) parts_.buildPages();
    page_ = std::make_unique<QuentaPage>(*settings_, parts_);
    building_ = false;
    return page_.get();
}

void QuentaFamily::create(const FamilyWindowParts& parts) {
    // An existing context marks the family as set up, so its settings and callbacks are not
    // replaced by a later call.
    if (ctx_ || !parts.buffer || !parts.host) return;
    parts_ = parts;
    settings_ = std::make_unique<QuentaSettings>();
    // Zeroing comes before the preamble is set, and holds only while QuentaSettings has no members
    // with constructors of their own.
    std::memset(settings_.get(), 0, sizeof(QuentaSettings));
    settings_->Preamble = kQuentaPreamble;
    ctx_ = std::make_unique<QuentaContext>(QuentaContext{*parts.buffer, *parts.host, *settings_});
    ctx_->findDisk = [this] { return parts_.legacyDisk ? parts_.legacyDisk(devcode::Quenta) : QString(); };
    // Only a result of exactly 1 counts as present; no link means no device.
    ctx_->hidDevicePresent = [this] { return parts_.link && parts_.link->CheckHidConnection() == 1; };
    ctx_->hidRead = [this] {
        if (parts_.link) parts_.link->ReadSettingsFromDevice();
    };
    // Loading may be the first thing to need the page, so it goes through page() and is dropped if
    // none can be built.
    ctx_->loadSections = [this] {
        if (QuentaPage* p = page()) p->sections().loadAll();
    };
    ctx_->saveSections = [this] {
        if (QuentaPage* p = page()) p->sections().saveAll();
    };
    ctx_->pageStatus = parts.pageStatus;
    ctx_->selectDeviceMenu = parts.selectDeviceMenu;
    ctx_->deviceTimeCleared = [this] {
        if (parts_.deviceTime) parts_.deviceTime(QString());
    };
    // Without a dispatch table the context still works, but no row leads to the page.
    if (parts.dispatch)
        registerQuentaRows(*parts.dispatch, *ctx_, [this] {
            if (QuentaPage* p = page()) p->show();
        });
}

// False leaves the request unhandled, either for another device code or before create() has made
// the context.
bool QuentaFamily::setLegacyClock(std::uint8_t deviceCode, const QStringList& t) {
    if (deviceCode != devcode::Quenta || !ctx_) return false;
    quenta_set_clock(*ctx_, t);
    return true;
}

// The record argument is ignored: this family has a single page, and if it has not been built
// there is nothing to put back.
void QuentaFamily::hideDevicePage(std::uint8_t pageDeviceCode, int) {
    if (pageDeviceCode == devcode::Quenta && page_) page_->leave();
}
