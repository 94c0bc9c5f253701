/*
 * Runs the Vitrol tab page: it gives the section code access to the real widgets, the selected
 * record and the scheduler table, and handles entry to the page, its buttons and its SMS password
 * check. The constructor builds the section environment, fills the fixed lists and connects the
 * signals once; vitrol_page then sets header, visible groups and tabs at each entry. The record is
 * looked up anew when needed, so one page serves both the USB and the remote device. Free
 * functions hold the parts that need no Vitrol page object, such as the clock prompt and the
 * connection check.
 */
#include "pages/gsm_controllers/ui/vitrol_page.h"

#include "core/dataset/data_table.h"
#include "core/dispatch/dispatch_table.h"
#include "core/pump/pump_texts.h"
#include "core/site_settings.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_helpers.h"
#include "pages/gsm_controllers/controller_validation.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vn = vitrol_names;

namespace {

const QString kSchedulers = QStringLiteral("Table20");
// Column names of the scheduler table; the position in this array is the index into
// VitrolSchedulerRow::days, for writing and reading alike.
constexpr const char* kDays[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

// Gives 26 entries, UTC-12 to UTC+13, so an entry's index is its hour offset plus 12: UTC+2 is at
// 14. The negative branch adds no sign since the number brings its own minus.
QStringList timeZones() {
    QStringList l;
    for (int h = -12; h <= 13; ++h) l << (h < 0 ? QStringLiteral("UTC%1").arg(h) : QStringLiteral("UTC+%1").arg(h));
    return l;
}

} // namespace

// Replaces the whole table. A scheduler's number is its position plus one, so the third row gets
// SchedulerNo 3; without a data set or table the call does nothing.
void DataSetVitrolSchedulers::setRows(const std::vector<VitrolSchedulerRow>& rows) {
    DataTable* t = ds_ ? ds_->table(kSchedulers) : nullptr;
    if (!t) return;
    t->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const VitrolSchedulerRow& s = rows[i];
        const int r = t->addRow();
        t->setValue(r, "StartHour", s.startHour);
        t->setValue(r, "StartMin", s.startMin);
        t->setValue(r, "EndHour", s.endHour);
        t->setValue(r, "EndMin", s.endMin);
        for (int d = 0; d < 7; ++d) t->setValue(r, QString::fromLatin1(kDays[d]), s.days[std::size_t(d)]);
        t->setValue(r, "SchedulerNo", int(i + 1));
        t->setValue(r, "Always", s.always);
    }
}

// Reads the rows back in table order and leaves SchedulerNo aside, so the order alone says which
// scheduler is which. A missing table gives an empty list.
std::vector<VitrolSchedulerRow> DataSetVitrolSchedulers::rows() const {
    std::vector<VitrolSchedulerRow> out;
    const DataTable* t = ds_ ? ds_->table(kSchedulers) : nullptr;
    if (!t) return out;
    for (int r = 0; r < t->rowCount(); ++r) {
        VitrolSchedulerRow s;
        s.startHour = t->value(r, "StartHour").toString();
        s.startMin = t->value(r, "StartMin").toString();
        s.endHour = t->value(r, "EndHour").toString();
        s.endMin = t->value(r, "EndMin").toString();
        for (int d = 0; d < 7; ++d) s.days[std::size_t(d)] = t->value(r, QString::fromLatin1(kDays[d])).toBool();
        s.always = t->value(r, "Always").toBool();
        out.push_back(s);
    }
    return out;
}

// Members are initialised in the order the header declares them: w_ has to come before controls_
// and schedulers_, which take the builder and data set from it.
VitrolPage::VitrolPage(ConfigStructureVitrol_MAIN& main, VitrolWindow& window, QObject* parent)
    : QObject(parent), main_(main), w_(window),
      controls_([b = w_.parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      schedulers_(w_.parts.dataSet) {
    VitrolSectionEnv env;
    // A call rather than a stored reference, so the sections follow a change of selection from the
    // USB record to the remote one.
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    // loadVitrolConfigBytes sets this flag on the host around its refresh, which lets the sections
    // tell a file load from a device read.
    env.fileLoading = [this] { return w_.parts.host && w_.parts.host->loadingConfig(); };
    env.usbPageShown = [this] { return w_.parts.state->SelectedDevicePage == kUsbRecord; };
    env.nationalFormat = w_.parts.nationalFormat;
    env.setFirstPassword = [this](const QString& pw) {
        // A password that fails isSendableSmsPassword leaves the link's former FirstPassHID in
        // place.
        if (w_.parts.link && isSendableSmsPassword(pw)) w_.parts.link->FirstPassHID = pw;
    };
    env.refillLanguages = [this](int) { refreshSmsLanguages(); };
    env.showTab = [this](const QString& page, bool shown) { setTabShown(page, shown); };
    env.usersGridCleared = [this] {
        if (DataTable* t = w_.parts.dataSet ? w_.parts.dataSet->table(QStringLiteral("Table1")) : nullptr) t->clear();
    };
    // The scheduler tiles of the automation pages come with the control rules: until then the
    // table alone shows the schedulers.
    env.schedulerSummaries = [] {};
    env.factorySmsPassword = usb::factoryPasswords().sms;
    env.configurationServer = SiteSettings::instance().value(QStringLiteral("ConfigServerName"));
    // Taken once, in seconds east of UTC (7200 for UTC+2); a later change of the PC's offset does
    // not reach the sections, while the time zone sync link reads it anew.
    env.pcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    sections_ = std::make_unique<VitrolPageSections>(main_, controls_, schedulers_, std::move(env));
    fixedLists();
    connectHandlers();
}

VitrolPage::~VitrolPage() = default;

DevicePageRecord& VitrolPage::rec() const {
    return w_.parts.buffer->records[w_.parts.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

void VitrolPage::setTabShown(const QString& page, bool shown) { setTabPagePresent(control<QWidget>(page), shown); }

// Runs at construction and again at each page entry, so lists are set only while empty, or for the
// time zones while the count is not 26; what is already filled is left alone. The length limits
// skip a box that does not exist.
void fillControllerLists(QtControlAccess& c) {
    for (int z = 1; z <= 3; ++z)
        if (c.items(vn::inputState(z)).isEmpty())
            c.setItems(vn::inputState(z), {texts::translate("Disabled"), texts::translate("Enabled")});
    for (const QString& startup : {vn::kOutputStartup, QStringLiteral("cmbSarnetOutput2Startup")})
        if (c.has(startup) && c.items(startup).isEmpty())
            c.setItems(startup, {texts::translate("ON"), texts::translate("OFF")});
    if (c.items(vn::kTestHour).isEmpty()) {
        QStringList hours;
        for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        c.setItems(vn::kTestHour, hours);
    }
    if (c.items(vn::kCloudTimeZone).size() != 26) c.setItems(vn::kCloudTimeZone, timeZones());
    for (int a = 1; a <= 5; ++a)
        if (auto* e = qobject_cast<QLineEdit*>(c.widget(vn::admin(a)))) e->setMaxLength(14);
    if (auto* e = qobject_cast<QLineEdit*>(c.widget(vn::kSmsPassword))) e->setMaxLength(4);
}

void VitrolPage::fixedLists() { fillControllerLists(controls_); }

// Must run once per page: connections to lambdas add up, so a second call would make each click
// act twice.
void VitrolPage::connectHandlers() {
    auto onClick = [this](const char* name, std::function<void()> fn) {
        if (auto* b = control<QAbstractButton>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [fn = std::move(fn)] { fn(); });
    };
    // Get Log / Clear Log need a connected record first.
    auto connectedThen = [this](void (ControllerParser::*op)()) {
        // rec() and w_.parser are looked up at the click, not at set-up, so the check applies to
        // the record selected at that moment.
        return [this, op] {
            whenConnected(w_.parts, rec(), [this, op] {
                if (w_.parser) (w_.parser->*op)();
            })();
        };
    };
    onClick("btnVitrolGetLog", connectedThen(&ControllerParser::GetLogHIDVitrol));
    onClick("btnVitrolClearLog", connectedThen(&ControllerParser::ClearLogHIDVitrol));
    if (auto* l = control<QLabel>(QStringLiteral("lnkVitrolViewSchedulers")))
        connect(l, &QLabel::linkActivated, this, [this] {
            if (auto* tabs = w_.parts.tabs)
                if (QWidget* page = control<QWidget>(QStringLiteral("tpVitrolSchedulers"))) tabs->setCurrentWidget(page);
        });
    if (w_.parts.controlRules.passwordReveal) {
        w_.parts.controlRules.passwordReveal(control<QAbstractButton>(QStringLiteral("btnVitrolSmsPasswordReveal")),
                                             control<QLineEdit>(vn::kSmsPassword));
        w_.parts.controlRules.passwordReveal(control<QAbstractButton>(QStringLiteral("btnVitrolGprsPasswordReveal")),
                                             control<QLineEdit>(QStringLiteral("tbVitrolGprsPassword")));
    }
    if (auto* sync = control<QLabel>(vn::kCloudSyncTz))
        connect(sync, &QLabel::linkActivated, this, [this] {
            const QDateTime now = QDateTime::currentDateTime();
            const int entry = pcTimeZoneEntry(now.offsetFromUtc(), now.isDaylightTime());
            // The bounds match the 26 entries of timeZones; an entry outside 0 to 25 leaves the
            // present choice untouched.
            if (entry >= 0 && entry < 26) controls_.setIndex(vn::kCloudTimeZone, entry);
        });
}

void VitrolPage::vitrol_pradiniai_nustatymai() {
    if (auto* g = control<DataGridView>(QStringLiteral("gridVitrolUsers"))) {
        GridColumnModel* m = g->columns();
        const DataTable* t = m ? m->table() : nullptr;
        if (t) {
            QStringList narrow = {QStringLiteral("Remove Or Not")};
            for (int s = 1; s <= 8; ++s) narrow << QStringLiteral("Scheduler%1").arg(s);
            for (const QString& c : narrow) {
                // Translates the table's column to its place in the grid; a negative result means
                // there is no such grid column, and no width is set.
                const int col = m->gridColumn(t->columnIndex(c));
                if (col >= 0) g->setColumnWidth(col, 25);
            }
        }
    }
    controls_.setVisible(QStringLiteral("gbVitrolDiagnosticLog"), false);
}

// Painting of the tab control is switched off first and comes back on in showControllerTabControl,
// so the groups change without flicker; a return added in between would leave the tabs frozen.
void VitrolPage::vitrol_page() {
    DevicePageRecord& r = rec();
    if (w_.parts.tabs) w_.parts.tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = 10;
    PageHost* host = w_.parts.host;
    if (host) {
        host->pageMenuItems(10);
        const std::string_view fw = fieldText(r.FwVersionText);
        host->showHeader(texts::translate("Vitrol"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(), r.ConnState,
                         w_.parts.state->SelectedDevicePage == kRemoteRecord);
    }
    fixedLists();
    // The groups of the two-output controllers sharing the tab control.
    for (const char* hidden : {"gbVitrolDiagnosticLog", "gbSarnetAdminOutputs", "gbSarnetSmsForward", "gbSarnetSystemSettings",
                               "gbSarnetOutput2", "gbSarnetSmsNotifications"})
        controls_.setVisible(QString::fromLatin1(hidden), false);
    for (const char* shown : {"chkVitrolStartupSms", "gbVitrolEventLog", "chkVitrolUsersDatabase", "gbVitrolControl"})
        controls_.setVisible(QString::fromLatin1(shown), true);
    setTabShown(QStringLiteral("tpVitrolSchedulers"), true);
    setTabShown(QStringLiteral("tpVitrolSystem"), true);
    // Layout rules apply after the fixed lists above, so for a control in both the layout decides.
    // Without a configuration there is no layout to go by and the fixed lists stand.
    if (r.ConfigPresent) {
        const LayoutContext where{r.LayoutIndex, false, 0};
        for (auto rows : {VitrolPageSections::mainRows(), VitrolPageSections::ioRows(), VitrolPageSections::gprsRows(),
                          VitrolPageSections::systemRows()})
            applyVisibility(rows, controls_, where);
    }
    showControllerTabControl(w_.parts);
    selectMainSettingsTab();
}

// Keeps the stored index when the list reaches that far, else takes the first name: with three
// languages 2 stays 2 and 5 becomes 0. An empty list gives -1, no selection.
void refillControllerLanguages(ControlAccess& c, const DevicePageRecord& record, int selected) {
    const QStringList items = usb::smsLanguageNames(fieldText(record.SmsLanguageList));
    c.setItems(vn::kLanguage, items);
    c.setIndex(vn::kLanguage, items.isEmpty() ? -1 : (selected < items.size() ? selected : 0));
}

void VitrolPage::refreshSmsLanguages() { refillControllerLanguages(controls_, rec(), main_.SmsLanguage); }

// The check gets the box's text, its label and the factory password, plus a callback with which it
// can bring the main settings tab forward. VitrolFamily::create refuses a null host, hence the
// plain dereference.
bool VitrolPage::validate() {
    SmsPasswordCheck check{controls_.text(vn::kSmsPassword), smsPasswordLabel(), usb::factoryPasswords().sms};
    return SarnetConfigValidation(check, *w_.parts.host, [this] { selectMainSettingsTab(); });
}

void VitrolPage::selectMainSettingsTab() {
    if (w_.parts.tabs)
        if (QWidget* page = control<QWidget>(QStringLiteral("tpVitrolMainSettings"))) w_.parts.tabs->setCurrentWidget(page);
}

QString VitrolPage::smsPasswordLabel() const {
    const QString t = controls_.text(vn::kSmsPasswordLabel);
    return t.isEmpty() ? texts::translate("SMS Password") : t;
}

void VitrolPage::openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) {
    openControllerClockPrompt(w_.parts.window, std::move(onAnswer));
}

// Returns at once: open() does not block, and the answer comes later through onAnswer. The dialog
// deletes itself on closing, so no pointer to it may be kept.
void openControllerClockPrompt(QWidget* parent, std::function<void(std::optional<ClockEntry>)> onAnswer) {
    auto* d = new QDialog(parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(texts::translate("Time Options"));
    auto* layout = new QVBoxLayout(d);
    auto* icon = new QLabel(d);
    icon->setPixmap(QPixmap(QStringLiteral("Resources/Pictures/warning_icon.png")));
    layout->addWidget(icon);
    layout->addWidget(new QLabel(texts::translate("Device clock is not set!!"), d));
    layout->addWidget(new QLabel(texts::translate("Please update the device clock:"), d));
    auto* when = new QDateTimeEdit(QDateTime::currentDateTime(), d);
    when->setDisplayFormat(QStringLiteral("yyyy.MM.dd HH:mm"));
    layout->addWidget(when);
    auto* buttons = new QDialogButtonBox(d);
    QPushButton* set = buttons->addButton(texts::translate("Set Clock"), QDialogButtonBox::AcceptRole);
    QPushButton* skip = buttons->addButton(texts::translate("Skip"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Shared by the copies of done in the three handlers, so the callback runs at most once. Skip
    // is the case that needs it: done is called, then reject() emits rejected, which calls done
    // again.
    auto answered = std::make_shared<bool>(false);
    auto done = [answered, onAnswer](std::optional<ClockEntry> e) {
        if (*answered) return;
        *answered = true;
        onAnswer(e);
    };
    QObject::connect(set, &QPushButton::clicked, d, [d, when, done] {
        const QDateTime t = when->dateTime();
        done(ClockEntry{t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute()});
        d->accept();
    });
    QObject::connect(skip, &QPushButton::clicked, d, [d, done] {
        done(std::nullopt);
        d->reject();
    });
    // Covers Escape and the window's close button, which give nullopt like Skip.
    QObject::connect(d, &QDialog::rejected, d, [done] { done(std::nullopt); });
    d->open();
}

void showControllerTabControl(const FamilyWindowParts& parts) {
    if (ControlBuilder* b = parts.builder) {
        // tabControl4 is in this list and may itself be parts.tabs, hence the comparison that
        // keeps the controller's own tab control from being hidden.
        for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4", "tabControl5"})
            if (QWidget* other = b->widget(QString::fromLatin1(name)); other && other != parts.tabs) other->setVisible(false);
        if (QWidget* strip = b->widget(QStringLiteral("toolStrip1"))) strip->setVisible(true);
    }
    if (parts.tabs) {
        parts.tabs->setVisible(true);
        parts.tabs->setUpdatesEnabled(true);
    }
}

void controllerRemoteOperation(const FamilyWindowParts& parts, const QString& operation) {
    // A true result means the request was taken over; only a refusal or a missing handler goes on
    // to set the page idle and show the message.
    if (parts.remoteCommand && parts.remoteCommand(operation)) return;
    if (!parts.host) return;
    parts.host->setIdle();
    parts.host->showMessage(notAvailableYetText("Remote device"), pumpText("Information"), MsgIcon::Information);
}

QString controllerRemoteLogOperation(bool clear, bool diagnostic) {
    if (diagnostic) return clear ? QStringLiteral("ClearDiagnosticLogJastel") : QStringLiteral("GetDiagnosticLogJastel");
    return clear ? QStringLiteral("ClearLogHIDVitrol") : QStringLiteral("GetLogHIDVitrol");
}

// The returned function keeps references to parts and record, so both must outlive it. ConnState
// is read when it runs, and any value but 1 counts as not connected.
std::function<void()> whenConnected(const FamilyWindowParts& parts, const DevicePageRecord& record,
                                    std::function<void()> action) {
    return [&parts, &record, action = std::move(action)] {
        if (record.ConnState != 1) {
            if (parts.host)
                parts.host->showMessage(pumpText("Comunication with Board Not Set! Check connection."),
                                        pumpText("Information"), MsgIcon::Information);
            return;
        }
        action();
    };
}
