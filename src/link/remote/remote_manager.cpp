/*
 * Runs one remote link at a time, as a client of the relay, a client of the Ethernet module or a
 * TCP server for one device. Bytes from the socket are cut into frames and queued; pumpTick takes
 * them from the queue, dispatches them and watches the request deadlines. Requests go the other
 * way: SendMessageToRemote builds a frame and queues it, and loopPass writes one frame per pass.
 * Closing is mostly asked for by setting a flag, which loopPass acts on, so a handler can request
 * it without destroying the socket it runs under. A start method has to succeed before requests
 * can be built, because startMode loads the key table they need.
 */
#include "link/remote/remote_manager.h"

#include "core/error_log.h"
#include "core/site_settings.h"
#include "link/remote/network_check.h"
#include "link/remote/remote_requests.h"
#include "texts/text_tables.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>

namespace ConnectionManagement {
namespace {

// One queued frame leaves per pass, so this interval also limits sending to about 50 frames a
// second.
constexpr int kLoopMs = 20;
constexpr int kPumpMs = 10;
// Counted in loop passes without a queued send: 500 passes of 20 ms are about 10 seconds.
constexpr int kPingIdleLoops = 500;
// Counted in pump ticks: 2000 ticks of 10 ms put about 20 seconds between two network checks.
constexpr int kNetworkCheckTicks = 2000;
// The counter drops before it is tested, so 7 gives six repeats; the seventh timeout closes the
// link.
constexpr int kTries = 7;
constexpr std::int64_t kAutoRequestMs = 5000;

// Gives three characters per byte, a space and two upper-case digits, so 7F 00 becomes " 7F 00".
// The cast to an unsigned byte keeps values from 0x80 up from being printed as negative numbers.
QString hexBytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) out += QStringLiteral(" %1").arg(std::uint8_t(c), 2, 16, QChar('0')).toUpper();
    return out;
}

// The number after the first ":" of the text from the third byte.
std::optional<int> numberAfterColon(const QByteArray& body) {
    // Skips the 0x00 and the type byte. A text "IMEI:45" then gives 45, while a missing colon or a
    // non-number gives no value, which callers can tell from a real 0.
    const QByteArray text = body.mid(2);
    const qsizetype colon = text.indexOf(':');
    if (colon < 0) return std::nullopt;
    bool ok = false;
    const int n = text.mid(colon + 1).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Compares plain byte values, so only the ASCII digits 0 to 9 count. IsIncomingImeiValid relies on
// this before it takes over an IMEI from the wire.
bool fifteenDigits(const QByteArray& imei) {
    if (imei.size() != 15) return false;
    for (char c : imei)
        if (c < '0' || c > '9') return false;
    return true;
}

const QString kKeyTableMissing =
    QStringLiteral("Remote connection is not set up: the installation's remote key words are missing or not valid.");

} // namespace

// The options pass through setOptions so that the clock and the network check are filled in before
// use. The timers are only wired here; startMode starts them.
RemoteManager::RemoteManager(RemoteHost& host, RemoteOptions options, QObject* parent)
    : QObject(parent), host_(host) {
    setOptions(options);
    loopTimer_.setInterval(kLoopMs);
    RemoteTimer.setInterval(kPumpMs);
    connect(&loopTimer_, &QTimer::timeout, this, &RemoteManager::loopPass);
    connect(&RemoteTimer, &QTimer::timeout, this, &RemoteManager::pumpTick);
}

// No timer will run another pass, so the closing pass is run by hand. terminateConnection makes it
// quiet: the closing log lines and the closing signals are skipped while the object is being
// destroyed.
RemoteManager::~RemoteManager() {
    if (!linkActive()) return;
    loopTimer_.stop();
    RemoteTimer.stop();
    requestTimerOn_ = false;
    terminateConnection = true;
    if (deviceState != 1) closeServer = true;
    loopPass();
    // loopPass has already detached the socket of an established link. One is left here when a
    // client was still connecting, because loopPass returns early in that state. It is
    // disconnected from this object first, so that abort() cannot call back into the destructor.
    if (socket_) {
        socket_->disconnect(this);
        socket_->flush();
        socket_->waitForBytesWritten(200);
        socket_->abort();
    }
}

// Fills in defaults for what the caller left empty, so the rest of the class calls both without a
// null check. The clock is held by pointer and has to outlive this object.
void RemoteManager::setOptions(const RemoteOptions& options) {
    options_ = options;
    if (!options_.networkCheck) options_.networkCheck = CheckInternetConnection;
    if (!options_.clock) options_.clock = &SteadyClock::instance();
}

bool RemoteManager::linkActive() const { return role_ != Role::None; }

// Asks the running server rather than localPort, because with port 0 the system picks the port and
// only the server knows it.
quint16 RemoteManager::listeningPort() const { return server_ ? server_->serverPort() : localPort; }

void RemoteManager::LogEntrie(const QString& text, bool advanced) {
    const QTime t = QTime::currentTime();
    const QString line = QStringLiteral("%1:%2:%3 ")
                             .arg(t.hour(), 2, 10, QChar('0'))
                             .arg(t.minute(), 2, 10, QChar('0'))
                             .arg(t.second(), 2, 10, QChar('0')) +
                         (advanced ? QStringLiteral("[A]") : QString()) + text;
    emit logLine(line, advanced);
}

bool RemoteManager::networkOk(const QString& target) const { return options_.networkCheck(target); }

QString RemoteManager::factoryPassword() const { return SiteSettings::instance().firstPassHid(); }

// Computed anew at each call, so a code changed through ResendNewCode applies to the next request
// and the next reply without further steps.
QString RemoteManager::textPassword() const { return textRequestPassword(connectionPass, factoryPassword()); }

// ---------------------------------------------------------------------------------------------
// Modes

bool RemoteManager::startMode(Role role, const QString& target, const QString& noNetworkText) {
    // The role stays set until finishClient or finishListener clears it, so a new link can't start
    // while the old one is still closing.
    if (linkActive()) return false;
    // Read again at each start. Without a valid table no request could be enciphered and no reply
    // deciphered, so the link is refused before a socket is opened.
    table_ = RemoteKeyTable::fromSite();
    if (!table_) {
        ErrorToFile(QStringLiteral("Remote connection: RemoteKeyWords of site.dat missing or not ten hex words"));
        LogEntrie(kKeyTableMissing, false);
        host_.showMessage(MsgIcon::Error, texts::translate("Error"), texts::translate(kKeyTableMissing));
        return false;
    }
    if (!networkOk(target)) {
        LogEntrie(noNetworkText, false);
        host_.showMessage(MsgIcon::Warning, texts::tool(281), noNetworkText);
        return false;
    }
    InternetCheckDelayCounter = 0;
    role_ = role;
    // Stop flags left from the previous link would make the first loopPass close the new one.
    // closeServer is not among them; RunServer resets it.
    closeConnection = closingConnection = terminateConnection = closeDueToConnectionLost = false;
    // Without the timers nothing advances by itself: loopPass and pumpTick then have to be called
    // from outside.
    if (options_.runTimers) {
        RemoteTimer.start();
        loopTimer_.start();
    }
    return true;
}

// True means the attempt has begun, not that the link is up; ConnectionStateUpdated(1) reports
// that later. firstPass_ makes onClientConnected send the connect request once, not again after a
// restart.
bool RemoteManager::ConnectToRemoteServer(const QString& imei) {
    if (!startMode(Role::Relay, remoteServerIp, texts::tool(212))) return false;
    deviceImei = imei;
    firstPass_ = true;
    openClient();
    return true;
}

bool RemoteManager::ConnectToCrovanServer(const QString& ip) {
    if (!startMode(Role::Module, ip, texts::tool(214))) return false;
    crovanIp = ip;
    // The IMEI isn't known in this mode. It is taken from the first valid packet or from a 0x05
    // announcement.
    deviceImei.clear();
    firstPass_ = true;
    openClient();
    return true;
}

bool RemoteManager::RunServer(const QString& port) {
    bool ok = false;
    const uint p = port.trimmed().toUInt(&ok);
    // Refuses text that isn't a number and values the cast below would wrap, such as 65536, which
    // would become 0. Port 0 itself is accepted.
    if (!ok || p > 65535) return false;
    if (!startMode(Role::Server, {}, texts::tool(213))) return false;
    localPort = quint16(p);
    deviceImei.clear();
    closeServer = false;
    LogEntrie(QStringLiteral("Running local TCP/IP Server..."), false);
    server_ = new QTcpServer(this);
    server_->setMaxPendingConnections(1);
    connect(server_, &QTcpServer::newConnection, this, &RemoteManager::onIncomingConnection);
    // startMode has already set the role and may have started the timers, so a failed listen goes
    // through finishListener to clear the role and announce the closed state.
    if (!server_->listen(QHostAddress::Any, localPort)) {
        const QString why = server_->errorString();
        ErrorToFile(QStringLiteral("RunServer: ") + why);
        LogEntrie(why, false);
        closeConnection = true;
        closeServer = true;
        finishListener();
        return false;
    }
    // State 2 is announced once the port is open, before a device has connected.
    ServerConnectionEstablished(2);
    LogEntrie(QStringLiteral("TCP/IP Server activated. Waiting for incoming connections..."), false);
    return true;
}

void RemoteManager::openClient() {
    const bool relay = role_ == Role::Relay;
    LogEntrie(relay ? QStringLiteral("Connecting to Remote Server...") : QStringLiteral("Connecting to LAN Server..."),
              false);
    // Half a frame from the previous connection would otherwise be joined to the first bytes of
    // the new one.
    deframer_.reset();
    clientConnected_ = false;
    socket_ = new QTcpSocket(this);
    QTcpSocket* s = socket_;
    connect(s, &QTcpSocket::connected, this, &RemoteManager::onClientConnected);
    // The lambda carries its own socket pointer, so a late signal from a replaced socket is
    // recognised by comparing it with socket_ and ignored.
    connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s] { onSocketFailure(s); });
    s->connectToHost(relay ? remoteServerIp : crovanIp, relay ? options_.relayPort : options_.modulePort);
}

void RemoteManager::onClientConnected() {
    clientConnected_ = true;
    LogEntrie(QStringLiteral("Connected") + '.', false);
    ServerConnectionEstablished(role_ == Role::Relay ? 1 : 3);
    if (firstPass_) {
        firstPass_ = false;
        if (role_ == Role::Relay) {
            writeFrame(EncodePacketToServer(quint8(SentFrame::ConnectRequest), deviceImei.toLatin1()));
            idleCounter_ = 400;  // the first ping follows about 100 passes later
        } else {
            writeFrame(kModuleConnectRequest);
            // The full count has to run, about 10 seconds, before loopPass repeats the connect
            // request for a module that has shown no device.
            idleCounter_ = 0;
        }
        LogEntrie(QStringLiteral("Sent --> Connect request."), true);
        LogEntrie(QStringLiteral("Waiting for response from device..."), false);
    } else if (!lastMsgBuffer.isEmpty()) {
        // After a restart the unanswered request may have been lost with the old connection, so
        // its stored frame is queued again.
        outgoingMessages.push_back(lastMsgBuffer.front());
    }
}

void RemoteManager::onSocketFailure(QTcpSocket* s) {
    if (s != socket_) return;
    const QString why = s->errorString();
    if (role_ == Role::Server) {
        // The own server's peer left: its connection ends, and with it the listener.
        if (s->error() != QAbstractSocket::RemoteHostClosedError) ErrorToFile(QStringLiteral("Remote peer: ") + why);
        finishServerConnection();
        return;
    }
    ErrorToFile(QStringLiteral("Remote connection: ") + why);
    LogEntrie(why, false);
    // Restarts only a connection that had been established and that nobody asked to close. A
    // refused or failed attempt ends the link, so an unreachable server does not lead to endless
    // retries.
    finishClient(clientConnected_ && !closeConnection && !terminateConnection && !closeDueToConnectionLost);
}

// Frames are queued in order of arrival and handled later by pumpTick, so parsing and prompts
// don't run inside the socket's signal. An unfinished frame stays in the deframer until more bytes
// arrive.
void RemoteManager::onReadable(QTcpSocket* s) {
    if (s != socket_) return;
    const QByteArray data = s->readAll();
    if (data.isEmpty()) return;
    if (role_ == Role::Relay) LogEntrie(QStringLiteral("Bytes IN:%1").arg(data.size()), true);
    const StreamDeframer::Result r = deframer_.push(data);
    for (int i = 0; i < r.oversizeDropped; ++i)
        LogEntrie(QStringLiteral("Received <<-- corrupted packet: longer than %1 bytes.").arg(kMaxFrameBytes), true);
    for (const QByteArray& f : r.frames) incomingMessages.push_back(f);
}

void RemoteManager::onIncomingConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* peer = server_->nextPendingConnection();
        const QString address = peer->peerAddress().toString() + ':' + QString::number(peer->peerPort());
        // closeServer counts too: once the server is ending, a newcomer is refused even though no
        // device is connected.
        if (socket_ || closeServer) {
            // One device at a time: a second peer is refused at once.
            LogEntrie(QStringLiteral("Refused a second incoming connection from ") + address + '.', false);
            peer->abort();
            peer->deleteLater();
            continue;
        }
        LogEntrie(QStringLiteral("Incoming connection..."), false);
        LogEntrie(QStringLiteral("Peer: ") + address, true);
        socket_ = peer;
        deframer_.reset();
        connect(peer, &QTcpSocket::readyRead, this, [this, peer] { onReadable(peer); });
        connect(peer, &QTcpSocket::errorOccurred, this, [this, peer] { onSocketFailure(peer); });
        // A peer that leaves can raise both the error and this signal. The first one to arrive
        // clears socket_, and the other then does nothing.
        connect(peer, &QTcpSocket::disconnected, this, [this, peer] {
            if (peer == socket_) finishServerConnection();
        });
        LogEntrie(QStringLiteral("Connected") + '.', false);
    }
}

// Drops the bytes silently when the socket isn't connected. loopPass has already taken the frame
// off the queue by then, so a timed request depends on its timer to be sent again.
void RemoteManager::writeFrame(const QByteArray& frame) {
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) socket_->write(frame);
}

void RemoteManager::sendClosingOff() {
    // Nothing is sent when request 79 has already announced the closing, when the network is lost
    // or when no device is connected. The table test is required because buildText dereferences
    // it.
    if (closingConnection || closeDueToConnectionLost || deviceState != 1 || !table_) return;
    const QByteArray payload = buildText("OFF");
    // Written straight to the socket, since the closing that follows clears the queue before
    // another pass could send it.
    if (!payload.isEmpty()) writeFrame(EncodePacketToServer(quint8(SentFrame::Data), payload));
}

void RemoteManager::loopPass() {
    if (!linkActive()) return;
    const bool closing = closeConnection || terminateConnection || closeDueToConnectionLost;
    if (role_ == Role::Server) {
        // The server role closes in two passes. This one ends the peer, and finishServerConnection
        // sets closeServer; the next pass finds no socket and ends the listener.
        if (socket_ && (closing || closeServer)) {
            sendClosingOff();
            finishServerConnection();
            return;
        }
        if (closeServer || (closing && !socket_)) {
            finishListener();
            return;
        }
        if (socket_ && !outgoingMessages.empty()) {
            writeFrame(outgoingMessages.front());
            outgoingMessages.pop_front();
        }
        return;
    }
    // A close request made while connecting waits here. It takes effect on the first pass after
    // the connection is up, or the link ends through onSocketFailure.
    if (!clientConnected_) return;  // still connecting
    if (closing) {
        sendClosingOff();
        finishClient(false);
        return;
    }
    if (!outgoingMessages.empty()) {
        const QByteArray m = outgoingMessages.front();
        outgoingMessages.pop_front();
        writeFrame(m);
        if (role_ == Role::Relay) LogEntrie(QStringLiteral("Sent --> Data. Len:") + QString::number(m.size()), true);
        // A sent frame already shows the far side that the link is alive, so the idle count starts
        // over.
        idleCounter_ = 0;
    }
    if (++idleCounter_ > kPingIdleLoops && !terminateConnection) {
        idleCounter_ = 0;
        // Until a device is connected, the module gets its bare connect request again instead of a
        // ping. A ping carries the IMEI as its payload, so without one there is nothing to frame
        // and none is sent.
        if (role_ == Role::Module && deviceState != 1) {
            writeFrame(kModuleConnectRequest);
            LogEntrie(QStringLiteral("Sent --> Repeating connect request."), true);
        } else if (!deviceImei.isEmpty()) {
            writeFrame(EncodePacketToServer(quint8(SentFrame::Ping), deviceImei.toLatin1()));
            LogEntrie(QStringLiteral("Sent --> Ping."), true);
        }
    }
}

void RemoteManager::finishClient(bool restart) {
    QTcpSocket* s = socket_;
    // Cleared before the socket is closed, so code reached during the closing no longer sees it as
    // current.
    socket_ = nullptr;
    clientConnected_ = false;
    if (s) {
        s->disconnect(this);
        // Flushing and disconnectFromHost let frames already written, such as the closing OFF,
        // still go out. In other states there is nothing worth waiting for, so the socket is
        // aborted.
        if (s->state() == QAbstractSocket::ConnectedState) {
            s->flush();
            s->disconnectFromHost();
        } else {
            s->abort();
        }
        // Deletion is deferred because this can run inside a signal of the same socket, by way of
        // onSocketFailure.
        s->deleteLater();
    }
    // A restart keeps the role, the timers, the queue and the outstanding request, so the session
    // goes on over the new socket.
    if (restart) {
        LogEntrie(QStringLiteral("Restarting connection..."), false);
        openClient();
        return;
    }
    // Remembered before the role is cleared, as the log text below depends on it.
    const bool module = role_ == Role::Module;
    loopTimer_.stop();
    role_ = Role::None;
    // Frames built for this link must not be sent on the next one.
    outgoingMessages.clear();
    if (!terminateConnection) {
        LogEntrie(module ? QStringLiteral("Closing connection with LAN Server...")
                                        : QStringLiteral("Closing connection with Remote Server..."),
                  false);
        LogEntrie(QStringLiteral("Closed."), false);
        ServerConnectionClosed();
    }
}

void RemoteManager::finishServerConnection() {
    QTcpSocket* s = socket_;
    // Makes a second call harmless, which matters because the error signal, the disconnected
    // signal and loopPass can each lead here.
    if (!s) return;
    socket_ = nullptr;
    s->disconnect(this);
    if (!terminateConnection) LogEntrie(QStringLiteral("Closing remote connection") + "...", false);
    if (s->state() == QAbstractSocket::ConnectedState) {
        s->flush();
        s->disconnectFromHost();
    }
    s->deleteLater();
    if (!terminateConnection) LogEntrie(QStringLiteral("Closed."), false);
    closeServer = true;  // the own server serves one device connection; the next pass ends it
}

void RemoteManager::finishListener() {
    // The peer has to be released first: Qt makes an accepted socket a child of its server, so it
    // would be deleted along with the server.
    if (socket_) finishServerConnection();
    if (!terminateConnection) LogEntrie(QStringLiteral("Closing local TCP/IP Server..."), false);
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    loopTimer_.stop();
    role_ = Role::None;
    outgoingMessages.clear();
    if (!terminateConnection) {
        LogEntrie(QStringLiteral("Closed."), false);
        ServerConnectionClosed();
    }
    deviceImei.clear();
}

// Mode 1 is the relay, 2 the own server and 3 the module; 0 means no link.
void RemoteManager::ServerConnectionEstablished(int mode) {
    remoteState = mode;
    emit ConnectionStateUpdated(mode);
}

// The timers stop first so that a request of the closed link isn't repeated. A connected device
// goes from state 1 to 2, and since UpdateDeviceState also emits ConnectionStateUpdated,
// remoteState has to be 0 before that call.
void RemoteManager::ServerConnectionClosed() {
    stopRequestTimers();
    remoteState = 0;
    if (deviceState == 1) UpdateDeviceState(2);
    emit ConnectionStateUpdated(0);
}

// State 1 means a device is connected and 2 that its link has closed. The connection signal is
// sent as well, so its listeners also refresh when only the device state changed.
void RemoteManager::UpdateDeviceState(int state) {
    deviceState = state;
    emit DeviceStateChanged(state);
    emit ConnectionStateUpdated(remoteState);
}

// Has two ways to close. When the model must acknowledge, request 79 is sent and the link stays
// open for the answer; otherwise closeConnection is set and the next loopPass closes. A repeated
// call on either way only logs that closing is under way.
void RemoteManager::StopRemoteConnection(bool checkForAck) {
    const bool ack = checkForAck && deviceState == 1 && host_.CheckDisconnectionAckRequired();
    const QString already = QStringLiteral("Remote connection is already closing. Please wait (up to 2 minutes)");
    if (ack) {
        if (closingConnection) {
            LogEntrie(already, false);
        } else {
            SendMessageToRemote(79);
            // Set after the request is queued. From here on sendClosingOff stays silent, because
            // the device has already been told.
            closingConnection = true;
        }
        return;
    }
    if (closeConnection) {
        LogEntrie(already, false);
        return;
    }
    LogEntrie(QStringLiteral("Closing remote connection") + "...", false);
    closeConnection = true;
    stopRequestTimers();
    // Without a connected device there is no session to end, so the listener itself is marked for
    // closing.
    if (role_ == Role::Server && deviceState != 1) closeServer = true;
}

// ---------------------------------------------------------------------------------------------
// Pump and dispatch

void RemoteManager::pumpTick() {
    if (++InternetCheckDelayCounter >= kNetworkCheckTicks) {
        InternetCheckDelayCounter = 0;
        const QString target = role_ == Role::Relay ? remoteServerIp : role_ == Role::Module ? crovanIp : QString();
        // The server role passes an empty target, as it has no remote address to test.
        if (remoteState != 0 && !networkOk(target)) {
            LogEntrie(QStringLiteral("Network connection lost."), false);
            if (role_ == Role::Server) closeServer = true;
            else closeDueToConnectionLost = true;
            // Stops dispatching and request timeouts. loopTimer_ keeps running and carries out the
            // closing; the next startMode starts this timer again.
            RemoteTimer.stop();
        }
    }
    while (!incomingMessages.empty()) {
        const QByteArray m = incomingMessages.front();
        // Taken off the queue before it is handled, so a handler that lets the pump run again, for
        // example from a prompt, doesn't process the same frame twice.
        incomingMessages.pop_front();
        MsgReceived(m);
    }
    if (requestTimerOn_ && options_.clock->nowMs() >= requestDeadline_) {
        // The next deadline is set before the handler runs. The handler may send another request
        // with its own interval, and setting it afterwards would overwrite that.
        requestDeadline_ = options_.clock->nowMs() + requestIntervalMs_;
        RequestTimer_Tick();
    }
    if (autoRequestOn_ && options_.clock->nowMs() >= autoDeadline_) {
        autoDeadline_ = options_.clock->nowMs() + kAutoRequestMs;
        AutoRequestTimer_Tick();
    }
}

void RemoteManager::MsgReceived(const QByteArray& frame) {
    LogEntrie(QStringLiteral("Raw msg >>>> ") + hexBytes(frame), true);
    // A valid result holds at least the 0x00 and the type byte, so the type can be read without a
    // further length test.
    const Unframed u = DecodePacketFromServer(frame);
    if (!u.ok()) {
        LogEntrie(frameFaultText(u.fault), false);
        return;
    }
    const QByteArray& body = u.body;
    switch (ReceivedFrame(u.type())) {
    case ReceivedFrame::Ping:
        LogEntrie(QStringLiteral("Received <<-- Ping."), true);
        // A ping shows that the far side is there, so request 1 is sent to get a device connected.
        // With a device connected the ping needs no answer.
        if (deviceState != 1) SendMessageToRemote(1);
        break;
    case ReceivedFrame::DeviceConnected:
        LogEntrie(QStringLiteral("Received <<-- Connect packet."), false);
        // The IMEI check comes first because in the server and module roles it also stores the
        // IMEI, which the request sent below needs. A repeated connect packet from a connected
        // device is ignored.
        if (IsIncomingImeiValid(body) && deviceState != 1) {
            // Ends the wait for request 1 before request 3 takes its place as the outstanding one.
            IsIncomingDataRequested(1);
            UpdateDeviceState(1);
            LogEntrie(QStringLiteral("Device connected. Requesting info..."), false);
            SendMessageToRemote(3);
        }
        break;
    case ReceivedFrame::Data:
        LogEntrie(QStringLiteral("Received <<-- Data packet."), false);
        if (!IsIncomingImeiValid(body)) break;
        // Data from a device that hasn't connected yet is not parsed; request 1 is sent instead.
        if (deviceState != 1) {
            SendMessageToRemote(1);
            break;
        }
        if (table_) {
            // Replies are deciphered with the text password, even when the request went out with
            // the binary one. The IMEI length tells where the enciphered part begins.
            const DecipheredReply reply = ParseDataPacket(body, int(deviceImei.size()), textPassword(), *table_);
            if (!reply.ok) {
                LogEntrie(QStringLiteral(" << Corrupted packet: len<0"), true);
                break;
            }
            // The log gets the masked text, while the parser receives the full content.
            LogEntrie(QStringLiteral("Decrypted msg >>>> ") + maskedReply(reply.content), true);
            if (parser_) parser_->parse(reply.content);
        }
        break;
    case ReceivedFrame::PasswordRequest:
        LogEntrie(QStringLiteral("Received <<-- Password request packet."), false);
        if (IsIncomingImeiValid(body)) {
            LogEntrie(QStringLiteral("Security request..."), false);
            ParseSecurityRequest(body);
        }
        break;
    case ReceivedFrame::Notice:
        LogEntrie(QStringLiteral("Received <<-- 0x04 packet."), false);
        break;
    case ReceivedFrame::ImeiAnnouncement: {
        LogEntrie(QStringLiteral("Received <<-- 0x05 packet."), false);
        // The first payload byte is the IMEI length and the IMEI follows: 0x0F and 15 digits make
        // 16 bytes. A shorter payload is refused, as mid() would quietly return a cut-off IMEI.
        const QByteArray payload = u.payload();
        if (payload.isEmpty() || payload[0] == 0 || deviceState == 1) break;
        const int length = std::uint8_t(payload[0]);
        if (payload.size() < 1 + length) {
            LogEntrie(QStringLiteral("Received <<-- 0x05 packet shorter than its IMEI length."), true);
            break;
        }
        deviceImei = QString::fromLatin1(payload.mid(1, length));
        // The announced IMEI is sent back as a connect request, which asks for a link to that
        // device.
        outgoingMessages.push_back(EncodePacketToServer(quint8(SentFrame::ConnectRequest), payload.mid(1, length)));
        break;
    }
    case ReceivedFrame::Locked:
        LogEntrie(QStringLiteral("Received <<-- Locked State packet."), false);
        ParseLocked(body);
        break;
    default:
        LogEntrie(QStringLiteral("Received <<-- unknown indication type"), true);
        break;
    }
}

// Not a pure test: while no device is connected, the server and module roles adopt the first 15
// characters as deviceImei if they are digits. Otherwise the text before the first colon, or the
// whole text without one, must equal the known IMEI. An empty known IMEI matches nothing.
bool RemoteManager::IsIncomingImeiValid(const QByteArray& body) {
    const QByteArray text = body.mid(2);
    if ((role_ == Role::Server || role_ == Role::Module) && deviceState != 1) {
        const QByteArray adopted = text.left(15);
        if (fifteenDigits(adopted)) {
            deviceImei = QString::fromLatin1(adopted);
            return true;
        }
    } else {
        const qsizetype colon = text.indexOf(':');
        if (!deviceImei.isEmpty() && (colon < 0 ? text : text.left(colon)) == deviceImei.toLatin1()) return true;
    }
    LogEntrie(QStringLiteral("Received <<-- Received packet from unknown device (IMEI)."), true);
    return false;
}

// The link is closed whether or not the remaining time can be read; the number only changes the
// log text.
void RemoteManager::ParseLocked(const QByteArray& body) {
    const std::optional<int> seconds = numberAfterColon(body);
    if (seconds && *seconds > 0)
        LogEntrie(QStringLiteral("Remote connection is locked.") + QStringLiteral("Time Left: ") +
                      QString::number(*seconds) + ' ' + QStringLiteral("seconds") + ". " +
                      QStringLiteral("Closing remote connection") + "...",
                  false);
    else
        LogEntrie(QStringLiteral("Remote connection is locked.") + ' ' + QStringLiteral("Closing remote connection") +
                      "...",
                  false);
    if (!seconds) LogEntrie(QStringLiteral("Failed to parse [PACKET_LOCKED] packet value."), true);
    closeConnection = true;
}

void RemoteManager::ParseSecurityRequest(const QByteArray& body) {
    // While the user types a new code, timeouts must neither repeat the refused request nor close
    // the link. The request itself is kept for ResendNewCode.
    stopRequestTimers();
    const std::optional<int> attempts = numberAfterColon(body);
    if (!attempts) LogEntrie(QStringLiteral("Failed to parse [PACKET_WRONG_PASS] packet value."), true);
    // The device may ask again while the prompt is open; a second one is not shown.
    if (isCodeRequestOpened) return;
    // Set before the call, so a host that answers at once finds the flag set and its reset isn't
    // overwritten.
    isCodeRequestOpened = true;
    host_.openCodeRequest(connectionPass, attempts.value_or(-1));
}

void RemoteManager::codeRequestContinue(const QString& code) {
    isCodeRequestOpened = false;
    if ((code.size() != 4 && code.size() != 6) || !passwordDigitsOnly(code)) {
        // Only a code of 4 or 6 digits is sent; the prompt comes back.
        LogEntrie(QStringLiteral("Code/Password must be 4 or 6 digits."), false);
        isCodeRequestOpened = true;
        // No fresh count came from the device, so the attempts are passed as unknown.
        host_.openCodeRequest(connectionPass, -1);
        return;
    }
    ResendNewCode(code);
}

void RemoteManager::codeRequestClosed() {
    isCodeRequestOpened = false;
    // Dismissing the prompt gives up the link, since the device won't answer without the right
    // code.
    closeConnection = true;
}

// Recovers the plain body of the last request from its stored frame with the old password, then
// enciphers it again with the new code. The caller doesn't have to know which request was refused.
void RemoteManager::ResendNewCode(const QString& code) {
    // Saved before anything is rebuilt: the stored frame can be opened only with the password it
    // was made with.
    const QString oldPassword = lastKeyPassword_;
    connectionPass = code;
    // With no request outstanding, the new code is simply used from the next one on.
    if (!table_ || lastMsgBuffer.isEmpty()) return;
    // Gives the request its full number of tries again, as those spent on the refused code
    // shouldn't count.
    if (requestId != 0) SetNewRequest(requestId);
    const Unframed u = DecodePacketFromServer(lastMsgBuffer.front());
    const QByteArray bytes = u.ok() ? requestBodyOf(u.body, int(deviceImei.size()), oldPassword, *table_) : QByteArray();
    if (bytes.isEmpty()) {
        LogEntrie(QStringLiteral(" << Send requested but nothing to send!!"), true);
        return;
    }
    const QString password = binaryRequestPassword(textPassword(), factoryPassword());
    // The command is passed empty because the recovered bytes already begin with it.
    const BuiltRequest r = PrepareDataArrayFromArr({}, bytes, password, deviceImei.toLatin1(), *table_);
    if (!r.ok()) {
        LogEntrie(r.error, false);
        return;
    }
    lastKeyPassword_ = password;
    LogEntrie(QStringLiteral("Sent -->> . Data: []"), true);
    const QByteArray frame = EncodePacketToServer(quint8(SentFrame::Data), r.payload);
    // Replaces the stored frame, so that timeout repeats also use the new code.
    lastMsgBuffer = {frame};
    outgoingMessages.push_back(frame);
    startRequestTimer(requestIntervalMs(requestId));
}

// ---------------------------------------------------------------------------------------------
// Requests

QByteArray RemoteManager::buildText(const QByteArray& command) {
    // Needs table_ to be set; callers test it. A failure returns an empty payload, which callers
    // take as nothing to send.
    const QString password = textPassword();
    if (!passwordDigitsOnly(password)) {
        if (!terminateConnection) LogEntrie(QStringLiteral("Send failed: the code in use may hold digits only."), false);
        return {};
    }
    const BuiltRequest r = PrepareDataArrayFromStr(command, password, deviceImei.toLatin1(), *table_);
    if (!r.ok()) {
        if (!terminateConnection) LogEntrie(r.error, false);
        return {};
    }
    // Remembered so that ResendNewCode can open this frame again after the code has changed.
    lastKeyPassword_ = password;
    if (!terminateConnection)
        LogEntrie(QStringLiteral("Sent -->> ") + QString::fromLatin1(command) + QStringLiteral(" [IMEI: ") + deviceImei +
                      "]",
                  true);
    return r.payload;
}

QByteArray RemoteManager::buildBinary(const QByteArray& command, const QByteArray& data) {
    // Binary requests derive their password differently from text ones, so the digit check is made
    // on the derived value.
    const QString password = binaryRequestPassword(textPassword(), factoryPassword());
    if (!passwordDigitsOnly(password)) {
        LogEntrie(QStringLiteral("Send failed: the code in use may hold digits only."), false);
        return {};
    }
    const BuiltRequest r = PrepareDataArrayFromArr(command, data, password, deviceImei.toLatin1(), *table_);
    if (!r.ok()) {
        LogEntrie(QStringLiteral("Send failed: data oversize << ") + QString::fromLatin1(command) +
                      QStringLiteral(" << data len: ") + QString::number(data.size()),
                  false);
        return {};
    }
    lastKeyPassword_ = password;
    LogEntrie(QStringLiteral("Sent -->> ") + QString::fromLatin1(command) + QStringLiteral(". Data: []"), true);
    return r.payload;
}

// Reads addRequestInfo and addRequestInfoArr at the moment of building, so they have to be filled
// before SendMessageToRemote is called.
QByteArray RemoteManager::buildRequest(const RemoteRequest& row) {
    const QByteArray command(row.command);
    const QByteArray arg = addRequestInfo.toLatin1();
    const int next = parser_ ? parser_->nextChunk() : 0;
    switch (row.kind) {
    case RequestKind::None: return {};
    case RequestKind::Text: return buildText(command);
    case RequestKind::TextNext: return buildText(command + QByteArray::number(next));
    case RequestKind::TextArg: return buildText(command + arg);
    case RequestKind::TextArgUpper: return buildText(command + arg.toUpper());
    case RequestKind::ArgText: return buildText(arg);
    case RequestKind::BinaryArg: return buildBinary(command + arg, addRequestInfoArr);
    // The length is given explicitly, so zero bytes within the fixed data are kept.
    case RequestKind::BinaryFixed: return buildBinary(command + arg, QByteArray(row.data, row.dataLength));
    case RequestKind::BinaryArgOnly: return buildBinary({}, addRequestInfoArr);
    case RequestKind::BinaryChunk: {
        const QByteArray chunk = parser_ ? parser_->writeChunk(next) : QByteArray();
        if (chunk.isEmpty()) return {};
        // The header holds the chunk number and size in decimal: chunk 3 of 512 bytes puts
        // "3:512:" after the command. With no chunk held, the payload stays empty and no request
        // goes out.
        return buildBinary(command + QByteArray::number(next) + ':' + QByteArray::number(chunk.size()) + ':', chunk);
    }
    case RequestKind::BinaryAudio: {
        int address = 0;
        const QByteArray chunk = parser_ ? parser_->audioChunk(&address) : QByteArray();
        if (chunk.isEmpty()) return {};
        // Here the header carries the flash address instead of a chunk number: 256 bytes for
        // address 4096 give "4096:256:".
        return buildBinary(command + QByteArray::number(address) + ':' + QByteArray::number(chunk.size()) + ':', chunk);
    }
    }
    return {};
}

bool RemoteManager::SendMessageToRemote(int id) {
    // The parser hears the id first, because buildRequest may ask it right afterwards for the next
    // chunk.
    if (parser_) parser_->RequestId(id);
    const RemoteRequest* row = remoteRequest(id);
    if (!row || row->kind == RequestKind::None) {
        LogEntrie(QStringLiteral("Unknown remote command..."), false);
        return false;
    }
    // A missing table, a failed build and a missing chunk all end as an empty frame, so the one
    // test below covers them.
    const QByteArray payload = table_ ? buildRequest(*row) : QByteArray();
    const QByteArray frame = EncodePacketToServer(quint8(SentFrame::Data), payload);
    if (frame.isEmpty()) {
        LogEntrie(QStringLiteral(" << Send requested but nothing to send!!"), true);
        return false;
    }
    // A timed request replaces the one still outstanding. An untimed one leaves the timer and the
    // stored frame of the outstanding request alone.
    if (!row->untimed) {
        SetNewRequest(id);
        lastMsgBuffer = {frame};
        startRequestTimer(requestIntervalMs(id));
    }
    LogEntrie(QStringLiteral("Sending Raw data >>>> ") + hexBytes(frame), true);
    outgoingMessages.push_back(frame);
    // True means queued; loopPass does the writing.
    return true;
}

// Tells whether a reply belongs to the outstanding request; a late reply to a replaced one gives
// false. A stream request stays open with its tries and deadline renewed, since more parts follow.
// Other requests are finished here.
bool RemoteManager::IsIncomingDataRequested(int id) {
    if (id != requestId || id == 0) return false;
    const RemoteRequest* row = remoteRequest(id);
    if (row && row->stream) {
        repeatCounter = kTries;
        startRequestTimer(requestIntervalMs_);
    } else {
        requestId = 0;
        requestTimerOn_ = false;
        lastMsgBuffer.clear();
    }
    return true;
}

void RemoteManager::SetNewRequest(int id) {
    requestId = id;
    repeatCounter = kTries;
    // Polling pauses while a request is out; StartAutoRequestTimer resumes it.
    autoRequestOn_ = false;
    startRequestTimer(requestIntervalMs(id));
}

// Drops the outstanding request and, unless autoRequestId is 0, schedules the next poll in 5
// seconds.
void RemoteManager::StartAutoRequestTimer() {
    requestId = 0;
    requestTimerOn_ = false;
    lastMsgBuffer.clear();
    if (autoRequestId == 0) return;
    autoRequestOn_ = true;
    autoDeadline_ = options_.clock->nowMs() + kAutoRequestMs;
}

void RemoteManager::AutoRequestTimer_Tick() {
    // autoRequestOn_ stays set, so pumpTick tries again 5 seconds later, until the page is
    // visible.
    if (!host_.CheckActivePage()) return;
    // One poll per start: StartAutoRequestTimer has to be called again for the next.
    autoRequestOn_ = false;
    if (autoRequestId == 16) {
        // Request 16 needs an active wireless id; without one, request 17 is sent instead.
        SendMessageToRemote(host_.GetActiveRfid().isEmpty() ? 17 : 16);
        return;
    }
    SendMessageToRemote(autoRequestId);
}

void RemoteManager::startRequestTimer(std::int64_t intervalMs) {
    // Kept so that later re-arming, after a timeout or a part of a stream, uses the interval of
    // this request.
    requestIntervalMs_ = intervalMs;
    requestDeadline_ = options_.clock->nowMs() + intervalMs;
    requestTimerOn_ = true;
}

// Clears the flags only. requestId and the stored frame remain, which lets ResendNewCode pick the
// request up again.
void RemoteManager::stopRequestTimers() {
    requestTimerOn_ = false;
    autoRequestOn_ = false;
}

void RemoteManager::RequestTimer_Tick() {
    LogEntrie(QStringLiteral(" << Request Timer... ") + QString::number(repeatCounter), true);
    --repeatCounter;
    if (repeatCounter <= 0) {
        LogEntrie(QStringLiteral("Device is not responding. Closing connection..."), false);
        closeConnection = true;
        requestTimerOn_ = false;
        return;
    }
    LogEntrie(QStringLiteral(" << Request ID: ") + QString::number(requestId), true);
    const RemoteRequest* row = remoteRequest(requestId);
    // An id without a table row counts as Repeat, so the branches below that read the row are
    // reached only when there is one.
    const TimeoutKind kind = row ? row->timeout : TimeoutKind::Repeat;
    if (kind == TimeoutKind::Close) {
        closeConnection = true;
        return;
    }
    if (kind == TimeoutKind::Send) {
        // If the follow-up is timed, it becomes the outstanding request with a full count of
        // tries.
        SendMessageToRemote(row->timeoutSends);
        return;
    }
    if (kind == TimeoutKind::SendByDevice) {
        const int code = host_.GetActiveDevType();
        // Device codes 6 and 16 get the follow-up request; other codes fall through to the plain
        // repeat.
        if (code == 6 || code == 16) {
            SendMessageToRemote(row->timeoutSends);
            return;
        }
    }
    if (lastMsgBuffer.isEmpty()) {
        LogEntrie(QStringLiteral(" << RequestTimer ON but lastMsgBuffer is empty"), true);
        requestTimerOn_ = false;
        return;
    }
    // Queues a copy of the same frame without enciphering it again; the stored one stays for the
    // next timeout.
    outgoingMessages.push_back(lastMsgBuffer.front());
}

} // namespace ConnectionManagement
