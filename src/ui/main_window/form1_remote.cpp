// The main window's remote link: the connection manager under key 0 with the relay server of
// site.dat, its window side (message boxes, the close-acknowledgement rule of record 1) and its
// events: the status strip's remote label, the start page's server and device state, and record
// 1's connection state, whose loss goes through the status pump as page state 60.
#include "core/device_code.h"
#include "core/device_page_record.h"
#include "core/page_state.h"
#include "core/site_settings.h"
#include "link/remote/remote_parser.h"
#include "ui/main_window/form1_remote_record.h"
#include "link/remote/remote_manager.h"
#include "link/remote/remote_requests.h"
#include "link/usb/usb_link.h"
#include "features/wireless/ui/sensor_windows.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "features/wireless/ui/wireless_windows.h"
#include "texts/text_tables.h"
#include "features/diagnostics/diag_transport.h"
#include "ui/main_window/form1.h"
#include "features/users_db/ui/users_db_window.h"
#include "ui/main_window/form1_ui.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/dialogs/form4.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/remote/remote_config.h"
#include "ui/remote/remote_extend_request.h"
#include "ui/remote/remote_manager_window.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

using ConnectionManagement::RemoteManager;

class WindowRemoteHost final : public ConnectionManagement::RemoteHost {
public:
    WindowRemoteHost(StatusPumpBinding& pump, SharedBuffer& buffer, MainWindowState& state, QWidget* window)
        : pump_(pump), buffer_(buffer), state_(state), window_(window) {}
    RemoteManager* manager = nullptr;
    std::function<QString()> activeRfid;

    QString GetActiveRfid() override { return activeRfid ? activeRfid() : QString(); }
    int GetActiveDevType() override { return buffer_.records[kRemoteRecord].DeviceCode; }
    // Polling runs while the remote page shows record 1's model.
    bool CheckActivePage() override {
        const DevicePageRecord& r = buffer_.records[kRemoteRecord];
        return state_.SelectedDevicePage == kRemoteRecord && r.PageDeviceCode != 0 && r.PageDeviceCode == r.DeviceCode;
    }

    void showMessage(MsgIcon icon, const QString& title, const QString& text) override {
        if (pump_.widgets().showMessage) pump_.widgets().showMessage(title, text, icon);
    }
    // Talvane from layout 10 (or 9 with a feature level) and Yarlo at layout 13 acknowledge "OFF".
    bool CheckDisconnectionAckRequired() override {
        const DevicePageRecord& r = buffer_.records[kRemoteRecord];
        if (r.DeviceCode == devcode::Talvane)
            return r.LayoutIndex > 9 || (r.LayoutIndex == 9 && r.FeatureLevel != 0);
        return r.DeviceCode == devcode::Yarlo && r.LayoutIndex == 13;
    }
    // The device asks for another code: the password prompt, owned by the window and not modal to
    // the link; "Continue" re-sends the pending request under the typed code, closing it ends the
    // connection.
    void openCodeRequest(const QString& currentCode, int attemptsLeft) override {
        if (!manager) return;
        QString tries;
        if (attemptsLeft != 0)
            tries = texts::translate("Remaining attempts") + ": " +
                    (attemptsLeft < 0 ? QStringLiteral("--") : QString::number(attemptsLeft));
        Form4* prompt = newPasswordForm4(
            window_, {.title = "[" + texts::translate("Remote Connection") + "] " + texts::translate("Security request..."),
                      .request = texts::translate("Please enter code/password for configuration:"),
                      .first = currentCode,
                      .showSecond = false,
                      .secondCaption = {},
                      .second = {},
                      .tries = tries,
                      .iconPath = {},
                      .continueText = texts::translate("Continue"),
                      .closeText = texts::translate("Close")});
        prompt->setObjectName(QStringLiteral("RemoteCodeRequest"));
        prompt->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<RemoteManager> m = manager;
        QObject::connect(prompt, &QDialog::finished, prompt, [prompt, m] {
            if (!m) return;
            if (prompt->ContinueOrClose) m->codeRequestContinue(prompt->EnteredPass);
            else m->codeRequestClosed();
        });
        prompt->open();
        if (auto* box = prompt->findChild<QLineEdit*>(QStringLiteral("pass1"))) box->setMaxLength(6);
    }

private:
    StatusPumpBinding& pump_;
    SharedBuffer& buffer_;
    MainWindowState& state_;
    QWidget* window_;
};

// The manager with its window side, the reply parser and record 1's handlers, owned together
// under key 0.
class RemoteLinkComponent final : public QObject {
public:
    RemoteLinkComponent(StatusPumpBinding& pump, SharedBuffer& buffer, MainWindowState& state, QWidget* window,
                        RemoteRecordHandlers::Parts parts)
        : QObject(nullptr), host(pump, buffer, state, window), manager(host, {}, this),
          handlers(std::move(parts), manager), parser(linkOf(manager), handlers) {
        host.manager = &manager;
        handlers.setParser(&parser);
        manager.setParser(&parser);
        manager.RemoteServerIp(SiteSettings::instance().relayServer());
    }
    ~RemoteLinkComponent() override {
        delete managerWindow;
        delete wizard;
        delete extend;
    }

    static ConnectionManagement::RemoteParserLink linkOf(RemoteManager& m) {
        ConnectionManagement::RemoteParserLink l;
        l.SendCommand = [&m](int id) { return m.SendMessageToRemote(id); };
        l.RequestValidation = [&m](int id) { return m.IsIncomingDataRequested(id); };
        l.CloseConnection = [&m] { m.StopRemoteConnection(false); };
        l.StartAutoRequestDelay = [&m] { m.StartAutoRequestTimer(); };
        l.SetNewRequestId = [&m](int id) { m.SetNewRequest(id); };
        l.Print = [&m](const QString& text, bool advanced) { m.LogEntrie(text, advanced); };
        return l;
    }

    WindowRemoteHost host;
    RemoteManager manager;
    RemoteRecordHandlers handlers;
    ConnectionManagement::RemoteParser parser;
    QPointer<RemoteManagerWindow> managerWindow;
    QPointer<RemoteConfig> wizard;
    QPointer<RemoteExtendRequest> extend;
};

} // namespace

ConnectionManagement::RemoteManager* Form1::remoteManager() {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    return c ? &c->manager : nullptr;
}

RemoteRecordHandlers* Form1::remoteHandlers() {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    return c ? &c->handlers : nullptr;
}

bool Form1::remoteRequest(int id, const QByteArray& text) {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    const ConnectionManagement::RemoteRequest* row = ConnectionManagement::remoteRequest(id);
    if (!c || !row) return false;
    const QByteArray command(row->command);
    const QByteArray argument = !command.isEmpty() && text.startsWith(command) ? text.mid(command.size()) : text;
    return c->handlers.RemoteRequest(id, argument);
}

bool Form1::remoteSetClock(int year, int month, int day, int hour, int minute) {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    return c && c->handlers.RemoteSetClock(year, month, day, hour, minute);
}

bool Form1::remoteGetSmartId() {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    return c && c->handlers.RemoteGetSmartId();
}

bool Form1::remoteCommand(const QString& control) {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    // Service mode: on while the device reports it off.
    return c && c->handlers.morvikCommand(control, buf99->records[kRemoteRecord].ServiceMode == 0);
}

void Form1::remoteRead(int purpose) {
    if (auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager))) c->handlers.ReadSettingsFromRemote(purpose);
}

void Form1::remotePassword(const QString& password) {
    if (ConnectionManagement::RemoteManager* m = remoteManager()) m->Password(password);
}

// The remote function: the set-up wizard while no mode runs, else the manager window.
void Form1::OpeningRemoteManagement() {
    RemoteManager* m = remoteManager();
    if (!m) return;
    if (m->ServerState() == 0 && !m->linkActive()) showRemoteWizard();
    else openRemoteManagerWindow();
}

// "Admin Panel", created on first use; a minimised one is restored.
void Form1::openRemoteManagerWindow() {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    if (!c) return;
    if (!c->managerWindow) {
        auto* w = new RemoteManagerWindow(c->manager, this);
        w->showError = [](const QString& title, const QString& text) {
            showWindowMessage(title, text, WindowMessageIcon::Error);
        };
        w->openWizard = [this] { showRemoteWizard(); };
        c->managerWindow = w;
    }
    // The requests go out under the code the remote page holds.
    if (c->manager.ServerState() == 0)
        c->manager.Password(QString::fromStdString(std::string(fieldText(buf99->records[kRemoteRecord].ActivePassword))));
    RemoteManagerWindow* w = c->managerWindow;
    w->reloadHistory();
    w->renewState();
    if (w->isMinimized()) w->showNormal();
    else w->show();
    w->raise();
    w->activateWindow();
}

// The set-up wizard on the window, over the hidden device tabs.
void Form1::showRemoteWizard() {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    if (!c) return;
    if (!c->wizard) {
        auto* w = new RemoteConfig(c->manager, this);
        w->showMessage = [](const QString& title, const QString& text, bool warning) {
            showWindowMessage(title, text, warning ? WindowMessageIcon::Warning : WindowMessageIcon::Information);
        };
        w->openManagerWindow = [this] { openRemoteManagerWindow(); };
        w->closed = [this] { RemoteManagerClosed(); };
        c->wizard = w;
    }
    if (c->manager.ServerState() == 0)
        c->manager.Password(QString::fromStdString(std::string(fieldText(buf99->records[kRemoteRecord].ActivePassword))));
    if (dispatch().host().hidePages) dispatch().host().hidePages(0);
    c->wizard->setModels(ui && ui->handlers ? ui->handlers->GetDeviceList() : QStringList());
    c->wizard->restart();
    c->wizard->move(2, 92);
    c->wizard->show();
    c->wizard->raise();
}

// The wizard's "Close" and a finished set-up: the wizard hides and the current page shows again.
void Form1::RemoteManagerClosed() {
    auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
    if (!c || !c->wizard) return;
    c->wizard->hide();
    dispatch().commands().select_page();
}

// The remote "Open Configuration": the remote page once record 1 holds a configuration.
void Form1::OpeningRemoteConfig() {
    if (!buf99->records[kRemoteRecord].ConfigPresent) {
        showWindowMessage(texts::translate("Information"), texts::translate("No device has connected yet."),
                          WindowMessageIcon::Information);
        return;
    }
    dispatch().commands().ShowTCPdeviceTab(kRemoteRecord);
}

// The remote connection manager with the relay-server address and its events, stored under key 0,
// then the message texts once more.
void Form1::createRemoteManager() {
    RemoteRecordHandlers::Parts parts;
    parts.buffer = buf99.get();
    parts.dispatch = dispatch_.get();
    parts.state = &windowState();
    // The Morvik family holds the Talvane's page and model too.
    parts.family = [this](std::uint8_t code) { return family(code == devcode::Talvane ? std::uint8_t(devcode::Morvik) : code); };
    parts.indication = [this] { return statusPump_->widgets().indication; };
    parts.message = [](const QString& title, const QString& text, MsgIcon icon) {
        showWindowMessage(title, text, icon == MsgIcon::Error     ? WindowMessageIcon::Error
                                       : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                                  : WindowMessageIcon::Information);
    };
    parts.eventLog = [this] { return eventLog(); };
    parts.usersDatabase = [this] {
        return usersDb_ ? usersDb_->manager(kRemoteRecord, buf99->records[kRemoteRecord].PageDeviceCode) : nullptr;
    };
    parts.deviceTime = [this](const QString& text) {
        if (IndicationManagement* i = statusPump_->widgets().indication) i->DeviceTime(text);
    };
    parts.rfAnswer = [this](const QByteArray& reply) { return RFlist_ && RFlist_->ParseRFpacket(reply, kRemoteRecord); };
    parts.activeRfid = [this] { return RFlist_ ? RFlist_->activeRfId() : QString(); };
    parts.cloudId = [this](const QByteArray& reply) {
        if (usb::UsbLink* link = usbLink())
            link->showSmartId(std::string_view(reply.constData(), std::size_t(reply.size())),
                              buf99->records[kRemoteRecord].DeviceCode);
    };
    parts.voice = [this] { return voice_.get(); };
    parts.diagnosticPacket = [this](const QByteArray& frame) {
        if (diag::DiagnosticTransport* d = diagnosticTransport())
            d->ParseDiagnosticMsg(std::span(reinterpret_cast<const std::uint8_t*>(frame.constData()), std::size_t(frame.size())), 1);
    };
    // The connection-extend question, once at a time; "Yes" asks for 20 more minutes.
    parts.askExtend = [this] {
        auto* c = dynamic_cast<RemoteLinkComponent*>(controlsList.value(kRemoteManager));
        if (!c || c->extend) return;
        auto* q = new RemoteExtendRequest(this);
        q->setAttribute(Qt::WA_DeleteOnClose);
        connect(q, &RemoteExtendRequest::Extend, this, [this] {
            if (RemoteManager* m = remoteManager()) m->SendMessageToRemote(2);
        });
        c->extend = q;
        q->open();
    };
    const auto activeRfid = parts.activeRfid;
    auto* component = new RemoteLinkComponent(*statusPump_, *buf99, windowState(), this, std::move(parts));
    component->host.activeRfid = activeRfid;
    RemoteManager* m = &component->manager;
    controlsList.insert(kRemoteManager, component);
    // The remote page's Read and Write.
    RemoteRecordHandlers* handlers = &component->handlers;
    dispatch().host().remoteReadStart = [handlers, this](int) {
        handlers->ReadSettingsFromRemote(std::max(1, int(buf99->records[kRemoteRecord].ReadPurpose)));
    };
    dispatch().host().remoteWrite = [handlers] { handlers->WriteSettingsToRemote(); };
    // UpdateRemoteState: the status strip and the start page's server panel.
    connect(m, &RemoteManager::ConnectionStateUpdated, this, [this](int mode) {
        if (ui && ui->remoteStateLabel) {
            ui->remoteStateLabel->setStyleSheet(mode == 0 ? "color: indianred;" : "color: yellowgreen;");
            ui->remoteStateLabel->setText(texts::translate(mode == 0 ? "NOT ACTIVE" : "ACTIVE"));
        }
        if (IndicationManagement* indication = statusPump_->widgets().indication) {
            if (mode != 0) indication->StarPageRemoteServerType(mode == 1 ? 2 : mode == 2 ? 1 : 3);
            indication->StarPageRemoteServerState(mode == 0 ? 0 : 1);
        }
    });
    // UpdateRemoteDevState: record 1's connection state; a lost device posts page state 60.
    connect(m, &RemoteManager::DeviceStateChanged, this, [this](int state) {
        DevicePageRecord& r = buf99->records[kRemoteRecord];
        r.ConnState = state == 1 ? 1 : 0;
        if (IndicationManagement* indication = statusPump_->widgets().indication) {
            indication->StartPageRemoteDevState(state);
            indication->HeaderRemoteConfig(state == 1);
        }
        if (state == 2) postPageState(r, PageStateCode::ConnectionClosed);
    });
    loadMessageTexts();
}
