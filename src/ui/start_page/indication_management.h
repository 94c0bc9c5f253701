#pragma once
// The start page's two connection panels ("USB CONNECTION", "REMOTE CONNECTION") and the header
// strip shown above a device page. One instance owns these controls; its panels are moved into
// the main window, the rest of the program sets its properties and receives its four events.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class IndicationManagement : public QWidget {
    Q_OBJECT
public:
    explicit IndicationManagement(QWidget* parent = nullptr);

    // Where the panels and the header labels live.
    void BackGroundReference(QWidget* startPagePanel);
    void HeaderReference(QWidget* headerPanel);
    void HeaderVisible(bool on);

    // Header strip.
    void HeaderDevName(const QString& name);
    QString HeaderDevName() const;
    void HeaderDevFw(const QString& fw);
    QString HeaderDevFw() const;
    // The header's firmware line of a version: the translated caption, then the version.
    static QString headerFirmwareText(const QString& version);
    void HeaderDevState(int state);  // 0 not connected, 1 connected, 2 disconnected, 3 pending
    void HeaderRemoteConfig(int on);
    void DeviceTime(const QString& text);  // empty hides it

    // Start-page panels (0 USB, 1 remote where a method takes a connection).
    void StartPageUsbDevName(const QString& t);
    void StartPageRemoteDevName(const QString& t);
    void StartPageUsbDevFw(const QString& t);
    void StartPageRemoteDevFw(const QString& t);
    void StartPageUsbDevState(int state);
    void StartPageRemoteDevState(int state);
    void StartPageUsbStateMsg(const QString& t);
    void StartPageRemoteStateMsg(const QString& t);
    void IsUsbWarning(bool on);
    void IsRemoteWarning(bool on);
    void IsUsbProgressBar(bool on);
    void IsRemoteProgressBar(bool on);
    void IsUsbConfigAvailable(bool on);
    void IsRemoteConfigAvailable(bool on);
    void ShowRemoteConfig(bool on);
    void SetupAvailability(bool setup);
    void StarPageRemoteServerType(int type);   // 1 local, 2 remote, 3 LAN, other "Server"
    void StarPageRemoteServerState(int state); // 0 offline, 1 online, 3 pending

    // Texts of the active language; the USB status line starts as "NOT CONNECTED".
    void RenewTexts();
    // Maximum, then the value while 0 <= value <= maximum (a value above keeps the previous one).
    void SetProgressBar(int maximum, int value, int connection);
    // Shows the stored server line; safe to call from any thread.
    void RenewRemoteServerState();

signals:
    void OpenUsbConfig();
    void OpenRemoteConfig();
    void OpenUsbComManagement();
    void OpenRemoteManagement();

private:
    struct Panel {
        QWidget* frame = nullptr;
        QLabel* title = nullptr;
        QLabel* statusCaption = nullptr;
        QLabel* typeCaption = nullptr;
        QLabel* fwCaption = nullptr;
        QLabel* stateCaption = nullptr;
        QLabel* status = nullptr;
        QLabel* type = nullptr;
        QLabel* fw = nullptr;
        QLabel* warning = nullptr;
        QLabel* message = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* openConfig = nullptr;
        QPushButton* link = nullptr;       // "Force connection via USB..." / remote setup link
        QPushButton* altButton = nullptr;  // "Connect" / remote setup button, in Open Configuration's place
        bool configAvailable = false;
        int state = 0;
    };
    Panel buildPanel(const QString& name);
    void setState(Panel& p, int state, bool remote);
    void setWarning(Panel& p, bool on);
    void setConfigAvailable(Panel& p, bool on);
    void setOpenConfigCaption(Panel& p);
    void layoutHeader();
    Panel& panel(int connection) { return connection == 1 ? remote_ : usb_; }

    Panel usb_;
    Panel remote_;
    QLabel* serverCaption_ = nullptr;
    QLabel* server_ = nullptr;
    QWidget* header_ = nullptr;  // the labels' own holder, moved onto the header panel
    QWidget* headerPanel_ = nullptr;
    QLabel* headerName_ = nullptr;
    QLabel* headerFw_ = nullptr;
    QLabel* headerState_ = nullptr;
    QLabel* headerRemote_ = nullptr;
    QLabel* headerTime_ = nullptr;
    int headerState_i_ = 0;
    int serverType_ = 0;
    int serverState_ = 0;
    bool setup_ = true;
    bool remoteShown_ = true;
    QString serverLine_;
    bool serverShown_ = false;  // a server state was shown (else "Not Running")
};
