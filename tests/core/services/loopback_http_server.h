#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: serves fixed bodies by path, 404 otherwise,
// and records the paths it was asked for.
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    LoopbackHttpServer();
    void serve(const QString& path, const QByteArray& body) { m_bodies[path] = body; }
    // Requests for this path get no answer (the transfer stays open).
    void hold(const QString& path) { m_held << path; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/"
    QStringList requested;

private:
    void onConnection();
    QTcpServer m_server;
    QHash<QString, QByteArray> m_bodies;
    QStringList m_held;
};
