#pragma once
// What the status pump and the main-window timers need from the rest of the program: the
// timers themselves, the window (status strip, busy switch, start page, message boxes) and the
// services of other components (USB line, wizard, wireless windows, pages, firmware manager).
#include "core/msg_icon.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string_view>

// ---- timers ---------------------------------------------------------------------------------

enum class TimerId : int {
    Pump,          // timer8: the status pump
    Blink,         // timer11: change blink of the Write button
    Ini,           // IniTimer: "uptime\r" keep-alive
    ClockRefresh,  // ClockRefreshTimer: "clock\r"
    RequestBusy,   // requestBusyTimer: pending command action
    ReadWatchdog,  // timer3
    WritePacing,   // timer2: write pacing and write watchdog
    FollowUp,      // timer10: follow-up requests after a read
    AutoRequest,   // AutoRequestTimer: status polling
    WriteHid,      // WriteHidTimer: paced write lines
    Count
};

struct TimerDef {
    TimerId id;
    const char* name;  // objectName of the timer
    int intervalMs;    // interval as built
    bool singleShot;   // watchdog, pacing and follow-up timers: re-armed by their callers
};

// Every timer of the main window with its built interval.
std::span<const TimerDef> timerDefs();
const TimerDef& timerDef(TimerId id);

class PumpTimers {
public:
    virtual ~PumpTimers() = default;
    // (Re)starts the timer with the given interval (which becomes its current interval).
    virtual void start(TimerId id, int intervalMs) = 0;
    virtual void stop(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
    virtual int interval(TimerId id) const = 0;
};

// ---- window ---------------------------------------------------------------------------------


class PumpView {
public:
    virtual ~PumpView() = default;
    // Tool strip: the status button and the progress bar beside it.
    virtual void setStatusText(const QString& text) = 0;
    virtual void setStatusWidth(int px) = 0;
    virtual int statusWidth() const = 0;
    virtual void setProgressVisible(bool on) = 0;
    virtual bool progressVisible() const = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    // Width of the quick-start button and its separator while they are visible, else 0.
    virtual int quickStartWidth() const = 0;
    virtual void repaint() = 0;
    virtual void setWriteButtonChecked(bool checked) = 0;
    virtual bool writeButtonChecked() const = 0;

    // Busy switch: menu strip, tool strip and the model tab controls; wait cursor while busy
    // and a device page is shown.
    virtual void setInteractive(bool idle) = 0;
    virtual void setLanguageMenusEnabled(bool on) = 0;
    virtual bool devicePageShown() const = 0;
    virtual bool startPageShown() const = 0;

    // Start page panel of a connection (0 USB, 1 remote).
    virtual void setStartPageMessage(int record, const QString& text) = 0;
    virtual void setStartPageWarning(int record, bool on) = 0;
    virtual void setStartPageConfigAvailable(int record, bool on) = 0;
    virtual void setStartPageProgressBar(int record, bool on) = 0;
    virtual void setStartPageProgress(int record, int maximum, int value) = 0;

    virtual void message(const QString& title, const QString& text, MsgIcon icon) = 0;
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    // Copy of a status text into the connection log of the record.
    virtual void connectionLog(int record, const QString& text) = 0;
};

// ---- other components -----------------------------------------------------------------------

// Tabs the status polling looks at.
enum class PollTab {
    VoiceCallsSettings,       // "System" > "Advanced" > "Voice Calls Settings"
    SystemParameters,         // "System" > "System Parameters"
    WirelessDeviceManagement, // "Wireless Device Management"
    ZonesWirelessDevices,     // "Zones" > "Wireless Devices"
    Zones,                    // "Zones"
    PeripheralTemperatureSensor,   // "Peripheral Devices" > "Temperature Sensor"
    PeripheralTemperatureSensors,  // "Peripheral Devices" > "Temperature Sensors"
    MainSettings,             // the main-settings tab
    SystemManagement,         // "System" > "Management"
    Keyboards,                // "Peripheral Devices" > "Keyboards" or "Zones" > "Keyboards"
    ThermostatOptions,        // "Control / Scheduler" > "Thermostat Options"
};

// Services of other components. Each has a neutral default so the pump runs before every
// component exists; the component that owns a service overrides it.
class PumpServices {
public:
    virtual ~PumpServices() = default;
    // USB link (WriteToHid): true when the line was queued for sending.
    virtual bool sendLine(std::string_view /*line*/) { return false; }
    virtual bool usbDevicePresent() const { return false; }
    // Remote link: a dump read of record 1 with the given purpose; the remote password.
    virtual void remoteRead(int /*purpose*/) {}
    virtual void setRemotePassword(std::string_view /*password*/) {}

    // Start-up wizard (each call is ignored while no wizard is shown).
    virtual void wizardWriteResult(bool /*ok*/) {}
    virtual void wizardClockResult(bool /*ok*/) {}
    virtual void wizardConnectionLost() {}
    virtual void wizardReloadParameters() {}
    virtual void hideWizardShowStartPage() {}
    virtual bool wizardNeedsWirelessInfo() const { return false; }
    virtual bool wizardNeedsExtendedStatus() const { return false; }
    // After a cloud-service write: toggle the page's box, tell the wizard the cloud values.
    virtual void cloudServiceWritten(int /*record*/) {}

    // Wireless device windows of a device and connection.
    virtual void wirelessAddResult(std::uint8_t /*device*/, int /*record*/, bool /*ok*/) {}
    virtual void wirelessRemoveResult(std::uint8_t /*device*/, int /*record*/, bool /*ok*/) {}
    virtual void wirelessModeSwitchFinished(std::uint8_t /*device*/, int /*record*/) {}
    virtual void wirelessConnectionLost() {}
    virtual void wirelessWindowsPoll(std::uint8_t /*device*/, bool /*forWizard*/) {}

    // Pages and commands.
    virtual void refreshDeviceInfo() {}
    // SaveConfigAndPrepareForNew(0, DeviceCode), then ShowUSBdeviceTab().
    virtual void rebuildUsbPage() {}
    virtual bool smsPasswordIsFactoryDefault() const { return false; }
    virtual void runWrite() {}
    // The whole write once more (the caller has set the slower pacing).
    virtual void retryWrite() {}
    virtual void ProceedHidCommand(int /*flagReadOrWrite*/) {}
    virtual void writeHidTick() {}
    virtual void showRevisions() {}
    virtual void checkVoiceFiles() {}
    virtual void requestKeypadStatus() {}
    virtual void disposeEventLogManager() {}
    // The communicator's collected data-log lines; the count is reset.
    virtual QStringList takeDataLogLines() { return {}; }

    // Status polling conditions.
    virtual bool tabSelected(PollTab /*tab*/) const { return false; }
    virtual int wirelessDeviceRows() const { return 0; }
    virtual bool serviceModeGroupVisible() const { return false; }
    virtual bool mainGsmByteSet() const { return false; }

    // Firmware update manager: each returns whether the step could start.
    virtual bool fwStartUpgrade() { return false; }
    virtual bool fwStartInstall() { return false; }
    virtual bool fwSaveConfigForReflash() { return false; }
    virtual bool fwLoadConfigAfterReflash() { return false; }
    virtual void fwResetReflashState() {}
    virtual void fwStartAutoCheck(const QString& /*model*/, const QString& /*version*/) {}
};
