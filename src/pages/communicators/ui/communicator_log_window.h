#pragma once
// The "Events Log" view of the communicator pages: a rich text view fed by the device's debug
// lines and event-log file, its daily log file under "Log Files", Save and Clear.
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QTextEdit;

class CommunicatorLogWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3400;

    explicit CommunicatorLogWindow(QWidget* parent = nullptr);

    // The shown page's device code (the model name in a text takes its display name on 8, 15, 22).
    std::function<int()> pageDeviceCode = [] { return 0; };
    // The clock of the time stamps and the day file's name.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The Save button's file dialog; empty: cancelled.
    std::function<QString()> chooseSaveFile;
    // A message box (text, title).
    std::function<void(const QString&, const QString&)> message;

    // Appends one text: stamped (and the model name replaced) unless it is empty or "\r\n";
    // saved to the day file when the option is on. Callable from any thread.
    void ShowMsgInLogWindow(const QString& text);
    // Appends a text as it is and scrolls to the end (UI thread).
    void append(const QString& text);

    // "Log Files/log_YYYY.MM.DD.rtf" under the program folder, for the day of `when`.
    static QString dayFileName(const QDateTime& when);

    QTextEdit* view() const { return view_; }
    QCheckBox* autoSave() const { return autoSave_; }
    // Save: the view as rich text to a chosen file; "Log is empty." when there is nothing.
    void save();
    void clear();

private:
    void appendToDayFile(const QString& text);
    void trim();

    QTextEdit* view_;
    QCheckBox* autoSave_;
    QPushButton* saveButton_;
    QPushButton* clearButton_;
};
