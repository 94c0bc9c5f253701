#pragma once
// Hex lines of an independent reference: xxd -u -p -c <columns> over the bytes.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStandardPaths>

namespace usbtest {

inline bool haveXxd() { return !QStandardPaths::findExecutable("xxd").isEmpty(); }

inline QList<QByteArray> xxdLines(const QByteArray& bytes, int columns) {
    QProcess p;
    p.start("xxd", {"-u", "-p", "-c", QString::number(columns)});
    p.waitForStarted();
    p.write(bytes);
    p.closeWriteChannel();
    p.waitForFinished();
    QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace usbtest
