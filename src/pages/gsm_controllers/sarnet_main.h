#pragma once
// The MAIN structures of the two-output controllers: Sarnet/Pemalo (and Nubero) and Jastel. Both
// hold the same fields in the same order up to the SMS month limit (SarnetControllerFields); the
// tails differ. Packed; fields without a control are carried unchanged from a read to the next
// write. Multi-byte integers are little-endian; texts 8-bit and NUL-terminated.
#include "pages/gsm_controllers/vitrol_main.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SarnetControllerFields {
    char InputText[3][9];                 // message texts of inputs Z1..Z3
    std::uint8_t Carried27[18];
    std::int32_t InputDelay[3];           // units of 100 ms
    std::uint8_t Carried57[8];
    std::uint8_t InputState[3];           // 1 enabled, 0 disabled
    std::uint8_t Carried68[2];
    char OutputName[2][12];               // output 1, output 2
    std::uint8_t OutputStartup[2];        // 8 = OFF at start-up, 0 = ON
    std::uint8_t PeriodicTestDays;
    std::uint8_t PeriodicTestHours;
    std::uint8_t SetupState;              // 1 factory password kept, 2 changed, 3 changed and Admin1 set
    char AdminNumber[5][15];              // "#" first = empty
    std::uint8_t AdminOutput[5];          // output controlled by Admin1..5: 1, 2, or 3 = both
    std::uint8_t Carried179;
    std::uint8_t RingBuffer;              // 0 = ring buffer enabled, 1 = disabled
    std::uint8_t AlarmSmsToAll;
    char SmsPassword[5];                  // 4 characters and NUL
    std::uint8_t SmsLanguage;
    std::uint8_t ControlFromAnyNumber;    // 0 = allowed, 8 = only administrators and users
    std::int32_t OutputPulseDuration[2];  // seconds
    std::uint8_t CallBackAfterControl;
    char GprsProfile[9];
    char GprsServer[64];
    char Dns1[16];
    char Dns2[16];
    char Apn[32];
    char GprsUser[32];
    char GprsPassword[32];
    std::uint8_t GprsProtocol;            // 0 TCP, otherwise UDP
    std::int32_t GprsPort;
    std::int32_t GprsLocalPort;
    std::int32_t GprsSessionDuration;     // minutes
    std::uint8_t GprsMode;                // 0 client, otherwise server
    std::uint8_t CallInitiatedConnection; // bits 0..4: Admin1..Admin5
    std::uint8_t SmsWhenLogFull;
    std::int32_t Carried415;
    std::uint8_t LogEnabled;
    std::uint8_t UsersDatabaseEnabled;
    VitrolScheduler Schedulers[8];
    std::int32_t OutputSchedulers[2];     // bits 0..7: schedulers 1..8 drive output 1, output 2
    std::uint8_t Carried469;
    std::uint8_t Carried470[196];
    char CloudServer[64];                 // the cloud block: address, port, enabled, carried, ping
    std::uint16_t CloudPort;
    std::uint8_t CloudEnabled;
    std::uint8_t Carried733[16];
    std::uint16_t CloudPingTimeout;       // seconds, 10..50000
    std::int8_t CloudTimeZone;            // hours -12..+13
    std::uint8_t InputSmsFlags;           // bits 0..2: inputs Z1..Z3 send an SMS
    std::uint16_t Flags;                  // bit 0: SMS when the system starts
    std::uint8_t Carried755[15];
    std::int32_t TimeSyncFrequency;       // days
    std::uint8_t TimeSyncEnabled;
    std::int8_t CallBackPeriod;           // seconds, 0..127
    std::uint8_t SmsForward;              // bits 0..4: forward incoming SMS to Admin1..Admin5
    std::uint8_t PhoneNumberFormat;       // 33 = national formats allowed as well
    std::uint8_t OutputType[2];           // 0 NO, 1 NC
    std::uint8_t NumberVerificationDigits;
    std::uint8_t MinimumNumberLength;
    std::uint8_t Carried782[66];          // the configuration-server text of the 565-byte layout
    std::uint32_t SmsDayLimit;            // 0 = no limit
    std::uint32_t SmsMonthLimit;
};

struct ConfigStructureSarnet_MAIN {
    SarnetControllerFields f;
    std::uint8_t CallDropDelay;           // seconds 1..15; 0 = disabled
    std::uint32_t EndMarker;              // 0xAA553322
};

struct ConfigStructureJastel_MAIN {
    SarnetControllerFields f;
    std::uint8_t Carried856[21];          // in the place of the call drop delay and beyond
    std::uint8_t Carried877;              // present in layout C1 only
    std::uint32_t EndMarker;              // 0xAA553322
};

#pragma pack(pop)

namespace sarnet_main_checks {
using SF = SarnetControllerFields;
static_assert(offsetof(SF, InputDelay) == 45);
static_assert(offsetof(SF, InputState) == 65);
static_assert(offsetof(SF, OutputName) == 70);
static_assert(offsetof(SF, OutputStartup) == 94);
static_assert(offsetof(SF, PeriodicTestDays) == 96);
static_assert(offsetof(SF, AdminNumber) == 99);
static_assert(offsetof(SF, AdminOutput) == 174);
static_assert(offsetof(SF, RingBuffer) == 180);
static_assert(offsetof(SF, SmsPassword) == 182);
static_assert(offsetof(SF, OutputPulseDuration) == 189);
static_assert(offsetof(SF, CallBackAfterControl) == 197);
static_assert(offsetof(SF, GprsProfile) == 198);
static_assert(offsetof(SF, GprsMode) == 198 + 214);
static_assert(offsetof(SF, CallInitiatedConnection) == 413);
static_assert(offsetof(SF, LogEnabled) == 419);
static_assert(offsetof(SF, Schedulers) == 421);
static_assert(offsetof(SF, OutputSchedulers) == 461);
static_assert(offsetof(SF, CloudServer) == 666);
static_assert(offsetof(SF, CloudPingTimeout) == 666 + 83);
static_assert(offsetof(SF, CloudTimeZone) == 751);
static_assert(offsetof(SF, Flags) == 753);
static_assert(offsetof(SF, TimeSyncFrequency) == 770);
static_assert(offsetof(SF, SmsForward) == 776);
static_assert(offsetof(SF, OutputType) == 778);
static_assert(offsetof(SF, Carried782) == 782);
static_assert(offsetof(SF, SmsDayLimit) == 848);
static_assert(sizeof(SF) == 856);
} // namespace sarnet_main_checks
static_assert(offsetof(ConfigStructureSarnet_MAIN, CallDropDelay) == 856);
static_assert(sizeof(ConfigStructureSarnet_MAIN) == 861);
static_assert(offsetof(ConfigStructureJastel_MAIN, Carried877) == 877);
static_assert(sizeof(ConfigStructureJastel_MAIN) == 882);
