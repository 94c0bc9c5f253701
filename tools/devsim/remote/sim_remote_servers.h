#pragma once
// The far sides of the remote link on loopback TCP, each with a SimRemoteDevice behind it:
//   SimRelayServer     tools connect on toolPort(); devices attach on devicePort() with a type-1
//                      frame holding their IMEI (our convention); type-0/1/2 frames of a tool are
//                      forwarded by the IMEI they carry (keyless), a device's frames go back to the
//                      tool that last sent for its IMEI.
//   SimEthernetModule  answers the bare 7F 7F 7D with the type-5 IMEI announcement.
//   SimDialler         a device that dials the tool's own server.
// What goes towards the tool can be shaped (delayed, cut into k-byte writes, merged with a ping)
// and the tool's socket dropped after its n-th data frame.
#include "devsim/remote/sim_remote_device.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace devsim {

struct SimWireShaping {
    int delayMs = 0;                 // slow replies
    int chunkBytes = 0;              // k-byte writes (0: whole frames)
    bool mergeWithPing = false;      // every answer followed by a ping, in one write
    int disconnectAfterRequest = 0;  // drop the tool's socket on its n-th data frame (0: never)
};

// Writes `frames` to `socket` as `shaping` says.
void shapedWrite(QTcpSocket* socket, const QList<QByteArray>& frames, const SimWireShaping& shaping,
                 const QByteArray& imei);

// A device's own TCP connection: to a relay's device port (attach) or to the tool's server (dial).
class SimDeviceLink : public QObject {
    Q_OBJECT
public:
    SimDeviceLink(SimRemoteDevice& device, QObject* parent = nullptr);
    void connectTo(const QHostAddress& host, quint16 port);
    void drop();
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    SimWireShaping shaping;

private:
    void onReadable();
    SimRemoteDevice& device_;
    QTcpSocket socket_;
    ConnectionManagement::StreamDeframer deframer_;
    int dataFrames_ = 0;
};

class SimRelayServer : public QObject {
    Q_OBJECT
public:
    explicit SimRelayServer(QObject* parent = nullptr);
    ~SimRelayServer() override;
    bool listen(quint16 toolPort = 0, quint16 devicePort = 0, const QHostAddress& host = QHostAddress::LocalHost);
    quint16 toolPort() const { return tools_.serverPort(); }
    quint16 devicePort() const { return devices_.serverPort(); }
    // Starts a device's attach connection to this relay.
    void attach(SimRemoteDevice& device);
    int attachedDevices() const { return int(deviceByImei_.size()); }
    // Every frame the tools sent, as received.
    QList<QByteArray> toolFrames;
    QList<int> toolFrameConnection;  // the tool connection (1, 2, ...) of each frame
    int toolConnections = 0;
    SimWireShaping shaping;

private:
    struct Peer {
        QPointer<QTcpSocket> socket;
        ConnectionManagement::StreamDeframer deframer;
        QByteArray imei;  // a device's attached IMEI
        int number = 0;   // a tool connection's number
    };
    void onTool();
    void onDevice();
    void fromTool(Peer* peer);
    void fromDevice(Peer* peer);
    QTcpServer tools_, devices_;
    QList<Peer*> peers_;
    QHash<QByteArray, Peer*> deviceByImei_;
    QHash<QByteArray, QPointer<QTcpSocket>> toolByImei_;
    QList<SimDeviceLink*> links_;
    int dataFrames_ = 0;
};

class SimEthernetModule : public QObject {
    Q_OBJECT
public:
    SimEthernetModule(SimRemoteDevice& device, QObject* parent = nullptr);
    bool listen(quint16 port = 0, const QHostAddress& host = QHostAddress::LocalHost);
    quint16 port() const { return server_.serverPort(); }
    bool shortAnnouncement = false;  // type 5 announces 15 IMEI bytes but carries 5
    int connectRequests = 0;
    SimWireShaping shaping;

private:
    void onConnection();
    SimRemoteDevice& device_;
    QTcpServer server_;
    ConnectionManagement::StreamDeframer deframer_;
    QPointer<QTcpSocket> peer_;
    int dataFrames_ = 0;
};

// A device dialling the tool's own server.
class SimDialler : public SimDeviceLink {
    Q_OBJECT
public:
    using SimDeviceLink::SimDeviceLink;
};

} // namespace devsim
