#include "pages/alarm_panels/morvik_section_maps.h"

#include <vector>

namespace {

using M = ConfigStructureMAIN_Morvik;
using L = LayoutSet;
using FT = FieldType;
namespace n = morvik_names;

constexpr L kAll = L::all();

FieldRef at(std::size_t offset, std::size_t size, FT type) { return FieldRef{offset, size, type}; }
FieldRef userField(int u, std::size_t member, std::size_t size, FT type) {
    return at(offsetof(M, Users) + std::size_t(u) * sizeof(MorvikUser) + member, size, type);
}
FieldRef keyField(int k, std::size_t member, std::size_t size, FT type) {
    return at(offsetof(M, IButtonKeys) + std::size_t(k) * sizeof(MorvikIButtonKey) + member, size, type);
}

std::vector<ControlMapRow> mainSettings() {
    std::vector<ControlMapRow> r = {
        // control                  MAIN field                                      shown        conversion
        {n::smsPassword, MORVIK_FIELD(SmsPassword, FT::Bytes), kAll, Conv::Text8},
        {n::configPassword, MORVIK_FIELD(ConfigPassword, FT::Bytes), kAll, Conv::Text8},
        {n::masterCode, MORVIK_FIELD(MasterCode, FT::Bytes), L::range(0, 1), Conv::Text8},
        {n::masterCode, at(offsetof(M, MasterCodeBlock), 5, FT::Bytes), L::range(2, 3), Conv::Text8},
        {n::armDisarmAll, MORVIK_FIELD(ArmDisarmSmsToAllAtOnce, FT::U8), kAll, Conv::CheckNonZero},
        {"chkAlarmAlarmSmsAll", MORVIK_FIELD(AlarmSmsToAllAtOnce, FT::U8), kAll, Conv::CheckNonZero},
        {"chkAlarmCallOnAlarm", MORVIK_FIELD(CallOnAlarm, FT::U8), kAll, Conv::CheckInverted, 1},
        {"chkAlarmSmsOnAlarm", MORVIK_FIELD(SmsOnAlarm, FT::U8), kAll, Conv::CheckInverted, 1},
        {"chkAlarmControlAnyPhone", MORVIK_FIELD(ControlFromAnyPhone, FT::U8), kAll, Conv::CheckNonZero},
        {n::partitionName(0), at(offsetof(M, PartitionNames), 16, FT::Bytes), L::from(7), Conv::DeviceText},
        {n::partitionName(1), at(offsetof(M, PartitionNames) + 16, 16, FT::Bytes), L::from(7), Conv::DeviceText},
    };
    for (int u = 0; u < 5; ++u) {
        // MAIN keeps every layout's five numbers in the user records' number fields.
        r.push_back({n::userNumber(u), userField(u, 0, 20, FT::Bytes), kAll, Conv::Phone});
        r.push_back({n::userPartition(u), at(offsetof(M, UserPartitions) + u, 1, FT::U8), L::range(4, 6),
                     Conv::PartitionChoice});
        r.push_back({n::userPartition(u), userField(u, offsetof(MorvikUser, Partition), 1, FT::U8), L::from(7),
                     Conv::PartitionChoice});
        r.push_back({QStringLiteral("chkAlarmRemoteListening%1").arg(u + 1),
                     userField(u, offsetof(MorvikUser, RemoteListening), 1, FT::U8), L::from(8), Conv::CheckNonZero});
        r.push_back({QStringLiteral("chkAlarmArmDisarmSmsUser%1").arg(u + 1),
                     userField(u, offsetof(MorvikUser, ArmDisarmSms), 1, FT::U8), L::from(7), Conv::CheckNonZero});
    }
    return r;
}

std::vector<ControlMapRow> management() {
    std::vector<ControlMapRow> r = {
        {"tbAlarmTempLow", MORVIK_FIELD(TemperatureLow, FT::I32), kAll, Conv::Number},
        {"tbAlarmTempHigh", MORVIK_FIELD(TemperatureHigh, FT::I32), kAll, Conv::Number},
        {"chkAlarmTempDeviationSms", MORVIK_FIELD(TemperatureDeviationSms, FT::U8), L::range(1, 14), Conv::CheckNonZero},
        {n::exitDelay, MORVIK_FIELD(ExitDelay, FT::I32), kAll, Conv::Number},
        {"tbAlarmAlarmDuration", MORVIK_FIELD(AlarmDuration, FT::U8), kAll, Conv::Number},
        {"chkAlarmBellSquawk", MORVIK_FIELD(BellSquawk, FT::U8), kAll, Conv::CheckNonZero},
        // Siren options: a plain flag on layouts 7-8 (and 9, 11, 14 at feature level 0), bits otherwise.
        {"chkAlarmSirenWirelessLost", MORVIK_FIELD(SirenOptions, FT::U8), L::range(7, 8), Conv::CheckFlagKeep},
        {"chkAlarmSirenWirelessLost", MORVIK_FIELD(SirenOptions, FT::U8), L::of({9, 11, 14}), Conv::CheckFlagKeep, 0, 0,
         RowNoFlags, Feature::Zero},
        {"chkAlarmSirenWirelessLost", MORVIK_FIELD(SirenOptions, FT::U8), L::of({9, 11, 14}), Conv::CheckBit, 0, 0,
         RowNoFlags, Feature::AboveZero},
        {"chkAlarmSirenWirelessLost", MORVIK_FIELD(SirenOptions, FT::U8), L::of({12, 13, 15, 16, 17, 18}), Conv::CheckBit, 0},
        {"chkAlarmVesnorLed", MORVIK_FIELD(SirenOptions, FT::U8), L::of({9, 11, 14}), Conv::CheckBit, 1, 0, RowNoFlags,
         Feature::AboveZero},
        {"chkAlarmVesnorLed", MORVIK_FIELD(SirenOptions, FT::U8), L::of({12, 13, 15, 16, 17, 18}), Conv::CheckBit, 1},
        {"chkAlarmPalvekFireLed", MORVIK_FIELD(SirenOptions, FT::U8), L::of({18}), Conv::CheckBit, 2, 0, ReadOnly},
        {"chkAlarmPalvekFireLed", MORVIK_FIELD(SirenOptions, FT::U8), L::of({16}), Conv::CheckBit, 2, 0, ReadOnly,
         Feature::AboveZero},
        {"chkAlarmPalvekAlarmLed", MORVIK_FIELD(SirenOptions, FT::U8), L::of({18}), Conv::CheckBit, 3, 0, ReadOnly},
        {"chkAlarmPalvekAlarmLed", MORVIK_FIELD(SirenOptions, FT::U8), L::of({16}), Conv::CheckBit, 3, 0, ReadOnly,
         Feature::AboveZero},
        {"chkAlarmPowerLossSms", MORVIK_FIELD(PowerLossSms, FT::U8), L::range(0, 14), Conv::CheckInverted, 8},
        {"tbAlarmPowerLossDelay", MORVIK_FIELD(PowerLossDelay, FT::I32), L::from(6), Conv::Number},
        {"tbAlarmPowerRestoreDelay", MORVIK_FIELD(PowerRestoreDelay, FT::I32), L::from(6), Conv::Number},
        {"chkAlarmLogEnabled", MORVIK_FIELD(EventLogEnabled, FT::U8), kAll, Conv::CheckNonZero},
        {"tbAlarmMicGain", MORVIK_FIELD(MicrophoneGain, FT::U8), kAll, Conv::Number, 0, 15},
        {"tbAlarmSpeakerLevel", MORVIK_FIELD(SpeakerLevel, FT::U8), kAll, Conv::Number, 0, 100},
        {"tbAlarmAudioEs", at(offsetof(M, AudioGsmExtra), 1, FT::U8), kAll, Conv::Number, 0, 255, AudioOnly},
        {"tbAlarmAudioSes", at(offsetof(M, AudioGsmExtra) + 1, 1, FT::U8), kAll, Conv::Number, 0, 255, AudioOnly},
        {"tbAlarmAudioEcho", at(offsetof(M, AudioGsmExtra) + 2, 1, FT::U8), kAll, Conv::Number, 0, 1, AudioOnly},
        {"chkAlarmAllowNewIButtons", MORVIK_FIELD(AllowNewIButtonKeys, FT::U8), kAll, Conv::CheckInverted, 1},
        {n::gsmLossOutput, MORVIK_FIELD(GsmLossOutput, FT::U8), L::from(8), Conv::OutputChoice},
        {"tbAlarmGsmLossDelay", MORVIK_FIELD(GsmLossDelay, FT::U16), L::from(8), Conv::Number},
        {n::getLog, FieldRef{}, L::from(1), Conv::ShownOnly},
        {n::clearLog, FieldRef{}, L::from(1), Conv::ShownOnly},
        {"btnAlarmGetRfLog", FieldRef{}, L::from(1), Conv::ShownOnly},
    };
    for (int k = 0; k < 5; ++k) {
        r.push_back({n::iButton(k), keyField(k, 0, 7, FT::Bytes), kAll, Conv::IButtonKey, 0, 0, ReadOnly});
        r.push_back({n::iButtonPartition(k), at(offsetof(M, IButtonKeyPartitions) + k, 1, FT::U8), L::range(4, 6),
                     Conv::PartitionChoice});
        r.push_back({n::iButtonPartition(k), keyField(k, offsetof(MorvikIButtonKey, Partition), 1, FT::U8), L::from(7),
                     Conv::PartitionChoice});
    }
    return r;
}

std::vector<ControlMapRow> zonesOnBoard() {
    return {
        {"chkAlarmChime", MORVIK_FIELD(Chime, FT::U8), kAll, Conv::CheckNonZero},
        {"chkAlarmDelayInstantStay", MORVIK_FIELD(DelayInstantInStay, FT::U8), L::from(8), Conv::CheckNonZero},
        {n::atzMode, MORVIK_FIELD(AtzMode, FT::U8), kAll, Conv::CheckValue, 2, 1},
    };
}

std::vector<ControlMapRow> zonesBelvun() {
    return {
        {n::moduleConnectionZoneType, MORVIK_FIELD(ExpansionConnectionZone, FT::U8), L::of({18}), Conv::ChoiceIndex},
    };
}

std::vector<ControlMapRow> outputsOnBoard() {
    return {
        {n::usingNerako, MORVIK_FIELD(OnBoardOutputCount, FT::U8), L::from(1), Conv::CheckValue, 12, 4},
    };
}

std::vector<ControlMapRow> msSettings() {
    std::vector<ControlMapRow> r = {
        {n::msMode, MORVIK_FIELD(MsMode, FT::U8), kAll, Conv::CheckNonZero},
        {"tbAlarmMsAccount", MORVIK_FIELD(MsAccount, FT::Bytes), kAll, Conv::HexAccount},
        {"tbAlarmMsTestPeriod", MORVIK_FIELD(TestPeriod, FT::I32), L::from(1), Conv::NumberZeroIfNeg},
        {"tbAlarmMsAttempts", MORVIK_FIELD(MsAttempts, FT::U8), kAll, Conv::NumberOneIfZero},
        {"tbAlarmIpAccount", MORVIK_FIELD(UnitId, FT::Bytes), kAll, Conv::UnitIdHex},
        {"tbAlarmIpAttempts", MORVIK_FIELD(IpAttempts, FT::U8), L::from(5), Conv::NumberOneIfZero},
        {"tbAlarmIpDelayAfterLast", MORVIK_FIELD(DelayAfterLastAttempt, FT::I32), L::from(5), Conv::Number},
        {"tbAlarmCsdNumber1", at(offsetof(M, CsdNumbers), 16, FT::Bytes), L::from(9), Conv::PhoneNoHash, 0, 15},
        // Saved only when it holds a number other than 0.
        {"tbAlarmCsdAttempts", MORVIK_FIELD(CsdAttempts, FT::U8), L::from(9), Conv::NumberKeepIfEmpty, 1, 255},
        {"chkAlarmVoiceBackup", MORVIK_FIELD(BackupFlags, FT::U8), L::range(5, 8), Conv::CheckBit, 0},
        // Communication mode below layout 9.
        {"rbAlarmChannelGprs", MORVIK_FIELD(CommunicationMode, FT::U8), L::range(0, 8), Conv::RadioValue, 0},
        {"rbAlarmChannelVoice", MORVIK_FIELD(CommunicationMode, FT::U8), L::range(0, 8), Conv::RadioValue, 1},
        {"rbAlarmChannelRs485", MORVIK_FIELD(CommunicationMode, FT::U8), L::range(6, 8), Conv::RadioValue, 2},
    };
    for (int i = 0; i < 3; ++i)
        r.push_back({QStringLiteral("tbAlarmMsNumber%1").arg(i + 1), at(offsetof(M, MsNumbers) + 21 * i, 21, FT::Bytes),
                     kAll, Conv::Phone});
    for (int i = 1; i < 5; ++i)
        r.push_back({QStringLiteral("tbAlarmCsdNumber%1").arg(i + 1), at(offsetof(M, CsdNumbers) + 16 * i, 16, FT::Bytes),
                     L::from(15), Conv::Phone});
    // Data-message and user-message event bits below layout 15 (from 15 the grids hold them).
    static const char* const kData[] = {"chkAlarmDataDisarmed", "chkAlarmDataArmed", "chkAlarmDataAlarm",
                                        "chkAlarmDataPower", "chkAlarmDataBattery", "chkAlarmDataTest"};
    for (int b = 0; b < 6; ++b)
        r.push_back({kData[b], MORVIK_FIELD(DataMessageEvents, FT::U32), L::range(0, 14), Conv::CheckBit, b});
    static const char* const kUser[] = {"chkAlarmUserAlarm",      "chkAlarmUserDisarmed",     "chkAlarmUserArmed",
                                        "chkAlarmUserPowerLoss",  "chkAlarmUserPowerRestore", "chkAlarmUserBattery",
                                        "chkAlarmUserTest",       "chkAlarmUserTamper"};
    for (int b = 0; b < 8; ++b)
        r.push_back({kUser[b], MORVIK_FIELD(UserMessageEvents, FT::U32), L::range(0, 14), Conv::CheckBit, b});
    return r;
}

std::vector<ControlMapRow> keyboards() {
    std::vector<ControlMapRow> r = {
        {n::duressUser, MORVIK_FIELD(DuressCodeUser, FT::U8), L::from(7), Conv::ChoiceIndex},
        {n::sgsUser, MORVIK_FIELD(SgsCodeUser, FT::U8), L::from(7), Conv::ChoiceIndex},
        {"chkAlarmKeypadPartitionSwitch", MORVIK_FIELD(KeypadPartitionSwitch, FT::U8), L::from(8), Conv::CheckNonZero},
    };
    for (int k = 0; k < 4; ++k) {
        r.push_back({n::keypadPartition(k), at(offsetof(M, KeypadPartitions) + k, 1, FT::U8), L::from(4),
                     Conv::ChoiceIndex});
        r.push_back({QStringLiteral("chkAlarmShowArmed%1").arg(k + 1), MORVIK_FIELD(ShowArmedStatus, FT::U8), L::from(8),
                     Conv::CheckBit, k});
    }
    return r;
}

std::vector<ControlMapRow> system() {
    return {
        {"tbAlarmApn", MORVIK_FIELD(Apn, FT::Bytes), kAll, Conv::DeviceText},
        {"tbAlarmGprsUser", MORVIK_FIELD(GprsUser, FT::Bytes), kAll, Conv::DeviceText},
        {"tbAlarmGprsPassword", MORVIK_FIELD(GprsPassword, FT::Bytes), kAll, Conv::DeviceText},
        {"tbAlarmServerAddress", MORVIK_FIELD(ServerAddress, FT::Bytes), kAll, Conv::TextKeepIfEmpty},
        {"tbAlarmServerPort", MORVIK_FIELD(Port, FT::I32), kAll, Conv::NumberKeepIfEmpty},
        {"tbAlarmLocalPort", MORVIK_FIELD(LocalPort, FT::I32), kAll, Conv::Number},
        {"tbAlarmDns1", MORVIK_FIELD(Dns1, FT::Bytes), kAll, Conv::Text8},
        {"tbAlarmDns2", MORVIK_FIELD(Dns2, FT::Bytes), kAll, Conv::Text8},
        {n::tcp, MORVIK_FIELD(Protocol, FT::U8), kAll, Conv::RadioValue, 0},
        {n::udp, MORVIK_FIELD(Protocol, FT::U8), L::from(1), Conv::RadioValue, 1},
        // Layout 0 stores "UDP" as 0.
        {n::udp, MORVIK_FIELD(Protocol, FT::U8), L::of({0}), Conv::RadioValue, 0},
        {n::ipProtocol(0), MORVIK_FIELD(IpProtocol, FT::U8), L::from(15), Conv::ChoiceIndex},
        {n::ipProtocol(1), FieldRef{}, L::from(15), Conv::ShownOnly},
        {n::ipProtocol(2), FieldRef{}, L::from(15), Conv::ShownOnly},
    };
}

// Cloud service: the layout-11 image carries server, port, enable and id, so those are bound there
// too; the ping time-out and time zone exist from layout 13.
std::vector<ControlMapRow> plumet() {
    const L withZone = L::of({13, 14, 16});
    const L withCloud = L::of({11, 13, 14, 16});
    return {
        {n::cloudPing, MORVIK_FIELD(CloudPingTimeout, FT::U16), withZone, Conv::Number, 10, 50000},
        {n::cloudTimeZone, MORVIK_FIELD(TimeZone, FT::I8), withZone, Conv::TimeZoneChoice},
        {n::cloudEnabled, MORVIK_FIELD(CloudEnabled, FT::U8), withCloud, Conv::CheckNonZero},
        {n::cloudServer, MORVIK_FIELD(CloudServer, FT::Bytes), withCloud, Conv::LowerText},
        {n::cloudPort, MORVIK_FIELD(CloudPort, FT::U16), withCloud, Conv::Number, 0, 65535},
    };
}

std::vector<ControlMapRow> wireless() {
    return {
        {n::rfChannel, MORVIK_FIELD(RfChannel, FT::U8), L::from(7), Conv::Number, 0, 0, ReadOnly},
        // One bit for load and save: bit 2 (see the note in morvik_sections.cpp).
        {n::smokeInterconnect, MORVIK_FIELD(SirenOptions, FT::U8), L::from(12), Conv::CheckBit, 2},
    };
}

} // namespace

std::span<const ControlMapRow> morvikSectionMap(MorvikSection section) {
    static const std::vector<ControlMapRow> kMaps[] = {mainSettings(), management(), zonesOnBoard(), zonesBelvun(),
                                                       outputsOnBoard(), msSettings(), keyboards(), system(),
                                                       plumet(), wireless()};
    return kMaps[int(section)];
}

std::span<const LayoutVisibilityRow> morvikTabVisibility() {
    static const LayoutVisibilityRow kRows[] = {
        {"tpAlarmZonesWireless", L::from(1)},
        {"tpAlarmOutputsWireless", L::from(1)},
        {"tpAlarmZonesBelvun", L::from(6)},
        {"tpAlarmOutputsBelvun", L::from(6)},
        {"tpAlarmZonesKeyboards", L::from(4)},
        {"tpAlarmZonesVirtual", L::from(7)},
        {"tpAlarmControl", L::from(2)},
        {"tpAlarmControlAddConditions", L::from(8)},
        {"tpAlarmWirelessManagement", L::from(1)},
        {"gbAlarmWirelessModule", L::from(7)},
        {"tpAlarmPeripheral", L::from(4)},
        {"tpAlarmPeripheralKeyboards", L::from(4)},
        {"gbAlarmUserCodes", L::from(4)},
        {"tpAlarmSystemPlumet", L::of({11, 13, 14, 16})},
        {"gbAlarmCsd", L::from(9)},
        {"pnlAlarmChannelRadios", L::range(0, 8)},
        {"pnlAlarmChannelChoices", L::from(9)},
        {"gbAlarmDataMessageBits", L::range(0, 14)},
        {"gbAlarmUserMessageBits", L::range(0, 14)},
        {"gridAlarmDataMessages", L::from(15)},
        {"gridAlarmNotifications", L::from(15)},
        {"gbAlarmSirens", L::from(7)},
        {"gbAlarmGsmLoss", L::from(8)},
    };
    return kRows;
}
