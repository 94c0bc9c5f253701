/*
 * Creates the Korvin and Mavlet windows on demand and ties them to the USB link, the main window
 * and the dispatch rows. The first create stores the parts, builds the list with its window maker,
 * then registers one line parser per model and the row callbacks. After that a window appears in
 * one of two ways: showPage makes and shows it, or an incoming USB line makes it hidden. The page
 * code kept in the connection's buffer record decides which window the clock and the SMS builder
 * work with.
 */
#include "pages/device_windows/ui/device_windows_family.h"

#include "core/device_code.h"
#include "core/dispatch/dispatch_table.h"
#include "core/error_log.h"
#include "core/pump/pump_ports.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_host.h"
#include "pages/dispatch_rows/device_window_rows.h"
#include "pages/device_windows/ui/korvin_window.h"
#include "pages/device_windows/sms_builder.h"
#include "pages/device_windows/ui/mavlet_window.h"
#include "pages/device_windows/ui/sms_builder_window.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"

#include <QDateTime>
#include <QWidget>

namespace {

constexpr const char* kClientArea = "formClient";

QString tr(const char* english) { return texts::translate(english); }

// A part of the device windows that comes with a later feature.
void notAvailableYetMessage(PageHost* host, const char* subject) {
    if (host) host->showMessage(notAvailableYetText(subject), tr("Information"), MsgIcon::Information);
}

} // namespace

DeviceWindowsFamily::DeviceWindowsFamily() = default;
DeviceWindowsFamily::~DeviceWindowsFamily() { releaseDeviceManagers(); }

void DeviceWindowsFamily::create(const FamilyWindowParts& parts) {
    // A second call does nothing once the list exists. Without link, host or buffer no list is
    // made, and the page, clock and builder methods then return early on the null list_.
    if (list_ || !parts.link || !parts.host || !parts.buffer) return;
    parts_ = parts;
    usb::UsbLink* link = parts.link;
    PageHost* host = parts.host;
    DeviceWindowMaker maker;
    maker.factorySmsPassword = [] { return usb::factoryPasswords().sms; };
    // What both windows use of the main window and the link, per connection.
    const auto logicEnv = [this, link, host](std::int32_t connection) {
        DevWindowEnv k;
        k.connection = connection;
        k.buffer = parts_.buffer;
        k.host = host;
        k.timers = parts_.timerFactory;
        k.send = [link](const QByteArray& line) { return link->WriteToHid(line) == 1; };
        if (connection == 0)
            k.readStart = [link] { return link->ReadSettingsFromDevice(); };
        else
            k.readStart = [host] {
                // The remote connection starts no read: the user gets a message and the caller
                // gets false.
                notAvailableYetMessage(host, "Remote Connection");
                return false;
            };
        k.hidUp = [link] { return link->hid().HidConnected(); };
        k.stopReidentify = [link] { link->hid().RunRespondTimer(false); };
        // By default only the idle state reaches the main window; a handler given in the parts
        // replaces this one entirely.
        k.pageStatus = [host](bool idle) {
            if (idle) host->setIdle();
        };
        if (parts_.pageStatus) k.pageStatus = parts_.pageStatus;
        k.writeDelay = [link] { return link->writeDelay; };
        k.factorySms = [] { return usb::factoryPasswords().sms; };
        k.deviceTime = parts_.deviceTime;
        k.tr = [](const char* english) { return tr(english); };
        return k;
    };
    maker.make = [this, host, logicEnv](std::int32_t code, std::int32_t connection) -> std::unique_ptr<DeviceWindow> {
        QWidget* pageArea = parts_.window ? parts_.window->findChild<QWidget*>(QString::fromLatin1(kClientArea)) : nullptr;
        if (code == devcode::Mavlet) {
            MavletWindowEnv env;
            env.pageArea = pageArea;
            env.logic = logicEnv(connection);
            env.valueChanged = parts_.valueChanged;
            env.chooseSaveFile = [host](const QString& filter) { return host->chooseSaveFile(filter); };
            // builder_ turns null when the builder closes, so renewals end by themselves. With the
            // builder opened on record 0, a change in the window of connection 1 is ignored, and
            // so is one on connection 0 while its page shows a Korvin.
            env.renewSms = [this, connection](int what) {
                // RenewQrGeneratorParamList / RenewQrGeneratorCommandsList: only for the page the
                // builder was opened on.
                if (builder_ && builderRecord_ == connection && parts_.buffer->records[connection].PageDeviceCode == devcode::Mavlet)
                    builder_->renew(what);
            };
            return std::make_unique<MavletWindow>(std::move(env));
        }
        if (code != devcode::Korvin) return nullptr;
        KorvinWindowEnv env;
        env.pageArea = pageArea;
        env.logic = logicEnv(connection);
        env.valueChanged = parts_.valueChanged;
        env.displayName = [] { return tr("Korvin"); };
        env.chooseSaveFile = [host](const QString& filter) { return host->chooseSaveFile(filter); };
        return std::make_unique<KorvinWindow>(std::move(env));
    };
    list_ = std::make_unique<DeviceList>(std::move(maker));

    PumpTimers* timers = parts.timers;
    // Turns a model's route into a parser callback. The text is copied by its given length, so it
    // needs no terminating NUL, and a window made for a line belongs to connection 0. The callback
    // dereferences list_, which is why the list is built before the parsers are registered.
    const auto route = [this, timers](const UsbLineRoute& r) {
        return [this, timers, r](const char* text, int length) {
            routeUsbLine(*list_, r, QByteArray(text, length), [timers] { if (timers) timers->stop(TimerId::ReadWatchdog); },
                         [this](std::int32_t code) -> DeviceManagement& {
                             // Made by a line while another page is shown: the page area stacks its
                             // pages, so the window waits hidden until its own page is shown.
                             DeviceManagement& d = create(code, 0);
                             d.setVisible(false);
                             return d;
                         });
        };
    };
    link->registerModelParser(usb::kKorvin, route(kKorvinRoute));
    link->registerModelParser(usb::kMavlet, route(kMavletRoute));

    DeviceWindowRowsPort port;
    port.showPage = [this](std::int32_t code, int record) { showPage(code, record); };
    port.find = [this](std::int32_t code, int record) { return list_ ? list_->find(record, code) : nullptr; };
    port.chooseSave = [host](const QString& filter) { return host->chooseSaveFile(filter); };
    port.chooseOpen = [host](const QString& filter) { return host->chooseOpenFile(filter); };
    port.message = [host](const QString& text, const QString& title) { host->showMessage(text, title, MsgIcon::Error); };
    registerDeviceWindowRows(*parts.dispatch, std::move(port));
}

// Adds without searching for an existing window, so a caller has to look first, as showPage does,
// or the list is asked for a second window with the same code and connection.
DeviceManagement& DeviceWindowsFamily::create(std::int32_t code, std::int32_t connection) {
    DeviceManagement& d = list_->add(code, connection);
    d.UpdateText();  // TextFromFile_Korvin / TextFromFile_mavlet
    return d;
}

// Stores the code for the record, updates menu and header, hides the other pages and shows the
// matching window, made now if there is none. A std::exception on the way is logged and goes no
// further, so the steps done before it stay in effect.
void DeviceWindowsFamily::showPage(std::int32_t code, int record) {
    if (!list_ || record < 0 || record > 1) return;
    try {
        DevicePageRecord& r = parts_.buffer->records[record];
        // Stored first because the clock, the builder and its renewals go by this code.
        r.PageDeviceCode = std::uint8_t(code);
        PageHost* host = parts_.host;
        host->pageMenuItems(code);
        // The length is bounded by the field size, so a version text that fills the array without
        // a NUL is still read within it. Without a configuration the header gets an empty version.
        const QString fw = r.ConfigPresent ? QString::fromLatin1(r.FwVersionText, qsizetype(qstrnlen(r.FwVersionText, sizeof(r.FwVersionText))))
                                           : QString();
        host->showHeader(tr(code == devcode::Korvin ? "Korvin" : "Mavlet"), fw, r.ConnState, record == 1);
        // Every other page hidden, the tool strip shown.
        const auto find = [this](const char* name) -> QWidget* {
            return parts_.builder ? parts_.builder->widget(QString::fromLatin1(name)) : nullptr;
        };
        for (const char* name : {"tabControl8", "tabControl12", "tabControl17", "tabControl9", "tabControl4", "tabControl5"})
            if (QWidget* other = find(name)) other->setVisible(false);
        if (QWidget* strip = find("toolStrip1")) strip->setVisible(true);
        // Only the first match is shown; the rest of the list is hidden, windows of the other
        // connection included. With a Korvin and a Mavlet window on record 0, showing Mavlet hides
        // the first, shows the second and creates nothing.
        bool found = false;
        for (const auto& d : list_->items()) {
            const bool mine = d->ConnectionId() == record && d->DeviceId() == code;
            d->setVisible(mine && !found);
            found = found || mine;
        }
        if (!found) create(code, record).setVisible(true);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("korvin_page: ") + QString::fromUtf8(e.what()));
    }
}

void DeviceWindowsFamily::hideDevicePage(std::uint8_t code, int record) {
    if (!list_) return;
    if (DeviceManagement* d = list_->find(record, code)) d->setVisible(false);
}

// The result tells whether this family answers for the code, not whether a diagnostic began:
// Korvin without a window still gives true.
bool DeviceWindowsFamily::startDeviceDiagnostic(std::uint8_t code, int record) {
    if (code != devcode::Korvin || !list_) return false;
    if (DeviceManagement* d = list_->find(record, code)) d->StartDiagnostic();
    return true;
}

bool DeviceWindowsFamily::setDeviceWindowClock(std::uint8_t code, int record, const QStringList& t) {
    if ((code != devcode::Korvin && code != devcode::Mavlet) || !list_ || t.size() < 5) return false;
    // SetClockKorvin: the object of the shown page's code (17 or 18 alike).
    if (DeviceManagement* d = list_->find(record, parts_.buffer->records[record].PageDeviceCode))
        d->SetClock(t[0], t[1], t[2], t[3], t[4]);
    return true;
}

// usable is written only when true is returned; with no Mavlet window on the record it keeps the
// caller's value.
bool DeviceWindowsFamily::mavletClockUsable(int record, bool& usable) const {
    if (!list_) return false;
    DeviceManagement* d = list_->find(record, devcode::Mavlet);
    auto* w = d ? dynamic_cast<MavletWindow*>(d->window()) : nullptr;
    if (!w) return false;
    usable = w->logic().fClockIsEnabled;
    return true;
}

SmsBuilderWindow* DeviceWindowsFamily::smsBuilder() const { return builder_; }

bool DeviceWindowsFamily::openSmsBuilder(int record) {
    if (!list_ || record < 0 || record > 1) return false;
    // An open builder is brought to the front and keeps its own record: if it was opened for
    // record 0, a call with 1 raises that same window and leaves builderRecord_ at 0.
    if (builder_) {
        builder_->raise();
        builder_->activateWindow();
        return true;
    }
    builderRecord_ = record;
    PageHost* host = parts_.host;
    // Looked up afresh on each use instead of holding a pointer, since the page may change to
    // another model while the builder is open.
    const auto mavletOf = [this, record]() -> MavletWindow* {
        if (parts_.buffer->records[record].PageDeviceCode != devcode::Mavlet) return nullptr;
        DeviceManagement* d = list_->find(record, devcode::Mavlet);
        return d ? dynamic_cast<MavletWindow*>(d->window()) : nullptr;
    };
    const auto listEnv = [](MavletWindow& w) {
        SmsListEnv e;
        e.layout = w.layout();
        e.factorySms = usb::factoryPasswords().sms;
        e.now = QDateTime::currentDateTime();
        e.tr = [](const char* english) { return tr(english); };
        return e;
    };
    SmsBuilderSource source;
    // PrepairParametersList / PrepairCommandsList: the shown page's window fills them; any
    // other model leaves them empty.
    source.parameters = [mavletOf, listEnv] {
        MavletWindow* w = mavletOf();
        return w ? DevParametersList(w->controls(), listEnv(*w)) : QList<SmsParameter>{};
    };
    source.command = [mavletOf, listEnv] {
        MavletWindow* w = mavletOf();
        return w ? DevCommandsList(w->controls(), listEnv(*w)) : SmsCommand{};
    };
    // GetActivePass: the password of the shown page's object, the factory default otherwise.
    source.password = [this, record] {
        try {
            const std::int32_t code = parts_.buffer->records[record].PageDeviceCode;
            // Works for either model, unlike the two sources above. With no window, or after an
            // exception in the lookup, the factory password below is returned.
            if (DeviceManagement* d = list_ ? list_->find(record, code) : nullptr) return d->GetPassword();
        } catch (const std::exception& e) {
            ErrorToFile(QStringLiteral("GetActivePass: ") + QString::fromUtf8(e.what()));
        }
        return usb::factoryPasswords().sms;
    };
    source.factorySms = [] { return usb::factoryPasswords().sms; };
    source.tr = [](const char* english) { return tr(english); };
    source.message = [host](const QString& text, const QString& title, bool error) {
        if (host) host->showMessage(text, title, error ? MsgIcon::Error : MsgIcon::Warning);
    };
    auto* b = new SmsBuilderWindow(std::move(source), parts_.window);
    // Closing deletes the window, which clears the QPointer builder_ and lets the next call make a
    // new one.
    b->setAttribute(Qt::WA_DeleteOnClose);
    builder_ = b;
    b->show();
    return true;
}

// The destructor calls this too, so it may run more than once. The builder is closed first because
// its sources read the windows in the list. The list object itself stays, so a later create with
// new parts still does nothing.
void DeviceWindowsFamily::releaseDeviceManagers() {
    if (builder_) builder_->close();
    if (list_) list_->disposeAll();
}
