#pragma once
// The Tundel MAIN structure: every field of the newest layout (C11) in its widths and order, except
// that the allow-any-phone and password-state bytes follow the periodic-test bytes directly and the
// GPRS flag precedes the alarm delay; the CRC and the end marker last. Gap fields are never copied.
#include "pages/wireless_panels/wireless_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct TundelZoneRecord {
    std::uint8_t Name[25];        // device text
    std::uint8_t TamperName[25];  // device text; 17 bytes in the 52-byte records of C1-C5
    std::uint8_t Enabled;         // bit 0 enabled, bit 1 tamper enabled (below row 7: non-zero = enabled)
    std::uint8_t ZoneType;        // 0-8
    std::uint16_t EntryDelay;
    std::uint8_t Stay;
    std::uint8_t DeviceSlot;      // 255 = none
    std::uint8_t Kept;
    std::uint8_t Kind;            // 2 wireless, 5 virtual, 255 free
    std::uint8_t Partition;       // 1 second, else first
    std::uint8_t BypassCount;     // alarm count to bypass, from C4
};
static_assert(sizeof(TundelZoneRecord) == 60);

struct TundelKeypadUser {
    std::uint8_t Name[17];        // device text
    char Code[6];
};
static_assert(sizeof(TundelKeypadUser) == 23);

struct ConfigStructureMAIN_Tundel {
    TundelZoneRecord Zones[34];
    WirelessOutputRecord Outputs[32];
    std::uint8_t AlarmDuration;
    std::uint8_t TestDays;
    std::uint8_t TestHours;
    std::uint8_t AnyPhoneControl;
    std::uint8_t PasswordState;   // 1 / 2 / 3
    std::uint8_t Gap2749;
    std::uint16_t ExitDelay;      // seconds
    std::uint8_t Kept2752[2];
    char SmsPassword[5];
    char UserPhones[10][20];
    std::uint8_t SirenOptions;
    std::uint8_t SmsLanguage;
    std::uint8_t Kept2961[3];
    std::uint8_t Kept2964[4];
    char MsPhones[3][20];
    char Accounts[3][5];          // IP servers 1-3; server 1's is the monitoring-station account
    std::uint8_t MsMode;
    std::uint32_t ContactIdEnable;
    std::uint8_t MsGsmAttempts;
    std::uint8_t SaveBits;        // bit 0 set by every save
    std::uint8_t Gap3050[2];
    std::int32_t PirLevel;
    std::uint8_t Kept3056[4];
    std::int32_t GsmTimeout;
    std::uint8_t Kept3064[8];
    float Idetect;
    float IdetectBat;
    WirelessDeviceRecord Devices[16];
    std::uint8_t BellSquawk;
    std::uint8_t MicGain;
    std::uint8_t SpeakerLevel;
    std::uint8_t Gap3595;
    std::uint8_t Kept3596[9];
    std::uint8_t ServerAddress[3][64];
    std::uint8_t Dns1[16];
    std::uint8_t Dns2[16];
    std::uint8_t Apn[32];
    std::uint8_t ApnUser[32];
    std::uint8_t ApnPassword[32];
    std::uint8_t Protocol[3];     // 0 TCP, 1 UDP
    std::int32_t Port[3];
    std::uint8_t Kept3940[4];
    std::uint8_t Kept3944[4];
    std::uint8_t Kept3948;
    std::uint8_t Gap3949[3];
    std::int32_t TestPeriod[3];
    std::uint8_t UnitId[3][4];    // one hex digit per byte, last digit first
    std::uint8_t Channels[4];     // Primary, Backup1-3 (codes in tundel_rules.h)
    std::uint8_t ChannelsKept[2];
    std::uint8_t IpAttempts[3];
    std::uint8_t Gap3985[3];
    std::int32_t DelayAfterLast;  // seconds
    std::uint8_t KeyfobActions[20][5];
    std::uint8_t KeyfobEvents[20][5];
    std::uint8_t KeyfobLinks[20][2];
    std::uint32_t AlarmCallUsers; // bits 0-9
    std::uint8_t OutputMode;      // 0 siren, 1 indicator
    char GuardPhone[20];
    std::uint8_t GuardFlags;
    std::uint8_t WirelessChannel;
    std::uint8_t Kept4259[194];
    std::uint8_t Gap4453;
    std::uint8_t Kept4454[66];
    std::uint32_t Indication;
    std::uint16_t IndicationPeriod;  // tenths of a second, 0 = "Always"
    char CloudAddress[64];
    std::uint16_t CloudPort;
    std::uint8_t CloudEnabled;
    std::uint8_t Kept4593;
    std::uint16_t CloudPing;
    std::int8_t TimeZone;
    std::uint8_t Kept4597[4];
    std::uint8_t Kept4601;
    char AdminPassword[5];        // the configuration password
    TundelKeypadUser KeypadUsers[10];
    std::uint8_t Gap4837[3];
    std::uint32_t ForceArm[2];
    std::uint8_t Kept4848[2];
    std::uint8_t MsMicGain;
    std::uint8_t WirelessMode;    // 0 = off
    WirelessSchedulerAction SchedulerActions[8];
    WirelessScheduler Schedulers[8];
    std::uint8_t UserNames[10][17];
    std::uint8_t Gap5118[2];
    std::uint32_t SmsEvents[10];  // per user, bit i = matrix row i
    std::uint32_t EventsSimultaneous;
    std::uint32_t EventsReported; // bit 30 = Bruvask status of the device
    std::uint8_t IpProtocolSelection[3];
    std::uint8_t ContactIdCodes[28][4];  // a kept byte, then three code digits
    std::uint8_t TemperatureSource;
    std::int16_t TemperatureMin;
    std::int16_t TemperatureMax;
    char CsdPhones[5][20];
    std::uint8_t CsdAttempts;
    std::uint8_t SmokeInterconnect;
    std::uint8_t Gap5390[2];
    std::uint8_t Kept5392[4];
    std::uint8_t DeviceName[18];  // device text
    std::uint8_t Gap5414[2];
    std::int32_t LostTimeout;     // milliseconds; 3,600,000 = "Grade 2"
    std::uint8_t GprsReporting;   // parallel data transfer via IP network
    std::int32_t AlarmDelay;      // seconds
    std::uint8_t CallAll;
    std::uint8_t AlarmCallRepeat;
    std::uint8_t Gap5427;
    std::uint32_t ArmUsers;       // bits 0-9
    std::uint32_t DisarmUsers;    // bits 0-9
    std::uint8_t SmsForwarding;   // bits 0-3
    char ForwardPhone[20];
    std::uint8_t Gap5457[3];
    std::int32_t SmsDayLimit;
    std::int32_t SmsMonthLimit;
    std::uint8_t ArmingLostBlock; // no arming after 20 minutes of lost wireless communication
    std::uint8_t RetryFlags;      // bit n: channel n retries after the delay
    std::uint16_t Crc;
    std::uint32_t EndMarker;
};
#pragma pack(pop)

static_assert(offsetof(ConfigStructureMAIN_Tundel, Outputs) == 2040);
static_assert(offsetof(ConfigStructureMAIN_Tundel, ExitDelay) == 2750);
static_assert(offsetof(ConfigStructureMAIN_Tundel, SmsPassword) == 2754);
static_assert(offsetof(ConfigStructureMAIN_Tundel, MsMode) == 3043);
static_assert(offsetof(ConfigStructureMAIN_Tundel, Devices) == 3080);
static_assert(offsetof(ConfigStructureMAIN_Tundel, ServerAddress) == 3605);
static_assert(offsetof(ConfigStructureMAIN_Tundel, Protocol) == 3925);
static_assert(offsetof(ConfigStructureMAIN_Tundel, TestPeriod) == 3952);
static_assert(offsetof(ConfigStructureMAIN_Tundel, DelayAfterLast) == 3988);
static_assert(offsetof(ConfigStructureMAIN_Tundel, Kept4454) == 4454);
static_assert(offsetof(ConfigStructureMAIN_Tundel, AdminPassword) == 4602);
static_assert(offsetof(ConfigStructureMAIN_Tundel, ForceArm) == 4840);
static_assert(offsetof(ConfigStructureMAIN_Tundel, SmsEvents) == 5120);
static_assert(offsetof(ConfigStructureMAIN_Tundel, ContactIdCodes) == 5171);
static_assert(offsetof(ConfigStructureMAIN_Tundel, DeviceName) == 5396);
static_assert(offsetof(ConfigStructureMAIN_Tundel, LostTimeout) == 5416);
static_assert(offsetof(ConfigStructureMAIN_Tundel, CallAll) == 5425);
static_assert(offsetof(ConfigStructureMAIN_Tundel, SmsDayLimit) == 5460);
static_assert(offsetof(ConfigStructureMAIN_Tundel, Crc) == 5470);
static_assert(sizeof(ConfigStructureMAIN_Tundel) == 5476);
