#pragma once
// The Gandor MAIN structure: packed, one copy of every field of the four layouts (556 bytes),
// laid out as layout 3 with layout 0's own carried bytes after it. Integers little-endian; texts
// 8-bit and NUL-terminated; per-user bits: bit n = user n+1; per-input arrays run over inputs 1..5.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ConfigStructureGandor_MAIN {
    char AlarmText[5][25];
    char RestoreText[5][25];
    std::uint8_t Gap250[2];
    std::uint32_t InputDelay[5];          // units of 100 ms
    std::uint8_t InputEnabled[5];
    char OutputName[12];
    std::uint8_t OutputStartup;           // 8 OFF, anything else ON
    std::uint8_t PeriodicTestDays;
    std::uint8_t PeriodicTestHours;
    std::uint8_t PasswordState;           // 1 factory, 2 changed without user 1, 3 with
    char UserNumber[5][20];               // "#" first = empty
    std::uint8_t ControlFromAnyNumber;    // non-zero allowed
    std::uint8_t Carried394;
    std::uint8_t AlarmSmsToAll;
    char SmsPassword[5];
    std::uint8_t SmsLanguage;             // 0..6
    std::uint8_t CallAllUsers;
    std::uint8_t Gap403;
    std::uint8_t Carried404[4];
    std::uint8_t Carried408;
    std::uint8_t RestoreCallBits[5];      // layouts 1..3
    std::uint8_t RestoreSmsBits[5];
    std::uint8_t AlarmCallBits[5];
    std::uint8_t AlarmSmsBits[5];
    std::uint8_t Carried429[10];
    std::uint8_t InputFlags[5];           // bit 0 contact, bit 1 counter enabled
    std::int32_t CounterValue[5];
    std::uint8_t CallControl[5];          // bit 0 allowed, bits 1..2 action
    std::uint8_t SchedStartHour;
    std::uint8_t SchedStartMinute;
    std::uint8_t SchedState;              // 0 ON, 8 OFF
    std::uint8_t SchedDurationHours;
    std::uint8_t SchedDurationMinutes;
    std::uint8_t SchedConfirm;            // bits: SMS start, SMS end, call start, call end
    std::uint8_t SchedUser;               // 0..4
    std::uint8_t SchedCallDuration[2];    // ON, OFF
    std::uint8_t Gap478[2];
    std::uint32_t CallControlDuration[5]; // seconds per user
    std::uint8_t CallControlSmsConfirm;
    std::uint8_t CallControlCallConfirm;
    std::uint8_t SmsControlConfirm;       // bit 0 SMS, bit 1 call
    std::uint8_t CallDurationOn[5];
    std::uint8_t CallDurationOff[5];
    std::uint8_t SmsControlCallDuration[2];
    std::uint8_t StartupFlags;            // bit 0 start-up SMS
    std::uint16_t Timings[5];             // SMS ack time-out, SMS delay, call delay, call-back delay, GSM start
    std::uint8_t SmsAckEnabled;
    std::uint8_t Gap527;
    std::int32_t OperatorCheckTimeout;    // layout 3
    std::uint8_t OperatorCheck;           // bit 0
    std::uint8_t Carried533[3];
    float InputLevel;                     // layouts 1..3
    std::uint8_t EventLogEnabled;         // layouts 2, 3
    std::uint8_t Gap541[3];
    std::uint32_t EndMarker;              // 0xAA553322
    std::uint8_t CarriedLayout0[5];       // layout 0's bytes where the others keep the restore calls
    std::uint8_t Spare[3];
};
#pragma pack(pop)

static_assert(sizeof(ConfigStructureGandor_MAIN) == 556);
static_assert(offsetof(ConfigStructureGandor_MAIN, InputDelay) == 252);
static_assert(offsetof(ConfigStructureGandor_MAIN, UserNumber) == 293);
static_assert(offsetof(ConfigStructureGandor_MAIN, SmsLanguage) == 401);
static_assert(offsetof(ConfigStructureGandor_MAIN, RestoreCallBits) == 409);
static_assert(offsetof(ConfigStructureGandor_MAIN, InputFlags) == 439);
static_assert(offsetof(ConfigStructureGandor_MAIN, CounterValue) == 444);
static_assert(offsetof(ConfigStructureGandor_MAIN, CallControl) == 464);
static_assert(offsetof(ConfigStructureGandor_MAIN, CallControlDuration) == 480);
static_assert(offsetof(ConfigStructureGandor_MAIN, StartupFlags) == 515);
static_assert(offsetof(ConfigStructureGandor_MAIN, SmsAckEnabled) == 526);
static_assert(offsetof(ConfigStructureGandor_MAIN, OperatorCheckTimeout) == 528);
static_assert(offsetof(ConfigStructureGandor_MAIN, InputLevel) == 536);
static_assert(offsetof(ConfigStructureGandor_MAIN, EventLogEnabled) == 540);
static_assert(offsetof(ConfigStructureGandor_MAIN, EndMarker) == 544);
