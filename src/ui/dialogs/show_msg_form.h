#pragma once
// A message window with two answer buttons and a "Do not ask me again" box.
#include <QDialog>
#include <QString>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class ShowMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit ShowMsgForm(QWidget* parent = nullptr);

    // Inputs.
    QString title_str;
    QString Pranesimas_str;  // the message, in a read-only text box
    QString next_str;        // the accept button; hidden when empty
    QString stop_str;        // the other button
    QString doNotAsk_str;    // the check box

    // Outputs.
    bool StartDownload = false;  // the accept button was pressed
    bool DoNotAsk = false;       // the box was checked when a button was pressed

    // The controls are built here, before the window first shows, so that they show with it.
    void setVisible(bool visible) override;

private:
    void load();
    void press(bool accept);

    bool loaded_ = false;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* box_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* stop_ = nullptr;
};
