#pragma once
// The text of the connection log window, without the widget: the rules for showing a queued
// line (advanced lines, log on/off, "clear") and the move of a full box into the daily file.
#include <QDateTime>
#include <QString>

#include <functional>

class UsbLogBox {
public:
    static constexpr int kMaxLines = 2000;

    enum class Change { None, Appended, Reset };

    using Now = std::function<QDateTime()>;
    explicit UsbLogBox(Now now);

    // Shows one queued line (Print). Appended: `appended()` is what was added; Reset: the whole
    // text changed (cleared, or moved to the daily file and started anew, maybe with the line).
    Change print(const QString& line);
    // Appends a line of the window itself, whatever the filters say (log on/off notes).
    void appendDirect(const QString& line);
    void clear();

    const QString& text() const { return text_; }
    const QString& appended() const { return appended_; }
    int lines() const { return lines_; }

    bool AdvancedLogEnabled = false;
    bool AddLogEnabled = true;

private:
    Now now_;
    QString text_;
    QString appended_;
    int lines_ = 0; // line breaks in the box
};
