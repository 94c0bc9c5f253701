#pragma once
// The multi-purpose modal prompt: the device password (one or two boxes), a date and time, or the
// download of the tool's installer. The caller sets the inputs, shows it, then reads the outputs.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QSaveFile;

class Form4 : public QDialog {
    Q_OBJECT
public:
    enum Mode { PasswordMode = 1, DateTimeMode = 2, DownloadMode = 5 };

    explicit Form4(QWidget* parent = nullptr);
    ~Form4() override;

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
    QString remoteFTPaddress, downloadingSetupExe_str;

    // Outputs.
    QString EnteredPass, EnteredPass2;
    QString TimeYear, TimeMonth, TimeDay, TimeHour, TimeMinute;
    bool ContinueOrClose = false;

    // Where mode 5 stores the installer (default: the program folder).
    QString downloadFolder;
    // Error messages; tests replace the message box.
    std::function<void(const QString& title, const QString& text)> showError;
    // The PC's date and time (tests fix it).
    std::function<QDateTime()> now;

    void done(int result) override;

signals:
    // Mode 1: the two boxes on accept; two empty texts when the window closes without it.
    void SendPass(const QString& first, const QString& second);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form4_Load();
    void buildPassword();
    void buildDateTime();
    void buildDownload();
    void accept1();
    void accept2();
    void startDownload();
    void onProgress(qint64 received, qint64 total);
    void onFinished();
    void abandonDownload();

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
    QNetworkAccessManager* net_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QSaveFile* file_ = nullptr;
    bool tooLarge_ = false;
};
