#pragma once
// The Vitrol MAIN structure: the union of the fields of the Vitrol layouts (rows 1-10), packed, in
// the order the layouts hold them. Fields without a control are carried unchanged from a read to
// the next write. Multi-byte integers are little-endian; texts 8-bit and NUL-terminated.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct VitrolScheduler {
    std::uint8_t StartHour;
    std::uint8_t StartMin;
    std::uint8_t EndHour;
    std::uint8_t EndMin;
    std::uint8_t Days;  // bit 0 Monday .. bit 6 Sunday, bit 7 "Always"
};
static_assert(sizeof(VitrolScheduler) == 5);

struct ConfigStructureVitrol_MAIN {
    char InputText[3][9];                 // message texts of inputs Z1..Z3
    std::uint8_t Carried27[18];
    std::int32_t InputDelay[3];           // units of 100 ms
    std::uint8_t Carried57[8];
    std::uint8_t InputState[3];           // 1 enabled, 0 disabled
    std::uint8_t Carried68[2];
    char OutputName[24];
    std::uint8_t OutputStartup;           // 8 = OFF at start-up, 0 = ON
    std::uint8_t Carried95;
    std::uint8_t PeriodicTestDays;        // 0 = no daily test; else every N days
    std::uint8_t PeriodicTestHours;       // with days 0: every N hours; else the hour of day
    std::uint8_t SetupState;              // 1 factory password kept, 2 changed, 3 changed and Admin1 set
    char AdminNumber[5][20];              // "#" first = empty
    std::uint8_t Carried199[5];
    std::uint8_t Carried204;
    std::uint8_t RingBuffer;              // 0 = ring buffer enabled, 1 = disabled
    std::uint8_t AlarmSmsToAll;
    char SmsPassword[5];                  // 4 characters and NUL
    std::uint8_t SmsLanguage;
    std::uint8_t ControlFromAnyNumber;    // 0 = allowed, 8 = only administrators and users
    std::int32_t OutputPulseDuration;     // seconds
    std::uint8_t Carried218[4];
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
    std::int32_t Carried440;
    std::uint8_t LogEnabled;
    std::uint8_t UsersDatabaseEnabled;
    VitrolScheduler Schedulers[8];
    std::int32_t OutputSchedulers;        // bits 0..7: schedulers 1..8 drive the output
    std::uint8_t Carried490[4];
    std::uint8_t Carried494;
    std::uint8_t Carried495[4];
    std::uint8_t Carried499[196];
    std::uint8_t Carried695[5];
    char CloudServer[64];
    std::uint16_t CloudPort;
    std::uint8_t CloudEnabled;
    std::uint8_t Carried767[16];
    std::uint16_t CloudPingTimeout;       // seconds, 10..50000
    std::int8_t CloudTimeZone;            // hours -12..+13
    std::uint8_t InputSmsFlags;           // bits 0..2: inputs Z1..Z3 send an SMS
    std::uint16_t Flags;                  // bit 0: SMS when the system starts
    std::uint8_t Carried789[15];
    std::int32_t TimeSyncFrequency;       // days
    std::uint8_t TimeSyncEnabled;
    std::int8_t CallBackPeriod;           // seconds, 0..127
    std::uint8_t PhoneNumberFormat;       // 33 = national formats allowed as well
    std::uint8_t OutputType;              // 0 NO, 1 NC
    std::uint8_t Carried812;
    std::uint8_t NumberVerificationDigits;
    std::uint8_t MinimumNumberLength;
    char ConfigurationServer[66];
    std::uint32_t EndMarker;              // 0xAA553322
};

#pragma pack(pop)

static_assert(offsetof(ConfigStructureVitrol_MAIN, InputDelay) == 45);
static_assert(offsetof(ConfigStructureVitrol_MAIN, OutputName) == 70);
static_assert(offsetof(ConfigStructureVitrol_MAIN, AdminNumber) == 99);
static_assert(offsetof(ConfigStructureVitrol_MAIN, SmsPassword) == 207);
static_assert(offsetof(ConfigStructureVitrol_MAIN, GprsProfile) == 223);
static_assert(offsetof(ConfigStructureVitrol_MAIN, GprsMode) - offsetof(ConfigStructureVitrol_MAIN, GprsProfile) == 214);
static_assert(offsetof(ConfigStructureVitrol_MAIN, Schedulers) == 446);
static_assert(offsetof(ConfigStructureVitrol_MAIN, CloudServer) == 700);
static_assert(offsetof(ConfigStructureVitrol_MAIN, CloudTimeZone) - offsetof(ConfigStructureVitrol_MAIN, CloudServer) == 85);
static_assert(offsetof(ConfigStructureVitrol_MAIN, ConfigurationServer) == 815);
static_assert(sizeof(ConfigStructureVitrol_MAIN) == 885);
