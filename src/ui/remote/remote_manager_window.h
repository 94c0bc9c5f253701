#pragma once
// "Admin Panel": starts and stops a remote mode directly (the relay server by IMEI, the tool's own
// server on a port, the Ethernet module by address), shows the mode and the device state, and
// keeps the remote log box with its switches and its RTF save. It drives the connection manager
// and follows its events.
#include "ui/remote/remote_log_box.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ConnectionManagement {
class RemoteManager;
}

class RemoteManagerWindow : public QWidget {
    Q_OBJECT
public:
    // Server types, in the order of the type choice.
    enum Type { RelayServer = 0, LocalServer = 1, LanServer = 2 };

    RemoteManagerWindow(ConnectionManagement::RemoteManager& manager, QWidget* parent = nullptr);

    // Message boxes (title, text); the window's own unless set.
    std::function<void(const QString& title, const QString& text)> showError;
    // The set-up wizard ("Remote Connection Setup..." with no mode running).
    std::function<void()> openWizard;
    // The save path of "Save Log As..." (empty: cancelled); the save dialog unless set.
    std::function<QString()> askSaveFileName;

    // Shows the manager's mode and device state: inputs locked while a mode runs.
    void renewState();
    // Reads the IMEI history into the IMEI choice again.
    void reloadHistory();
    // The manager's log line, by the log-box rules.
    void addLogLine(const QString& line);
    const RemoteLogBox& logBox() const { return box_; }

private:
    void typeChanged();
    void mainButton();
    bool startMode();
    void error(const QString& text);
    void saveLogAs();
    void showBox();

    ConnectionManagement::RemoteManager& manager_;
    RemoteLogBox box_;
    QComboBox* type_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* device_ = nullptr;
    QLabel* localIp_ = nullptr;
    QLabel* imeiCaption_ = nullptr;
    QComboBox* imei_ = nullptr;
    QLabel* portCaption_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLabel* addressCaption_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* main_ = nullptr;
    QPushButton* setup_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* advanced_ = nullptr;
    QPushButton* enabled_ = nullptr;
};

// The PC's first IPv4 address for the "Local IP:" label: " -- " for the loopback or none.
QString localIpText();
