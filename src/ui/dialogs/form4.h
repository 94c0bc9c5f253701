#pragma once
// The multi-purpose modal prompt: the device password (one or two boxes), a date and time, or the
// download of the tool's installer. The caller sets the inputs, shows it, then reads the outputs.
// In the download mode the update check fetches and verifies the installer and reports here.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Form4 : public QDialog {
    Q_OBJECT
public:
    enum Mode { PasswordMode = 1, DateTimeMode = 2, DownloadMode = 5 };

    explicit Form4(QWidget* parent = nullptr);

    // Inputs.
    int RodomasPranesimas = PasswordMode;
    QString LangoPav;
    QString InfoMsg, InfoMsgNext, InfoMsg2;
    QString Pass_Value, Pass_Value2;
    bool ShowPass2 = false;
    QString LeftTryCount2;
    QString IconPlace;
    QString Button1_Str = QStringLiteral("Continue");
    QString Button2_Str = QStringLiteral("Close");
    QString remoteFTPaddress, downloadingSetupExe_str;  // mode 5: update folder and progress text

    // Outputs.
    QString EnteredPass, EnteredPass2;
    QString TimeYear, TimeMonth, TimeDay, TimeHour, TimeMinute;
    bool ContinueOrClose = false;

    // Mode 5, from the download: bytes so far; the installer is complete (the window says so,
    // ContinueOrClose := true, it closes); the download ended otherwise (it just closes).
    void DownloadProgress(qint64 received, qint64 total);
    void DownloadCompleted();
    void CloseDownload();

    // Error messages; tests replace the message box.
    std::function<void(const QString& title, const QString& text)> showError;
    // The PC's date and time (tests fix it).
    std::function<QDateTime()> now;

    void done(int result) override;
    // The controls of the chosen mode are built here, before the window first shows, so that they
    // show with it.
    void setVisible(bool visible) override;

signals:
    // Mode 1: the two boxes on accept; two empty texts when the window closes without it.
    void SendPass(const QString& first, const QString& second);
    // Mode 5: the window closed before the download finished; the download is abandoned.
    void DownloadStopped();

private:
    void Form4_Load();
    void buildPassword();
    void buildDateTime();
    void buildDownload();
    void accept1();
    void accept2();

    bool loaded_ = false;
    bool sent_ = false;
    QLabel* icon_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* info2_ = nullptr;
    QLabel* tries_ = nullptr;
    QLineEdit* pass1_ = nullptr;
    QLineEdit* pass2_ = nullptr;
    QLineEdit* dt_[5] = {};
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    bool downloadDone_ = false;
};

// The password mode filled in one call (title, request line, the two boxes with their prefills,
// the remaining-attempts line, the icon relative to the program folder, the button texts).
struct Form4Password {
    QString title;
    QString request;
    QString first;
    bool showSecond = false;
    QString secondCaption;
    QString second;
    QString tries;
    QString iconPath;
    QString continueText = QStringLiteral("Continue");
    QString closeText = QStringLiteral("Close");
};
Form4* newPasswordForm4(QWidget* parent, const Form4Password& p);
