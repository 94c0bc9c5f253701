#include "core/error_log.h"

#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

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

void ErrorToFile(const QString& text) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = errorLogFileName(now);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write((errorLogLinePrefix(now.time()) + text + "\n").toUtf8());
}
