#include "link/usb_log/usb_connection_log.h"

#include "link/usb/hid_control.h"
#include "link/usb/log_mask.h"
#include "link/usb_log/usb_log_file.h"

#include <QMutexLocker>

#include <utility>

namespace {
// Device answers end in LF and commands in CR; the box shows one line per entry.
QString withoutLineEnd(QString text) {
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    return text;
}
} // namespace

UsbConnectionLog::UsbConnectionLog(Now now) : now_(std::move(now)) {}

UsbConnectionLog& UsbConnectionLog::instance() {
    static UsbConnectionLog log;
    return log;
}

QString UsbConnectionLog::timePrefix() const {
    const QTime t = now_().time();
    return QString("%1:%2:%3 ")
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'));
}

void UsbConnectionLog::LogEntrie(const QString& text, bool advanced) {
    const QString line = timePrefix() + withoutLineEnd(usb::maskSecrets(text));
    ShowMessage(advanced ? "[A] >> " + line : line);
}

void UsbConnectionLog::windowEntry(const QString& text) {
    ShowMessage(timePrefix() + text);
}

void UsbConnectionLog::ShowMessage(const QString& line) {
    QMutexLocker lock(&mutex_);
    if (attached_)
        messages_.push_back(line);
    else
        toFileLocked(line);
}

void UsbConnectionLog::toFileLocked(const QString& line) {
    // As a freshly opened window shows it: the log on, advanced lines hidden.
    if (line.startsWith("[A]") || line == "clear") return;
    appendToUsbLogFile(line, now_());
}

std::deque<QString> UsbConnectionLog::takeQueued() {
    QMutexLocker lock(&mutex_);
    return std::exchange(messages_, {});
}

bool UsbConnectionLog::hasQueued() const {
    QMutexLocker lock(&mutex_);
    return !messages_.empty();
}

void UsbConnectionLog::attachView() {
    QMutexLocker lock(&mutex_);
    attached_ = true;
}

void UsbConnectionLog::detachView() {
    QMutexLocker lock(&mutex_);
    attached_ = false;
    for (const QString& line : messages_) toFileLocked(line);
    messages_.clear();
}

bool UsbConnectionLog::viewAttached() const {
    QMutexLocker lock(&mutex_);
    return attached_;
}

void UsbConnectionLog::setWords(const QHash<QString, QString>& words) {
    QMutexLocker lock(&mutex_);
    words_ = words;
}

QHash<QString, QString> UsbConnectionLog::words() const {
    QMutexLocker lock(&mutex_);
    return words_;
}

void connectUsbConnectionLog(usb::HIDControl& hid, UsbConnectionLog& log) {
    hid.setLogSink([&log](const QString& text, bool advanced) { log.LogEntrie(text, advanced); });
}
