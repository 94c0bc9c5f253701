#pragma once
// The Yarlo MAIN structure: the fields of layout 19 in their order and at their offsets, then the
// fields that only older layouts have, then the end marker. Texts are NUL-terminated 8-bit text
// in fields of the given width; numbers are little-endian.
#include "pages/communicators/wendar_main.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct YarloZoneRecord {
    char Number[4];
    char Message[24];
    char UserName[16];
};

struct YarloGroupRecord {
    char Number[3];
    char Message[24];
};

struct YarloDataReport {
    std::uint8_t Enabled;
    std::uint8_t Unused1;
    std::uint16_t EventCode;
    std::uint8_t Partition;
    std::uint8_t Unused5;
    std::uint16_t User;
};

struct YarloReceiver {
    char Server[64];
    std::int32_t Port;
    std::uint8_t Udp;            // 0 TCP, 1 UDP
    std::uint8_t Protocol;       // 1 "Raroru", 2 "Drumel", 3 "SIA IP", 255 none
    std::uint8_t Unused70[2];
    std::int32_t Attempts;
    std::int32_t Delay;
    std::uint8_t ConnectionType; // 0 via GPRS, 1 via Ethernet
    std::uint8_t Unused81[3];
};

struct YarloAccountRule {
    std::uint8_t Enabled;
    char OldAccount[5];
    char NewAccount[5];
};

// One output-control rule: byte 0 = condition x 2 + enabled (0 = not used).
struct YarloOutputRule {
    std::uint8_t ConditionEnabled;
    std::uint8_t InputState;     // 1 lost, violated or event; 0 restored
    std::uint8_t Action;         // 0 ON, 1 OFF, 2 ON (pulse), 3 OFF (pulse), 4 TOGGLE
    std::uint8_t Output;         // 0 C1, 1 C2, 2 C3
    std::int32_t Pulse;          // seconds
};

struct YarloLan {
    std::uint8_t Ip[4];
    std::uint8_t Dhcp;
    std::uint8_t Mask[4];
    std::uint8_t Gateway[4];
    std::uint8_t Dns1[4];
    std::uint8_t Dns2[4];
    std::uint8_t Carried[21];
};

struct YarloNotification {
    char Sms[34];
    std::uint8_t Unused34[2];
    std::uint32_t UserMask;      // bits 0..4: users 1..5
};

struct YarloEventCode {
    std::uint8_t Id;
    std::uint8_t Digits[3];      // one decimal digit per byte, as a number
};

struct CIDMsgObjYarlo_MAIN {
    WendarEventRecord Events[32];
    YarloZoneRecord Zones[32];
    YarloGroupRecord Groups[8];
    std::int32_t Timings[8];
    char SmsRecipients[5][16];
    std::uint8_t MicGain;                 // basic mode
    std::uint8_t SpeakerLevel;
    std::uint8_t Unused2890[2];
    std::uint8_t Carried2892[21];
    char OldServer[64];                   // IP 1 receiver server (old place)
    char Dns1[16];
    char Dns2[16];
    char Apn[32];
    char ApnUser[32];
    char ApnPassword[32];
    std::uint8_t OldIpProtocol;           // IP 1 (old place): 0 TCP, 1 UDP
    std::uint8_t Unused3106[2];
    std::int32_t OldPort;                 // IP 1 (old place)
    std::uint8_t Carried3112[9];
    std::uint8_t Unused3121[3];
    std::uint8_t IpSettingsPresent;
    std::uint8_t UnitId[4];               // one hex digit per byte; UnitId[3] is the first digit
    char Account[5];
    std::uint8_t Unused3134[2];
    std::int32_t TestPeriod;              // seconds
    std::uint8_t MergingSms;
    char UserPhones[3][16];
    char ConfigPassword[5];
    char InputAlarmText[3][24];
    char InputRestoreText[3][24];
    char OutputText[3][24];
    char PstnLossText[24];
    std::uint8_t Unused3434[2];
    std::int32_t Carried3436;
    std::uint8_t PstnDelay;               // seconds
    std::uint8_t OutputMode[3];           // 0 Normal, 1 Reports Tel.Line Loss, 2 Report GSM Loss
    std::uint8_t SmsOnOutputRestore;
    char PstnRestoreText[24];
    std::uint8_t PstnNotify[3];           // by SMS, voice call, GPRS
    std::uint8_t PanelPhoneEnabled;
    char PanelPhone[16];
    std::uint8_t VoiceBufferedMode;
    std::uint8_t VoiceMessageMode;        // 0 Contact ID, 1 SCANCOM
    std::uint8_t Unused3491;
    WendarHandshakeSet Handshake[2];
    std::uint16_t VoiceDelayBetweenAttempts;
    std::uint16_t DtmfDetectLevel;
    std::uint8_t AfterDtmfLevel;          // set to 0 by the saver
    std::uint8_t VoiceAttempts;
    std::uint8_t InputEnabled[3];
    char CsdReceivers[3][16];
    std::uint8_t Channels[3];             // primary, backup 1, backup 2
    std::uint8_t CsdAttempts;
    char VoicePstnLossCode[10];
    char VoicePstnRestoreCode[10];
    std::uint8_t AdvancedMode;
    std::uint16_t IpConnectionTimeout;    // seconds
    std::uint8_t Carried3608[4];
    std::uint8_t ZeroBySaver3612;
    std::uint8_t SiaEncryption;
    char SiaAccountPrefix[7];
    char SiaReceiverNumber[7];
    char SiaKey[17];
    std::uint8_t CidPing;
    char SiaDataMessage[10];              // parts of 4, 2 and 3 characters at +0, +4, +6
    std::uint8_t PstnToneCheck;
    std::uint8_t Unused3657[3];
    std::int32_t Carried3660;
    YarloDataReport DataReports[3];
    std::uint8_t Carried3688[66];
    std::uint8_t Unused3754[2];
    YarloReceiver Receivers[3];
    std::uint8_t PanelType;               // 3 CTA3B, 2 DSC, 1 Other Panels, 0 Manual
    std::uint8_t Unused4009[3];
    std::int32_t Carried4012;
    std::uint8_t EventLogEnabled;
    std::uint8_t Unused4017[3];
    std::int32_t RestartPeriod;           // seconds
    std::uint8_t AutoRestart;
    char AdminPhones[2][16];
    std::uint8_t ResetTestAfterEvent;
    std::uint8_t MicGainAdvanced;
    std::uint8_t SpeakerLevelAdvanced;
    std::uint8_t OutputsOnGsmLoss;        // seconds
    std::uint8_t InputNoBits;             // bit 0..2: input 1..3 is NO
    std::uint8_t PeriodicTestEnabled;
    std::uint8_t Unused4063;
    std::int32_t PeriodicTestPeriod;      // seconds
    std::uint8_t Carried4068;
    std::uint8_t PstnKissoffCheck;
    std::uint8_t Unused4070[2];
    std::uint8_t Carried4072[5];
    std::uint8_t PanelBusMode;            // 0 Yarlo Zones, 1 Paradox SP, 2 EVO192, 3 DSC 1616.., 4 DSC PC585
    char PanelCodes[9][5];                // system code, partitions 1..8
    std::uint8_t ProceedCallsToPanel;
    std::uint8_t Carried4124[16];
    std::uint8_t SmartPstnMode;           // 0 inactive, 1 check for #, 2 voltage detection
    std::uint8_t SmartPstnMinVoltage;
    std::uint8_t SmartPstnMaxVoltage;
    std::uint8_t Carried4143;
    std::uint16_t SmartPstnDuration;      // seconds
    std::uint8_t ReplaceZeroWithA;
    YarloAccountRule AccountRules[4];
    std::uint8_t Unused4191;
    YarloOutputRule Rules[16];
    YarloLan Lan;
    std::uint8_t Unused4362[2];
    std::uint32_t Flags;                  // bit 1: SMS to recipients even on another channel
    char DataLinkServer[64];
    std::uint16_t DataLinkPort;
    std::uint8_t DataLinkEnabled;
    std::uint8_t Carried4435[5];
    std::int32_t DataLinkPeriod;          // seconds
    std::uint8_t Carried4444[8];
    std::int32_t SmsReportPeriod;         // seconds
    YarloNotification DataLinkNotify[4];
    YarloNotification PeriodicReport;
    char DataLinkCodes[4][4];
    std::uint8_t SmsForwardMode;          // bits 0..3
    char SmsForwardPhone[20];
    std::uint8_t VoiceRateCoding;
    std::uint8_t AdvancedKissoff;
    std::uint8_t Unused4695;
    std::uint16_t DirectPstnTimeout;      // seconds, 10..300
    YarloEventCode EventCodes[43];
    std::uint8_t Unused4870[2];
    std::uint32_t EventEnableMasks[2];    // events 0..31, 32..42
    std::uint8_t TimeSync;
    std::uint8_t Unused4881[3];
    // Fields of older layouts only.
    std::uint8_t OldIpArea1[2];           // layouts 1-3
    std::uint8_t OldIpArea2[467];         // layouts 1-3: IP 1 protocol, attempts, delay; IP 2, IP 3
    std::int32_t OldIpAttempts;           // layout 0
    std::int32_t OldDelayBetweenAttempts; // layout 0
    std::uint8_t OldPanelBus[20];         // layout 10
    std::uint8_t OldCheckHash;            // layouts 10-13: "Check for # symbols"
    std::uint32_t EndMarker;
};

#pragma pack(pop)

// Where the old IP area's fields lie (part 2, layouts 1-3).
namespace yarlo_old_ip {
inline constexpr std::size_t kIp1Protocol = 0, kIp1Attempts = 3, kIp1Delay = 7;
inline constexpr std::size_t kIp2 = 20, kIp3 = 248;
// Inside the IP 2 and IP 3 blocks.
inline constexpr std::size_t kServer = 0, kDns1 = 64, kDns2 = 80, kApn = 96, kApnUser = 128, kApnPassword = 160,
                             kUdp = 192, kPort = 195, kProtocol = 208, kAttempts = 211, kDelay = 215;
} // namespace yarlo_old_ip

static_assert(sizeof(YarloZoneRecord) == 44);
static_assert(sizeof(YarloGroupRecord) == 27);
static_assert(sizeof(YarloDataReport) == 8);
static_assert(sizeof(YarloReceiver) == 84);
static_assert(sizeof(YarloAccountRule) == 11);
static_assert(sizeof(YarloOutputRule) == 8);
static_assert(sizeof(YarloLan) == 42);
static_assert(sizeof(YarloNotification) == 40);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Zones) == 1152);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Groups) == 2560);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Timings) == 2776);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SmsRecipients) == 2808);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, MicGain) == 2888);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Carried2892) == 2892);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, OldServer) == 2913);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Apn) == 3009);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, OldIpProtocol) == 3105);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, OldPort) == 3108);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, IpSettingsPresent) == 3124);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, UnitId) == 3125);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Account) == 3129);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, TestPeriod) == 3136);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, UserPhones) == 3141);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, ConfigPassword) == 3189);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, OutputText) == 3338);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Carried3436) == 3436);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, PstnRestoreText) == 3445);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, PanelPhone) == 3473);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Handshake) == 3492);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, VoiceAttempts) == 3529);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, CsdReceivers) == 3533);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Channels) == 3581);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, VoicePstnLossCode) == 3585);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, AdvancedMode) == 3605);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SiaEncryption) == 3613);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SiaKey) == 3628);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SiaDataMessage) == 3646);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, DataReports) == 3664);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Receivers) == 3756);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, PanelType) == 4008);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, RestartPeriod) == 4020);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, ResetTestAfterEvent) == 4057);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, PeriodicTestPeriod) == 4064);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, PanelBusMode) == 4077);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, ProceedCallsToPanel) == 4123);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SmartPstnMode) == 4140);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, AccountRules) == 4147);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Rules) == 4192);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Lan) == 4320);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, Flags) == 4364);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, DataLinkPort) == 4432);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, DataLinkPeriod) == 4440);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SmsReportPeriod) == 4452);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, DataLinkNotify) == 4456);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, PeriodicReport) == 4616);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, DataLinkCodes) == 4656);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, SmsForwardMode) == 4672);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, VoiceRateCoding) == 4693);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, DirectPstnTimeout) == 4696);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, EventCodes) == 4698);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, EventEnableMasks) == 4872);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, TimeSync) == 4880);
static_assert(offsetof(CIDMsgObjYarlo_MAIN, OldIpArea1) == 4884);
// Layout 19's 4,884 bytes before its marker, the 501 bytes of the old-only fields, the marker.
static_assert(sizeof(CIDMsgObjYarlo_MAIN) == 4884 + 2 + 467 + 4 + 4 + 20 + 1 + 4);
