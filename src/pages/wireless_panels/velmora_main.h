#pragma once
// The Velmora MAIN structure: every field of the newest layout in its order and widths, with the
// force-arm bits after the schedulers and the two extra words of the older layouts after the exit
// delay; the end marker last. The layouts table (velmora_layouts.cpp) names where each layout
// keeps each stretch. Gap fields are never copied, so they stay zero in every built image.
#include "pages/wireless_panels/wireless_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct VelmoraZoneRecord {
    std::uint8_t Name[25];        // device text
    std::uint8_t TamperName[17];  // device text, at most 16 characters on the pages
    std::uint8_t Enabled;
    std::uint8_t ZoneType;        // 0 Int. Follower .. 5 PA Silent
    std::int32_t EntryDelay;
    std::uint8_t Stay;
    std::uint8_t DeviceSlot;      // 0-15, 255 = no device
    std::uint8_t Kept;
    std::uint8_t Kind;            // 2 wireless, 5 virtual, 255 free
    std::uint8_t Partition;       // 56-byte records only
    std::uint8_t Gap[3];
};
static_assert(sizeof(VelmoraZoneRecord) == 56);

struct ConfigStructureMAIN_Velmora {
    VelmoraZoneRecord Zones[34];
    WirelessOutputRecord Outputs[32];
    std::uint8_t AlarmDuration;
    std::uint8_t TestDays;
    std::uint8_t TestHours;
    std::uint8_t AnyPhoneControl;
    std::uint8_t PasswordState;
    std::uint8_t PowerSms;
    std::uint8_t Gap2614[2];
    std::int32_t ExitDelay;       // tenths of a second
    std::uint32_t ExtraWordA;     // kept, layout 0 only
    std::uint32_t ExtraWordB;     // kept, layouts 0-8
    char SmsPassword[5];
    char UserPhones[5][20];
    std::uint8_t SirenOptions;
    std::uint8_t AlarmSmsAll;
    std::uint8_t ArmSmsAll;
    std::uint8_t SmsLanguage;
    std::uint8_t Kept2729[2];
    std::uint8_t CallOnAlarm;
    std::uint8_t SmsOnAlarm;
    std::uint8_t Kept2733;
    std::uint8_t Gap2734[2];
    std::uint8_t Kept2736[4];
    char MsPhones[3][20];
    char MsAccount[5];
    std::uint8_t MsMode;
    std::uint8_t Gap2806[2];
    std::uint32_t DataMessageEvents;
    std::uint32_t UserMessageEvents;
    std::uint8_t MsGsmAttempts;
    std::uint8_t PirLed;
    std::uint8_t SmsDeliveryReport;
    std::uint8_t Gap2819;
    std::int32_t PirLevel;
    std::uint8_t Kept2824[4];
    std::int32_t GsmTimeout;
    std::uint8_t Kept2832[4];
    float Idetect;
    float IdetectBat;
    WirelessDeviceRecord Devices[16];
    std::uint8_t BellSquawk;
    std::uint8_t MicGain;
    std::uint8_t SpeakerLevel;
    std::uint8_t SmsBatteryFault;
    WirelessIpBlock Ip;
    std::int32_t TestPeriod;
    std::uint8_t UnitId[4];       // one hex digit per byte, last digit first
    std::uint8_t PrimaryComm;     // 0 IP, 1 voice, 2 SMS
    std::uint8_t IpAttempts;
    std::uint8_t VoiceBackup;
    std::uint8_t Gap3591;
    std::int32_t DelayAfterLast;
    std::uint8_t KeyfobActions[20][5];
    std::uint8_t KeyfobEvents[20][5];
    std::uint8_t KeyfobLinks[20][2];
    std::uint32_t ArmSmsUsers;
    std::uint32_t AlarmUsers;
    std::uint8_t OutputMode;
    char GuardPhone[20];
    std::uint8_t GuardFlags;
    std::uint8_t WirelessChannel;
    std::uint8_t Kept3867[196];
    std::uint8_t Gap4063;
    std::uint8_t Kept4064[66];
    std::uint8_t Gap4130[2];
    WirelessSchedulerAction SchedulerActions[8];
    WirelessScheduler Schedulers[8];
    std::uint32_t ForceArm[2];    // bit n-1 zone n; then zones 33-34
    std::uint8_t Kept4228[4];
    std::uint8_t Kept4232;
    char AdminPassword[5];
    char KeypadCodes[10][6];
    std::uint8_t Gap4298[2];
    char CloudAddress[64];
    std::uint16_t CloudPort;
    std::uint8_t CloudEnabled;
    std::uint8_t CloudKept[17];   // 16 bytes in layout 7
    std::uint16_t CloudPing;
    std::int8_t TimeZone;
    std::uint8_t Gap4395;
    std::uint32_t EndMarker;
};
#pragma pack(pop)

static_assert(offsetof(ConfigStructureMAIN_Velmora, ExitDelay) == 2616);
static_assert(offsetof(ConfigStructureMAIN_Velmora, SmsPassword) == 2620 + 8);
static_assert(offsetof(ConfigStructureMAIN_Velmora, Devices) == 2844 + 8);
static_assert(offsetof(ConfigStructureMAIN_Velmora, UnitId) == 3584 + 8);
static_assert(offsetof(ConfigStructureMAIN_Velmora, KeyfobActions) == 3596 + 8);
static_assert(offsetof(ConfigStructureMAIN_Velmora, SchedulerActions) == 4132 + 8);
static_assert(offsetof(ConfigStructureMAIN_Velmora, ForceArm) == 4228 + 8);
static_assert(offsetof(ConfigStructureMAIN_Velmora, AdminPassword) == 4233 + 16);
static_assert(offsetof(ConfigStructureMAIN_Velmora, CloudAddress) == 4308 + 8);
static_assert(sizeof(ConfigStructureMAIN_Velmora) == 4408);
