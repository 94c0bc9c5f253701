#pragma once
// The remote connection set-up wizard: a 765 x 545 panel on the main window. The start page
// chooses the model and the mode (relay server, the tool's own server, the Ethernet module) and
// says what the model needs; each mode's page takes its IMEI, port or address and starts it, then
// the manager window opens.
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace ConnectionManagement {
class RemoteManager;
}

class RemoteConfig : public QWidget {
    Q_OBJECT
public:
    enum Mode { Relay = 0, OwnServer = 1, Module = 2 };
    enum Page { StartPage = 0, RelayPage = 1, ServerPage = 2, ModulePage = 3 };

    RemoteConfig(ConnectionManagement::RemoteManager& manager, QWidget* parent = nullptr);

    // The models of the model choice (the window's visible models), the first chosen.
    void setModels(const QStringList& names);
    // Back to the start page with the history read again (each showing).
    void restart();
    // Shows the manager's mode on the own-server page.
    void renewState();

    std::function<void(const QString& title, const QString& text, bool warning)> showMessage;
    std::function<void()> openManagerWindow;  // after a mode started
    std::function<void()> closed;             // "Close" and a finished set-up

    QString notice() const;
    bool nextEnabled() const;

private:
    QWidget* buildStart();
    QWidget* buildRelay();
    QWidget* buildServer();
    QWidget* buildModule();
    void modelChanged();
    void next();
    bool finish(Mode mode);
    void info(const QString& text);
    void warning(const QString& text);

    ConnectionManagement::RemoteManager& manager_;
    QStackedWidget* pages_ = nullptr;
    QComboBox* model_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QRadioButton* moduleChoice_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* steps_ = nullptr;
    QPushButton* next_ = nullptr;
    QComboBox* imei_ = nullptr;
    QLabel* moduleHint_ = nullptr;
    QLineEdit* port_ = nullptr;
    QPushButton* run_ = nullptr;
    QLabel* serverState_ = nullptr;
    QPushButton* serverBack_ = nullptr;
    QLineEdit* address_ = nullptr;
};
