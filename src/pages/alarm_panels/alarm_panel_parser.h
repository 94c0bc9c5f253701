#pragma once
// HidDataParserMorvik: the answer parser of the GSM alarm panels on the USB link (record 0).
// An ordered table of answer prefixes with one handler each; it drives the read (identification,
// start-up wait, password handshake, disarm loop, dump, layout copy), closes writes and hands
// status answers to the page. It reaches the window only through PageHost/AlarmPanelView, the
// device through UsbLineSender and its timers through PanelTimers.
#include "core/clock.h"
#include "core/device_page_record.h"
#include "link/usb/site_values.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/common/page_host.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

// The one-shot timers of the main window the parser arms and stops.
enum class PanelTimer { Read, Write, FollowUp, UptimePoll, IdentRetry, StatusPoll };

class PanelTimers {
public:
    virtual ~PanelTimers() = default;
    virtual void arm(PanelTimer timer, int ms) = 0;
    virtual void stop(PanelTimer timer) = 0;
};

// Sending one text command to the USB device: true when queued (false: no device).
class UsbLineSender {
public:
    virtual ~UsbLineSender() = default;
    virtual bool WriteToHid(const QByteArray& line) = 0;
};

// The USB command state shared by the parsers (owned by the main window).
struct UsbCommandState {
    int FlagReadOrWrite = 0;
    QString FirstPassHID;        // passwords the device accepted last
    QString SecondPassHID;
    QString DisarmPassHID;
    int FlagCheckPSW = 0;
    bool ProceedFromStartHidEnabled = false;
    std::function<void()> LastFuctionExecuted;
    std::uint32_t iniTime = 0;
    int FlAdditionalMod = 0;
    bool IsButtonNewAdded = false;
};

// What the parser needs of the alarm-panel pages beyond PageHost.
class AlarmPanelView {
public:
    virtual ~AlarmPanelView() = default;
    virtual QString modelDisplayName(int deviceCode) const = 0;
    virtual void runSharedParsers(const QByteArray& line) = 0;         // SIM PIN, clock, wireless, ...
    virtual void ParseServiceModeState(const QByteArray& line) = 0;
    virtual void voiceAnswer(const QByteArray& fromPrefix) = 0;         // "datawr:", "frd:", "fre:"
    virtual void setImei(const QString& imei) = 0;
    virtual void UpdateLanguageList() = 0;
    virtual void keypadStatus(const QByteArray& line, bool newerKind) = 0;
    virtual void main_write_settings() = 0;
    virtual void PrepareFullAudioList() = 0;
    virtual void afterFullRead() = 0;       // voice window shown, menus disabled, status polling
    virtual void singleItemWritten(int singleItemWrite) = 0;
    virtual bool serverSettingsChanged() const = 0;
    virtual bool lanSettingsChanged() const = 0;
    // iButton key table (key read before a Talvane write).
    virtual int iButtonRowCount() const = 0;
    virtual QString iButtonCell(int row) const = 0;
    virtual void setIButton(int row, const QString& text, bool present, const std::array<std::uint8_t, 6>& key) = 0;
};

// The Talvane branches of the shared parser (version parser and size check of that model).
class TalvaneBranch {
public:
    virtual ~TalvaneBranch() = default;
    virtual bool VersionParserTalvane(std::string_view answer, DevicePageRecord& record) = 0;
    virtual int talvane_VarOut(int index) = 0;
    virtual QString talvaneSecondPassword() const = 0;   // the MAIN second password
    virtual QString talvaneConfigPassword() const = 0;
};

class AlarmPanelParser {
public:
    static constexpr std::size_t kDumpChars = 40960;
    static constexpr int kMaxDisarmCommands = 8;

    AlarmPanelParser(SharedBuffer& buf, MorvikContext& morvik, PageHost& host, AlarmPanelView& view,
                     UsbLineSender& link, PanelTimers& timers, UsbCommandState& state,
                     usb::FactoryPasswords defaults);

    void setTalvaneBranch(TalvaneBranch* branch) { talvane_ = branch; }

    // One received line (NUL-free, ended by LF).
    void HidDataParserMorvik(const QByteArray& line);

    // Resets the automatic re-read counter (the table itself is built in).
    void morvik_pradzia() { testHIDcount = 3; }

    // The password prompt's answer (non-blocking prompt of the handshake).
    void AnswerToHIDPasswordRequest(const QString& first, const QString& second);

    // Sends the disarm command for the first armed partition; false when none is left.
    bool DisarmFirstPartitionInRow();

    std::array<bool, 4> PartitionCheckStates{};
    int testHIDcount = 3;
    std::size_t count_hid = 0;

private:
    struct Entry;
    static const Entry kAnswers[];

    void onIButtonNew(const QByteArray& line, qsizetype at);
    void onServiceMode(const QByteArray& line, qsizetype at);
    void onVoice(const QByteArray& line, qsizetype at);
    void onWriteError(const QByteArray& line, qsizetype at);
    void onReplaceTemp(const QByteArray& line, qsizetype at);
    void onImei(const QByteArray& line, qsizetype at);
    void onLanguage(const QByteArray& line, qsizetype at);
    void onGosmarStatus(const QByteArray& line, qsizetype at);
    void onVermaskStatus(const QByteArray& line, qsizetype at);
    void onChunkPart(const QByteArray& line, qsizetype at);
    void onChunkLast(const QByteArray& line, qsizetype at);
    void onTalvane(const QByteArray& line, qsizetype at);
    void onKrastel(const QByteArray& line, qsizetype at);

    DevicePageRecord& rec() { return buf_.records[kUsbRecord]; }
    bool send(const QByteArray& line) { return link_.WriteToHid(line); }
    void failBlocked();   // post 20 for a blocked read, 5 for a blocked write

    void onIButton(const QByteArray& line, qsizetype at);
    void onConfigLockTimeout(const QByteArray& line, qsizetype at);
    void onTamperClear(const QByteArray& line, qsizetype at);
    void onCfgPsw(const QByteArray& line, qsizetype at);
    void onCfgPswOk();
    enum class DisarmStep { Sent, NoneLeft, Stopped };
    DisarmStep disarmNext();
    bool askDisarmCode(int partition, const QString& prefill);
    void onCfgPswFiveFields(const QList<QByteArray>& f);
    void onCfgPswFourFields(const QList<QByteArray>& f);
    void onCfgPswOtherError();
    void onDisarm(const QByteArray& line, qsizetype at);
    void resumeBlockedAction();
    void onMaxIndex(const QByteArray& line, qsizetype at);
    void onChunk(const QByteArray& line, qsizetype at, bool last);
    void dumpComplete();
    void onMorvikIdentification(const QByteArray& line, qsizetype at);
    void onTalvaneIdentification(const QByteArray& line, qsizetype at, bool krastel);
    void onDravosk(const QByteArray& line, qsizetype at);
    bool lockResume();
    void identified(int deviceCode, const QString& suffix);
    void versionNotSupported();
    void onUptime(const QByteArray& line, qsizetype at);
    void onWriteDone(const QByteArray& line, qsizetype at);
    void onRevision(const QByteArray& line, qsizetype at);
    void sendPassword(const QString& first, const QString& second, bool withSecond);

    SharedBuffer& buf_;
    MorvikContext& morvik_;
    PageHost& host_;
    AlarmPanelView& view_;
    UsbLineSender& link_;
    PanelTimers& timers_;
    UsbCommandState& st_;
    usb::FactoryPasswords defaults_;
    TalvaneBranch* talvane_ = nullptr;

    QByteArray buferisMorvik;
    // Typed or default passwords sent and not yet accepted by the device.
    QString candidateFirst_, candidateSecond_;
    bool candidatePending_ = false;
    int disarmSent_ = -1;        // partition index of the last disarm command
    int disarmCommands_ = 0;     // commands sent in this loop
    bool disarmActive_ = false;  // a disarm loop waits for the device
};

// A PanelTimers over a Clock: deadlines only; the owner asks which have expired. Headless use and
// tests; the window maps the same timers onto its own.
class ClockPanelTimers : public PanelTimers {
public:
    explicit ClockPanelTimers(const Clock& clock) : clock_(clock) {}
    void arm(PanelTimer t, int ms) override { deadline_[int(t)] = clock_.nowMs() + ms; armedMs_[int(t)] = ms; }
    void stop(PanelTimer t) override { deadline_[int(t)] = -1; }
    bool running(PanelTimer t) const { return deadline_[int(t)] >= 0; }
    int armedMs(PanelTimer t) const { return running(t) ? armedMs_[int(t)] : 0; }
    // True once when the timer's deadline has passed (it is stopped: one shot).
    bool expire(PanelTimer t) {
        if (!running(t) || clock_.nowMs() < deadline_[int(t)]) return false;
        deadline_[int(t)] = -1;
        return true;
    }

private:
    const Clock& clock_;
    std::array<std::int64_t, 6> deadline_{-1, -1, -1, -1, -1, -1};
    std::array<int, 6> armedMs_{};
};
