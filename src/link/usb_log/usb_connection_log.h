#pragma once
// The USB connection log: every line sent to or received from the device and the status texts
// of the USB record. Lines may come from any thread. While the log window is open they queue
// for it (its timer shows them); while it is not, they go straight to the daily file as a fresh
// window would show them, so nothing logged before the window opens is lost. Secrets are
// masked before a line is kept anywhere; a line nobody would keep (raw traffic with no window
// open or the advanced view off, anything while the window's log is off) is neither masked nor
// time-stamped.
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class UsbConnectionLog {
public:
    using Now = std::function<QDateTime()>;
    explicit UsbConnectionLog(Now now = [] { return QDateTime::currentDateTime(); });

    // The log of the program's one HID transport.
    static UsbConnectionLog& instance();

    // HIDControl::LogEntrie: "HH:MM:SS " and the text; advanced entries start "[A] >> ".
    void LogEntrie(const QString& text, bool advanced);
    // The same for a text already masked (the transport masks its own lines).
    void maskedEntry(const QString& maskedText, bool advanced);
    // Whether a line of that kind would reach the window or the daily file now.
    bool takes(bool advanced) const;
    // The window's own entries: the time prefix and the text.
    void windowEntry(const QString& text);
    // Queues a formatted line (ShowMessage).
    void ShowMessage(const QString& line);

    // The window takes the queued lines on its timer.
    std::deque<QString> takeQueued();
    bool hasQueued() const;
    // While attached, lines queue for the window (every line until setViewFilter narrows it);
    // detaching sends what still waits to the file.
    void attachView();
    void detachView();
    bool viewAttached() const;
    // The attached window's filters: its log is on, its advanced view is on.
    void setViewFilter(bool logOn, bool advanced);

    // The window's localised words, keyed by their English texts (RenewHIDManagerText).
    void setWords(const QHash<QString, QString>& words);
    QHash<QString, QString> words() const;

    QString timePrefix() const;
    QDateTime now() const { return now_(); }

private:
    QString timePrefix(const QDateTime& when) const;
    void keep(const QString& line, const QDateTime& when);
    void toFileLocked(const QString& line, const QDateTime& when);

    Now now_;
    mutable QMutex mutex_;
    std::deque<QString> messages_;
    bool attached_ = false;
    bool viewLogOn_ = true;
    bool viewAdvanced_ = false;
    QHash<QString, QString> words_;
};

namespace usb {
class HIDControl;
}
// Sends the transport's log lines (already masked by it) to the program's connection log, and
// lets the transport skip the lines the log would not keep.
void connectUsbConnectionLog(usb::HIDControl& hid, UsbConnectionLog& log = UsbConnectionLog::instance());
