#include "core/services/update_check.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "core/services/signature_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QLockFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace update {

namespace {

constexpr const char* kInstallerName = "update_setup.exe";
constexpr const char* kSignatureSuffix = ".sig";
constexpr const char* kFolderPrefix = "tarvik-update-";
constexpr qint64 kMaxVersionFile = 64 * 1024;
constexpr qint64 kMaxSignature = 16 * 1024;
constexpr qint64 kMaxInstaller = 512LL * 1024 * 1024;
constexpr int kTransferTimeoutMs = 60000;

const char* const kCorrupted = "Update donwload process was cancelled or corrupted.";

bool& plainHttpToLoopback() {
    static bool allow = false;
    return allow;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

// Only https addresses are fetched (plain http to loopback when a test allows it).
std::optional<QString> refuseUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return "Invalid update folder address.";
    if (url.scheme() == "https") return std::nullopt;
    if (url.scheme() == "http" && plainHttpToLoopback() && isLoopbackHost(url.host())) return std::nullopt;
    return "The update folder must be an https address.";
}

QNetworkRequest requestFor(const QUrl& url) {
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setTransferTimeout(kTransferTimeoutMs);
    return r;
}

} // namespace

QString versionFileLine(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    const qsizetype nl = bytes.indexOf('\n');
    return QString::fromUtf8(nl < 0 ? bytes : bytes.left(nl)).trimmed();
}

std::optional<VersionParts> parseVersion(const QString& text) {
    if (!text.startsWith('v')) return std::nullopt;
    const QStringList parts = text.mid(1).split('.');
    if (parts.size() != 3) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    VersionParts v;
    v.major = parts[0].toInt(&ok1);
    v.middle = parts[1].toInt(&ok2);
    v.minor = parts[2].left(2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    return v;
}

bool isNewerVersion(const QString& available, const QString& current) {
    const auto a = parseVersion(available);
    const auto c = parseVersion(current);
    if (!a || !c) return false;
    if (a->major != c->major) return a->major > c->major;
    if (a->middle != c->middle) return a->middle > c->middle;
    return a->minor > c->minor;
}

QString checkDateText(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QString("%1/%2/%3  %4:%5")
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'));
}

UpdateChecker::UpdateChecker(UpdatePrompts& prompts, InstallerLauncher& launcher, QByteArray publicKeyPem,
                             QObject* parent)
    : QObject(parent), m_prompts(prompts), m_launcher(launcher), m_publicKeyPem(std::move(publicKeyPem)),
      m_nam(new QNetworkAccessManager(this)) {}

UpdateChecker::~UpdateChecker() = default;

bool UpdateChecker::busy() const { return m_checkReply || m_installerReply || m_signatureReply; }

void UpdateChecker::allowPlainHttpToLoopbackForTests(bool allow) { plainHttpToLoopback() = allow; }

// A download in progress holds this lock in its folder, so another running Tarvik never removes it.
constexpr const char* kInUseLock = ".in-use";

void UpdateChecker::removeLeftoverDownloads() {
    // The temporary folder can hold thousands of entries: the names are compared as bytes, and only
    // the download folders become paths.
    const QString temp = QDir::tempPath();
    DIR* d = ::opendir(QFile::encodeName(temp).constData());
    if (!d) return;
    QStringList found;
    const std::size_t prefixLength = std::strlen(kFolderPrefix);
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, kFolderPrefix, prefixLength) != 0) continue;
        const QString dir = temp + "/" + QFile::decodeName(e->d_name);
        if (e->d_type == DT_DIR || ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) && QFileInfo(dir).isDir()))
            found << dir;
    }
    ::closedir(d);
    for (const QString& dir : found) {
        if (QFileInfo(dir).ownerId() != uint(::getuid())) continue;
        QLockFile inUse(dir + "/" + kInUseLock);
        inUse.setStaleLockTime(0);  // stale only when its process is gone, however long a download takes
        if (!inUse.tryLock(0)) continue;
        inUse.unlock();
        QDir(dir).removeRecursively();
    }
}

void UpdateChecker::RunUpdateCheck(const CheckRequest& request) {
    if (m_checkReply) return;
    m_request = request;
    const QUrl url(request.updateFolder + request.versionFileName);
    if (const auto refused = refuseUrl(url)) {
        m_prompts.showMessage(pumpText("Error"), pumpText(qPrintable(*refused)), MessageIcon::Error);
        ErrorToFile("RunUpdateCheck: " + *refused);
        emit checkFinished(false);
        return;
    }
    m_checkReply = getBounded(url, kMaxVersionFile);
    connect(m_checkReply, &QNetworkReply::finished, this, &UpdateChecker::onVersionFile);
}

void UpdateChecker::onVersionFile() {
    QNetworkReply* reply = m_checkReply;
    m_checkReply = nullptr;
    reply->deleteLater();
    QString line;
    if (reply->error() == QNetworkReply::NoError) line = versionFileLine(reply->read(kMaxVersionFile));
    else ErrorToFile("RunUpdateCheck: " + reply->errorString());

    // The last-check date records checks that read a version.
    if (!line.isEmpty()) emit checkDateChanged(checkDateText(QDateTime::currentDateTime()));
    if (m_request.adminPanelOpened) {
        m_prompts.showMessage(pumpText("Information"),
                              !line.isEmpty() ? pumpText("www address path is OK.")
                                              : pumpText("Failed. Possible reasons: ") + "\n" +
                                                    pumpText("1) Wrong specified path to update_setup.exe file") + "\n" +
                                                    pumpText("2) 'tarvik_version.txt' file is missing (see attention "
                                                             "section below)."),
                              MessageIcon::Information);
    }
    const QString available = line.isEmpty() ? m_request.currentVersion : line;
    const bool newer = isNewerVersion(available, m_request.currentVersion);
    if (!line.isEmpty() && !parseVersion(line)) ErrorToFile("RunUpdateCheck: unreadable version file");
    if (newer && !m_request.manual && !m_request.notify) {
        // The user asked not to be asked: an automatic check stays silent.
    } else if (newer) {
        bool doNotAsk = false;
        const auto asked = [&] {
            if (doNotAsk) emit doNotAskAgain();
        };
        if (m_request.translationEdition) {
            m_prompts.askYesNo(pumpText("Information"),
                               pumpText("New version is available. Please update instaled Tarvik file (if You have "
                                        "not done it yet) and replace the Tarvik for translations exe file (ONLY) "
                                        "with the one from installation folder."),
                               QString(), pumpText("OK"), pumpText("Do not ask me again"), &doNotAsk);
            asked();
        } else if (m_prompts.askYesNo(pumpText("Information"),
                                      pumpText("New Tarvik version is currently available!!!") + "\n" +
                                          pumpText("Download and start installation?"),
                                      pumpText("Yes"), pumpText("No"), pumpText("Do not ask me again"), &doNotAsk)) {
            asked();
            emit checkFinished(true);
            StartSetupDownload();
            return;
        } else {
            asked();
        }
    } else if (m_request.manual) {
        m_prompts.showMessage(pumpText("Information"), pumpText("New Tarvik version is not available yet."),
                              MessageIcon::Information);
    }
    emit checkFinished(newer);
}

void UpdateChecker::StartSetupDownload() {
    if (m_installerReply || m_signatureReply) return;
    const QUrl url(m_request.updateFolder + kInstallerName);
    if (const auto refused = refuseUrl(url)) {
        m_prompts.showMessage(pumpText("Error"), pumpText(qPrintable(*refused)), MessageIcon::Error);
        ErrorToFile("StartSetupDownload: " + *refused);
        emit downloadFinished(false);
        return;
    }
    // A private folder of our own (mode 0700), never the program folder.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/" + kFolderPrefix + "XXXXXX");
    m_installer = std::make_unique<QFile>(m_folder->filePath(kInstallerName));
    m_folderInUse = std::make_unique<QLockFile>(m_folder->filePath(kInUseLock));
    if (!m_folder->isValid() || !m_folderInUse->tryLock(0) || !m_installer->open(QIODevice::WriteOnly)) {
        failDownload("cannot create the download folder", false, "Can not save the downloaded file.");
        return;
    }
    m_stopped = false;
    m_tooLarge = false;
    m_downloadShown = true;
    m_prompts.showDownload(pumpText("Downloading..."), pumpText("Downloading setup.exe... "),
                           pumpText("Stop") + " / " + pumpText("Close"), [this] { stopDownload(); });
    m_installerReply = m_nam->get(requestFor(url));
    connect(m_installerReply, &QNetworkReply::readyRead, this, &UpdateChecker::onInstallerData);
    connect(m_installerReply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { m_prompts.downloadProgress(received, total); });
    connect(m_installerReply, &QNetworkReply::finished, this, &UpdateChecker::onInstallerFinished);
}

void UpdateChecker::onInstallerData() {
    const QByteArray chunk = m_installerReply->readAll();
    if (m_installer->size() + chunk.size() > kMaxInstaller) {
        m_tooLarge = true;
        m_installerReply->abort();
        return;
    }
    if (m_installer->write(chunk) != chunk.size()) m_installerReply->abort();
}

void UpdateChecker::stopDownload() {
    m_stopped = true;
    if (m_installerReply) m_installerReply->abort();
    if (m_signatureReply) m_signatureReply->abort();
}

void UpdateChecker::onInstallerFinished() {
    QNetworkReply* reply = m_installerReply;
    m_installerReply = nullptr;
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError && !m_tooLarge) {
        const QByteArray rest = reply->readAll();
        if (m_installer->size() + rest.size() > kMaxInstaller) m_tooLarge = true;
        else m_installer->write(rest);
    }
    m_installer->close();
    if (m_stopped) {
        reportStopped();
        return;
    }
    if (m_tooLarge) {
        failDownload("installer larger than allowed", true);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        failDownload(reply->errorString(), false, reply->errorString());
        return;
    }
    const QUrl sigUrl(m_request.updateFolder + kInstallerName + kSignatureSuffix);
    m_signatureReply = getBounded(sigUrl, kMaxSignature);
    connect(m_signatureReply, &QNetworkReply::finished, this, &UpdateChecker::onSignatureFinished);
}

void UpdateChecker::onSignatureFinished() {
    QNetworkReply* reply = m_signatureReply;
    m_signatureReply = nullptr;
    reply->deleteLater();
    if (m_stopped) {
        reportStopped();
        return;
    }
    const QByteArray sig = reply->error() == QNetworkReply::NoError ? reply->read(kMaxSignature) : QByteArray();
    const QString path = m_installer->fileName();
    if (!signature::verifyFile(path, sig, m_publicKeyPem)) {
        failDownload("installer signature does not verify", true);
        return;
    }
    closeDownloadPrompt(true);
    if (!m_launcher.start(path)) {
        failDownload("the installer could not be started", true);
        return;
    }
    // The installer reads its file after we are gone: keep the folder (removed at the next start).
    m_folder->setAutoRemove(false);
    m_installer.reset();
    m_folderInUse.reset();
    m_folder.reset();
    emit downloadFinished(true);
    if (!m_request.adminPanelOpened) {
        emit closeRequested();
    } else {
        m_prompts.showMessage(pumpText("Error"),
                              pumpText("Update install is launch successfully. If You want to proceed, please close "
                                       "Tarvik software."),
                              MessageIcon::Warning);
    }
}

void UpdateChecker::failDownload(const QString& logText, bool showCorrupted, const QString& errorText) {
    closeDownloadPrompt();
    ErrorToFile("StartSetupDownload: " + logText);
    if (showCorrupted) m_prompts.showMessage(pumpText("Information"), pumpText(kCorrupted), MessageIcon::Information);
    else m_prompts.showMessage(pumpText("Error"), pumpText(qPrintable(errorText)), MessageIcon::Error);
    endDownload();
    emit downloadFinished(false);
}

QNetworkReply* UpdateChecker::getBounded(const QUrl& url, qint64 maxBytes) {
    QNetworkReply* reply = m_nam->get(requestFor(url));
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes) reply->abort();
    });
    return reply;
}

void UpdateChecker::reportStopped() {
    closeDownloadPrompt();
    m_prompts.showMessage(pumpText("Error"), pumpText("Update donwload is stopped."), MessageIcon::Warning);
    endDownload();
    emit downloadFinished(false);
}

void UpdateChecker::closeDownloadPrompt(bool completed) {
    if (!m_downloadShown) return;
    m_downloadShown = false;
    if (completed) m_prompts.downloadCompleted();
    else m_prompts.closeDownload();
}

// Drops the downloaded file and its folder.
void UpdateChecker::endDownload() {
    if (m_installer) {
        m_installer->close();
        m_installer->remove();
        m_installer.reset();
    }
    m_folderInUse.reset();
    m_folder.reset();
}

} // namespace update
