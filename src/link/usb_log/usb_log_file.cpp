#include "link/usb_log/usb_log_file.h"

#include "core/paths.h"

#include <QDir>
#include <QFile>

QString usbLogFolder() {
    return paths::programFolder() + "/Log Files/Log";
}

QString usbLogFileName(const QDate& d) {
    return QString("%1/USB_Log_%2.%3.%4.txt")
        .arg(usbLogFolder())
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

QString usbLogLinePrefix(const QTime& t) {
    return QString("%1:%2:%3->   ")
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'));
}

void appendToUsbLogFile(const QString& text, const QDateTime& when) {
    QDir().mkpath(usbLogFolder());
    QFile f(usbLogFileName(when.date()));
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write((usbLogLinePrefix(when.time()) + text + "\n").toUtf8());
}
