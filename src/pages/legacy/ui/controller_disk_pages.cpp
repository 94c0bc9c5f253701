/*
 * Shows the two USB-disk models through the sections of newer controllers. On load a page converts
 * its MAIN into a view structure, lets the borrowed sections fill the controls from it, and then
 * applies its own layout rules. On save it refreshes the view from MAIN, lets the sections write
 * the controls into it, and converts it back, after which the model's own exceptions are written
 * straight into MAIN. show() prepares lists and tabs and loads only when the record has a
 * configuration.
 */
#include "pages/legacy/ui/controller_disk_pages.h"

#include "core/dataset/data_table.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/gsm_controllers/vitrol_layouts.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"

#include <QLineEdit>
#include <QTabWidget>

#include <cstring>

namespace {

using G = ConfigStructureGandor_MAIN;
using L = ConfigStructureLorvik_MAIN;

// Gandor MAIN -> Lorvik MAIN, field stretch by field stretch.
struct GandorStretch {
    // Byte offsets of one stretch in each structure and the length they share.
    std::size_t gandor, lorvik, length;
};
// Both directions copy by this one table, so a stretch must have the same byte layout in both
// structures. For instance, the 40 bytes from Carried404 land at e in the Lorvik structure and
// return from there. Bytes outside the stretches are not touched in the target.
constexpr GandorStretch kGandorInLorvik[] = {
    {offsetof(G, AlarmText), offsetof(L, AlarmText), 250},
    {offsetof(G, InputDelay), offsetof(L, InputDelay), 151},  // .. call all users
    {offsetof(G, Carried404), offsetof(L, e), 40},            // event bits and input flags
    {offsetof(G, CounterValue), offsetof(L, CounterValue), 20},
    {offsetof(G, CallControl), offsetof(L, CallControl), 14},
    {offsetof(G, CallControlDuration), offsetof(L, CallControlDuration), 35},
    {offsetof(G, StartupFlags), offsetof(L, s.Flags), 12},    // flags, timings, SMS acknowledge
    {offsetof(G, OperatorCheckTimeout), offsetof(L, s.OperatorCheckTimeout), 4},
    {offsetof(G, OperatorCheck), offsetof(L, s.OperatorCheck), 1},
    {offsetof(G, InputLevel), offsetof(L, s.InputLevel), 4},
    {offsetof(G, EventLogEnabled), offsetof(L, s.LogEnabled), 1},
};

constexpr const char* kHolmiraLanguages = ":lt,ru,en,ee";
constexpr const char* kGandorLanguages = ":lt,ru,en,ee,lv,cz,sk";

} // namespace

void gandorToLorvik(const G& g, L& l) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(&g);
    auto* to = reinterpret_cast<std::uint8_t*>(&l);
    for (const GandorStretch& s : kGandorInLorvik) std::memcpy(to + s.lorvik, from + s.gandor, s.length);
}

// Leaves what the table does not cover in g as it was, so g should already hold the current MAIN.
void lorvikToGandor(const L& l, G& g) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(&l);
    auto* to = reinterpret_cast<std::uint8_t*>(&g);
    for (const GandorStretch& s : kGandorInLorvik) std::memcpy(to + s.gandor, from + s.lorvik, s.length);
}

void holmiraToVitrol(const ConfigStructureHolmira_MAIN& h, ConfigStructureVitrol_MAIN& v) {
    // The 0 is the Vitrol row whose image has Holmira's form; vitrolToHolmira() must use the same
    // row to reverse this.
    vitrolImageToMain(0, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&h), sizeof h), v);
}

void vitrolToHolmira(const ConfigStructureVitrol_MAIN& v, ConfigStructureHolmira_MAIN& h) {
    vitrolMainToImage(0, v, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&h), sizeof h));
}

// ---- Holmira ----

HolmiraPage::HolmiraPage(ConfigStructureHolmira_MAIN& main, const FamilyWindowParts& parts)
    : main_(main), parts_(parts),
      controls_([b = parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      view_(std::make_unique<ConfigStructureVitrol_MAIN>()), schedulers_(parts.dataSet) {
    // From here on, load() and save() refill the view from MAIN before the sections use it.
    std::memset(view_.get(), 0, sizeof(ConfigStructureVitrol_MAIN));
    VitrolSectionEnv env;
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    // The sections must see the same row 0 that the two conversions use.
    env.row = [] { return 0; };
    env.fileLoading = [this] { return parts_.host && parts_.host->loadingConfig(); };
    env.usbPageShown = [] { return true; };
    env.nationalFormat = parts.nationalFormat;
    // The record is given Holmira's four languages before the combo is refilled from it.
    env.refillLanguages = [this](int) {
        setFieldText(rec().SmsLanguageList, kHolmiraLanguages);
        refillControllerLanguages(controls_, rec(), view_->SmsLanguage);
    };
    env.showTab = [this](const QString& page, bool shown) { setTabPagePresent(controls_.widget(page), shown); };
    env.factorySmsPassword = usb::factoryPasswords().sms;
    sections_ = std::make_unique<VitrolPageSections>(*view_, controls_, schedulers_, std::move(env));
}

HolmiraPage::~HolmiraPage() = default;

DevicePageRecord& HolmiraPage::rec() const { return parts_.buffer->records[kUsbRecord]; }

// Repainting of the tab control is switched off while tabs come and go. The order matters: the
// combo lists are filled before load() selects values in them, and the tabs are settled before the
// main settings page is made current.
void HolmiraPage::show() {
    DevicePageRecord& r = rec();
    if (parts_.tabs) parts_.tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = 4;
    if (PageHost* host = parts_.host) {
        host->pageMenuItems(4);
        const std::string_view fw = fieldText(r.FwVersionText);
        host->showHeader(texts::field("Holmira_str"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QStringLiteral("--"),
                         r.ConnState, false);
    }
    fillControllerLists(controls_);
    // The groups of the later controllers sharing the tab control.
    for (const char* hidden : {"gbVitrolDiagnosticLog", "gbSarnetAdminOutputs", "gbSarnetSmsForward",
                               "gbSarnetSystemSettings", "gbSarnetOutput2", "gbSarnetSmsNotifications",
                               "chkVitrolUsersDatabase", "chkVitrolStartupSms"})
        controls_.setVisible(QString::fromLatin1(hidden), false);
    for (const char* page : {"tpVitrolSchedulers", "tpVitrolSystem"}) setTabPagePresent(controls_.widget(page), false);
    setTabPagePresent(controls_.widget(QStringLiteral("tpVitrolUsersDatabase")), true);
    // Without a configuration the controls get no values from MAIN, but the groups still follow
    // the record's layout.
    if (r.ConfigPresent) load();
    else layoutGroups(r.LayoutIndex);
    showControllerTabControl(parts_);
    if (parts_.tabs)
        if (QWidget* page = controls_.widget(QStringLiteral("tpVitrolMainSettings"))) parts_.tabs->setCurrentWidget(page);
}

// Narrows the Vitrol page to what the Holmira layout has. Layout 0 has no GPRS tab, log-full SMS
// or event log; layout 1 adds these with a server address of at most 15 characters; layout 2 adds
// the two DNS fields and allows 63.
void HolmiraPage::layoutGroups(int layout) {
    setTabPagePresent(controls_.widget(QStringLiteral("tpVitrolGprs")), layout >= 1);
    controls_.setVisible(vitrol_names::kDns1, layout == 2);
    controls_.setVisible(vitrol_names::kDns2, layout == 2);
    for (const char* dnsLabel : {"lblVitrolDns1", "lblVitrolDns2"}) controls_.setVisible(QString::fromLatin1(dnsLabel), layout == 2);
    controls_.setVisible(QStringLiteral("chkVitrolSmsLogFull"), layout >= 1);
    controls_.setVisible(QStringLiteral("gbVitrolEventLog"), layout >= 1);
    if (auto* server = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbVitrolGprsServer"))))
        server->setMaxLength(layout == 1 ? 15 : 63);
    if (auto* pw = qobject_cast<QLineEdit*>(controls_.widget(QStringLiteral("tbVitrolGprsPassword")))) pw->setMaxLength(31);
}

void HolmiraPage::load() {
    holmiraToVitrol(main_, *view_);
    sections_->loadAll();
    // Runs after the sections so that Holmira's rules have the last word on what is visible.
    layoutGroups(rec().LayoutIndex);
}

void HolmiraPage::save() {
    // Read before saveAll() so that the test below is made on what was typed, even if the sections
    // rewrite the box.
    const QString entry = controls_.text(vitrol_names::kSmsPassword);
    char kept[5];
    std::memcpy(kept, main_.SmsPassword, sizeof kept);
    // Starting from the current MAIN carries values without a control through the round trip
    // unchanged.
    holmiraToVitrol(main_, *view_);
    sections_->saveAll();
    vitrolToHolmira(*view_, main_);
    // The factory SMS password is not stored: administrator 1 is emptied instead.
    if (entry == usb::factoryPasswords().sms) {
        // Puts back the password bytes from before the save, whatever the conversion wrote there.
        // It must therefore follow vitrolToHolmira(), as must the changes to administrator 1 and
        // PasswordState.
        std::memcpy(main_.SmsPassword, kept, sizeof kept);
        std::memset(main_.AdminNumber[0], 0, sizeof main_.AdminNumber[0]);
        main_.AdminNumber[0][0] = '#';
        controls_.setText(vitrol_names::admin(1), QString());
        main_.PasswordState = 1;
    }
    // Layout 1 keeps at most 15 characters of the server address.
    if (rec().LayoutIndex == 1) std::memset(main_.GprsServer + 15, 0, sizeof main_.GprsServer - 15);
}

// ---- Gandor ----

GandorPage::GandorPage(ConfigStructureGandor_MAIN& main, const FamilyWindowParts& parts)
    : main_(main), parts_(parts),
      controls_([b = parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }),
      view_(std::make_unique<ConfigStructureLorvik_MAIN>()) {
    // gandorToLorvik() fills only the listed stretches; the rest of the view stays zero until the
    // sections write to it.
    std::memset(view_.get(), 0, sizeof(ConfigStructureLorvik_MAIN));
    LorvikSectionEnv env;
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    env.row = [] { return 0; };
    env.fileLoading = [this] { return parts_.host && parts_.host->loadingConfig(); };
    env.usbPageShown = [] { return true; };
    env.nationalFormat = parts.nationalFormat;
    env.showTab = [this](const QString& page, bool shown) { setTabPagePresent(controls_.widget(page), shown); };
    env.selectTab = [this](const QString& page) {
        if (parts_.tabs)
            if (QWidget* w = controls_.widget(page)) parts_.tabs->setCurrentWidget(w);
    };
    // The page has no CID table behind it: rows handed over are dropped, an empty list is returned
    // when they are asked for, and the log fill does nothing.
    env.setCidRows = [](const std::vector<LorvikCidRow>&, bool) {};
    env.cidRows = [] { return std::vector<LorvikCidRow>{}; };
    env.fillCidLog = [](int, int) {};
    env.factorySmsPassword = usb::factoryPasswords().sms;
    sections_ = std::make_unique<LorvikPageSections>(*view_, controls_, std::move(env));
}

GandorPage::~GandorPage() = default;

DevicePageRecord& GandorPage::rec() const { return parts_.buffer->records[kUsbRecord]; }

// Goes the way of HolmiraPage::show(), but on the Lorvik's tabs: five of them are taken out, the
// system tab is put in, and the first output's tab is captioned simply as the output.
void GandorPage::show() {
    DevicePageRecord& r = rec();
    if (parts_.tabs) parts_.tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = 3;
    if (PageHost* host = parts_.host) {
        host->pageMenuItems(3);
        const std::string_view fw = fieldText(r.FwVersionText);
        host->showHeader(texts::field("Gandor_str"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QStringLiteral("--"),
                         r.ConnState, false);
    }
    fillLorvikLists(controls_);
    // Must follow fillLorvikLists(), so that the language combo ends up with Gandor's list.
    gandorLanguages();
    if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(lorvik_names::kSmsPassword))) e->setMaxLength(4);
    for (const QString& page : {lorvik_tabs::kOutput2, lorvik_tabs::kAudio, lorvik_tabs::kCounter, lorvik_tabs::kAsset,
                                lorvik_tabs::kMs})
        setTabPagePresent(controls_.widget(page), false);
    setTabPagePresent(controls_.widget(lorvik_tabs::kSystem), true);
    if (parts_.tabs)
        if (QWidget* out = controls_.widget(lorvik_tabs::kOutput1))
            parts_.tabs->setTabText(parts_.tabs->indexOf(out), texts::translate("Output"));
    // The alarm and counter report controls of zones 1 to 5 are hidden in every Gandor layout, as
    // are the groups listed after them.
    for (int z = 1; z <= 5; ++z) {
        controls_.setVisible(lorvik_names::reportAlarm(z), false);
        controls_.setVisible(lorvik_names::reportCounter(z), false);
    }
    for (const char* g : {"chkLrvAlarmConfirm", "gbLrvSmsForward", "gbLrvSmsNotifications", "chkLrvPeriodicInfo"})
        controls_.setVisible(QString::fromLatin1(g), false);
    if (r.ConfigPresent) load();
    else layoutGroups(r.LayoutIndex);
    showControllerTabControl(parts_);
    if (parts_.tabs)
        if (QWidget* page = controls_.widget(lorvik_tabs::kMain)) parts_.tabs->setCurrentWidget(page);
}

// Each layout adds to the one before: 1 brings the restore boxes and the input level, 2 the log, 3
// the operator check. In layout 0 all of these are hidden.
void GandorPage::layoutGroups(int layout) {
    // Zone and user numbers complete the name: zone 2 and user 3 give chkLrvRestoreCall23 and
    // chkLrvRestoreSms23.
    for (int z = 1; z <= 5; ++z)
        for (int u = 1; u <= 5; ++u)
            for (const char* name : {"chkLrvRestoreCall%1%2", "chkLrvRestoreSms%1%2"})
                controls_.setVisible(QString::fromLatin1(name).arg(z).arg(u), layout >= 1);
    for (const char* name : {"tbLrvInputLevel", "lblLrvInputLevel"}) controls_.setVisible(QString::fromLatin1(name), layout >= 1);
    for (const char* name : {"tbLrvOperatorTimeout", "chkLrvOperatorCheck", "lblLrvOperatorTimeout"})
        controls_.setVisible(QString::fromLatin1(name), layout == 3);
    controls_.setVisible(QStringLiteral("gbLrvLog"), layout >= 2);
}

// Gandor's seven SMS languages in place of the Lorvik's list.
void GandorPage::gandorLanguages() {
    const QStringList names = usb::smsLanguageNames(kGandorLanguages);
    // The items are replaced only when they differ. The index comes from MAIN rather than the
    // view, and one past the list selects the first entry: with seven names, a stored 9 becomes 0.
    if (controls_.items(lorvik_names::kLanguage) != names) controls_.setItems(lorvik_names::kLanguage, names);
    controls_.setIndex(lorvik_names::kLanguage, main_.SmsLanguage < names.size() ? main_.SmsLanguage : 0);
}

void GandorPage::load() {
    gandorToLorvik(main_, *view_);
    // Taken before the sections run, so the decision about the language list rests on the state at
    // entry.
    const bool loading = parts_.host && parts_.host->loadingConfig();
    sections_->loadAll();
    if (!loading) setFieldText(rec().SmsLanguageList, kGandorLanguages);
    // Repeated after loadAll(), since the sections work with the Lorvik's languages; the combo
    // must end with Gandor's names and index.
    gandorLanguages();
    layoutGroups(rec().LayoutIndex);
}

void GandorPage::save() {
    gandorToLorvik(main_, *view_);
    sections_->saveAll();
    lorvikToGandor(*view_, main_);
    // The combo's index counts in Gandor's own list, so it is written directly and after
    // lorvikToGandor(), which could otherwise overwrite it. No selection gives 0.
    main_.SmsLanguage = std::uint8_t(std::max(0, controls_.index(lorvik_names::kLanguage)));
}
