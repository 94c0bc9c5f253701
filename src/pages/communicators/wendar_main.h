#pragma once
// The Wendar MAIN structure: the fields of layout 10 in their order and at their offsets, then
// the four fields that only older layouts have, then the end marker. Texts are NUL-terminated
// 8-bit text in fields of the given width; numbers are little-endian.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct WendarEventRecord {
    char Code[5];            // Contact ID event code: four characters and NUL
    char Sms[24];            // SMS text
    std::uint8_t Unused[3];
    std::uint32_t UserMask;  // bit 0..4: send to user 1..5
};

struct WendarZoneRecord {
    char Number[4];
    char Message[8];
    char UserName[8];
};

struct WendarGroupRecord {
    char Number[3];
    char Message[8];
};

// One handshake timing set (index = voice message mode).
struct WendarHandshakeSet {
    std::uint8_t Tone20ms[6];          // x20 ms: 1400 Hz pair, pause pair, 2300 Hz pair
    std::uint8_t PauseBeforeData;      // x10 ms
    std::uint8_t Unused7;
    std::uint16_t DataSymbolTime;      // x1/16 ms
    std::uint16_t DataSymbolPause;     // x1/16 ms
    std::uint16_t MaxPauseBeforeKissoff; // x10 ms
    std::uint8_t MinKissoffTime;       // x10 ms
    std::uint8_t Unused15;
};

struct CIDMsgObjWendar_MAIN {
    WendarEventRecord Events[32];
    WendarZoneRecord Zones[32];
    WendarGroupRecord Groups[8];
    // minimum time between messages (ms), delay before handshake (ms), 1400 Hz signal delay (us),
    // handshake pause (us), 2300 Hz signal delay (us), delay before kissoff (us), kissoff delay
    // (ms), pause after handshake (ms)
    std::int32_t Timings[8];
    char SmsRecipients[5][16];
    std::uint8_t MicGain;
    std::uint8_t SpeakerLevel;
    std::uint8_t Unused1994[2];
    std::int32_t Carried1996[3];       // kept as read
    std::uint8_t Carried2008[9];       // kept as read
    char ServerAddress[64];
    char Dns1[16];
    char Dns2[16];
    char Apn[32];
    char ApnUser[32];
    char ApnPassword[32];
    std::uint8_t IpProtocol;           // 0 TCP, 1 UDP
    std::uint8_t Unused2210[2];
    std::int32_t ReceiverPort;
    std::int32_t Carried2216[2];       // kept as read
    std::uint8_t Carried2224;          // kept as read
    std::uint8_t ReceiverProtocol;     // layout 11: 0 "Drumel", 1 "Raroru"
    std::uint8_t Unused2226[2];
    std::uint8_t IpSettingsPresent;
    std::uint8_t UnitId[4];            // one hex digit per byte; UnitId[3] is the first digit
    char Account[5];
    std::uint8_t Unused2238[2];
    std::int32_t IpAttempts;
    std::int32_t TestPeriod;           // seconds; 0 = none
    std::int32_t DelayBetweenAttempts;
    std::uint8_t MergingSms;
    char UserPhones[3][16];
    char SmsPassword[5];
    char InputAlarmText[24];
    char OutputText[24];
    char PstnLossText[24];
    std::uint8_t Unused2378[2];
    std::int32_t Carried2380;          // kept as read
    std::uint8_t PstnDelay;            // seconds
    std::uint8_t OutputMode;           // 0 Normal, 1 Reports Tel.Line Loss
    std::uint8_t SmsOnOutputRestore;
    char InputRestoreText[24];
    char PstnRestoreText[24];
    std::uint8_t PstnNotifySms;
    std::uint8_t PstnNotifyVoice;
    std::uint8_t PstnNotifyGprs;
    std::uint8_t PanelPhoneEnabled;
    char PanelPhone[16];
    std::uint8_t VoiceBufferedMode;
    std::uint8_t VoiceMessageMode;     // 0 Contact ID, 1 SCANCOM
    std::uint8_t Unused2457;
    WendarHandshakeSet Handshake[2];
    std::uint16_t VoiceDelayBetweenAttempts;
    std::uint16_t DtmfDetectLevel;
    std::uint8_t AfterDtmfLevel;       // set to 0 by the saver
    std::uint8_t SignalStrength;
    std::uint8_t VoiceAttempts;
    char CsdReceiver[16];
    std::uint8_t PrimaryChannel;       // 0 IP, 1 CSD
    std::uint8_t BackupChannel;        // 0 IP, 1 CSD, 255 N/A
    std::uint8_t CsdAttempts;
    char VoicePstnLossCode[10];
    char VoicePstnRestoreCode[10];
    std::uint8_t ScancomChannels;      // 0 8, 1 16, 2 24 channels
    std::uint8_t Unused2537[3];
    // Fields of older layouts only.
    char OldInputAlarmText[24];        // layout 2
    char OldPstnLossText[24];          // layout 2
    std::uint8_t OldPstnNotify;        // layout 5: the single PSTN loss/restore flag
    char OldPanelPhone[16];            // layout 5: the security-panel phone number
    std::uint32_t EndMarker;
};

#pragma pack(pop)

static_assert(sizeof(WendarEventRecord) == 36);
static_assert(sizeof(WendarZoneRecord) == 20);
static_assert(sizeof(WendarGroupRecord) == 11);
static_assert(sizeof(WendarHandshakeSet) == 16);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Zones) == 1152);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Groups) == 1792);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Timings) == 1880);
static_assert(offsetof(CIDMsgObjWendar_MAIN, SmsRecipients) == 1912);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Carried1996) == 1996);
static_assert(offsetof(CIDMsgObjWendar_MAIN, ServerAddress) == 2017);
static_assert(offsetof(CIDMsgObjWendar_MAIN, IpProtocol) == 2209);
static_assert(offsetof(CIDMsgObjWendar_MAIN, ReceiverPort) == 2212);
static_assert(offsetof(CIDMsgObjWendar_MAIN, ReceiverProtocol) == 2225);
static_assert(offsetof(CIDMsgObjWendar_MAIN, UnitId) == 2229);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Account) == 2233);
static_assert(offsetof(CIDMsgObjWendar_MAIN, IpAttempts) == 2240);
static_assert(offsetof(CIDMsgObjWendar_MAIN, MergingSms) == 2252);
static_assert(offsetof(CIDMsgObjWendar_MAIN, SmsPassword) == 2301);
static_assert(offsetof(CIDMsgObjWendar_MAIN, InputAlarmText) == 2306);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Carried2380) == 2380);
static_assert(offsetof(CIDMsgObjWendar_MAIN, InputRestoreText) == 2387);
static_assert(offsetof(CIDMsgObjWendar_MAIN, PstnNotifySms) == 2435);
static_assert(offsetof(CIDMsgObjWendar_MAIN, PanelPhone) == 2439);
static_assert(offsetof(CIDMsgObjWendar_MAIN, Handshake) == 2458);
static_assert(offsetof(CIDMsgObjWendar_MAIN, VoiceDelayBetweenAttempts) == 2490);
static_assert(offsetof(CIDMsgObjWendar_MAIN, SignalStrength) == 2495);
static_assert(offsetof(CIDMsgObjWendar_MAIN, CsdReceiver) == 2497);
static_assert(offsetof(CIDMsgObjWendar_MAIN, VoicePstnLossCode) == 2516);
static_assert(offsetof(CIDMsgObjWendar_MAIN, ScancomChannels) == 2536);
static_assert(offsetof(CIDMsgObjWendar_MAIN, OldInputAlarmText) == 2540);
// Layout 10's 2,540 bytes before its marker, the 65 bytes of the four old-only fields and the
// marker: 2,609 bytes. (A count of 2,608 leaves out the one-byte PSTN flag of layout 5, which is
// a field of its own here so that a layout-5 image round-trips.)
static_assert(sizeof(CIDMsgObjWendar_MAIN) == 2609);
