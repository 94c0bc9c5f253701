#include "core/pump/main_timers.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/paths.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_texts.h"

#include <QDir>
#include <QSaveFile>

#include <climits>

namespace {

// id, objectName, interval as built, single shot
constexpr TimerDef kTimers[] = {
    {TimerId::Pump, "timer8", 100, false},
    {TimerId::Blink, "timer11", 500, false},
    {TimerId::Ini, "IniTimer", 1000, false},
    {TimerId::ClockRefresh, "ClockRefreshTimer", 60000, true},
    {TimerId::RequestBusy, "requestBusyTimer", 300, true},
    {TimerId::ReadWatchdog, "timer3", 25000, true},
    {TimerId::WritePacing, "timer2", 25000, true},
    {TimerId::FollowUp, "timer10", 3000, true},
    {TimerId::AutoRequest, "AutoRequestTimer", 1000, false},
    {TimerId::WriteHid, "WriteHidTimer", 18, false},
};
static_assert(std::size(kTimers) == static_cast<std::size_t>(TimerId::Count));

constexpr int kAny = INT_MAX;
using PC = PollCond;
using PT = PollTab;
using PA = PollAction;
namespace d = devcode;

// device, layouts from-to, condition, tab, action, command
constexpr PollRow kPoll[] = {
    {d::Yarlo, 6, kAny, PC::Tab, PT::VoiceCallsSettings, PA::Send, "GetGSMsigmal\r"},
    {d::Yarlo, 11, kAny, PC::Tab, PT::SystemParameters, PA::Send, "msstatus\r"},
    {d::Zerkin, 0, kAny, PC::Tab, PT::VoiceCallsSettings, PA::Send, "GetGSMsigmal\r"},
    {d::Zerkin, 0, kAny, PC::Tab, PT::SystemParameters, PA::Send, "msstatus\r"},

    {d::Velmora, 0, kAny, PC::WirelessWindows, PT::WirelessDeviceManagement, PA::WirelessPoll, nullptr},
    {d::Velmora, 0, kAny, PC::WizardRunning, PT::WirelessDeviceManagement, PA::Nothing, nullptr},
    {d::Velmora, 0, kAny, PC::TabWithWirelessRows, PT::ZonesWirelessDevices, PA::Send, "zstatus\r"},

    {d::Sokira, 0, kAny, PC::WirelessWindows, PT::WirelessDeviceManagement, PA::WirelessPoll, nullptr},
    {d::Sokira, 0, kAny, PC::WizardRunning, PT::WirelessDeviceManagement, PA::Nothing, nullptr},
    {d::Sokira, 0, kAny, PC::TabWithWirelessRows, PT::ZonesWirelessDevices, PA::Send, "zstatus\r"},
    {d::Sokira, 0, kAny, PC::Tab, PT::PeripheralTemperatureSensor, PA::Send, "Temp\r"},

    {d::Tundel, 0, kAny, PC::WirelessWindows, PT::WirelessDeviceManagement, PA::WirelessPoll, nullptr},
    {d::Tundel, 0, kAny, PC::WizardExtStatus, PT::WirelessDeviceManagement, PA::Send, "EXTCOMAND=7\r"},
    {d::Tundel, 0, kAny, PC::WizardRunning, PT::WirelessDeviceManagement, PA::Nothing, nullptr},
    {d::Tundel, 0, kAny, PC::TabWithWirelessRows, PT::ZonesWirelessDevices, PA::Send, "zstatus\r"},
    {d::Tundel, 0, kAny, PC::Tab, PT::PeripheralTemperatureSensor, PA::Send, "Temp\r"},
    {d::Tundel, 0, kAny, PC::Tab, PT::MainSettings, PA::Send, "EXTCOMAND=7\r"},
    {d::Tundel, 0, kAny, PC::ServiceModeTab, PT::SystemManagement, PA::Send, "getservicemodestatus\r"},

    {d::Morvik, 0, kAny, PC::Tab, PT::WirelessDeviceManagement, PA::WirelessPoll, nullptr},
    {d::Morvik, 0, kAny, PC::TabWithWirelessRows, PT::ZonesWirelessDevices, PA::Send, "zstatus\r"},
    {d::Morvik, 0, kAny, PC::Tab, PT::Keyboards, PA::KeypadStatus, nullptr},

    {d::Talvane, 0, kAny, PC::Tab, PT::WirelessDeviceManagement, PA::WirelessPoll, nullptr},
    {d::Talvane, 0, kAny, PC::Tab, PT::ThermostatOptions, PA::WirelessPoll, nullptr},
    {d::Talvane, 0, kAny, PC::ZonesRowsOrLayout3, PT::Zones, PA::Send, "zstatus\r"},
    {d::Talvane, 0, kAny, PC::Tab, PT::Keyboards, PA::KeypadStatus, nullptr},
    {d::Talvane, 2, 12, PC::Tab, PT::PeripheralTemperatureSensors, PA::Send, "gettemps\r"},
    {d::Talvane, 0, kAny, PC::ServiceModeTab, PT::SystemManagement, PA::Send, "getservicemodestatus\r"},
};

bool pollCondition(const PumpContext& c, const PollRow& row) {
    const PumpServices& s = c.services;
    const DevicePageRecord& r = c.usb();
    switch (row.cond) {
    case PC::Tab:
        return s.tabSelected(row.tab);
    case PC::TabWithWirelessRows:
        return s.tabSelected(row.tab) && s.wirelessDeviceRows() > 0;
    case PC::WirelessWindows:
        return s.tabSelected(row.tab) || (r.WizardActive != 0 && s.wizardNeedsWirelessInfo());
    case PC::WizardExtStatus:
        return r.WizardActive != 0 && s.wizardNeedsExtendedStatus() && s.mainGsmByteSet();
    case PC::WizardRunning:
        return r.WizardActive != 0;
    case PC::ServiceModeTab:
        return s.tabSelected(row.tab) && s.serviceModeGroupVisible();
    case PC::ZonesRowsOrLayout3:
        return s.tabSelected(row.tab) && (s.wirelessDeviceRows() > 0 || r.LayoutIndex >= 3);
    }
    return false;
}

// The devices whose dump read the watchdog repeats before it gives up.
bool rereadsOnTimeout(std::uint8_t code) {
    return code == d::Velmora || code == d::Sokira || code == d::Tundel || code == d::Morvik ||
           code == d::Talvane || code == d::Wendar || code == d::Yarlo || code == d::Zerkin;
}

} // namespace

std::span<const TimerDef> timerDefs() { return kTimers; }
const TimerDef& timerDef(TimerId id) { return kTimers[static_cast<int>(id)]; }

std::span<const PollRow> pollRows() { return kPoll; }

const PollRow* firstPollMatch(const PumpContext& c) {
    const DevicePageRecord& r = c.usb();
    for (const PollRow& row : kPoll) {
        if (row.device != r.DeviceCode) continue;
        if (r.LayoutIndex < row.minLayout || r.LayoutIndex > row.maxLayout) continue;
        if (pollCondition(c, row)) return &row;
    }
    return nullptr;
}

QString dataLogFileName(const QString& folder, const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1/log_%2.%3.%4_%5.%6.csv")
        .arg(folder)
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'));
}

void MainTimers::onTimeout(TimerId id) {
    switch (id) {
    case TimerId::Pump: break;  // the pump has its own handler
    case TimerId::Blink: timer11_Tick(); break;
    case TimerId::Ini: IniTimer_Tick(); break;
    case TimerId::ClockRefresh: ClockRefreshTimer_Tick(); break;
    case TimerId::RequestBusy: requestBusyTimer_Tick(); break;
    case TimerId::ReadWatchdog: timer3_Tick(); break;
    case TimerId::WritePacing: timer2_Tick(); break;
    case TimerId::FollowUp: timer10_Tick(); break;
    case TimerId::AutoRequest: AutoRequestTimer_Tick(); break;
    case TimerId::WriteHid: c_.services.writeHidTick(); break;
    case TimerId::Count: break;
    }
}

void MainTimers::timer11_Tick() {
    MainWindowState& st = c_.state;
    if (c_.usb().ConnState != 1) st.AutoFwCheckStarted = false;  // a new connection checks again
    if (c_.shown().ConnState != 1) {
        st.ValueChangeAuto = 0;
        c_.view.setWriteButtonChecked(false);
        return;
    }
    switch (st.ValueChangeAuto) {
    case 1:
        c_.view.setWriteButtonChecked(!c_.view.writeButtonChecked());
        break;
    case 3:
        c_.view.setWriteButtonChecked(false);
        st.ValueChangeAuto = 2;
        break;
    default:  // 2 and anything else
        c_.view.setWriteButtonChecked(false);
        st.ValueChangeAuto = 0;
        break;
    }
}

void MainTimers::IniTimer_Tick() {
    if (!c_.services.sendLine("uptime\r")) c_.timers.stop(TimerId::Ini);
}

void MainTimers::ClockRefreshTimer_Tick() {
    c_.timers.stop(TimerId::ClockRefresh);
    c_.services.sendLine("clock\r");
}

void MainTimers::requestBusyTimer_Tick() {
    c_.timers.stop(TimerId::RequestBusy);
    c_.services.ProceedHidCommand(c_.state.FlagReadOrWrite);
}

void MainTimers::requestDump(int watchdogMs) {
    c_.state.FlagReadOrWrite = kActRead;
    if (c_.services.sendLine("getdatadump\r")) c_.timers.start(TimerId::ReadWatchdog, watchdogMs);
}

void MainTimers::readFailed() {
    c_.state.testHIDcount = 3;
    if (c_.view.devicePageShown())
        c_.view.message(pumpText("Error"),
                        pumpText("Timeout: ") + pumpText("Failed to read data. Please try again."), MsgIcon::Error);
    postPageState(c_.usb(), PageStateCode::ReadError);
}

void MainTimers::timer3_Tick() {
    c_.timers.stop(TimerId::ReadWatchdog);
    MainWindowState& st = c_.state;
    if (!rereadsOnTimeout(c_.usb().DeviceCode) || st.testHIDcount <= 0 || st.testHIDcount >= 4) {
        readFailed();
        return;
    }
    --st.testHIDcount;
    st.FlagReadOrWrite = kActRead;
    // A request that cannot even be sent leaves no watchdog behind: the read has failed.
    if (c_.services.sendLine("getdatadump\r"))
        c_.timers.start(TimerId::ReadWatchdog, 2000);
    else
        readFailed();
}

bool sendNextWriteBlock(MainWindowState& st, DevicePageRecord& r, PumpTimers& timers,
                        const std::function<bool(std::string_view)>& send, int watchdogMs) {
    if (st.writeBuffer.empty()) return false;
    if (!send(st.writeBuffer.front())) {
        st.writeBuffer.clear();
        postPageState(r, PageStateCode::WriteError);
        return false;
    }
    st.writeBuffer.pop_front();
    postProgress(r, r.ProgressMax, r.ProgressMax - static_cast<int>(st.writeBuffer.size()));
    timers.start(TimerId::WritePacing, watchdogMs);
    return true;
}

void MainTimers::timer2_Tick() {
    c_.timers.stop(TimerId::WritePacing);
    MainWindowState& st = c_.state;
    DevicePageRecord& r = c_.usb();
    if (st.FlagReadOrWrite == kActIButtonPreWrite) {
        st.FlagReadOrWrite = kActNone;
        c_.services.runWrite();
        return;
    }
    if (st.FlagReadOrWrite == kActWrite && r.WriteProtocol != -1) {
        if (st.writeBuffer.empty()) {
            postPageState(r, PageStateCode::WriteError);  // the device did not acknowledge in time
            return;
        }
        sendNextWriteBlock(st, r, c_.timers, [this](std::string_view line) { return c_.services.sendLine(line); }, 500);
        return;
    }
    if (r.BlockedAction != 0) {
        if (st.FlagReadOrWrite == kActRead) {
            if (c_.services.sendLine("getdatadump\r")) {
                r.ReshowAfterRead = 1;
                st.ProceedFromStartHidEnabled = true;
                c_.timers.start(TimerId::ReadWatchdog, 2000);
            }
        } else if (st.FlagReadOrWrite == kActWrite) {
            if (c_.services.sendLine("writeiapbuf\r")) c_.timers.start(TimerId::WritePacing, 2000);
        }
        r.BlockedAction = 0;
        return;
    }
    // The write was not acknowledged: once more with slower pacing, then give up.
    if (st.writeDelay == 18) {
        st.writeDelay = 50;
        c_.services.retryWrite();
        return;
    }
    postPageState(r, PageStateCode::WriteError);
    st.writeDelay = 18;
    c_.view.message(pumpText("Error"), pumpText("Timeout: ") + pumpText("Unable to write data."), MsgIcon::Error);
}

void MainTimers::rearmFollowUp() { c_.timers.start(TimerId::FollowUp, c_.timers.interval(TimerId::FollowUp)); }

void MainTimers::timer10_Tick() {
    MainWindowState& st = c_.state;
    if (st.FlAddingTempSensor == 4) {
        c_.timers.stop(TimerId::FollowUp);
        st.FlAddingTempSensor = 0;
        c_.view.message(pumpText("Information"), pumpText("Failed to add new temperature sensor."),
                        MsgIcon::Information);
        c_.usb().ReadPurpose = 1;
        requestDump(2000);
        return;
    }
    if (st.FlAdditionalMod == 0) {
        c_.timers.stop(TimerId::FollowUp);
        c_.view.message(pumpText("Error"), pumpText("Failed to read/write data to device: Device is not responding."),
                        MsgIcon::Error);
        postPageState(c_.shown(), PageStateCode::Abandoned);
        if (st.FlagReadOrWrite == kActEventLogRead || st.FlagReadOrWrite == kActWirelessListRead || st.FlagReadOrWrite == kActUsersDbRead)
            c_.services.disposeEventLogManager();
        return;
    }
    const std::uint8_t code = c_.usb().DeviceCode;
    if (code == d::Morvik || code == d::Talvane)
        morvikTalvaneStep();
    else if (devcode::isWirelessPanel(code))
        wirelessPanelStep();
    else if (code == d::Wendar || code == d::Yarlo || code == d::Zerkin)
        communicatorStep();
    else
        c_.timers.stop(TimerId::FollowUp);
}

void MainTimers::morvikTalvaneStep() {
    MainWindowState& st = c_.state;
    DevicePageRecord& r = c_.usb();
    const bool talvane = r.DeviceCode == d::Talvane;
    auto sendStep = [&](const char* line, int next) {
        if (c_.services.sendLine(line)) st.FlAdditionalMod = next;
        rearmFollowUp();  // a failed send repeats the step
    };
    auto crovanStatus = [&] {
        c_.services.sendLine("getcrovanstatus\r");
        st.FlAdditionalMod = 7;
        c_.timers.start(TimerId::FollowUp, 200);
    };
    auto finish = [&](bool showRevisions) {
        c_.timers.stop(TimerId::FollowUp);
        postPageState(r, PageStateCode::ReadOk);
        if (showRevisions) c_.services.showRevisions();
        st.FlAdditionalMod = 0;
    };
    switch (st.FlAdditionalMod) {
    case 1:
        setFieldText(r.ModuleRevisions[9], "0.0");
        setFieldText(r.ModuleRevisions[10], "0.0");
        sendStep("devrevision:3\r", 2);
        break;
    case 2:
        setFieldText(r.ModuleRevisions[0], "0");
        sendStep("devrevision:0\r", 3);
        break;
    case 3:
        for (int i = 1; i <= 4; ++i) setFieldText(r.ModuleRevisions[i], "0.0");
        sendStep("devrevision:1\r", 4);
        break;
    case 4:
        for (int i = 5; i <= 8; ++i) setFieldText(r.ModuleRevisions[i], "0.0");
        sendStep("devrevision:2\r", 5);
        break;
    case 5:
        if (talvane && ((r.LayoutIndex >= 7 && r.ModelVariant == 0) || r.LayoutIndex >= 9)) {
            c_.services.checkVoiceFiles();
            st.FlAdditionalMod = 6;
            c_.timers.start(TimerId::FollowUp, 1000);
        } else if (talvane && r.LayoutIndex >= 9) {
            crovanStatus();
        } else {
            finish(true);
        }
        break;
    case 6:
        if (talvane && r.LayoutIndex >= 9 && r.ModelVariant == 0) crovanStatus();
        else finish(true);
        break;
    case 7:
        finish(true);
        break;
    default:
        finish(false);
        break;
    }
}

void MainTimers::wirelessPanelStep() {
    MainWindowState& st = c_.state;
    DevicePageRecord& r = c_.usb();
    if (st.FlAdditionalMod == 1) {
        st.FlAdditionalMod = c_.services.sendLine("rfmasterstatus\r") ? 2 : 0;
        if (st.FlAdditionalMod == 2) rearmFollowUp();
        else c_.timers.stop(TimerId::FollowUp);
        return;
    }
    if (st.FlAdditionalMod != 2) {
        c_.timers.stop(TimerId::FollowUp);
        st.FlAdditionalMod = 0;
        return;
    }
    if (!c_.services.sendLine("devrevision:0\r")) {
        rearmFollowUp();  // the step is repeated rather than left to the time-out branch
        return;
    }
    st.FlAdditionalMod = 0;
    c_.timers.stop(TimerId::FollowUp);
    const bool checksFirmware =
        r.DeviceCode == d::Tundel && ((r.LayoutIndex == 5 && r.FeatureLevel != 0) || r.LayoutIndex >= 7);
    if (checksFirmware && !st.AutoFwCheckStarted) {
        st.AutoFwCheckStarted = true;
        st.AutoCheckingFw = true;
        c_.services.fwStartAutoCheck(QStringLiteral("Tundel"), QString::fromLatin1(fieldText(r.FwVersionText).data(),
                                                                                  fieldText(r.FwVersionText).size()));
    }
}

void MainTimers::communicatorStep() {
    MainWindowState& st = c_.state;
    c_.timers.stop(TimerId::FollowUp);
    if (st.FlAdditionalMod == 2) {
        st.FlAdditionalMod = 0;
        postPageState(c_.usb(), PageStateCode::ReadOk);
        return;
    }
    if (st.FlAdditionalMod != 1) {
        st.FlAdditionalMod = 0;
        return;
    }
    st.FlAdditionalMod = 0;
    const QStringList lines = c_.services.takeDataLogLines();
    const QString folder = paths::programFolder() + QStringLiteral("/Log Files");
    const QString name = dataLogFileName(folder, now_());
    QSaveFile file(name);
    bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly);
    if (ok) {
        for (const QString& line : lines) ok = ok && file.write(line.toUtf8() + "\r\n") >= 0;
        // commit() does not report a flush that stopped half-way (disk full): flush first.
        ok = ok && file.flush();
        if (ok) ok = file.commit();
        else file.cancelWriting();
    }
    if (!ok) {
        const QString error = QStringLiteral("Can not write ") + name + QStringLiteral(": ") + file.errorString();
        ErrorToFile(error);
        c_.view.message(pumpText("Error"), error, MsgIcon::Error);
        return;
    }
    postPageState(c_.usb(), PageStateCode::LogCsvCreated);
}

void MainTimers::AutoRequestTimer_Tick() {
    DevicePageRecord& r = c_.usb();
    if (!c_.services.usbDevicePresent() || r.ConnState != 1) {
        c_.timers.stop(TimerId::AutoRequest);
        return;
    }
    if (r.ConfigLockTimeout != 0 || !c_.state.isTarvikActive || c_.state.SelectedDevicePage == 1) return;
    const PollRow* row = firstPollMatch(c_);
    if (row == nullptr) return;
    switch (row->action) {
    case PollAction::Send:
        c_.services.sendLine(row->command);
        break;
    case PollAction::WirelessPoll:
        c_.services.wirelessWindowsPoll(r.DeviceCode, r.WizardActive != 0);
        break;
    case PollAction::KeypadStatus:
        c_.services.requestKeypadStatus();
        break;
    case PollAction::Nothing:
        break;
    }
}
