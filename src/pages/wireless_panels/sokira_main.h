#pragma once
// The Sokira MAIN structure: every field of the newest layout in its order and widths, except the
// zone records (56 bytes here, 52 in the image) and a spare region after the wireless-device
// records; the CRC and the end marker last. Gap fields are never copied.
#include "pages/wireless_panels/wireless_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SokiraZoneRecord {
    std::uint8_t Name[25];        // device text
    std::uint8_t TamperName[17];  // device text, at most 16 characters on the pages
    std::uint8_t Spare42[3];
    std::uint8_t Enabled;
    std::uint8_t ZoneType;
    std::uint8_t Spare47;
    std::uint16_t EntryDelay;
    std::uint8_t Stay;
    std::uint8_t DeviceSlot;      // 255 = none
    std::uint8_t Kept;
    std::uint8_t Kind;            // 2 wireless, 5 virtual, 255 free
    std::uint8_t Partition;       // 1 second, else first
    std::uint8_t Spare55;
};
static_assert(sizeof(SokiraZoneRecord) == 56);

struct ConfigStructureMAIN_Sokira {
    SokiraZoneRecord Zones[34];
    WirelessOutputRecord Outputs[32];
    std::uint8_t AlarmDuration;
    std::uint8_t TestDays;
    std::uint8_t TestHours;
    std::uint8_t AnyPhoneControl;
    std::uint8_t PasswordState;
    std::uint8_t Gap2477;
    std::uint16_t ExitDelay;      // seconds
    std::uint8_t Kept2480[2];
    char SmsPassword[5];
    char UserPhones[10][20];
    std::uint8_t SirenOptions;
    std::uint8_t SmsLanguage;
    std::uint8_t Kept2689[2];
    std::uint8_t Kept2691;
    std::uint8_t Kept2692[4];
    char MsPhones[3][20];
    char MsAccount[5];
    std::uint8_t MsMode;
    std::uint8_t Gap2762[2];
    std::uint32_t ContactIdEnable;
    std::uint8_t MsGsmAttempts;
    std::uint8_t SaveBits;        // bit 0 set by every save
    std::uint8_t Gap2770[2];
    std::int32_t PirLevel;
    std::uint8_t Kept2776[4];
    std::int32_t GsmTimeout;
    std::uint8_t Kept2784[4];
    float Idetect;
    float IdetectBat;
    WirelessDeviceRecord Devices[16];
    std::uint8_t Spare[1000];
    std::uint8_t BellSquawk;
    std::uint8_t MicGain;
    std::uint8_t SpeakerLevel;
    std::uint8_t Gap3311;
    WirelessIpBlock Ip;
    std::int32_t TestPeriod;
    std::uint8_t UnitId[4];       // one hex digit per byte, last digit first
    std::uint8_t Channels[4];     // Primary, Backup1-3: 0 IP, 1 voice, 2 SMS, 3 CSD, 4 N/A
    std::uint8_t IpAttempts;
    std::uint8_t Gap3545[3];
    std::int32_t DelayAfterLast;
    std::uint8_t KeyfobActions[20][5];
    std::uint8_t KeyfobEvents[20][5];
    std::uint8_t KeyfobLinks[20][2];
    std::uint32_t AlarmCallUsers;
    std::uint8_t OutputMode;
    char GuardPhone[20];
    std::uint8_t GuardFlags;
    std::uint8_t WirelessChannel;
    std::uint8_t Kept3819[194];
    std::uint8_t Gap4013;
    std::uint8_t Kept4014[66];
    std::uint32_t Indication;
    std::uint16_t IndicationPeriod;
    char CloudAddress[64];
    std::uint16_t CloudPort;
    std::uint8_t CloudEnabled;
    std::uint8_t CloudKept[17];
    std::uint16_t CloudPing;
    std::int8_t TimeZone;
    std::uint8_t Kept4173[4];
    std::uint8_t Kept4177;
    char AdminPassword[5];
    char KeypadCodes[10][6];
    std::uint8_t Gap4243;
    std::uint32_t ForceArm[2];
    std::uint8_t Kept4252[2];
    std::uint8_t MsMicGain;
    std::uint8_t WirelessMode;
    WirelessSchedulerAction SchedulerActions[8];
    WirelessScheduler Schedulers[8];
    std::uint8_t UserNames[10][17];
    std::uint8_t Gap4522[2];
    std::uint32_t SmsEvents[10];
    std::uint32_t EventsSimultaneous;
    std::uint32_t EventsReported;
    std::uint8_t IpProtocolSelection;
    std::uint8_t ContactIdCodes[22][4];
    std::uint8_t TemperatureSource;
    std::int16_t TemperatureMin;
    std::int16_t TemperatureMax;
    char CsdPhones[5][20];
    std::uint8_t CsdAttempts;
    std::uint8_t SmokeInterconnect;
    std::int32_t AlarmDelay;      // seconds
    std::uint16_t Crc;
    std::uint8_t Gap4774[2];
    std::uint32_t EndMarker;
};
#pragma pack(pop)

// Past the zone records (+136) and past the devices' spare region (+1136).
static_assert(offsetof(ConfigStructureMAIN_Sokira, Outputs) == 1768 + 136);
static_assert(offsetof(ConfigStructureMAIN_Sokira, Devices) == 2796 + 136);
static_assert(offsetof(ConfigStructureMAIN_Sokira, Ip) == 3312 + 1136);
static_assert(offsetof(ConfigStructureMAIN_Sokira, Indication) == 4080 + 1136);
static_assert(offsetof(ConfigStructureMAIN_Sokira, SchedulerActions) == 4256 + 1136);
static_assert(offsetof(ConfigStructureMAIN_Sokira, ContactIdCodes) == 4573 + 1136);
static_assert(offsetof(ConfigStructureMAIN_Sokira, Crc) == 4772 + 1136);
static_assert(sizeof(ConfigStructureMAIN_Sokira) == 5916);
