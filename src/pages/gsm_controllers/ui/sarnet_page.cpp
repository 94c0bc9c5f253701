/*
 * Drives the one set of controller widgets that two device models share. The constructor gives
 * both section objects the same environment of callbacks, fills the lists and connects the
 * handlers once. After that, showPage stores the shown code in the selected record and adapts
 * visibility, header and tabs to it. Handlers ask rec() for the record at the moment they run, so
 * one button serves whichever model and record is selected. Widgets are looked up by name and may
 * be missing, in which case the step concerned is skipped.
 */
#include "pages/gsm_controllers/ui/sarnet_page.h"

#include "features/users_db/ui/users_db_window.h"
#include "core/dataset/data_table.h"
#include "core/pump/pump_texts.h"
#include "core/site_settings.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_helpers.h"
#include "pages/gsm_controllers/controller_validation.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace vn = vitrol_names;
namespace sn = sarnet_names;

namespace {

// Must stay equal to devcode::SarnetPemalo and devcode::Jastel, which SarnetFamily uses when it
// calls this page.
constexpr int kSarnetCode = 13;
constexpr int kJastelCode = 21;

const char* const kValidFromColumns[] = {"StartTime_Year", "StartTime_Month", "StartTime_Day", "StartTime_Hour",
                                         "StartTime_Minute"};

// The groups only these pages show; the loaders narrow them per generation.
const char* const kOwnGroups[] = {"gbSarnetAdminOutputs", "gbSarnetOutput2", "gbSarnetSystemSettings",
                                  "gbSarnetSmsNotifications", "lblSarnetCloudId", "tbSarnetCloudId"};

} // namespace

// The lookup keeps the builder pointer it finds now; without a builder every widget lookup gives
// null and the page has no controls to act on.
SarnetPage::SarnetPage(ConfigStructureSarnet_MAIN& sarnet, ConfigStructureJastel_MAIN& jastel, SarnetWindow& window,
                       QObject* parent)
    : QObject(parent), sarnet_(sarnet), jastel_(jastel), w_(window),
      controls_([b = w_.parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      schedulers_(w_.parts.dataSet) {
    SarnetSectionEnv env;
    // The callbacks are evaluated on each call, so the sections follow a change of the selected
    // record. The plain values further down, such as the server addresses, are read once here.
    env.base.record = [this]() -> DevicePageRecord& { return rec(); };
    env.base.fileLoading = [this] { return w_.parts.host && w_.parts.host->loadingConfig(); };
    env.base.usbPageShown = [this] { return w_.parts.state->SelectedDevicePage == kUsbRecord; };
    env.base.nationalFormat = w_.parts.nationalFormat;
    // A password that cannot be sent is ignored, and the link keeps the one it had.
    env.base.setFirstPassword = [this](const QString& pw) {
        if (w_.parts.link && isSendableSmsPassword(pw)) w_.parts.link->FirstPassHID = pw;
    };
    env.base.refillLanguages = [this](int) { refreshSmsLanguages(); };
    env.base.showTab = [this](const QString& page, bool shown) { setTabShown(page, shown); };
    // Empties the table behind the users grid; a missing data set or table is skipped.
    env.base.usersGridCleared = [this] {
        if (DataTable* t = w_.parts.dataSet ? w_.parts.dataSet->table(QStringLiteral("Table1")) : nullptr) t->clear();
    };
    env.base.schedulerSummaries = [] {};
    env.base.factorySmsPassword = usb::factoryPasswords().sms;
    // Seconds east of UTC, read once when the page is built: a PC at UTC+2 gives 7200.
    env.base.pcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    env.usersGridValidFrom = [this](bool shown) { usersGridValidFrom(shown); };
    env.udatabaseModified = w_.udatabaseModified;
    env.remotePageShown = [this] { return w_.parts.state->SelectedDevicePage == kRemoteRecord; };
    env.oldCloudServer = SiteSettings::instance().value(QStringLiteral("OldCloudServer"));
    env.newCloudServer = SiteSettings::instance().value(QStringLiteral("NewCloudServer"));
    env.bothText = texts::translate("BOTH");
    sarnetSections_ = std::make_unique<SarnetPageSections>(SarnetPageSections::Model::Sarnet, sarnet_.f,
                                                           &sarnet_.CallDropDelay, controls_, schedulers_, env);
    // Jastel gets a null pointer where Sarnet passes its CallDropDelay field.
    jastelSections_ = std::make_unique<SarnetPageSections>(SarnetPageSections::Model::Jastel, jastel_.f, nullptr,
                                                           controls_, schedulers_, env);
    fillControllerLists(controls_);
    // Two characters at most, so the largest whole number that fits is 99.
    if (auto* e = control<QLineEdit>(sn::kCallDropDelay)) e->setMaxLength(2);
    if (auto* e = control<QLineEdit>(QStringLiteral("tbSarnetCloudId"))) e->setReadOnly(true);
    for (const QString& name : {QStringLiteral("tbVitrolOutputName"), sn::kOutput2Name})
        if (auto* e = control<QLineEdit>(name)) e->setMaxLength(11);
    connectHandlers();
}

SarnetPage::~SarnetPage() = default;

// Any code other than 21 gets the Sarnet sections.
SarnetPageSections& SarnetPage::sections(int deviceCode) {
    return deviceCode == kJastelCode ? *jastelSections_ : *sarnetSections_;
}

// Any selection other than the remote record falls back to the USB one, so the index is always one
// of these two.
DevicePageRecord& SarnetPage::rec() const {
    return w_.parts.buffer->records[w_.parts.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
}

void SarnetPage::setTabShown(const QString& page, bool shown) { setTabPagePresent(control<QWidget>(page), shown); }

// Tells the users window first, then hides or shows the grid's own columns. A grid without a model
// or table is left alone.
void SarnetPage::usersGridValidFrom(bool shown) {
    if (w_.parts.usersDatabase) w_.parts.usersDatabase->setValidFromShown(shown);
    auto* g = control<DataGridView>(QStringLiteral("gridVitrolUsers"));
    GridColumnModel* m = g ? g->columns() : nullptr;
    const DataTable* t = m ? m->table() : nullptr;
    if (!t) return;
    for (const char* c : kValidFromColumns) {
        // The grid can order its columns differently from the table, so the index is translated; a
        // negative result means there is no such column to hide.
        const int col = m->gridColumn(t->columnIndex(QString::fromLatin1(c)));
        if (col >= 0) g->setColumnHidden(col, !shown);
    }
}

void SarnetPage::sarnet_pradiniai_nustatymai() { usersGridValidFrom(false); }

// Called once, from the constructor; a second call would connect the buttons again and run each
// action twice.
void SarnetPage::connectHandlers() {
    auto onClick = [this](const QString& name, std::function<void()> fn) {
        if (auto* b = control<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [fn = std::move(fn)] { fn(); });
    };
    // The buttons the Vitrol page shares act for the page shown.
    auto ours = [this](std::function<void()> fn) {
        // The page code is checked at click time, because the same buttons also serve pages of
        // other devices. The whenConnected wrapper is made anew on each click for the record
        // selected then.
        return [this, fn = std::move(fn)] {
            const int code = rec().PageDeviceCode;
            if (code == kSarnetCode || code == kJastelCode) whenConnected(w_.parts, rec(), fn)();
        };
    };
    auto parserDoes = [this](void (ControllerParser::*op)()) {
        return [this, op] {
            if (w_.parser) (w_.parser->*op)();
        };
    };
    onClick(QStringLiteral("btnVitrolGetLog"), ours(parserDoes(&ControllerParser::GetLogHIDVitrol)));
    onClick(QStringLiteral("btnVitrolClearLog"), ours(parserDoes(&ControllerParser::ClearLogHIDVitrol)));
    onClick(QStringLiteral("btnJastelDiagGetLog"), ours(parserDoes(&ControllerParser::GetDiagnosticLogJastel)));
    onClick(QStringLiteral("btnJastelDiagClearLog"), ours(parserDoes(&ControllerParser::ClearDiagnosticLogJastel)));
    // Not wrapped in ours, since button18_Click makes its own checks and shows its own messages.
    onClick(QStringLiteral("btnVitrolCloudGetId"), [this] {
        const int code = rec().PageDeviceCode;
        if (code == kSarnetCode || code == kJastelCode) button18_Click();
    });
    // The toggled signal also fires when code changes the check state, so the dependent box
    // follows a loaded configuration as well as a click.
    if (auto* b = control<QAbstractButton>(QStringLiteral("chkVitrolCallBack")))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) { checkBox180_checkedChanged(on); });
    if (auto* b = control<QAbstractButton>(sn::kCallDropEnabled))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) { checkBox176_checkedChanged(on); });
    if (w_.parts.controlRules.checkEnables) {
        w_.parts.controlRules.checkEnables(control<QAbstractButton>(sn::kDayLimitEnabled), {control<QWidget>(sn::kDayLimit)});
        w_.parts.controlRules.checkEnables(control<QAbstractButton>(sn::kMonthLimitEnabled),
                                           {control<QWidget>(sn::kMonthLimit)});
    }
}

void SarnetPage::checkBox180_checkedChanged(bool checked) {
    controls_.setEnabled(vn::kCallBackPeriod, checked);
    if (w_.parts.valueChanged) w_.parts.valueChanged();
}

void SarnetPage::checkBox176_checkedChanged(bool checked) { controls_.setEnabled(sn::kCallDropDelay, checked); }

// Refuses the remote record first, then a missing connection or link, each with its own message,
// before anything is sent.
void SarnetPage::button18_Click() {
    PageHost* host = w_.parts.host;
    if (w_.parts.state->SelectedDevicePage == kRemoteRecord) {
        if (host) host->showMessage(pumpText("Not available for Remote Configuration."), pumpText("Warning"), MsgIcon::Warning);
        return;
    }
    if (rec().ConnState != 1 || !w_.parts.link) {
        if (host)
            host->showMessage(pumpText("Comunication with Board Not Set! Check connection."), pumpText("Information"),
                              MsgIcon::Information);
        return;
    }
    if (w_.parts.pageStatus) w_.parts.pageStatus(false);
    if (w_.parts.link->WriteToHid("smart id\r") == 1) {
        // The old id is cleared only after a successful write, so a failed request leaves it on
        // screen. The answer comes back through SarnetControllerView::runSharedParsers, which
        // calls setCloudId.
        controls_.setText(QStringLiteral("tbSarnetCloudId"), QString());
        w_.parts.link->timers().start(TimerId::FollowUp, 10000);
    }
}

void SarnetPage::setCloudId(const QString& id) { controls_.setText(QStringLiteral("tbSarnetCloudId"), id); }

void SarnetPage::showPage(int deviceCode) {
    DevicePageRecord& r = rec();
    if (w_.parts.tabs) w_.parts.tabs->setUpdatesEnabled(false);
    // Stored early because later steps and the shared buttons read it through rec() to tell which
    // model is shown.
    r.PageDeviceCode = std::uint8_t(deviceCode);
    if (PageHost* host = w_.parts.host) {
        host->pageMenuItems(deviceCode);
        QString name = texts::translate(deviceCode == kJastelCode ? "Jastel" : "Sarnet");
        // A Jastel record with ModelVariant set is headed "Jastel 2G". The firmware text is given
        // only when a configuration is present.
        if (deviceCode == kJastelCode && r.ModelVariant) name += QStringLiteral(" 2G");
        const std::string_view fw = fieldText(r.FwVersionText);
        host->showHeader(name, r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QString(),
                         r.ConnState, w_.parts.state->SelectedDevicePage == kRemoteRecord);
    }
    fillControllerLists(controls_);
    // Has to come before showControls: the loaders then hide what the device lacks, and running
    // this loop later would bring those groups back. Without a configuration they all stay
    // visible.
    for (const char* g : kOwnGroups) controls_.setVisible(QString::fromLatin1(g), true);
    for (const char* shown : {"chkVitrolStartupSms", "gbVitrolEventLog", "chkVitrolUsersDatabase", "gbVitrolControl"})
        controls_.setVisible(QString::fromLatin1(shown), true);
    controls_.setVisible(sn::kDiagnosticLog, deviceCode == kJastelCode);
    // Only the Sarnet page hides the valid-from columns here; for Jastel they stay as they were.
    if (deviceCode == kSarnetCode) usersGridValidFrom(false);
    for (const char* tab : {"tpVitrolSchedulers", "tpVitrolSystem", "tpVitrolGprs", "tpVitrolSystemSystem", "tpVitrolSystemCloud"})
        setTabShown(QString::fromLatin1(tab), true);
    if (r.ConfigPresent) sections(deviceCode).showControls();
    showControllerTabControl(w_.parts);
    selectMainSettingsTab();
}

void SarnetPage::pemalo_page() { showPage(kSarnetCode); }
void SarnetPage::jastel_page() { showPage(kJastelCode); }

void SarnetPage::refreshSmsLanguages() {
    // Either code being 21 selects Jastel: with PageDeviceCode 0 and DeviceCode 21 the list uses
    // Jastel's SmsLanguage. All other cases use Sarnet's.
    const int code = rec().PageDeviceCode == kJastelCode || rec().DeviceCode == kJastelCode ? kJastelCode : kSarnetCode;
    refillControllerLanguages(controls_, rec(), code == kJastelCode ? jastel_.f.SmsLanguage : sarnet_.f.SmsLanguage);
}

// Checks the password as typed in the box, under the label currently shown, and hands over a
// callback that opens the main settings tab. The host must be set; SarnetFamily::create does not
// go on without one.
bool SarnetPage::validate() {
    SmsPasswordCheck check{controls_.text(vn::kSmsPassword), smsPasswordLabel(), usb::factoryPasswords().sms};
    return SarnetConfigValidation(check, *w_.parts.host, [this] { selectMainSettingsTab(); });
}

void SarnetPage::selectMainSettingsTab() {
    if (w_.parts.tabs)
        if (QWidget* page = control<QWidget>(QStringLiteral("tpVitrolMainSettings"))) w_.parts.tabs->setCurrentWidget(page);
}

// An empty label falls back to the translated default, so messages always have a name for the
// field.
QString SarnetPage::smsPasswordLabel() const {
    const QString t = controls_.text(vn::kSmsPasswordLabel);
    return t.isEmpty() ? texts::translate("SMS Password") : t;
}

void SarnetPage::openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) {
    openControllerClockPrompt(w_.parts.window, std::move(onAnswer));
}

// Looks at the USB record itself rather than rec(), so the check does not depend on which record
// is selected. It stops unless Family2x is set and the code is one of the two.
void SarnetPage::afterLanguageList() {
    DevicePageRecord& usb = w_.parts.buffer->records[kUsbRecord];
    if (!usb.Family2x || (usb.DeviceCode != kSarnetCode && usb.DeviceCode != kJastelCode)) return;
    // False means that nothing was replaced, so no write is started.
    if (!sections(usb.DeviceCode).replaceOldCloudServer()) return;
    // The new address is written at once, through the usual check and write.
    if (w_.parts.write) w_.parts.write();
}

// Applies to the selected record, USB or remote, and ignores the result.
void SarnetPage::replaceCloudServerInBox(int deviceCode) {
    if (rec().Family2x) sections(deviceCode).replaceOldCloudServer();
}
