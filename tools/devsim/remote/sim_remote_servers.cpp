/*
 * Moves link frames between tool sockets and simulated devices over TCP. Incoming bytes pass
 * through a deframer, and each whole frame is either given to the device's handle() or carried on
 * by the relay; what goes back towards the tool leaves through shapedWrite(). The relay pairs the
 * two sides by IMEI: a device is entered by its attach frame, a tool by the frames it sends.
 * Everything runs in callbacks of the Qt event loop, and the devices are held by reference, so
 * they must outlive these objects.
 */
#include "devsim/remote/sim_remote_servers.h"

#include <QTimer>

namespace devsim {

using namespace ConnectionManagement;

namespace {

// The IMEI a tool's frame carries: the whole payload of types 0 and 1, the text before ":" of type 2.
QByteArray imeiOf(const Unframed& u) {
    const QByteArray p = u.payload();
    // A data payload goes on after the IMEI, so only the text before the first colon is taken;
    // later colons belong to the content.
    if (u.type() == quint8(SentFrame::Data)) return p.left(p.indexOf(':'));
    return p;
}

} // namespace

void shapedWrite(QTcpSocket* socket, const QList<QByteArray>& frames, const SimWireShaping& shaping,
                 const QByteArray& imei) {
    // With no frames nothing is sent at all, not even the merged ping.
    if (!socket || frames.isEmpty()) return;
    QByteArray data;
    // All frames are joined before cutting, so a piece may end inside a frame or span two. With
    // chunkBytes 10 and delayMs 5, 25 bytes leave as 10, 10 and 5 bytes after 5, 7 and 9 ms.
    for (const QByteArray& f : frames) data += f;
    if (shaping.mergeWithPing) data += EncodePacketToServer(quint8(ReceivedFrame::Ping), imei);
    // The timers may fire after the socket has been deleted; the guarded pointer turns those late
    // writes into nothing.
    QPointer<QTcpSocket> s(socket);
    const int step = shaping.chunkBytes > 0 ? shaping.chunkBytes : int(data.size());
    int when = shaping.delayMs;
    for (qsizetype at = 0; at < data.size(); at += step, when += shaping.chunkBytes > 0 ? 2 : 0) {
        const QByteArray piece = data.mid(at, step);
        auto write = [s, piece] {
            if (s && s->state() == QAbstractSocket::ConnectedState) {
                // Flushing hands this piece to the system now, so Qt does not gather it with the
                // next one in its write buffer.
                s->write(piece);
                s->flush();
            }
        };
        // Without a delay the first piece is written before the function returns; the others wait
        // for the event loop.
        if (when == 0) write();
        else QTimer::singleShot(when, s, write);
    }
}

// --- SimDeviceLink --------------------------------------------------------------------------

SimDeviceLink::SimDeviceLink(SimRemoteDevice& device, QObject* parent) : QObject(parent), device_(device) {
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        socket_.write(device_.connectedFrame());  // attach / announce with the IMEI
    });
    connect(&socket_, &QTcpSocket::readyRead, this, &SimDeviceLink::onReadable);
}

void SimDeviceLink::connectTo(const QHostAddress& host, quint16 port) {
    // Drops a half frame left by an earlier connection, which would otherwise be joined to the new
    // stream. dataFrames_ is not reset, so the request count runs on across reconnects.
    deframer_.reset();
    socket_.connectToHost(host, port);
}

void SimDeviceLink::drop() { socket_.abort(); }

void SimDeviceLink::onReadable() {
    const auto r = deframer_.push(socket_.readAll());
    for (const QByteArray& f : r.frames) {
        const Unframed u = DecodePacketFromServer(f);
        // The count moves only while the fault is switched on, and the test is for equality, so
        // the drop happens once: with 2, the first data frame is answered, the second aborts the
        // connection, and the ones after a reconnect are answered again.
        if (u.ok() && u.type() == quint8(SentFrame::Data) && shaping.disconnectAfterRequest > 0 &&
            ++dataFrames_ == shaping.disconnectAfterRequest) {
            socket_.abort();
            return;
        }
        shapedWrite(&socket_, device_.handle(f), shaping, device_.imei);
    }
}

// --- SimRelayServer -------------------------------------------------------------------------

SimRelayServer::SimRelayServer(QObject* parent) : QObject(parent) {
    connect(&tools_, &QTcpServer::newConnection, this, &SimRelayServer::onTool);
    connect(&devices_, &QTcpServer::newConnection, this, &SimRelayServer::onDevice);
}

SimRelayServer::~SimRelayServer() {
    qDeleteAll(links_);
    for (Peer* p : peers_) {
        // The sockets belong to the listening servers and are destroyed after this loop. Cutting
        // their signals to the relay keeps the lambdas from reaching a deleted Peer.
        if (p->socket) p->socket->disconnect(this);
        delete p;
    }
}

bool SimRelayServer::listen(quint16 toolPort, quint16 devicePort, const QHostAddress& host) {
    return tools_.listen(host, toolPort) && devices_.listen(host, devicePort);
}

// Needs listen() first, as the address and port come from the device server. This only starts the
// connection: the device counts as attached once its type-1 frame has been read. The link has no
// parent and is freed by the destructor.
void SimRelayServer::attach(SimRemoteDevice& device) {
    auto* link = new SimDeviceLink(device);
    links_.append(link);
    link->connectTo(devices_.serverAddress(), devicePort());
}

void SimRelayServer::onTool() {
    while (QTcpSocket* s = tools_.nextPendingConnection()) {
        ++toolConnections;
        auto* peer = new Peer{s, {}, {}, toolConnections};
        // Peers stay in the list until the relay is destroyed, even when their socket has gone, so
        // the pointers held by the lambdas remain valid.
        peers_.append(peer);
        connect(s, &QTcpSocket::readyRead, this, [this, peer] { fromTool(peer); });
        // Deleting the socket also clears the guarded pointer in toolByImei_, so later answers for
        // this tool are dropped by shapedWrite().
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void SimRelayServer::onDevice() {
    while (QTcpSocket* s = devices_.nextPendingConnection()) {
        auto* peer = new Peer{s, {}, {}, 0};
        peers_.append(peer);
        connect(s, &QTcpSocket::readyRead, this, [this, peer] { fromDevice(peer); });
        connect(s, &QTcpSocket::disconnected, this, [this, peer] {
            // A device may attach again before its old connection is seen to close; the comparison
            // keeps the old one from removing the newer entry.
            if (deviceByImei_.value(peer->imei) == peer) deviceByImei_.remove(peer->imei);
        });
    }
}

void SimRelayServer::fromTool(Peer* peer) {
    QTcpSocket* s = peer->socket;
    const auto r = peer->deframer.push(s->readAll());
    for (const QByteArray& f : r.frames) {
        // Recorded before decoding, so a frame that fails to decode is listed too. The two lists
        // grow together and share an index.
        toolFrames.append(f);
        toolFrameConnection.append(peer->number);
        const Unframed u = DecodePacketFromServer(f);
        if (!u.ok()) continue;
        const QByteArray imei = imeiOf(u);
        if (u.type() == quint8(SentFrame::Data) && shaping.disconnectAfterRequest > 0 &&
            ++dataFrames_ == shaping.disconnectAfterRequest) {
            s->abort();  // the request is lost with the connection
            return;
        }
        // The route is noted even when no such device is attached; the frame then goes nowhere and
        // the tool gets no answer.
        toolByImei_.insert(imei, s);
        if (Peer* device = deviceByImei_.value(imei)) device->socket->write(f);
    }
}

void SimRelayServer::fromDevice(Peer* peer) {
    const auto r = peer->deframer.push(peer->socket->readAll());
    for (const QByteArray& f : r.frames) {
        // Until a type-1 frame has named the device, its frames are swallowed; after that they are
        // passed on without being decoded.
        if (peer->imei.isEmpty()) {
            const Unframed u = DecodePacketFromServer(f);
            if (u.ok() && u.type() == quint8(ReceivedFrame::DeviceConnected)) {
                peer->imei = u.payload();
                deviceByImei_.insert(peer->imei, peer);
            }
            continue;  // the attach frame is the relay's own
        }
        shapedWrite(toolByImei_.value(peer->imei), {f}, shaping, peer->imei);
    }
}

// --- SimEthernetModule ----------------------------------------------------------------------

SimEthernetModule::SimEthernetModule(SimRemoteDevice& device, QObject* parent) : QObject(parent), device_(device) {
    connect(&server_, &QTcpServer::newConnection, this, &SimEthernetModule::onConnection);
}

bool SimEthernetModule::listen(quint16 port, const QHostAddress& host) { return server_.listen(host, port); }

void SimEthernetModule::onConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        peer_ = s;
        // One deframer serves successive connections, so what the previous tool left unfinished is
        // cleared.
        deframer_.reset();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            QByteArray data = s->readAll();
            // The connect request is a bare byte sequence and not a frame, so it is cut out before
            // the rest reaches the deframer.
            for (qsizetype at; (at = data.indexOf(kModuleConnectRequest)) >= 0;) {
                data.remove(at, kModuleConnectRequest.size());
                ++connectRequests;
                // The first byte gives the IMEI length and the digits follow. A short announcement
                // of a 15-digit IMEI still says 15 but carries 5 digits.
                QByteArray announce(1, char(device_.imei.size()));
                announce += shortAnnouncement ? device_.imei.left(5) : device_.imei;
                shapedWrite(s, {EncodePacketToServer(quint8(ReceivedFrame::ImeiAnnouncement), announce)}, shaping,
                            device_.imei);
            }
            for (const QByteArray& f : deframer_.push(data).frames) {
                const Unframed u = DecodePacketFromServer(f);
                if (u.ok() && u.type() == quint8(SentFrame::Data) && shaping.disconnectAfterRequest > 0 &&
                    ++dataFrames_ == shaping.disconnectAfterRequest) {
                    s->abort();
                    return;
                }
                shapedWrite(s, device_.handle(f), shaping, device_.imei);
            }
        });
    }
}

} // namespace devsim
