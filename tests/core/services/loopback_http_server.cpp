#include "loopback_http_server.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

QString LoopbackHttpServer::baseUrl() const {
    return QString("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
            delete buffer;
            s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = first.size() > 1 ? QString::fromLatin1(first[1]).mid(1) : QString();
            buffer->remove(0, end + 4);
            requested << path;
            if (m_held.contains(path)) return;
            QByteArray response;
            if (m_bodies.contains(path)) {
                const QByteArray& body = m_bodies[path];
                response = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           QByteArray::number(body.size()) + "\r\n\r\n" + body;
            } else {
                response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            }
            s->write(response);
        });
    }
}
