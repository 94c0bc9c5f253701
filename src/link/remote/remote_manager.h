#pragma once
// The one owner of the remote link: a client of the relay server (mode 1), a listening server of
// the tool's own (mode 2) or a client of the Ethernet module (mode 3). Sockets run on the UI
// thread; each mode's loop is a pass every 20 ms (close check, one outgoing frame, idle ping) and
// the pump every 10 ms dispatches received frames and runs the network check and request timer.
#include "core/clock.h"
#include "link/remote/remote_cipher.h"
#include "link/remote/remote_frame.h"
#include "link/remote/remote_host.h"
#include "link/remote/remote_requests.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace ConnectionManagement {

struct RemoteOptions {
    quint16 relayPort = 4444;   // the relay server's port
    quint16 modulePort = 5000;  // the Ethernet module's port
    // The network check for a target address (default CheckInternetConnection).
    std::function<bool(const QString& target)> networkCheck;
    Clock* clock = nullptr;  // the request timer's time source (default the steady clock)
    bool runTimers = true;   // false: the caller drives loopPass() and pumpTick()
};

class RemoteManager : public QObject {
    Q_OBJECT
public:
    RemoteManager(RemoteHost& host, RemoteOptions options = {}, QObject* parent = nullptr);
    ~RemoteManager() override;

    void setParser(RemoteReplyParser* parser) { parser_ = parser; }
    // Ports and network check of a test or an installation.
    void setOptions(const RemoteOptions& options);

    // --- modes ---
    bool ConnectToRemoteServer(const QString& imei);
    bool RunServer(const QString& port);
    bool ConnectToCrovanServer(const QString& ip);
    void StopRemoteConnection(bool checkForAck);

    int ServerState() const { return remoteState; }
    int DeviceState() const { return deviceState; }
    void Password(const QString& password) { connectionPass = password; }
    void RemoteServerIp(const QString& ip) { remoteServerIp = ip; }
    const QString& relayServerText() const { return remoteServerIp; }
    // The network check the modes run before they start (the windows ask it first).
    bool networkAvailable(const QString& target) const { return networkOk(target); }
    QString deviceImeiText() const { return deviceImei; }
    // The own server's listening port (the one asked for, or the one given for port 0).
    quint16 listeningPort() const;
    bool linkActive() const;

    // --- requests ---
    bool SendMessageToRemote(int id);
    bool IsIncomingDataRequested(int id);
    void SetNewRequest(int id);
    int pendingRequest() const { return requestId; }
    // The argument and binary argument of the next request.
    void RequestInfo(const QString& text) { addRequestInfo = text; }
    void RequestInfoArr(const QByteArray& data) { addRequestInfoArr = data; }
    // The polling request (0 none) and its start: no request is pending any more.
    void AutoRequestID(int id) { autoRequestId = id; }
    int autoRequest() const { return autoRequestId; }
    void StartAutoRequestTimer();
    // The device's "COFF" or the time-out of "OFF": the link closes.
    void closeRequested() { closeConnection = true; }

    // --- the code prompt's answer ---
    void codeRequestContinue(const QString& code);
    void codeRequestClosed();

    void LogEntrie(const QString& text, bool advanced);

    // The 20 ms pass of the mode's loop and the 10 ms pump (the timers' slots).
    void loopPass();
    void pumpTick();

signals:
    void ConnectionStateUpdated(int mode);
    void DeviceStateChanged(int state);
    // One remote-log line, time-stamped ("[A]" for advanced lines).
    void logLine(const QString& line, bool advanced);

private:
    enum class Role { None, Relay, Server, Module };

    bool startMode(Role role, const QString& target, const QString& noNetworkText);
    void openClient();
    void onClientConnected();
    void onSocketFailure(QTcpSocket* socket);
    void onReadable(QTcpSocket* socket);
    void onIncomingConnection();
    void finishClient(bool restart);
    void finishServerConnection();
    void finishListener();
    void writeFrame(const QByteArray& frame);
    void sendClosingOff();

    void MsgReceived(const QByteArray& frame);
    bool IsIncomingImeiValid(const QByteArray& body);
    void ParseSecurityRequest(const QByteArray& body);
    void ParseLocked(const QByteArray& body);
    void ServerConnectionEstablished(int mode);
    void ServerConnectionClosed();
    void UpdateDeviceState(int state);
    void RequestTimer_Tick();
    void AutoRequestTimer_Tick();
    QByteArray buildRequest(const RemoteRequest& row);
    QByteArray buildBinary(const QByteArray& command, const QByteArray& data);
    void startRequestTimer(std::int64_t intervalMs);
    void stopRequestTimers();
    void ResendNewCode(const QString& code);
    QString textPassword() const;
    QString factoryPassword() const;
    QByteArray buildText(const QByteArray& command);
    bool networkOk(const QString& target) const;

    RemoteHost& host_;
    RemoteOptions options_;
    RemoteReplyParser* parser_ = nullptr;
    std::optional<RemoteKeyTable> table_;

    int remoteState = 0;
    int deviceState = 0;
    bool closeConnection = false;
    bool closingConnection = false;
    bool terminateConnection = false;
    bool closeDueToConnectionLost = false;
    bool closeServer = false;
    QString connectionPass;
    QString deviceImei;
    QString remoteServerIp;
    QString crovanIp;
    quint16 localPort = 0;

    Role role_ = Role::None;
    QTcpSocket* socket_ = nullptr;        // the client socket, or the own server's one peer
    QTcpServer* server_ = nullptr;
    bool firstPass_ = true;
    bool clientConnected_ = false;
    int idleCounter_ = 0;
    StreamDeframer deframer_;
    std::deque<QByteArray> incomingMessages;
    std::deque<QByteArray> outgoingMessages;
    QList<QByteArray> lastMsgBuffer;
    QString lastKeyPassword_;  // the password of the last key built for a request

    QTimer loopTimer_;
    QTimer RemoteTimer;
    int InternetCheckDelayCounter = 0;
    bool isCodeRequestOpened = false;

    int requestId = 0;
    int repeatCounter = 0;
    bool requestTimerOn_ = false;
    std::int64_t requestIntervalMs_ = 40000;
    std::int64_t requestDeadline_ = 0;
    QString addRequestInfo;
    QByteArray addRequestInfoArr;
    int autoRequestId = 0;
    bool autoRequestOn_ = false;
    std::int64_t autoDeadline_ = 0;
};

} // namespace ConnectionManagement
