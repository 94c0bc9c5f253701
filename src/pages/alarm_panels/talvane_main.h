#pragma once
// The Talvane MAIN structure: the union of the fields of the nineteen firmware layouts C1-C19.
// Plain packed data; the layouts table (talvane_layouts.cpp) names which fields each layout holds
// and where. Runs whose meaning is not known are kept as byte blocks so that nothing is lost.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct TalvaneZoneRecord {
    std::uint8_t Name[25];        // device text
    std::uint8_t TamperName[17];  // device text
    // The 20 bytes of the flash-layout zone record, in its order.
    std::uint8_t Flags;
    std::uint8_t ZoneType;
    std::uint8_t CircuitType;
    std::uint8_t Fill45;
    std::int32_t EntryDelay;
    std::int32_t Delay;
    std::uint8_t Partitions;
    std::uint8_t Module[3];
    std::uint8_t Fill58;
    std::uint8_t AlarmCount;      // from layout 13
    std::uint8_t Fill60[2];
    std::uint8_t Reserved[2];
};
static_assert(sizeof(TalvaneZoneRecord) == 64);
static_assert(offsetof(TalvaneZoneRecord, Flags) == 42);
static_assert(offsetof(TalvaneZoneRecord, AlarmCount) == 42 + 17);

struct TalvaneOutputRecord {
    std::uint8_t Name[17];        // device text
    std::uint8_t OutputType;
    std::uint8_t InitialState;
    std::uint8_t Module[3];
    std::uint8_t Flag;            // from layout 13
    std::uint8_t Reserved;
};
static_assert(sizeof(TalvaneOutputRecord) == 24);
static_assert(offsetof(TalvaneOutputRecord, Module) == 19);

struct TalvaneUser {
    std::uint8_t Name[17];        // device text
    std::uint8_t PhoneNumber[20]; // "#" = none
    std::uint8_t Flags;           // bits 0..3: the user table's columns 2..5
    std::uint8_t Extra[2];        // layouts 0-2: arm/disarm SMS, remote listening
};
static_assert(sizeof(TalvaneUser) == 40);

struct TalvaneIButtonKey {
    std::uint8_t Present;
    std::uint8_t Key[6];
    std::uint8_t Partitions;
    std::uint8_t Rest[17];
};
static_assert(sizeof(TalvaneIButtonKey) == 25);

struct TalvaneControlRule {
    std::uint8_t Enabled;
    std::uint8_t Action;
    std::uint8_t Output;
    std::uint8_t Fill;            // layouts 0-1 have no fill byte before the pulse
    std::int32_t PulseDuration;
    std::int32_t Event;
    std::uint8_t Scheduler;
    std::uint8_t SmsText[24];
    std::uint8_t Partition;
    std::uint8_t Zone;
    std::uint8_t Extra;
};
static_assert(sizeof(TalvaneControlRule) == 40);
static_assert(offsetof(TalvaneControlRule, PulseDuration) == 4);

struct TalvaneTemperatureSensor {
    std::uint8_t IdAndSettings[8];
    std::uint8_t Name[16];
    std::uint8_t Bytes[4];        // +24, +25; from layout 13 also +26, +27
};
static_assert(sizeof(TalvaneTemperatureSensor) == 28);

struct ConfigStructureMAIN_Talvane {
    TalvaneZoneRecord Zones[76];
    TalvaneOutputRecord Outputs[76];
    std::int32_t ExitDelays[4];                  // partitions 1-4
    std::uint8_t AlarmDuration;
    std::uint8_t PeriodicTestDays;
    std::uint8_t PeriodicTestHours;
    std::uint8_t ControlFromAnyPhone;
    std::uint8_t SetupState;
    std::uint8_t PowerLossSms;
    std::uint8_t SecondPassword[7];              // layouts 0-2: the SMS password (5)
    std::uint8_t UserCodes[30][25];              // layouts 0-2: code 5 and partition 1
    std::uint8_t ConfigPassword[7];
    TalvaneUser Users[10];
    std::uint8_t AllowNewIButtonKeys;
    TalvaneIButtonKey IButtonKeys[16];
    std::int32_t TemperatureLow;
    std::int32_t TemperatureHigh;
    std::uint8_t SirenOptions;
    std::uint8_t AlarmSmsToAll;
    std::uint8_t ArmSmsToAll;
    std::uint8_t MsMode;
    std::uint32_t DataMessageEvents;
    std::uint32_t UserMessageEvents;
    std::uint8_t IpAccounts[28];                 // 3 of 7, 7 carried; layouts 0-2: the account (5)
    std::uint8_t AtzMode;
    std::uint8_t BellSquawk;
    std::uint8_t CallOnAlarm;
    std::uint8_t SmsOnAlarm;
    std::uint8_t Chime;
    std::uint8_t OnBoardOutputCount;
    std::uint8_t ArmDisarmZone;
    std::uint8_t SmsLanguage;
    std::uint8_t EventLogEnabled;
    std::uint8_t ConnTypeWithAtz;
    std::uint8_t ConnTypeWithoutAtz;
    std::uint8_t Carried17[17];
    std::uint8_t IpServerAddresses[3][64];
    std::uint8_t Dns[2][16];
    std::uint8_t Apn[3][32];                     // APN, user, password (device text)
    std::uint8_t IpServerProtocols[3];
    std::int32_t IpServerPorts[3];
    std::uint8_t Carried9[9];
    std::uint8_t UnitIds[3][4];                  // one hex digit per byte
    std::uint8_t MicrophoneGain;
    std::uint8_t SpeakerLevel;
    std::uint8_t WirelessDevices[32][32];
    TalvaneControlRule ControlRules[16];
    std::uint8_t Schedulers[16][7];
    std::uint8_t TemperatureDeviationSms;
    std::uint8_t KeypadPartitions[4];
    std::int32_t DelayAfterLastAttempt;
    std::int32_t PowerLossDelay;
    std::int32_t PowerRestoreDelay;
    std::uint8_t KeyfobEvents[20][5];
    std::uint8_t KeyfobActions[20][5];
    std::uint8_t EventActionLinks[20][2];
    std::uint8_t PartitionNames[4][17];          // layouts 0-2: two names of 16
    std::uint8_t RfChannel;
    std::uint8_t DuressCodeUser;
    std::uint8_t SgsCodeUser;
    std::uint8_t ChannelOrder[9];
    std::uint8_t IpAttempts[3];
    std::int32_t IpTestPeriods[3];               // seconds
    std::uint8_t MsGsmNumbers[3][21];
    std::uint8_t MsGsmAttempts;
    std::uint8_t MsCsdNumbers[3][21];
    std::uint8_t MsCsdAttempts;
    std::uint8_t CsdNumbers[5][21];
    std::uint8_t CsdAttempts;
    std::uint8_t MsIpProtocols[3];               // 0 Raroru, 1 Drumel, 2 SIA
    std::uint8_t CarriedByte;
    std::uint8_t Carried196[196];
    std::uint8_t DelayInstantInStay;
    std::uint8_t Carried66[66];
    std::uint8_t KeypadPartitionSwitch;
    std::uint8_t AdditionalConditions[4][5];
    std::uint8_t ShowArmedStatus;
    std::uint32_t ZoneForceMasks[3];
    std::uint8_t GsmLossOutput;
    std::uint8_t GsmLossByte;
    std::uint16_t GsmLossDelay;
    std::uint32_t CarriedZoneMask;               // layouts 0-8, bound to nothing
    std::uint32_t SmsUserMasks[10];              // from layout 9: per-user SMS notification masks
    std::uint32_t SmsFurtherMasks[2];            // from layout 9: the two further columns
    std::uint32_t SmsNotificationMask;           // layouts 1-8: the single SMS notification mask
    TalvaneTemperatureSensor TemperatureSensors[8];
    std::uint8_t InfoSmsSensors[2];              // from layout 2
    std::int32_t CarriedI32;
    std::uint8_t ContactIdCodes[40][4];          // event, three digits
    std::uint8_t SecondPasswordState;            // from layout 3
    std::uint8_t DualSim[3];
    std::uint8_t SimChoice[9];
    std::uint8_t DualSimBytes[3];
    std::uint8_t SecondSim[192];
    std::uint8_t Cloud[86];
    std::uint8_t CloudByte;
    std::uint32_t ZoneSharedMasks[3];
    std::uint8_t ZoneSharedByte;
    std::uint8_t AlarmVoiceTracks[76];
    std::uint8_t CodeLengthChoice;
    std::uint16_t OptionWord;
    std::uint8_t SiaIpEncryption;
    std::uint8_t SiaIp[42];                      // 7, 7, 17, 1, 10
    std::uint8_t SiaIpExtra;                     // the 44th byte from layout 14
    std::uint32_t OnBoardZoneOptions;
    std::uint8_t LanFlags[2];
    std::uint8_t LanSettings[42];                // carried
    std::uint8_t KeypadOptions[4];
    std::uint8_t TimeSyncNumber[20];
    std::int32_t TimeSyncDays;
    std::uint8_t TimeSyncByte;
    std::uint32_t AlarmCallMask;                 // from layout 9: "Call in case of Alarm"
    std::uint8_t ZoneConfirmation[76][2];        // time-out, zone
    std::int32_t WirelessLostTimeout;            // ms
    std::uint8_t ParallelTransfer;
    std::int32_t CarriedI32b;
    std::uint16_t SettingsCode;                  // from layout 13: four hex digits
    std::uint8_t AlarmCallSettings[2];
    std::uint32_t AllowArmMask;                  // from layout 13
    std::uint32_t AllowDisarmMask;
    std::uint8_t SensorNames[32][26];            // from layout 13
    std::uint8_t SmsForward[21];                 // flags byte and phone number, from layout 14
    std::uint8_t TamperVoiceTracks[76];          // from layout 14, one per zone
    std::int32_t SmsLimits[2];                   // daily, monthly
    std::uint8_t ArmingRuleAfterWirelessLoss;
    std::uint8_t PeriodicTestOption;
    std::uint8_t SystemControl[8][3];            // from layout 16
    std::uint8_t CommRetryOption;
    std::uint8_t TimeSyncSource;
    std::uint16_t CheckWords[2];                 // layouts 1-2: carried, nothing computed
    std::uint32_t EndMarker;                     // as read
    // The four light-sensor records: no layout holds them, so they are in no image or file.
    std::uint8_t LightSensors[4][19];
    std::uint8_t Reserve[17220 - 13480 - 76];
};

#pragma pack(pop)

static_assert(sizeof(ConfigStructureMAIN_Talvane) == 17220);
