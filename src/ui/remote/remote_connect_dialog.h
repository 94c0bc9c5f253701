#pragma once
// The remote link's start and stop window: the connection type (relay server by IMEI, the tool's
// own server on a port, or the Ethernet module by address), the configuration code the requests
// are enciphered under, and Connect / Disconnect. It drives the connection manager directly and
// follows its mode. (The set-up wizard and the manager window with its log take its place.)
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ConnectionManagement {
class RemoteManager;
}

class RemoteConnectDialog : public QDialog {
    Q_OBJECT
public:
    // Server types, in the order of the type choice.
    enum Type { RelayServer = 0, LocalServer = 1, LanServer = 2 };

    RemoteConnectDialog(ConnectionManagement::RemoteManager& manager, QWidget* parent = nullptr);

    // The code the page holds for the remote record (prefilled while no mode runs).
    void setCode(const QString& code);
    // Error boxes (title, text); the window's message box unless set.
    std::function<void(const QString& title, const QString& text)> showError;
    // The code typed when a mode starts (record 1 keeps it as its active code).
    std::function<void(const QString& code)> codeChosen;

    // Shows the manager's mode: inputs locked and "Disconnect"/"Stop" while one runs.
    void renewState();

private:
    void typeChanged();
    void mainButton();
    bool startMode();
    void error(const QString& text);

    ConnectionManagement::RemoteManager& manager_;
    QComboBox* type_ = nullptr;
    QLabel* imeiCaption_ = nullptr;
    QLineEdit* imei_ = nullptr;
    QLabel* portCaption_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLabel* addressCaption_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* main_ = nullptr;
    QPushButton* close_ = nullptr;
};

// A code the remote link can use: 4 or 6 digits.
bool remoteCodeUsable(const QString& code);
// An IMEI the remote link can use: 15 digits.
bool remoteImeiUsable(const QString& imei);
