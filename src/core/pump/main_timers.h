#pragma once
// The main-window timers that keep a connection alive: change blink, keep-alive, clock refresh,
// pending command action, read watchdog, write pacing, follow-up requests and status polling.
// The watchdog, pacing and follow-up ticks stop their timer first; whoever wants another tick
// re-arms it.
#include "core/pump/pump_context.h"

#include <QDateTime>

#include <functional>

// One row of the status polling: the first row of the device whose condition holds acts.
enum class PollCond : std::uint8_t {
    Tab,                 // the tab is selected
    TabWithWirelessRows, // the tab is selected and the wireless-device grid holds rows
    WirelessWindows,     // "Wireless Device Management" selected, or the wizard needs wireless data
    WizardExtStatus,     // the wizard runs, needs the extended status and the GSM byte is set
    WizardRunning,       // the wizard runs (nothing else is polled meanwhile)
    ServiceModeTab,      // the tab is selected and the service-mode group is visible
    ZonesRowsOrLayout3,  // "Zones" selected with wireless rows, or layout 3 or later
};
enum class PollAction : std::uint8_t { Send, WirelessPoll, KeypadStatus, Nothing };

struct PollRow {
    std::uint8_t device;
    int minLayout;
    int maxLayout;
    PollCond cond;
    PollTab tab;
    PollAction action;
    const char* command;  // for Send
};

std::span<const PollRow> pollRows();

// The first row matching the USB record's device, layout and the window's state; nullptr = none.
const PollRow* firstPollMatch(const PumpContext& c);

// "Log Files/log_<yyyy>.<MM>.<dd>_<HH>.<mm>.csv" in the given folder.
QString dataLogFileName(const QString& folder, const QDateTime& when);

// Block encodings ("DSC:", "icfgwa:"): sends the first queued block of the write; sent: it leaves
// the queue, the progress value becomes the maximum less the blocks left and the write watchdog
// is re-armed for `watchdogMs`; not sent: the queue is dropped and Write ERROR posted. False when
// nothing was sent (an empty queue posts nothing: the caller decides).
bool sendNextWriteBlock(MainWindowState& state, DevicePageRecord& usb, PumpTimers& timers,
                        const std::function<bool(std::string_view)>& send, int watchdogMs);

class MainTimers {
public:
    explicit MainTimers(PumpContext ctx) : c_(ctx) {}

    // Runs the tick of a timer (the Qt side connects every timer's timeout here).
    void onTimeout(TimerId id);

    void timer11_Tick();           // change blink
    void IniTimer_Tick();          // "uptime\r"
    void ClockRefreshTimer_Tick(); // "clock\r"
    void requestBusyTimer_Tick();  // pending command action
    void timer3_Tick();            // read watchdog
    void timer2_Tick();            // write pacing and watchdog
    void timer10_Tick();           // follow-ups
    void AutoRequestTimer_Tick();  // status polling

    // Time source of the data-log file names (tests fix it).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    void requestDump(int watchdogMs);
    void readFailed();
    void morvikTalvaneStep();
    void wirelessPanelStep();
    void communicatorStep();
    void rearmFollowUp();

    PumpContext c_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};
