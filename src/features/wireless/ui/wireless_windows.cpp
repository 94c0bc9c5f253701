/*
 * Keeps one wireless device window per device code and connection, and carries commands and
 * answers between these windows, the USB or remote link and the device families. A command from a
 * window's handler is checked, built as a line and sent over USB, or, where the remote side offers
 * it, passed to the remote request callback. An answer comes back through ParseRFpacket, which
 * hands it to the window, to the family's port, or to the page state from which the outcome is
 * reported later. Both directions share the page records, the window list and the id of the
 * enrolment or removal under way. A family has to be registered before a window can be made for
 * its code.
 */
#include "features/wireless/ui/wireless_windows.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/pump/pending_action.h"
#include "features/wireless/rf_enrolment.h"
#include "features/wireless/rf_packet.h"
#include "link/usb/usb_link.h"
#include "texts/text_tables.h"
#include "ui/controls/control_builder.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLayout>

#include <exception>

namespace {

QString tr_(const char* english) { return texts::translate(english); }
// A plain function with a single signature, so that its address can be passed to
// rf::enrolmentErrorText as the translator.
QString translateText(const QString& english) { return texts::translate(english); }

// Used in two places: a new window is told whether to offer a reset, and after a confirmed removal
// only these codes have their port release the device.
bool offersReset(std::uint8_t code) { return code == devcode::Morvik || code == devcode::Talvane; }

// The radio module's revision ("major.minor") of the record's first module revision.
QString rfMasterRevision(const DevicePageRecord& r) {
    // The view carries its own length, so the size is passed along and no terminating zero is
    // relied on.
    const std::string_view t = fieldText(r.ModuleRevisions[0]);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

} // namespace

WirelessWindows::WirelessWindows(WirelessWindowsEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {
    if (!env_.timers) {
        // env_.timers is only a borrowed pointer, so the fallback factory is owned here and lives
        // as long as this object. create() dereferences both the timers and the clock, so both
        // must be set before the first window is made.
        ownTimers_ = std::make_unique<usb::QtTimerFactory>();
        env_.timers = ownTimers_.get();
    }
    if (!env_.clock) env_.clock = &SteadyClock::instance();
}

WirelessWindows::~WirelessWindows() {
    // The windows live on their tab pages; their timers must not outlive the helpers.
    for (const QPointer<RFManagement>& w : list_)
        if (w) w->manager().RFrequestEnabled(false);
}

void WirelessWindows::registerFamily(std::uint8_t code, rf::RfFamilyPort* port, QWidget* tabPage) {
    // Registering a code again replaces its port and page. Windows already made for that code stay
    // in the list.
    families_[code] = Family{port, tabPage};
    // The Show event of the tab page is what brings the window up. Families may share a page: Qt
    // keeps one entry per filter object, so installing it again does not make the filter run
    // twice.
    if (tabPage) tabPage->installEventFilter(this);
}

// Gives nullptr for an unknown code and also for one registered without a port, so a caller that
// has tested the result may use the port directly.
const WirelessWindows::Family* WirelessWindows::family(std::uint8_t code) const {
    const auto it = families_.find(code);
    return it == families_.end() || !it->second.port ? nullptr : &it->second;
}

// Only 1 selects the second record; every other value falls back to record 0, the USB side.
// env_.buffer must be set before this is called.
DevicePageRecord& WirelessWindows::record(int conn) const { return env_.buffer->records[conn == 1 ? 1 : 0]; }

// The link is asked for again on each line because it is null before it exists and after
// shut-down. Only a result of 1 from WriteToHid counts as sent.
bool WirelessWindows::send(const QByteArray& line) const {
    usb::UsbLink* link = env_.link ? env_.link() : nullptr;
    return link && link->WriteToHid(line) == 1;
}

void WirelessWindows::message(const QString& title, const QString& text, MsgIcon icon) const {
    if (env_.message) env_.message(title, text, icon);
}

bool WirelessWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && env_.state) {
        // Families sharing one tab page: the window of the page shown, else each in turn.
        const int conn = env_.state->SelectedDevicePage;
        // Without a buffer the code is 0, and the lookup below then decides as for any other code.
        const std::uint8_t shownCode = env_.buffer ? record(conn).PageDeviceCode : 0;
        const auto own = families_.find(shownCode);
        // Showing one window hides its siblings on the same parent. When the shown code does not
        // own this page, the loop therefore leaves visible the last family, in ascending code
        // order, whose window can be made.
        if (own != families_.end() && own->second.page == watched) PrepareAndShowRFManagement(conn, shownCode);
        else
            for (const auto& [code, f] : families_)
                if (f.page == watched) PrepareAndShowRFManagement(conn, code);
    }
    // The event is passed on and not swallowed, so the page still handles its own Show.
    return QObject::eventFilter(watched, event);
}

// Entries are QPointers that turn null when Qt deletes a window with its page, so dead ones are
// skipped here and in the other loops over the list.
RFManagement* WirelessWindows::window(std::uint8_t code, int conn) const {
    for (const QPointer<RFManagement>& w : list_)
        if (w && w->manager().deviceOwner == code && w->manager().deviceOwnerConnectionType == conn) return w;
    return nullptr;
}

QList<RFManagement*> WirelessWindows::RFlist() const {
    QList<RFManagement*> out;
    for (const QPointer<RFManagement>& w : list_)
        if (w) out << w;
    return out;
}

// Returns nullptr when the window neither exists nor can be made, that is, when the family is not
// registered or its page is gone. Windows of other codes or connections under the same parent are
// hidden first, so one stays in view.
RFManagement* WirelessWindows::PrepareAndShowRFManagement(int conn, std::uint8_t code) {
    RFManagement* shown = window(code, conn);
    if (!shown) shown = create(code, conn);
    if (!shown) return nullptr;
    for (const QPointer<RFManagement>& w : list_)
        if (w && w != shown && w->parentWidget() == shown->parentWidget()) w->hide();
    shown->show();
    return shown;
}

RFManagement* WirelessWindows::create(std::uint8_t code, int conn) {
    const Family* f = family(code);
    if (!f || !f->page) return nullptr;
    rf::RfManagerEvents ev;
    ev.send = [this, conn](const QByteArray& line) {
        if (conn == 0) return send(line);
        // Remote node polling is the remote link's (request 16 and 17).
        return false;
    };
    ev.errorLog = [](const QString& line) { ErrorToFile(line); };
    // The pollAllowed callback needs the window, which does not exist until its events have been
    // built. This shared holder is filled right after construction; until then, and once the
    // window is deleted, it reads null and polling is refused.
    auto self = std::make_shared<QPointer<RFManagement>>();
    ev.pollAllowed = [this, self] { return pollAllowed(*self); };
    // The family is looked up at each call, so the repeater mode and slot ids are those of that
    // moment. With no family the default context goes back.
    ev.repeater = [this, code] {
        const Family* fam = family(code);
        rf::RepeaterContext c;
        if (!fam) return c;
        c.repeaterMode = fam->port->GetRepeaterMode();
        const QStringList ids = fam->port->slotIds();
        // The ids are copied into the lambda, so the context stays usable after this call returns.
        // A slot outside the list gives an empty id: with 8 ids, slot 8 or -1 does.
        c.slotId = [ids](int slot) { return slot >= 0 && slot < ids.size() ? ids[slot] : QString(); };
        return c;
    };
    // A tab page is a scroll area: the window goes into its content, with the page's own controls.
    QWidget* host = tabPageContent(f->page);
    auto* w = new RFManagement(code, conn, offersReset(code), *env_.timers, *env_.clock, std::move(ev), host);
    *self = w;
    w->manager().names = env_.deviceName;
    w->manager().unknownName = tr_("-unknown-");
    // Only ConnState 1 counts as connected. Any other value shows the message and answers false.
    w->handlers.connected = [this, conn] {
        if (record(conn).ConnState == 1) return true;
        message(tr_("Information"), tr_("Comunication with Board Not Set! Check connection."), MsgIcon::Information);
        return false;
    };
    w->handlers.AddOrRemove = [this, code, conn](const QString& id, bool remove, bool custom) {
        return AddRemoveRFobject(code, conn, id, remove, custom);
    };
    w->handlers.TestClicked = [this, code](const QString& id, int c) { SendRFTestRequest(code, c, id); };
    w->handlers.ResetClicked = [this, code](const QString& id, int c) { SendRFResetRequest(code, c, id); };
    w->handlers.RefreshRadar = [this, code, conn] { RefreshRFradar(code, conn); };
    w->handlers.EnableOrDisableRF = [this, code, conn](bool on) { return UpdateRFModeState(code, conn, on); };
    // The start-up wizard shows an enrolled device's settings as it does after an enrolment.
    w->handlers.SettingsAsked = [this, code, conn](const QString& id) {
        emit enrolmentStarted(code, conn, id, 3);
        emit enrolmentFinished(code, conn, id, 3);
    };
    w->setWirelessMode(f->port->wirelessMode());
    w->showAccessPointNotice(f->port->accessPointNotice());
    w->handlers.message = [this](const QString& title, const QString& text) { message(title, text, MsgIcon::Information); };
    // Spacers are taken from the end backwards because takeAt moves later items down one index. It
    // also gives up ownership of the item, hence the delete. Windows of several families may share
    // this layout, as hidden widgets take no room in it.
    if (auto* box = qobject_cast<QBoxLayout*>(host->layout())) {
        // The window takes the page's spare room, below what the page shows above it.
        for (int i = box->count() - 1; i >= 0; --i)
            if (box->itemAt(i)->spacerItem()) delete box->takeAt(i);
        box->addWidget(w, 1);
    } else if (host->layout()) {
        host->layout()->addWidget(w);
    } else {
        auto* v = new QVBoxLayout(host);
        v->addWidget(w);
    }
    // The list does not own the window: its parent, the page's content, does.
    list_ << QPointer<RFManagement>(w);
    return w;
}

// Asked both by the window's manager through its callback and by poll(). Every condition must hold
// at that moment, and a null or hidden window is refused at once.
bool WirelessWindows::pollAllowed(const RFManagement* w) const {
    if (!w || !w->isVisible() || !env_.state || !env_.buffer) return false;
    usb::UsbLink* link = env_.link ? env_.link() : nullptr;
    const MainWindowState& st = *env_.state;
    // The Sokira and the Tundel poll only with their wireless mode on.
    const Family* f = family(w->manager().deviceOwner);
    // A family without a wireless-mode byte reports no value, which counts as on below; only an
    // explicit false stops its polling.
    const std::optional<bool> mode = f && f->port ? f->port->wirelessMode() : std::nullopt;
    // Polls share the USB link with configuration reads, writes and log transfers, so they wait
    // until none of these is running and the write buffer is empty. Record 0 is tested because
    // only connection 0 polls from here. The link is tested first, as the next term dereferences
    // it.
    return link && link->hid().HidConnected() && st.isTarvikActive && st.FlagReadOrWrite == kActNone &&
           st.writeBuffer.empty() && env_.buffer->LogTransferFlag == 0 && record(0).ConnState == 1 &&
           !w->manager().busy() && mode.value_or(true);
}

// ---- commands ----

bool WirelessWindows::olderSirenTest(const DevicePageRecord& r) {
    // For Morvik, layout 8 is older at any level, layout 9 with level 1 is older but with level 2
    // is not, and layout 10 is not. For Velmora, layout 5 is older at any level, layout 7 only at
    // level 0, and layout 9 is not.
    const int layout = r.LayoutIndex, level = r.FeatureLevel;
    if (r.DeviceCode == devcode::Morvik)
        return layout < 9 || ((layout == 9 || layout == 11 || layout == 14) && level < 2);
    if (r.DeviceCode == devcode::Velmora) return layout < 6 || ((layout >= 6 && layout <= 8) && level == 0);
    return false;
}

// True means the request was taken up, not that it succeeded. A USB line that could not be sent
// still returns true, and its failure is told through the failed page state. False means refused,
// not available remotely, or ended by an exception.
bool WirelessWindows::AddRemoveRFobject(std::uint8_t code, int conn, const QString& id, bool remove, bool custom) {
    try {
        const Family* f = family(code);
        DevicePageRecord& r = record(conn);
        rf::EnrolmentInput in;
        in.id = id;
        in.remove = remove;
        in.deviceCode = code;
        in.rfMasterRevision = rfMasterRevision(r);
        if (f) in.slotIds = f->port->slotIds();
        const rf::EnrolmentCheck check = rf::checkEnrolment(in);
        // A refusal with a text is shown to the user. One without a text is only logged, with the
        // id cut to 16 characters, and an empty id is not even logged.
        if (check.refusal != rf::Refusal::None) {
            if (!check.text.isEmpty()) message(tr_(check.title.toLatin1().constData()), tr_(check.text.toLatin1().constData()), check.icon);
            else if (check.refusal != rf::Refusal::Empty)
                ErrorToFile(QStringLiteral("AddRemoveRFobject: refused id ") + id.left(16));
            if (check.abandoned) postPageState(r, PageStateCode::Abandoned);
            return false;
        }
        // The USB line is built for the remote case too: there it is not sent, but an id that
        // yields no line ends the request before either link is used.
        const auto line = remove ? rf::removeCommandLine(check.id) : rf::enrolCommandLine(check.id, custom);
        if (!line) return false;
        if (conn == 1) {
            // The remote side takes plain text with a request number: a removal sends
            // "deleterfnode:" and the id as request 22, an enrolment "addrfnode:" and the id as
            // request 21. The id is the one returned by the check, not the one typed.
            const QByteArray text = QByteArray(remove ? "deleterfnode:" : "addrfnode:") + check.id.toLatin1();
            if (env_.remoteRequest && env_.remoteRequest(remove ? 22 : 21, text)) {
                activeRfId_ = check.id;
                if (!remove) emit enrolmentStarted(code, conn, check.id, 0);
                return true;
            }
            message(tr_("Information"), tr_("Not available for Remote Configuration."), MsgIcon::Information);
            return false;
        }
        if (env_.pageStatus) env_.pageStatus(false);
        // State and id are set before the line goes out, so that an answer finds them in place and
        // a failed send can replace the state with the failed one.
        postPageState(r, remove ? PageStateCode::RemovingWireless : PageStateCode::AddingWireless);
        activeRfId_ = check.id;
        if (!remove) emit enrolmentStarted(code, conn, check.id, 0);
        if (!send(*line)) {
            // Nothing went out: the action ends as failed.
            postPageState(r, remove ? PageStateCode::UninstallFailed : PageStateCode::InstallFailed);
        }
        return true;
    } catch (const std::exception& e) {
        // An exception ends here and does not travel on into the window's event handling.
        ErrorToFile(QStringLiteral("AddRemoveRFobject: ") + e.what());
        return false;
    }
}

void WirelessWindows::SendRFTestRequest(std::uint8_t, int conn, const QString& id) {
    const auto line = rf::testCommandLine(id, olderSirenTest(record(conn)));
    if (!line) {
        ErrorToFile(QStringLiteral("SendRFTestRequest: no test for id ") + id.left(16));
        return;
    }
    if (conn == 0) {
        send(*line);
        return;
    }
    // The remote request carries the same command as the USB line, less its last character.
    if (!env_.remoteRequest || !env_.remoteRequest(23, line->chopped(1)))
        message(tr_("Information"), tr_("Not available for Remote Configuration."), MsgIcon::Information);
}

// There is no remote form of the reset, so any connection but 0 only gets the message.
void WirelessWindows::SendRFResetRequest(std::uint8_t, int conn, const QString& id) {
    if (conn != 0) {
        message(tr_("Information"), tr_("Not available for Remote Configuration."), MsgIcon::Information);
        return;
    }
    if (const auto line = rf::resetCommandLine(id)) send(*line);
    else ErrorToFile(QStringLiteral("SendRFResetRequest: no reset for id ") + id.left(16));
}

void WirelessWindows::RefreshRFradar(std::uint8_t, int conn) {
    if (conn != 0) {
        message(tr_("Information"), tr_("Not available for Remote Configuration."), MsgIcon::Information);
        return;
    }
    usb::UsbLink* link = env_.link ? env_.link() : nullptr;
    if (!link || !env_.state) return;
    DevicePageRecord& r = record(0);
    // The refresh is an ordinary configuration read marked with purpose 5. RFlistRefresh
    // recognises that value and clears the tiles, where other purposes only reset their states.
    r.ReadPurpose = 5;
    // Marking the read as under way also holds back polling, since pollAllowed requires kActNone.
    env_.state->FlagReadOrWrite = kActRead;
    env_.state->testHIDcount = 3;
    if (env_.pageStatus) env_.pageStatus(false);
    if (send(QByteArrayLiteral("getdatadump\r"))) link->timers().start(TimerId::ReadWatchdog, 2000);
}

bool WirelessWindows::GetRepeaterMode(std::uint8_t code, int) const {
    const Family* f = family(code);
    return f && f->port->GetRepeaterMode();
}

// The connection plays no part: the port answers for the family, and an unknown family gives the
// placeholder text.
QString WirelessWindows::GetRfidByIndex(int index, std::uint8_t code, int) const {
    const Family* f = family(code);
    return f ? f->port->GetRfidByIndex(index) : QStringLiteral("-n/a-");
}

// ---- answers ----

bool WirelessWindows::ParseRFpacket(const QByteArray& line, int conn) {
    using K = rf::RfPacketKind;
    try {
        const rf::RfPacket p = rf::classifyRfPacket(line);
        // Only a line that is no wireless answer returns false, which leaves it to the caller.
        // Corrupted and malformed ones are logged and count as consumed.
        if (p.kind == K::None) return false;
        if (p.kind == K::Corrupted || p.kind == K::Malformed) {
            ErrorToFile(p.error);
            return true;
        }
        DevicePageRecord& r = record(conn);
        const std::uint8_t code = r.DeviceCode;
        // Window and family may both be null, so each case tests what it uses. Enrolment and
        // removal answers still move the page state when no window exists.
        RFManagement* w = window(code, conn);
        const Family* f = family(code);
        switch (p.kind) {
        case K::Tamper:
            if (w) w->manager().onTamper(p.id);
            break;
        case K::Broadcast: {
            QString why;
            const auto b = rf::parseBroadcast(p.text, &why);
            if (!b) ErrorToFile(QStringLiteral("ParseRFBrodcastPacket: ") + why);
            else if (w) w->manager().onBroadcast(*b);
            break;
        }
        case K::NodeInfo:
            // The door-sensor and keyfob windows get the node information as well, whether or not
            // a wireless window exists.
            if (env_.sensorWindowsNodeAnswer) env_.sensorWindowsNodeAnswer(code, conn, p.id, p.payload);
            if (w) w->manager().onNodeInfo(p.id, p.payload);
            break;
        case K::ZoneStatus:
            if (conn == 0 && f) f->port->zoneStatus(p.text);
            break;
        case K::RfData: {
            // An id without a readable kind byte becomes 0, which matches neither kind below, so
            // only the window sees the data.
            const auto kind = rf::rfKindByte(p.id).value_or(0);
            if (w) w->manager().onRfData(p.id, p.fields);
            if (!f) break;
            // The size is tested before the index: field 7 needs at least 8 fields, and field 5 in
            // the next test at least 6.
            if (kind == 0x16 && p.fields.size() >= 8) f->port->harvoskStatus(p.id, p.fields[7]);
            if (kind == 0x15 && p.fields.size() >= 6 && p.fields[2] == QLatin1String("CO"))
                if (const auto life = rf::coLifeText(p.fields[5])) f->port->coValues(p.id, p.fields[3], *life);
            break;
        }
        case K::AddOk:
            // Success only asks for a re-read here; the window hears of the outcome through
            // addResult.
            postPageState(r, PageStateCode::RereadAfterAdd);
            break;
        case K::AddError:
            if (!p.error.isEmpty()) ErrorToFile(p.error);
            postPageState(r, PageStateCode::InstallFailed);
            message(tr_("Information"), rf::enrolmentErrorText(p.errorCode, devcode::isWirelessPanel(code), &translateText),
                    MsgIcon::Information);
            break;
        case K::RemoveOk:
            postPageState(r, PageStateCode::RereadAfterRemove);
            if (f && offersReset(code)) f->port->releaseDevice(p.id);
            break;
        case K::RemoveError:
            postPageState(r, PageStateCode::UninstallFailed);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ParseRFpacket: ") + e.what());
        // Switching the requests off and on restarts a USB window's polling after a failed answer.
        // A window that was not polling is left alone.
        if (RFManagement* w = window(record(conn).DeviceCode, conn); w && conn == 0 && w->manager().polling())
            w->manager().RFrequestEnabled(false), w->manager().RFrequestEnabled(true);
    }
    return true;
}

// ---- pages ----

void WirelessWindows::applySlots(RFManagement& w, const rf::RfFamilyPort& port, bool withInfo) {
    rf::RfManager& m = w.manager();
    for (const QString& id : port.slotIds()) {
        // Empty ids and ids starting with "00" are skipped as unused slots. For the others the
        // tile is renewed first, so that the details given next have one to go to.
        if (id.isEmpty() || id.startsWith(QLatin1String("00"))) continue;
        m.RenewRfObject(id, 1);
        if (!withInfo) continue;
        const rf::DeviceInfo info = port.deviceInfo(id);
        m.ProvideSystemInfoForRF(id, info.lostSeconds, info.zones, info.outputs, info.zoneTypes);
    }
}

void WirelessWindows::RFlistRefresh(std::uint8_t code, int conn, int purpose) {
    const Family* f = family(code);
    if (!f) return;
    RFManagement* w = window(code, conn);
    if (!w) w = create(code, conn);
    if (!w) return;
    rf::RfManager& m = w->manager();
    // The radar refresh shows only what the panel holds and hears now.
    if (purpose == 5) m.Clear();
    else m.ResetStates();
    applySlots(*w, *f->port, true);
    // The tiles are brought up to date from the slots before the window is laid out from them.
    m.GenerateRFwindow(true);
    m.RefreshTimerAuto(false);
    // The switch follows the configuration's wireless-mode byte.
    w->setWirelessMode(f->port->wirelessMode());
}

bool WirelessWindows::UpdateRFModeState(std::uint8_t code, int conn, bool on) {
    const Family* f = family(code);
    if (!f || !f->port || !f->port->wirelessMode()) return false;
    // The byte is set before the connection is tested. Offline the call returns false, yet the
    // page's configuration already holds the new mode.
    f->port->setWirelessMode(on);
    DevicePageRecord& r = record(conn);
    if (r.ConnState != 1 || !env_.write || !env_.state) return false;
    // Has to be set before the write starts, because the write reads it to decide whether to skip
    // the page's savers.
    r.SingleItemWrite = 1;
    env_.write();
    // A write that did not get under way leaves no single-item write pending: later writes
    // would skip the page's savers.
    if (env_.state->FlagReadOrWrite != kActWrite && r.PageState != int(PageStateCode::WritingSettings)) {
        r.SingleItemWrite = 0;
        return false;
    }
    return true;
}

// Without a window the states are dropped; no window is made for them.
void WirelessWindows::SetZoneState(std::uint8_t code, int conn, const QString& id, bool zone, bool tamper) {
    if (RFManagement* w = window(code, conn)) {
        w->manager().SetZoneState(id, zone);
        w->manager().SetTamperState(id, tamper);
    }
}

void WirelessWindows::RenewZoneNameForRF(std::uint8_t code, int conn, const QString& id, int zone, const QString& name) {
    if (RFManagement* w = window(code, conn)) w->manager().RenewZoneNameForRF(id, zone, name);
}

void WirelessWindows::RenewOutputNameForRF(std::uint8_t code, int conn, const QString& id, int output, const QString& name) {
    if (RFManagement* w = window(code, conn)) w->manager().RenewOutputNameForRF(id, output, name);
}

void WirelessWindows::deviceListsChanged(std::uint8_t code, int conn) {
    const Family* f = family(code);
    RFManagement* w = window(code, conn);
    if (!f || !w) return;
    for (const QString& id : f->port->slotIds()) {
        // Only devices that already have a tile are updated. New slots get theirs in
        // RFlistRefresh.
        if (id.isEmpty() || !w->manager().tile(id)) continue;
        const rf::DeviceInfo info = f->port->deviceInfo(id);
        w->manager().ProvideSystemInfoForRF(id, info.lostSeconds, info.zones, info.outputs, info.zoneTypes);
    }
}

// ---- status pump ----

void WirelessWindows::addResult(std::uint8_t code, int rec, bool ok) {
    if (RFManagement* w = window(code, rec)) w->AddResult(ok);
    // Emitted even when no window exists, so a listener such as the start-up wizard still learns
    // the outcome. The id is the one kept when the request was sent, as the caller does not pass
    // it.
    emit enrolmentFinished(code, rec, activeRfId_, ok ? 1 : 0);
}

void WirelessWindows::removeResult(std::uint8_t code, int rec, bool ok) {
    if (RFManagement* w = window(code, rec)) w->RemoveResult(ok, activeRfId_);
}

void WirelessWindows::modeSwitchFinished(std::uint8_t code, int rec) {
    if (RFManagement* w = window(code, rec)) w->RFmodeResult();
}

void WirelessWindows::connectionLost() {
    // Windows of both connections are told, whichever link was lost.
    for (const QPointer<RFManagement>& w : list_)
        if (w) w->ConnectionLostEventRF();
}

void WirelessWindows::retranslate() {
    for (const QPointer<RFManagement>& w : list_)
        if (w) w->retranslate();
}

// Only the USB window is polled, and the second argument has no effect. When polling is not
// allowed the call does nothing, so it may be repeated freely.
void WirelessWindows::poll(std::uint8_t code, bool) {
    RFManagement* w = window(code, 0);
    if (w && pollAllowed(w)) w->manager().RFrequestEnabled(true);
}
