/*
 * Takes a device through a firmware update: check the server for a newer version, download and
 * verify the file, send it to the panel in windows of packets, then wait for the restart with the
 * configuration kept. Check and download run as background jobs that fill a shared result, and
 * their finish step alone moves it into the members. Each stage needs the one before: a download
 * needs a candidate, an install needs verified_. While installing, ParseMessages and the timers
 * drive the exchange, and progress goes out through Indicate.
 */
#include "features/firmware/fw_update_manager.h"

#include "core/error_log.h"
#include "core/services/signature_check.h"
#include "link/usb/link_timer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace fw {

namespace {

// These limits bound what a server can make the program hold in memory, since the small files are
// read whole.
constexpr qint64 kMaxManifestBytes = 64 * 1024;
constexpr qint64 kMaxSignatureBytes = 4 * 1024;
constexpr qint64 kMaxUpdatesBytes = 64 * 1024;
// The local name is fixed, so a new download replaces the last one and the server's file name
// takes no part in the local path.
const char* const kFileName = "firmware.bin";

// The closing slash is needed: listNames expects it, and file names are appended directly.
QString serverFolder(const QString& deviceName) { return QStringLiteral("firmware/") + deviceName + u'/'; }

void logError(const QString& what) { ErrorToFile(QStringLiteral("Firmware update: ") + what); }

// A small file of the server into memory.
bool fetchSmall(FtpClient& ftp, const FtpEndpoint& server, const QString& path, bool text, qint64 max,
                QByteArray& out, QString& error) {
    // A second attempt must not append to what a failed one left behind.
    out.clear();
    return ftp.retrieve(server, path, text, max, [&out](const char* d, qsizetype n) {
        out.append(d, n);
        return true;
    }, error);
}

// The private folder of the download: made, and closed to others.
bool preparePrivateFolder(const QString& folder) {
    // mkpath also succeeds for a folder that already exists, so its permissions are tightened
    // again on every download.
    if (!QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// Written by the job and read by finishCheck afterwards. The starting values stand for "no server
// answered", so the job can simply return in that case.
struct FwUpdateManager::CheckResult {
    int code = kFwNoServer;
    int server = -1;
    ListingChoice choice;
};

// error holds the reason of the last failed attempt and means nothing once ok is true.
struct FwUpdateManager::DownloadResult {
    bool ok = false;
    QString error;
    ManifestEntry entry;
};

FwUpdateManager::FwUpdateManager(FtpClient& ftp, usb::TimerFactory& timers, Settings settings)
    : ftp_(ftp), settings_(std::move(settings)), context_(std::make_unique<QObject>()),
      FWRespondtimer_(timers.create()), GetBruvasktimer_(timers.create()), Reflashtimer_(timers.create()) {
    FWRespondtimer_->onTimeout = [this] { respondTimeout(); };
    GetBruvasktimer_->onTimeout = [this] { sendWriteFw(); };
    Reflashtimer_->onTimeout = [this] { reflashTick(); };
}

// Cancel has to come before join: the worker may sit in a blocking transfer, and join would
// otherwise wait until that ended by itself.
FwUpdateManager::~FwUpdateManager() {
    ftp_.cancel();
    if (worker_.joinable()) worker_.join();
}

QString FwUpdateManager::downloadPath() const {
    return QDir(settings_.downloadFolder).filePath(QString::fromLatin1(kFileName));
}

void FwUpdateManager::indicate(int code, int max, int value, QList<int> values) {
    if (Indicate) Indicate(code, max, value, std::move(values));
}

bool FwUpdateManager::send(const QByteArray& bytes) { return SendData && SendData(bytes); }

// Runs work in the background and done afterwards. A set runner takes over both; otherwise a
// thread does the work and queues finish to the thread context_ lives on, so done can change
// members without a lock. Callers must test jobRunning_ first.
void FwUpdateManager::runJob(std::function<void()> work, std::function<void()> done) {
    jobRunning_ = true;
    auto finish = [this, done = std::move(done)] {
        // Cleared before done runs, so a handler told of the result can start the next job at
        // once.
        jobRunning_ = false;
        done();
    };
    if (runner) {
        runner(std::move(work), std::move(finish));
        return;
    }
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (worker_.joinable()) worker_.join();  // the last job has already reported
    QPointer<QObject> ctx = context_.get();
    worker_ = std::thread([work = std::move(work), finish = std::move(finish), ctx]() mutable {
        work();
        // Dropped with the context when the manager is gone before the result arrives.
        if (ctx) QMetaObject::invokeMethod(ctx.data(), std::move(finish), Qt::QueuedConnection);
    });
}

// Returns false, with nothing changed, while a job runs or when the version text cannot be parsed.
// True means only that the check has begun; its result comes through Indicate.
bool FwUpdateManager::RunFwCheckForDevice(const QString& folderName, const QString& versionText) {
    if (jobRunning_) return false;
    const auto device = fw::ParseVersionString(versionText);
    if (!device) return false;
    deviceName_ = versionText.contains(QStringLiteral("Bruvask")) ? QStringLiteral("Bruvask") : folderName;
    fw_ = *device;
    // Forgets the previous check and download, so an older file cannot be installed for the device
    // now being checked.
    haveCandidate_ = false;
    isConfigNewStructure_ = false;
    verified_.reset();
    indicate(kFwChecking);

    // Shared by both lambdas, which outlive this call. The job also gets copies of the servers,
    // folder and version, so it does not read members that may change meanwhile.
    auto result = std::make_shared<CheckResult>();
    const QList<FtpEndpoint> servers = settings_.servers;
    const QString folder = serverFolder(deviceName_);
    const FwVersionNumbers dev = *device;
    runJob(
        [this, result, servers, folder, dev] {
            QStringList names;
            // Two rounds over the servers, with a short pause between them. The first server that
            // answers is used, even when its listing holds nothing suitable, which then counts as
            // up to date.
            for (int attempt = 0; attempt < 2 && result->server < 0; ++attempt) {
                if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                for (int i = 0; i < servers.size(); ++i) {
                    QString error;
                    names.clear();
                    if (ftp_.listNames(servers[i], folder, names, error)) {
                        result->server = i;
                        break;
                    }
                    logError(QStringLiteral("listing of server %1 failed: %2").arg(i + 1).arg(error));
                }
            }
            if (result->server < 0) return;
            result->choice = chooseCandidate(names, dev);
            if (!result->choice.newer) {
                result->code = kFwUpToDate;
                return;
            }
            result->code = kFwNewer;
            // From here on the code is already kFwNewer, so a missing or unreadable "updates.txt"
            // leaves an ordinary update on offer.
            if (!result->choice.hasUpdatesFile) return;
            QByteArray updates;
            QString error;
            if (!fetchSmall(ftp_, servers[result->server], folder + QStringLiteral("updates.txt"), true,
                            kMaxUpdatesBytes, updates, error)) {
                logError(QStringLiteral("updates.txt: ") + error);
                return;
            }
            // The search is for the version the device has now, not the candidate's: a device at
            // 2.5.3 with language 1 looks for ".V2.05.03.01.bin".
            if (QString::fromLatin1(updates).contains(updatesLineFor(dev))) result->code = kFwNewerListed;
        },
        [this, result] { finishCheck(*result); });
    return true;
}

void FwUpdateManager::finishCheck(const CheckResult& r) {
    activeServerId_ = r.server;
    if (r.code == kFwNewer || r.code == kFwNewerListed) {
        haveCandidate_ = true;
        fileName_ = r.choice.fileName;
        isConfigNewStructure_ = r.choice.configNewStructure;
        // fw_ now holds the version the device should report after the update. The language stays
        // the device's own, and GetConfigForCurrentDev compares against all four numbers.
        fw_.major = r.choice.version.major;
        fw_.middle = r.choice.version.middle;
        fw_.minor = r.choice.version.minor;
        indicate(r.code, 3, 1, {fw_.major, fw_.middle, fw_.minor});
        return;
    }
    indicate(r.code);
}

// Fetches the candidate from the same server that listed it. Returns false without starting when a
// job runs or no candidate is known.
bool FwUpdateManager::RunFwFileDownload() {
    if (jobRunning_ || !haveCandidate_ || activeServerId_ < 0 || activeServerId_ >= settings_.servers.size())
        return false;
    // Withdrawn before the job starts, as the job removes the old file; an install asked for
    // meanwhile is refused.
    verified_.reset();
    auto result = std::make_shared<DownloadResult>();
    const FtpEndpoint server = settings_.servers[activeServerId_];
    const QString folder = serverFolder(deviceName_);
    const QString name = fileName_;
    const QString downloadFolder = settings_.downloadFolder;
    const QString path = downloadPath();
    const QByteArray key = settings_.manifestKeyPem;
    runJob(
        [this, result, server, folder, name, downloadFolder, path, key] {
            // Failures of the transfer or of writing use continue and get a second attempt. Failed
            // checks return at once.
            for (int attempt = 0; attempt < 2 && !result->ok; ++attempt) {
                QFile::remove(path);
                QByteArray manifest, sig;
                QString error;
                // Fetched as binary, because the signature covers the exact bytes and an ASCII
                // transfer may change line ends.
                if (!fetchSmall(ftp_, server, folder + QStringLiteral("manifest.txt"), false, kMaxManifestBytes,
                                manifest, error)) {
                    result->error = QStringLiteral("manifest.txt: ") + error;
                    continue;
                }
                if (!fetchSmall(ftp_, server, folder + QStringLiteral("manifest.txt.sig"), false, kMaxSignatureBytes,
                                sig, error)) {
                    result->error = QStringLiteral("manifest.txt.sig: ") + error;
                    continue;
                }
                // The checks below are not retried: the same files give the same answer.
                if (!signature::verify(manifest, sig, key)) {
                    result->error = QStringLiteral("the signature of manifest.txt is not valid");
                    return;
                }
                const auto entries = parseManifest(manifest, &error);
                if (!entries) {
                    result->error = error;
                    return;
                }
                // The name chosen from the unsigned listing must also appear in the signed
                // manifest, which supplies the size and hash to expect.
                const auto entry = manifestEntryFor(*entries, name);
                if (!entry) {
                    result->error = QStringLiteral("manifest.txt has no line for ") + name;
                    return;
                }
                // An empty file would give no packets, and a larger one would overrun the 16-bit
                // packet number.
                if (entry->size > kMaxFirmwareBytes || entry->size == 0) {
                    result->error = QStringLiteral("%1 is %2 bytes, more than the packets can carry")
                                        .arg(name).arg(entry->size);
                    return;
                }
                if (!preparePrivateFolder(downloadFolder)) {
                    result->error = QStringLiteral("the download folder cannot be made private");
                    return;
                }
                QFile out(path);
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                    result->error = QStringLiteral("the download file cannot be written");
                    return;
                }
                QCryptographicHash sha(QCryptographicHash::Sha256);
                qint64 size = 0;
                bool written = true;
                // One byte more than the manifest says is taken, so a longer file is named as a size mismatch.
                const bool got = ftp_.retrieve(server, folder + name, false, entry->size + 1, [&](const char* d, qsizetype n) {
                    // The hash is built from the same blocks that are written, so the file need
                    // not be read back here.
                    sha.addData(QByteArrayView(d, n));
                    size += n;
                    // A short write returns false, which stops the transfer; written then tells
                    // this case from a network error.
                    written = out.write(d, n) == n;
                    return written;
                }, error);
                out.close();
                if (!got || !written) {
                    QFile::remove(path);
                    result->error = name + QStringLiteral(": ") + (written ? error : QStringLiteral("write failed"));
                    continue;
                }
                if (size != entry->size) {
                    QFile::remove(path);
                    result->error = QStringLiteral("the size of %1 does not match manifest.txt").arg(name);
                    return;
                }
                // Both sides are the raw 32 bytes, so the letter case of the manifest's hex digits
                // does not matter.
                if (sha.result() != entry->sha256) {
                    QFile::remove(path);
                    result->error = QStringLiteral("the SHA-256 of %1 does not match manifest.txt").arg(name);
                    return;
                }
                result->entry = *entry;
                result->ok = true;
            }
        },
        [this, result] { finishDownload(*result); });
    return true;
}

// The reason for a failure goes to the error log, while the listener gets just the code. verified_
// is set here and nowhere else, which makes it the proof that size and hash matched.
void FwUpdateManager::finishDownload(const DownloadResult& r) {
    if (!r.ok) {
        QFile::remove(downloadPath());
        logError(r.error);
        indicate(kFwDownloadFailed);
        return;
    }
    verified_ = r.entry;
    indicate(kFwDownloaded, 3, 2);
}

// Reads and checks the file, cuts it into packets, announces the size and sends the first window
// without waiting for an answer. A true result means the sending has begun; the outcome comes
// later through Indicate.
bool FwUpdateManager::RunFwFileInstall() {
    if (!verified_) {
        logError(QStringLiteral("no verified download to install"));
        return false;
    }
    QFile in(downloadPath());
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxFirmwareBytes) {
        logError(QStringLiteral("the downloaded file cannot be read"));
        return false;
    }
    const QByteArray file = in.readAll();
    in.close();
    // Checked again: the file waited on disk since the download.
    if (file.isEmpty() || file.size() != verified_->size ||
        QCryptographicHash::hash(file, QCryptographicHash::Sha256) != verified_->sha256) {
        logError(QStringLiteral("the downloaded file no longer matches manifest.txt"));
        QFile::remove(downloadPath());
        verified_.reset();
        return false;
    }
    fwDataBuffer_ = buildFwPackets(file);
    if (fwDataBuffer_.empty()) return false;
    // The counters are reset before anything is sent, so an earlier install that ended halfway
    // leaves no trace in this one.
    FwPacketId_ = 0;
    sentPacketsCount_ = 0;
    isDataFwPending_ = false;
    awaitingWrite_ = false;
    fwRespondCounter_ = 0;
    // The size announced is that of the file, not of the escaped packets: 300 bytes give
    // "datafw:300" and a CR.
    if (!send(QByteArray("datafw:") + QByteArray::number(file.size()) + '\r')) {
        dropPackets();
        return false;
    }
    sendWindow();
    return true;
}

// Sends the next window and starts the wait for its answer. If a window were 10 packets, 25
// packets would go as 10, 10 and 5; the fourth call finds none left and moves on to the write
// step.
void FwUpdateManager::sendWindow() {
    const int count = int(fwDataBuffer_.size());
    indicate(kFwWindowSent, count, FwPacketId_);
    int sent = 0;
    while (sent < kWindowPackets && FwPacketId_ < count) {
        send(fwDataBuffer_[std::size_t(FwPacketId_)]);
        ++FwPacketId_;
        ++sent;
    }
    if (sent > 0) {
        // An empty window keeps the count of the last one: a lost "writefw" answer sends it again.
        sentPacketsCount_ = sent;
        isDataFwPending_ = true;
        FWRespondtimer_->start(kRespondMs);
        return;
    }
    // Switches ParseMessages over: "datafw:" answers are now ignored and a "writefw:" answer is
    // accepted. The status is asked first, and if no answer comes, GetBruvasktimer_ sends the
    // write command anyway.
    awaitingWrite_ = true;
    send(QByteArray("getbruvaskstatus\r"));
    GetBruvasktimer_->start(kBruvaskMs);
}

// Handles a missing answer to a window or to the write command. The counter is tested before it is
// raised, so six time-outs in a row send again and the seventh gives up; an accepted window sets
// it back to 0.
void FwUpdateManager::respondTimeout() {
    if (fwRespondCounter_ > 5) {
        logError(QStringLiteral("the panel stopped answering the packets"));
        dropPackets();
        indicate(kFwInstallFailed);
        return;
    }
    ++fwRespondCounter_;
    if (!isDataFwPending_) return;
    // A resent window is answered with "datafw:", which would be ignored while this is set.
    awaitingWrite_ = false;
    // Steps back to the start of the last window. With 25 packets and a last window of 5, a lost
    // write answer goes from 25 back to 20; once those 5 are accepted, the status and write steps
    // follow again.
    FwPacketId_ = std::max(0, FwPacketId_ - sentPacketsCount_);
    sendWindow();
}

// Reached from the status answer or from its time-out. The response timer covers the write command
// just as it covers a window.
void FwUpdateManager::sendWriteFw() {
    send(QByteArray("writefw\r"));
    FWRespondtimer_->start(kRespondMs);
}

// Ends the exchange with the panel. verified_ and the downloaded file stay, so the install can be
// started again without a new download.
void FwUpdateManager::dropPackets() {
    FWRespondtimer_->stop();
    GetBruvasktimer_->stop();
    fwDataBuffer_.clear();
    FwPacketId_ = 0;
    sentPacketsCount_ = 0;
    isDataFwPending_ = false;
    awaitingWrite_ = false;
}

// Takes one line from the panel and matches it to the step in progress. An answer counts only
// while the timer waiting for it runs, so late or unexpected lines change nothing.
void FwUpdateManager::ParseMessages(const QByteArray& line) {
    if (const qsizetype at = line.indexOf("writefw:"); at >= 0 && awaitingWrite_) {
        if (!FWRespondtimer_->isActive()) return;
        const bool ok = line.mid(at).toUpper().contains("OK");
        // The timers are stopped and the packets dropped before the callbacks run, so these find
        // the exchange already closed.
        dropPackets();
        if (ok) {
            if (Reflashing) Reflashing(1);
            indicate(kFwWriteOk);
        } else {
            logError(QStringLiteral("the panel refused the write command"));
            indicate(kFwInstallFailed);
        }
        return;
    }
    if (const qsizetype at = line.indexOf("bruvaskstatus:"); at >= 0) {
        if (!GetBruvasktimer_->isActive()) return;
        GetBruvasktimer_->stop();
        // The status is only recorded; the write command follows whatever its value is.
        bruvaskstatus_ = line.contains("bruvaskstatus:1");
        sendWriteFw();
        return;
    }
    if (const qsizetype at = line.indexOf("datafw:"); at >= 0) {
        if (!FWRespondtimer_->isActive() || fwDataBuffer_.empty() || awaitingWrite_) return;
        const QByteArray answer = line.mid(at).toUpper();
        // Has to come before the general ERROR test, which would end the install. The timer keeps
        // running, so respondTimeout repeats the window.
        if (answer.contains("ERROR:3") || answer.contains("ERROR:5")) return;  // the time-out resends
        if (answer.contains("ERROR")) {
            logError(QStringLiteral("the panel refused a packet window: ") + QString::fromLatin1(line.trimmed()));
            dropPackets();
            indicate(kFwInstallFailed);
            return;
        }
        if (answer.contains("OK")) {
            // Stopped explicitly because sendWindow restarts it only when packets are left;
            // otherwise it would fire during the status query.
            FWRespondtimer_->stop();
            fwRespondCounter_ = 0;
            sendWindow();
        }
    }
}

// Keeps one configuration, replacing any earlier one, and starts the wait for the panel's restart.
// An empty image is refused and leaves the kept one and a running wait alone.
bool FwUpdateManager::SaveCurrentConfig(int row, const QByteArray& image) {
    if (image.isEmpty()) return false;
    kept_ = KeptConfig{row, image};
    reflashCounter_ = 0;
    indicate(kFwReflashTick, kReflashTicks, 0);
    Reflashtimer_->start(kReflashTickMs);
    return true;
}

// Each tick starts the timer for the next. Progress is shown for ticks 1 to kReflashTicks; the one
// after reports the time-out and starts no further timer. The kept configuration stays available.
void FwUpdateManager::reflashTick() {
    ++reflashCounter_;
    if (reflashCounter_ > kReflashTicks) {
        if (Reflashing) Reflashing(0);
        indicate(kFwReflashTimeout);
        return;
    }
    indicate(kFwReflashTick, kReflashTicks, reflashCounter_);
    Reflashtimer_->start(kReflashTickMs);
}

// More than a query: asking also ends the restart wait, so no later tick reports a time-out.
bool FwUpdateManager::IsRewriteNeeded() {
    stopReflashWait();
    return isConfigNewStructure_;
}

void FwUpdateManager::stopReflashWait() { Reflashtimer_->stop(); }

// Gives the kept configuration back only to a device with the same folder name and exactly the
// version in fw_, language included. After a check that found an update, that is the new version,
// so a panel still on its old firmware gets none.
std::optional<KeptConfig> FwUpdateManager::GetConfigForCurrentDev(const QString& folderName,
                                                                  const QString& versionText) const {
    if (!kept_) return std::nullopt;
    // Must follow the same naming rule as RunFwCheckForDevice, or the comparison with deviceName_
    // would fail.
    const QString name = versionText.contains(QStringLiteral("Bruvask")) ? QStringLiteral("Bruvask") : folderName;
    if (name != deviceName_) return std::nullopt;
    const auto v = fw::ParseVersionString(versionText);
    if (!v || !(*v == fw_)) return std::nullopt;
    return kept_;
}

} // namespace fw
