/*
 * Tables that bind the page's control names to bytes of the Talvane MAIN structure, with the
 * layouts on which a row holds and the conversion to use. One builder per section makes the rows,
 * and talvaneSectionMap keeps the results and hands out views of them. Rows store offsets, not
 * pointers, so they are tied to no particular structure instance. Where layouts keep the same
 * control differently, it has several rows whose conditions do not overlap, so at most one applies
 * to a given device. Rows with an empty FieldRef bind no bytes.
 */
#include "pages/alarm_panels/talvane_section_maps.h"

#include "pages/alarm_panels/morvik_section_maps.h"

#include <vector>

namespace {

using M = ConfigStructureMAIN_Talvane;
using L = LayoutSet;
using FT = FieldType;
namespace n = morvik_names;
namespace t = talvane_names;

constexpr L kAll = L::all();

// Names a part of a field by its byte offset in MAIN, for array elements and pieces of carried
// blocks. Nothing checks that offset and size stay inside the field, so the sums at the call sites
// have to.
FieldRef at(std::size_t offset, std::size_t size, FT type) { return FieldRef{offset, size, type}; }

// The limits hold for layouts 0 and 1, but the deviation check box for layout 0 alone.
std::vector<ControlMapRow> temperatureSensors() {
    // Before layout 2 the panel has one on-board sensor with two limits.
    return {
        {"tbAlarmTempLow", TALVANE_FIELD(TemperatureLow, FT::I32), L::range(0, 1), Conv::Number},
        {"tbAlarmTempHigh", TALVANE_FIELD(TemperatureHigh, FT::I32), L::range(0, 1), Conv::Number},
        {"chkAlarmTempDeviationSms", TALVANE_FIELD(TemperatureDeviationSms, FT::U8), L::of({0}), Conv::CheckNonZero},
    };
}

// The number after the conversion depends on it: for CheckBit it is the bit, so the two OptionWord
// rows share one word as bits 0 and 1. The phone boxes at the end skip the 17-byte name inside a
// 40-byte user record: box 2 starts at 40 * 2 + 17 = 97 bytes into Users.
std::vector<ControlMapRow> mainSettings() {
    std::vector<ControlMapRow> r = {
        // control                  MAIN field                                      shown        conversion
        {n::configPassword, TALVANE_FIELD(ConfigPassword, FT::Bytes), kAll, Conv::Text8},
        {n::smsPassword, TALVANE_FIELD(SecondPassword, FT::Bytes), kAll, Conv::Text8},
        // Before layout 3: two names of 16 and one exit delay.
        {n::partitionName(0), at(offsetof(M, PartitionNames[0]), 16, FT::Bytes), L::range(0, 2), Conv::DeviceText},
        {n::partitionName(1), at(offsetof(M, PartitionNames[1]), 16, FT::Bytes), L::range(0, 2), Conv::DeviceText},
        {t::askSmsPassword, TALVANE_FIELD(OptionWord, FT::U16), L::from(8), Conv::CheckBit, 0},
        {t::armDisabledOnFault, TALVANE_FIELD(OptionWord, FT::U16), L::from(8), Conv::CheckBit, 1},
        {t::callAll, at(offsetof(M, AlarmCallSettings), 1, FT::U8), L::from(13), Conv::CheckNonZero, 0, 0, NotKrastel},
        {t::callCount, at(offsetof(M, AlarmCallSettings) + 1, 1, FT::U8), L::from(13), Conv::Number, 1, 10, NotKrastel},
    };
    // From layout 3 the same name controls cover the full 17 bytes. Elements are 17 bytes apart in
    // MAIN for both sets of rows, so name 1 starts at +17 even where only 16 bytes are used.
    for (int i = 0; i < 4; ++i) {
        r.push_back({n::partitionName(i), at(offsetof(M, PartitionNames[0]) + 17 * std::size_t(i), 17, FT::Bytes),
                     L::from(3), Conv::DeviceText});
        // Exit delay 0 exists in all layouts, so it needs no separate early row; delays 1 to 3
        // come with the four partitions. Delay 3 sits at +12.
        r.push_back({t::exitDelay(i), at(offsetof(M, ExitDelays) + 4 * std::size_t(i), 4, FT::I32),
                     i == 0 ? kAll : L::from(3), Conv::Number});
    }
    // Dual SIM from layout 4: settings {return to the main SIM, mode, carried}, the SIM of each
    // channel, then {current choice, its copy, main SIM}; the last two are hooks.
    r.push_back({t::returnToMainSim, at(offsetof(M, DualSim), 1, FT::U8), L::from(4), Conv::CheckNonZero, 0, 0, NotKrastel});
    r.push_back({t::dualSimMode, at(offsetof(M, DualSim) + 1, 1, FT::U8), L::from(4), Conv::ChoiceIndex, 0, 0, NotKrastel});
    // Only the first six of the nine SimChoice bytes have a control; the last three are bound to
    // nothing here.
    for (int i = 0; i < 6; ++i)
        r.push_back({t::simChannel(i), at(offsetof(M, SimChoice) + std::size_t(i), 1, FT::U8), L::from(4), Conv::ChoiceIndex, 0, 0,
                     NotKrastel});
    r.push_back({t::simCurrent, at(offsetof(M, DualSimBytes), 1, FT::U8), L::from(4), Conv::ChoiceIndex, 0, 0, NotKrastel});
    // Empty field on purpose: the map only says where the control is shown, and its bytes are
    // handled outside this table.
    r.push_back({t::mainSim, FieldRef{}, L::from(4), Conv::ShownOnly, 0, 0, NotKrastel});
    // Before layout 3 five phone boxes take the place of the user table.
    for (int u = 0; u < 5; ++u)
        r.push_back({n::userNumber(u), at(offsetof(M, Users) + sizeof(TalvaneUser) * std::size_t(u) + 17, 20, FT::Bytes),
                     L::range(0, 2), Conv::Phone});
    return r;
}

// These settings sit in the same MAIN fields for all layouts, so only the RF log button, which has
// no field, carries a layout limit.
std::vector<ControlMapRow> management() {
    return {
        {"tbAlarmAlarmDuration", TALVANE_FIELD(AlarmDuration, FT::U8), kAll, Conv::Number},
        {"chkAlarmBellSquawk", TALVANE_FIELD(BellSquawk, FT::U8), kAll, Conv::CheckNonZero},
        {"tbAlarmMicGain", TALVANE_FIELD(MicrophoneGain, FT::U8), kAll, Conv::Number, 0, 15},
        {"tbAlarmSpeakerLevel", TALVANE_FIELD(SpeakerLevel, FT::U8), kAll, Conv::Number, 0, 100},
        {n::gsmLossOutput, TALVANE_FIELD(GsmLossOutput, FT::U8), kAll, Conv::OutputChoice},
        {"tbAlarmGsmLossDelay", TALVANE_FIELD(GsmLossDelay, FT::U16), kAll, Conv::Number},
        {"tbAlarmPowerLossDelay", TALVANE_FIELD(PowerLossDelay, FT::I32), kAll, Conv::Number},
        {"tbAlarmPowerRestoreDelay", TALVANE_FIELD(PowerRestoreDelay, FT::I32), kAll, Conv::Number},
        {"chkAlarmLogEnabled", TALVANE_FIELD(EventLogEnabled, FT::U8), kAll, Conv::CheckNonZero},
        {"chkAlarmAllowNewIButtons", TALVANE_FIELD(AllowNewIButtonKeys, FT::U8), kAll, Conv::CheckInverted, 1},
        {"btnAlarmGetRfLog", FieldRef{}, L::from(18), Conv::ShownOnly},
    };
}

// The first server's account has two rows at one offset: 5 bytes for layouts 0-2 and 7 from layout
// 3. Reading 7 on an early layout would take in two bytes that are not part of its account.
std::vector<ControlMapRow> msSettings() {
    std::vector<ControlMapRow> r = {
        {n::msMode, TALVANE_FIELD(MsMode, FT::U8), kAll, Conv::CheckNonZero},
        {"tbAlarmMsAccount", at(offsetof(M, IpAccounts), 5, FT::Bytes), L::range(0, 2), Conv::Text8},
        {"tbAlarmMsAccount", at(offsetof(M, IpAccounts), 7, FT::Bytes), L::from(3), Conv::Text8},
        {"tbAlarmIpAccount", at(offsetof(M, UnitIds), 4, FT::Bytes), kAll, Conv::UnitIdHex},
        {"tbAlarmMsAttempts", TALVANE_FIELD(MsGsmAttempts, FT::U8), kAll, Conv::Number},
        {"tbAlarmCsdAttempts", TALVANE_FIELD(CsdAttempts, FT::U8), kAll, Conv::Number},
        {"tbAlarmIpDelayAfterLast", TALVANE_FIELD(DelayAfterLastAttempt, FT::I32), kAll, Conv::Number},
        {t::settingsCode, FieldRef{}, L::from(13), Conv::ShownOnly},
    };
    for (int i = 0; i < 3; ++i) {
        // The first server is present in all layouts, the second and third only from layout 11.
        const L servers = i == 0 ? kAll : L::from(11);
        // The first server's controls have no number, the others end in 2 and 3:
        // tbAlarmServerPort, tbAlarmServerPort2, tbAlarmServerPort3. The phone number controls
        // below do not use this suffix and count from 1.
        const QString k = i == 0 ? QString() : QString::number(i + 1);
        r.push_back({QStringLiteral("tbAlarmMsNumber%1").arg(i + 1), at(offsetof(M, MsGsmNumbers[0]) + 21 * std::size_t(i), 21, FT::Bytes),
                     kAll, Conv::Phone});
        r.push_back({QStringLiteral("tbAlarmMsNumberB%1").arg(i + 1), at(offsetof(M, MsCsdNumbers[0]) + 21 * std::size_t(i), 21, FT::Bytes),
                     L::from(4), Conv::Phone});
        r.push_back({QStringLiteral("tbAlarmServerAddress") + k, at(offsetof(M, IpServerAddresses[0]) + 64 * std::size_t(i), 64, FT::Bytes),
                     servers, Conv::Text8});
        r.push_back({QStringLiteral("tbAlarmServerPort") + k, at(offsetof(M, IpServerPorts) + 4 * std::size_t(i), 4, FT::I32),
                     servers, Conv::Number});
        r.push_back({QStringLiteral("tbAlarmIpAttempts") + k, at(offsetof(M, IpAttempts) + std::size_t(i), 1, FT::U8),
                     servers, Conv::Number});
        r.push_back({QStringLiteral("tbAlarmMsTestPeriod") + k, at(offsetof(M, IpTestPeriods) + 4 * std::size_t(i), 4, FT::I32),
                     servers, Conv::Number});
        // Unlike the rest of the first server's rows this one starts at layout 1, so layout 0 gets
        // no protocol choice.
        r.push_back({n::ipProtocol(i), at(offsetof(M, MsIpProtocols) + std::size_t(i), 1, FT::U8), i == 0 ? L::from(1) : L::from(11),
                     Conv::ChoiceIndex});
        // The first server is left out because the table above already binds its account and unit
        // id for earlier layouts. On layout 11 the extra servers therefore appear without an
        // account of their own.
        if (i > 0) {
            // From layout 12 each server has its own account and unit id.
            r.push_back({QStringLiteral("tbAlarmMsAccount") + k, at(offsetof(M, IpAccounts) + 7 * std::size_t(i), 7, FT::Bytes),
                         L::from(12), Conv::Text8});
            // Four bytes per unit id, one hex digit in each, so the third server's id starts at
            // +8.
            r.push_back({QStringLiteral("tbAlarmIpAccount") + k, at(offsetof(M, UnitIds[0]) + 4 * std::size_t(i), 4, FT::Bytes),
                         L::from(12), Conv::UnitIdHex});
        }
    }
    // The first number is in all layouts, the other four only from layout 4.
    for (int i = 0; i < 5; ++i)
        r.push_back({QStringLiteral("tbAlarmCsdNumber%1").arg(i + 1), at(offsetof(M, CsdNumbers[0]) + 21 * std::size_t(i), 21, FT::Bytes),
                     i == 0 ? kAll : L::from(4), Conv::Phone});
    return r;
}

// Most rows here carry a model condition as well as a layout set, and both must be kept when a row
// is copied or split. The access point controls appear again further down for layout 4 and later,
// bound to another block.
std::vector<ControlMapRow> system() {
    std::vector<ControlMapRow> r = {
        // GPRS access point of SIM 1 (its own block before layout 4).
        {"tbAlarmApn", at(offsetof(M, Apn[0]), 32, FT::Bytes), L::range(0, 3), Conv::DeviceText, 0, 0, NotKrastel},
        {"tbAlarmGprsUser", at(offsetof(M, Apn[1]), 32, FT::Bytes), L::range(0, 3), Conv::DeviceText, 0, 0, NotKrastel},
        {"tbAlarmGprsPassword", at(offsetof(M, Apn[2]), 32, FT::Bytes), L::range(0, 3), Conv::DeviceText, 0, 0, NotKrastel},
        {t::timeSyncNumber, TALVANE_FIELD(TimeSyncNumber, FT::Bytes), L::from(9), Conv::Phone, 0, 0, NotKrastel},
        {t::timeSyncDays, TALVANE_FIELD(TimeSyncDays, FT::I32), L::from(9), Conv::Number, 0, 0, NotKrastel},
        {t::smsForwardNumber, at(offsetof(M, SmsForward) + 1, 20, FT::Bytes), L::from(14), Conv::Phone, 0, 0, NotKrastel},
        {t::lanDhcp, at(offsetof(M, LanFlags), 1, FT::U8), L::from(9), Conv::CheckNonZero},
        {t::smsDailyLimit, FieldRef{}, L::from(14), Conv::ShownOnly, 0, 0, NotKrastel},
        {t::smsMonthlyLimit, FieldRef{}, L::from(14), Conv::ShownOnly, 0, 0, NotKrastel},
    };
    // Bits 0 to 3 of the flags byte at +0; the phone number bound above starts one byte later, at
    // +1.
    for (int b = 0; b < 4; ++b)
        r.push_back({t::smsForward(b), at(offsetof(M, SmsForward), 1, FT::U8), L::from(14), Conv::CheckBit, b, 0, NotKrastel});
    // From layout 4 both SIMs' access points: SIM 1 then SIM 2, 96 bytes each.
    const char* const apn[2][3] = {{"tbAlarmApn", "tbAlarmGprsUser", "tbAlarmGprsPassword"},
                                   {"tbAlarmApn2", "tbAlarmGprsUser2", "tbAlarmGprsPassword2"}};
    // Despite its name, SecondSim holds both SIMs here, and the Apn block is no longer used for
    // these controls. The last row, SIM 2's password, starts at 96 + 64 = 160 and ends at 192,
    // exactly the size of the field.
    for (int sim = 0; sim < 2; ++sim)
        for (int k = 0; k < 3; ++k)
            r.push_back({apn[sim][k], at(offsetof(M, SecondSim) + 96 * std::size_t(sim) + 32 * std::size_t(k), 32, FT::Bytes),
                         L::from(4), Conv::DeviceText, 0, 0, NotKrastel});
    // Plumet from layout 5, as the Morvik's block: server 64, port, enabled, id 16, one byte, ping
    // time-out; the time zone byte after it (from layout 14 with daylight saving: a hook).
    const std::size_t cloud = offsetof(M, Cloud);
    // Offsets run on without padding: 64 for the server, 2 for the port, 1 for the flag and 16 for
    // the id bring us to +83. That byte has no control, and the ping time-out follows at +84,
    // ending at the block's 86 bytes.
    r.push_back({n::cloudServer, at(cloud, 64, FT::Bytes), L::from(5), Conv::LowerText, 0, 0, NotKrastel});
    r.push_back({n::cloudPort, at(cloud + 64, 2, FT::U16), L::from(5), Conv::Number, 0, 65535, NotKrastel});
    r.push_back({n::cloudEnabled, at(cloud + 66, 1, FT::U8), L::from(5), Conv::CheckNonZero, 0, 0, NotKrastel});
    r.push_back({n::cloudId, at(cloud + 67, 16, FT::Bytes), L::from(5), Conv::Text8, 0, 0, NotKrastel | ReadOnly});
    r.push_back({n::cloudPing, at(cloud + 84, 2, FT::U16), L::from(5), Conv::Number, 10, 50000, NotKrastel});
    // Read as a signed byte although MAIN declares it unsigned, so a stored 0xFD means -3. From
    // layout 14 the row below replaces it without a field, as the byte then also involves daylight
    // saving.
    r.push_back({n::cloudTimeZone, TALVANE_FIELD(CloudByte, FT::I8), L::range(5, 13), Conv::TimeZoneChoice, 0, 0, NotKrastel});
    r.push_back({n::cloudTimeZone, FieldRef{}, L::from(14), Conv::ShownOnly, 0, 0, NotKrastel});
    r.push_back({t::cloudDst, FieldRef{}, L::from(14), Conv::ShownOnly, 0, 0, NotKrastel});
    // Time synchronisation: two check boxes (bits of the source byte) for layouts 9..12 and 13 of
    // level 0; three radio buttons (its value) after.
    const FieldRef source = TALVANE_FIELD(TimeSyncByte, FT::U8);
    // The same byte is read in two ways, and layout 13 can be either, so the feature level decides
    // there. A byte of 2 ticks only the second box when read as bits, but selects radio button 2
    // when read as a value. A byte of 3 ticks both boxes and matches none of the three buttons.
    for (int b = 0; b < 2; ++b) {
        const QString box = b == 0 ? t::timeSyncGsm : t::timeSyncLoop;
        r.push_back({box, source, L::range(9, 12), Conv::CheckBit, b, 0, NotKrastel});
        r.push_back({box, source, L::of({13}), Conv::CheckBit, b, 0, NotKrastel, Feature::Zero});
    }
    // Layout 13 needs the feature test to keep these rows apart from the check boxes; from layout
    // 14 the buttons apply at any level.
    for (int v = 0; v < 3; ++v) {
        r.push_back({t::timeSyncRadio(v), source, L::of({13}), Conv::RadioValue, v, 0, NotKrastel, Feature::AboveZero});
        r.push_back({t::timeSyncRadio(v), source, L::from(14), Conv::RadioValue, v, 0, NotKrastel});
    }
    // SIA IP from layout 9 (the Krastel from layout 15): account 7, receiver 7, key 17, the
    // Contact ID ping flag and its texts (a hook); the encryption byte before them; time stamp and
    // time synchronisation from the station in the byte after them.
    const std::size_t sia = offsetof(M, SiaIp);
    // Positions inside the 42-byte block: account at 0, receiver at 7, key at 14 and the ping flag
    // at 7 + 7 + 17 = 31, leaving ten bytes for the ping texts.
    r.push_back({t::siaAccount, at(sia, 7, FT::Bytes), L::from(9), Conv::Text8, 0, 0, KrastelFrom15});
    r.push_back({t::siaReceiver, at(sia + 7, 7, FT::Bytes), L::from(9), Conv::Text8, 0, 0, KrastelFrom15});
    // The key has two controls, text and hex, and neither is bound to the 17 key bytes, so a
    // generic pass over this map cannot fill or store them.
    r.push_back({t::siaKey, FieldRef{}, L::from(9), Conv::ShownOnly, 0, 0, KrastelFrom15});
    r.push_back({t::siaKeyHex, FieldRef{}, L::from(9), Conv::ShownOnly, 0, 0, KrastelFrom15});
    r.push_back({t::siaEncryption, TALVANE_FIELD(SiaIpEncryption, FT::U8), L::from(9), Conv::CheckNonZero, 0, 0, KrastelFrom15});
    r.push_back({t::siaCidPing, at(sia + 31, 1, FT::U8), L::from(9), Conv::CheckNonZero, 0, 0, KrastelFrom15});
    for (int i = 0; i < 3; ++i) r.push_back({t::siaPing(i), FieldRef{}, L::from(9), Conv::ShownOnly, 0, 0, KrastelFrom15});
    // Bits 0 and 1 of one byte, but the second appears only from layout 17, so on layouts 14 to 16
    // bit 1 has no control.
    r.push_back({t::siaTimeStamp, TALVANE_FIELD(SiaIpExtra, FT::U8), L::from(14), Conv::CheckBit, 0, 0, KrastelFrom15});
    r.push_back({t::siaTimeSyncMs, TALVANE_FIELD(SiaIpExtra, FT::U8), L::from(17), Conv::CheckBit, 1, 0, KrastelFrom15});
    // The layout's 42-byte LAN part is carried as it is: its addresses are shown, not edited.
    for (int i = 0; i < 5; ++i) r.push_back({t::lanAddress(i), FieldRef{}, L::from(9), Conv::ShownOnly, 0, 0, ReadOnly});
    return r;
}

// All three rows lack a field, so the map settles only on which layouts the controls are shown;
// MAIN keeps the time-out itself in milliseconds.
std::vector<ControlMapRow> wireless() {
    return {
        {t::lostTimeout, FieldRef{}, L::from(10), Conv::ShownOnly},
        {t::lostTimeoutSeconds, FieldRef{}, L::from(10), Conv::ShownOnly},
        {t::lostTimeoutNote, FieldRef{}, L::from(10), Conv::ShownOnly},
    };
}

} // namespace

// The tables are built on the first call and live until the program ends, so the returned span
// stays valid and callers may keep it. They are const and built once even when threads race for
// the first call.
std::span<const ControlMapRow> talvaneSectionMap(TalvaneSection section) {
    // The order must match the TalvaneSection values, because the section number is the index. A
    // new section needs its builder at the same position; one too few would compile and leave an
    // empty map at the end.
    static const std::vector<ControlMapRow> kMaps[kTalvaneSectionCount] = {
        temperatureSensors(), mainSettings(), management(), msSettings(), system(), wireless(),
    };
    // The index is not checked, so the caller must pass a real section and not the count.
    return kMaps[int(section)];
}
