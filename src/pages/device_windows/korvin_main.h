#pragma once
// The Korvin MAIN structure: 540 bytes, laid out as the device's layout 1. Plain packed data;
// korvin_layouts.cpp names where each part lies in layouts 0 and 1. Texts are 8-bit and
// NUL-terminated within their field; fields marked "carried" are kept as read and written back.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ConfigKorvin {
    std::uint8_t Users[7][16];          // phone numbers; a first byte '#' or 0 means empty
    std::uint8_t Carried112[5];
    std::uint8_t Input1AlarmText[24];
    std::uint8_t Input2AlarmText[24];
    std::uint8_t Input1RestoreText[24];
    std::uint8_t Input2RestoreText[24];
    std::uint8_t OutputName[24];
    std::uint8_t MicGain;               // 0 to 15
    std::uint8_t Carried238;
    std::uint8_t Unused239;
    std::uint8_t Input1Contact;         // 1 NC, 0 NO
    std::uint8_t Input2Contact;
    std::uint8_t Input1Sms;             // bit 0 alarm, bit 1 restore
    std::uint8_t Input2Sms;
    std::uint16_t Input1Threshold;      // mV
    std::uint16_t Input2Threshold;
    std::uint8_t SystemAnswer;
    std::uint8_t StartupSms;
    std::uint8_t DeviceName[24];
    std::uint8_t TamperSms;
    std::uint8_t PeriodicTest;
    std::uint32_t PeriodicPeriod;       // seconds
    std::uint8_t NotifyMode;            // 0 SMS, 1 calls
    std::uint8_t Carried281;
    std::uint8_t Unused282[2];
    std::uint32_t Carried284;
    std::uint8_t CallFlags;             // bit 0 input 1 alarm, bit 2 input 2 alarm, bit 4 tamper
    std::uint8_t TamperText[24];
    std::uint8_t Carried313[24];
    std::uint8_t SensorId[8];           // all zero: no sensor
    std::uint8_t SensorName[9];         // "NA": no name
    std::int8_t SensorMin;
    std::int8_t SensorMax;
    std::uint8_t SensorFlags;           // bit 0 enabled
    std::uint8_t Unused357;
    std::uint16_t SensorCheckPeriod;    // seconds
    std::uint8_t Carried360[10];
    std::uint8_t Carried370;
    std::uint8_t Carried371;
    std::uint8_t Input2Mode;            // 0 digital input, 1 temperature sensor
    std::uint8_t Unused373;
    std::uint16_t PeriodicContent;      // content bits 0, 1, 3-7
    std::uint8_t Carried376;
    std::uint8_t Unused377[3];
    std::uint32_t Carried380;
    std::uint8_t BoardSensorEnabled;
    std::int8_t BoardSensorMax;
    std::int8_t BoardSensorMin;
    std::uint8_t NotifyFlags;           // bits 0-5
    std::uint8_t NotifyTexts[6][24];    // in the order of the flag bits
    std::uint16_t Crc;                  // CRC-16/ARC of [0, 532)
    std::uint16_t CrcComplement;
    std::uint32_t EndMarker;            // 0x1A158804
};

#pragma pack(pop)

static_assert(sizeof(ConfigKorvin) == 540);
static_assert(offsetof(ConfigKorvin, Carried112) == 112);
static_assert(offsetof(ConfigKorvin, OutputName) == 213);
static_assert(offsetof(ConfigKorvin, MicGain) == 237);
static_assert(offsetof(ConfigKorvin, Input1Contact) == 240);
static_assert(offsetof(ConfigKorvin, Input1Threshold) == 244);
static_assert(offsetof(ConfigKorvin, DeviceName) == 250);
static_assert(offsetof(ConfigKorvin, PeriodicPeriod) == 276);
static_assert(offsetof(ConfigKorvin, Carried284) == 284);
static_assert(offsetof(ConfigKorvin, TamperText) == 289);
static_assert(offsetof(ConfigKorvin, SensorId) == 337);
static_assert(offsetof(ConfigKorvin, SensorName) == 345);
static_assert(offsetof(ConfigKorvin, SensorFlags) == 356);
static_assert(offsetof(ConfigKorvin, SensorCheckPeriod) == 358);
static_assert(offsetof(ConfigKorvin, Input2Mode) == 372);
static_assert(offsetof(ConfigKorvin, PeriodicContent) == 374);
static_assert(offsetof(ConfigKorvin, Carried380) == 380);
static_assert(offsetof(ConfigKorvin, BoardSensorEnabled) == 384);
static_assert(offsetof(ConfigKorvin, NotifyFlags) == 387);
static_assert(offsetof(ConfigKorvin, NotifyTexts) == 388);
static_assert(offsetof(ConfigKorvin, Crc) == 532);
static_assert(offsetof(ConfigKorvin, EndMarker) == 536);
