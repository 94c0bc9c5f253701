/*
 * Defines one packed byte block as the common working copy of a Zerkin configuration. The image
 * table and the parameter maps reach into it by byte offset and width rather than member by
 * member, so the position of a field is part of the data format and not just a matter of style.
 * Packing removes automatic alignment, which is why the gaps are spelled out as members. The
 * checks at the end stop the build when a change here, or in the included record types, shifts one
 * of the pinned fields.
 */
#pragma once
// The Zerkin MAIN structure: the fields of the v2 whole image in their order and at their
// offsets (the Yarlo fields with Zerkin's longer rule records, the tamper input, the retry after
// delay and the fields that only the parameter lists and the other images carry), then the byte
// only the v3 and v5 images have. Texts are NUL-terminated 8-bit text; numbers little-endian.
#include "pages/communicators/yarlo_main.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One output-control rule: byte 0 = condition x 2 + enabled (0 = not used), then the Contact ID
// code text of the rule.
struct ZerkinOutputRule {
    std::uint8_t ConditionEnabled;
    std::uint8_t InputState;
    std::uint8_t Action;
    std::uint8_t Output;
    // The four single bytes before it put Pulse at offset 4 of the record, so in MAIN it stays on
    // a multiple of four: 4212 + 4 = 4216 for the first rule.
    std::int32_t Pulse;
    // A code of three characters fills the field and leaves no room for a NUL, so a reader must
    // limit the length to three.
    char Code[3];
    // Brings the record to 12 bytes. It travels in a whole image with its rule but has no
    // parameter item, so a list read leaves it unchanged.
    std::uint8_t Unused11;
};

// Follows the 16 rules without a gap; the image table moves both as one block of 16 x 12 + 42 =
// 234 bytes. The address fields are four raw bytes each, not text.
struct ZerkinLan {
    std::uint8_t Ip[4];
    std::uint8_t Dhcp;
    std::uint8_t Mask[4];
    std::uint8_t Gateway[4];
    std::uint8_t Dns1[4];
    std::uint8_t Dns2[4];
    std::uint8_t Carried21[18];
    std::uint8_t Carried39[2];
    std::uint8_t Uncovered41;            // in the image block, in no parameter item
};

// The number in a Carried or Unused member name is its byte offset in MAIN, so Carried3436 starts
// at 3436. Inserting or widening a member would shift everything behind it and make the tables and
// these names disagree.
struct CIDMsgObjZerkin_MAIN {
    WendarEventRecord Events[32];
    YarloZoneRecord Zones[32];
    YarloGroupRecord Groups[8];
    std::int32_t Timings[8];
    char SmsRecipients[5][16];
    std::uint8_t MicGain;                 // basic mode; signed from the page's point of view
    std::uint8_t SpeakerLevel;
    std::uint8_t Unused2890[2];
    // Present in the v1 and v2 images and as old items 224..226. A v3 image or a new-format list
    // has no place for them, so after such a read they keep their earlier values.
    std::int32_t Carried2892[3];
    std::uint8_t Carried2904[9];
    char OldServer[64];
    char Dns1[16];
    char Dns2[16];
    char Apn[32];
    char ApnUser[32];
    char ApnPassword[32];
    std::uint8_t OldIpProtocol;
    std::uint8_t Unused3106[2];
    std::int32_t OldPort;
    std::int32_t Carried3112;
    std::int32_t Carried3116;
    std::uint8_t Carried3120;
    std::uint8_t Unused3121[3];
    std::uint8_t IpSettingsPresent;
    std::uint8_t UnitId[4];
    char Account[5];
    std::uint8_t Unused3134[2];
    std::int32_t TestPeriod;
    std::uint8_t MergingSms;
    char UserPhones[3][16];
    char ConfigPassword[5];
    // The ten 24-byte texts from here to PstnLossText must stay adjacent and in this order: one
    // image block of 240 bytes and one loop of ten items run across all four members.
    char InputAlarmText[3][24];
    char InputRestoreText[3][24];
    char OutputText[3][24];
    char PstnLossText[24];
    std::uint8_t Unused3434[2];
    std::int32_t Carried3436;
    std::uint8_t PstnDelay;
    // Carried by the v1 and v2 images and by old item 260, but by neither the v3 image nor a
    // new-format list.
    std::uint8_t OutputMode[3];
    std::uint8_t SmsOnOutputRestore;
    char PstnRestoreText[24];
    std::uint8_t PstnNotify[3];
    std::uint8_t PanelPhoneEnabled;
    char PanelPhone[16];
    std::uint8_t VoiceBufferedMode;
    std::uint8_t VoiceMessageMode;
    std::uint8_t Unused3491;
    // The two sets take 32 bytes together, 3492 to 3523. The map addresses the first six bytes of
    // a set by position, so their order inside the record matters as well.
    WendarHandshakeSet Handshake[2];
    std::uint16_t VoiceDelayBetweenAttempts;
    std::uint16_t DtmfDetectLevel;
    std::uint8_t AfterDtmfLevel;          // set to 0 by the saver
    std::uint8_t VoiceAttempts;
    std::uint8_t InputEnabled[3];
    char CsdReceivers[3][16];
    std::uint8_t Channels[3];
    std::uint8_t CsdAttempts;
    char VoicePstnLossCode[10];
    char VoicePstnRestoreCode[10];
    std::uint8_t AdvancedMode;
    std::uint16_t IpConnectionTimeout;
    std::uint16_t Carried3608[2];
    // Shares the five-byte image block at 3608 with the two values before it, and is old item 306.
    std::uint8_t ZeroBySaver3612;
    std::uint8_t SiaEncryption;
    char SiaAccountPrefix[7];
    char SiaReceiverNumber[7];
    char SiaKey[17];
    std::uint8_t CidPing;
    char SiaDataMessage[10];
    std::uint8_t SiaProtocolVersion;      // 1 DC-09-2013, 0 DC-09-2007
    std::uint8_t Carried3657;
    std::uint8_t Unused3658[2];
    std::int32_t Carried3660;
    // Each report takes 8 bytes, 24 in all, and its items carry 6 of them; the remaining bytes
    // move only with a whole image.
    YarloDataReport DataReports[3];
    std::uint8_t Carried3688[64];
    std::uint8_t Carried3752[2];
    std::uint8_t Carried3754;
    std::uint8_t Carried3755[20];
    std::uint8_t Carried3775;
    // A receiver takes 84 bytes, since 3776 + 3 x 84 = 4028 is where PanelType must start. The
    // parameter items carry 79 of them.
    YarloReceiver Receivers[3];
    std::uint8_t PanelType;
    std::uint8_t Unused4029[3];
    std::int32_t Carried4032;
    std::uint8_t EventLogEnabled;
    std::uint8_t Unused4037[3];
    std::int32_t RestartPeriod;
    std::uint8_t AutoRestart;
    char AdminPhones[2][16];
    std::uint8_t ResetTestAfterEvent;
    std::uint8_t MicGainAdvanced;
    std::uint8_t SpeakerLevelAdvanced;
    std::uint8_t OutputsOnGsmLoss;
    std::uint8_t InputNoBits;
    std::uint8_t PeriodicTestEnabled;
    std::uint8_t Unused4083;
    std::int32_t PeriodicTestPeriod;
    std::uint8_t Carried4088;
    std::uint8_t PstnKissoffCheck;
    std::uint8_t Unused4090[2];
    std::int32_t Carried4092;
    std::uint8_t Carried4096;
    std::uint8_t PanelBusMode;
    char PanelCodes[9][5];
    std::uint8_t ProceedCallsToPanel;
    std::uint8_t Carried4144[3];
    std::uint8_t Unused4147;
    std::uint8_t Carried4148[12];
    std::uint8_t SmartPstnMode;
    std::uint8_t SmartPstnMinVoltage;
    std::uint8_t SmartPstnMaxVoltage;
    // Part of the six-byte image block that starts at SmartPstnMode, but without a row in either
    // parameter map, so a list read leaves it as it was.
    std::uint8_t Carried4163;
    std::uint16_t SmartPstnDuration;
    std::uint8_t ReplaceZeroWithA;
    YarloAccountRule AccountRules[4];
    std::uint8_t Unused4211;
    ZerkinOutputRule Rules[16];
    ZerkinLan Lan;
    std::uint8_t Unused4446[2];
    std::uint32_t Flags;
    char DataLinkServer[64];
    std::uint16_t DataLinkPort;
    std::uint8_t DataLinkEnabled;
    std::uint8_t Carried4519[2];
    std::uint8_t Unused4521[3];
    std::int32_t DataLinkPeriod;
    std::int32_t Carried4528;
    std::uint8_t Carried4532[3];
    std::uint8_t Unused4535;
    std::int32_t SmsReportPeriod;
    YarloNotification DataLinkNotify[4];
    // Must directly follow DataLinkNotify: the map steps over the four entries there and reaches
    // this one as the fifth.
    YarloNotification PeriodicReport;
    char DataLinkCodes[4][4];
    std::uint8_t SmsForwardMode;
    char SmsForwardPhone[20];
    std::uint8_t VoiceRateCoding;
    std::uint8_t AdvancedKissoff;
    std::uint8_t Unused4779;
    std::uint16_t DirectPstnTimeout;
    char CarriedTexts[4][32];
    std::uint8_t Carried4910[64];
    std::uint8_t Carried4974[4];
    std::uint8_t TimeSync;
    // 43 records of four bytes run from the odd offset 4979 to 5150; the one unused byte after
    // them brings the masks to 5152.
    YarloEventCode EventCodes[43];
    std::uint8_t Unused5151;
    std::uint32_t EventEnableMasks[2];
    std::uint8_t Carried5160;
    std::uint8_t TamperAlarmEnabled;
    char TamperAlarmText[32];
    std::uint8_t TamperRestoreEnabled;
    char TamperRestoreText[32];
    std::uint8_t Unused5227;
    YarloDataReport TamperReport;
    std::uint8_t RemoteConfigAnyPhone;
    std::uint8_t Unused5237;
    std::uint16_t DelayAfterLastAttempt;  // minutes, at most 1,440
    std::uint8_t RetryAfterDelay;         // bits 0..2: "Retry after Delay" of the three channels
    std::uint8_t Carried5241;
    std::uint8_t Unused5242[2];
    // At 5244, the place the marker also has in a v2 image. A new-format list has an item for it,
    // an old one has none.
    std::uint32_t EndMarker;
    // The v3 and v5 images only.
    std::uint8_t CarriedV3;
    // CarriedV3 and this padding stand behind the marker so that the v2 offsets before them hold.
    // In a v3 image that byte is at 5186, and no parameter item carries it.
    std::uint8_t Unused5249[3];
};

#pragma pack(pop)

static_assert(sizeof(ZerkinOutputRule) == 12);
static_assert(sizeof(ZerkinLan) == 42);
// Holds only while the 32 events, 32 zones and 8 groups add up to 2776 bytes, so it also guards
// the record types that come from other headers.
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Timings) == 2776);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried2892) == 2892);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, OldServer) == 2913);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, OldPort) == 3108);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, IpSettingsPresent) == 3124);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, TestPeriod) == 3136);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, MergingSms) == 3140);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, InputAlarmText) == 3194);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried3436) == 3436);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, PstnDelay) == 3440);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, OutputMode) == 3441);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, SmsOnOutputRestore) == 3444);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, PstnRestoreText) == 3445);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, PstnNotify) == 3469);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, VoiceBufferedMode) == 3489);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, VoiceMessageMode) == 3490);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Handshake) == 3492);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried3608) == 3608);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, SiaEncryption) == 3613);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, SiaProtocolVersion) == 3656);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried3657) == 3657);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried3660) == 3660);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, DataReports) == 3664);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Receivers) == 3776);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, PanelType) == 4028);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried4032) == 4032);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, EventLogEnabled) == 4036);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, RestartPeriod) == 4040);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, PeriodicTestPeriod) == 4084);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried4088) == 4088);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried4092) == 4092);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, PanelBusMode) == 4097);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried4144) == 4144);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Carried4148) == 4148);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, SmartPstnMode) == 4160);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, ReplaceZeroWithA) == 4166);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, AccountRules) == 4167);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Rules) == 4212);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Lan) == 4404);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, Flags) == 4448);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, SmsReportPeriod) == 4536);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, DataLinkNotify) == 4540);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, DataLinkCodes) == 4740);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, SmsForwardMode) == 4756);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, DirectPstnTimeout) == 4780);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, TimeSync) == 4978);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, EventCodes) == 4979);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, EventEnableMasks) == 5152);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, TamperReport) == 5228);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, RemoteConfigAnyPhone) == 5236);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, DelayAfterLastAttempt) == 5238);
static_assert(offsetof(CIDMsgObjZerkin_MAIN, EndMarker) == 5244);
// 5248 bytes of v2 fields plus four for the tail. This size is also the limit that the parameter
// maps check their rows against.
static_assert(sizeof(CIDMsgObjZerkin_MAIN) == 5252);
