/*
 * Moves settings between the packed configuration images of the Velmora and Sokira panels and the
 * controls and grids of their pages. Simple settings are rows of static control maps that tie a
 * control to a byte offset, the layouts showing it and a conversion; loadMap and saveMap run them,
 * and the section methods convert by hand what a row cannot express. Wireless zones, outputs and
 * devices pass through DataSet tables, whose rows find their records again by label or device id.
 * Saves edit the image in place, so a refused entry leaves the stored value. After a partial
 * re-read the grids are merged into the new image before they are reloaded.
 */
#include "pages/wireless_panels/wireless_sections.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "core/helpers/device_text.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <limits>

namespace wn = wl_names;

QString wl_names::zoneName(int z) { return QStringLiteral("tbWlZone%1Name").arg(z); }
QString wl_names::zoneTamper(int z) { return QStringLiteral("tbWlZone%1Tamper").arg(z); }
QString wl_names::zoneEnabled(int z) { return QStringLiteral("chkWlZone%1Enabled").arg(z); }
// Only two on-board zones have a type control, and their names follow no pattern, so each number
// other than 1 gives the second one.
QString wl_names::zoneType(int z) { return z == 1 ? QStringLiteral("comboBox68") : QStringLiteral("comboBox70"); }
QString wl_names::zoneDelay(int z) { return QStringLiteral("tbWlZone%1Delay").arg(z); }
QString wl_names::msPhone(int i) { return QStringLiteral("tbWlMsPhone%1").arg(i); }
// Index 0 is the primary channel and 1 to 3 the backups, the same order as the Channels bytes of
// the Sokira image.
QString wl_names::channel(int i) { return i == 0 ? QStringLiteral("cmbWlPrimary") : QStringLiteral("cmbWlBackup%1").arg(i); }
// Group is 0 or 1 and bit 0 to 6. Three boxes have names outside the pattern; the rest count
// groups from 1, so group 1, bit 5 gives chkWlIndication2_5.
QString wl_names::indication(int group, int bit) {
    if (bit == 5 && group == 0) return QStringLiteral("checkBox244");
    if (bit == 6) return group == 0 ? QStringLiteral("checkBox243") : QStringLiteral("checkBox298");
    return QStringLiteral("chkWlIndication%1_%2").arg(group + 1).arg(bit);
}

// The language list grows with the layout: ten entries up to layout 1, twelve on layout 2, and the
// Sokira list from layout 3. The image stores a position in the list, so changing the order of
// entries would change the meaning of stored values.
QString velmoraSmsLanguages(int layout) {
    if (layout <= 1) return QStringLiteral(":lt,ru,en,ee,lv,de,fi,fr,sp,sk");
    if (layout == 2) return QStringLiteral(":lt,ru,en,ee,lv,de,fi,fr,sp,sk,is,cz");
    return QString::fromLatin1(kSokiraSmsLanguages);
}

// The three code digits sit in bytes 1 to 3; byte 0 is not read. Each byte is reduced modulo 10 so
// that it gives exactly one character: bytes 1, 3, 0 show "130", and a stored 10 shows as 0.
QString contactIdCodeText(const std::uint8_t (&entry)[4]) {
    return QStringLiteral("%1%2%3").arg(entry[1] % 10).arg(entry[2] % 10).arg(entry[3] % 10);
}

// Reverse of contactIdCodeText. A missing or non-digit character is stored as 0, so "13" becomes
// 1, 3, 0. Characters after the third are ignored and byte 0 keeps its value.
void storeContactIdCode(std::uint8_t (&entry)[4], const QString& typed) {
    for (int i = 0; i < 3; ++i) {
        const QChar ch = i < typed.size() ? typed[i] : QChar();
        entry[1 + i] = std::uint8_t(ch >= QLatin1Char('0') && ch <= QLatin1Char('9') ? ch.unicode() - '0' : 0);
    }
}

namespace {

// Both ends are included: L(9, 9) is layout 9 alone.
constexpr LayoutSet L(int first, int last) { return LayoutSet::range(first, last); }
// Every layout of one panel: kV for the Velmora (0 to 10), kS for the Sokira (0 to 3). A new
// layout needs these ends moved, or the rows that use them will not match it.
constexpr LayoutSet kV = LayoutSet::range(0, 10);
constexpr LayoutSet kS = LayoutSet::range(0, 3);

// These helpers build a field reference from an offset plus a size and type chosen by hand.
// offsetof does not check that choice, so a row must use the helper that fits the struct member,
// or it reads and writes neighbouring bytes.
FieldRef u8(std::size_t o) { return {o, 1, FieldType::U8}; }
FieldRef i8(std::size_t o) { return {o, 1, FieldType::I8}; }
FieldRef u16(std::size_t o) { return {o, 2, FieldType::U16}; }
FieldRef i32(std::size_t o) { return {o, 4, FieldType::I32}; }
FieldRef u32(std::size_t o) { return {o, 4, FieldType::U32}; }
FieldRef txt(std::size_t o, std::size_t n) { return {o, n, FieldType::Bytes}; }

// Reads up to the first NUL or the end of the field, so a field filled to its last byte without a
// terminator is not read past its end.
template <std::size_t N> QString textOf(const char (&f)[N]) { return QString::fromLatin1(f, qsizetype(strnlen(f, N))); }
template <std::size_t N> QString textOf(const std::uint8_t (&f)[N]) {
    return QString::fromLatin1(reinterpret_cast<const char*>(f), qsizetype(strnlen(reinterpret_cast<const char*>(f), N)));
}
// Clears the whole field first, so no tail of a longer old text remains, then copies at most N - 1
// bytes so that the last one stays NUL. In a 5-byte password field "12345" is stored as "1234".
template <std::size_t N> void setText(char (&f)[N], const QByteArray& v) {
    std::memset(f, 0, N);
    std::memcpy(f, v.constData(), std::size_t(std::min<qsizetype>(v.size(), qsizetype(N - 1))));
}

// ---------------- Velmora ----------------

using VM = ConfigStructureMAIN_Velmora;
// Map rows address the image as raw bytes, so each member is given by its offset. Nested members
// such as Ip.ServerAddress work as well.
#define VA(field) offsetof(VM, field)

// Each map is built once at program start by a lambda that is called on the spot, and is only read
// afterwards.
const std::vector<ControlMapRow> kVelmoraMain = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlAlarmDuration", u8(VA(AlarmDuration)), kV, Conv::Number, 0, 255});
    r.push_back({"chkWlAnyPhone", u8(VA(AnyPhoneControl)), kV, Conv::CheckNonZero});
    r.push_back({"chkWlPowerSms", u8(VA(PowerSms)), kV, Conv::CheckValue, 0, 8});
    r.push_back({"chkWlAlarmSmsAll", u8(VA(AlarmSmsAll)), kV, Conv::CheckNonZero});
    r.push_back({"chkWlArmSmsAll", u8(VA(ArmSmsAll)), kV, Conv::CheckNonZero});
    r.push_back({"chkWlCallOnAlarm", u8(VA(CallOnAlarm)), kV, Conv::CheckNonZero});
    r.push_back({"chkWlSmsOnAlarm", u8(VA(SmsOnAlarm)), kV, Conv::CheckNonZero});
    r.push_back({"chkWlDeliveryReport", u8(VA(SmsDeliveryReport)), kV, Conv::CheckNonZero});
    r.push_back({"chkWlBellSquawk", u8(VA(BellSquawk)), L(2, 10), Conv::CheckNonZero});
    r.push_back({"chkWlBatterySms", u8(VA(SmsBatteryFault)), L(2, 10), Conv::CheckNonZero});
    // ShownOnly rows carry no field: the map handles only their visibility.
    // SecVelmora_MainSettings and its save convert these two, because the password also sets the
    // password state and the exit delay is stored in tenths of a second.
    r.push_back({wn::kSmsPassword, {}, kV, Conv::ShownOnly});
    r.push_back({wn::kExitDelay, {}, kV, Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kVelmoraManagement = [] {
    std::vector<ControlMapRow> r;
    // Layouts 4-5, and 6-8 without the feature level: the whole byte is the first option.
    r.push_back({"chkWlSirenLost", u8(VA(SirenOptions)), L(4, 5), Conv::CheckNonZero});
    // On layouts 6 to 8 the feature level decides how this byte is read: with zero the whole byte
    // is one option, above zero bit 0 is. The rows for one control must not overlap, so that
    // exactly one matches; layout 7 with feature level 1 takes the CheckBit row.
    r.push_back({"chkWlSirenLost", u8(VA(SirenOptions)), L(6, 8), Conv::CheckNonZero, 0, 0, RowNoFlags, Feature::Zero});
    r.push_back({"chkWlSirenLost", u8(VA(SirenOptions)), L(6, 8), Conv::CheckBit, 0, 0, RowNoFlags, Feature::AboveZero});
    r.push_back({"chkWlSirenLost", u8(VA(SirenOptions)), L(9, 10), Conv::CheckBit, 0});
    // The second option exists only where the byte is read as bits, so its conditions repeat those
    // of the bit rows of the first option.
    r.push_back({"chkWlSirenLed", u8(VA(SirenOptions)), L(6, 8), Conv::CheckBit, 1, 0, RowNoFlags, Feature::AboveZero});
    r.push_back({"chkWlSirenLed", u8(VA(SirenOptions)), L(9, 10), Conv::CheckBit, 1});
    // Two radio buttons share one byte: 1 selects the indicator mode and 0 the siren mode.
    r.push_back({wn::kIndicatorMode, u8(VA(OutputMode)), L(4, 10), Conv::RadioValue, 1});
    r.push_back({wn::kSirenMode, u8(VA(OutputMode)), L(4, 10), Conv::RadioValue, 0});
    r.push_back({"tbWlGuardPhone", txt(VA(GuardPhone), 20), L(4, 10), Conv::Phone});
    r.push_back({"chkWlGuardArmSms", u8(VA(GuardFlags)), L(4, 10), Conv::CheckBit, 0});
    r.push_back({"chkWlGuardAlarmSms", u8(VA(GuardFlags)), L(4, 10), Conv::CheckBit, 1});
    // The layouts here match the layout() >= 9 test in SecVelmora_Management, which loads and
    // stores the password. Change both together.
    r.push_back({wn::kAdminPassword, {}, L(9, 10), Conv::ShownOnly});
    r.push_back({"lblWlAdminPassword", {}, L(9, 10), Conv::ShownOnly});
    return r;
}();

// Builds the rows of the two on-board zones from the record size and the offsets of the enabled
// and type bytes within a record. No base offset is added, so the zone array has to be the first
// member of the image. The name takes bytes 0 to 24 and the tamper name bytes 25 to 41. `second`
// holds the layouts that have a second zone.
std::vector<ControlMapRow> zoneRows(std::size_t stride, std::size_t enabled, std::size_t type, LayoutSet second,
                                    LayoutSet all) {
    std::vector<ControlMapRow> r;
    for (int z = 0; z < 2; ++z) {
        const std::size_t at = stride * std::size_t(z);
        const LayoutSet shown = z == 0 ? all : second;
        r.push_back({wn::zoneName(z + 1), txt(at, 25), shown, Conv::DeviceText});
        r.push_back({wn::zoneTamper(z + 1), txt(at + 25, 17), shown, Conv::DeviceText});
        r.push_back({wn::zoneEnabled(z + 1), u8(at + enabled), shown, Conv::CheckNonZero});
        r.push_back({wn::zoneType(z + 1), u8(at + type), shown, Conv::ChoiceIndex});
        // The delay box is filled by the ZonesOnBoard sections, as it shows a number only for a
        // zone of the Delay type.
        r.push_back({wn::zoneDelay(z + 1), {}, shown, Conv::ShownOnly});
        r.push_back({QStringLiteral("gbWlZone%1").arg(z + 1), {}, shown, Conv::ShownOnly});
    }
    return r;
}

// The enabled byte follows the two names directly: 25 + 17 = 42, with the type at 43. Layouts 0
// and 1 show a single on-board zone.
const std::vector<ControlMapRow> kVelmoraZones = zoneRows(sizeof(VelmoraZoneRecord), 42, 43, L(2, 10), kV);

const std::vector<ControlMapRow> kVelmoraMs = [] {
    std::vector<ControlMapRow> r;
    r.push_back({wn::kMsMode, u8(VA(MsMode)), kV, Conv::CheckNonZero});
    // The three phones are consecutive 20-byte fields, so phone 3 starts 40 bytes after MsPhones.
    for (int i = 0; i < 3; ++i) r.push_back({wn::msPhone(i + 1), txt(VA(MsPhones) + 20 * std::size_t(i), 20), kV, Conv::Phone});
    r.push_back({wn::kMsAccount, txt(VA(MsAccount), 5), kV, Conv::HexAccount});
    r.push_back({"tbWlMsAttempts", u8(VA(MsGsmAttempts)), kV, Conv::NumberOneIfZero, 0, 255});
    // Each event box is one bit of a 32-bit word, and its number is both the bit and the end of
    // the control name.
    for (int b = 0; b < 6; ++b)
        r.push_back({QStringLiteral("chkWlDataEvent%1").arg(b), u32(VA(DataMessageEvents)), kV, Conv::CheckBit, b});
    for (int b = 0; b < 10; ++b)
        r.push_back({QStringLiteral("chkWlUserEvent%1").arg(b), u32(VA(UserMessageEvents)), kV, Conv::CheckBit, b});
    // Layout 9 has this event only with a feature level above zero, layout 10 regardless of it.
    // SecVelmora_MainSettings uses the same condition to choose the admin password.
    r.push_back({"chkWlUserEvent10", u32(VA(UserMessageEvents)), L(9, 9), Conv::CheckBit, 10, 0, RowNoFlags,
                 Feature::AboveZero});
    r.push_back({"chkWlUserEvent10", u32(VA(UserMessageEvents)), L(10, 10), Conv::CheckBit, 10});
    // The IP settings exist from layout 3, the same limit that applyLayout uses for their tabs.
    const LayoutSet ip = L(3, 10);
    r.push_back({wn::kServerIp, txt(VA(Ip.ServerAddress), 64), ip, Conv::Text8});
    r.push_back({"tbWlDns1", txt(VA(Ip.Dns1), 16), ip, Conv::Text8});
    r.push_back({"tbWlDns2", txt(VA(Ip.Dns2), 16), ip, Conv::Text8});
    r.push_back({"tbWlApn", txt(VA(Ip.Apn), 32), ip, Conv::Text8});
    r.push_back({"tbWlApnUser", txt(VA(Ip.ApnUser), 32), ip, Conv::Text8});
    r.push_back({"tbWlApnPassword", txt(VA(Ip.ApnPassword), 32), ip, Conv::Text8});
    r.push_back({wn::kTcp, u8(VA(Ip.Protocol)), ip, Conv::RadioValue, 0});
    r.push_back({wn::kUdp, u8(VA(Ip.Protocol)), ip, Conv::RadioValue, 1});
    // The ports take four bytes in the image but are limited to the 16-bit port range.
    r.push_back({"tbWlServerPort", i32(VA(Ip.ServerPort)), ip, Conv::Number, 0, 65535});
    r.push_back({"tbWlLocalPort", i32(VA(Ip.LocalPort)), ip, Conv::Number, 0, 65535});
    r.push_back({"tbWlTestPeriod", i32(VA(TestPeriod)), ip, Conv::Number, 0, std::numeric_limits<std::int32_t>::max()});
    r.push_back({wn::kUnitId, u32(VA(UnitId)), ip, Conv::UnitIdHex});
    // The combo is addressed by position, so SecVelmora_MSSettings has to fill its items before
    // this map is loaded.
    r.push_back({wn::kPrimaryComm, u8(VA(PrimaryComm)), ip, Conv::ChoiceIndex});
    r.push_back({"tbWlIpAttempts", u8(VA(IpAttempts)), ip, Conv::Number, 0, 255});
    r.push_back({"chkWlVoiceBackup", u8(VA(VoiceBackup)), ip, Conv::CheckBit, 0});
    r.push_back({"tbWlDelayAfterLast", i32(VA(DelayAfterLast)), ip, Conv::Number, 0, std::numeric_limits<std::int32_t>::max()});
    return r;
}();

const std::vector<ControlMapRow> kVelmoraSystem = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlPirLevel", i32(VA(PirLevel)), kV, Conv::Number, 20, 99});
    r.push_back({"chkWlPirLed", u8(VA(PirLed)), kV, Conv::CheckBit, 0});
    r.push_back({"tbWlGsmTimeout", i32(VA(GsmTimeout)), kV, Conv::Number, 0, std::numeric_limits<std::int32_t>::max()});
    r.push_back({"tbWlMicGain", u8(VA(MicGain)), L(2, 10), Conv::Number, 0, 15});
    r.push_back({"tbWlSpeakerLevel", u8(VA(SpeakerLevel)), L(2, 10), Conv::Number, 0, 100});
    // The page only shows the channel. SecVelmora_SystemSAVE corrects an out-of-range value in the
    // image itself.
    r.push_back({"tbWlWirelessChannel", u8(VA(WirelessChannel)), L(4, 10), Conv::Number, 0, 255, ReadOnly});
    // The two measured values are floats that floatBox writes after the map has run; they are
    // never read back from the page.
    r.push_back({wn::kIdetect, {}, kV, Conv::ShownOnly, 0, 0, ReadOnly});
    r.push_back({wn::kIdetectBat, {}, kV, Conv::ShownOnly, 0, 0, ReadOnly});
    return r;
}();

const std::vector<ControlMapRow> kVelmoraCloud = [] {
    std::vector<ControlMapRow> r;
    // Layout 9 lies between two cloud layouts but has no cloud itself, so this is a set and not a
    // range. The same three numbers are tested in applyLayout, SecVelmora_Plumet and its save, and
    // all of them must agree.
    const LayoutSet cloud = LayoutSet::of({7, 8, 10});
    r.push_back({"tbWlCloudAddress", txt(VA(CloudAddress), 64), cloud, Conv::Text8});
    r.push_back({"tbWlCloudPort", u16(VA(CloudPort)), cloud, Conv::Number, 0, 65535});
    r.push_back({wn::kCloudEnabled, u8(VA(CloudEnabled)), cloud, Conv::CheckNonZero});
    // Layout 7 has the cloud address, port and switch, but neither ping interval nor time zone.
    r.push_back({"tbWlCloudPing", u16(VA(CloudPing)), LayoutSet::of({8, 10}), Conv::Number, 10, 50000});
    r.push_back({wn::kTimeZone, i8(VA(TimeZone)), LayoutSet::of({8, 10}), Conv::TimeZoneChoice});
    r.push_back({"tbWlCloudId", {}, cloud, Conv::ShownOnly});
    r.push_back({"button267", {}, cloud, Conv::ShownOnly});
    return r;
}();

#undef VA

// ---------------- Sokira ----------------

using SM = ConfigStructureMAIN_Sokira;
#define SA(field) offsetof(SM, field)

const std::vector<ControlMapRow> kSokiraMain = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlAlarmDuration", u8(SA(AlarmDuration)), kS, Conv::Number, 0, 255});
    r.push_back({"chkWlAnyPhone", u8(SA(AnyPhoneControl)), kS, Conv::CheckNonZero});
    // The Sokira exit delay goes straight through the map without the division by ten that the
    // Velmora value needs.
    r.push_back({wn::kExitDelay, u16(SA(ExitDelay)), kS, Conv::Number, 0, 65535});
    r.push_back({"chkWlBellSquawk", u8(SA(BellSquawk)), kS, Conv::CheckNonZero});
    r.push_back({wn::kSmsPassword, {}, kS, Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kSokiraManagement = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"chkWlSirenLost", u8(SA(SirenOptions)), kS, Conv::CheckBit, 0});
    r.push_back({"chkWlSirenLed", u8(SA(SirenOptions)), kS, Conv::CheckBit, 1});
    // Bits 2 and 3 are used from layout 2, and on layout 1 only with a feature level above zero.
    // That is why each box has two rows that never match together.
    r.push_back({"chkWlPalvekFireLed", u8(SA(SirenOptions)), L(2, 3), Conv::CheckBit, 2});
    r.push_back({"chkWlPalvekFireLed", u8(SA(SirenOptions)), L(1, 1), Conv::CheckBit, 2, 0, RowNoFlags, Feature::AboveZero});
    r.push_back({"chkWlPalvekAlarmLed", u8(SA(SirenOptions)), L(2, 3), Conv::CheckBit, 3});
    r.push_back({"chkWlPalvekAlarmLed", u8(SA(SirenOptions)), L(1, 1), Conv::CheckBit, 3, 0, RowNoFlags, Feature::AboveZero});
    r.push_back({wn::kIndicatorMode, u8(SA(OutputMode)), kS, Conv::RadioValue, 1});
    r.push_back({wn::kSirenMode, u8(SA(OutputMode)), kS, Conv::RadioValue, 0});
    r.push_back({"tbWlGuardPhone", txt(SA(GuardPhone), 20), kS, Conv::Phone});
    r.push_back({"chkWlGuardArmSms", u8(SA(GuardFlags)), kS, Conv::CheckBit, 0});
    r.push_back({"chkWlGuardAlarmSms", u8(SA(GuardFlags)), kS, Conv::CheckBit, 1});
    // One 32-bit word holds both indication groups, the second starting at bit 16: group 1, bit 3
    // is bit 16 + 3 = 19. Each group uses seven bits, and the map has no rows for the other bits.
    for (int g = 0; g < 2; ++g)
        for (int b = 0; b < 7; ++b)
            r.push_back({wn::indication(g, b), u32(SA(Indication)), kS, Conv::CheckBit, 16 * g + b});
    // Both controls stand for the single IndicationPeriod value, where 0 means always, so
    // SecSokira_Management converts them together.
    r.push_back({wn::kIndicationAlways, {}, kS, Conv::ShownOnly});
    r.push_back({wn::kIndicationPeriod, {}, kS, Conv::ShownOnly});
    r.push_back({wn::kAdminPassword, {}, kS, Conv::ShownOnly});
    r.push_back({"lblWlAdminPassword", {}, kS, Conv::ShownOnly});
    return r;
}();

// The enabled and type bytes lie at 45 and 46 in the Sokira record, and both on-board zones exist
// on all its layouts.
const std::vector<ControlMapRow> kSokiraZones = zoneRows(sizeof(SokiraZoneRecord), 45, 46, kS, kS);

const std::vector<ControlMapRow> kSokiraMs = [] {
    std::vector<ControlMapRow> r;
    r.push_back({wn::kMsMode, u8(SA(MsMode)), kS, Conv::CheckNonZero});
    for (int i = 0; i < 3; ++i) r.push_back({wn::msPhone(i + 1), txt(SA(MsPhones) + 20 * std::size_t(i), 20), kS, Conv::Phone});
    r.push_back({wn::kMsAccount, txt(SA(MsAccount), 5), kS, Conv::HexAccount});
    r.push_back({"tbWlMsAttempts", u8(SA(MsGsmAttempts)), kS, Conv::NumberOneIfZero, 0, 255});
    r.push_back({wn::kServerIp, txt(SA(Ip.ServerAddress), 64), kS, Conv::Text8});
    r.push_back({"tbWlDns1", txt(SA(Ip.Dns1), 16), kS, Conv::Text8});
    r.push_back({"tbWlDns2", txt(SA(Ip.Dns2), 16), kS, Conv::Text8});
    r.push_back({"tbWlApn", txt(SA(Ip.Apn), 32), kS, Conv::Text8});
    r.push_back({"tbWlApnUser", txt(SA(Ip.ApnUser), 32), kS, Conv::Text8});
    r.push_back({"tbWlApnPassword", txt(SA(Ip.ApnPassword), 32), kS, Conv::Text8});
    r.push_back({wn::kTcp, u8(SA(Ip.Protocol)), kS, Conv::RadioValue, 0});
    r.push_back({wn::kUdp, u8(SA(Ip.Protocol)), kS, Conv::RadioValue, 1});
    r.push_back({"cmbWlProtocolSelection", u8(SA(IpProtocolSelection)), kS, Conv::ChoiceIndex});
    r.push_back({"tbWlServerPort", i32(SA(Ip.ServerPort)), kS, Conv::Number, 0, 65535});
    r.push_back({"tbWlTestPeriod", i32(SA(TestPeriod)), kS, Conv::Number, 0, std::numeric_limits<std::int32_t>::max()});
    r.push_back({wn::kUnitId, u32(SA(UnitId)), kS, Conv::UnitIdHex});
    r.push_back({"tbWlIpAttempts", u8(SA(IpAttempts)), kS, Conv::Number, 0, 255});
    r.push_back({"tbWlDelayAfterLast", i32(SA(DelayAfterLast)), kS, Conv::Number, 0, std::numeric_limits<std::int32_t>::max()});
    // The channel combos are loaded by hand because the code for "N/A" depends on the layout. The
    // fourth channel exists from layout 1.
    for (int i = 0; i < 4; ++i) r.push_back({wn::channel(i), {}, i == 3 ? L(1, 3) : kS, Conv::ShownOnly});
    // Five consecutive 20-byte phones, shown from layout 1 like the CSD tab.
    for (int i = 0; i < 5; ++i)
        r.push_back({QStringLiteral("tbWlCsdPhone%1").arg(i + 1), txt(SA(CsdPhones) + 20 * std::size_t(i), 20), L(1, 3),
                     Conv::Phone});
    r.push_back({"tbWlCsdAttempts", u8(SA(CsdAttempts)), L(1, 3), Conv::NumberOneIfZero, 0, 255});
    return r;
}();

const std::vector<ControlMapRow> kSokiraSystem = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlPirLevel", i32(SA(PirLevel)), kS, Conv::Number, 20, 99});
    r.push_back({"tbWlGsmTimeout", i32(SA(GsmTimeout)), kS, Conv::Number, 0, std::numeric_limits<std::int32_t>::max()});
    r.push_back({"tbWlMicGain", u8(SA(MicGain)), kS, Conv::Number, 0, 15});
    r.push_back({"tbWlMsMicGain", u8(SA(MsMicGain)), kS, Conv::Number, 0, 15});
    r.push_back({"tbWlSpeakerLevel", u8(SA(SpeakerLevel)), kS, Conv::Number, 0, 100});
    r.push_back({"tbWlWirelessChannel", u8(SA(WirelessChannel)), kS, Conv::Number, 0, 255, ReadOnly});
    r.push_back({"chkWlSmokeInterconnect", u8(SA(SmokeInterconnect)), L(1, 3), Conv::CheckNonZero});
    // The delay is stored as 60 times the number shown, so SecSokira_System converts it, under the
    // same layout limit as here.
    r.push_back({wn::kAlarmDelay, {}, L(2, 3), Conv::ShownOnly});
    r.push_back({"lblWlAlarmDelay", {}, L(2, 3), Conv::ShownOnly});
    // The limits can be negative and are checked against -55 to 125 in the section's save, so the
    // map only shows the boxes.
    r.push_back({wn::kTempMin, {}, kS, Conv::ShownOnly});
    r.push_back({wn::kTempMax, {}, kS, Conv::ShownOnly});
    r.push_back({wn::kIdetect, {}, kS, Conv::ShownOnly, 0, 0, ReadOnly});
    r.push_back({wn::kIdetectBat, {}, kS, Conv::ShownOnly, 0, 0, ReadOnly});
    return r;
}();

const std::vector<ControlMapRow> kSokiraCloud = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlCloudAddress", txt(SA(CloudAddress), 64), kS, Conv::Text8});
    r.push_back({"tbWlCloudPort", u16(SA(CloudPort)), kS, Conv::Number, 0, 65535});
    r.push_back({wn::kCloudEnabled, u8(SA(CloudEnabled)), kS, Conv::CheckNonZero});
    r.push_back({"tbWlCloudPing", u16(SA(CloudPing)), kS, Conv::Number, 10, 50000});
    r.push_back({wn::kTimeZone, i8(SA(TimeZone)), kS, Conv::TimeZoneChoice});
    r.push_back({"tbWlCloudId", {}, kS, Conv::ShownOnly});
    r.push_back({"button267", {}, kS, Conv::ShownOnly});
    return r;
}();

#undef SA

// The position is the stored action code: 0, 1 or 2.
const char* const kActions[] = {"No Control", "Arm System", "Disarm System"};

} // namespace

// ---------------- wireless tables (zones, outputs, virtual zones) ----------------

namespace {

const auto& kZoneTypes = kWirelessZoneTypes;

QString deviceIdText(const WirelessDeviceRecord& d) { return wirelessDeviceId(d); }

} // namespace

// Two hex digits per byte, byte 0 first, in upper case: bytes 02 1A 00 05 give "021A0005". The
// fixed width matters because this text is the key by which grid rows find their device record
// again.
QString wirelessDeviceId(const WirelessDeviceRecord& d) {
    return QStringLiteral("%1%2%3%4")
        .arg(d.Id[0], 2, 16, QLatin1Char('0'))
        .arg(d.Id[1], 2, 16, QLatin1Char('0'))
        .arg(d.Id[2], 2, 16, QLatin1Char('0'))
        .arg(d.Id[3], 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

// Reads to the first NUL or the field's end. With `codec` the bytes are decoded as device text;
// without it they are taken as Latin-1, as layout 0 of the Velmora needs.
QString nameOf(const std::uint8_t* field, std::size_t size, bool codec) {
    const std::size_t n = strnlen(reinterpret_cast<const char*>(field), size);
    const std::string_view b(reinterpret_cast<const char*>(field), n);
    return codec ? ZoneNameUnicode(b, 1040) : QString::fromLatin1(b.data(), qsizetype(b.size()));
}

// Reverse of nameOf, so both must be called with the same `codec` value for one record. The
// encoded text is cut to size - 1 bytes: a 17-byte field holds 16 bytes and a NUL.
void putName(std::uint8_t* field, std::size_t size, const QString& text, bool codec = true) {
    const std::string s = codec ? SaveZoneNameUnicode(text, 1040) : text.toLatin1().toStdString();
    std::memset(field, 0, size);
    std::memcpy(field, s.data(), std::min(s.size(), size - 1));
}

// Keeps the stored code beside the translated text, so that saving does not depend on the language
// the page is shown in.
void putChoice(DataTable& t, int row, const char* column, const QString& text, int code) {
    const int c = t.columnIndex(QString::fromLatin1(column));
    t.setValue(row, c, text);
    t.setCode(row, c, code);
}

// The chosen entry's code; a cell without one is matched by its text (English or shown).
int choiceOf(const DataTable& t, int row, const char* column, std::span<const char* const> english) {
    const int c = t.columnIndex(QString::fromLatin1(column));
    const QVariant code = t.code(row, c);
    // The code wins over the text, since the text may be in another language than the one now
    // active.
    if (code.isValid()) return code.toInt();
    const QString shown = t.value(row, c).toString();
    for (std::size_t i = 0; i < english.size(); ++i)
        if (shown == QLatin1String(english[i]) || shown == texts::translate(english[i])) return int(i);
    // No match. Callers that write a type, partition or state check for this and keep the stored
    // byte.
    return -1;
}

// "Z12" -> 12, "C3" -> 3; 0 when the text is no such label.
int labelNumber(const QString& label) { return int(parseDecimal(label.mid(1)).value_or(0)); }

// The positions are the codes that putChoice sets and choiceOf returns. For outputs the ON/OFF
// code is not the stored byte: record state 8 has code 1.
const char* const kOutputTypes[2] = {"OUTPUT", "SIREN"};
const char* const kOnOff[2] = {"ON", "OFF"};

// The argument only selects the type: the entry delay is 32 bits wide on the Velmora and 16 bits
// on the Sokira, and saveZoneRow takes its upper limit from here.
template <typename T> constexpr std::int64_t fieldMaxOf(T) { return std::numeric_limits<T>::max(); }

const char* const kPartitions[2] = {"Partition 1", "Partition 2"};

// The zone index starts at 0. Zones 0 to 31 are in the first word and the following ones in the
// second: Z34 has index 33 and is bit 1 of words[1].
bool forceBit(const std::uint32_t (&words)[2], int zone) {
    return zone < 32 ? (words[0] >> zone) & 1 : (words[1] >> (zone - 32)) & 1;
}

// Changes only this zone's bit, with the same split as forceBit.
void putForceBit(std::uint32_t (&words)[2], int zone, bool on) {
    std::uint32_t& w = zone < 32 ? words[0] : words[1];
    const std::uint32_t bit = 1u << (zone < 32 ? zone : zone - 32);
    w = on ? w | bit : w & ~bit;
}

// The settings block of a device record: bytes 8-17 on the Velmora, 8-31 on the newer panels.
inline std::uint8_t* blockOf(WirelessDeviceRecord& d) { return reinterpret_cast<std::uint8_t*>(&d) + 8; }
// The offset 8 skips the 4 id bytes and the 4 bytes of supervision time. Indexes of 10 and above
// reach past Settings into Kept, which works because the record is packed: b[19] is record byte 27
// of 32.
inline const std::uint8_t* blockOf(const WirelessDeviceRecord& d) { return reinterpret_cast<const std::uint8_t*>(&d) + 8; }

bool isKind(const WirelessDeviceRecord& d, std::initializer_list<int> kinds) {
    return std::find(kinds.begin(), kinds.end(), wirelessKind(d)) != kinds.end();
}

// A device id never starts with 00 in a used slot, so the first byte alone tells whether a slot is
// taken.
bool emptySlot(const WirelessDeviceRecord& d) { return d.Id[0] == 0; }

// Finds a device by its id text, ignoring case and outer spaces. Empty slots are skipped, so an id
// of all zeros matches nothing. Returns -1 when the device is no longer in the image.
int slotOfId(std::span<const WirelessDeviceRecord> devices, const QString& id) {
    for (std::size_t s = 0; s < devices.size(); ++s)
        if (!emptySlot(devices[s]) && wirelessDeviceId(devices[s]).compare(id.trimmed(), Qt::CaseInsensitive) == 0)
            return int(s);
    return -1;
}

// A stored flag byte for a box: the stored byte when the box says the same, else 1 or 0.
std::uint8_t boxByte(std::uint8_t stored, bool on) { return (stored != 0) == on ? stored : std::uint8_t(on ? 1 : 0); }

// The settings grids by wireless kind: motion sensors, keypads, smoke sensors, repeaters.
struct KindGrid {
    // Each grid keeps the device id in a column of its own name; saving uses that column to find
    // the record.
    const char* table;
    const char* idColumn;
};
constexpr KindGrid kMotionGrid{"Table28", "DeviceIDtab28"};
constexpr KindGrid kKeypadGrid{"Table27", "DeviceIDtab"};
constexpr KindGrid kSmokeGrid{"Table41", "DeviceIdT41"};
constexpr KindGrid kRepeaterGrid{"Table31", "DeviceIdT31"};
constexpr KindGrid kTemperatureGrid{"Table35", "DeviceIdT35"};

// The Tundel's motion sensors also "1B", its keypads also "1A".
bool motionKind(const WirelessDeviceRecord& d, bool tundel) { return isKind(d, {0x02, 0x10}) || (tundel && isKind(d, {0x1B})); }
bool keypadKind(const WirelessDeviceRecord& d, bool tundel) { return isKind(d, {0x03}) || (tundel && isKind(d, {0x1A})); }
// Smoke devices appear only on the newer panels from layout 1, the same rule showPeripheralTabs
// uses for their tab.
bool smokeKind(const WirelessDeviceRecord& d, bool newer, int layout) {
    return newer && layout >= 1 && isKind(d, {0x0B, 0x15});
}
bool repeaterKind(const WirelessDeviceRecord& d, bool newer) { return newer && isKind(d, {0x11}); }
// The Tundel's temperature devices: sensor type in block byte 17, the NTC beta in bytes 3-4.
bool temperatureKind(const WirelessDeviceRecord& d, bool tundel) { return tundel && isKind(d, {0x13}); }
const char* const kSensorTypes[3] = {nullptr, "NTC", "PT1000"};  // 0 is the "Disable" tool text
// Accepts only 0 to 2. The load maps other stored types to 0 before it calls this.
QString sensorTypeText(int type) { return type == 0 ? texts::tool(164) : QString::fromLatin1(kSensorTypes[type]); }
constexpr int kNtc = 1;

} // namespace

// Rebuilds the settings grids from the device records. Each used slot adds at most one row, to the
// grid of its kind; devices of other kinds add none. A table missing from the data set is left
// out.
void loadWirelessKindGrids(DataSet* ds, std::span<const WirelessDeviceRecord> devices, int layout, KindGridModel model) {
    const bool newer = model != KindGridModel::Velmora, tundel = model == KindGridModel::Tundel;
    // The grid is emptied even when no device of its kind exists, so rows of removed devices
    // disappear.
    auto grid = [&](const KindGrid& g) -> DataTable* {
        DataTable* t = ds ? ds->table(QString::fromLatin1(g.table)) : nullptr;
        if (t) t->clear();
        return t;
    };
    DataTable* motion = grid(kMotionGrid);
    DataTable* keypads = grid(kKeypadGrid);
    DataTable* smoke = grid(kSmokeGrid);
    DataTable* repeaters = grid(kRepeaterGrid);
    // Other models do not touch the temperature table, not even to clear it.
    DataTable* temperatures = tundel ? grid(kTemperatureGrid) : nullptr;
    for (const WirelessDeviceRecord& d : devices) {
        if (emptySlot(d)) continue;
        const std::uint8_t* b = blockOf(d);
        const QString id = wirelessDeviceId(d);
        if (motion && motionKind(d, tundel)) {
            const int i = motion->addRow();
            motion->setValue(i, kMotionGrid.idColumn, id);
            motion->setValue(i, "pirSensTab28", QString::number(b[1]));
            motion->setValue(i, "ledIndicEnabledTab28", b[6] != 0);
        } else if (keypads && keypadKind(d, tundel)) {
            const int i = keypads->addRow();
            keypads->setValue(i, kKeypadGrid.idColumn, id);
            keypads->setValue(i, "BackLigthTab", QString::number(b[6]));
            keypads->setValue(i, "BellTab", b[8] != 0);
        } else if (smoke && smokeKind(d, newer, layout)) {
            const int i = smoke->addRow();
            smoke->setValue(i, kSmokeGrid.idColumn, id);
            const bool co = wirelessKind(d) == 0x15;
            // Kind 0x15 keeps the siren time in one byte, the other smoke kind in two with the low
            // byte first: 2C 01 is 0x012C = 300.
            smoke->setValue(i, "SirenaTimeT41", QString::number(co ? b[19] : std::uint16_t(b[2] | (b[3] << 8))));
            // These two columns have no stored byte here, so they start with placeholders.
            smoke->setValue(i, "ppmT41", co ? QStringLiteral("--") : QStringLiteral("N/A"));
            smoke->setValue(i, "lefttimeT41", co ? QStringLiteral("--") : QStringLiteral("N/A"));
        } else if (repeaters && repeaterKind(d, newer)) {
            const int i = repeaters->addRow();
            repeaters->setValue(i, kRepeaterGrid.idColumn, id);
            repeaters->setValue(i, "RepeaterOnT31", (b[2] & 1) != 0);
        } else if (temperatures && temperatureKind(d, tundel)) {
            const int i = temperatures->addRow();
            temperatures->setValue(i, kTemperatureGrid.idColumn, id);
            // A type the program does not know shows "Disable", so that the next save stores 0.
            const int type = b[17] <= 2 ? b[17] : 0;
            putChoice(*temperatures, i, "TempCfgT35", sensorTypeText(type), type);
            temperatures->setValue(i, "TempBetaT35",
                                   type == kNtc ? QString::number(b[3] | (b[4] << 8)) : QStringLiteral("--"));
        }
    }
}

// The settings grids back into their device records: only the bytes a grid shows change; a
// number that does not parse or does not fit keeps the stored value.
void saveWirelessKindGrids(DataSet* ds, std::span<WirelessDeviceRecord> devices, int layout, KindGridModel model) {
    const bool newer = model != KindGridModel::Velmora, tundel = model == KindGridModel::Tundel;
    // Runs `fn` for each row whose device is still in the image and skips the others. Each `fn`
    // then tests the kind again, because the bytes mean something else on another kind of device.
    auto rows = [&](const KindGrid& g, auto&& fn) {
        DataTable* t = ds ? ds->table(QString::fromLatin1(g.table)) : nullptr;
        if (!t) return;
        for (int i = 0; i < t->rowCount(); ++i) {
            const int slot = slotOfId(devices, t->value(i, g.idColumn).toString());
            if (slot < 0) continue;
            fn(*t, i, devices[std::size_t(slot)]);
        }
    };
    // The Tundel keypad's byte 1 is the enabled box of its first wireless-zone row.
    DataTable* zones = tundel && ds ? ds->table(QStringLiteral("Table2")) : nullptr;
    // Gives no value when the device has no row in the wireless-zone table; the keypad's byte 1
    // then stays as it is.
    auto firstZoneOn = [zones](const QString& id) -> std::optional<bool> {
        for (int r = 0; zones && r < zones->rowCount(); ++r)
            if (zones->value(r, "Device ID").toString().compare(id, Qt::CaseInsensitive) == 0)
                return zones->isYes(r, zones->columnIndex(QStringLiteral("Status")));
        return std::nullopt;
    };
    // Gives a value only for a whole number from 0 to `hi`. Empty text, other text, negative and
    // too large numbers give none, so that a caller never stores a truncated byte.
    auto number = [](const DataTable& t, int row, const char* column, std::int64_t hi) -> std::optional<std::int64_t> {
        const auto n = parseDecimal(t.value(row, column).toString().trimmed());
        if (n && *n >= 0 && *n <= hi) return n;
        return std::nullopt;
    };
    rows(kMotionGrid, [&](DataTable& t, int i, WirelessDeviceRecord& d) {
        if (!motionKind(d, tundel)) return;
        std::uint8_t* b = blockOf(d);
        if (const auto n = number(t, i, "pirSensTab28", 255)) b[1] = std::uint8_t(*n);
        else t.setValue(i, "pirSensTab28", QString::number(b[1]));
        // boxByte keeps a stored non-zero value such as 4 while the box stays ticked, instead of
        // turning it into 1.
        b[6] = boxByte(b[6], t.isYes(i, t.columnIndex("ledIndicEnabledTab28")));
    });
    rows(kKeypadGrid, [&](DataTable& t, int i, WirelessDeviceRecord& d) {
        if (!keypadKind(d, tundel)) return;
        std::uint8_t* b = blockOf(d);
        if (const auto n = number(t, i, "BackLigthTab", 255)) b[6] = std::uint8_t(*n);
        else t.setValue(i, "BackLigthTab", QString::number(b[6]));
        b[8] = boxByte(b[8], t.isYes(i, t.columnIndex("BellTab")));
        if (const auto on = tundel ? firstZoneOn(wirelessDeviceId(d)) : std::nullopt) b[1] = boxByte(b[1], *on);
    });
    rows(kSmokeGrid, [&](DataTable& t, int i, WirelessDeviceRecord& d) {
        if (!smokeKind(d, newer, layout)) return;
        std::uint8_t* b = blockOf(d);
        if (wirelessKind(d) == 0x15) {
            if (const auto n = number(t, i, "SirenaTimeT41", 255)) b[19] = std::uint8_t(*n);
            else t.setValue(i, "SirenaTimeT41", QString::number(b[19]));
        } else if (const auto n = number(t, i, "SirenaTimeT41", 65535)) {
            // Low byte first, as the load reads it: 300 is stored as 2C 01.
            b[2] = std::uint8_t(*n & 0xFF);
            b[3] = std::uint8_t(*n >> 8);
        } else t.setValue(i, "SirenaTimeT41", QString::number(std::uint16_t(b[2] | (b[3] << 8))));
    });
    rows(kRepeaterGrid, [&](DataTable& t, int i, WirelessDeviceRecord& d) {
        if (!repeaterKind(d, newer)) return;
        std::uint8_t* b = blockOf(d);
        // Only bit 0 is the repeater switch; the other bits of the byte are kept.
        b[2] = std::uint8_t(t.isYes(i, t.columnIndex("RepeaterOnT31")) ? b[2] | 1 : b[2] & ~1);
    });
    rows(kTemperatureGrid, [&](DataTable& t, int i, WirelessDeviceRecord& d) {
        if (!temperatureKind(d, tundel)) return;
        std::uint8_t* b = blockOf(d);
        const int c = t.columnIndex(QStringLiteral("TempCfgT35"));
        // A cell without a code is compared with the shown names. If none fits, type stays -1 and
        // the stored sensor type is kept.
        const QVariant code = t.code(i, c);
        int type = code.isValid() ? code.toInt() : -1;
        if (!code.isValid())
            for (int k = 0; k <= 2; ++k)
                if (t.value(i, c).toString() == sensorTypeText(k)) type = k;
        if (type >= 0 && type <= 2) b[17] = std::uint8_t(type);
        // The beta is stored only when its text parses; an NTC sensor shows the stored one again.
        if (const auto n = number(t, i, "TempBetaT35", 65535)) {
            // A sensor that is not NTC shows "--", which does not parse, so its stored beta
            // survives and is shown again if the type returns to NTC.
            b[3] = std::uint8_t(*n & 0xFF);
            b[4] = std::uint8_t(*n >> 8);
        } else if (b[17] == kNtc) {
            t.setValue(i, "TempBetaT35", QString::number(b[3] | (b[4] << 8)));
        }
    });
}

namespace {

// Rebuilds the wireless-zone, output and virtual-zone tables and then the settings grids from the
// image. Every row carries a label, "Z" or "C" with the record number starting at 1; saving relies
// on that label and not on the row position, because records that are not listed leave gaps.
template <typename Main>
void loadWirelessTables(DataSet* ds_, const Main& m, int layout, bool velmora) {
    DataTable* zones = ds_ ? ds_->table(QStringLiteral("Table2")) : nullptr;
    DataTable* outputs = ds_ ? ds_->table(QStringLiteral("Table3")) : nullptr;
    DataTable* virt = ds_ ? ds_->table(QStringLiteral("Table18")) : nullptr;
    // Velmora layout 0 has a shorter feature set: Latin-1 names, no outputs, and wireless zones
    // that are recognised by their device slot.
    const bool oldest = velmora && layout == 0;
    const bool partitions = !velmora || layout >= 9;
    // Only this many zone records are in use on the layout. It has to agree with zoneCountOf, or a
    // row shown here would be refused when it is saved.
    const int zoneCount = velmora ? (layout == 0 ? 17 : layout == 1 ? 33 : 34) : 34;
    if (zones) {
        zones->clear();
        for (int z = 0; z < zoneCount; ++z) {
            const auto& r = m.Zones[z];
            // Kind 2 marks a wireless zone. Layout 0 is judged by the slot instead: any of the 16
            // device slots makes the zone wireless.
            const bool wireless = oldest ? r.DeviceSlot < 16 : r.Kind == 2;
            if (!wireless) continue;
            const int i = zones->addRow();
            // A slot outside the device list leaves the id blank, which avoids reading past the 16
            // records. The channel shown is the slot plus 1.
            zones->setValue(i, "Device ID", r.DeviceSlot < 16 ? deviceIdText(m.Devices[r.DeviceSlot]) : QString());
            zones->setValue(i, "Channel No.", QString::number(int(r.DeviceSlot) + 1));
            zones->setValue(i, "Zone Name", nameOf(r.Name, sizeof(r.Name), !oldest));
            zones->setValue(i, "Tamper Name", nameOf(r.TamperName, sizeof(r.TamperName), !oldest));
            zones->setValue(i, "Zone Number", QStringLiteral("Z%1").arg(z + 1));
            zones->setValue(i, "Status", r.Enabled != 0);
            // An unknown type is shown as type 0 so that the name table is not read out of range.
            const int type = r.ZoneType < 6 ? r.ZoneType : 0;
            putChoice(*zones, i, "Zone Type", texts::translate(kZoneTypes[type]), type);
            // Type 3 is the only one with an entry delay. The "--" of the others does not parse
            // when it is saved, so their stored delay is kept.
            zones->setValue(i, "Entry Delay, ms", r.ZoneType == 3 ? QString::number(r.EntryDelay) : QStringLiteral("--"));
            if (partitions) {
                const int p = r.Partition == 1 ? 1 : 0;
                putChoice(*zones, i, "Partition", texts::translate(kPartitions[p]), p);
                zones->setValue(i, "ForceTab", forceBit(m.ForceArm, z));
                zones->setValue(i, "StayTab", r.Stay != 0);
            }
        }
    }
    if (outputs) {
        outputs->clear();
        // Only layouts after 0 fill the output table; on layout 0 it is just cleared.
        if (!oldest)
            for (int o = 0; o < 32; ++o) {
                const WirelessOutputRecord& r = m.Outputs[o];
                // 255 marks an output record that is free.
                if (r.DeviceSlot == 255) continue;
                const int i = outputs->addRow();
                outputs->setValue(i, "Device ID", r.DeviceSlot < 16 ? deviceIdText(m.Devices[r.DeviceSlot]) : QString());
                outputs->setValue(i, "Output Number", QStringLiteral("C%1").arg(o + 1));
                outputs->setValue(i, "Output Name", nameOf(r.Name, sizeof(r.Name), true));
                putChoice(*outputs, i, "Type", texts::translate(kOutputTypes[r.Type == 1 ? 1 : 0]), r.Type == 1 ? 1 : 0);
                outputs->setValue(i, "Channel", QString::number(int(r.DeviceSlot) + 1));
                // State 0 is ON and every other value is shown as OFF.
                putChoice(*outputs, i, "Status", texts::translate(kOnOff[r.State == 0 ? 0 : 1]), r.State == 0 ? 0 : 1);
            }
    }
    if (virt) {
        virt->clear();
        for (int z = 0; z < zoneCount; ++z) {
            const auto& r = m.Zones[z];
            // Kind 5 marks a virtual zone, as addVirtualZone sets it.
            if (r.Kind != 5) continue;
            const int i = virt->addRow();
            virt->setValue(i, "Number", QStringLiteral("Z%1").arg(z + 1));
            virt->setValue(i, "ZoneName", nameOf(r.Name, sizeof(r.Name), true));
            putChoice(*virt, i, "Status", texts::translate(kOnOff[r.Enabled ? 0 : 1]), r.Enabled ? 0 : 1);
            const int type = r.ZoneType < 6 ? r.ZoneType : 0;
            putChoice(*virt, i, "Type", texts::translate(kZoneTypes[type]), type);
            virt->setValue(i, "DelayTime", r.ZoneType == 3 ? QString::number(r.EntryDelay) : QStringLiteral("--"));
            // The remove box is a page-only mark that deleteVirtualZones reads; it has no place in
            // the image.
            virt->setValue(i, "Remove", false);
        }
    }
    loadWirelessKindGrids(ds_, m.Devices, layout, velmora ? KindGridModel::Velmora : KindGridModel::Sokira);
}

// Number of zone records in use: 17, 33 or 34 on Velmora layouts 0, 1 and later, and 34 on the
// Sokira. Row labels above it are refused.
template <typename Main> int zoneCountOf(int layout, bool velmora) {
    return velmora ? (layout == 0 ? 17 : layout == 1 ? 33 : 34) : 34;
}

// One zone row back into its record ("Z" + n): names, enabled, type and a Delay's typed delay.
template <typename Main>
void saveZoneRow(Main& m, DataTable& t, int i, const char* numberCol, const char* nameCol, const char* tamperCol,
                 const char* typeCol, const char* delayCol, bool enabled, int layout, bool velmora) {
    const bool oldest = velmora && layout == 0;
    // "Z12" gives 12 and so record 11. A label that is no number gives 0 and the row is ignored.
    const int n = labelNumber(t.value(i, numberCol).toString());
    if (n < 1 || n > zoneCountOf<Main>(layout, velmora)) return;
    auto& r = m.Zones[n - 1];
    putName(r.Name, sizeof(r.Name), t.value(i, nameCol).toString(), !oldest);
    // Virtual zones pass no tamper column, so their stored tamper name is left alone.
    if (tamperCol) putName(r.TamperName, sizeof(r.TamperName), t.value(i, tamperCol).toString(), !oldest);
    r.Enabled = enabled ? 1 : 0;
    // On layout 0 the rows save only the names and the enabled byte.
    if (oldest) return;
    const int type = choiceOf(t, i, typeCol, kZoneTypes);
    if (type >= 0 && type < 6) r.ZoneType = std::uint8_t(type);
    // Tests the type that was just stored, so a row changed to Delay has its typed delay saved in
    // the same pass. A delay that is refused leaves the old one.
    if (r.ZoneType == 3) {
        const auto d = parseDecimal(t.value(i, delayCol).toString());
        if (d && *d >= 0 && *d <= fieldMaxOf(r.EntryDelay)) r.EntryDelay = decltype(r.EntryDelay)(*d);
    }
}

// Stores the virtual-zone rows by label without testing the record's kind. Rows whose record has
// become a wireless zone must therefore be removed first, which mergeReread does. A status other
// than ON, or one that is not recognised, stores the zone as disabled.
template <typename Main>
void saveVirtualZones(DataSet* ds_, Main& m, int layout, bool velmora) {
    if (DataTable* t = ds_ ? ds_->table(QStringLiteral("Table18")) : nullptr)
        for (int i = 0; i < t->rowCount(); ++i)
            saveZoneRow(m, *t, i, "Number", "ZoneName", nullptr, "Type", "DelayTime", choiceOf(*t, i, "Status", kOnOff) == 0,
                        layout, velmora);
}

// Writes the tables back into the image: wireless zones, virtual zones, outputs, settings grids
// and finally the supervision times. Records without a row are not touched by the table steps.
template <typename Main>
void saveWirelessTables(DataSet* ds_, Main& m, int layout, bool velmora, const NstSource& nst) {
    const bool oldest = velmora && layout == 0;
    const bool partitions = !velmora || layout >= 9;
    const int zoneCount = zoneCountOf<Main>(layout, velmora);
    if (DataTable* t = ds_ ? ds_->table(QStringLiteral("Table2")) : nullptr)
        for (int i = 0; i < t->rowCount(); ++i) {
            saveZoneRow(m, *t, i, "Zone Number", "Zone Name", "Tamper Name", "Zone Type", "Entry Delay, ms",
                        t->isYes(i, t->columnIndex("Status")), layout, velmora);
            const int n = labelNumber(t->value(i, "Zone Number").toString());
            // saveZoneRow skips a bad label by itself, so the range is tested again here before
            // the partition, stay and force values are stored.
            if (!partitions || n < 1 || n > zoneCount) continue;
            auto& r = m.Zones[n - 1];
            r.Stay = boxByte(r.Stay, t->isYes(i, t->columnIndex("StayTab")));
            // A first-partition byte other than 0 stays as it is.
            const int p = choiceOf(*t, i, "Partition", kPartitions);
            if (p == 1) r.Partition = 1;
            else if (p == 0 && r.Partition == 1) r.Partition = 0;
            putForceBit(m.ForceArm, n - 1, t->isYes(i, t->columnIndex("ForceTab")));
        }
    saveVirtualZones(ds_, m, layout, velmora);
    // Layout 0 has no outputs, so its records are left alone even if the table has rows.
    if (DataTable* t = ds_ && !oldest ? ds_->table(QStringLiteral("Table3")) : nullptr)
        for (int i = 0; i < t->rowCount(); ++i) {
            const int n = labelNumber(t->value(i, "Output Number").toString());
            if (n < 1 || n > 32) continue;
            WirelessOutputRecord& r = m.Outputs[n - 1];
            putName(r.Name, sizeof(r.Name), t->value(i, "Output Name").toString());
            const int type = choiceOf(*t, i, "Type", kOutputTypes);
            // An unrecognised type gives -1 and keeps the stored one.
            if (type >= 0) r.Type = std::uint8_t(type);
            const int state = choiceOf(*t, i, "Status", kOnOff);
            // OFF writes 8 only if the output was ON before. Another non-zero state already counts
            // as OFF and keeps its value.
            if (state == 0) r.State = 0;
            else if (state == 1 && r.State == 0) r.State = 8;
        }
    saveWirelessKindGrids(ds_, m.Devices, layout, velmora ? KindGridModel::Velmora : KindGridModel::Sokira);
    // Supervision times from the wireless window, but not for key-fobs (not supervised) nor for
    // the device just enrolled; whole seconds, so a stored time in the same second stays.
    if (nst.approvedSeconds)
        for (WirelessDeviceRecord& d : m.Devices) {
            if (emptySlot(d) || isKind(d, {0x09, 0x0C, 0x12})) continue;
            const QString id = wirelessDeviceId(d);
            // After an enrolment the new device keeps the time the panel gave it, since the
            // window's time for it could be older.
            if (nst.readPurpose == 2 && id.compare(nst.activeId, Qt::CaseInsensitive) == 0) continue;
            // Zero or less means that there is no time to store.
            const int seconds = nst.approvedSeconds(id);
            // A stored 90500 ms counts as 90 s, so an approved 90 s leaves it alone, while 120 s
            // stores 120000. The upper limit of 2147483 s keeps the product within 32 bits.
            if (seconds > 0 && seconds != d.SupervisionMs / 1000 && seconds <= std::numeric_limits<std::int32_t>::max() / 1000)
                d.SupervisionMs = seconds * 1000;
        }
}

// The re-read merges: after an enrolment (2) or a radar refresh (5) virtual-zone rows whose record
// has become a wireless zone go; after a removal (3) the removed device's zone and output records
// are freed and their rows go. True when the tables were merged (and are to be saved back).
template <typename Main>
bool mergeReread(DataSet* ds, Main& m, int layout, bool velmora, int purpose, const QString& activeId) {
    const int zoneCount = zoneCountOf<Main>(layout, velmora);
    if (purpose == 2 || purpose == 5) {
        if (DataTable* t = ds ? ds->table(QStringLiteral("Table18")) : nullptr)
            for (int i = t->rowCount() - 1; i >= 0; --i) {
                // The rows are walked from the last to the first, so a removal does not shift the
                // ones still to be tested.
                const int n = labelNumber(t->value(i, "Number").toString());
                if (n >= 1 && n <= zoneCount && m.Zones[n - 1].Kind == 2) t->removeRow(i);
            }
        // True even when no row was removed: the tables still hold the values on the page, which
        // must go into the newly read image before the reload replaces them.
        return true;
    }
    // With any other purpose the tables are simply reloaded from the image.
    if (purpose != 3) return false;
    const QString id = activeId.trimmed();
    auto freeRows = [&](const char* table, const char* number, bool zones) {
        DataTable* t = ds ? ds->table(QString::fromLatin1(table)) : nullptr;
        // Rows without a known device have a blank id. An empty search id would match and free
        // them all, so it stops here.
        if (!t || id.isEmpty()) return;
        for (int i = t->rowCount() - 1; i >= 0; --i) {
            if (t->value(i, "Device ID").toString().compare(id, Qt::CaseInsensitive) != 0) continue;
            const int n = labelNumber(t->value(i, number).toString());
            // 255 in both bytes marks a record as free: addVirtualZone looks for that kind, and
            // the output table skips that slot.
            if (zones && n >= 1 && n <= zoneCount) m.Zones[n - 1].DeviceSlot = m.Zones[n - 1].Kind = 255;
            if (!zones && n >= 1 && n <= 32) m.Outputs[n - 1].DeviceSlot = m.Outputs[n - 1].Kind = 255;
            t->removeRow(i);
        }
    };
    freeRows("Table2", "Zone Number", true);
    freeRows("Table3", "Output Number", false);
    return true;
}

} // namespace

// ---------------- shared ----------------

WirelessPageSections::WirelessPageSections(ControlAccess& controls, DataSet* dataSet, WirelessSectionEnv env)
    : c_(controls), ds_(dataSet), env_(std::move(env)) {}

WirelessPageSections::~WirelessPageSections() = default;

// Built anew for each map run, so that the rows are chosen by the layout and feature level the
// device record has at that moment.
BindContext WirelessPageSections::bind() const {
    BindContext b;
    const DevicePageRecord& r = env_.record();
    b.where.layout = r.LayoutIndex;
    b.where.featureLevel = r.FeatureLevel;
    // The same base that nameOf and putName use, so map texts and table texts are encoded alike.
    b.unicodeBase = 1040;
    b.nationalFormat = nationalPhones();
    return b;
}

// Sets the visibility of the rows and then loads their values, both under the same layout and
// feature level.
void WirelessPageSections::loadMap(std::span<const ControlMapRow> rows) {
    applyVisibility(rows, c_, bind().where);
    loadRows(rows, bytes(), c_, bind());
}

void WirelessPageSections::saveMap(std::span<const ControlMapRow> rows) { saveRows(rows, bytes(), c_, bind()); }

// Can give null, without a data set for one, so callers test the result and skip their table part.
DataTable* WirelessPageSections::table(const char* name) const {
    return ds_ ? ds_->table(QString::fromLatin1(name)) : nullptr;
}

// Two bytes hold three modes: both zero is off, zero days with hours n is an hourly period, and
// days of 1 or more is a period in days with `hours` as the hour's position in the list. So (0, 6)
// shows a period of 6 hours, and (2, 14) shows 2 days with hour entry 14.
void WirelessPageSections::loadPeriodicTest(std::uint8_t days, std::uint8_t hours) {
    c_.setChecked(wn::kTestDisabled, days == 0 && hours == 0);
    c_.setChecked(wn::kTestHourly, days == 0 && hours != 0);
    c_.setChecked(wn::kTestDaily, days != 0);
    // When the test is off, or the stored hours are above 100, the box gets 11 so that it holds a
    // valid number if the user switches to hourly.
    if (days == 0) c_.setText(wn::kTestHours, QString::number(hours >= 1 && hours <= 100 ? hours : 11));
    else {
        c_.setText(wn::kTestDays, QString::number(days >= 1 ? days : 1));
        c_.setIndex(wn::kTestHour, hours < c_.items(wn::kTestHour).size() ? hours : 11);
    }
}

// Reverse of loadPeriodicTest. A refused number leaves both bytes as they were, so the stored mode
// does not change either, and the box shows the stored number again.
void WirelessPageSections::savePeriodicTest(std::uint8_t& days, std::uint8_t& hours) {
    if (c_.checked(wn::kTestDisabled)) {
        days = 0;
        hours = 0;
    } else if (c_.checked(wn::kTestHourly)) {
        const auto n = parseDecimal(c_.text(wn::kTestHours));
        // Zero must be refused, because zero days with zero hours is the code for a disabled test.
        if (n && *n >= 1 && *n <= 100) {
            days = 0;
            hours = std::uint8_t(*n);
        } else c_.setText(wn::kTestHours, QString::number(hours));
    } else if (c_.checked(wn::kTestDaily)) {
        const auto n = parseDecimal(c_.text(wn::kTestDays));
        if (n && *n >= 1 && *n <= 255) {
            days = std::uint8_t(*n);
            // With no hour selected the index is -1 and hour 0 is stored. That does not read as
            // disabled, since days is at least 1 here.
            hours = std::uint8_t(std::max(0, c_.index(wn::kTestHour)));
        } else c_.setText(wn::kTestDays, QString::number(days));
    }
}

// The stored byte is a position in the language combo.
void WirelessPageSections::loadLanguages(std::uint8_t stored, const QString& list) {
    // Only a device read refills the list; a page show or a file load leaves the combo as it is.
    if (!loading()) {
        setFieldText(env_.record().SmsLanguageList, list.toStdString());
        if (env_.refillLanguages) env_.refillLanguages();
    }
    // Counted after the refill, so the new list decides whether the stored position exists. A
    // position past the end selects the first entry.
    const int n = int(c_.items(wn::kLanguage).size());
    c_.setIndex(wn::kLanguage, stored < n ? stored : 0);
}

// Stores the password and derives the password state: 1 for the factory password, 3 when the first
// user has a phone number, otherwise 2. It reads and may replace the first user's phone, so the
// user phones must be stored before this call.
void WirelessPageSections::saveSmsPassword(char (&field)[5], char (&user1)[20], std::uint8_t& state) {
    const QString pw = c_.text(wn::kSmsPassword);
    setText(field, pw.toLatin1());
    // Without a configured factory password no entry counts as the factory one, not even an empty
    // box.
    if (!env_.factorySmsPassword.isEmpty() && pw == env_.factorySmsPassword) {
        std::memset(user1, 0, sizeof(user1));
        // '#' marks a user without a phone number. The grid row is blanked as well, so that the
        // next save does not bring the old number back.
        user1[0] = '#';
        if (DataTable* t = table("Table37"); t && t->rowCount() > 0) t->setValue(0, "UserPhoneT37", QString());
        state = 1;
    } else {
        state = user1[0] != 0 && user1[0] != '#' ? 3 : 2;
    }
}

void WirelessPageSections::loadKeypadCodes(const char (&codes)[10][6]) {
    DataTable* t = table("Table36");
    if (!t) return;
    // The table is resized only when its size is wrong, so names already in it survive a reload of
    // the codes.
    if (t->rowCount() != 10) {
        t->setRowCount(10);
        for (int i = 0; i < 10; ++i) t->setValue(i, "NoT36", QString::number(i + 1));
    }
    for (int i = 0; i < 10; ++i) {
        t->setValue(i, "CodeT36", textOf(codes[i]));
        // The names are not part of the image. A blank one gets a default made of the tool text
        // and the code's number.
        if (t->value(i, "NameT36").toString().isEmpty())
            t->setValue(i, "NameT36", texts::tool(167) + QStringLiteral(" %1").arg(i + 1));
    }
}

void WirelessPageSections::saveKeypadCodes(char (&codes)[10][6]) {
    DataTable* t = table("Table36");
    if (!t) return;
    // At most four characters of each code are stored, although the field has six bytes. Rows
    // missing from the table keep their stored codes.
    for (int i = 0; i < 10 && i < t->rowCount(); ++i) setText(codes[i], t->value(i, "CodeT36").toString().left(4).toLatin1());
}

// Fills two tables of eight rows, one with the actions and one with the schedulers they refer to.
// If either table is missing, neither is filled.
void WirelessPageSections::loadSchedulers(const WirelessSchedulerAction (&actions)[8],
                                          const WirelessScheduler (&schedulers)[8]) {
    DataTable* a = table("Table24");
    DataTable* s = table("Table25");
    if (!a || !s) return;
    a->setRowCount(8);
    s->setRowCount(8);
    static const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 8; ++i) {
        const WirelessSchedulerAction& act = actions[i];
        a->setValue(i, "NoTab", QString::number(i + 1));
        a->setValue(i, "ActionTab", act.Action < 3 ? texts::translate(kActions[act.Action]) : QString());
        // An unknown action has neither text nor code, and saveSchedulers then stores 0, "No
        // Control".
        a->setCode(i, a->columnIndex("ActionTab"), act.Action < 3 ? QVariant(int(act.Action)) : QVariant());
        a->setValue(i, "EventTab", act.Event == 0 ? texts::translate("Scheduler Event") : QString());
        // The scheduler number is stored from 0 and shown from 1. A value above 7 is shown as 1.
        a->setValue(i, "SchedulerTab", QString::number(act.Scheduler < 8 ? act.Scheduler + 1 : 1));
        const WirelessScheduler& sc = schedulers[i];
        s->setValue(i, "NumberTab", QString::number(i + 1));
        s->setValue(i, "StatusTab", sc.Enabled != 0);
        s->setValue(i, "HourTab", QStringLiteral("%1").arg(sc.Hour, 2, 10, QLatin1Char('0')));
        s->setValue(i, "MinutesTab", QStringLiteral("%1").arg(sc.Minute, 2, 10, QLatin1Char('0')));
        // Bit 0 is Monday, so 0x1F ticks Monday to Friday.
        for (int d = 0; d < 7; ++d) s->setValue(i, kDays[d], bool((sc.Days >> d) & 1));
    }
}

// Writes both tables back in the form loadSchedulers reads. The action table is stored first and
// the scheduler table after it, each only for the rows it has.
void WirelessPageSections::saveSchedulers(WirelessSchedulerAction (&actions)[8], WirelessScheduler (&schedulers)[8]) {
    DataTable* a = table("Table24");
    DataTable* s = table("Table25");
    if (!a || !s) return;
    static const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 8 && i < a->rowCount(); ++i) {
        const QVariant code = a->code(i, a->columnIndex("ActionTab"));
        int action = 0;
        if (code.isValid()) action = code.toInt();
        else {
            // Without a code the shown text is compared with the translated names; no match leaves
            // action 0.
            const QString shown = a->value(i, "ActionTab").toString();
            for (int k = 0; k < 3; ++k)
                if (shown == texts::translate(kActions[k])) action = k;
        }
        actions[i].Action = std::uint8_t(action >= 0 && action < 3 ? action : 0);
        // The scheduler event is the only one the page knows, so a different stored event is
        // replaced.
        actions[i].Event = 0;
        // Text that does not parse counts as scheduler 1, and a number outside 1 to 8 is stored as
        // the first one too.
        const int n = int(parseDecimal(a->value(i, "SchedulerTab").toString()).value_or(1));
        actions[i].Scheduler = std::uint8_t(n >= 1 && n <= 8 ? n - 1 : 0);
    }
    for (int i = 0; i < 8 && i < s->rowCount(); ++i) {
        WirelessScheduler& sc = schedulers[i];
        sc.Enabled = s->isYes(i, s->columnIndex("StatusTab")) ? 1 : 0;
        // Text that does not parse keeps the stored hour or minute, while a number out of range is
        // moved to the nearest limit: 25 hours become 23.
        const auto h = parseDecimal(s->value(i, "HourTab").toString());
        const auto m = parseDecimal(s->value(i, "MinutesTab").toString());
        if (h) sc.Hour = std::uint8_t(std::clamp<std::int64_t>(*h, 0, 23));
        if (m) sc.Minute = std::uint8_t(std::clamp<std::int64_t>(*m, 0, 59));
        std::uint8_t days = 0;
        // The day byte is rebuilt from the seven boxes, so bit 7 is always stored as 0.
        for (int d = 0; d < 7; ++d) days |= s->isYes(i, s->columnIndex(kDays[d])) ? std::uint8_t(1u << d) : 0;
        sc.Days = days;
    }
}

// The state in the record is 0 for off, 2 for TCP and 3 for UDP. Only a device read sets it here,
// so a page show or a file load does not hide what the panel was last known to use.
void WirelessPageSections::loadMsState(bool msOn, int protocol) {
    if (loading()) return;
    env_.record().MsState = !msOn ? 0 : protocol == 1 ? 3 : 2;
}

// Raises the restart notice when the protocol differs from the one in the record: state 3 now
// stored as TCP, or state 2 now stored as UDP. An old notice is cleared first. A previous state of
// 0 raises none.
void WirelessPageSections::saveMsState(bool msOn, int protocol) {
    DevicePageRecord& r = env_.record();
    if (env_.restartNotification) {
        env_.restartNotification(false);
        if ((protocol == 0 && r.MsState == 3) || (protocol == 1 && r.MsState == 2)) env_.restartNotification(true);
    }
    // Must follow the comparison above, which needs the previous state.
    if (!loading()) r.MsState = !msOn ? 0 : protocol == 1 ? 3 : 2;
}

// Accepts a whole number from `lo` to `hi`, both included. Otherwise `value` is untouched and the
// result is false, upon which the callers show the stored value again.
bool WirelessPageSections::numberBox(const QString& box, std::int64_t lo, std::int64_t hi, std::int64_t& value) {
    const auto n = parseDecimal(c_.text(box));
    if (n && *n >= lo && *n <= hi) {
        value = *n;
        return true;
    }
    return false;
}

// Shows one decimal: 12.34 gives "12.3".
void WirelessPageSections::floatBox(const QString& box, float value) {
    c_.setText(box, QString::asprintf("%2.1f", double(value)));
}

// The notice is raised when the cloud box is now off but the record says the cloud was on. It is
// cleared first, so an earlier save leaves no stale notice.
void WirelessPageSections::saveCloudNotice() {
    if (!env_.cloudNotice) return;
    env_.cloudNotice(false);
    if (!c_.checked(wn::kCloudEnabled) && env_.record().CloudState) env_.cloudNotice(true);
}

// Empties one of the three lists in the record and then refills its log view, so the view never
// shows the old entries. Other list numbers are ignored.
void WirelessPageSections::clearContactIdLog(int list) {
    if (list < 0 || list > 2) return;
    DevicePageRecord& r = env_.record();
    std::memset(r.ContactIdLists[list], 0, sizeof(r.ContactIdLists[list]));
    if (env_.fillContactIdLog) env_.fillContactIdLog(list, 100);
}

// Gathers what saveWirelessTables needs for the supervision times, including the read purpose and
// active id by which a newly enrolled device is left out.
NstSource WirelessPageSections::nstSource() const {
    return {env_.approvedNstSeconds, readPurpose(), env_.activeRfId ? env_.activeRfId() : QString()};
}

// Shows a device tab only when a used slot holds a device of its kinds. The kind lists must match
// those of the settings grids, or a filled grid could sit behind a hidden tab.
void WirelessPageSections::showPeripheralTabs(std::span<const WirelessDeviceRecord> devices, bool keyfobs, bool sokira,
                                              bool tundel) {
    auto any = [&](std::initializer_list<int> kinds) {
        return std::any_of(devices.begin(), devices.end(), [&](const WirelessDeviceRecord& d) {
            return !emptySlot(d) && isKind(d, kinds);
        });
    };
    showTab("tpWirelessPeripheralKeyfobs", keyfobs && any({0x09, 0x0C, 0x12}));
    showTab("tpWirelessPeripheralKeyboards", any({0x03}) || (tundel && any({0x1A})));
    showTab("tpWirelessPeripheralPir", any({0x02, 0x10}) || (tundel && any({0x1B})));
    showTab("tpWirelessPeripheralSirens", any({0x06, 0x0A, 0x0D, 0x17}));
    showTab("tpWirelessPeripheralSmoke", sokira && layout() >= 1 && any({0x0B, 0x15}));
    showTab("tpWirelessPeripheralRepeaters", sokira && any({0x11}));
    // The LED option can be changed only while a siren of kind 0x0A is enrolled.
    c_.setEnabled(QStringLiteral("chkWlSirenLed"), any({0x0A}));
}

// ---------------- Velmora ----------------

VelmoraPageSections::VelmoraPageSections(ConfigStructureMAIN_Velmora& main, ControlAccess& controls, DataSet* dataSet,
                                         WirelessSectionEnv env)
    : WirelessPageSections(controls, dataSet, std::move(env)), main_(main) {}

std::vector<std::span<const ControlMapRow>> VelmoraPageSections::maps() const {
    return {kVelmoraMain, kVelmoraManagement, kVelmoraZones, kVelmoraMs, kVelmoraSystem, kVelmoraCloud};
}

// Applies the visibility of all maps and tabs for the current layout without loading any value.
// The tab limits repeat the layout ranges of the map rows.
void VelmoraPageSections::applyLayout() {
    const int l = layout();
    for (auto m : maps()) applyVisibility(m, c_, bind().where);
    showTab("tpWirelessZonesVirtual", l >= 4);
    showTab("tpWirelessScheduler", l >= 6);
    showTab("tpWirelessManagementCodes", l >= 9);
    showTab("tpWirelessSystemPlumet", l == 7 || l == 8 || l == 10);
    showTab("tpWirelessSystemGprs", l >= 3);
    showTab("tpWirelessMsIpServer1", l >= 3);
    showTab("tpWirelessOutputs", l >= 1);
    c_.setVisible(QStringLiteral("gbWlSirenOptions"), l >= 4);
    // Comes after the maps, whose row shows this box on every layout from 3, so that the narrower
    // rule wins.
    showVoiceBackup();
}

// The voice-calls backup is offered only while the IP network is the primary communication.
void VelmoraPageSections::showVoiceBackup() {
    // Entry 0 of the primary channel combo is the IP network.
    c_.setVisible(QStringLiteral("chkWlVoiceBackup"), layout() >= 3 && c_.index(wn::kPrimaryComm) == 0);
}

// Purpose 1 is a full read and loads every section. Any other purpose refreshes only the wireless
// lists and the keypad codes, so entries in the remaining controls are not overwritten.
void VelmoraPageSections::loadAll(int readPurpose) {
    if (readPurpose != 1) {
        RFlistRefreshVelmora(readPurpose);
        if (layout() >= 9) loadKeypadCodes(main_.KeypadCodes);
        return;
    }
    SecVelmora_MainSettings();
    SecVelmora_Management();
    SecVelmora_ZonesOnBoard();
    SecVelmora_MSSettings();
    SecVelmora_Scheduler();
    SecVelmora_System();
    SecVelmora_Keyboards();
    SecVelmora_Plumet();
    RFlistRefreshVelmora(readPurpose);
    // Last, because the voice backup rule reads the primary channel that the sections have just
    // loaded.
    applyLayout();
}

// Collects the whole page into the image. The sections test the layout themselves, so every one
// can be called on all layouts.
void VelmoraPageSections::saveAll() {
    SecVelmora_MainSettingsSAVE();
    SecVelmora_ManagementSAVE();
    SecVelmora_ZonesOnBoardSAVE();
    RF_modul_save();
    if (env_.saveWirelessTables) env_.saveWirelessTables();
    SecVelmora_MSSettingsSAVE();
    SecVelmora_SchedulerSAVE();
    SecVelmora_SystemSAVE();
    SecVelmora_KeyboardsSAVE();
    SecVelmora_PlumetSAVE();
}

void VelmoraPageSections::RFtablesRefreshVelmora() { loadWirelessTables(ds_, main_, layout(), true); }

// Saves the wireless tables together with the supervision times approved in the wireless window.
void VelmoraPageSections::RF_modul_save() {
    saveWirelessTables(ds_, main_, layout(), true, nstSource());
}

void VelmoraPageSections::SaveVirtualZVelmora() { saveVirtualZones(ds_, main_, layout(), true); }

// After a partial re-read the image is new while the tables still hold the page's values. Outdated
// rows are dropped first, then the tables are saved into the new image, and finally everything is
// loaded from it. Saving before the merge would write old rows over records the panel has just
// changed.
void VelmoraPageSections::RFlistRefreshVelmora(int purpose) {
    if (mergeReread(ds_, main_, layout(), true, purpose, env_.activeRfId ? env_.activeRfId() : QString())) {
        SaveVirtualZVelmora();
        RF_modul_save();
    }
    if (env_.loadWirelessTables) env_.loadWirelessTables(purpose);
    showPeripheralTabs(main_.Devices, layout() >= 4, false);
    // Reloaded last, so the tables show the merged image.
    RFtablesRefreshVelmora();
}

void VelmoraPageSections::SecVelmora_MainSettings() {
    env_.record().UnicodeBase = 1040;
    loadMap(kVelmoraMain);
    c_.setText(wn::kSmsPassword, textOf(main_.SmsPassword));
    // Stored in tenths of a second: 300 shows 30, and so does 305.
    c_.setText(wn::kExitDelay, QString::number(main_.ExitDelay / 10));
    loadPeriodicTest(main_.TestDays, main_.TestHours);
    loadLanguages(main_.SmsLanguage, velmoraSmsLanguages(layout()));
    const DevicePageRecord& r = env_.record();
    // The admin password exists on layout 10, and on layout 9 only with a feature level. Older
    // panels hand their SMS password to the link instead, and only after a device read while the
    // USB page is shown.
    const bool admin = r.LayoutIndex > 9 || (r.LayoutIndex == 9 && r.FeatureLevel);
    if (env_.setFirstPassword && !loading() && env_.usbPageShown && env_.usbPageShown())
        env_.setFirstPassword(admin ? textOf(main_.AdminPassword) : textOf(main_.SmsPassword));
    if (DataTable* t = table("Table37")) {
        t->setRowCount(5);
        for (int i = 0; i < 5; ++i) {
            t->setValue(i, "NrT37", QString::number(i + 1));
            const QString phone = textOf(main_.UserPhones[i]);
            // A phone that begins with '#' is an unused entry and is shown blank.
            t->setValue(i, "UserPhoneT37", phone.startsWith('#') ? QString() : ParseTelNumber(false, phone));
            // User i owns bit i in both words.
            t->setValue(i, "CallAlarmT37", bool((main_.AlarmUsers >> i) & 1));
            t->setValue(i, "AllowArmT37", bool((main_.ArmSmsUsers >> i) & 1));
        }
    }
}

// Stores the main settings. The simple controls go first through the map and the password comes
// last, as it depends on the phones stored in between.
void VelmoraPageSections::SecVelmora_MainSettingsSAVE() {
    saveMap(kVelmoraMain);
    std::int64_t seconds = 0;
    // The limit of the 32-bit maximum divided by 10 keeps the conversion to tenths from
    // overflowing.
    if (numberBox(wn::kExitDelay, 0, std::numeric_limits<std::int32_t>::max() / 10, seconds)) {
        // The page shows whole seconds: a stored value that is not a multiple of 10 keeps its tenths.
        if (seconds != main_.ExitDelay / 10) main_.ExitDelay = std::int32_t(seconds * 10);
    } else c_.setText(wn::kExitDelay, QString::number(main_.ExitDelay / 10));
    savePeriodicTest(main_.TestDays, main_.TestHours);
    // The index is -1 when nothing is selected, and that is stored as the first language.
    main_.SmsLanguage = std::uint8_t(std::max(0, c_.index(wn::kLanguage)));
    if (DataTable* t = table("Table37")) {
        for (int i = 0; i < 5 && i < t->rowCount(); ++i) {
            const QString typed = t->value(i, "UserPhoneT37").toString();
            std::memset(main_.UserPhones[i], 0, 20);
            // A blank cell is stored as "#", the mark the load recognises as no phone.
            setText(main_.UserPhones[i], (typed.trimmed().isEmpty() ? QStringLiteral("#") : ParseTelNumber(false, typed)).toLatin1());
            // Before layout 4 the two user words stay as they were read, whatever the grid shows.
            if (layout() >= 4) {
                const std::uint32_t bit = 1u << i;
                main_.AlarmUsers = t->isYes(i, t->columnIndex("CallAlarmT37")) ? main_.AlarmUsers | bit : main_.AlarmUsers & ~bit;
                main_.ArmSmsUsers = t->isYes(i, t->columnIndex("AllowArmT37")) ? main_.ArmSmsUsers | bit : main_.ArmSmsUsers & ~bit;
            }
        }
    }
    // Must come after the phones: with the factory password it replaces the first one by '#', and
    // otherwise it looks at it to choose the state.
    saveSmsPassword(main_.SmsPassword, main_.UserPhones[0], main_.PasswordState);
}

void VelmoraPageSections::SecVelmora_Management() {
    loadMap(kVelmoraManagement);
    if (layout() >= 9) {
        c_.setText(wn::kAdminPassword, textOf(main_.AdminPassword));
        loadKeypadCodes(main_.KeypadCodes);
    }
}

void VelmoraPageSections::SecVelmora_ManagementSAVE() {
    saveMap(kVelmoraManagement);
    if (layout() >= 9) {
        // Like each text stored with setText, a longer password is cut so that the field keeps its
        // final NUL.
        setText(main_.AdminPassword, c_.text(wn::kAdminPassword).toLatin1());
        saveKeypadCodes(main_.KeypadCodes);
    }
}

void VelmoraPageSections::SecVelmora_ZonesOnBoard() {
    loadMap(kVelmoraZones);
    for (int z = 0; z < 2; ++z) {
        // Only a zone of type 3, Delay, has an editable delay. The others show "-" in a disabled
        // box.
        const bool delay = main_.Zones[z].ZoneType == 3;
        c_.setText(wn::zoneDelay(z + 1), delay ? QString::number(main_.Zones[z].EntryDelay) : QStringLiteral("-"));
        c_.setEnabled(wn::zoneDelay(z + 1), delay);
    }
}

void VelmoraPageSections::SecVelmora_ZonesOnBoardSAVE() {
    // Layouts 0 and 1 have a single on-board zone, so the second record is not given a delay from
    // a hidden box.
    const int zones = layout() >= 2 ? 2 : 1;
    // Has to run before the loop, which tests the zone type the map has just stored. A zone newly
    // set to Delay whose box still shows "-" keeps its stored delay, which then appears in the
    // box.
    saveMap(kVelmoraZones);
    for (int z = 0; z < zones; ++z) {
        if (main_.Zones[z].ZoneType != 3) continue;
        std::int64_t d = 0;
        if (numberBox(wn::zoneDelay(z + 1), 0, std::numeric_limits<std::int32_t>::max(), d)) main_.Zones[z].EntryDelay = std::int32_t(d);
        else c_.setText(wn::zoneDelay(z + 1), QString::number(main_.Zones[z].EntryDelay));
    }
}

void VelmoraPageSections::SecVelmora_MSSettings() {
    QStringList channels = {texts::tool(239), texts::translate("Voice Calls")};
    if (layout() >= 4) channels << QStringLiteral("SMS");
    // The items must be in place before the map selects one by its stored position. SMS is a
    // primary channel from layout 4 only.
    c_.setItems(wn::kPrimaryComm, channels);
    loadMap(kVelmoraMs);
    loadMsState(main_.MsMode != 0, main_.Ip.Protocol);
    if (layout() >= 5) clearContactIdLog();
}

void VelmoraPageSections::SecVelmora_MSSettingsSAVE() {
    // The map comes first, because saveMsState takes the mode and protocol from the image it has
    // just updated.
    saveMap(kVelmoraMs);
    saveMsState(main_.MsMode != 0, main_.Ip.Protocol);
}

void VelmoraPageSections::SecVelmora_Scheduler() {
    // Older layouts have no scheduler tab, and their image is not read as scheduler data.
    if (layout() >= 6) loadSchedulers(main_.SchedulerActions, main_.Schedulers);
}

void VelmoraPageSections::SecVelmora_SchedulerSAVE() {
    if (layout() >= 6) saveSchedulers(main_.SchedulerActions, main_.Schedulers);
}

void VelmoraPageSections::SecVelmora_System() {
    loadMap(kVelmoraSystem);
    floatBox(wn::kIdetect, main_.Idetect);
    floatBox(wn::kIdetectBat, main_.IdetectBat);
}

void VelmoraPageSections::SecVelmora_SystemSAVE() {
    saveMap(kVelmoraSystem);
    // A channel above 5 is stored as 0. The box is read-only, so the user could not correct it.
    if (main_.WirelessChannel > 5) main_.WirelessChannel = 0;
}

// Nothing to do: the keypad settings go through the settings grid of loadWirelessKindGrids and
// saveWirelessKindGrids.
void VelmoraPageSections::SecVelmora_Keyboards() {}
void VelmoraPageSections::SecVelmora_KeyboardsSAVE() {}

void VelmoraPageSections::SecVelmora_Plumet() {
    // Cleared first, so that a file load or a layout without cloud cannot keep the state of an
    // earlier panel. Only a device read on a cloud layout sets it again.
    env_.record().CloudState = 0;
    loadMap(kVelmoraCloud);
    const int l = layout();
    const bool cloud = l == 7 || l == 8 || l == 10;
    if (cloud && !loading()) env_.record().CloudState = main_.CloudEnabled;
    const bool tz = l == 8 || l == 10;
    // The button is shown on the layouts that store a time zone, and only when the stored zone
    // fails the check against the PC's.
    c_.setVisible(wn::kSyncTimeZone, tz && !ValidateGMTbyPC(main_.TimeZone));
}

void VelmoraPageSections::SecVelmora_PlumetSAVE() {
    saveMap(kVelmoraCloud);
    const int l = layout();
    // The notice concerns only layouts with the cloud; on the others the record's state is 0.
    if (l == 7 || l == 8 || l == 10) saveCloudNotice();
}

// ---------------- Sokira ----------------

namespace {

// The SMS-event matrix rows and the Contact ID table rows, in the panels' bit order.
const char* const kSmsEvents[16] = {
    "Tamper Alarm", "Zone Alarm", "Main Power Gone", "Main Power Restore", "Test Event", "System Armed",
    "System Disarmed", "Device Started", "Low Battery", "System Shutdown", "Failed to Arm",
    "Wireless Device Low Battery", "Battery Fault", "Temperature Exceeded", "Temperature Fallen",
    "Temperature Sensor Fault"};

// Row i belongs to bit i of ContactIdEnable and to ContactIdCodes[i], so moving a row would change
// what its box and code stand for. The load takes the shown text of row 17 from the texts table
// instead.
const char* const kCidRows[18] = {
    "Burglary Alarm/Restore", "Main Power Loss/Restore", "Armed/Disarmed by User", "TEST Event",
    "Battery Dead or Missing", "Tamper Fault", "Silent Zone Alarm/Restore", "System Started",
    "24H Zone Alarm/Restore", "Fire Zone Alarm/Restore", "Low Battery", "Temperature Exceeded",
    "Temperature Fallen", "Wireless Signal Loss/Restore", "Armed/Disarmed in STAY mode", "System Shutdown",
    "Armed/Disarmed Automatically", "Zone Bypassed/Activated"};

} // namespace

SokiraPageSections::SokiraPageSections(ConfigStructureMAIN_Sokira& main, ControlAccess& controls, DataSet* dataSet,
                                       WirelessSectionEnv env)
    : WirelessPageSections(controls, dataSet, std::move(env)), main_(main) {}

std::vector<std::span<const ControlMapRow>> SokiraPageSections::maps() const {
    return {kSokiraMain, kSokiraManagement, kSokiraZones, kSokiraMs, kSokiraSystem, kSokiraCloud};
}

// All tabs are present on every Sokira layout except the CSD tab, which starts with layout 1.
void SokiraPageSections::applyLayout() {
    for (auto m : maps()) applyVisibility(m, c_, bind().where);
    showTab("tpWirelessZonesVirtual", true);
    showTab("tpWirelessScheduler", true);
    showTab("tpWirelessManagementCodes", true);
    showTab("tpWirelessManagementNotifications", true);
    showTab("tpWirelessSystemPlumet", true);
    showTab("tpWirelessSystemGprs", true);
    showTab("tpWirelessMsIpServer1", true);
    showTab("tpWirelessOutputs", true);
    showTab("tpWirelessMsStationCsd", layout() >= 1);
    showTab("tpWirelessMsDataMessages", true);
}

// The position in the list is the stored channel code. "N/A" is offered only for backups and
// stands last, so it is entry 3 on layout 0 and entry 4 once CSD is in the list.
QStringList SokiraPageSections::channelItems(bool backup) const {
    QStringList l = {texts::tool(239), texts::translate("Voice Calls"), QStringLiteral("SMS")};
    if (layout() >= 1) l << QStringLiteral("CSD");
    if (backup) l << QStringLiteral("N/A");
    return l;
}

// As on the Velmora, purpose 1 loads the whole page, and each other purpose refreshes only the
// wireless lists so that the rest of the page stays as it is.
void SokiraPageSections::loadAll(int readPurpose) {
    if (readPurpose != 1) {
        RFlistRefreshSokira(readPurpose);
        return;
    }
    SecSokira_MainSettings();
    SecSokira_Management();
    SecSokira_ZonesOnBoard();
    SecSokira_MSSettings();
    SecSokira_Scheduler();
    SecSokira_System();
    SecSokira_Keyboards();
    SecSokira_Plumet();
    RFlistRefreshSokira(readPurpose);
    applyLayout();
}

// Collects the whole page into the image, section by section. The wireless tables go in before the
// window's own tables are saved.
void SokiraPageSections::saveAll() {
    SecSokira_MainSettingsSAVE();
    SecSokira_ManagementSAVE();
    SecSokira_ZonesOnBoardSAVE();
    RF_modul_save_Sokira();
    if (env_.saveWirelessTables) env_.saveWirelessTables();
    SecSokira_MSSettingsSAVE();
    SecSokira_SchedulerSAVE();
    SecSokira_SystemSAVE();
    SecSokira_KeyboardsSAVE();
    SecSokira_PlumetSAVE();
    // Each full save sets bit 0 and keeps the other bits. The section saves called on their own do
    // not set it.
    main_.SaveBits |= 1;
}

namespace {

// Wireless kinds that report a temperature (the temperature-source list).
bool reportsTemperature(const WirelessDeviceRecord& d) {
    return isKind(d, {0x02, 0x10, 0x06, 0x0A, 0x0D, 0x17, 0x05, 0x13, 0x0E, 0x19});
}

// The device record of zone z when it is a wireless zone whose device reports a temperature.
const WirelessDeviceRecord* temperatureDevice(int z, std::span<const int> zoneSlots,
                                              std::span<const WirelessDeviceRecord> devices) {
    // Null for a zone or slot out of range and for a device of another kind, so callers may pass
    // any index, including a stored one that no longer fits.
    if (z < 0 || z >= int(zoneSlots.size())) return nullptr;
    const int slot = zoneSlots[std::size_t(z)];
    if (slot < 0 || slot >= int(devices.size()) || !reportsTemperature(devices[std::size_t(slot)])) return nullptr;
    return &devices[std::size_t(slot)];
}

// The device id of the stored source's zone, or "" (the panel, disabled, or a zone without a
// temperature device).
QString storedTemperatureDevice(std::uint8_t stored, std::span<const int> zoneSlots,
                                std::span<const WirelessDeviceRecord> devices) {
    // 0 stands for the panel and 255 for disabled. Other values are zone indexes from 0: a stored
    // 5 is zone Z6.
    if (stored == 0 || stored == 255) return {};
    const WirelessDeviceRecord* d = temperatureDevice(stored, zoneSlots, devices);
    return d ? wirelessDeviceId(*d) : QString();
}

} // namespace

void WirelessPageSections::loadTemperatureSource(std::uint8_t stored, std::span<const int> zoneSlots,
                                                 std::span<const WirelessDeviceRecord> devices, const char* panelText) {
    // Entry 0 is "disabled", entry 1 the panel itself, and the ids of temperature devices follow.
    // A device that serves several zones is listed once.
    QStringList items = {texts::field("disabledTemp_str"), texts::field(panelText)};
    for (int z = 0; z < int(zoneSlots.size()); ++z)
        if (const WirelessDeviceRecord* d = temperatureDevice(z, zoneSlots, devices))
            if (const QString id = wirelessDeviceId(*d); !items.contains(id)) items << id;
    c_.setItems(wn::kTempSource, items);
    const QString device = storedTemperatureDevice(stored, zoneSlots, devices);
    // A stored zone whose device is gone falls back to the "disabled" entry. Otherwise the entry
    // with the device's id is selected.
    c_.setIndex(wn::kTempSource, stored == 0 ? 1 : device.isEmpty() ? 0 : int(std::max<qsizetype>(0, items.indexOf(device))));
}

void WirelessPageSections::saveTemperatureSource(std::uint8_t& stored, std::span<const int> zoneSlots,
                                                 std::span<const WirelessDeviceRecord> devices) {
    const int idx = c_.index(wn::kTempSource);
    // With nothing selected the stored source is kept.
    if (idx < 0) return;
    if (idx == 0) {
        stored = 255;
        return;
    }
    if (idx == 1) {
        stored = 0;
        return;
    }
    const QString id = c_.items(wn::kTempSource).value(idx);
    // The device shown stays on the zone it was stored with.
    if (id.isEmpty() || id == storedTemperatureDevice(stored, zoneSlots, devices)) return;
    // Stays 255, disabled, when no row of the wireless-zone table carries the chosen id.
    std::uint8_t source = 255;
    if (const DataTable* t = table("Table2"))
        for (int i = 0; i < t->rowCount(); ++i) {
            const int n = labelNumber(t->value(i, "Zone Number").toString());
            // The label counts from 1 and the stored source from 0, so Z6 is stored as 5.
            if (n >= 1 && n <= int(zoneSlots.size()) && t->value(i, "Device ID").toString() == id) source = std::uint8_t(n - 1);
        }
    stored = source;
}

void SokiraPageSections::RFtablesRefreshSokira() {
    loadWirelessTables(ds_, main_, layout(), false);
    // The list of sources is made from the zones and devices, so it is rebuilt each time the
    // wireless tables are.
    loadTemperatureSource(main_.TemperatureSource, wirelessZoneSlots(main_.Zones), main_.Devices, "Sokira_str");
}

void SokiraPageSections::RF_modul_save_Sokira() {
    saveWirelessTables(ds_, main_, layout(), false, nstSource());
    // The source is looked up by device id in the wireless-zone table, so that table has to be
    // filled when this runs.
    saveTemperatureSource(main_.TemperatureSource, wirelessZoneSlots(main_.Zones), main_.Devices);
}

void SokiraPageSections::SaveVirtualZSokira() { saveVirtualZones(ds_, main_, layout(), false); }

// Same order as on the Velmora: drop outdated rows, save the tables into the new image, then
// reload all from it. Here the save also covers the temperature source.
void SokiraPageSections::RFlistRefreshSokira(int purpose) {
    if (mergeReread(ds_, main_, layout(), false, purpose, env_.activeRfId ? env_.activeRfId() : QString())) {
        SaveVirtualZSokira();
        RF_modul_save_Sokira();
    }
    if (env_.loadWirelessTables) env_.loadWirelessTables(purpose);
    showPeripheralTabs(main_.Devices, true, true);
    RFtablesRefreshSokira();
}

void SokiraPageSections::SecSokira_MainSettings() {
    env_.record().UnicodeBase = 1040;
    loadMap(kSokiraMain);
    c_.setText(wn::kSmsPassword, textOf(main_.SmsPassword));
    loadPeriodicTest(main_.TestDays, main_.TestHours);
    loadLanguages(main_.SmsLanguage, QString::fromLatin1(kSokiraSmsLanguages));
    // Every Sokira layout has an admin password, so it is always the one handed to the link. As on
    // the Velmora this happens only after a device read while the USB page is shown.
    if (env_.setFirstPassword && !loading() && env_.usbPageShown && env_.usbPageShown())
        env_.setFirstPassword(textOf(main_.AdminPassword));
    if (DataTable* t = table("Table37")) {
        t->setRowCount(10);
        for (int i = 0; i < 10; ++i) {
            t->setValue(i, "NrT37", QString::number(i + 1));
            // The length is limited to the 17-byte field, so a name without a terminator does not
            // run into the next user's.
            const QByteArray name(reinterpret_cast<const char*>(main_.UserNames[i]), qsizetype(strnlen(reinterpret_cast<const char*>(main_.UserNames[i]), 17)));
            t->setValue(i, "UserNameT37", ZoneNameUnicode(std::string_view(name.constData(), std::size_t(name.size())), 1040));
            const QString phone = textOf(main_.UserPhones[i]);
            t->setValue(i, "UserPhoneT37", phone.startsWith('#') ? QString() : ParseTelNumber(true, phone));
            t->setValue(i, "CallAlarmT37", bool((main_.AlarmCallUsers >> i) & 1));
        }
    }
    if (DataTable* t = table("Table38")) {
        t->setRowCount(16);
        for (int e = 0; e < 16; ++e) {
            t->setValue(e, "NrT38", QString::number(e + 1));
            t->setValue(e, "EventT38", e == 10 ? texts::field("unableToArmSokira_str") : texts::translate(kSmsEvents[e]));
            // Each user has a word and each event a bit in it: the box in row 5 under User3 is bit
            // 4 of SmsEvents[2].
            for (int u = 0; u < 10; ++u) t->setValue(e, QStringLiteral("User%1").arg(u + 1), bool((main_.SmsEvents[u] >> e) & 1));
            t->setValue(e, "SimulT38", bool((main_.EventsSimultaneous >> e) & 1));
            t->setValue(e, "ReportT38", bool((main_.EventsReported >> e) & 1));
        }
    }
}

// Reverse of SecSokira_MainSettings. Users or events missing from a table keep their stored
// values.
void SokiraPageSections::SecSokira_MainSettingsSAVE() {
    saveMap(kSokiraMain);
    savePeriodicTest(main_.TestDays, main_.TestHours);
    main_.SmsLanguage = std::uint8_t(std::max(0, c_.index(wn::kLanguage)));
    if (DataTable* t = table("Table37")) {
        for (int i = 0; i < 10 && i < t->rowCount(); ++i) {
            const std::string name = SaveZoneNameUnicode(t->value(i, "UserNameT37").toString(), 1040);
            std::memset(main_.UserNames[i], 0, 17);
            // At most 16 bytes are copied, which leaves the last byte of the cleared field as the
            // terminator.
            std::memcpy(main_.UserNames[i], name.data(), std::min<std::size_t>(name.size(), 16));
            const QString typed = t->value(i, "UserPhoneT37").toString();
            std::memset(main_.UserPhones[i], 0, 20);
            setText(main_.UserPhones[i], (typed.trimmed().isEmpty() ? QStringLiteral("#") : ParseTelNumber(true, typed)).toLatin1());
            const std::uint32_t bit = 1u << i;
            main_.AlarmCallUsers = t->isYes(i, t->columnIndex("CallAlarmT37")) ? main_.AlarmCallUsers | bit : main_.AlarmCallUsers & ~bit;
        }
    }
    // Only the sixteen event bits the matrix shows change; the others are kept.
    if (DataTable* t = table("Table38")) {
        auto put = [](std::uint32_t& word, int bit, bool on) { word = on ? word | (1u << bit) : word & ~(1u << bit); };
        for (int e = 0; e < 16 && e < t->rowCount(); ++e) {
            for (int u = 0; u < 10; ++u) put(main_.SmsEvents[u], e, t->isYes(e, t->columnIndex(QStringLiteral("User%1").arg(u + 1))));
            put(main_.EventsSimultaneous, e, t->isYes(e, t->columnIndex("SimulT38")));
            put(main_.EventsReported, e, t->isYes(e, t->columnIndex("ReportT38")));
        }
    }
    // Last, since it may replace the first user's phone that the loop above has stored.
    saveSmsPassword(main_.SmsPassword, main_.UserPhones[0], main_.PasswordState);
}

void SokiraPageSections::SecSokira_Management() {
    loadMap(kSokiraManagement);
    c_.setText(wn::kAdminPassword, textOf(main_.AdminPassword));
    loadKeypadCodes(main_.KeypadCodes);
    // One value carries both controls: 0 ticks "always", and any other is a period in tenths of a
    // second, so 250 shows 25.
    c_.setChecked(wn::kIndicationAlways, main_.IndicationPeriod == 0);
    c_.setText(wn::kIndicationPeriod, QString::number(main_.IndicationPeriod / 10));
}

void SokiraPageSections::SecSokira_ManagementSAVE() {
    saveMap(kSokiraManagement);
    setText(main_.AdminPassword, c_.text(wn::kAdminPassword).toLatin1());
    saveKeypadCodes(main_.KeypadCodes);
    // The period box is ignored while "always" is ticked.
    if (c_.checked(wn::kIndicationAlways)) main_.IndicationPeriod = 0;
    else {
        std::int64_t s = 0;
        // Tenths of a second in a u16: at most 6553 s.
        if (numberBox(wn::kIndicationPeriod, 0, 6553, s)) {
            // The box shows whole seconds, so a stored 255 appears as 25 and stays 255 unless
            // another number is typed.
            if (s != main_.IndicationPeriod / 10) main_.IndicationPeriod = std::uint16_t(s * 10);
        } else c_.setText(wn::kIndicationPeriod, QString::number(main_.IndicationPeriod / 10));
    }
}

void SokiraPageSections::SecSokira_ZonesOnBoard() {
    loadMap(kSokiraZones);
    for (int z = 0; z < 2; ++z) {
        const bool delay = main_.Zones[z].ZoneType == 3;
        c_.setText(wn::zoneDelay(z + 1), delay ? QString::number(main_.Zones[z].EntryDelay) : QStringLiteral("-"));
        c_.setEnabled(wn::zoneDelay(z + 1), delay);
    }
}

void SokiraPageSections::SecSokira_ZonesOnBoardSAVE() {
    // The types are stored first, because the loop takes a delay only from zones that are now of
    // type 3.
    saveMap(kSokiraZones);
    for (int z = 0; z < 2; ++z) {
        if (main_.Zones[z].ZoneType != 3) continue;
        std::int64_t d = 0;
        // The delay is 16 bits wide here, hence the lower limit than on the Velmora.
        if (numberBox(wn::zoneDelay(z + 1), 0, 65535, d)) main_.Zones[z].EntryDelay = std::uint16_t(d);
        else c_.setText(wn::zoneDelay(z + 1), QString::number(main_.Zones[z].EntryDelay));
    }
}

void SokiraPageSections::SecSokira_MSSettings() {
    loadMap(kSokiraMs);
    clearContactIdLog();
    // Code of "N/A": 3 on layout 0, and 4 on later layouts where 3 means CSD.
    const int na = layout() == 0 ? 3 : 4;
    for (int i = 0; i < 4; ++i) {
        if (i == 3 && layout() == 0) continue;
        const QStringList items = channelItems(i > 0);
        // The items must be set before the index, which refers to them.
        c_.setItems(wn::channel(i), items);
        const int v = main_.Channels[i];
        // For a backup the "N/A" code selects the last entry. Codes below it are positions, and
        // anything else selects entry 0. On layout 1 a stored 3 shows CSD and a 4 shows "N/A".
        c_.setIndex(wn::channel(i), i > 0 && v == na ? int(items.size()) - 1 : v < na ? v : 0);
    }
    loadMsState(main_.MsMode != 0, main_.Ip.Protocol);
    if (DataTable* t = table("Table40")) {
        // The zone bypass event was added with layout 3, so older layouts have one row fewer.
        const int rows = layout() >= 3 ? 18 : 17;
        t->setRowCount(rows);
        for (int i = 0; i < rows; ++i) {
            t->setValue(i, "EventT40", i == 17 ? texts::field("zoneBypass_str") : texts::translate(kCidRows[i]));
            t->setValue(i, "EnabledT40", bool((main_.ContactIdEnable >> i) & 1));
            t->setValue(i, "CodeT40", contactIdCodeText(main_.ContactIdCodes[i]));
        }
    }
}

void SokiraPageSections::SecSokira_MSSettingsSAVE() {
    saveMap(kSokiraMs);
    const int na = layout() == 0 ? 3 : 4;
    for (int i = 0; i < 4; ++i) {
        if (i == 3 && layout() == 0) continue;
        const int idx = c_.index(wn::channel(i));
        // A combo without a selection keeps the stored channel.
        if (idx < 0) continue;
        const int count = int(c_.items(wn::channel(i)).size());
        // The last entry of a backup list is "N/A" and gets the layout's code for it. This relies
        // on channelItems placing it last.
        main_.Channels[i] = std::uint8_t(i > 0 && idx == count - 1 ? na : idx);
    }
    saveMsState(main_.MsMode != 0, main_.Ip.Protocol);
    if (DataTable* t = table("Table40")) {
        for (int i = 0; i < t->rowCount() && i < 22; ++i) {
            const std::uint32_t bit = 1u << i;
            // Only bits of rows in the table change; the bits of events not listed are kept.
            main_.ContactIdEnable = t->isYes(i, t->columnIndex("EnabledT40")) ? main_.ContactIdEnable | bit : main_.ContactIdEnable & ~bit;
            const QString typed = t->value(i, "CodeT40").toString();
            storeContactIdCode(main_.ContactIdCodes[i], typed);
            // A code shorter than three digits was filled up with zeros, so the cell is rewritten
            // to show what was stored: "13" becomes "130".
            if (typed.size() < 3) t->setValue(i, "CodeT40", contactIdCodeText(main_.ContactIdCodes[i]));
        }
    }
}

// No layout test is needed, as every Sokira layout has the scheduler.
void SokiraPageSections::SecSokira_Scheduler() { loadSchedulers(main_.SchedulerActions, main_.Schedulers); }
void SokiraPageSections::SecSokira_SchedulerSAVE() { saveSchedulers(main_.SchedulerActions, main_.Schedulers); }

void SokiraPageSections::SecSokira_System() {
    loadMap(kSokiraSystem);
    floatBox(wn::kIdetect, main_.Idetect);
    floatBox(wn::kIdetectBat, main_.IdetectBat);
    c_.setText(wn::kTempMin, QString::number(main_.TemperatureMin));
    c_.setText(wn::kTempMax, QString::number(main_.TemperatureMax));
    // The stored value is divided by 60 and rounded down: 150 shows 2.
    if (layout() >= 2) c_.setText(wn::kAlarmDelay, QString::number(main_.AlarmDelay / 60));
}

void SokiraPageSections::SecSokira_SystemSAVE() {
    saveMap(kSokiraSystem);
    std::int64_t v = 0;
    // The limits are -55 to 125 and are checked singly; the minimum is not compared with the
    // maximum.
    if (numberBox(wn::kTempMin, -55, 125, v)) main_.TemperatureMin = std::int16_t(v);
    else c_.setText(wn::kTempMin, QString::number(main_.TemperatureMin));
    if (numberBox(wn::kTempMax, -55, 125, v)) main_.TemperatureMax = std::int16_t(v);
    else c_.setText(wn::kTempMax, QString::number(main_.TemperatureMax));
    if (layout() >= 2) {
        // The limit keeps the multiplication by 60 within 32 bits.
        if (numberBox(wn::kAlarmDelay, 0, std::numeric_limits<std::int32_t>::max() / 60, v)) {
            // The page does not show the remainder, so a stored 150 stays while the box still says
            // 2, and a typed 3 stores 180.
            if (v != main_.AlarmDelay / 60) main_.AlarmDelay = std::int32_t(v * 60);
        } else c_.setText(wn::kAlarmDelay, QString::number(main_.AlarmDelay / 60));
    }
}

// Nothing to do: keypad settings are handled with the wireless tables.
void SokiraPageSections::SecSokira_Keyboards() {}
void SokiraPageSections::SecSokira_KeyboardsSAVE() {}

void SokiraPageSections::SecSokira_Plumet() {
    env_.record().CloudState = 0;
    loadMap(kSokiraCloud);
    if (layout() <= 1 && !loading()) env_.record().CloudState = main_.CloudEnabled;
    c_.setVisible(wn::kSyncTimeZone, !ValidateGMTbyPC(main_.TimeZone));
}

void SokiraPageSections::SecSokira_PlumetSAVE() {
    saveMap(kSokiraCloud);
    // Runs on all layouts, unlike on the Velmora; it raises the notice only when the record's
    // cloud state is set.
    saveCloudNotice();
}

namespace {

// The first free record becomes a virtual zone, appended to the virtual-zone table; false when no
// record is free.
template <typename Main>
bool addVirtualZone(DataSet* ds, Main& m, int zoneCount) {
    for (int z = 0; z < zoneCount; ++z) {
        auto& r = m.Zones[z];
        // Kind 255 marks a free record. The search starts at the first zone, so the lowest free
        // number is used.
        if (r.Kind != 255) continue;
        r.Kind = 5;
        // The new zone starts disabled and with type 0. Its delay of 15 is stored but shown as
        // "--", since only type 3 uses it. The name left in the record is kept and shown.
        r.Enabled = 0;
        r.ZoneType = 0;
        r.EntryDelay = 15;
        if (DataTable* t = ds ? ds->table(QStringLiteral("Table18")) : nullptr) {
            const int i = t->addRow();
            t->setValue(i, "Number", QStringLiteral("Z%1").arg(z + 1));
            t->setValue(i, "ZoneName", nameOf(r.Name, sizeof(r.Name), true));
            putChoice(*t, i, "Status", texts::translate(kOnOff[1]), 1);
            putChoice(*t, i, "Type", texts::translate(kZoneTypes[0]), 0);
            t->setValue(i, "DelayTime", QStringLiteral("--"));
            t->setValue(i, "Remove", false);
        }
        return true;
    }
    return false;
}

// Every row whose remove box is ticked: its record is freed and the row removed.
template <typename Main>
int deleteVirtualZones(DataSet* ds, Main& m, int zoneCount) {
    DataTable* t = ds ? ds->table(QStringLiteral("Table18")) : nullptr;
    if (!t) return 0;
    int removed = 0;
    // Goes from the last row to the first, so that removing one does not move the rows still to be
    // tested.
    for (int i = t->rowCount() - 1; i >= 0; --i) {
        if (!t->isYes(i, t->columnIndex("Remove"))) continue;
        const int n = labelNumber(t->value(i, "Number").toString());
        // Both bytes become 255, which makes the record available to addVirtualZone again. A row
        // with an unusable label frees no record but is removed all the same.
        if (n >= 1 && n <= zoneCount) m.Zones[n - 1].DeviceSlot = m.Zones[n - 1].Kind = 255;
        t->removeRow(i);
        ++removed;
    }
    return removed;
}

} // namespace

// The counts are those of zoneCountOf. A larger one would create zones whose rows the save
// refuses.
bool VelmoraPageSections::AddVirtualZVelmora() { return addVirtualZone(ds_, main_, layout() == 0 ? 17 : layout() == 1 ? 33 : 34); }
int VelmoraPageSections::DeleteVirtualZVelmora() { return deleteVirtualZones(ds_, main_, layout() == 0 ? 17 : layout() == 1 ? 33 : 34); }
bool SokiraPageSections::AddVirtualZSokira() { return addVirtualZone(ds_, main_, 34); }
int SokiraPageSections::DeleteVirtualZSokira() { return deleteVirtualZones(ds_, main_, 34); }

// Fills the tables without a page object. No layout is passed in, so the image is read as the
// newest Sokira layout.
void loadSokiraWirelessTables(DataSet* ds, const ConfigStructureMAIN_Sokira& main) {
    loadWirelessTables(ds, main, kSokiraLayoutCount - 1, false);
}

// Counterpart of loadSokiraWirelessTables with the same layout. The empty NstSource has no
// approved times, so the supervision times in the image stay as they are.
void saveSokiraWirelessTables(DataSet* ds, ConfigStructureMAIN_Sokira& main) {
    saveWirelessTables(ds, main, kSokiraLayoutCount - 1, false, NstSource{});
}
