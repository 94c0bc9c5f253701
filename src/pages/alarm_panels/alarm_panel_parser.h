#pragma once
// HidDataParserMorvik: the answer parser of the GSM alarm panels on the USB link (record 0).
// An ordered table of answer prefixes with one handler each; it drives the read (identification,
// start-up wait, disarm loop, layout copy after the dump), closes writes and hands status answers
// to the page. The USB link does the sending, the dump reading and the password handshake; the
// window is reached only through PageHost/AlarmPanelView; timers are the main window's (PumpTimers).
#include "core/device_page_record.h"
#include "link/usb/usb_link.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/common/later_features.h"
#include "pages/common/page_host.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

// Parser state the main window keeps beside the link's.
struct AlarmPanelState {
    std::uint32_t iniTime = 0;                   // device up-time seconds last reported
    std::function<void()> LastFuctionExecuted;   // resumed after a connection-lock time-out
    bool IsButtonNewAdded = false;
};

// What the parser needs of the alarm-panel pages beyond PageHost.
class AlarmPanelView {
public:
    virtual ~AlarmPanelView() = default;
    virtual QString modelDisplayName(int deviceCode) const = 0;
    // Wireless-device, cloud-id, device-file and log, Ethernet-module, user-time and sensor answers.
    virtual void runSharedParsers(const QByteArray& line) = 0;
    virtual void keypadStatus(const QByteArray& line, bool newerKind) = 0;
    virtual void main_write_settings() = 0;
    virtual void singleItemWritten(int singleItemWrite) = 0;
    virtual bool serverSettingsChanged() const = 0;

    // Answers whose views come with later features: unless a page shows them, they go to
    // laterFeatureAnswer (pages/common/later_features.h).
    virtual void voiceAnswer(const QByteArray& fromPrefix) { // "datawr:", "frd:", "fre:"
        (void)fromPrefix;
        laterFeatureAnswer(LaterFeature::VoiceMessages);
    }
    virtual void setImei(const QString& imei) {
        (void)imei;
        laterFeatureAnswer(LaterFeature::Imei);
    }
    virtual void UpdateLanguageList() { laterFeatureAnswer(LaterFeature::SmsLanguageList); }
    virtual void PrepareFullAudioList() { laterFeatureAnswer(LaterFeature::VoiceMessages); }
    // Voice window shown, menus disabled, status polling.
    virtual void afterFullRead() { laterFeatureAnswer(LaterFeature::FullReadViews); }
    virtual bool lanSettingsChanged() const {
        laterFeatureAnswer(LaterFeature::EthernetModule);
        return false;
    }
    // iButton key table (key read before a Talvane write); no rows until its page exists.
    virtual int iButtonRowCount() const {
        laterFeatureAnswer(LaterFeature::IButtonKeys);
        return 0;
    }
    virtual QString iButtonCell(int row) const {
        (void)row;
        return {};
    }
    virtual void setIButton(int row, const QString& text, bool present, const std::array<std::uint8_t, 6>& key) {
        (void)row;
        (void)text;
        (void)present;
        (void)key;
    }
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
    static constexpr int kMaxDisarmCommands = 8;

    AlarmPanelParser(usb::UsbLink& link, MorvikContext& morvik, PageHost& host, AlarmPanelView& view,
                     AlarmPanelState& state);

    void setTalvaneBranch(TalvaneBranch* branch) { talvane_ = branch; }

    // One received line (the dispatcher's NUL-terminated text).
    void HidDataParserMorvik(const QByteArray& line);

    // Resets the automatic re-read counter (the table itself is built in).
    void morvik_pradzia() { link_.testHIDcount = 3; }

    // Starts the disarm loop for the partitions flagged in the link's PartitionCheckStates (the
    // window's answer to UsbHost::disarmPartitions after the user chose to disarm).
    void startDisarm();

    // Sends the disarm command for the first armed partition; false when none is left.
    bool DisarmFirstPartitionInRow();

private:
    struct Entry;
    static const Entry kAnswers[];

    void onIButtonNew(const QByteArray& line, qsizetype at);
    void onIButton(const QByteArray& line, qsizetype at);
    void onServiceMode(const QByteArray& line, qsizetype at);
    void onVoice(const QByteArray& line, qsizetype at);
    void onWriteError(const QByteArray& line, qsizetype at);
    void onReplaceTemp(const QByteArray& line, qsizetype at);
    void onConfigLockTimeout(const QByteArray& line, qsizetype at);
    void onTamperClear(const QByteArray& line, qsizetype at);
    void onImei(const QByteArray& line, qsizetype at);
    void onCfgPsw(const QByteArray& line, qsizetype at);
    void onDisarm(const QByteArray& line, qsizetype at);
    void onDump(const QByteArray& line, qsizetype at);
    void onTalvane(const QByteArray& line, qsizetype at);
    void onKrastel(const QByteArray& line, qsizetype at);
    void onDravosk(const QByteArray& line, qsizetype at);
    void onMorvikIdentification(const QByteArray& line, qsizetype at);
    void onUptime(const QByteArray& line, qsizetype at);
    void onWriteDone(const QByteArray& line, qsizetype at);
    void onRevision(const QByteArray& line, qsizetype at);
    void onLanguage(const QByteArray& line, qsizetype at);
    void onGosmarStatus(const QByteArray& line, qsizetype at);
    void onVermaskStatus(const QByteArray& line, qsizetype at);

    DevicePageRecord& rec() { return link_.record(); }
    bool send(const QByteArray& line) { return link_.WriteToHid(line) == 1; }
    void failBlocked();   // post 20 for a blocked read, 5 for a blocked write; the loop ends
    void afterDump();
    void onTalvaneIdentification(const QByteArray& line, qsizetype at, bool krastel);
    bool lockResume();
    void identified(int deviceCode, const QString& suffix);
    void versionNotSupported();
    enum class DisarmStep { Sent, NoneLeft, Stopped };
    DisarmStep disarmNext();
    bool askDisarmCode(int partition, const QString& prefill);
    void resumeBlockedAction();

    usb::UsbLink& link_;
    MorvikContext& morvik_;
    PageHost& host_;
    AlarmPanelView& view_;
    AlarmPanelState& st_;
    TalvaneBranch* talvane_ = nullptr;

    int disarmSent_ = -1;        // partition index of the last disarm command
    int disarmCommands_ = 0;     // commands sent in this loop
    bool disarmActive_ = false;  // a disarm loop waits for the device
};

// Hands the link's lines for device codes 7 and 14 to the parser.
void registerAlarmPanelParser(usb::UsbLink& link, AlarmPanelParser& parser);
