#pragma once
// FwUpdateManager: finds newer panel firmware on the firmware server, downloads it after checking
// the signed manifest, streams it to the panel in acknowledged windows of packets, asks the panel
// to reflash, waits for it and keeps the configuration to restore. The server work runs on a
// worker thread and reports back on the UI thread; the device exchange, the timers and the
// answers run on the UI thread. Every step is reported through Indicate (codes below).
#include "features/firmware/fw_files.h"
#include "features/firmware/ftp_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QObject;

namespace usb {
class LinkTimer;
class TimerFactory;
} // namespace usb

namespace fw {

// What Indicate reports.
enum IndicateCode : int {
    kFwChecking = 0,          // the check starts
    kFwNoServer = 1,          // no server answered
    kFwNewer = 2,             // a newer file exists (values: its three numbers)
    kFwNewerListed = 3,       // ... and "updates.txt" lists the device's version
    kFwUpToDate = 4,          // no newer file
    kFwDownloaded = 5,        // the download passed its checks
    kFwDownloadFailed = 6,
    kFwWindowSent = 7,        // a window of packets went out (progress: packet count / next packet)
    kFwWriteOk = 8,           // "writefw:" answered OK
    kFwInstallFailed = 9,
    kFwReflashTimeout = 11,   // the panel did not come back in time
    kFwReflashTick = 12,      // progress 120 / seconds waited
};

struct KeptConfig {
    int row = 0;
    QByteArray image;
};

class FwUpdateManager {
public:
    using ManagerStatusDelegate = std::function<void(int status, int progressMax, int progressValue, QList<int> values)>;
    using FWSendDelegate = std::function<bool(const QByteArray& bytes)>;
    using FWReflashDelegate = std::function<void(int state)>;
    // Runs `work` off the UI thread and then `done` on it; empty: a thread of the manager's own.
    using Runner = std::function<void(std::function<void()> work, std::function<void()> done)>;

    struct Settings {
        QList<FtpEndpoint> servers;
        QByteArray manifestKeyPem;  // the key "manifest.txt.sig" is checked against
        QString downloadFolder;     // private folder (made 0700) of the downloaded file
    };

    static constexpr int kWindowPackets = 8;
    static constexpr int kRespondMs = 3000;
    static constexpr int kBruvaskMs = 3000;
    static constexpr int kReflashTickMs = 1000;
    static constexpr int kReflashTicks = 120;

    FwUpdateManager(FtpClient& ftp, usb::TimerFactory& timers, Settings settings);
    ~FwUpdateManager();
    FwUpdateManager(const FwUpdateManager&) = delete;
    FwUpdateManager& operator=(const FwUpdateManager&) = delete;

    ManagerStatusDelegate Indicate;
    FWSendDelegate SendData;
    FWReflashDelegate Reflashing;
    Runner runner;

    // Starts the check of the folder for a device's version text; false when the text does not
    // parse or a server job still runs.
    bool RunFwCheckForDevice(const QString& folderName, const QString& versionText);
    // Downloads the candidate the check found; false when there is none or a job still runs.
    bool RunFwFileDownload();
    // Checks the downloaded file again and sends "datafw:<size>" and the first window.
    bool RunFwFileInstall();
    // A device line holding "datafw:", "bruvaskstatus:" or "writefw:".
    void ParseMessages(const QByteArray& line);
    // Keeps the configuration across the reflash and starts the reflash wait.
    bool SaveCurrentConfig(int row, const QByteArray& image);
    // The kept configuration when the device (folder and version text) is the one flashed.
    std::optional<KeptConfig> GetConfigForCurrentDev(const QString& folderName, const QString& versionText) const;
    static std::optional<FwVersionNumbers> ParseVersionString(const QString& text) { return fw::ParseVersionString(text); }

    // The configuration must be rewritten after the reflash; asking ends the reflash wait.
    bool IsRewriteNeeded();
    void stopReflashWait();
    bool BruvaskStatus() const { return bruvaskstatus_; }
    bool IsRewriteNeededPeek() const { return isConfigNewStructure_; }
    bool serverJobRunning() const { return jobRunning_; }
    bool installing() const { return !fwDataBuffer_.empty() || awaitingWrite_; }

    QString deviceName() const { return deviceName_; }
    QString fileName() const { return fileName_; }
    FwVersionNumbers version() const { return fw_; }
    int activeServerId() const { return activeServerId_; }
    QString downloadPath() const;

private:
    struct CheckResult;
    struct DownloadResult;
    void runJob(std::function<void()> work, std::function<void()> done);
    void finishCheck(const CheckResult& r);
    void finishDownload(const DownloadResult& r);
    void sendWindow();
    void respondTimeout();
    void sendWriteFw();
    void dropPackets();
    void reflashTick();
    void indicate(int code, int max = 0, int value = 0, QList<int> values = {});
    bool send(const QByteArray& bytes);

    FtpClient& ftp_;
    Settings settings_;
    std::unique_ptr<QObject> context_;  // the UI thread's end of the worker's results
    std::thread worker_;
    bool jobRunning_ = false;

    int activeServerId_ = -1;
    QString deviceName_;
    QString fileName_;
    FwVersionNumbers fw_;
    bool haveCandidate_ = false;
    bool isConfigNewStructure_ = false;
    bool bruvaskstatus_ = false;
    std::optional<ManifestEntry> verified_;  // the manifest line the download matched

    std::vector<QByteArray> fwDataBuffer_;
    int FwPacketId_ = 0;
    int sentPacketsCount_ = 0;
    int fwRespondCounter_ = 0;
    bool isDataFwPending_ = false;
    bool awaitingWrite_ = false;

    std::optional<KeptConfig> kept_;
    int reflashCounter_ = 0;

    std::unique_ptr<usb::LinkTimer> FWRespondtimer_;
    std::unique_ptr<usb::LinkTimer> GetBruvasktimer_;
    std::unique_ptr<usb::LinkTimer> Reflashtimer_;
};

} // namespace fw
