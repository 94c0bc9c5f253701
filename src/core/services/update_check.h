#pragma once
// The software update check: reads the version file from the update folder, compares it with the
// running version, offers the installer, downloads it over HTTPS into a private temporary folder,
// verifies its detached signature ("update_setup.exe.sig") against the installation's public key
// and only then hands it to the launcher. Prompts and the launcher are interfaces, so the window
// decides how they look and tests see exactly what would have been shown or started.
#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QUrl;

namespace update {

struct VersionParts {
    int major = 0;
    int middle = 0;
    int minor = 0; // the first two digits of the minor part only
};

// The version file's first line (byte-order mark dropped, blanks trimmed): the available version.
QString versionFileLine(const QByteArray& reply);
// "v" major "." middle "." minor; nullopt when the text has another form.
std::optional<VersionParts> parseVersion(const QString& text);
// Newer when, at the first part that differs, `available` has the greater number. Minor parts
// compare by their first two digits (so "v3.0.100" is read as minor 10). Unparsable: not newer.
bool isNewerVersion(const QString& available, const QString& current);
// "yyyy/MM/dd  HH:mm" (two blanks), the last-check text.
QString checkDateText(const QDateTime& when);

enum class MessageIcon { Information, Warning, Error };

class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;
    virtual void showMessage(const QString& title, const QString& text, MessageIcon icon) = 0;
    // The two-button window with "Do not ask me again": true for the accept button. An empty
    // accept caption shows only the other button.
    virtual bool askYesNo(const QString& title, const QString& text, const QString& acceptCaption,
                          const QString& otherCaption, const QString& doNotAskCaption, bool* doNotAsk) = 0;
    // The download window; its button calls `stop`, which abandons the download.
    virtual void showDownload(const QString& title, const QString& text, const QString& buttonCaption,
                              std::function<void()> stop) = 0;
    virtual void downloadProgress(qint64 received, qint64 total) = 0;
    // The installer is downloaded and verified: the window says so and closes.
    virtual void downloadCompleted() = 0;
    // The download ended otherwise (failed or stopped): the window just closes.
    virtual void closeDownload() = 0;
};

class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Starts (opens) the verified installer; false when that failed.
    virtual bool start(const QString& path) = 0;
};

// What a check needs from the window's settings.
struct CheckRequest {
    QString updateFolder;    // ends with "/"
    QString versionFileName; // "tarvik_version.txt"
    QString currentVersion;  // "v3.0.87"
    bool manual = false;     // the user asked: the answer is always shown
    bool adminPanelOpened = false;
    bool translationEdition = false;
    // The user's "Do not ask me again": an automatic check then asks nothing.
    bool notify = true;
};

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker(UpdatePrompts& prompts, InstallerLauncher& launcher, QByteArray publicKeyPem,
                  QObject* parent = nullptr);
    ~UpdateChecker() override;

    void RunUpdateCheck(const CheckRequest& request);
    void StartSetupDownload();

    bool busy() const;

    // Removes download folders that earlier runs left behind.
    static void removeLeftoverDownloads();
    // Tests only: lets plain http reach a loopback server. Production requires https.
    static void allowPlainHttpToLoopbackForTests(bool allow);

signals:
    void checkDateChanged(const QString& text);
    void checkFinished(bool newerAvailable);
    // "Do not ask me again" was ticked in the update question.
    void doNotAskAgain();
    // started: the verified installer was handed to the launcher.
    void downloadFinished(bool started);
    // The installer runs and the manager tool is closed: the main window should close.
    void closeRequested();

private:
    void onVersionFile();
    void onInstallerData();
    void onInstallerFinished();
    void onSignatureFinished();
    void stopDownload();
    void failDownload(const QString& logText, bool showCorrupted, const QString& errorText = {});
    void endDownload();
    void closeDownloadPrompt(bool completed = false);
    void reportStopped();
    QNetworkReply* getBounded(const QUrl& url, qint64 maxBytes);

    UpdatePrompts& m_prompts;
    InstallerLauncher& m_launcher;
    QByteArray m_publicKeyPem;
    QNetworkAccessManager* m_nam;
    CheckRequest m_request;
    QNetworkReply* m_checkReply = nullptr;
    QNetworkReply* m_installerReply = nullptr;
    QNetworkReply* m_signatureReply = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QLockFile> m_folderInUse;  // held while the folder's download runs
    std::unique_ptr<QFile> m_installer;
    bool m_stopped = false;
    bool m_tooLarge = false;
    bool m_downloadShown = false;
};

} // namespace update
