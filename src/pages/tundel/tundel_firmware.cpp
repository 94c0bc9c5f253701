/*
 * Runs the firmware update of the panel on USB, standing between the menu, the update manager and
 * the page record. RunFwUpdateManager creates the manager on the first check, and the manager
 * reports back through callbacks that become page states, outgoing packets and the reflash state.
 * The configuration is kept as an image before the reflash, then put back into MAIN and the page
 * once the panel has returned, and written to it if the manager asks for that.
 * HidFirmwareIsReflashingStateId ties the steps together. Until a manager exists, the later steps
 * do nothing or return false.
 */
#include "pages/tundel/tundel_firmware.h"

#include "core/device_page_record.h"
#include "core/error_log.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_texts.h"
#include "core/pump/window_state.h"
#include "link/usb/link_timer.h"
#include "pages/tundel/tundel_module.h"
#include "texts/text_tables.h"

#include <cstring>

namespace {

// Values of HidFirmwareIsReflashingStateId: 84 while the reflash and the rewrite after it are
// under way, 3 once FwUpdateHIDPassword has dropped the remembered password. Any value but zero
// holds off automatic checks.
constexpr int kReflashing = 84;
constexpr int kPasswordAgain = 3;

QString versionTextOf(const DevicePageRecord& r) {
    const auto t = fieldText(r.FwVersionText);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

} // namespace

// No manager is made yet; its settings are fetched when the first check starts.
TundelFirmware::TundelFirmware(TundelFirmwarePorts ports, std::unique_ptr<fw::FtpClient> ftp,
                               std::unique_ptr<usb::TimerFactory> timers)
    : p_(std::move(ports)), ftp_(std::move(ftp)), timers_(std::move(timers)) {}

// The manager works with *ftp_ and *timers_, and its callbacks capture this, so it must end while
// the other members still exist.
TundelFirmware::~TundelFirmware() {
    manager_.reset();  // cancels and joins its worker before the client goes
}

bool TundelFirmware::RunFwUpdateManager(const QString& folderName, const QString& versionText, bool automatic) {
    // The read after a reflash does not start another check: the manager still restores.
    if (automatic && p_.state->HidFirmwareIsReflashingStateId != 0) return false;
    // Later checks reuse the same manager, so the settings are read only once, at its creation.
    if (!manager_) {
        manager_ = std::make_unique<fw::FwUpdateManager>(*ftp_, *timers_, p_.settings ? p_.settings()
                                                                                      : fw::FwUpdateManager::Settings{});
        manager_->Indicate = [this](int status, int max, int value, QList<int> values) {
            RenewFWmanagerStatus(status, max, value, values);
        };
        // A missing port counts as a failed send.
        manager_->SendData = [this](const QByteArray& bytes) { return p_.sendData && p_.sendData(bytes); };
        manager_->Reflashing = [this](int state) { FirmwareReflashState(state); };
    }
    const DevicePageRecord& r = p_.buf->records[kUsbRecord];
    // A nonzero ModelVariant overrides the caller's folder name.
    const QString folder = r.ModelVariant != 0 ? QStringLiteral("Bruvask") : folderName;
    // Set before the start so that it already holds while the check begins; the menu item ignores
    // clicks as long as it is set. A check that cannot start clears it again below.
    p_.state->AutoCheckingFw = automatic;
    const bool started = manager_->RunFwCheckForDevice(folder, versionText);
    if (!started) {
        p_.state->AutoCheckingFw = false;
        ErrorToFile(QStringLiteral("Firmware update: the version \"%1\" cannot be checked").arg(versionText));
    }
    return started;
}

void TundelFirmware::refuse(const QString& text) {
    if (p_.message) p_.message(MsgIcon::Warning, texts::tool(281), text);
}

void TundelFirmware::checkFirmwareUpdatesToolStripMenuItem_Click() {
    // A click during an automatic check is dropped without a message. The refusals after it are
    // tried in order, and only the first that applies is shown.
    if (p_.state->AutoCheckingFw) return;
    const DevicePageRecord& r = p_.buf->records[kUsbRecord];
    if (p_.remotePageShown && p_.remotePageShown()) return refuse(texts::field("notAvailableForGPRS_str"));
    if (p_.state->ValueChangeAuto == 1) return refuse(texts::tool(283));
    if (r.ConnState != 1) return refuse(texts::field("CoNotSetMsg_str"));
    if (r.ConfigPresent == 0) return refuse(texts::tool(284));
    // Row 5 qualifies only with a nonzero FeatureLevel, rows from 7 up regardless of it: row 5
    // with level 0 is refused, row 8 passes.
    const bool upgradable =
        r.DeviceCode == kDeviceCodeTundel && ((r.LayoutIndex == 5 && r.FeatureLevel != 0) || r.LayoutIndex >= 7);
    if (!upgradable) return refuse(texts::tool(282));
    if (manager_ && (manager_->serverJobRunning() || manager_->installing())) return;
    if (r.LayoutIndex >= 7) {
        // The status gate first; its answer (or the busy timer) starts the manager (action 23).
        if (!p_.sendLine || !p_.sendLine(QByteArray("getgprscfgstatus\r"))) return;
        // Set only after the line went out, so a failed send leaves no action pending.
        p_.state->FlagReadOrWrite = kActFirmwareUpdate;
        if (p_.startRequestBusy) p_.startRequestBusy(1000);
        return;
    }
    // Only row 5 gets this far, since higher rows have returned above to wait for their answer.
    if (RunFwUpdateManager(QStringLiteral("Tundel"), versionTextOf(r), false)) {
        if (p_.pageStatus) p_.pageStatus(false);
    } else if (p_.message) {
        p_.message(MsgIcon::Warning, pumpText("Warning"), pumpText("Failed to run device firmware manager."));
    }
}

void TundelFirmware::RenewFWmanagerStatus(int status, int max, int value, const QList<int>& values) {
    DevicePageRecord& r = p_.buf->records[kUsbRecord];
    // The first three numbers are the offered version. Fewer than three count as unknown, which
    // leads to the states that call for a newer tool.
    const auto known = [&] { return values.size() >= 3 && IsTundelFwVersionAvailable(values[0], values[1], values[2]); };
    switch (status) {
    case fw::kFwChecking: return postPageState(r, PageStateCode::FwRequestingInfo);
    case fw::kFwNoServer: return postPageState(r, PageStateCode::FwValidationFailed);
    case fw::kFwNewer:
        postProgress(r, max, value);
        return postPageState(r, known() ? PageStateCode::FwNewAvailable : PageStateCode::FwNeedsToolUpgrade);
    case fw::kFwNewerListed:
        postProgress(r, max, value);
        return postPageState(r, known() ? PageStateCode::FwUpgradeRecommended
                                        : PageStateCode::FwRecommendedNeedsToolUpgrade);
    case fw::kFwUpToDate: return postPageState(r, PageStateCode::FwUpToDate);
    case fw::kFwDownloaded:
        postProgress(r, max, value);
        return postPageState(r, PageStateCode::FwInstalling);
    case fw::kFwDownloadFailed: return postPageState(r, PageStateCode::FwDownloadFailed);
    // These two only move the progress; the page state stays as it is.
    case fw::kFwWindowSent:
    case fw::kFwReflashTick: return postProgress(r, max, value);
    case fw::kFwWriteOk: return postPageState(r, PageStateCode::FwReflashing);
    case fw::kFwInstallFailed: return postPageState(r, PageStateCode::FwInstallFailed);
    case fw::kFwReflashTimeout: return postPageState(r, PageStateCode::FwUpgradeFailed);
    default: return;
    }
}

void TundelFirmware::FirmwareReflashState(int state) {
    // State 1 is stored as 84 and others unchanged, so a 0 allows automatic checks again.
    p_.state->HidFirmwareIsReflashingStateId = state == 1 ? kReflashing : state;
}

bool TundelFirmware::UpgradeCurrentDeviceFw(int /*connection*/) {
    if (!manager_) return false;
    // The backup is only an offer: the download below starts whatever the answer, and also when no
    // question can be asked.
    if (manager_->IsRewriteNeededPeek() && p_.askYesNo &&
        p_.askYesNo(pumpText("Warning"), pumpText("It is recommended to save a backup file for Your current "
                                                  "configuration.") +
                                             QStringLiteral("\n\n") + pumpText("Save configuration to a file?"))) {
        if (p_.saveConfigFile) p_.saveConfigFile();
    }
    return manager_->RunFwFileDownload();
}

bool TundelFirmware::RunFwUploadToDevice() { return manager_ && manager_->RunFwFileInstall(); }

bool TundelFirmware::SaveCurrentConfigForFWManager(int connection) {
    // Connection 1 selects record 1, and any other number record 0.
    DevicePageRecord& r = p_.buf->records[connection == 1 ? 1 : 0];
    TundelModule* t = p_.tundel ? p_.tundel() : nullptr;
    if (!manager_ || !t || r.DeviceCode != kDeviceCodeTundel) return false;
    // Done ahead of the build, because the image is kept as built and not altered later.
    t->setSmsEventReport(manager_->BruvaskStatus());
    const std::size_t size = ConfigToDataBufTundel(t->context(), r.LayoutIndex, connection);
    if (size == 0) {
        ErrorToFile(QStringLiteral("Firmware update: row %1 has no layout to keep").arg(r.LayoutIndex));
        return false;
    }
    // This QByteArray constructor copies the bytes, so the kept image does not change when
    // ConfigImage is rebuilt.
    return manager_->SaveCurrentConfig(r.LayoutIndex,
                                       QByteArray(reinterpret_cast<const char*>(r.ConfigImage), qsizetype(size)));
}

bool TundelFirmware::LoadConfigOnCurrentDevFWManager(int connection) {
    DevicePageRecord& r = p_.buf->records[connection == 1 ? 1 : 0];
    TundelModule* t = p_.tundel ? p_.tundel() : nullptr;
    if (!manager_ || !t || r.DeviceCode != kDeviceCodeTundel) return false;
    // Looked up by the version the panel reports now; no result means it did not come back with
    // the expected firmware.
    const auto kept = manager_->GetConfigForCurrentDev(QStringLiteral("Tundel"), versionTextOf(r));
    if (!kept) {
        ErrorToFile(QStringLiteral("Firmware update: the panel came back with %1, not the version flashed")
                        .arg(versionTextOf(r)));
        return false;
    }
    // The image is read by the row it was saved with, which may differ from the row the panel has
    // after the update.
    const auto layout = tundelLayoutOfRow(kept->row);
    const auto size = layout ? tundelLayoutSize(*layout) : std::nullopt;
    if (!size || std::size_t(kept->image.size()) != *size) return false;
    TundelContext& ctx = t->context();
    // Clears what a longer earlier image left behind. The size was compared before this, so a
    // mismatch leaves ReceiveArea alone.
    std::memset(ctx.buf.ReceiveArea, 0, kAreaSize);
    std::memcpy(ctx.buf.ReceiveArea, kept->image.constData(), *size);
    const bool loading = ctx.host.loadingConfig();
    ctx.host.setLoadingConfig(true);
    // Tells the sections during the refresh which row the image came from; 255 afterwards means no
    // other row.
    ctx.loadingOtherVersion = kept->row;
    const int result = tundel_RefreshValues(ctx, r, *layout);
    ctx.loadingOtherVersion = 255;
    ctx.host.setLoadingConfig(loading);
    if (result != 0) return false;
    // When a rewrite is needed, the state stays at 84 and the settings are written, and success is
    // not posted here. Otherwise the restore ends the upgrade.
    if (manager_->IsRewriteNeeded()) {
        p_.state->HidFirmwareIsReflashingStateId = kReflashing;
        if (p_.writeSettings) p_.writeSettings();
    } else {
        postPageState(r, PageStateCode::FwUpgradeOk);
    }
    return true;
}

void TundelFirmware::resetReflashState() {
    if (manager_) manager_->stopReflashWait();
}

void TundelFirmware::FwUpdateHIDPassword() {
    if (!manager_ || !manager_->IsRewriteNeeded()) return;
    if (p_.clearUsbPassword) p_.clearUsbPassword();
    // Only 84 moves on to 3, so a state set by another step is not overwritten.
    if (p_.state->HidFirmwareIsReflashingStateId == kReflashing) p_.state->HidFirmwareIsReflashingStateId = kPasswordAgain;
}

void TundelFirmware::ParseFWManagerResponse(const QByteArray& line, int connection) {
    // Only lines from USB (connection 0) reach the manager, and none while a pre-write check is
    // waiting for its answer.
    if (connection != 0 || !manager_ || p_.state->FlagReadOrWrite == kActPreWriteCheck) return;
    // The keywords may stand anywhere in the line, not just at its start.
    if (line.contains("datafw:") || line.contains("writefw:") || line.contains("bruvaskstatus:"))
        manager_->ParseMessages(line);
}
