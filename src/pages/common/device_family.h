#pragma once
// How a device family joins the main window. The window builds every family of its table
// (device code -> family) once its USB link exists, hands each the window's parts, and destroys
// them at shut-down, after the USB link and before the shared buffer. A family creates its page,
// MAIN context, answer parser and the parser's view, and registers its dispatch rows, checks,
// model parser and pre-write rules; the window knows families only through this interface.
//
// Pages on demand: the window starts with every model tab control empty. A tab control's
// outline (its tab pages, their controls and grids) and the own controls of the families on it
// (DeviceFamilyRow::buildControls) are built the first time a family calls
// FamilyWindowParts::buildPages. So a family's create() registers what needs no control (parser,
// dispatch rows, checks) and builds its page object lazily: every path that reaches the page's
// controls (its page entry, the answers that fill it, its handlers' seams) goes through one
// accessor that calls buildPages and then creates the page once.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class ControlBuilder;
class DataSet;
class RecordInfoProvider;
class QAbstractButton;
class QLineEdit;
class DispatchTable;
class PageHost;
class PumpTimers;
class QTabWidget;
class QWidget;
namespace sensors {
class SensorWindows;
class SensorManagers;
} // namespace sensors
class WirelessWindows;
struct MainWindowState;
struct SharedBuffer;
namespace usb {
class UsbLink;
class TimerFactory;
} // namespace usb
namespace users_db {
class UsersDatabaseWindow;
}
namespace wizard {
struct PageAccessEnv;
} // namespace wizard
namespace voice {
class VoiceWindows;
}
namespace legacy {
class SerialPort;
struct SerialSettings;
} // namespace legacy

// The window's shared rules of the configuration controls, with which a page registers its pairs.
struct ControlRules {
    // Held down, the button shows the box's text in clear; released, it masks it again.
    std::function<void(QAbstractButton* button, QLineEdit* box)> passwordReveal;
    // The password box shows its text in clear while it is empty.
    std::function<void(QLineEdit* box)> clearWhileEmpty;
    // The check box enables its boxes while ticked.
    std::function<void(QAbstractButton* check, std::vector<QWidget*> boxes)> checkEnables;
};

// The window's parts a family's pages use. Everything lives as long as the window; the family
// must not keep them past its own destruction.
struct FamilyWindowParts {
    QWidget* window = nullptr;          // root of every control
    QTabWidget* tabs = nullptr;         // the tab control of the family's device code
    // Builds the outline of that tab control (its tab pages, their controls and grids, the
    // families' own controls) the first time it is called; later calls do nothing. The window
    // starts with the tab control empty: a family calls it before its page first reaches a
    // control (the page's first showing, or an answer that fills it).
    std::function<void()> buildPages;
    ControlBuilder* builder = nullptr;  // finds the outline's controls and grids by objectName
    DataSet* dataSet = nullptr;
    SharedBuffer* buffer = nullptr;
    MainWindowState* state = nullptr;
    PumpTimers* timers = nullptr;
    usb::UsbLink* link = nullptr;       // the USB link: sends, connection check, answer parsers
    PageHost* host = nullptr;           // the window's one PageHost
    DispatchTable* dispatch = nullptr;  // rows, checks and pre-write rules are registered here
    RecordInfoProvider* deviceInfo = nullptr;  // the device-information window's per-model answers
    std::function<void()> write;        // the window's write of the shown page
    std::function<void()> valueChanged; // a user's change of the page (Write blinks)
    std::function<bool()> nationalFormat;
    ControlRules controlRules;
    // Answers every family hands on: device files and logs (the window's event log).
    std::function<void(const QByteArray& line)> sharedAnswers;
    // The window's wireless device windows (RFlist and their helpers); a family with wireless
    // devices registers its page with them and hands them its wireless answers.
    WirelessWindows* wireless = nullptr;
    // The keyfob and door-sensor windows (wolmerkParamList, porvelParamList).
    sensors::SensorWindows* sensorWindows = nullptr;
    // The light- and temperature-sensor windows (Lightlist, Templist).
    sensors::SensorManagers* sensorManagers = nullptr;
    // One-shot timers on the UI thread, for families with timers of their own (device windows).
    usb::TimerFactory* timerFactory = nullptr;
    // The window's busy (false) and idle (true) state.
    std::function<void(bool idle)> pageStatus;
    // The header's device-time label.
    std::function<void(const QString& text)> deviceTime;
    // A command button's request to the remote device while the remote page shows, by the
    // button's name; false: not sent (the page says it is not available remotely).
    std::function<bool(const QString& control)> remoteCommand;
    // The controllers' users tab (its managers by device code and connection).
    users_db::UsersDatabaseWindow* usersDatabase = nullptr;
    // The voice-message windows (Talvane, Lorvik, Dustan): their answers and page hooks.
    voice::VoiceWindows* voice = nullptr;
    // The serial port of the legacy models and its program-wide settings ("Setup").
    legacy::SerialPort* serial = nullptr;
    legacy::SerialSettings* serialSettings = nullptr;
    // The menu's firmware check ("Check for Firmware Updates..."), for a page's firmware button.
    std::function<void()> firmwareCheck;
    // The "Select Device" menu enabled or not.
    std::function<void(bool enabled)> selectDeviceMenu;
    // The start-up wizard: an "EXTCOMAND" or "gprstest:" answer for it (false: no wizard shows),
    // and a configuration read after an identification from the start page (its automatic start).
    std::function<bool(const QString& text)> wizardExtCommand;
    std::function<bool(const QString& text)> wizardGprsTest;
    std::function<void()> wizardAutoRun;
    // The mount folder of the legacy USB disk a model's partition size fits (by device code);
    // empty when there is none.
    std::function<QString(std::uint8_t deviceCode)> legacyDisk;
};

struct DevicePageRecord;

class DeviceFamily {
public:
    virtual ~DeviceFamily() = default;

    // Creates the family's page, MAIN context, parser and view and registers them; once.
    virtual void create(const FamilyWindowParts& parts) = 0;
    // A device code besides its table row's that the family's pages serve (found by the window's
    // family lookup too).
    virtual bool serves(std::uint8_t deviceCode) const {
        (void)deviceCode;
        return false;
    }

    // The status pump's keypad status request (only families with polled keypads answer).
    virtual void requestKeypadStatus() {}
    // The USB link's disarm of the partitions in `mask`; false when the family has no disarm loop.
    virtual bool disarmPartitions(int mask) {
        (void)mask;
        return false;
    }
    // The data-log rows a family's parser holds when the device's stream stopped without its end
    // line (the follow-up timer writes them to a file); the rows are handed over once.
    virtual std::vector<QString> takeDataLogLines() { return {}; }
    // Keeps the action a command asked for while the configuration is locked (Write), for the
    // family's parser to run once at the next identification; false when the family's parser has
    // no such lock.
    virtual bool keepLockFollowUp(std::function<void()> action) {
        (void)action;
        return false;
    }
    // Device-window families: dispose their windows as the main window closes; hide the window of
    // a page being hidden; the diagnostics menu and the clock of a shown device window (false when
    // the code is not theirs).
    virtual void releaseDeviceManagers() {}
    // The language changed: texts a family builds from the text tables at run time follow.
    virtual void languageChanged() {}
    virtual void hideDevicePage(std::uint8_t pageDeviceCode, int record) {
        (void)pageDeviceCode;
        (void)record;
    }
    virtual bool startDeviceDiagnostic(std::uint8_t pageDeviceCode, int record) {
        (void)pageDeviceCode;
        (void)record;
        return false;
    }
    virtual bool setDeviceWindowClock(std::uint8_t pageDeviceCode, int record, const QStringList& yearMonthDayHourMinute) {
        (void)pageDeviceCode;
        (void)record;
        (void)yearMonthDayHourMinute;
        return false;
    }
    // The SMS command builder for the record's page; false when the family has none.
    virtual bool openSmsBuilder(int record) {
        (void)record;
        return false;
    }
    // The clock window's legacy setter (USB-disk and serial models) with its five texts; false when
    // the code is not the family's.
    virtual bool setLegacyClock(std::uint8_t deviceCode, const QStringList& yearMonthDayHourMinute) {
        (void)deviceCode;
        (void)yearMonthDayHourMinute;
        return false;
    }
    // The Mavlet window's clock permission for the record (fClockIsEnabled); false when the
    // family has no Mavlet window there.
    virtual bool mavletClockUsable(int record, bool& usable) const {
        (void)record;
        (void)usable;
        return false;
    }
    // A reply of the remote record's device that the family reads as it reads its USB answers
    // (keypad status, zone status, the language list).
    virtual void remoteReply(const QByteArray& reply) { (void)reply; }
    // A remote device's parameter list (not a whole image), its AnnouncedSize bytes already in the
    // receive area: checked and loaded before the read copy runs. False: the read fails.
    virtual bool loadRemoteParamList(DevicePageRecord& record) {
        (void)record;
        return false;
    }
    // The version text of a remote device's "VER:" reply, parsed into its record as the family's
    // USB identification does; false when the family does not support the version.
    virtual bool remoteVersion(std::string_view text, DevicePageRecord& record) {
        (void)text;
        (void)record;
        return false;
    }
    // The start-up wizard's reach into the family's page of a device code: its controls, tables
    // and MAIN records; false when the family's pages have no wizard.
    virtual bool fillStartupWizardPage(std::uint8_t pageDeviceCode, wizard::PageAccessEnv& env) {
        (void)pageDeviceCode;
        (void)env;
        return false;
    }
};

// One row of the window's family table.
struct DeviceFamilyRow {
    std::uint8_t deviceCode = 0;  // the code whose tab control the family's pages are on
    // Builds the family's own controls into its tab control's outline, right after that outline
    // is built on demand (FamilyWindowParts::buildPages); nullptr when the outline has all of them.
    void (*buildControls)(ControlBuilder& builder) = nullptr;
    std::function<std::unique_ptr<DeviceFamily>()> make;
};
