#include "core/error_log.h"

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

QString errorLogFileName(const QDateTime& when) {
    const QDate d = when.date();
    return QString("%1/Err_%2.%3.%4.txt")
        .arg(paths::programFolder() + "/Log Files/Errors")
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

QString errorLogLinePrefix(const QTime& t) {
    return QString("%1:%2:%3:%4->   ")
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'))
        .arg(t.msec(), 3, 10, QChar('0'));
}

QByteArray errorLogLine(const QTime& time, QString text) {
    // One entry is one line: line breaks inside the text (stack traces) become blanks.
    text.replace("\r\n", " ");
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return (errorLogLinePrefix(time) + text + "\r\n").toUtf8();
}

void ErrorToFile(const QString& text) {
    // Workers (HID, remote, downloads) log too: one writer at a time keeps lines whole.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = errorLogFileName(now);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(errorLogLine(now.time(), text));
}
