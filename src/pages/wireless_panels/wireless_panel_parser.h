#pragma once
// HidDataParser: the answer parser of the wireless alarm panels on the USB link (record 0,
// device codes 6, 16 and 19). Prefix tables in the order the answers are tested: status answers
// (all tested), write outcomes and the password handshake (the first hit ends the line), the
// configuration dump (decoded and handed to the model's read copy), then identification, the
// end of a write and the device's other answers. The USB link sends, reads the dump and runs the
// password handshake; the window is reached through PageHost and the link's UsbHost.
#include "link/usb/link_timer.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_host.h"
#include "pages/wireless_panels/wireless_module.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

// The Tundel model behind the parser's Tundel branches (its issue brings it).
class TundelBranch {
public:
    virtual ~TundelBranch() = default;
    virtual bool VersionParserTundel(std::string_view answer, DevicePageRecord& record) = 0;
    virtual int GetConfig_tundel(int index) = 0;
    virtual QString tundelConfigPassword() const = 0;
    virtual void setSmsEventReport(bool on) = 0;  // bit 30 of the SMS-event report bits
};

// Parser state kept for the program's run (one set for the three models).
struct WirelessPanelState {
    int WriteErr = 0;                     // automatic rewrites done after "CRC ERROR" (0 or 1)
    std::uint32_t iniTime = 0;            // device up-time last reported
    int RfMasterValue = 0;
    bool RestartNotificationOn = false;   // set by the pages' MS saver
    std::function<void()> LastFuctionExecuted;  // resumed after a connection-lock time-out
};

class WirelessPanelParser {
public:
    // `timers` makes the parser's one-shot waits (real or fake clock).
    WirelessPanelParser(usb::UsbLink& link, WirelessPanelModule& module, PageHost& host, usb::TimerFactory& timers,
                        WirelessPanelState& state);
    ~WirelessPanelParser();

    void setTundelBranch(TundelBranch* branch) { tundel_ = branch; }
    // Wireless-device, device-file and log answers (the window's), given every line first.
    void setSharedParsers(std::function<void(const QByteArray&)> shared) { shared_ = std::move(shared); }

    // The start-up wizard's answers and its automatic start (the window's).
    struct WizardHandOff {
        std::function<bool(const QString& text)> extCommand;  // false: no wizard shows
        std::function<bool(const QString& text)> gprsTest;
        std::function<void()> autoRun;                        // IsWizardAutoRunEnabled
    };
    void setWizardHandOff(WizardHandOff w) { wizard_ = std::move(w); }

    // One received line (the dispatcher's NUL-terminated text).
    void HidDataParser(const QByteArray& line);

    // Fill the version table (built in) and reset the dump's automatic re-read budget.
    void velmora_pradzia() { link_.testHIDcount = 3; }
    void sokira_pradzia() { link_.testHIDcount = 3; }

private:
    struct Entry;
    static const Entry kGroupA[];
    static const Entry kGroupB[];
    static const Entry kGroupC[];
    static const Entry kGroupD[];
    static const Entry kGroupDTail[];
    bool runGroup(std::span<const Entry> group, const QByteArray& line, bool firstHitEnds);

    void onBruvaskStatus(const QByteArray& line, qsizetype at);
    void onSwitchingOff(const QByteArray& line, qsizetype at);
    void onGprsCfgStatus(const QByteArray& line, qsizetype at);
    void onServiceMode(const QByteArray& line, qsizetype at);
    void onWriteError(const QByteArray& line, qsizetype at);
    void onCfgErr(const QByteArray& line, qsizetype at);
    void onCrcError(const QByteArray& line, qsizetype at);
    void onRfRevision(const QByteArray& line, qsizetype at);
    void onCfgPsw(const QByteArray& line, qsizetype at);
    void onDump(const QByteArray& line, qsizetype at);
    void onLanguage(const QByteArray& line, qsizetype at);
    void onDeviceBusy(const QByteArray& line, qsizetype at);
    void onWriteDone(const QByteArray& line, qsizetype at);
    void onRfMasterStatus(const QByteArray& line, qsizetype at);
    void onVelmora(const QByteArray& line, qsizetype at);
    void onSokira(const QByteArray& line, qsizetype at);
    void onTundel(const QByteArray& line, qsizetype at);
    void onBruvaskPro(const QByteArray& line, qsizetype at);
    void onExtCommand(const QByteArray& line, qsizetype at);
    void onUptime(const QByteArray& line, qsizetype at);
    void onGprsTest(const QByteArray& line, qsizetype at);

    DevicePageRecord& rec() { return link_.record(); }
    bool send(const QByteArray& line) { return link_.WriteToHid(line) == 1; }
    void afterDump();
    void identified(const QString& displayName, bool tundel);
    void versionNotSupported();
    // Runs `then` once after ms (the parser's "wait"), replacing any wait still pending.
    void wait(int ms, std::function<void()> then);

    usb::UsbLink& link_;
    WirelessPanelModule& module_;
    PageHost& host_;
    WirelessPanelState& st_;
    std::unique_ptr<usb::LinkTimer> wait_;
    TundelBranch* tundel_ = nullptr;
    std::function<void(const QByteArray&)> shared_;
    WizardHandOff wizard_;
};

// Hands the link's lines for device codes 6, 16 and 19 to the parser.
void registerWirelessPanelParser(usb::UsbLink& link, WirelessPanelParser& parser);
