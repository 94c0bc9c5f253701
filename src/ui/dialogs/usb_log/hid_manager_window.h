#pragma once
// "USB Connection Management": the window that shows the USB connection log. It takes the
// queued lines of the connection log every 100 ms; ordinary lines always, advanced (raw
// traffic) lines only in the advanced view; a full box moves to the daily file.
#include "link/usb_log/usb_connection_log.h"
#include "link/usb_log/usb_log_box.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

class HidManagerWindow : public QWidget {
    Q_OBJECT
public:
    HidManagerWindow(UsbConnectionLog& log, QWidget* owner);
    ~HidManagerWindow() override;

    // Creates and shows the window (owned by `owner`) when there is none or it was closed,
    // with the stored words and an empty box; otherwise brings it back from the minimised state.
    static HidManagerWindow* OpenManagerWindow(QWidget* owner,
                                               UsbConnectionLog& log = UsbConnectionLog::instance());
    static HidManagerWindow* current();
    // Stores the words and applies them to an open window.
    static void RenewHIDManagerText(const QHash<QString, QString>& words,
                                    UsbConnectionLog& log = UsbConnectionLog::instance());

    void applyWords(const QHash<QString, QString>& words);
    // The 100 ms tick: shows every queued line in order.
    void showQueued();

    QString boxText() const;
    const UsbLogBox& box() const { return box_; }

    // Asks where to save the log; tests replace the save dialog.
    std::function<QString()> askSaveFileName;

private:
    QString word(const char* english) const;
    void setLogEnabled(bool on);
    void setAdvanced(bool on);
    void clearLog();
    void saveLogAs();
    void updateButtons();

    UsbConnectionLog& log_;
    UsbLogBox box_;
    QHash<QString, QString> words_;
    QLabel* header_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QToolButton* logOn_ = nullptr;
    QToolButton* logOff_ = nullptr;
    QToolButton* advancedOn_ = nullptr;
    QToolButton* advancedOff_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* save_ = nullptr;
    QTimer timer1;
};
