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

QString UsbConnectionLog::timePrefix() const { return timePrefix(now_()); }

QString UsbConnectionLog::timePrefix(const QDateTime& when) const {
    const QTime t = when.time();
    return QString("%1:%2:%3 ")
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'));
}

bool UsbConnectionLog::takes(bool advanced) const {
    QMutexLocker lock(&mutex_);
    // Without a window only ordinary lines reach the file (as a fresh window shows them).
    if (!attached_) return !advanced;
    return viewLogOn_ && (!advanced || viewAdvanced_);
}

void UsbConnectionLog::LogEntrie(const QString& text, bool advanced) {
    if (takes(advanced)) maskedEntry(usb::maskSecrets(text), advanced);
}

void UsbConnectionLog::maskedEntry(const QString& maskedText, bool advanced) {
    const QDateTime when = now_();
    const QString line = timePrefix(when) + withoutLineEnd(maskedText);
    keep(advanced ? "[A] >> " + line : line, when);
}

void UsbConnectionLog::windowEntry(const QString& text) {
    const QDateTime when = now_();
    keep(timePrefix(when) + text, when);
}

void UsbConnectionLog::ShowMessage(const QString& line) { keep(line, QDateTime()); }

// `when` is the line's time stamp; invalid: the line has none and the file takes the time now.
void UsbConnectionLog::keep(const QString& line, const QDateTime& when) {
    QMutexLocker lock(&mutex_);
    if (attached_)
        messages_.push_back(line);
    else
        toFileLocked(line, when.isValid() ? when : now_());
}

void UsbConnectionLog::toFileLocked(const QString& line, const QDateTime& when) {
    // As a freshly opened window shows it: the log on, advanced lines hidden.
    if (line.startsWith("[A]") || line == "clear") return;
    appendToUsbLogFile(line, when);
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
    // Until the view tells its filters it takes every line.
    viewLogOn_ = true;
    viewAdvanced_ = true;
}

void UsbConnectionLog::detachView() {
    QMutexLocker lock(&mutex_);
    attached_ = false;
    const QDateTime when = now_();
    for (const QString& line : messages_) toFileLocked(line, when);
    messages_.clear();
}

void UsbConnectionLog::setViewFilter(bool logOn, bool advanced) {
    QMutexLocker lock(&mutex_);
    viewLogOn_ = logOn;
    viewAdvanced_ = advanced;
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
    hid.setLogSink([&log](const QString& text, bool advanced) { log.maskedEntry(text, advanced); },
                   [&log](bool advanced) { return log.takes(advanced); });
}
