#pragma once
// The Mavlet MAIN structure: one copy of every field of the five layouts. Bytes 0 to 979 lie as
// in layout 3 (988 bytes); the fields of layout 0 alone and layout 4 alone follow, then the
// trailer. mavlet_layouts.cpp names where each part lies in every layout. Texts are 8-bit and
// NUL-terminated within their field; fields marked "carried" are kept as read and written back.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct MavletSensor {
    std::uint8_t Id[8];      // all zero: no sensor
    std::uint8_t Name[9];    // "NA": no name
    std::int8_t Min;
    std::int8_t Max;
};

struct MavletKey {
    std::uint8_t Used;       // the record holds a key
    std::uint8_t Id[6];      // shown from the last byte to the first
    std::uint8_t After;
    std::uint8_t Name[9];
};

struct MavletTimeWindow {
    std::uint8_t Enabled;
    std::uint8_t StartHour;
    std::uint8_t StartMin;
    std::uint8_t StopHour;
    std::uint8_t StopMin;
};

struct ConfigMavlet {
    std::uint8_t Users[10][16];          // phone numbers; a first byte '#' or 0 means empty
    std::uint8_t SmsPassword[5];         // 4 digits
    std::uint8_t AlarmText[4][24];       // inputs 1 to 4
    std::uint8_t RestoreText[4][24];
    std::uint8_t OutputName[24];
    std::uint8_t MicGain;                // 0 to 15
    std::uint8_t Carried382;
    std::uint8_t Unused383;
    std::uint8_t Contacts;               // bit n = input n+1: 1 NC, 0 NO
    std::uint8_t AlarmSms;               // bit n = input n+1
    std::uint8_t RestoreSms;
    std::uint8_t AlarmCall;
    std::uint8_t RestoreCall;
    std::uint8_t Carried389;
    std::uint16_t Input1Threshold;       // mV
    std::uint16_t Input2Threshold;
    std::uint8_t Atz;                    // bit 0 input 1 also serves 3, bit 1 input 2 also serves 4
    std::uint8_t Carried395;
    std::uint8_t SystemAnswer;
    std::uint8_t StartupSms;
    std::uint8_t DeviceName[24];
    std::uint8_t Carried422;
    std::uint8_t PeriodicTest;
    std::uint32_t PeriodicPeriod;        // seconds = (days x 24 + hours) x 3600
    std::uint8_t LowBatteryTest;
    std::uint8_t LowBatteryLevel;        // percent 1 to 100
    std::uint8_t Unused430[2];
    std::uint32_t Carried432;
    MavletTimeWindow WakeUp[5];
    MavletTimeWindow EventSending;
    std::uint8_t SetBySave;              // 1 after every save
    std::uint8_t Unused467;
    std::uint16_t ModemOnTime;           // seconds
    std::uint8_t Calls;                  // bit 0 in 1 alarm, 1 in 1 restore, 2 in 2 alarm, 3 in 2 restore
    std::uint8_t Carried471[24];
    std::uint8_t LowBatteryText[24];
    std::uint8_t Unused519;
    std::uint8_t AuxEnabled;
    std::uint8_t Carried521[3];
    std::uint32_t Input1Period;          // seconds
    std::uint16_t AuxPowerUp;
    std::uint8_t Carried530[2];
    std::uint16_t RetransInterval;       // seconds; 0 off
    MavletSensor Sensors[8];
    std::uint8_t SensorsEnabled;         // bit n = sensor n+1
    std::uint8_t Unused687;
    std::uint16_t SensorCheckPeriod;     // seconds
    std::uint8_t ShockEnabled;
    std::uint8_t Carried691;
    std::uint16_t ShockAlarmCount;       // shakes
    std::uint16_t ShockAlarmPeriod;      // seconds
    std::uint16_t ShockRestoreCount;
    std::uint16_t ShockRestorePeriod;
    std::uint8_t ShockAlarmText[24];
    std::uint8_t ShockRestoreText[24];
    std::uint8_t ShockNotify;            // bit 0 alarm SMS, 1 alarm call, 2 restore SMS, 3 restore call
    std::uint8_t Carried749;
    std::uint8_t RetransAttempts;        // 0 to 255
    std::uint8_t Input1CurrentLevel;     // mA (layouts 0, 1) or tenths of mA
    std::uint8_t Input1Mode;             // 0 digital, 1 analog
    std::uint8_t Input2Mode;             // 0 digital, 1 temperature sensors, 2 iButton keys
    std::uint16_t PeriodicContent;       // bit n = item n+1
    std::int8_t ClockCorrection;         // seconds per day
    std::uint8_t AutoTime;
    MavletKey Keys[8];
    std::uint8_t KeysEnabled;            // bit n = key n+1
    std::uint8_t Unused895;
    std::uint16_t ArmUsers;              // bit n = user n+1
    std::uint16_t DisarmUsers;
    std::uint8_t ArmingText[24];
    std::uint8_t DisarmingText[24];
    std::uint8_t Carried948;
    std::uint8_t Buzzer;                 // bit 0 arm/disarm buzzer indication
    std::uint8_t Unused950[2];
    std::uint32_t AlarmDelay[5];         // seconds: inputs 1 to 4, shock sensor
    std::uint8_t Carried972[8];
    // Layout 0 alone.
    std::uint8_t L0Contact[2];           // inputs 1, 2: 1 NC, 0 NO
    std::uint8_t L0Sms[2];               // inputs 1, 2: bit 0 alarm, bit 1 restore
    // Layout 4 alone.
    std::uint8_t PeriodicDays;           // 0: by hours
    std::uint8_t PeriodicHours;          // hours, or hour of day
    std::uint8_t ShockSensitivitySupported;
    std::uint8_t ShockImpulseThreshold;
    std::uint16_t ShockImpulseDuration;  // ms
    std::uint16_t Crc;                   // of the image the structure came from
    std::uint16_t CrcComplement;
    std::uint32_t EndMarker;             // 0x1A158804
};

#pragma pack(pop)

static_assert(sizeof(MavletSensor) == 19);
static_assert(sizeof(MavletKey) == 17);
static_assert(offsetof(ConfigMavlet, SmsPassword) == 160);
static_assert(offsetof(ConfigMavlet, RestoreText) == 261);
static_assert(offsetof(ConfigMavlet, OutputName) == 357);
static_assert(offsetof(ConfigMavlet, Contacts) == 384);
static_assert(offsetof(ConfigMavlet, Input1Threshold) == 390);
static_assert(offsetof(ConfigMavlet, Atz) == 394);
static_assert(offsetof(ConfigMavlet, SystemAnswer) == 396);
static_assert(offsetof(ConfigMavlet, Carried422) == 422);
static_assert(offsetof(ConfigMavlet, PeriodicPeriod) == 424);
static_assert(offsetof(ConfigMavlet, LowBatteryTest) == 428);
static_assert(offsetof(ConfigMavlet, Carried432) == 432);
static_assert(offsetof(ConfigMavlet, WakeUp) == 436);
static_assert(offsetof(ConfigMavlet, EventSending) == 461);
static_assert(offsetof(ConfigMavlet, SetBySave) == 466);
static_assert(offsetof(ConfigMavlet, ModemOnTime) == 468);
static_assert(offsetof(ConfigMavlet, LowBatteryText) == 495);
static_assert(offsetof(ConfigMavlet, AuxEnabled) == 520);
static_assert(offsetof(ConfigMavlet, Input1Period) == 524);
static_assert(offsetof(ConfigMavlet, RetransInterval) == 532);
static_assert(offsetof(ConfigMavlet, Sensors) == 534);
static_assert(offsetof(ConfigMavlet, SensorsEnabled) == 686);
static_assert(offsetof(ConfigMavlet, SensorCheckPeriod) == 688);
static_assert(offsetof(ConfigMavlet, ShockEnabled) == 690);
static_assert(offsetof(ConfigMavlet, ShockAlarmCount) == 692);
static_assert(offsetof(ConfigMavlet, ShockAlarmText) == 700);
static_assert(offsetof(ConfigMavlet, ShockNotify) == 748);
static_assert(offsetof(ConfigMavlet, RetransAttempts) == 750);
static_assert(offsetof(ConfigMavlet, PeriodicContent) == 754);
static_assert(offsetof(ConfigMavlet, AutoTime) == 757);
static_assert(offsetof(ConfigMavlet, Keys) == 758);
static_assert(offsetof(ConfigMavlet, KeysEnabled) == 894);
static_assert(offsetof(ConfigMavlet, ArmUsers) == 896);
static_assert(offsetof(ConfigMavlet, ArmingText) == 900);
static_assert(offsetof(ConfigMavlet, Buzzer) == 949);
static_assert(offsetof(ConfigMavlet, AlarmDelay) == 952);
static_assert(offsetof(ConfigMavlet, Carried972) == 972);
static_assert(offsetof(ConfigMavlet, L0Contact) == 980);
static_assert(offsetof(ConfigMavlet, Crc) == 990);
