#pragma once
// The MAIN structures of the Lorvik (also Fendro, Jendra; device code 9) and Dustan (12) GSM
// controllers. Packed, in the order the layouts copy them; fields named Carried* have no control
// and go unchanged from a read to the next write. Integers little-endian; texts 8-bit and
// NUL-terminated; per-user bits: bit n = User n+1; per-input arrays run over inputs 1..5.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The counters' settings of the 21.2 generation.
struct LorvikCounterSettings {
    std::uint8_t ClearMode;          // 0 DISABLE, 1 AUTO, 2 SMS, 3 CALL
    std::uint8_t ClearUser;          // with CALL: 0..4 = User1..User5
    std::uint8_t ReportMode;         // 0 PERIOD, 1 HOUR, 2 THRESHOLD ONLY
    std::int8_t ReportTimes[4];      // PERIOD: days, hours, -1, -1; HOUR: hours of day, -1 unused
    std::uint8_t Flags;              // bits 0..4: Z1..Z5 report their counter; bits 5..7: actions 1..3 on
    std::uint8_t ActionFirst[3];     // 0..4 = Z1..Z5
    std::uint8_t ActionSecond[3];
    std::uint8_t ActionSign[3];      // 1 "+", 0 minus
};

// Monitoring-station block shared by both models (after the test period).
struct LorvikMsBlock {
    std::int32_t CidEventBits;       // bit 0 general, 3 test, 23 time not set, 28 GPRS lost
    char MsNumber[3][21];            // "#" = empty
    std::uint8_t Attempts[2];        // primary, backup 1
    std::uint8_t Carried3a[3];
    std::uint8_t Channels[2];        // 1 GPRS network, 2 voice calls
    std::uint8_t Carried3b[3];
    std::int32_t DelayAfterLastAttempt;
    std::uint8_t CommProtocol;       // 0 Raroru IP, 1 Navro IP
    char RemoteServer[64];
    std::uint16_t RemotePort;
    std::uint8_t MicrophoneGain;     // 0..15
    std::uint8_t SpeakerLevel;       // 0..100
    std::uint8_t PhoneNumberFormat;  // 33 = national formats allowed as well
    std::uint8_t CidReportBits[2];   // per input: alarm reported, restore reported
    std::uint8_t InputCidCodes[5][8];  // alarm qualifier, 3 digits, restore qualifier, 3 digits
    std::uint8_t SystemCidCodes[3][4]; // test, time not set, GPRS lost: qualifier, 3 digits
};

// The GPRS, server and monitoring-station identity block (426 bytes in every layout that has it).
struct LorvikServerBlock {
    std::uint8_t Carried9[9];
    char ServerAddress[64];
    char Dns1[16];
    char Dns2[16];
    char Apn[32];
    char GprsUser[32];
    char GprsPassword[32];
    std::uint8_t GprsProtocol;       // 0 TCP, otherwise UDP
    std::uint8_t Carried2[2];
    std::int32_t ServerPort;
    std::int32_t LocalPort;
    std::uint8_t Carried8[8];
    std::uint8_t Carried196[196];
    std::uint8_t MsModeEnabled;
    std::uint8_t UnitId[4];          // shown as hex digits of bytes 4, 3, 2, 1
    char Account[5];
};

// System timings and flags (the run from the flags byte to "log enabled").
struct LorvikSystemBlock {
    std::uint8_t Flags;              // bit 0 start-up SMS; bit 1 alarm confirmation when calling
    std::uint16_t Timings[5];        // SMS ACK timeout, delay SMS, delay call, delay callback, GSM start
    std::uint8_t SmsAckEnabled;
    std::int32_t OperatorCheckTimeout;
    std::int32_t OperatorCheck;      // bit 0 enabled
    float InputLevel;
    std::uint8_t LogEnabled;
};

// The users and SMS settings after the setup state (identical in both models).
struct LorvikUsersBlock {
    char UserNumber[5][20];          // "#" first = empty
    std::uint8_t ControlFromAnyNumber;
    std::uint8_t Carried1;
    std::uint8_t AlarmSmsToAll;
    char SmsPassword[5];
    std::uint8_t SmsLanguage;
    std::uint8_t CallAllUsers;
};

// Per-input event reporting: carried 4 + 1, call and SMS bits, carried 10, input flags.
struct LorvikEventBits {
    std::int32_t Carried4;
    std::uint8_t Carried1;
    std::uint8_t RestoreCallBits[5];
    std::uint8_t RestoreSmsBits[5];
    std::uint8_t AlarmCallBits[5];
    std::uint8_t AlarmSmsBits[5];
    std::uint8_t Carried10[10];
    std::uint8_t InputFlags[5];      // bit 0 level (Lorvik input 2 inverted) or counting edge; bit 1 counter
};

struct ConfigStructureLorvik_MAIN {
    char AlarmText[5][25];
    char RestoreText[5][25];
    std::int32_t InputDelay[5];      // units of 100 ms (layout L3: 20 ms)
    std::uint8_t InputEnabled[5];
    char OutputName[12];
    std::uint8_t OutputStartup;      // 8 = OFF
    std::uint8_t PeriodicTestDays;
    std::uint8_t PeriodicTestHours;
    std::uint8_t SetupState;         // 1 factory password, 2 changed, 3 changed with User1
    LorvikUsersBlock u;
    LorvikEventBits e;
    std::int32_t CounterValue[8];    // 0..4 inputs, 5..7 action thresholds (layouts carry 5, L3 all 8)
    std::uint8_t CallControl[5];     // bit 0 controls; bits 1..2 action 0 ON, 1 OFF, 2 TOGGLE
    std::uint8_t SchedStartHour;
    std::uint8_t SchedStartMinute;
    std::uint8_t SchedState;         // 0 ON, otherwise OFF
    std::uint8_t SchedDurationHours;
    std::uint8_t SchedDurationMinutes;
    std::uint8_t SchedConfirm;       // bits: SMS start, SMS end, call start, call end
    std::uint8_t SchedUser;          // 0..4
    std::uint8_t SchedCallDuration[2]; // ON, OFF
    std::int32_t CallControlDuration[5]; // seconds per user
    std::uint8_t CallControlConfirm[2];  // per-user bits: SMS, call
    std::uint8_t SmsControlConfirm;      // bit 0 SMS, bit 1 call
    std::uint8_t CallDurationOn[5];
    std::uint8_t CallDurationOff[5];
    std::uint8_t SmsControlCallDuration[2];
    LorvikSystemBlock s;
    LorvikServerBlock g;
    std::int32_t Carried973;
    std::int32_t TestPeriod;         // seconds
    std::uint8_t Carried981;
    std::uint8_t Carried982;
    LorvikCounterSettings c;
    char AssetName[16];
    std::int32_t AssetValue;
    LorvikMsBlock m;
    std::uint16_t Crc;
    std::uint32_t EndMarker;         // 0xAA553302
};

struct DustanScheduler {
    std::uint8_t StartHour, StartMinute, State, DurationHours, DurationMinutes, Confirm, User;
    std::uint8_t CallDuration[2];
};

struct ConfigStructureDustan_MAIN {
    char AlarmText[5][25];
    char RestoreText[5][25];
    std::int32_t InputDelay[5];
    std::uint8_t InputEnabled[5];
    char OutputName[2][12];
    std::uint8_t OutputStartup[2];
    std::uint8_t PeriodicTestDays;
    std::uint8_t PeriodicTestHours;
    std::uint8_t PeriodicInfoSms;    // 1 enabled
    std::uint8_t SetupState;
    LorvikUsersBlock u;
    LorvikEventBits e;               // input flags: bit 0 level, 1 NC on every input
    std::int32_t CounterValue[5];
    std::uint8_t CallControl[2][5];
    DustanScheduler Sched[2];
    std::int32_t CallControlDuration[2][5];
    std::uint8_t CallSmsConfirm[2];  // per output
    std::uint8_t CallCallConfirm[2];
    std::uint8_t SmsControlConfirm[2];
    std::uint8_t CallDurationOn[2][5];
    std::uint8_t CallDurationOff[2][5];
    std::uint8_t SmsControlCallDurationOn[2];
    std::uint8_t SmsControlCallDurationOff[2];
    LorvikSystemBlock s;
    LorvikServerBlock g;
    std::int32_t Carried1024;
    std::int32_t TestPeriod;
    std::uint8_t Carried1032;
    std::uint8_t Carried1033;
    LorvikMsBlock m;
    std::uint8_t SmsForward;         // bits 0..3
    char SmsForwardNumber[20];
    std::int32_t SmsDayLimit;
    std::int32_t SmsMonthLimit;
    std::uint16_t Crc;
    std::uint32_t EndMarker;
};

#pragma pack(pop)

static_assert(sizeof(LorvikCounterSettings) == 17);
static_assert(sizeof(LorvikMsBlock) == 77 + 5 + 68 + 1 + 54);
static_assert(offsetof(LorvikMsBlock, DelayAfterLastAttempt) == 77);
static_assert(offsetof(LorvikMsBlock, RemoteServer) == 82);
static_assert(offsetof(LorvikMsBlock, PhoneNumberFormat) == 150);
static_assert(offsetof(LorvikMsBlock, CidReportBits) == 151);
static_assert(sizeof(LorvikServerBlock) == 426);
static_assert(offsetof(LorvikServerBlock, MsModeEnabled) == 416);
static_assert(sizeof(LorvikSystemBlock) == 25);
static_assert(sizeof(LorvikUsersBlock) == 110);
static_assert(sizeof(LorvikEventBits) == 40);

namespace lorvik_main_checks {
using L = ConfigStructureLorvik_MAIN;
static_assert(offsetof(L, InputDelay) == 250);
static_assert(offsetof(L, u) == 291);
static_assert(offsetof(L, u) + offsetof(LorvikUsersBlock, SmsPassword) == 394);
static_assert(offsetof(L, e) == 401);
static_assert(offsetof(L, e) + offsetof(LorvikEventBits, InputFlags) == 436);
static_assert(offsetof(L, CounterValue) == 441);
static_assert(offsetof(L, CallControl) == 473);
static_assert(offsetof(L, CallControlDuration) == 487);
static_assert(offsetof(L, s) == 522);
static_assert(offsetof(L, g) == 547);
static_assert(offsetof(L, g) + offsetof(LorvikServerBlock, UnitId) == 964);
static_assert(offsetof(L, Carried973) == 973);
static_assert(offsetof(L, TestPeriod) == 977);
static_assert(offsetof(L, c) == 983);
static_assert(offsetof(L, AssetName) == 1000);
static_assert(offsetof(L, AssetValue) == 1016);
static_assert(offsetof(L, m) == 1020);
static_assert(offsetof(L, Crc) == 1225);
static_assert(sizeof(L) == 1231);

using D = ConfigStructureDustan_MAIN;
static_assert(offsetof(D, OutputName) == 275);
static_assert(offsetof(D, PeriodicInfoSms) == 303);
static_assert(offsetof(D, SetupState) == 304);
static_assert(offsetof(D, e) == 415);
static_assert(offsetof(D, CounterValue) == 455);
static_assert(offsetof(D, CallControl) == 475);
static_assert(offsetof(D, Sched) == 485);
static_assert(offsetof(D, CallControlDuration) == 503);
static_assert(offsetof(D, CallSmsConfirm) == 543);
static_assert(offsetof(D, CallDurationOn) == 549);
static_assert(offsetof(D, s) == 573);
static_assert(offsetof(D, g) == 598);
static_assert(offsetof(D, Carried1024) == 1024);
static_assert(offsetof(D, m) == 1034);
static_assert(offsetof(D, SmsForward) == 1239);
static_assert(offsetof(D, SmsDayLimit) == 1260);
static_assert(offsetof(D, Crc) == 1268);
static_assert(sizeof(D) == 1274);
} // namespace lorvik_main_checks
