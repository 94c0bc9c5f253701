#pragma once
// The text of the remote log box, without the widget: advanced lines ("[A]" after the time) only
// while the advanced log is on and shown without the mark, nothing while the log is off, a line
// that follows one ending in "%" replaces it, and above ten thousand lines the box starts again
// with "Log Cleared...".
#include <QString>
#include <QStringList>

class RemoteLogBox {
public:
    static constexpr int kMaxLines = 10000;

    // Adds one line of the manager's log; false when the rules keep it out.
    bool add(const QString& line);
    void clear() { lines_.clear(); }
    const QStringList& lines() const { return lines_; }
    QString text() const { return lines_.join('\n'); }

    bool advanced = false;
    bool enabled = true;

private:
    QStringList lines_;
};
