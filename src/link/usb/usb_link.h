#pragma once
// UsbLink: the USB command layer above HIDControl, on the UI thread. It dispatches every received
// line (identification, diagnostic check, the model's parser), starts reads, runs the password
// handshake and the pending actions, reads the configuration dump and sends writes in the three
// encodings. Model families plug in through registerModel(); they reach the window only through
// UsbHost. See src/link/usb/README.md for the API in one page.
#include "core/device_page_record.h"
#include "core/msg_icon.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_ports.h"
#include "core/pump/window_state.h"
#include "link/usb/dump_reader.h"
#include "link/usb/hid_control.h"
#include "link/usb/link_timer.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_host.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <array>
#include <deque>
#include <string>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace usb {

// Pending-action codes of FlagReadOrWrite (core/pump/pending_action.h), under the link's names.
using enum ::PendingAction;

// Device codes the link itself distinguishes.
enum DeviceCodeId : std::uint8_t {
    kQuenta = 1, kVelmora = 6, kMorvik = 7, kWendar = 8, kLorvik = 9, kVitrol = 10, kDustan = 12,
    kSarnet = 13, kTalvane = 14, kYarlo = 15, kSokira = 16, kMavlet = 17, kKorvin = 18, kTundel = 19,
    kJastel = 21, kZerkin = 22,
};

class UsbLink : public QObject {
    Q_OBJECT
public:
    // The main-window timers and window state are the status pump's (one set for the program);
    // `ownTimers` makes the link's own retry timer; the clock paces the hex-line write.
    UsbLink(SharedBuffer& buffer, MainWindowState& state, HIDControl& hid, UsbHost& host, PumpTimers& timers,
            TimerFactory& ownTimers, const Clock& clock = SteadyClock::instance(), QObject* parent = nullptr);
    ~UsbLink() override;

    // ---- models ----------------------------------------------------------------------------
    // The answer parser of a device code: called with the line as a NUL-terminated 8-bit text of
    // at most 2047 characters (length without the NUL).
    using ModelParser = std::function<void(const char* text, int length)>;
    struct ModelHooks {
        ModelParser parser;
        // Pre-write validation (shows its own message on failure).
        std::function<bool()> validate;
        // Builds the layout image for LayoutIndex into the transmit area; its size, 0 on failure.
        std::function<int(std::uint8_t* transmitArea, std::size_t capacity)> buildImage;
        // Controllers: "Open Configuration" continues with their own password command.
        std::function<void()> passwordCommand;
    };
    void registerModel(std::uint8_t deviceCode, ModelHooks hooks);
    void registerModelParser(std::uint8_t deviceCode, ModelParser parser);
    bool hasModelParser(std::uint8_t deviceCode) const;
    // The diagnostic packet check every line passes before the model parser (text, length - 1).
    void setDiagnosticCheck(std::function<void(const char* text, int lengthMinusOne)> check) {
        diagnosticCheck_ = std::move(check);
    }
    // The window's view of the shared answers (the alarm panels' pages); `addAnswerView` adds the
    // view of another family's pages, which gets every answer after it.
    void setAnswerView(SharedAnswerView* view) { primaryView_ = view; renewViews(); }
    void addAnswerView(SharedAnswerView* view) {
        if (view) extraViews_.push_back(view);
        renewViews();
    }

    // ---- sending (the only ways page code sends over USB) ------------------------------------
    // One text command (ends in "\r"); 1 queued, 0 no device.
    int WriteToHid(const QByteArray& line) { return hid_.WriteToHid(line); }
    bool SendDataToHid(const QByteArray& block) { return hid_.SendDataToHid(block); }
    // WriteToHid and, when sent, the follow-up timer armed for 25 s.
    bool SendMsgToDevice(const QByteArray& line);
    // 1 present; 0 after "Comunication with Board Not Set! Check connection." (Information).
    int CheckHidConnection();

    // ---- the HID transport's two events -----------------------------------------------------
    void UpdateStatus(bool present);
    void HidParserControl(const QByteArray& line);

    // ---- read ---------------------------------------------------------------------------------
    // Read command on the USB record: reset, busy, "getvertion\r", read watchdog 3000 ms.
    bool ReadSettingsFromDevice();
    enum class DumpOutcome {
        NotDump,    // the line is no dump message
        InProgress, // accepted (announcement or chunk); or a re-read was started
        Complete,   // the image (AnnouncedSize bytes) is decoded in ReceiveArea
        Failed,     // read error posted (20) with its message
    };
    // The read side shared by every full-image model parser.
    DumpOutcome readDumpLine(std::string_view text, const DumpFamily& family);
    const DumpReader& dumpReader() const { return dump_; }
    // Ends the dump read: chunks still arriving are ignored until the next announcement.
    void abandonDump() { dump_.reset(); }

    // ---- write --------------------------------------------------------------------------------
    // Write entry of the newer models on the USB record (validation, layout build, send).
    void WriteSettingsToDevice();
    // Queues the encoded lines of the TransmitArea image of the given size and starts sending.
    bool WriteSettingsToHID(int size);
    // The pacing tick of the hex-line encoding (WriteHidTimer, writeDelay ms).
    void WriteHidTimer_Tick();
    // Block encodings: the device acknowledged ("DSC_OK", "icfgws:ok"): send the next block and
    // re-arm the write watchdog (1000 ms). False when nothing was left or the send failed.
    bool sendNextWriteBlock(int watchdogMs = 1000);
    // "Irasem Sekmingai" / "icfgwe:ok": post 2, stop the write watchdog, ValueChangeAuto := 3.
    void writeCompleted();

    // ---- password handshake and pending actions ----------------------------------------------
    // Any line holding "cfgpsw:"; true when it was a password answer and handled.
    bool handlePasswordAnswer(std::string_view text);
    void AnswerToHIDPasswordRequest(const QString& first, const QString& second);
    // A parser with its own handshake: the device accepted; a typed password becomes the
    // remembered one.
    void acceptTypedPassword();
    // The prompt's Continue.
    void passwordPromptContinue(const QString& first, const QString& second);
    void ProceedHidCommand(int code);
    void OpeningUsbComManagement();
    void OpeningUsbConfig();

    // ---- shared answer parsers (shared_parsers.cpp) ------------------------------------------
    void ParsePinRequests(std::string_view text);
    // The PIN window's button in modes 0 and 1: false (window stays) when the PIN is empty.
    bool pinEntered(const QString& pin);
    // The PIN window closed without a PIN (modes 0 and 1) or acknowledged (2, 3).
    void pinWindowClosed(int mode);
    void ParseServiceModeState(std::string_view text);
    void ParseClockpacket(std::string_view text);
    void ParseGSMLevel(std::string_view text);
    void ParseNstPacket(std::string_view text);
    void ParseTemperatureInfo(std::string_view text, const QString& unit);
    void ParseSmartId(std::string_view text);
    // The cloud-service id of a "Plumet ID:" answer (from either link) to the page of a device
    // code and a shown start-up wizard; a device without an id yet is told so.
    void showSmartId(std::string_view text, std::uint8_t deviceCode);
    // A shown start-up wizard's cloud-service id box (the window's; unset: none).
    std::function<void(const QString& id)> wizardCloudId;
    void ParseCrovanSettings(std::string_view text);
    // The SMS-language combo from SmsLanguageList; selected is the MAIN structure's language byte.
    // Returns the selected item's name.
    QString PrepareAvailLanguages(std::uint8_t deviceCode, int selectedLanguageByte);
    // PrepareAvailLanguages and, on the alarm panels with a Latin-script Nordic or German SMS
    // language, UnicodeBase := 128 and every section of the page reloaded.
    void UpdateLanguageList(std::uint8_t deviceCode, int selectedLanguageByte);
    void SetClockHID(int year, int month, int day, int hour, int minute, int timeZone, bool daylight);

    // ---- state (names as the system uses them) ------------------------------------------------
    // The window state's fields, under the names the command layer uses.
    int& FlagReadOrWrite;
    bool& ProceedFromStartHidEnabled;
    int& testHIDcount;
    int& writeDelay;                     // 18 ms; 50 on the automatic retry
    std::deque<std::string>& writeBuffer; // the lines of a write not sent yet
    QString FirstPassHID, SecondPassHID, DisarmPassHID;
    bool FlagCheckPSW = false;
    int writeLinesTotal = 0;
    bool IsPinRequestOpened = false;
    bool IsPukRequestOpened = false;
    bool IsClockSetOn = true;
    int GSMLevel = -1;
    bool IsPendingHIDpacketParse = false;
    std::array<bool, 4> PartitionCheckStates{};
    FactoryPasswords factory;

    // The main-window timers (ticks run by the status pump's MainTimers: WriteHid ->
    // WriteHidTimer_Tick, RequestBusy -> ProceedHidCommand(FlagReadOrWrite) through PumpServices).
    PumpTimers& timers() { return timers_; }
    MainWindowState& state() { return state_; }

    DevicePageRecord& record() { return buffer_.records[kUsbRecord]; }
    SharedBuffer& buffer() { return buffer_; }
    HIDControl& hid() { return hid_; }
    UsbHost& host() { return host_; }
    SharedAnswerView& view() { return *view_; }

private:
    // A typed password waits here until the device accepts it.
    QString typedFirstPass_, typedSecondPass_;
    bool typedPassPending_ = false;

    void SwitchToDeviceByVertionString(std::string_view text, bool& stop);
    void SwitchToDeviceParsers(const char* text, int length);
    void passwordRefused(int fields, const QList<QByteArray>& parts);
    void secondRefusal();
    void lockedConfiguration(int kind, int partitions);
    void resumeAfterPassword();
    void sendPassword(const QString& first, const QString& second);
    bool sendWithFollowUp(const QByteArray& line, int followUpMs);
    bool sendFront(); // the first queued write line; false when not sent
    // True on the UI thread; elsewhere `again` is queued to the UI thread and false returned.
    bool onUiThread(std::function<void()> again);
    void failPendingOperation();
    void dumpFailed(const DumpFamily& family) { dumpFailed(family, family.infoIconOnFailure); }
    void dumpFailed(const DumpFamily& family, bool infoIcon);

    SharedBuffer& buffer_;
    MainWindowState& state_;
    PumpTimers& timers_;
    HIDControl& hid_;
    UsbHost& host_;
    void renewViews() {
        views_.views = {primaryView_};
        views_.views.insert(views_.views.end(), extraViews_.begin(), extraViews_.end());
    }
    SharedAnswerView* primaryView_ = nullptr;
    std::vector<SharedAnswerView*> extraViews_;
    SharedAnswerViews views_;
    SharedAnswerView* view_ = &views_;
    std::map<std::uint8_t, ModelHooks> models_;
    std::function<void(const char*, int)> diagnosticCheck_;
    DumpReader dump_;
    bool dumpChunkLogged_ = false;
    const Clock& clockSource_;
    std::int64_t pacingStart_ = 0;
    int pacingTicks_ = 0;
    std::unique_ptr<LinkTimer> mavlet_; // "Mavlet STARTED": ask again after 500 ms
};

// The language names of an SMS-language list (":lt,ru,en"), in its order ("-Unknown-" for a code
// without a name).
QStringList smsLanguageNames(std::string_view list);

// A temperature answer ("RTTEMP:" or "T:" and the value) as shown: the value after the first ":"
// cut at "."; 1000 is "N/A", a number "<value> <unit>", anything else "--".
QString temperatureText(std::string_view text, const QString& unit);

// The armed partitions of a mask as "1,3" ("n/a" when none).
QString partitionList(int mask);

} // namespace usb
