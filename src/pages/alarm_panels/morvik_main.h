#pragma once
// The Morvik MAIN structure: the union of every firmware layout's fields, in the newest order.
// Plain packed data; the layouts table (morvik_layouts.cpp) names which fields each layout holds.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct MorvikZoneRecord {
    std::uint8_t Name[25];        // device text
    std::uint8_t TamperName[17];  // device text
    std::uint8_t Status;          // 1 enabled
    std::uint8_t ZoneType;        // 0 follow, 1 instant, 2 24h, 3 delay, 4 fire, 5 silent
    std::int32_t EntryDelay;      // seconds
    std::int32_t Delay;           // units of 100 ms
    std::uint8_t Stay;
    std::uint8_t ModuleIndex;     // 255 unassigned
    std::uint8_t ModuleByte2;
    std::uint8_t ModuleKind;      // 2 wireless, 3 expansion module, 4 keypad, 5 virtual, 255 free
    std::uint8_t Partition;
    std::uint8_t Reserved[3];
    std::int32_t AlarmCount;
};
static_assert(sizeof(MorvikZoneRecord) == 64);
static_assert(offsetof(MorvikZoneRecord, Partition) == 56);

struct MorvikUser {
    std::uint8_t PhoneNumber[20];
    std::uint8_t Partition;
    std::uint8_t ArmDisarmSms;
    std::uint8_t RemoteListening;
};
static_assert(sizeof(MorvikUser) == 23);

struct MorvikUserCode {
    std::uint8_t Code[5];
    std::uint8_t Partition;
};

struct MorvikIButtonKey {
    std::uint8_t Present;
    std::uint8_t Key[6];
    std::uint8_t Partition;
};

struct MorvikWirelessDevice {
    std::uint8_t Id[4];           // first byte 00 = empty slot
    std::uint8_t Extra[3];
    std::uint8_t Settings[25];    // per-kind block
};
static_assert(sizeof(MorvikWirelessDevice) == 32);

struct MorvikOutputRecord {
    std::uint8_t Name[17];
    std::uint8_t OutputType;
    std::uint8_t InitialState;    // 0 ON, 8 OFF
    std::uint8_t ModuleIndex;     // 255 free
    std::uint8_t ModuleByte2;
    std::uint8_t ModuleKind;      // 1 expansion module, 2 wireless
};
static_assert(sizeof(MorvikOutputRecord) == 22);

struct MorvikControlRule {
    std::uint8_t Enabled;
    std::uint8_t Action;          // 0 ON, 8 OFF, 3 pulse
    std::uint8_t Output;
    std::uint8_t Spare;
    std::int32_t PulseDuration;   // seconds
    std::int32_t Event;
    std::uint8_t Scheduler;       // 0-15
    std::uint8_t SmsText[24];
    std::uint8_t Partition;       // 0, 1, 2 = all
    std::uint8_t Zone;            // events 8 and 9
    std::uint8_t Spare2;
};
static_assert(sizeof(MorvikControlRule) == 40);
static_assert(offsetof(MorvikControlRule, SmsText) == 13);

struct MorvikScheduler {
    std::uint8_t StartHour, StartMinute, StartSecond;
    std::uint8_t EndHour, EndMinute, EndSecond;
    std::uint8_t Days;            // bits 0-6 Monday..Sunday, bit 7 every day
};
static_assert(sizeof(MorvikScheduler) == 7);

struct MorvikCondition {
    std::uint8_t Rule;            // 255 none
    std::uint8_t Kind;            // 1 arm status, 2 zone status
    std::uint8_t PartitionOrZone;
    std::uint8_t State;
    std::uint8_t Spare;
};

struct ConfigStructureMAIN_Morvik {
    // 1-3
    MorvikZoneRecord Zones[44];
    std::int32_t ExitDelay;
    std::uint8_t L0OutputNames[12][12];
    std::uint8_t L0OutputInitialStates[12];
    std::uint8_t L0OutputFlags[12];
    // 4
    std::uint8_t AlarmDuration;
    std::uint8_t TestPeriodDays;
    std::uint8_t TestPeriodHours;
    std::uint8_t ControlFromAnyPhone;
    std::uint8_t SetupState;
    std::uint8_t PowerLossSms;
    std::uint8_t SmsPassword[5];
    // 5-9
    std::uint8_t MasterCode[5];
    std::uint8_t MasterCodeBlock[50];
    MorvikUserCode UserCodes[30];
    std::uint8_t ConfigPassword[5];
    MorvikUser Users[5];
    std::uint8_t AllowNewIButtonKeys;
    MorvikIButtonKey IButtonKeys[5];
    // 10
    std::int32_t TemperatureLow;
    std::int32_t TemperatureHigh;
    std::uint8_t SirenOptions;
    std::uint8_t AlarmSmsToAllAtOnce;
    std::uint8_t ArmDisarmSmsToAllAtOnce;
    std::uint8_t MsMode;
    std::uint32_t DataMessageEvents;
    std::uint32_t UserMessageEvents;
    std::uint8_t MsNumbers[3][21];
    std::uint8_t MsAccount[5];
    std::uint8_t AtzMode;
    std::uint8_t BellSquawk;
    std::uint8_t CallOnAlarm;
    std::uint8_t SmsOnAlarm;
    std::uint8_t Chime;
    std::uint8_t OnBoardOutputCount;
    // 11
    std::uint8_t ArmDisarmZone;
    std::uint8_t SmsLanguage;
    std::uint8_t EventLogEnabled;
    std::uint8_t MsAttempts;
    std::uint8_t ConnTypeWithAtz;
    std::uint8_t ConnTypeWithoutAtz;
    // 12
    std::uint8_t Carried8[8];
    std::uint8_t L0Block[150];
    // 13 GPRS and IP server
    std::uint8_t GprsCarried9[9];
    std::uint8_t ServerAddress[64];
    std::uint8_t Dns1[16];
    std::uint8_t Dns2[16];
    std::uint8_t Apn[32];
    std::uint8_t GprsUser[32];
    std::uint8_t GprsPassword[32];
    std::uint8_t Protocol;
    std::uint8_t GprsCarried2[2];
    std::int32_t Port;
    std::int32_t LocalPort;
    std::uint8_t GprsCarried8[8];
    std::int32_t TestPeriod;
    std::uint8_t UnitId[4];
    // 14-15
    std::uint8_t CommunicationMode;
    std::uint8_t MicrophoneGain;
    std::uint8_t SpeakerLevel;
    std::uint8_t AudioGsmExtra[3];  // the audio layout carries five GSM audio bytes
    // 16
    MorvikWirelessDevice WirelessDevices[16];
    MorvikOutputRecord Outputs[44];
    // 17-21
    MorvikControlRule ControlRules[16];
    MorvikScheduler Schedulers[16];
    std::uint8_t TemperatureDeviationSms;
    std::uint8_t KeypadPartitions[4];
    std::uint8_t UserPartitions[5];
    std::uint8_t IButtonKeyPartitions[5];
    // 22-23
    std::uint8_t IpAttempts;
    std::uint8_t BackupFlags;
    std::int32_t DelayAfterLastAttempt;
    std::int32_t PowerLossDelay;
    std::int32_t PowerRestoreDelay;
    // 24
    std::uint8_t KeyfobEvents[20][5];
    std::uint8_t KeyfobActions[20][5];
    std::uint8_t KeyfobLinks[20][2];
    std::uint8_t PartitionNames[2][16];
    std::uint8_t RfChannel;
    std::uint8_t DuressCodeUser;
    std::uint8_t SgsCodeUser;
    // 25
    std::uint8_t Carried196[196];
    std::uint8_t DelayInstantInStay;
    std::uint8_t Carried66[66];
    std::uint8_t KeypadPartitionSwitch;
    MorvikCondition Conditions[4];
    std::uint8_t ShowArmedStatus;
    std::uint32_t ZoneForce[2];
    std::uint8_t GsmLossOutput;
    std::uint8_t GsmLossCarried;
    std::uint16_t GsmLossDelay;
    // 26
    std::uint8_t CsdNumbers[5][16];
    std::uint8_t ChannelOrder[5];
    std::uint8_t CsdAttempts;
    // 27
    std::uint8_t CloudServer[64];
    std::uint16_t CloudPort;
    std::uint8_t CloudEnabled;
    std::uint8_t CloudId[16];
    std::uint8_t CloudCarried;
    std::uint16_t CloudPingTimeout;
    std::int8_t TimeZone;
    // 28-29
    std::uint8_t IpProtocol;
    std::uint8_t ExpansionConnectionZone;
    std::uint32_t EndMarker;
    // Spare space to the structure's fixed size; no layout holds it.
    std::uint8_t Spare[161];
};

#pragma pack(pop)

static_assert(sizeof(ConfigStructureMAIN_Morvik) == 7060);
static_assert(offsetof(ConfigStructureMAIN_Morvik, ExitDelay) == 2816);
