#include "core/dispatch/device_commands.h"

#include "core/pump/pump_texts.h"

#include "core/dispatch/display_mode.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/pump/pending_action.h"

#include <cstring>

using namespace dispatch_text;

namespace {
bool hasQuickStart(std::uint8_t code) {
    return code == devcode::Velmora || code == devcode::Sokira || code == devcode::Tundel;
}
} // namespace

DeviceCommands::DeviceCommands(DispatchHost& host, SharedBuffer& buffer, MainWindowState& state,
                               PumpTimers& timers, DispatchTable& table)
    : FlLoadingConfig(state.FlLoadingConfig), host_(host), buffer_(buffer), state_(state), timers_(timers),
      table_(table) {}

void DeviceCommands::setLoading(int value) {
    FlLoadingConfig = value;
    host_.setLoadingConfig(value);
}

void DeviceCommands::notConnected() {
    host_.showMessage(pumpText(kNotConnected), pumpText("Information"), MsgIcon::Information);
}

void DeviceCommands::runPage(const DispatchRow& row, DispatchContext& ctx) {
    if (!row.page.present()) return;
    if (row.wizardPreparing) host_.setWizardPreparing(true);
    row.page.fn(ctx);
    if (row.wizardPreparing) host_.setWizardPreparing(false);
    if (row.page.available) host_.applyMenuSet(CommandMeniu(row.code));
    // Whichever way a page is shown, it shows the tabs of the display mode.
    if (row.page.available) SkyriuAtvaizdavimas(host_.displayMode());
}

void DeviceCommands::ShowUSBdeviceTab() {
    state_.SelectedDevicePage = kUsbRecord;
    setLoading(1);
    DevicePageRecord& r = buffer_.records[kUsbRecord];
    host_.setSelectDeviceMenuEnabled(r.ConnState != 1);
    const DispatchRow& row = table_.row(r.DeviceCode);
    DispatchContext ctx = context(kUsbRecord);
    runPage(row, ctx);
    std::memcpy(buffer_.ReceiveArea, r.ConfigImage, kAreaSize);
    if (row.showSetsReadPurpose) r.ReadPurpose = 1;
    if (row.show.present()) row.show.fn(ctx);
    setLoading(0);
    if (hasQuickStart(r.PageDeviceCode) && r.ConfigPresent) host_.wizardNeed();
}

void DeviceCommands::ShowTCPdeviceTab(int record) {
    if (record < 0 || record > 1) return;
    state_.SelectedDevicePage = kRemoteRecord;
    setLoading(1);
    DevicePageRecord& r = buffer_.records[record];
    const DispatchRow& row = table_.row(r.DeviceCode);
    if (!row.remotePage) {
        ErrorToFile(QString("ShowTCPdeviceTab: device code %1 has no remote page").arg(r.DeviceCode));
        setLoading(0);
        return;
    }
    DispatchContext ctx = context(record);
    runPage(row, ctx);
    if (r.ConfigPresent) {
        std::memcpy(buffer_.ReceiveArea, r.ConfigImage, kAreaSize);
        if (row.remoteSetsReadPurpose) r.ReadPurpose = 1;
        if (row.remoteShow.present()) row.remoteShow.fn(ctx);
    }
    setLoading(0);
}

void DeviceCommands::SaveConfigAndPrepareForNew(int record, std::uint8_t code) {
    if (record < 0 || record > 1) return;
    DevicePageRecord& r = buffer_.records[record];
    if (!r.ConfigPresent) return;
    const DispatchRow& row = table_.row(code);
    DispatchContext ctx = context(record);
    if (row.build.present())
        row.build.fn(ctx); // builds the layout of LayoutIndex into ConfigImage
    else if (row.leave.present())
        row.leave.fn(ctx);
    if (row.leaveCopiesTransmitArea) std::memcpy(r.ConfigImage, buffer_.TransmitArea, kAreaSize);
}

void DeviceCommands::select_page() {
    host_.suspendDrawing(true);
    // The device window of the page being left must still be known when every page is hidden.
    const std::uint8_t leaving = shownRecord().PageDeviceCode;
    buffer_.records[0].PageDeviceCode = 0;
    buffer_.records[1].PageDeviceCode = 0;
    host_.setConfigFileItemsEnabled(false);
    host_.hideAllPages(leaving);
    host_.showShellPage();
    host_.applyMenuSet(CommandMeniu(0));
    host_.suspendDrawing(false);
}

void DeviceCommands::selectDeviceOffline(std::uint8_t code) {
    DispatchContext ctx = context(kUsbRecord);
    runPage(table_.row(code), ctx);
}

void DeviceCommands::legacyDiskRead(std::uint8_t code) {
    const DispatchRow& row = table_.row(code);
    DispatchContext ctx = context(kUsbRecord);
    runPage(row, ctx);
    if (!row.page.available) return; // the page said it is not built yet: so is its read
    const ActionRoutine& read = row.readLegacy.present() ? row.readLegacy : row.read;
    if (read.present()) read.fn(ctx);
}

MenuSet DeviceCommands::CommandMeniu(std::uint8_t code) const {
    MenuSet m;
    m.disconnectEnabled = remoteShown() && buffer_.records[kRemoteRecord].ConnState == 1;
    if (code == 0) {
        m.startPage = m.setup = m.update = true;
        m.helpBySetting = true;
        return m;
    }
    const DispatchRow& row = table_.row(code);
    if (row.model == nullptr) {
        m.optionalOnly = true;
        return m;
    }
    m.optionsMenu = true;
    m.statusButtonWidth = 395;
    m.quickStartButton = hasQuickStart(code);
    m.backToControlCenter = m.deviceActivity = true;
    m.deviceInfo = row.menu & MenuInfo;
    m.quickStartGuide = row.menu & MenuWizard;
    m.diagnosticTool = row.menu & MenuDiagnostics;
    m.files = row.menu & MenuFiles;
    m.clock = row.menu & MenuClock;
    const bool log = (row.menu & MenuLog) && shownRecord().LayoutIndex >= row.logMenuFromLayout;
    m.getLog = m.clearLog = log;
    m.firmwareCheck = row.menu & MenuFirmware;
    m.sms = row.menu & MenuSms;
    return m;
}

void DeviceCommands::RenewDevIndicationBars() {
    const DevicePageRecord& r = shownRecord();
    IndicationUpdate u;
    u.record = shownIndex();
    u.hasConfig = r.ConfigPresent != 0;
    const std::string_view fw = fieldText(r.FwVersionText);
    u.fwVersion = QString::fromLatin1(fw.data(), qsizetype(fw.size()));
    u.connState = r.ConnState;
    u.remoteIcon = remoteShown();
    host_.renewIndications(u);
}

void DeviceCommands::CommandREAD() {
    DevicePageRecord& r = shownRecord();
    const DispatchRow& row = table_.row(r.PageDeviceCode);
    const bool reachable = host_.hidConnected() || remoteShown();
    DispatchContext ctx = context(shownIndex());
    switch (row.readKind) {
    case ReadKind::None:
        return;
    case ReadKind::Routine:
        if (row.read.present()) row.read.fn(ctx);
        return;
    case ReadKind::OwnWindow:
        if (!reachable) return notConnected();
        if (row.read.present()) row.read.fn(ctx);
        return;
    case ReadKind::AOrLegacyDisk:
        if (!reachable) {
            if (!host_.legacyDiskPresent()) return notConnected();
            const DispatchRow& quenta = table_.row(devcode::Quenta);
            DispatchContext usb = context(kUsbRecord);
            runPage(quenta, usb);
            if (quenta.readLegacy.present()) quenta.readLegacy.fn(usb);
            return;
        }
        [[fallthrough]];
    case ReadKind::A:
        if (!reachable) return notConnected();
        r.ReadPurpose = 1;
        host_.readSettingsFromDevice(shownIndex());
        return;
    case ReadKind::B:
        if (!reachable) return notConnected();
        host_.readSettingsFromDevice(shownIndex());
        return;
    }
}

bool DeviceCommands::preWriteCommand() {
    if (remoteShown() || !host_.hidConnected()) return false;
    DevicePageRecord& r = buffer_.records[kUsbRecord];
    for (const PreWriteRule& rule : table_.preWriteRules()) {
        if (r.DeviceCode != rule.code || r.LayoutIndex < rule.fromLayout) continue;
        QByteArray line;
        if (rule.kind == PreWriteKind::IButton) {
            line = "iButton:" + host_.firstPassword();
            const DispatchRow& row = table_.row(rule.code);
            DispatchContext ctx = context(kUsbRecord);
            if (row.iButtonSecondPassword.present() && row.iButtonSecondPassword.fn(ctx))
                line += ";" + host_.secondPassword();
            line += "\r";
        } else {
            line = "getbruvaskstatus\r";
        }
        host_.writeToHid(line);
        state_.FlagReadOrWrite = rule.pendingAction;
        timers_.start(rule.timer, rule.timerMs);
        return true;
    }
    return false;
}

void DeviceCommands::CommandWRITE() {
    state_.writeDelay = 18;
    shownRecord().SingleItemWrite = 0;
    if (!remoteShown() && buffer_.records[kUsbRecord].ConfigLockTimeout) {
        // Re-identify first; the identification answer runs the write.
        host_.setIdentificationFollowUp([this] { CommandWRITE(); });
        host_.writeToHid("getvertion\r");
        timers_.start(TimerId::ReadWatchdog, 3000);
        return;
    }
    if (preWriteCommand()) return;
    main_write_settings();
}

void DeviceCommands::main_write_settings() {
    if (!shownConnected()) return notConnected();
    DevicePageRecord& r = shownRecord();
    host_.showWriteProgress(r.AnnouncedSize);
    const DispatchRow& row = table_.row(r.DeviceCode);
    if (row.legacyWrite) state_.ValueChangeAuto = 0;
    DispatchContext ctx = context(shownIndex());
    if (row.write.present()) row.write.fn(ctx);
}

void DeviceCommands::CommandHOME() {
    DevicePageRecord& r = shownRecord();
    if (r.ConfigPresent) SaveConfigAndPrepareForNew(shownIndex(), r.DeviceCode);
    select_page();
    host_.setStatusText(QString());
}

void DeviceCommands::CommandLOADFILE() {
    const DispatchRow& row = table_.row(shownRecord().PageDeviceCode);
    if (!row.load.present()) return host_.showMessage(pumpText(kUnknownLoad), pumpText("Error"), MsgIcon::Error);
    DispatchContext ctx = context(shownIndex());
    row.load.fn(ctx);
}

void DeviceCommands::CommandSAVEFILE() {
    DevicePageRecord& r = shownRecord();
    if (r.ConfigPresent == 0) return host_.showMessage(pumpText(kNoConfiguration), pumpText("Warning"), MsgIcon::Error);
    const DispatchRow& row = table_.row(r.PageDeviceCode);
    if (!row.save.present()) return host_.showMessage(pumpText(kUnknownSave), pumpText("Error"), MsgIcon::Error);
    DispatchContext ctx = context(shownIndex());
    row.save.fn(ctx);
}

void DeviceCommands::sendSystemLog(const char* command, bool clear, bool setsAction, int followUpMs) {
    if (!host_.writeToHid(command)) return;
    host_.setPageBusy();
    if (setsAction) state_.FlagReadOrWrite = clear ? kActEventLogClear : kActEventLogRead;
    timers_.start(TimerId::FollowUp, followUpMs);
}

void DeviceCommands::eventsLog(bool clear) {
    if (!shownConnected()) return notConnected();
    DevicePageRecord& r = shownRecord();
    const DispatchRow& row = table_.row(r.PageDeviceCode);
    const bool remote = remoteShown();
    DispatchContext ctx = context(shownIndex());
    switch (row.logKind) {
    case LogKind::None:
        return;
    case LogKind::SystemLog:
        if (remote) return host_.remoteLogRequest(clear);
        return clear ? sendSystemLog("clearsystemlog\r", true, true, 60000)
                     : sendSystemLog("ropen:system.log\r", false, true, 10000);
    case LogKind::LorvikLog:
        if (remote) return host_.remoteLogRequest(clear);
        return clear ? sendSystemLog("clearlog\r", true, false, 60000)
                     : sendSystemLog("ropen:system.log\r", false, true, 10000);
    case LogKind::Routines: {
        const ActionRoutine& slot = clear ? row.logClear : row.logRead;
        if (slot.present()) slot.fn(ctx);
        return;
    }
    case LogKind::TundelGated:
        if (r.LayoutIndex < 7)
            return host_.showMessage(pumpText(kOptionNotAvailable), pumpText("Information"), MsgIcon::Information);
        if (remote) return host_.remoteLogRequest(clear);
        if (host_.writeToHid("getgprscfgstatus\r")) {
            state_.FlagReadOrWrite = clear ? kActEventLogClear : kActEventLogRead;
            timers_.start(TimerId::RequestBusy, 1000);
        }
        return;
    }
}

void DeviceCommands::CommandCLOCK() {
    if (!shownConnected()) return notConnected();
    if (shownRecord().PageDeviceCode == devcode::Mavlet && !host_.mavletClockUsable(shownIndex()))
        return host_.showMessage(pumpText(kMavletClock), pumpText("Information"), MsgIcon::Information);
    host_.openClockWindow(shownIndex());
}

void DeviceCommands::CommandDISCON() {
    if (!shownConnected()) return notConnected();
    if (remoteShown()) return host_.stopRemoteConnection();
    DevicePageRecord& r = buffer_.records[kUsbRecord];
    r.ConnState = 2;
    r.ConfigLockTimeout = 0;
    RenewDevIndicationBars();
    postPageState(r, PageStateCode::Abandoned);
    host_.showMessage(pumpText(kDisconnected), pumpText("Information"), MsgIcon::Information);
}

void DeviceCommands::CommandWIZARD() {
    if (!hasQuickStart(shownRecord().PageDeviceCode)) return;
    host_.suspendDrawing(true);
    host_.runWizard();
    host_.suspendDrawing(false);
}

void DeviceCommands::CommandSMS() {
    if (shownRecord().PageDeviceCode == devcode::Mavlet) host_.openSmsBuilder();
}

void DeviceCommands::CommandLOG() {
    remoteShown() ? host_.openRemoteLog() : host_.openUsbLog();
}

void DeviceCommands::CommandINFO() {
    const DevicePageRecord& r = shownRecord();
    host_.openDeviceInfo(r.PageDeviceCode, shownIndex(), r.ConnState);
}

void DeviceCommands::SkyriuAtvaizdavimas(int displayMode) {
    // The page shown decides; a page opened without a device has no DeviceCode of its own.
    const DevicePageRecord& r = shownRecord();
    host_.applyDisplayChanges(displayModeChanges(r.PageDeviceCode ? r.PageDeviceCode : r.DeviceCode, r, displayMode));
}

void DeviceCommands::rebuildUsbPage() {
    SaveConfigAndPrepareForNew(kUsbRecord, buffer_.records[kUsbRecord].DeviceCode);
    ShowUSBdeviceTab();
}
