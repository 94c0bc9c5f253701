#include "core/pump/status_pump.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_texts.h"

#include <cstring>
#include <exception>
#include <optional>

namespace {

QString tr2(const char* a, const char* b) { return pumpText(a) + pumpText(b); }

bool isDeviceWindowModel(std::uint8_t code) { return code == devcode::Mavlet || code == devcode::Korvin; }

bool showsCloudNotification(std::uint8_t code) {
    return code == devcode::Velmora || code == devcode::Morvik || code == devcode::Talvane ||
           code == devcode::Sokira || code == devcode::Tundel;
}

bool hasWirelessModeSwitch(std::uint8_t code) { return code == devcode::Sokira || code == devcode::Tundel; }

QString bracketed(const char* text) { return QStringLiteral("[") + pumpText(text) + QStringLiteral("]"); }

} // namespace

QString fwQuestionText(bool recommended) {
    const char* first = recommended ? "It is highly recommended to upgrade device"
                                    : "New firmware version is available to download";
    return pumpText(first) + QStringLiteral(". ") + pumpText("Proceed?") + QStringLiteral("\n\n") +
           bracketed("Full upgrade will take up to 5 minutes");
}

void StatusPump::timer8_Tick() {
    if (inTick_) return;  // a message box of this tick runs an event loop
    inTick_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{inTick_};

    for (int rec = 0; rec < 2; ++rec) {
        DevicePageRecord& r = c_.buf.records[rec];
        if (r.StateChanged == 0 && r.PendingActionCount == 0) continue;
        bool displayPending = r.StateChanged != 0;
        r.StateChanged = 0;
        const std::int32_t shownCode = r.PageState;

        // Take the queued actions; postings made while they run wait for the next tick.
        std::int32_t queue[DevicePageRecord::kMaxPendingActions];
        const int n = std::min(r.PendingActionCount, DevicePageRecord::kMaxPendingActions);
        std::copy(r.PendingActions, r.PendingActions + n, queue);
        r.PendingActionCount = 0;
        // The last queued action is the posting PageState still holds: run it once.
        if (displayPending && n > 0 && queue[n - 1] == shownCode) displayPending = false;

        for (int i = 0; i < n; ++i) {
            if (apply(rec, queue[i]) == Flow::EndTick) {
                // The rest waits for the next tick, ahead of anything posted meanwhile.
                const int rest = n - i - 1;
                const int later = std::min(r.PendingActionCount, DevicePageRecord::kMaxPendingActions - rest);
                std::memmove(r.PendingActions + rest, r.PendingActions, sizeof(std::int32_t) * later);
                std::copy(queue + i + 1, queue + n, r.PendingActions);
                r.PendingActionCount = rest + later;
                if (displayPending) r.StateChanged = 1;
                return;
            }
        }
        if (displayPending && apply(rec, shownCode) == Flow::EndTick) return;
    }
    progressPass();
}

StatusPump::Flow StatusPump::apply(int rec, std::int32_t code) {
    const PageStateRow* row = findPageStateRow(code);
    if (row == nullptr) return Flow::Continue;
    DevicePageRecord& r = c_.buf.records[rec];
    Output out{tr2(row->text, row->suffix), row->progress};
    WindowEffect window = row->window;
    // The firmware states' messages come after the state's text and window: the box then stands
    // over the outcome it reports, not over the step before it.
    struct Late {
        QString title, text;
        MsgIcon icon;
    };
    std::optional<Late> late;
    const auto tell = [&late](const QString& title, const QString& text, MsgIcon icon) {
        late = Late{title, text, icon};
    };

    switch (row->effect) {
    case StateEffect::None:
        break;
    case StateEffect::WriteOk:
        writeOk(rec);
        break;
    case StateEffect::WriteError:
        c_.services.wizardWriteResult(false);
        writeEndCommon(rec);
        if (rec == kUsbRecord && c_.state.HidFirmwareIsReflashingStateId != 0)
            postPageState(r, PageStateCode::FwUpgradeFailed);
        break;
    case StateEffect::ReadOk:
        c_.view.setLanguageMenusEnabled(false);
        if (rec == kUsbRecord && !isDeviceWindowModel(r.PageDeviceCode)) {
            c_.timers.start(TimerId::ClockRefresh, timerDef(TimerId::ClockRefresh).intervalMs);
            c_.services.sendLine("clock\r");
        }
        c_.services.refreshDeviceInfo();
        if (rec == kUsbRecord && c_.state.HidFirmwareIsReflashingStateId != 0) {
            // The configuration goes back to the device; the window stays busy.
            if (!c_.services.fwLoadConfigAfterReflash()) postPageState(r, PageStateCode::FwUpgradeFailed);
            return Flow::EndTick;
        }
        window = WindowEffect::Idle;
        break;
    case StateEffect::RfAddFailed:
    case StateEffect::RfAdded:
        r.ReadPurpose = 0;
        c_.services.wirelessAddResult(r.DeviceCode, rec, row->effect == StateEffect::RfAdded);
        break;
    case StateEffect::RfRemoved:
    case StateEffect::RfRemoveFailed:
        r.ReadPurpose = 0;
        c_.services.wirelessRemoveResult(r.DeviceCode, rec, row->effect == StateEffect::RfRemoved);
        break;
    case StateEffect::ClockSet:
        c_.services.wizardClockResult(true);
        if (rec == kUsbRecord && !isDeviceWindowModel(r.PageDeviceCode)) {
            c_.timers.start(TimerId::ClockRefresh, timerDef(TimerId::ClockRefresh).intervalMs);
            c_.services.sendLine("clock\r");
        }
        break;
    case StateEffect::ReadError:
        if (rec == kUsbRecord && c_.state.HidFirmwareIsReflashingStateId != 0)
            postPageState(r, PageStateCode::FwUpgradeFailed);
        break;
    case StateEffect::CfgLoaded:
        c_.services.wizardReloadParameters();
        break;
    case StateEffect::RereadAfterAdd:
        if (startReread(rec, 2) == Flow::EndTick) return Flow::EndTick;
        break;
    case StateEffect::RereadAfterRemove:
        if (startReread(rec, 3) == Flow::EndTick) return Flow::EndTick;
        break;
    case StateEffect::IButtonReread:
        if (rec == kUsbRecord && startReread(rec, 6) == Flow::EndTick) return Flow::EndTick;
        break;
    case StateEffect::IButtonAdded:
        r.ReadPurpose = 0;
        break;
    case StateEffect::SetClockError:
        c_.services.wizardClockResult(false);
        break;
    case StateEffect::ConnectionClosed:
        c_.services.wizardConnectionLost();
        c_.services.wirelessConnectionLost();
        c_.services.refreshDeviceInfo();
        break;
    case StateEffect::GprsActive:
        c_.view.message(pumpText("Warning"), out.text, MsgIcon::Warning);
        break;
    case StateEffect::SettingDeviceOff:
        c_.view.message(pumpText("Warning"), pumpText("Setting Device OFF."), MsgIcon::Warning);
        break;
    case StateEffect::FwValidationFailed:
        if (!endAutoCheck(out))
            tell(pumpText("Information"),
                 pumpText("Firmware Validation Failed") + QStringLiteral(": ") +
                     pumpText("Can not connect to FTP servers"),
                 MsgIcon::Warning);
        break;
    case StateEffect::FwNewAvailable:
        if (endAutoCheck(out)) {
            window = WindowEffect::Idle;
            break;
        }
        fwUpgradeQuestion(rec, out, false);
        window = WindowEffect::Leave;  // fwUpgradeQuestion switched it
        break;
    case StateEffect::FwUpgradeRecommended:
        fwUpgradeQuestion(rec, out, true);
        window = WindowEffect::Leave;
        break;
    case StateEffect::FwNeedsToolUpgrade:
        if (!endAutoCheck(out))
            tell(pumpText("Warning"),
                 pumpText("New firmware version is available to download") + QStringLiteral(".\n\n") +
                     bracketed("Can not proceed: it is necessary to upgrade Tarvik software first"),
                 MsgIcon::Warning);
        break;
    case StateEffect::FwRecommendedNeedsToolUpgrade:
        endAutoCheck(out);
        tell(pumpText("Warning"),
             pumpText("It is highly recommended to upgrade device") + QStringLiteral(".\n\n") +
                 bracketed("Can not proceed: it is necessary to upgrade Tarvik software first"),
             MsgIcon::Warning);
        break;
    case StateEffect::FwUpToDate:
        if (!endAutoCheck(out))
            tell(pumpText("Information"), pumpText("Current firmware version is up to date"),
                 MsgIcon::Information);
        break;
    case StateEffect::FwInstalling:
        c_.state.ValueChangeAuto = 0;
        r.LongWrite = 0;
        if (!c_.services.fwStartInstall()) {
            out = {pumpText("Firmware Install Failed"), false};
            window = WindowEffect::Idle;
        }
        break;
    case StateEffect::FwDownloadFailed:
        tell(pumpText("Warning"), pumpText("Error while downloading firmware file"), MsgIcon::Warning);
        break;
    case StateEffect::FwReflashing:
        if (!c_.services.fwSaveConfigForReflash()) postPageState(r, PageStateCode::FwUpgradeFailed);
        break;
    case StateEffect::FwInstallFailed:
        if (r.ConnState == 1)
            tell(pumpText("Warning"), pumpText("Firmware installation failed"), MsgIcon::Warning);
        c_.state.AutoCheckingFw = false;
        break;
    case StateEffect::FwUpgradeOk:
        c_.state.HidFirmwareIsReflashingStateId = 0;
        c_.services.fwResetReflashState();
        tell(pumpText("Information"), pumpText("Firmware upgraded successfully"), MsgIcon::Information);
        break;
    case StateEffect::FwUpgradeFailed:
        c_.state.HidFirmwareIsReflashingStateId = 0;
        c_.services.fwResetReflashState();
        tell(pumpText("Warning"), pumpText("Failed to upgrade firmware"), MsgIcon::Warning);
        c_.state.AutoCheckingFw = false;
        break;
    }

    applyWindow(window);
    output(rec, code, *row, out);
    if (late) c_.view.message(late->title, late->text, late->icon);
    if (rec == kUsbRecord && row->effect == StateEffect::ReadOk) afterReadOk(rec);
    return Flow::Continue;
}

StatusPump::Flow StatusPump::startReread(int rec, int purpose) {
    DevicePageRecord& r = c_.buf.records[rec];
    if (r.ReadPurpose == purpose) return Flow::EndTick;  // that re-read already runs
    r.ReadPurpose = purpose;
    if (rec == kUsbRecord) {
        c_.state.FlagReadOrWrite = kActRead;
        c_.state.testHIDcount = 3;
        if (c_.services.sendLine("getdatadump\r")) c_.timers.start(TimerId::ReadWatchdog, 2000);
    } else {
        c_.services.remoteRead(purpose);
    }
    return Flow::Continue;
}

void StatusPump::writeOk(int rec) {
    DevicePageRecord& r = c_.buf.records[rec];
    std::memcpy(r.ActivePassword, r.TypedPassword, sizeof(r.ActivePassword));
    r.ActivePassword[sizeof(r.ActivePassword) - 1] = '\0';
    if (rec == kRemoteRecord) c_.services.setRemotePassword(fieldText(r.ActivePassword));
    if (showsCloudNotification(r.DeviceCode) && c_.state.FlShowSmartNotification) {
        c_.state.FlShowSmartNotification = false;
        c_.view.message(pumpText("Information"),
                        pumpText("It is necessary to restart device when the Cloud Services is turned off."),
                        MsgIcon::Information);
    }
    c_.services.wizardWriteResult(true);
    if (r.SingleItemWrite == 2) c_.services.cloudServiceWritten(rec);
    writeEndCommon(rec);
    if (rec == kUsbRecord && c_.state.HidFirmwareIsReflashingStateId != 0)
        postPageState(r, PageStateCode::FwUpgradeOk);
}

void StatusPump::writeEndCommon(int rec) {
    DevicePageRecord& r = c_.buf.records[rec];
    if (hasWirelessModeSwitch(r.DeviceCode) && r.SingleItemWrite == 1)
        c_.services.wirelessModeSwitchFinished(r.DeviceCode, rec);
    r.SingleItemWrite = 0;
}

bool StatusPump::endAutoCheck(Output& out) {
    if (!c_.state.AutoCheckingFw) return false;
    c_.state.AutoCheckingFw = false;
    out = {pumpText("Read OK"), false};
    return true;
}

void StatusPump::fwUpgradeQuestion(int rec, Output& out, bool recommended) {
    if (rec == c_.state.SelectedDevicePage)
        c_.view.setStatusText(QStringLiteral(" >> ") + pumpText("Firmware Upgrade Notification"));
    if (!c_.view.askYesNo(pumpText("Warning"), fwQuestionText(recommended))) {
        if (!(recommended && endAutoCheck(out))) out = {pumpText("--"), false};
        DevicePageStatus(true);
        return;
    }
    DevicePageStatus(false);
    if (c_.services.fwStartUpgrade()) {
        if (recommended) c_.services.hideWizardShowStartPage();
        out = {pumpText("Downloading..."), true};
    } else {
        DevicePageStatus(true);
        out = {pumpText("Firmware Upgrade Failed"), false};
    }
}

void StatusPump::output(int rec, std::int32_t code, const PageStateRow& row, const Output& out) {
    if (out.text.isEmpty()) return;
    if (!row.skipConnectionLog) c_.view.connectionLog(rec, out.text);
    if (rec == c_.state.SelectedDevicePage) {
        c_.view.setStatusText(QStringLiteral(" >> ") + out.text);
        const int base = out.progress ? kStatusWidthWithProgress : kStatusWidthWithoutProgress;
        c_.view.setStatusWidth(base - c_.view.quickStartWidth());
        c_.view.setProgressVisible(out.progress);
    }
    if (!row.keepStartPageMessage) {
        c_.view.setStartPageMessage(rec, out.text);
        c_.view.setStartPageWarning(rec, false);
    }
    const auto is = [code](PageStateCode c) { return code == toInt(c); };
    if (is(PageStateCode::ReadOk) ||
        (rec == kUsbRecord && (is(PageStateCode::FwInstallFailed) || is(PageStateCode::FwUpgradeOk) ||
                               is(PageStateCode::FwUpgradeFailed))))
        c_.view.setStartPageConfigAvailable(rec, true);
    else if (is(PageStateCode::ReadingSettings) || (rec == kUsbRecord && is(PageStateCode::FwInstalling)))
        c_.view.setStartPageConfigAvailable(rec, false);
    c_.view.setStartPageProgressBar(rec, out.progress);
}

void StatusPump::afterReadOk(int rec) {
    DevicePageRecord& r = c_.buf.records[rec];
    if (r.ReshowAfterRead != 0) {
        r.ReshowAfterRead = 0;
        c_.services.rebuildUsbPage();
    }
    if (c_.view.startPageShown() && devcode::isWirelessPanel(r.DeviceCode) &&
        c_.services.smsPasswordIsFactoryDefault())
        c_.services.rebuildUsbPage();
}

void StatusPump::progressPass() {
    try {
        for (int rec = 0; rec < 2; ++rec) {
            DevicePageRecord& r = c_.buf.records[rec];
            if (r.ProgressOn == 0) continue;
            r.ProgressOn = 0;
            const int width = kStatusWidthWithProgress - c_.view.quickStartWidth();
            if (c_.view.progressVisible() && c_.view.statusWidth() > width) c_.view.setStatusWidth(width);
            if (r.ProgressMax < 0) continue;  // no bar has a negative maximum
            if (rec == c_.state.SelectedDevicePage) {
                c_.view.setProgressMaximum(r.ProgressMax);
                if (static_cast<std::uint32_t>(r.ProgressValue) <= static_cast<std::uint32_t>(r.ProgressMax))
                    c_.view.setProgressValue(r.ProgressValue);
            }
            c_.view.setStartPageProgress(rec, r.ProgressMax, r.ProgressValue);
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("Status pump progress: ") + QString::fromUtf8(e.what()));
    }
}

void StatusPump::applyWindow(WindowEffect w) {
    switch (w) {
    case WindowEffect::Leave:
    case WindowEffect::AfterRead:
        break;
    case WindowEffect::Idle:
        DevicePageStatus(true);
        break;
    case WindowEffect::Busy:
        DevicePageStatus(false);
        break;
    case WindowEffect::BusyWhenPageShown:
        if (c_.view.devicePageShown()) DevicePageStatus(false);
        break;
    }
}

void StatusPump::DevicePageStatus(bool idle) {
    c_.state.isTarvikActive = idle;
    c_.view.setInteractive(idle);
}

void StatusPump::ProgressBarValue(int maximum, int value, const QString& text) {
    c_.view.setProgressVisible(true);
    c_.view.setProgressMaximum(std::max(0, maximum));
    if (value >= 0 && value <= maximum) c_.view.setProgressValue(value);
    c_.view.setStatusWidth(kStatusWidthWithProgress - c_.view.quickStartWidth());
    c_.view.setStatusText(QStringLiteral(" >> ") + pumpText("Writing Settings...") + text);
    if (value == 0) c_.view.repaint();
}

void StatusPump::ValueChanged() {
    if (c_.shown().ConnState == 1 && c_.state.ValueChangeAuto == 0) c_.state.ValueChangeAuto = 1;
}
