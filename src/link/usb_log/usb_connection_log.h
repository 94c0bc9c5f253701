#pragma once
// The USB connection log: every line sent to or received from the device and the status texts
// of the USB record. Lines may come from any thread. While the log window is open they queue
// for it (its timer shows them); while it is not, they go straight to the daily file as a fresh
// window would show them, so nothing logged before the window opens is lost. Secrets are
// masked before a line is kept anywhere.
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
    // The window's own entries: the time prefix and the text.
    void windowEntry(const QString& text);
    // Queues a formatted line (ShowMessage).
    void ShowMessage(const QString& line);

    // The window takes the queued lines on its timer.
    std::deque<QString> takeQueued();
    bool hasQueued() const;
    // While attached, lines queue for the window; detaching sends what still waits to the file.
    void attachView();
    void detachView();
    bool viewAttached() const;

    // The window's localised words, keyed by their English texts (RenewHIDManagerText).
    void setWords(const QHash<QString, QString>& words);
    QHash<QString, QString> words() const;

    QString timePrefix() const;
    QDateTime now() const { return now_(); }

private:
    void toFileLocked(const QString& line);

    Now now_;
    mutable QMutex mutex_;
    std::deque<QString> messages_;
    bool attached_ = false;
    QHash<QString, QString> words_;
};

namespace usb {
class HIDControl;
}
// Sends the transport's log lines (already masked by it) to the program's connection log.
void connectUsbConnectionLog(usb::HIDControl& hid, UsbConnectionLog& log = UsbConnectionLog::instance());
