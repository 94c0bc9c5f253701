/*
 * Lends the shared alarm-panel tab control to the Kemora while its page shows, and ties the
 * panel's transports to the window. create() makes the settings block and the context, fills the
 * context with callbacks and registers the dispatch rows; the page is built by the first callback
 * or row that needs it. show() borrows the tab pages and has the sections fill the controls, and
 * leave() gives the tabs back. The Morvik and Talvane rows are wrapped so that leave() runs ahead
 * of their own pages. Page and callbacks share one USB record and one settings block.
 */
#include "pages/legacy/ui/kemora_family.h"

#include "core/device_code.h"
#include "link/usb/legacy/serial_port.h"
#include "link/usb/site_values.h"
#include "pages/dispatch_rows/kemora_rows.h"
#include "pages/legacy/ui/kemora_controls.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"
#include "ui/dialogs/serial_setup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <cstring>

namespace {

// The tab pages the Kemora keeps; every other page of the alarm-panel tab controls is taken away
// while its page shows.
const QStringList kKeptTabs = {
    "tpAlarmMainSettings",  "tpAlarmManagement",         "tpAlarmManagementEventLog", "tpAlarmZones",
    "tpAlarmZonesOnBoard2", "tpAlarmOutputs",            "tpAlarmOutputsOnBoard2",    "tpAlarmPeripheral",
    "tpAlarmPeripheralIButton", "tpAlarmPeripheralSirens", "tpAlarmPeripheralTemperature", "tpAlarmSystem",
    "tpAlarmSystemManagement", "tpAlarmConnection",
};

QStringList texts3(const char* a, const char* b) { return {texts::translate(a), texts::translate(b)}; }

} // namespace

// Both s and parts are kept by reference, so they must outlive the page; the family passes its own
// members. Controls are looked up by name through the builder, and a missing builder gives null
// for every name.
KemoraPage::KemoraPage(KemoraSettings& s, KemoraContext& ctx, const FamilyWindowParts& parts)
    : ctx_(ctx), parts_(parts),
      controls_([b = parts.builder](const QString& name) { return b ? b->widget(name) : nullptr; }) {
    KemoraSectionEnv env;
    // The record is fetched anew on each call through rec(), so the sections hold no reference of
    // their own to it.
    env.record = [this]() -> DevicePageRecord& { return rec(); };
    env.loadingConfig = [this] { return parts_.host && parts_.host->loadingConfig(); };
    env.factorySmsPassword = usb::factoryPasswords().sms;
    env.offText = texts::translate("OFF");
    sections_ = std::make_unique<KemoraSections>(s, controls_, std::move(env));
    using namespace kemora_names;
    for (int z = 0; z < 12; ++z) {
        controls_.setItems(zoneStatus(z), texts3("OFF", "ON"));
        controls_.setItems(zone24(z), texts3("24OFF", "24ON"));
        controls_.setItems(zoneG(z), texts3("FOFF", "FON"));
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(zoneText(z)))) e->setMaxLength(24);
    }
    // The order is the reverse of the zone status lists: index 0 is "ON" here but "OFF" there, so
    // an index cannot be carried from one kind of list to the other.
    for (int c = 0; c < 10; ++c) controls_.setItems(outputState(c), texts3("ON", "OFF"));
    QStringList hours;
    // Two digits padded with zero, so hour 7 reads "07:00" and the list index equals the hour, 0
    // to 23.
    for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    controls_.setItems(QStringLiteral("cmbKmTestHour"), hours);
    for (const char* box : {"tbKmSmsPassword", "tbKmInstallerCode", "tbKmMasterCode"})
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(QString::fromLatin1(box)))) e->setMaxLength(4);
    for (int k = 0; k < 5; ++k)
        if (auto* e = qobject_cast<QLineEdit*>(controls_.widget(iButton(k)))) e->setReadOnly(true);
    // Set before wire(), so a toggle caused by this default does not reach the page's own
    // handlers.
    controls_.setChecked(QStringLiteral("rbKmUsbDevice"), true);
    arrange();
    wire();
    showConnection(QString(), QString());
}

// The buffer is used without a null check: create() refuses to set the family up without one, and
// that keeps this valid.
DevicePageRecord& KemoraPage::rec() const { return parts_.buffer->records[kUsbRecord]; }

// A missing radio button counts as not chosen, which leaves USB as the answer.
bool KemoraPage::serialChosen() const {
    auto* rs = qobject_cast<QRadioButton*>(controls_.widget(QStringLiteral("rbKmRs232Device")));
    return rs && rs->isChecked();
}

// An empty text also hides its label, so passing two empty strings clears the whole connection
// line.
void KemoraPage::showConnection(const QString& state, const QString& version) {
    controls_.setText(QStringLiteral("lblKmConnState"), state);
    controls_.setText(QStringLiteral("lblKmVersion"), version);
    controls_.setVisible(QStringLiteral("lblKmConnState"), !state.isEmpty());
    controls_.setVisible(QStringLiteral("lblKmVersion"), !version.isEmpty());
}

// Each button is looked up and skipped if absent. The handlers use sections_, so the constructor
// must create the sections before it calls this.
void KemoraPage::wire() {
    using namespace kemora_names;
    auto button = [this](const QString& name) { return qobject_cast<QAbstractButton*>(controls_.widget(name)); };
    if (auto* b = button(QStringLiteral("btnKmConnect")))
        connect(b, &QAbstractButton::clicked, this, [this] { kemora_read_settings(ctx_); });
    if (auto* b = button(QStringLiteral("btnKmOptions"))) connect(b, &QAbstractButton::clicked, this, [this] { openSerialSetup(); });
    // toggled fires on both switching on and switching off, so the options button follows the
    // RS232 choice in either direction.
    if (auto* b = button(QStringLiteral("rbKmRs232Device")))
        connect(b, &QAbstractButton::toggled, this, [this](bool on) { controls_.setVisible(QStringLiteral("btnKmOptions"), on); });
    // Starts at 1 because the first zone has no arm control; armTicked() gets the zero-based zone
    // index.
    for (int z = 1; z < 12; ++z)
        if (auto* b = button(zoneArm(z))) connect(b, &QAbstractButton::toggled, this, [this, z] { sections_->armTicked(z); });
    for (const char* check : {"chkKmAtz", "chkKmNerako"})
        if (auto* b = button(QString::fromLatin1(check)))
            connect(b, &QAbstractButton::toggled, this, [this] { sections_->applyLayout(); });
    for (int k = 0; k < 5; ++k)
        if (auto* b = button(iButtonRemove(k)))
            connect(b, &QAbstractButton::clicked, this, [this, k] {
                // A key is removed only while the record says connected (ConnState 1) and the
                // key's box holds something; an empty slot sends nothing.
                if (rec().ConnState == 1 && !controls_.text(kemora_names::iButton(k)).isEmpty()) kemora_removeIbutton(ctx_, k);
            });
}

void KemoraPage::arrange() {
    using namespace kemora_names;
    auto fix = [this](const QString& name, int width) {
        if (QWidget* w = controls_.widget(name)) w->setFixedWidth(width);
    };
    // The zone rows line up under their header: every column has its width (Z1 has no
    // "Arm/Disarm", its "STAY" takes both places).
    constexpr int kLabel = 44, kChoice = 84, kDelay = 80, kStay = 72, kArm = 112;
    const std::pair<const char*, int> header[] = {{"lblKmZonesZone", kLabel},  {"lblKmZonesStatus", kChoice},
                                                  {"lblKmZones24h", kChoice},  {"lblKmZonesF", kChoice},
                                                  {"lblKmZonesDelay", kDelay}, {"lblKmZonesStay", kStay},
                                                  {"lblKmZonesArm", kArm}};
    for (auto [name, width] : header) fix(QString::fromLatin1(name), width);
    for (int z = 0; z < 12; ++z) {
        fix(QStringLiteral("lblKmZone%1").arg(z + 1), kLabel);
        for (const QString& c : {zoneStatus(z), zone24(z), zoneG(z)}) fix(c, kChoice);
        fix(zoneDelay(z), kDelay);
        if (z == 0) {
            // Z1's box spans two columns and the gap between them. Without a parent layout to ask,
            // the gap is taken as 6, which gives 72 + 112 + 6 = 190.
            if (QWidget* stay = controls_.widget(zoneStay(z)))
                stay->setFixedWidth(kStay + kArm + (stay->parentWidget() && stay->parentWidget()->layout()
                                                         ? stay->parentWidget()->layout()->spacing()
                                                         : 6));
        } else {
            fix(zoneStay(z), kStay);
            fix(zoneArm(z), kArm);
        }
    }
    // The test on the name's ending gives the number column 40 and the name column 160, the same
    // widths as the rows below.
    for (const QString& name : {QStringLiteral("lblKmOutputsOutput"), QStringLiteral("lblKmOutputsName")}) fix(name, name.endsWith("Output") ? 40 : 160);
    for (int c = 0; c < 10; ++c) {
        fix(QStringLiteral("lblKmOutput%1").arg(c + 1), 40);
        fix(outputName(c), 160);
        fix(outputState(c), 80);
    }
    // A maximum rather than a fixed width, so these boxes may still shrink in a narrow window.
    for (int u = 0; u < 5; ++u)
        if (QWidget* w = controls_.widget(user(u))) w->setMaximumWidth(130);
    for (const char* box : {"tbKmSmsPassword", "tbKmTestHours", "tbKmTestDays"}) fix(QString::fromLatin1(box), 60);
    if (auto* c = qobject_cast<QComboBox*>(controls_.widget(QStringLiteral("cmbKmSmsLanguage"))))
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

// open() returns at once while the dialog stays up, so it lives on the heap and deletes itself
// when closed.
void KemoraPage::openSerialSetup() {
    if (!parts_.serialSettings) return;
    auto* dialog = new Form2(*parts_.serialSettings, legacy::availableSerialPorts(), parts_.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void KemoraPage::show() {
    DevicePageRecord& r = rec();
    QTabWidget* tabs = parts_.tabs;
    // Repainting stays off while pages are moved and filled, which avoids flicker. It is turned on
    // again at the end, so an early return added in between would leave the tabs frozen.
    if (tabs) tabs->setUpdatesEnabled(false);
    r.PageDeviceCode = devcode::Kemora;
    if (PageHost* host = parts_.host) {
        host->pageMenuItems(devcode::Kemora);
        const std::string_view fw = fieldText(r.FwVersionText);
        host->showHeader(texts::field("Kemora_str"),
                         r.ConfigPresent ? QString::fromLatin1(fw.data(), qsizetype(fw.size())) : QStringLiteral("--"),
                         r.ConnState, false);
    }
    // Borrowing happens once per stay. A second show() before leave() must not record the already
    // rearranged tabs as the state to go back to.
    if (!borrowed_.kept() && tabs) {
        borrowed_.keep(tabs);
        // findChildren() does not return the tab control it is called on, so that one is put in
        // front by hand.
        QList<QTabWidget*> all = tabs->findChildren<QTabWidget*>();
        all.prepend(tabs);
        // Each tab control holds exactly the kept pages, in the outline's order.
        for (QTabWidget* t : all) {
            // Everything is taken out first, then the kept pages are added back in list order. The
            // match relies on tabControlOf() still naming the control of a page that has just been
            // taken out.
            for (QWidget* page : tabPagesOf(t)) setTabPagePresent(page, false);
            for (const QString& name : kKeptTabs)
                if (QWidget* page = controls_.widget(name); page && tabControlOf(page) == t) setTabPagePresent(page, true);
        }
        if (const int i = tabs->indexOf(controls_.widget(QStringLiteral("tpAlarmMainSettings"))); i >= 0)
            tabs->setTabText(i, texts::translate("Kemora Main Settings"));
        // The other families' controls on the kept pages give way to the Kemora's.
        const QStringList mine = kemoraContainers();
        // Only direct children are hidden, as their contents go with them. Nested tab controls are
        // spared because they carry kept sub-pages.
        for (const QString& name : kKeptTabs)
            if (QWidget* page = controls_.widget(name))
                for (QWidget* child : tabPageContent(page)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (!mine.contains(child->objectName()) && !qobject_cast<QTabWidget*>(child)) borrowed_.hide(child);
        for (const QString& name : mine) borrowed_.show(controls_.widget(name));
    }
    // Set on each show, since the toggled handler acts only when the choice changes.
    controls_.setVisible(QStringLiteral("btnKmOptions"), serialChosen());
    // Without a configuration in the record there are no values to load, so just the layout is
    // applied.
    if (r.ConfigPresent) sections_->loadAll();
    else sections_->applyLayout();
    if (ControlBuilder* b = parts_.builder) {
        // Other tab controls named here are hidden; the comparison with tabs keeps the Kemora's
        // own from being hidden if it is among them.
        for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4", "tabControl5"})
            if (QWidget* other = b->widget(QString::fromLatin1(name)); other && other != tabs) other->setVisible(false);
        if (QWidget* strip = b->widget(QStringLiteral("toolStrip1"))) strip->setVisible(true);
    }
    if (tabs) {
        tabs->setVisible(true);
        tabs->setUpdatesEnabled(true);
        if (QWidget* connection = controls_.widget(QStringLiteral("tpAlarmConnection"))) tabs->setCurrentWidget(connection);
    }
}

// Reached from hideDevicePage() and from the wrapped rows, so it may run twice for one change of
// page, or for a page that was built but not shown.
void KemoraPage::leave() { borrowed_.restore(); }

KemoraFamily::KemoraFamily() = default;
KemoraFamily::~KemoraFamily() = default;

void KemoraFamily::buildControls(ControlBuilder& builder) { builder.build(kemoraControls()); }

// Builds the page on first use. While buildPages() or the constructor runs, building_ makes a
// nested call return null instead of building a second page, so callers must check the result.
// settings_ and ctx_ must exist, which means create() has run.
KemoraPage* KemoraFamily::page() {
    if (page_ || !parts_.builder || building_) return page_.get();
    building_ = true;
    if (parts_.buildPages) parts_.buildPages();
    page_ = std::make_unique<KemoraPage>(*settings_, *ctx_, parts_);
    building_ = false;
    return page_.get();
}

// Runs once: a second call, or one without buffer or host, changes nothing. The parts are copied
// first because the callbacks and the page read that copy later.
void KemoraFamily::create(const FamilyWindowParts& parts) {
    if (ctx_ || !parts.buffer || !parts.host) return;
    parts_ = parts;
    settings_ = std::make_unique<KemoraSettings>();
    // Clearing by bytes is valid only while KemoraSettings is plain data. The preamble has to be
    // written afterwards or it would be wiped.
    std::memset(settings_.get(), 0, sizeof(KemoraSettings));
    settings_->Preamble_Kemora = kKemoraPreamble;
    ctx_ = std::make_unique<KemoraContext>(KemoraContext{*parts.buffer, *parts.host, *settings_});
    ctx_->port = parts.serial;
    ctx_->findDisk = [this] { return parts_.legacyDisk ? parts_.legacyDisk(devcode::Kemora) : QString(); };
    // Asks page_ rather than page(), so the question does not build the page; with no page yet the
    // answer is false.
    ctx_->serialChosen = [this] { return page_ && page_->serialChosen(); };
    ctx_->loadSections = [this] {
        if (KemoraPage* p = page()) p->sections().loadAll();
    };
    ctx_->saveSections = [this] {
        if (KemoraPage* p = page()) p->sections().saveAll();
    };
    ctx_->pageStatus = parts.pageStatus;
    // The menu and the page's connect button are switched together, so a read cannot be started
    // from the page while the menu is disabled.
    ctx_->selectDeviceMenu = [this](bool enabled) {
        if (parts_.selectDeviceMenu) parts_.selectDeviceMenu(enabled);
        if (page_) page_->controls().setEnabled(QStringLiteral("btnKmConnect"), enabled);
    };
    ctx_->showConnection = [this](const QString& state, const QString& version) {
        if (KemoraPage* p = page()) p->showConnection(state, version);
    };
    ctx_->refreshIndications = [this] {
        // The header belongs to whichever page is selected, so it is rewritten only while the USB
        // record's page is on screen.
        if (PageHost* host = parts_.host; host && host->isDevicePageShown() && host->selectedDevicePage() == kUsbRecord) {
            const DevicePageRecord& r = parts_.buffer->records[kUsbRecord];
            const std::string_view fw = fieldText(r.FwVersionText);
            host->showHeader(texts::field("Kemora_str"), QString::fromLatin1(fw.data(), qsizetype(fw.size())), r.ConnState, false);
        }
    };
    ctx_->deviceTimeCleared = [this] {
        if (parts_.deviceTime) parts_.deviceTime(QString());
    };
    // The empty state hides the state label and leaves the version alone on the line.
    ctx_->versionLabel = [this](const QString& text) {
        if (KemoraPage* p = page()) p->showConnection(QString(), text);
    };
    ctx_->iButtonRemoved = [this](int k) {
        if (page_) page_->controls().setText(kemora_names::iButtonRemove(k), QString());
    };
    if (!parts.dispatch) return;
    registerKemoraRows(*parts.dispatch, *ctx_, [this] {
        if (KemoraPage* p = page()) p->show();
    });
    // The other pages of the alarm-panel tab control find their tab pages as they left them.
    for (std::uint8_t other : {devcode::Morvik, devcode::Talvane}) {
        ActionRoutine& shown = parts.dispatch->rowForRegistration(other).page;
        // A row without a routine is skipped, so those pages must be registered before this runs.
        // The old routine is moved into the wrapper, which calls leave() first so that it finds
        // its tabs restored.
        if (!shown.fn) continue;
        shown.fn = [this, show = std::move(shown.fn)](DispatchContext& c) {
            if (page_) page_->leave();
            show(c);
        };
    }
}

// False means the code is not the Kemora's or create() has not set up a context. True says the
// request was passed on, not that the panel accepted it.
bool KemoraFamily::setLegacyClock(std::uint8_t deviceCode, const QStringList& t) {
    if (deviceCode != devcode::Kemora || !ctx_) return false;
    kemora_set_clock(*ctx_, t);
    return true;
}

// Uses page_ directly, since a page that was not built has borrowed nothing.
void KemoraFamily::hideDevicePage(std::uint8_t pageDeviceCode, int) {
    if (pageDeviceCode == devcode::Kemora && page_) page_->leave();
}
