#pragma once
// The Holmira MAIN structure: packed, laid out as its layout 2 (440 bytes), so the other layouts
// are runs into it. Integers little-endian; texts 8-bit and NUL-terminated; fields named Carried*
// have no control and go unchanged from a read to the next write; Gap* bytes are written as 0.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ConfigStructureHolmira_MAIN {
    char InputText[3][9];               // Z1..Z3, at most 8 characters
    std::uint8_t Carried27[18];
    std::uint8_t Gap45[3];
    std::uint32_t InputDelay[3];        // units of 100 ms
    std::uint8_t Carried60[8];
    std::uint8_t InputEnabled[3];
    std::uint8_t Carried71[2];
    char OutputName[12];                // at most 11 characters
    std::uint8_t OutputStartup;         // 8 OFF, anything else ON
    std::uint8_t PeriodicTestDays;      // 0 = by hours
    std::uint8_t PeriodicTestHours;     // hours, or hour of day
    std::uint8_t PasswordState;         // 1 factory, 2 changed without administrator 1, 3 with
    char AdminNumber[5][20];            // "#" first = empty
    std::uint8_t Carried189[2];
    std::uint8_t AlarmSmsToAll;
    char SmsPassword[5];
    std::uint8_t SmsLanguage;           // 0 lt, 1 ru, 2 en, 3 ee
    std::uint8_t ControlFromAnyNumber;  // 0 allowed, 8 not
    std::uint8_t Gap199;
    std::uint32_t OutputPulseDuration;  // seconds
    std::uint8_t CallBackAfterControl;
    std::uint8_t Gap205[3];
    char GprsProfile[9];
    char GprsServer[64];                // layout 1: 16 bytes
    char Dns1[16];
    char Dns2[16];
    char Apn[32];
    char GprsUser[32];
    char GprsPassword[32];
    std::uint8_t GprsProtocol;          // 0 TCP, 1 UDP
    std::uint8_t Gap410[2];
    std::uint32_t GprsPort;
    std::uint32_t GprsLocalPort;
    std::uint32_t GprsSessionDuration;  // minutes
    std::uint8_t GprsMode;              // 0 client, 1 server
    std::uint8_t Gap425[3];
    std::uint8_t CallInitiatedConnection; // bit n-1: administrator n
    std::uint8_t SmsWhenLogFull;
    std::uint8_t Gap430[2];
    std::uint8_t Carried432[4];
    std::uint32_t EndMarker;            // 0xAA553322
};
#pragma pack(pop)

static_assert(sizeof(ConfigStructureHolmira_MAIN) == 440);
static_assert(offsetof(ConfigStructureHolmira_MAIN, InputDelay) == 48);
static_assert(offsetof(ConfigStructureHolmira_MAIN, OutputName) == 73);
static_assert(offsetof(ConfigStructureHolmira_MAIN, AdminNumber) == 89);
static_assert(offsetof(ConfigStructureHolmira_MAIN, SmsPassword) == 192);
static_assert(offsetof(ConfigStructureHolmira_MAIN, OutputPulseDuration) == 200);
static_assert(offsetof(ConfigStructureHolmira_MAIN, GprsProfile) == 208);
static_assert(offsetof(ConfigStructureHolmira_MAIN, Dns1) == 281);
static_assert(offsetof(ConfigStructureHolmira_MAIN, Apn) == 313);
static_assert(offsetof(ConfigStructureHolmira_MAIN, GprsProtocol) == 409);
static_assert(offsetof(ConfigStructureHolmira_MAIN, GprsPort) == 412);
static_assert(offsetof(ConfigStructureHolmira_MAIN, GprsMode) == 424);
static_assert(offsetof(ConfigStructureHolmira_MAIN, CallInitiatedConnection) == 428);
static_assert(offsetof(ConfigStructureHolmira_MAIN, Carried432) == 432);
static_assert(offsetof(ConfigStructureHolmira_MAIN, EndMarker) == 436);
