/*
 * Moves the Tundel configuration between the record main_ and the page's controls and grids, in
 * both directions. Tables of ControlMapRow tie the simple controls to byte offsets in the record
 * and to the layout rows that have them; loadMap and saveMap work through these, while values that
 * depend on another field or need a check are handled by hand in a load method and its SAVE
 * partner. A full loadAll fills the sections, applies visibility and then runs the change
 * handlers, so that enabled states follow the loaded values; saveAll writes the sections back.
 * row() decides which fields a layout has, and filling_ keeps the channel handlers quiet while
 * code here changes the lists.
 */
#include "pages/tundel/tundel_sections.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "core/helpers/device_text.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace wn = wl_names;
namespace tn = td_names;

// Servers are counted from 0 here but from 1 in most control names: s = 1 gives "tbTdServer2Ip",
// while s = 0 falls back to the control that the single-server layouts use. The enable boxes run
// on from 114, so s = 2 is "checkBox116". Zone helpers below take a number that already starts at
// 1.
QString td_names::serverEnabled(int s) { return QStringLiteral("checkBox%1").arg(114 + s); }
QString td_names::serverIp(int s) { return s == 0 ? wn::kServerIp : QStringLiteral("tbTdServer%1Ip").arg(s + 1); }
QString td_names::serverPort(int s) {
    return s == 0 ? QStringLiteral("tbWlServerPort") : QStringLiteral("tbTdServer%1Port").arg(s + 1);
}
QString td_names::serverTcp(int s) { return s == 0 ? wn::kTcp : QStringLiteral("rbTdServer%1Tcp").arg(s + 1); }
QString td_names::serverUdp(int s) { return s == 0 ? wn::kUdp : QStringLiteral("rbTdServer%1Udp").arg(s + 1); }
QString td_names::serverProtocol(int s) {
    return s == 0 ? QStringLiteral("cmbWlProtocolSelection") : QStringLiteral("cmbTdServer%1Protocol").arg(s + 1);
}
QString td_names::account(int s) { return s == 0 ? wn::kMsAccount : QStringLiteral("tbTdAccount%1").arg(s + 1); }
QString td_names::unitId(int s) { return s == 0 ? wn::kUnitId : QStringLiteral("tbTdUnitId%1").arg(s + 1); }
QString td_names::testPeriod(int s) {
    return s == 0 ? QStringLiteral("tbWlTestPeriod") : QStringLiteral("tbTdTestPeriod%1").arg(s + 1);
}
QString td_names::ipAttempts(int s) {
    return s == 0 ? QStringLiteral("tbWlIpAttempts") : QStringLiteral("tbTdIpAttempts%1").arg(s + 1);
}
QString td_names::retry(int c) { return QStringLiteral("chkTdRetry%1").arg(c); }
QString td_names::zoneTamperEnabled(int z) { return QStringLiteral("chkTdZone%1TamperEnabled").arg(z); }
QString td_names::zoneForce(int z) { return QStringLiteral("chkTdZone%1Force").arg(z); }
QString td_names::zoneStay(int z) { return QStringLiteral("chkTdZone%1Stay").arg(z); }
QString td_names::zoneBypass(int z) { return QStringLiteral("tbTdZone%1Bypass").arg(z); }

namespace {

// Tells by the first Id byte alone. RF_modul_save_Tundel uses the answer to force the type and
// state of such a device's output.
bool isSirenDevice(const WirelessDeviceRecord& d) { return d.Id[0] == 0x06 || d.Id[0] == 0x0A || d.Id[0] == 0x0D || d.Id[0] == 0x17; }

using M = ConfigStructureMAIN_Tundel;
// Offsets are taken from the start of the whole record, so a map row stays right when a member of
// M moves, but not when its size or type changes: the widths below are written by hand.
#define TA(field) offsetof(M, field)

// Ranges include both ends: range(0, 4) and from(5) together cover the layouts without a gap or an
// overlap. A new layout row above 13 needs the upper end raised in both helpers.
constexpr LayoutSet kAll = LayoutSet::range(0, 13);
constexpr LayoutSet from(int row) { return LayoutSet::range(row, 13); }
// Kept as 64 bits because the map limits and numberBox compare in 64 bits before a value is
// narrowed to the field.
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

// Each helper pairs an offset with a fixed width and type. The width must equal the size of the
// field in M, since nothing here checks it against the member.
FieldRef u8(std::size_t o) { return {o, 1, FieldType::U8}; }
FieldRef i8(std::size_t o) { return {o, 1, FieldType::I8}; }
FieldRef u16(std::size_t o) { return {o, 2, FieldType::U16}; }
FieldRef i32(std::size_t o) { return {o, 4, FieldType::I32}; }
FieldRef u32(std::size_t o) { return {o, 4, FieldType::U32}; }
FieldRef txt(std::size_t o, std::size_t n) { return {o, n, FieldType::Bytes}; }

// strnlen stops at the first zero byte or at N, so a field filled to its last byte without a
// terminator is still read within its bounds.
template <std::size_t N> QString textOf(const char (&f)[N]) { return QString::fromLatin1(f, qsizetype(strnlen(f, N))); }
// Clears the whole field first, so no tail of a longer old text remains, and copies at most N - 1
// bytes so that a zero always ends it. A 20-byte phone field thus keeps 19 characters.
template <std::size_t N> void setText(char (&f)[N], const QByteArray& v) {
    std::memset(f, 0, N);
    std::memcpy(f, v.constData(), std::size_t(std::min<qsizetype>(v.size(), qsizetype(N - 1))));
}

// Turns a stored name into text, reading at most size bytes. The base 1040 must be the same here,
// in putName and in the record's UnicodeBase, or names would not survive a load and a save.
QString nameOf(const std::uint8_t* field, std::size_t size) {
    const std::size_t n = strnlen(reinterpret_cast<const char*>(field), size);
    return ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(field), n), 1040);
}
// The length limit applies to the encoded bytes, not to the characters typed. The last byte stays
// zero, and size must be at least 1 because size - 1 is unsigned.
void putName(std::uint8_t* field, std::size_t size, const QString& text) {
    const std::string s = SaveZoneNameUnicode(text, 1040);
    std::memset(field, 0, size);
    std::memcpy(field, s.data(), std::min(s.size(), size - 1));
}
// Changes one bit and keeps the other 31. The bit must be 0 to 31, since a shift by 32 or more is
// undefined; callers with more entries split them over several words first.
void putBit(std::uint32_t& word, int bit, bool on) { word = on ? word | (1u << bit) : word & ~(1u << bit); }

// A ShownOnly row has no field: it only lets applyLayout show or hide the control for the layout.
// Where such a control holds a value, the section's own load and SAVE methods move it, so adding a
// field here as well would write it twice.
const std::vector<ControlMapRow> kMain = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlAlarmDuration", u8(TA(AlarmDuration)), kAll, Conv::Number, 0, 255});
    r.push_back({"chkWlAnyPhone", u8(TA(AnyPhoneControl)), kAll, Conv::CheckNonZero});
    r.push_back({wn::kExitDelay, u16(TA(ExitDelay)), kAll, Conv::Number, 0, 65535});
    r.push_back({"chkWlBellSquawk", u8(TA(BellSquawk)), kAll, Conv::CheckNonZero});
    r.push_back({"tbWlGuardPhone", txt(TA(GuardPhone), 20), kAll, Conv::Phone});
    // Two boxes share the one GuardFlags byte, bit 0 and bit 1, so they must be stored bit by bit.
    r.push_back({"chkWlGuardArmSms", u8(TA(GuardFlags)), kAll, Conv::CheckBit, 0});
    r.push_back({"chkWlGuardAlarmSms", u8(TA(GuardFlags)), kAll, Conv::CheckBit, 1});
    r.push_back({tn::kCallAll, u8(TA(CallAll)), from(7), Conv::CheckNonZero});
    r.push_back({tn::kCallRepeat, u8(TA(AlarmCallRepeat)), from(7), Conv::Number, 0, 255});
    r.push_back({"gbTdAlarmCall", {}, from(7), Conv::ShownOnly});
    r.push_back({"gbTdLostTimeout", {}, from(2), Conv::ShownOnly});
    r.push_back({tn::kServiceModeGroup, {}, from(3), Conv::ShownOnly});
    r.push_back({wn::kSmsPassword, {}, kAll, Conv::ShownOnly});
    r.push_back({wn::kAdminPassword, {}, kAll, Conv::ShownOnly});
    r.push_back({"lblWlAdminPassword", {}, kAll, Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kManagement = [] {
    std::vector<ControlMapRow> r;
    r.push_back({tn::kDeviceName, txt(TA(DeviceName), 18), kAll, Conv::DeviceText});
    for (int b = 0; b < 4; ++b) {
        static const char* const kBoxes[4] = {"chkWlSirenLost", "chkWlSirenLed", "chkWlPalvekFireLed", "chkWlPalvekAlarmLed"};
        // The position in kBoxes is the bit number in SirenOptions, so reordering the names would
        // change which stored bit each box shows.
        r.push_back({QString::fromLatin1(kBoxes[b]), u8(TA(SirenOptions)), kAll, Conv::CheckBit, b});
    }
    // Both radio buttons point at the same byte: 1 stands for the indicator mode, 0 for the siren
    // mode.
    r.push_back({wn::kIndicatorMode, u8(TA(OutputMode)), kAll, Conv::RadioValue, 1});
    r.push_back({wn::kSirenMode, u8(TA(OutputMode)), kAll, Conv::RadioValue, 0});
    // Each group owns one 16-bit half of the Indication word and uses its lowest seven bits: group
    // 0 has bits 0 to 6, group 1 has bits 16 to 22. Box 3 of group 1 is bit 16 * 1 + 3 = 19.
    for (int g = 0; g < 2; ++g)
        for (int b = 0; b < 7; ++b) r.push_back({wn::indication(g, b), u32(TA(Indication)), kAll, Conv::CheckBit, 16 * g + b});
    r.push_back({"tbWlMicGain", u8(TA(MicGain)), kAll, Conv::Number, 0, 15});
    r.push_back({"tbWlMsMicGain", u8(TA(MsMicGain)), kAll, Conv::Number, 0, 15});
    r.push_back({"tbWlSpeakerLevel", u8(TA(SpeakerLevel)), kAll, Conv::Number, 0, 100});
    r.push_back({wn::kIndicationAlways, {}, kAll, Conv::ShownOnly});
    r.push_back({wn::kIndicationPeriod, {}, kAll, Conv::ShownOnly});
    r.push_back({wn::kAlarmDelay, {}, from(4), Conv::ShownOnly});
    r.push_back({"lblWlAlarmDelay", {}, from(4), Conv::ShownOnly});
    r.push_back({"tbWlPirLevel", {}, kAll, Conv::ShownOnly});
    r.push_back({wn::kTempMin, {}, kAll, Conv::ShownOnly});
    r.push_back({wn::kTempMax, {}, kAll, Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kZones = [] {
    std::vector<ControlMapRow> r;
    for (int z = 0; z < 2; ++z) {
        // The offset is counted from the start of M without adding that of the Zones array, so the
        // array has to stay the first member. The second zone starts exactly one TundelZoneRecord
        // later.
        const std::size_t at = sizeof(TundelZoneRecord) * std::size_t(z);
        r.push_back({wn::zoneName(z + 1), txt(at, 25), kAll, Conv::DeviceText});
        // The tamper name is 17 bytes long up to row 4 and 25 bytes from row 5. The same control
        // is listed twice with layouts that don't overlap, so one width applies to any given row;
        // the grids of wireless zones use the same split.
        r.push_back({wn::zoneTamper(z + 1), txt(at + 25, 17), LayoutSet::range(0, 4), Conv::DeviceText});
        r.push_back({wn::zoneTamper(z + 1), txt(at + 25, 25), from(5), Conv::DeviceText});
        // Up to row 6 the whole byte is the on/off value. From row 7 bit 0 is the zone and bit 1
        // its tamper, so the box may then touch only its own bit; the tamper bit is moved by hand
        // in the zone section.
        r.push_back({wn::zoneEnabled(z + 1), u8(at + 50), LayoutSet::range(0, 6), Conv::CheckNonZero});
        r.push_back({wn::zoneEnabled(z + 1), u8(at + 50), from(7), Conv::CheckBit, 0});
        r.push_back({tn::zoneTamperEnabled(z + 1), {}, from(7), Conv::ShownOnly});
        // ForceArm holds one bit for each zone, so the two onboard zones are bits 0 and 1 of its
        // first word.
        r.push_back({tn::zoneForce(z + 1), u32(TA(ForceArm)), kAll, Conv::CheckBit, z});
        r.push_back({tn::zoneStay(z + 1), u8(at + 54), kAll, Conv::CheckNonZero});
        r.push_back({tn::zoneBypass(z + 1), {}, from(3), Conv::ShownOnly});
        r.push_back({QStringLiteral("lblTdZone%1Bypass").arg(z + 1), {}, from(3), Conv::ShownOnly});
        r.push_back({wn::zoneDelay(z + 1), {}, kAll, Conv::ShownOnly});
        r.push_back({QStringLiteral("gbWlZone%1").arg(z + 1), {}, kAll, Conv::ShownOnly});
    }
    return r;
}();

const std::vector<ControlMapRow> kMs = [] {
    std::vector<ControlMapRow> r;
    r.push_back({wn::kMsMode, u8(TA(MsMode)), kAll, Conv::CheckNonZero});
    // The phones lie one after another in 20-byte slots: the third one starts 2 * 20 = 40 bytes
    // into MsPhones.
    for (int i = 0; i < 3; ++i) r.push_back({wn::msPhone(i + 1), txt(TA(MsPhones) + 20 * std::size_t(i), 20), kAll, Conv::Phone});
    r.push_back({"tbWlMsAttempts", u8(TA(MsGsmAttempts)), kAll, Conv::NumberOneIfZero, 0, 255});
    for (int i = 0; i < 5; ++i)
        r.push_back({QStringLiteral("tbWlCsdPhone%1").arg(i + 1), txt(TA(CsdPhones) + 20 * std::size_t(i), 20), kAll,
                     Conv::Phone});
    r.push_back({"tbWlCsdAttempts", u8(TA(CsdAttempts)), kAll, Conv::NumberOneIfZero, 0, 255});
    r.push_back({"tbWlDns1", txt(TA(Dns1), 16), kAll, Conv::Text8});
    r.push_back({"tbWlDns2", txt(TA(Dns2), 16), kAll, Conv::Text8});
    r.push_back({"tbWlApn", txt(TA(Apn), 32), kAll, Conv::Text8});
    r.push_back({"tbWlApnUser", txt(TA(ApnUser), 32), kAll, Conv::Text8});
    r.push_back({"tbWlApnPassword", txt(TA(ApnPassword), 32), kAll, Conv::Text8});
    // The server settings are parallel arrays, not one record per server, so every offset steps by
    // its own element size. For s = 2 the address is at +128, the port at +8 and the protocol at
    // +2. Servers 2 and 3 exist from row 7.
    for (int s = 0; s < 3; ++s) {
        const LayoutSet shown = s == 0 ? kAll : from(7);
        const std::size_t k = std::size_t(s);
        r.push_back({tn::serverIp(s), txt(TA(ServerAddress) + 64 * k, 64), shown, Conv::TextKeepIfEmpty});
        // The two radio buttons share one Protocol byte, 0 for TCP and 1 for UDP.
        // IpProtocolSelection is a separate byte with its own list.
        r.push_back({tn::serverTcp(s), u8(TA(Protocol) + k), shown, Conv::RadioValue, 0});
        r.push_back({tn::serverUdp(s), u8(TA(Protocol) + k), shown, Conv::RadioValue, 1});
        r.push_back({tn::serverProtocol(s), u8(TA(IpProtocolSelection) + k), shown, Conv::ChoiceIndex});
        r.push_back({tn::serverPort(s), i32(TA(Port) + 4 * k), shown, Conv::NumberKeepIfEmpty, 0, 65535});
        r.push_back({tn::testPeriod(s), i32(TA(TestPeriod) + 4 * k), shown, Conv::NumberKeepIfEmpty, 0, kI32Max});
        r.push_back({tn::unitId(s), u32(TA(UnitId) + 4 * k), shown, Conv::UnitIdHex});
        r.push_back({tn::ipAttempts(s), u8(TA(IpAttempts) + k), shown, Conv::NumberKeepIfEmpty, 0, 255});
        // Accounts are left out of the map because SecTundel_MSSettingsSAVE checks them for hex
        // digits before storing them.
        r.push_back({tn::account(s), {}, shown, Conv::ShownOnly});
        // The enable box has no field of its own: its state is derived from the server address on
        // load and written into that address on save.
        r.push_back({tn::serverEnabled(s), {}, from(7), Conv::ShownOnly});
    }
    r.push_back({"tbWlDelayAfterLast", i32(TA(DelayAfterLast)), kAll, Conv::Number, 0, kI32Max});
    for (int i = 0; i < 4; ++i) r.push_back({wn::channel(i), {}, kAll, Conv::ShownOnly});
    r.push_back({tn::kParallel, {}, from(7), Conv::ShownOnly});
    for (int c = 0; c < 4; ++c) r.push_back({tn::retry(c), u8(TA(RetryFlags)), from(11), Conv::CheckBit, c});
    return r;
}();

const std::vector<ControlMapRow> kSystem = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlGsmTimeout", i32(TA(GsmTimeout)), kAll, Conv::Number, 0, kI32Max});
    // Four boxes share the SmsForwarding byte. The last of them, chkTdForward3, also decides in
    // forwardingChanged whether the phone box below can be edited.
    for (int b = 0; b < 4; ++b)
        r.push_back({QStringLiteral("chkTdForward%1").arg(b), u8(TA(SmsForwarding)), from(8), Conv::CheckBit, b});
    r.push_back({tn::kForwardPhone, txt(TA(ForwardPhone), 20), from(8), Conv::PhoneNoHash, 0, 19});
    r.push_back({"gbTdSmsForwarding", {}, from(8), Conv::ShownOnly});
    r.push_back({"btnTdFirmware", {}, from(5), Conv::ShownOnly});
    // The two measured values are filled in by SecTundel_System through floatBox; with no field
    // here, a save has nothing to write for them.
    r.push_back({wn::kIdetect, {}, kAll, Conv::ShownOnly, 0, 0, ReadOnly});
    r.push_back({wn::kIdetectBat, {}, kAll, Conv::ShownOnly, 0, 0, ReadOnly});
    return r;
}();

const std::vector<ControlMapRow> kCloud = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlCloudAddress", txt(TA(CloudAddress), 64), kAll, Conv::Text8});
    r.push_back({"tbWlCloudPort", u16(TA(CloudPort)), kAll, Conv::Number, 0, 65535});
    r.push_back({wn::kCloudEnabled, u8(TA(CloudEnabled)), kAll, Conv::CheckNonZero});
    r.push_back({"tbWlCloudPing", u16(TA(CloudPing)), kAll, Conv::Number, 10, 50000});
    r.push_back({wn::kTimeZone, i8(TA(TimeZone)), kAll, Conv::TimeZoneChoice});
    r.push_back({"tbWlCloudId", {}, kAll, Conv::ShownOnly});
    r.push_back({"button267", {}, kAll, Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kWireless = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbWlWirelessChannel", u8(TA(WirelessChannel)), kAll, Conv::Number, 0, 255, ReadOnly});
    r.push_back({"chkWlSmokeInterconnect", u8(TA(SmokeInterconnect)), kAll, Conv::CheckNonZero});
    r.push_back({"chkTdArmingLost", u8(TA(ArmingLostBlock)), from(8), Conv::CheckNonZero});
    return r;
}();

#undef TA

const char* const kActions[] = {"No Control", "Arm System", "Disarm System"};
// The position in these lists is the code kept in the grid cell. For outputs it is also the stored
// Type, 0 or 1, so the order must not change.
const char* const kOutputTypes[2] = {"OUTPUT", "SIREN"};
// Index 0 is "ON". For zones that means bit 0 of Enabled is set, but for outputs it means State is
// 0, so each caller translates the index itself.
const char* const kOnOff[2] = {"ON", "OFF"};
// The position in these arrays is the position in the drop-down list. SecTundel_SystemSAVE checks
// the index against 5, so a longer array needs that limit changed too.
const int kDayLimits[] = {25, 50, 100, 200, 300};
const int kMonthLimits[] = {400, 500, 1000, 3000, 5000};

// Drops the leading letter and reads the rest: "Z12" gives 12. Text that holds no number gives 0,
// which callers reject because labels start at 1.
int labelNumber(const QString& label) { return int(parseDecimal(label.mid(1)).value_or(0)); }

// Stores the shown text and its code together in the cell, so that reading the choice back doesn't
// depend on the language the text was written in.
void putChoice(DataTable& t, int row, const char* column, const QString& text, int code) {
    const int c = t.columnIndex(QString::fromLatin1(column));
    t.setValue(row, c, text);
    t.setCode(row, c, code);
}

// The chosen entry's code; a cell without one is matched by its shown text.
int choiceOf(const DataTable& t, int row, const char* column, const QStringList& shown) {
    // A text that matches no entry gives -1, and callers then leave the stored value as it was.
    const int c = t.columnIndex(QString::fromLatin1(column));
    const QVariant code = t.code(row, c);
    if (code.isValid()) return code.toInt();
    return int(shown.indexOf(t.value(row, c).toString()));
}
// The list is translated before the comparison because putChoice wrote translated text into the
// cell.
int choiceOf(const DataTable& t, int row, const char* column, std::span<const char* const> english) {
    QStringList shown;
    for (const char* e : english) shown << texts::translate(e);
    return choiceOf(t, row, column, shown);
}

// The four hex digits of an account; empty: none typed.
std::optional<QByteArray> hexAccount(const QString& text) {
    // Empty text and text with a wrong character both give no value, so a caller that wants to
    // treat them differently has to test for empty text itself, as SecTundel_MSSettingsSAVE does.
    // Accepted text is returned in upper case: "a1f0" becomes "A1F0".
    if (text.isEmpty()) return std::nullopt;
    for (QChar ch : text)
        if (!ch.isDigit() && !(ch >= QLatin1Char('A') && ch <= QLatin1Char('F')) &&
            !(ch >= QLatin1Char('a') && ch <= QLatin1Char('f')))
            return std::nullopt;
    return text.toUpper().toLatin1();
}

} // namespace

TundelPageSections::TundelPageSections(TundelContext& ctx, ControlAccess& controls, DataSet* dataSet,
                                       WirelessSectionEnv env, TundelSectionEnv tundelEnv)
    : WirelessPageSections(controls, dataSet, std::move(env)), ctx_(ctx), main_(ctx.main), tenv_(std::move(tundelEnv)) {}

// The spans point into the file's constant vectors, so they stay valid after the call. A new map
// has to be added to this list, or applyLayout won't show and hide its controls.
std::vector<std::span<const ControlMapRow>> TundelPageSections::maps() const {
    return {kMain, kManagement, kZones, kMs, kSystem, kCloud, kWireless};
}

// Control visibility comes from the maps, then the tabs are set one by one. It works from row(),
// so it has to run again after the layout changes.
void TundelPageSections::applyLayout() {
    const int r = row();
    for (auto m : maps()) applyVisibility(m, c_, bind().where);
    showTab("tpWirelessZonesVirtual", true);
    showTab("tpWirelessScheduler", true);
    showTab("tpWirelessManagementCodes", true);
    showTab("tpWirelessManagementNotifications", true);
    showTab("tpWirelessSystemPlumet", true);
    showTab("tpWirelessSystemGprs", true);
    showTab("tpWirelessMsIpServer1", true);
    showTab("tpWirelessOutputs", true);
    showTab("tpWirelessMsStationCsd", true);
    showTab("tpWirelessMsDataMessages", true);
    showTab("tpWirelessPeripheralTemperature", true);
    showTab("tpWirelessPeripheralSmoke", true);
    // The same limit as from(7) in kMs: the tabs of servers 2 and 3 and the controls on them have
    // to appear together.
    showTab("tpWirelessMsIpServer2", r >= 7);
    showTab("tpWirelessMsIpServer3", r >= 7);
    showTab("tpWirelessMsEventsLogServer2", r >= 7);
    showTab("tpWirelessMsEventsLogServer3", r >= 7);
}

// Only purpose 1 is a full load. Any other purpose refills just the virtual zones and the wireless
// lists and leaves the rest of the page, including values not yet saved, as it is.
void TundelPageSections::loadAll(int readPurpose) {
    // While this is set, parallelChanged and backupChanged return at once, so filling a list
    // doesn't start a second refill. fillChannels sets and clears the same flag itself.
    filling_ = true;
    if (readPurpose != 1) {
        SecTundel_ZonesVirtual();
        RFlistRefreshTundel(readPurpose);
        filling_ = false;
        return;
    }
    SecTundel_MainSettings();
    SecTundel_Management();
    SecTundel_ZonesOnBoard();
    RFtablesRefreshTundel();  // zones and outputs of the wireless devices
    SecTundel_ZonesVirtual();
    SecTundel_MSSettings();
    SecTundel_Scheduler();
    SecTundel_System();
    SecTundel_Keyboards();
    SecTundel_Plumet();
    // When the wireless part is kept, neither its controls nor its tables are loaded again here.
    if (!ctx_.wirelessKept) SecTundel_Wireless();
    applyLayout();
    filling_ = false;
    // The handlers run once by hand after the load, because they derive enabled states and the
    // timeout label from control values that must already be in place.
    lostTimeoutChanged();
    forwardingChanged();
    for (int s = 0; s < 3; ++s) serverEnabledChanged(s);
}

// Writes the controls and grids back into main_, one section after another. Where input is
// refused, the stored value stays, and in many cases the box is set back to show it.
void TundelPageSections::saveAll() {
    SecTundel_MainSettingsSAVE();
    SecTundel_ManagementSAVE();
    SecTundel_ZonesOnBoardSAVE();
    RF_modul_save_Tundel();
    SecTundel_ZonesVirtualSAVE();
    SecTundel_WirelessSAVE();
    SecTundel_MSSettingsSAVE();
    SecTundel_SchedulerSAVE();
    SecTundel_SystemSAVE();
    SecTundel_KeyboardsSAVE();
    SecTundel_PlumetSAVE();
}

// ---- main settings ----

void TundelPageSections::SecTundel_MainSettings() {
    // The same base that nameOf and putName pass to the name conversion.
    env_.record().UnicodeBase = 1040;
    loadMap(kMain);
    c_.setText(wn::kSmsPassword, textOf(main_.SmsPassword));
    c_.setText(wn::kAdminPassword, textOf(main_.AdminPassword));
    loadPeriodicTest(main_.TestDays, main_.TestHours);
    loadLanguages(main_.SmsLanguage, QString::fromLatin1(kSokiraSmsLanguages));
    // The password is handed on only outside a load and only while the USB page is shown; both
    // callbacks are optional.
    if (env_.setFirstPassword && !loading() && env_.usbPageShown && env_.usbPageShown())
        env_.setFirstPassword(textOf(main_.AdminPassword));
    // One particular stored value stands for the grade 2 choice; any other is a custom time in
    // milliseconds. A stored 90000 is shown as 90 seconds, while grade 2 shows a fixed 3600.
    const bool grade2 = main_.LostTimeout == kTundelGrade2Ms;
    c_.setChecked(tn::kLostGrade2, grade2);
    c_.setChecked(tn::kLostCustom, !grade2);
    c_.setText(tn::kLostSeconds, QString::number(grade2 ? 3600 : main_.LostTimeout / 1000));
    if (DataTable* t = table("Table37")) {
        t->setRowCount(10);
        for (int i = 0; i < 10; ++i) {
            t->setValue(i, "NrT37", QString::number(i + 1));
            t->setValue(i, "UserNameT37", nameOf(main_.UserNames[i], 17));
            const QString phone = textOf(main_.UserPhones[i]);
            // A stored number that starts with '#' means no phone and is shown as an empty cell.
            // The save turns a blank cell back into "#".
            t->setValue(i, "UserPhoneT37", phone.startsWith('#') ? QString() : ParseTelNumber(true, phone));
            // The rights are kept as one word per right with one bit per user: the user in grid
            // row 4 is bit 3 in each of the three words.
            t->setValue(i, "CallAlarmT37", bool((main_.AlarmCallUsers >> i) & 1));
            t->setValue(i, "AllowArmT37", bool((main_.ArmUsers >> i) & 1));
            t->setValue(i, "AllowDisarmT37", bool((main_.DisarmUsers >> i) & 1));
        }
    }
    if (DataTable* t = table("Table38")) {
        // Another version's file keeps the page's rows: the next save writes the device's order.
        const QStringList rows = tundelSmsEventRows(row());
        // An empty grid is built even for another version's file, since there are no rows yet that
        // could be kept.
        if (!otherVersion() || t->rowCount() == 0) {
            t->setRowCount(int(rows.size()));
            for (int e = 0; e < rows.size(); ++e) {
                t->setValue(e, "NrT38", QString::number(e + 1));
                t->setValue(e, "EventT38", rows[e]);
            }
        }
        // At most bits 0 to 29 are shown, one for each event row. Every user has a word of their
        // own, so event row 5 of user 3 is bit 4 of SmsEvents[2].
        for (int e = 0; e < t->rowCount() && e < 30; ++e) {
            for (int u = 0; u < 10; ++u) t->setValue(e, QStringLiteral("User%1").arg(u + 1), bool((main_.SmsEvents[u] >> e) & 1));
            t->setValue(e, "SimulT38", bool((main_.EventsSimultaneous >> e) & 1));
            t->setValue(e, "ReportT38", bool((main_.EventsReported >> e) & 1));
        }
    }
}

void TundelPageSections::SecTundel_MainSettingsSAVE() {
    saveMap(kMain);
    savePeriodicTest(main_.TestDays, main_.TestHours);
    // A list with no selection returns -1, which is stored as language 0 instead of wrapping to
    // 255.
    main_.SmsLanguage = std::uint8_t(std::max(0, c_.index(wn::kLanguage)));
    setText(main_.AdminPassword, c_.text(wn::kAdminPassword).toLatin1());
    // The timeout setting exists from row 2. If the text gives no usable time, the stored one is
    // kept and shown again.
    if (row() >= 2) {
        if (const auto ms = tundelLostTimeoutStore(c_.checked(tn::kLostGrade2), c_.text(tn::kLostSeconds)))
            main_.LostTimeout = *ms;
        else c_.setText(tn::kLostSeconds, QString::number(main_.LostTimeout / 1000));
    }
    if (DataTable* t = table("Table37")) {
        // The variant's user 10 is reserved: shown from MAIN, never saved from the grid.
        const int users = variant() ? 9 : 10;
        for (int i = 0; i < users && i < t->rowCount(); ++i) {
            putName(main_.UserNames[i], 17, t->value(i, "UserNameT37").toString());
            const QString typed = t->value(i, "UserPhoneT37").toString();
            // A blank or space-only cell is stored as "#", the mark for no phone that the load and
            // the user 1 test below look for.
            setText(main_.UserPhones[i], (typed.trimmed().isEmpty() ? QStringLiteral("#") : ParseTelNumber(true, typed)).toLatin1());
            putBit(main_.AlarmCallUsers, i, t->isYes(i, t->columnIndex("CallAlarmT37")));
            // Below row 7 the arm and disarm columns are not saved, so the stored bits stay
            // whatever the grid shows.
            if (row() >= 7) {
                putBit(main_.ArmUsers, i, t->isYes(i, t->columnIndex("AllowArmT37")));
                putBit(main_.DisarmUsers, i, t->isYes(i, t->columnIndex("AllowDisarmT37")));
            }
        }
    }
    // Only the bits of the rows shown change; bit 30 (the Bruvask status) and the rest are kept.
    if (DataTable* t = table("Table38"))
        for (int e = 0; e < t->rowCount() && e < 30; ++e) {
            for (int u = 0; u < 10; ++u) putBit(main_.SmsEvents[u], e, t->isYes(e, t->columnIndex(QStringLiteral("User%1").arg(u + 1))));
            putBit(main_.EventsSimultaneous, e, t->isYes(e, t->columnIndex("SimulT38")));
            putBit(main_.EventsReported, e, t->isYes(e, t->columnIndex("ReportT38")));
        }
    const QString sms = c_.text(wn::kSmsPassword);
    setText(main_.SmsPassword, sms.toLatin1());
    // Reads the record after the user grid has been written to it, so the password state is worked
    // out from the phone just typed and not from the previous one.
    const bool user1Phone = main_.UserPhones[0][0] != 0 && main_.UserPhones[0][0] != '#';
    const SmsPasswordState s = tundelSmsPasswordState(variant(), sms, env_.factorySmsPassword, user1Phone);
    // Clears the record and the grid cell together; if the cell kept the old phone, the next save
    // would write it back.
    if (s.clearUser1) {
        setText(main_.UserPhones[0], "#");
        if (DataTable* t = table("Table37"); t && t->rowCount() > 0) t->setValue(0, "UserPhoneT37", QString());
    }
    main_.PasswordState = s.state;
}

// ---- management ----

void TundelPageSections::SecTundel_Management() {
    loadMap(kManagement);
    // A period of 0 means the indication is always on. Other values are stored at ten times the
    // number shown, and the division drops the rest: a stored 25 shows as 2.
    c_.setChecked(wn::kIndicationAlways, main_.IndicationPeriod == 0);
    c_.setText(wn::kIndicationPeriod, QString::number(main_.IndicationPeriod / 10));
    c_.setText(QStringLiteral("tbWlPirLevel"), QString::number(main_.PirLevel));
    c_.setText(wn::kTempMin, QString::number(main_.TemperatureMin));
    c_.setText(wn::kTempMax, QString::number(main_.TemperatureMax));
    if (row() >= 4) c_.setText(wn::kAlarmDelay, QString::number(main_.AlarmDelay));
}

void TundelPageSections::SecTundel_ManagementSAVE() {
    saveMap(kManagement);
    if (c_.checked(wn::kIndicationAlways)) main_.IndicationPeriod = 0;
    else {
        std::int64_t s = 0;
        // The limit of 6553 keeps the product within 16 bits: 6553 * 10 = 65530 fits, 6554 * 10
        // would not.
        if (numberBox(wn::kIndicationPeriod, 0, 6553, s)) {
            // Writes only when the shown number has changed. A stored 25 shows as 2, and saving it
            // untouched must leave 25, not turn it into 20.
            if (s != main_.IndicationPeriod / 10) main_.IndicationPeriod = std::uint16_t(s * 10);
        } else c_.setText(wn::kIndicationPeriod, QString::number(main_.IndicationPeriod / 10));
    }
    std::int64_t v = 0;
    // Takes any 32-bit number and then limits it to 20..200, so 500 is stored as 200. The box is
    // rewritten afterwards in every case, so the user sees the value really kept.
    if (numberBox(QStringLiteral("tbWlPirLevel"), std::numeric_limits<std::int32_t>::min(), kI32Max, v))
        main_.PirLevel = std::int32_t(std::clamp<std::int64_t>(v, 20, 200));
    c_.setText(QStringLiteral("tbWlPirLevel"), QString::number(main_.PirLevel));
    // A refused temperature leaves the record alone and puts the stored number back in the box;
    // the upper limit below works the same way.
    if (numberBox(wn::kTempMin, -55, 125, v)) main_.TemperatureMin = std::int16_t(v);
    else c_.setText(wn::kTempMin, QString::number(main_.TemperatureMin));
    if (numberBox(wn::kTempMax, -55, 125, v)) main_.TemperatureMax = std::int16_t(v);
    else c_.setText(wn::kTempMax, QString::number(main_.TemperatureMax));
    if (row() >= 4) {
        if (numberBox(wn::kAlarmDelay, 0, kI32Max, v)) main_.AlarmDelay = std::int32_t(v);
        else c_.setText(wn::kAlarmDelay, QString::number(main_.AlarmDelay));
    }
    // Sets bit 0 on each save and keeps the other bits of the word.
    main_.SaveBits |= 1;
}

// ---- zones ----

void TundelPageSections::SecTundel_ZonesOnBoard() {
    // The list of zone types depends on the layout row, so a type number is meaningful only
    // together with the row it was listed for.
    const QStringList types = tundelZoneTypes(row());
    for (int z = 1; z <= 2; ++z)
        if (c_.items(wn::zoneType(z)) != types) c_.setItems(wn::zoneType(z), types);
    loadMap(kZones);
    // A file below row 7 has no tamper-enabled bit: the boxes keep what they showed.
    const bool tamperFromFile = !(otherVersion() && ctx_.loadingOtherVersion < 7);
    for (int z = 0; z < 2; ++z) {
        const TundelZoneRecord& r = main_.Zones[z];
        // A stored type beyond the end of this row's list is shown as the first entry, because the
        // list has nothing to select for it.
        c_.setIndex(wn::zoneType(z + 1), r.ZoneType < types.size() ? r.ZoneType : 0);
        // Type 3 is the one with an entry delay. For other types the box shows "-" and is locked,
        // and the save doesn't read it.
        const bool delay = r.ZoneType == 3;
        c_.setText(wn::zoneDelay(z + 1), delay ? QString::number(r.EntryDelay) : QStringLiteral("-"));
        c_.setEnabled(wn::zoneDelay(z + 1), delay);
        // Bit 1 of Enabled is the tamper, bit 0 the zone itself, which the map has already loaded:
        // a stored 2 means zone off with its tamper on.
        if (row() >= 7 && tamperFromFile) c_.setChecked(tn::zoneTamperEnabled(z + 1), (r.Enabled >> 1) & 1);
        if (row() >= 3) c_.setText(tn::zoneBypass(z + 1), QString::number(r.BypassCount));
    }
}

void TundelPageSections::SecTundel_ZonesOnBoardSAVE() {
    // The map goes first: it writes bit 0 of Enabled from row 7 and the whole byte below that. The
    // tamper bit is then set or cleared without touching bit 0.
    saveMap(kZones);
    const int types = int(tundelZoneTypes(row()).size());
    for (int z = 0; z < 2; ++z) {
        TundelZoneRecord& r = main_.Zones[z];
        const int type = c_.index(wn::zoneType(z + 1));
        if (type >= 0 && type < types) r.ZoneType = std::uint8_t(type);
        if (row() >= 7) r.Enabled = std::uint8_t(c_.checked(tn::zoneTamperEnabled(z + 1)) ? r.Enabled | 2 : r.Enabled & ~2);
        std::int64_t d = 0;
        // Tests the type just stored, not the earlier one, so a zone switched to type 3 gets its
        // delay in the same save. With other types the stored delay is kept.
        if (r.ZoneType == 3) {
            if (numberBox(wn::zoneDelay(z + 1), 0, 65535, d)) r.EntryDelay = std::uint16_t(d);
            else c_.setText(wn::zoneDelay(z + 1), QString::number(r.EntryDelay));
        }
        if (row() >= 3) {
            // The count is one byte in the record, so a larger number is capped: 300 is stored as
            // 255. The next line shows the result, whether or not the input was accepted.
            if (numberBox(tn::zoneBypass(z + 1), 0, kI32Max, d)) r.BypassCount = std::uint8_t(std::min<std::int64_t>(d, 255));
            c_.setText(tn::zoneBypass(z + 1), QString::number(r.BypassCount));
        }
    }
}

// Rebuilds the grid of virtual zones from the record, replacing whatever it held. Rows are packed,
// so the "Z" label in the Number column, not the row position, tells which zone a row belongs to.
void TundelPageSections::SecTundel_ZonesVirtual() {
    DataTable* t = table("Table18");
    if (!t) return;
    const QStringList types = tundelZoneTypes(row());
    t->clear();
    for (int z = 0; z < 34; ++z) {
        const TundelZoneRecord& r = main_.Zones[z];
        // Kind 5 marks a virtual zone. Kind 2 zones go to Table2 and Kind 255 is a free record.
        if (r.Kind != 5) continue;
        const int i = t->addRow();
        t->setValue(i, "Number", QStringLiteral("Z%1").arg(z + 1));
        t->setValue(i, "ZoneName", nameOf(r.Name, sizeof(r.Name)));
        putChoice(*t, i, "Status", texts::translate(kOnOff[(r.Enabled & 1) ? 0 : 1]), (r.Enabled & 1) ? 0 : 1);
        const int type = r.ZoneType < types.size() ? r.ZoneType : 0;
        putChoice(*t, i, "Type", types[type], type);
        t->setValue(i, "DelayTime", r.ZoneType == 3 ? QString::number(r.EntryDelay) : QStringLiteral("--"));
        t->setValue(i, "Remove", false);
    }
}

void TundelPageSections::SecTundel_ZonesVirtualSAVE() {
    DataTable* t = table("Table18");
    if (!t) return;
    const QStringList types = tundelZoneTypes(row());
    for (int i = 0; i < t->rowCount(); ++i) {
        // Finds the zone by its label because the grid skips other kinds: row 0 may well be Z7,
        // which is Zones[6]. A label outside 1..34 is passed over, so it can't index past the
        // array.
        const int n = labelNumber(t->value(i, "Number").toString());
        if (n < 1 || n > 34) continue;
        TundelZoneRecord& r = main_.Zones[n - 1];
        putName(r.Name, sizeof(r.Name), t->value(i, "ZoneName").toString());
        const int on = choiceOf(*t, i, "Status", kOnOff);
        if (on >= 0) r.Enabled = std::uint8_t(on == 0 ? r.Enabled | 1 : r.Enabled & ~1);
        const int type = choiceOf(*t, i, "Type", types);
        if (type >= 0 && type < types.size()) r.ZoneType = std::uint8_t(type);
        // The type has been stored just above, so the delay follows the new choice. A delay that
        // is no number or lies outside 0..65535, such as the "--" placeholder, leaves the stored
        // one unchanged.
        if (r.ZoneType == 3) {
            const auto d = parseDecimal(t->value(i, "DelayTime").toString());
            if (d && *d >= 0 && *d <= 65535) r.EntryDelay = std::uint16_t(*d);
        }
    }
}

// Takes the first free zone record and makes it a virtual zone that is off, of type 0, with a
// delay of 15. Returns false when none of the 34 is free. The grid is then refilled from the
// record, so edits not yet saved to main_ must be saved before the call to survive it.
bool TundelPageSections::AddVirtualZTundel() {
    for (int z = 0; z < 34; ++z) {
        TundelZoneRecord& r = main_.Zones[z];
        if (r.Kind != 255) continue;
        r.Kind = 5;
        r.Enabled = 0;
        r.ZoneType = 0;
        r.EntryDelay = 15;
        SecTundel_ZonesVirtual();
        return true;
    }
    return false;
}

// Frees the zones ticked for removal and returns how many rows went. Setting Kind to 255 is what
// lets AddVirtualZTundel use the record again.
int TundelPageSections::DeleteVirtualZTundel() {
    DataTable* t = table("Table18");
    if (!t) return 0;
    int removed = 0;
    // Goes from the last row up, since removing a row moves the later ones and a forward loop
    // would skip the one after it.
    for (int i = t->rowCount() - 1; i >= 0; --i) {
        if (!t->isYes(i, t->columnIndex("Remove"))) continue;
        const int n = labelNumber(t->value(i, "Number").toString());
        if (n >= 1 && n <= 34) main_.Zones[n - 1].DeviceSlot = main_.Zones[n - 1].Kind = 255;
        t->removeRow(i);
        ++removed;
    }
    return removed;
}

// Rebuilds the grids of wireless zones and outputs from the record, then those of the device
// kinds. DeviceSlot links a zone or output to one of the 16 devices.
void TundelPageSections::RFtablesRefreshTundel() {
    const QStringList types = tundelZoneTypes(row());
    if (DataTable* zones = table("Table2")) {
        zones->clear();
        for (int z = 0; z < 34; ++z) {
            const TundelZoneRecord& r = main_.Zones[z];
            if (r.Kind != 2) continue;
            const int i = zones->addRow();
            // A slot of 16 or more points at no device, so the ID is left empty instead of reading
            // past the array. The channel is shown from 1: slot 0 is channel 1.
            zones->setValue(i, "Device ID", r.DeviceSlot < 16 ? wirelessDeviceId(main_.Devices[r.DeviceSlot]) : QString());
            zones->setValue(i, "Channel No.", QString::number(int(r.DeviceSlot) + 1));
            zones->setValue(i, "Zone Name", nameOf(r.Name, sizeof(r.Name)));
            zones->setValue(i, "Tamper Name", nameOf(r.TamperName, row() >= 5 ? 25 : 17));
            zones->setValue(i, "Zone Number", QStringLiteral("Z%1").arg(z + 1));
            // Below row 7 any nonzero value means on; from row 7 only bit 0 counts, as bit 1
            // belongs to the tamper.
            zones->setValue(i, "Status", row() >= 7 ? bool(r.Enabled & 1) : r.Enabled != 0);
            const int type = r.ZoneType < types.size() ? r.ZoneType : 0;
            putChoice(*zones, i, "Zone Type", types[type], type);
            zones->setValue(i, "Entry Delay, ms", r.ZoneType == 3 ? QString::number(r.EntryDelay) : QStringLiteral("--"));
            zones->setValue(i, "StayTab", r.Stay != 0);
            // The bits run on over 32-bit words: Z34 has index 33, which is word 1, bit 1.
            zones->setValue(i, "ForceTab", bool((main_.ForceArm[z / 32] >> (z % 32)) & 1));
            zones->setValue(i, "TamperStateT2", bool((r.Enabled >> 1) & 1));
            zones->setValue(i, "AlarmCountT2", QString::number(r.BypassCount));
            putChoice(*zones, i, "Partition", r.Partition == 1 ? QStringLiteral("Partition 2") : QStringLiteral("Partition 1"),
                      r.Partition == 1 ? 1 : 0);
        }
    }
    if (DataTable* outputs = table("Table3")) {
        outputs->clear();
        for (int o = 0; o < 32; ++o) {
            const WirelessOutputRecord& r = main_.Outputs[o];
            // Slot 255 marks an unused output record.
            if (r.DeviceSlot == 255) continue;
            const int i = outputs->addRow();
            outputs->setValue(i, "Device ID", r.DeviceSlot < 16 ? wirelessDeviceId(main_.Devices[r.DeviceSlot]) : QString());
            outputs->setValue(i, "Output Number", QStringLiteral("C%1").arg(o + 1));
            outputs->setValue(i, "Output Name", nameOf(r.Name, sizeof(r.Name)));
            // Any stored type other than 1 is shown as a plain output, so an unexpected value
            // can't index past the two names.
            putChoice(*outputs, i, "Type", texts::translate(kOutputTypes[r.Type == 1 ? 1 : 0]), r.Type == 1 ? 1 : 0);
            outputs->setValue(i, "Channel", QString::number(int(r.DeviceSlot) + 1));
            putChoice(*outputs, i, "Status", texts::translate(kOnOff[r.State == 0 ? 0 : 1]), r.State == 0 ? 0 : 1);
        }
    }
    // Each device's settings row in the grid of its kind, and the tabs of the kinds present.
    loadWirelessKindGrids(ds_, main_.Devices, row(), KindGridModel::Tundel);
    showPeripheralTabs(main_.Devices, true, true, true);
    // Needs the zones as well as the devices, so that the stored temperature source can be matched
    // to what is present now.
    loadTemperatureSource(main_.TemperatureSource, wirelessZoneSlots(main_.Zones), main_.Devices, "Tundel_str");
}

// The reverse of RFtablesRefreshTundel: finds each record by the number in its label and writes
// the cells back. Rows with a label outside the array are skipped, and a choice that can't be
// matched leaves its field alone.
void TundelPageSections::RF_modul_save_Tundel() {
    const QStringList types = tundelZoneTypes(row());
    if (DataTable* t = table("Table2"))
        for (int i = 0; i < t->rowCount(); ++i) {
            const int n = labelNumber(t->value(i, "Zone Number").toString());
            if (n < 1 || n > 34) continue;
            TundelZoneRecord& r = main_.Zones[n - 1];
            putName(r.Name, sizeof(r.Name), t->value(i, "Zone Name").toString());
            // Uses the width that the load used. With 25 bytes on a row below 5, clearing the
            // field would also wipe the 8 bytes after the 17 the name has there.
            putName(r.TamperName, row() >= 5 ? 25 : 17, t->value(i, "Tamper Name").toString());
            const bool on = t->isYes(i, t->columnIndex("Status"));
            if (row() >= 7) {
                r.Enabled = std::uint8_t(on ? r.Enabled | 1 : r.Enabled & ~1);
                r.Enabled = std::uint8_t(t->isYes(i, t->columnIndex("TamperStateT2")) ? r.Enabled | 2 : r.Enabled & ~2);
            } else if (on != (r.Enabled != 0)) {
                // Written only when the box no longer agrees with the stored value, so another
                // nonzero value that means on isn't reduced to 1 by an untouched row.
                r.Enabled = on ? 1 : 0;
            }
            const int type = choiceOf(*t, i, "Zone Type", types);
            if (type >= 0 && type < types.size()) r.ZoneType = std::uint8_t(type);
            if (r.ZoneType == 3) {
                const auto d = parseDecimal(t->value(i, "Entry Delay, ms").toString());
                if (d && *d >= 0 && *d <= 65535) r.EntryDelay = std::uint16_t(*d);
            }
            r.Stay = t->isYes(i, t->columnIndex("StayTab")) ? 1 : 0;
            // Partition: 1 the second; a stored value other than 0 or 1 stays for the first.
            const int partition = choiceOf(*t, i, "Partition", {QStringLiteral("Partition 1"), QStringLiteral("Partition 2")});
            if (partition == 1) r.Partition = 1;
            else if (partition == 0 && r.Partition == 1) r.Partition = 0;
            // The same split as in the load, with the label number counted from 1: Z33 gives (33 -
            // 1) / 32 = word 1 and bit 0.
            std::uint32_t& force = main_.ForceArm[(n - 1) / 32];
            putBit(force, (n - 1) % 32, t->isYes(i, t->columnIndex("ForceTab")));
            if (row() >= 3) {
                const auto c = parseDecimal(t->value(i, "AlarmCountT2").toString());
                if (c && *c >= 0) r.BypassCount = std::uint8_t(std::min<std::int64_t>(*c, 255));
            }
        }
    if (DataTable* t = table("Table3"))
        for (int i = 0; i < t->rowCount(); ++i) {
            const int n = labelNumber(t->value(i, "Output Number").toString());
            if (n < 1 || n > 32) continue;
            WirelessOutputRecord& r = main_.Outputs[n - 1];
            putName(r.Name, sizeof(r.Name), t->value(i, "Output Name").toString());
            const int type = choiceOf(*t, i, "Type", kOutputTypes);
            if (type >= 0) r.Type = std::uint8_t(type);
            const int state = choiceOf(*t, i, "Status", kOnOff);
            // Off is written as 8, but only when on has changed to off or the other way round.
            // Another nonzero value that already means off is kept.
            if (state >= 0 && (state == 0) != (r.State == 0)) r.State = state == 0 ? 0 : 8;
            // A siren's output is always a siren, and off.
            if (r.DeviceSlot < 16 && isSirenDevice(main_.Devices[r.DeviceSlot])) {
                // Runs after the cells were read, so it overrides whatever type and status the
                // grid held.
                r.Type = 1;
                r.State = 8;
            }
        }
    saveWirelessKindGrids(ds_, main_.Devices, row(), KindGridModel::Tundel);
    // Runs after the device grids are saved and takes the devices and zones from the updated
    // record.
    saveTemperatureSource(main_.TemperatureSource, wirelessZoneSlots(main_.Zones), main_.Devices);
}

// Refreshes the wireless tables and, for purpose 2 only, may go on to send a new supervision time
// over USB. It does so from row 2, with the custom timeout chosen and the USB page shown.
void TundelPageSections::RFlistRefreshTundel(int readPurpose) {
    RFtablesRefreshTundel();
    if (env_.loadWirelessTables) env_.loadWirelessTables(readPurpose);
    // After the re-read that follows an enrolment: three times the largest supervision time.
    if (readPurpose != 2 || row() < 2 || !c_.checked(tn::kLostCustom) || !env_.usbPageShown || !env_.usbPageShown())
        return;
    // One entry for each device slot, used or not; the flag, true when the first Id byte is not 0,
    // tells the two apart.
    std::vector<NstDevice> devices;
    for (const WirelessDeviceRecord& d : main_.Devices)
        devices.push_back({!(d.Id[0] == 0), d.SupervisionMs});
    const QByteArray line =
        tundelUserNstCommand(devices, main_.LostTimeout, tenv_.configPassword ? tenv_.configPassword() : QString());
    // An empty line means there is nothing to send. The flag below is set only after sendUsb has
    // reported success.
    if (line.isEmpty() || !tenv_.sendUsb || !tenv_.sendUsb(line)) return;
    if (tenv_.setFlagReadOrWrite) tenv_.setFlagReadOrWrite(21);
}

// Puts a time into the controls as a custom value. The record isn't touched: LostTimeout changes
// when the main settings are saved. The handler runs last because it builds the label from the new
// text.
void TundelPageSections::setNstSeconds(int seconds) {
    c_.setChecked(tn::kLostGrade2, false);
    c_.setChecked(tn::kLostCustom, true);
    c_.setText(tn::kLostSeconds, QString::number(seconds));
    lostTimeoutChanged();
}

// ---- MS settings ----

TundelChannel TundelPageSections::shownChannel(int position) const {
    // An index means something only within the list for the same row, parallel setting and
    // position, so the list is built again in the same way. Without a valid selection the first
    // entry counts, which requires the list never to be empty.
    const auto items = tundelChannelItems(row(), c_.checked(tn::kParallel), position);
    const int i = c_.index(wn::channel(position));
    return i >= 0 && i < int(items.size()) ? items[std::size_t(i)] : items.front();
}

// Refills the four channel lists for the row and the parallel-transfer box; `keepShown` keeps
// the choices shown (as the box switch turns them), else the stored codes are shown.
void TundelPageSections::fillChannels(bool keepShown) {
    // Parallel transfer exists from row 7, so below that the box is ignored here.
    const bool parallel = row() >= 7 && c_.checked(tn::kParallel);
    filling_ = true;
    bool na = false;
    for (int p = 0; p < 4; ++p) {
        TundelChannel keep = TundelChannel::NotAvailable;
        if (keepShown) {
            const QStringList old = c_.items(wn::channel(p));
            const int i = c_.index(wn::channel(p));
            // The old choice is recognised by its text, read before the list is replaced, because
            // the same index can mean another channel in the new list. Text that matches no
            // channel counts as "N/A".
            const QString text = i >= 0 && i < old.size() ? old[i] : QString();
            for (TundelChannel c : {TundelChannel::IpServer, TundelChannel::IpServer1, TundelChannel::IpServer2,
                                    TundelChannel::IpServer3, TundelChannel::Voice, TundelChannel::Sms,
                                    TundelChannel::Csd, TundelChannel::NotAvailable, TundelChannel::Parallel})
                if (tundelChannelText(c) == text) keep = c;
            keep = tundelChannelAfterParallelSwitch(keep, parallel, p);
        }
        const auto items = tundelChannelItems(row(), parallel, p);
        QStringList texts;
        for (TundelChannel c : items) texts << tundelChannelText(c);
        c_.setItems(wn::channel(p), texts);
        int index = 0;
        if (keepShown) {
            const auto at = std::find(items.begin(), items.end(), keep);
            // If the kept channel is missing from the new list, the main channel falls back to the
            // first entry and a backup to the last one, which is "N/A".
            index = at != items.end() ? int(at - items.begin()) : (p > 0 ? int(items.size()) - 1 : 0);
        } else {
            index = tundelChannelIndexOfCode(row(), parallel, p, main_.Channels[p]);
        }
        // A backup after "N/A" is "N/A" too.
        if (p > 0 && na) index = int(items.size()) - 1;
        c_.setIndex(wn::channel(p), index);
        // Carried into the next pass. With Z as a backup set to "N/A" at position 1, positions 2
        // and 3 take their last entry too; the main channel at position 0 never starts this.
        na = p > 0 && items[std::size_t(index)] == TundelChannel::NotAvailable;
    }
    // Must be cleared before the next call, which does nothing while the flag is set. That call
    // then locks the backups and sets the retry boxes for the new choices.
    filling_ = false;
    backupChanged(1);
}

void TundelPageSections::SecTundel_MSSettings() {
    // The lists are filled before the map is loaded, so that there are entries for it to select,
    // and only when still empty.
    for (int s = 0; s < 3; ++s)
        if (c_.items(tn::serverProtocol(s)).isEmpty()) c_.setItems(tn::serverProtocol(s), {QStringLiteral("TCP"), QStringLiteral("UDP")});
    loadMap(kMs);
    for (int s = 0; s < 3; ++s) {
        c_.setText(tn::account(s), textOf(main_.Accounts[s]));
        if (row() >= 7)
            c_.setChecked(tn::serverEnabled(s),
                          QString::fromLatin1(reinterpret_cast<const char*>(main_.ServerAddress[s]),
                                              qsizetype(strnlen(reinterpret_cast<const char*>(main_.ServerAddress[s]), 64))) !=
                              QLatin1String("0.0.0.0"));
    }
    // This load changes the record: parallel transfer is reset for layouts that don't have it.
    if (row() < 7) main_.GprsReporting = 0;
    // The box has to be set before the channel lists are filled, because fillChannels reads it to
    // choose the entries.
    c_.setChecked(tn::kParallel, row() >= 7 && main_.GprsReporting != 0);
    fillChannels(false);
    loadMsState(main_.MsMode != 0, main_.Protocol[0]);
    if (DataTable* t = table("Table40")) {
        const QStringList rows = tundelCidRows(row());
        if (!otherVersion() || t->rowCount() == 0) {
            t->setRowCount(int(rows.size()));
            for (int i = 0; i < rows.size(); ++i) t->setValue(i, "EventT40", rows[i]);
        }
        for (int i = 0; i < t->rowCount(); ++i) {
            // Grid rows and stored codes are numbered differently, and the load also takes the
            // version of the file into account. A row without an entry among the 28 is left as it
            // is.
            const int e = tundelCidLoadEntry(i, row(), ctx_.loadingOtherVersion);
            if (e < 0 || e >= 28) continue;
            t->setValue(i, "EnabledT40", bool((main_.ContactIdEnable >> e) & 1));
            t->setValue(i, "CodeT40", contactIdCodeText(main_.ContactIdCodes[e]));
        }
    }
    // The event logs of the servers the row has (server 1 always, 2 and 3 from row 7), emptied;
    // their rows name the events by the codes just shown.
    for (int list = 0; list < (row() >= 7 ? 3 : 1); ++list) clearContactIdLog(list);
}

void TundelPageSections::SecTundel_MSSettingsSAVE() {
    saveMap(kMs);
    for (int s = 0; s < (row() >= 7 ? 3 : 1); ++s) {
        // An account of other characters than hex digits is refused and shown again.
        const QString typed = c_.text(tn::account(s));
        if (const auto a = hexAccount(typed)) setText(main_.Accounts[s], *a);
        else if (!typed.isEmpty()) c_.setText(tn::account(s), textOf(main_.Accounts[s]));
        if (row() >= 7 && !c_.checked(tn::serverEnabled(s))) {
            // Clears all 64 bytes first, so the seven characters are followed by zeros and nothing
            // of the typed address is left.
            std::memset(main_.ServerAddress[s], 0, 64);
            std::memcpy(main_.ServerAddress[s], "0.0.0.0", 7);
        }
    }
    const bool parallel = row() >= 7 && c_.checked(tn::kParallel);
    main_.GprsReporting = parallel ? 1 : 0;
    for (int p = 0; p < 4; ++p) {
        const int i = c_.index(wn::channel(p));
        // The code depends on the list the index came from, so the parallel setting passed must be
        // the one the list was filled with. With no selection the stored code stays.
        if (i >= 0) main_.Channels[p] = tundelChannelCode(row(), parallel, p, i);
    }
    // Runs after saveMap because it is given the mode and the first server's protocol as just
    // stored.
    saveMsState(main_.MsMode != 0, main_.Protocol[0]);
    if (DataTable* t = table("Table40"))
        for (int i = 0; i < t->rowCount(); ++i) {
            const int e = tundelCidEntry(i, row());
            if (e < 0 || e >= 28) continue;
            putBit(main_.ContactIdEnable, e, t->isYes(i, t->columnIndex("EnabledT40")));
            const QString typed = t->value(i, "CodeT40").toString();
            storeContactIdCode(main_.ContactIdCodes[e], typed);
            // Text shorter than three characters is replaced in the cell by the code the record
            // holds after the attempt.
            if (typed.size() < 3) t->setValue(i, "CodeT40", contactIdCodeText(main_.ContactIdCodes[e]));
        }
}

// ---- scheduler, system, keypad users, cloud, wireless ----

void TundelPageSections::SecTundel_Scheduler() { loadSchedulers(main_.SchedulerActions, main_.Schedulers); }
void TundelPageSections::SecTundel_SchedulerSAVE() { saveSchedulers(main_.SchedulerActions, main_.Schedulers); }

void TundelPageSections::SecTundel_System() {
    loadMap(kSystem);
    floatBox(wn::kIdetect, main_.Idetect);
    floatBox(wn::kIdetectBat, main_.IdetectBat);
    QStringList day, month;
    // The lists are filled for every layout, but an entry is selected only from row 8, where the
    // limits exist.
    for (int v : kDayLimits) day << QString::number(v);
    for (int v : kMonthLimits) month << QString::number(v);
    c_.setItems(tn::kDayLimit, day);
    c_.setItems(tn::kMonthLimit, month);
    if (row() >= 8) {
        c_.setIndex(tn::kDayLimit, int(day.indexOf(tundelDayLimitText(main_.SmsDayLimit))));
        c_.setIndex(tn::kMonthLimit, int(month.indexOf(tundelMonthLimitText(main_.SmsMonthLimit))));
    }
}

void TundelPageSections::SecTundel_SystemSAVE() {
    saveMap(kSystem);
    if (row() < 8) return;
    // The lists show buckets: a stored value the box shows unchanged is kept.
    const int d = c_.index(tn::kDayLimit), m = c_.index(tn::kMonthLimit);
    if (d >= 0 && d < 5 && tundelDayLimitText(main_.SmsDayLimit) != QString::number(kDayLimits[d]))
        main_.SmsDayLimit = kDayLimits[d];
    if (m >= 0 && m < 5 && tundelMonthLimitText(main_.SmsMonthLimit) != QString::number(kMonthLimits[m]))
        main_.SmsMonthLimit = kMonthLimits[m];
}

void TundelPageSections::SecTundel_Keyboards() {
    DataTable* t = table("Table36");
    if (!t) return;
    t->setRowCount(10);
    for (int i = 0; i < 10; ++i) {
        t->setValue(i, "NoT36", QString::number(i + 1));
        t->setValue(i, "CodeT36", textOf(main_.KeypadUsers[i].Code));
        QString name = row() >= 1 ? nameOf(main_.KeypadUsers[i].Name, 17) : QString();
        // A user without a stored name, and any user below row 1, gets a numbered caption in the
        // current language.
        if (name.isEmpty()) name = texts::tool(167) + QStringLiteral(" %1").arg(i + 1);
        t->setValue(i, "NameT36", name);
    }
}

void TundelPageSections::SecTundel_KeyboardsSAVE() {
    DataTable* t = table("Table36");
    if (!t) return;
    for (int i = 0; i < 10 && i < t->rowCount(); ++i) {
        // The cell text is cut to five characters before it is stored.
        setText(main_.KeypadUsers[i].Code, t->value(i, "CodeT36").toString().left(5).toLatin1());
        if (row() < 1) continue;
        const QString name = t->value(i, "NameT36").toString();
        // The default caption is not a name the panel keeps.
        if (name != texts::tool(167) + QStringLiteral(" %1").arg(i + 1) || main_.KeypadUsers[i].Name[0] != 0)
            putName(main_.KeypadUsers[i].Name, 17, name);
    }
}

void TundelPageSections::SecTundel_Plumet() {
    loadMap(kCloud);
    // The sync control appears only when ValidateGMTbyPC doesn't accept the stored time zone.
    c_.setVisible(wn::kSyncTimeZone, !ValidateGMTbyPC(main_.TimeZone));
}

void TundelPageSections::SecTundel_PlumetSAVE() { saveMap(kCloud); }

void TundelPageSections::SecTundel_Wireless() {
    loadMap(kWireless);
    // Passing 1 refreshes the tables without the supervision command, which is sent only for
    // purpose 2.
    RFlistRefreshTundel(1);
}

void TundelPageSections::SecTundel_WirelessSAVE() {
    saveMap(kWireless);
    if (env_.saveWirelessTables) env_.saveWirelessTables();
}

// ---- handlers ----

void TundelPageSections::lostTimeoutChanged() {
    // The seconds box can be edited only for a custom time. The label is built from the text
    // shown, so this has to be called after that text changes.
    const bool grade2 = c_.checked(tn::kLostGrade2);
    c_.setEnabled(tn::kLostSeconds, !grade2);
    c_.setText(tn::kLostInfo, tundelLostTimeoutLabel(grade2, c_.text(tn::kLostSeconds)));
}

void TundelPageSections::parallelChanged() {
    // fillChannels and the load change these controls themselves; reacting to that would refill
    // the lists in the middle of filling them.
    if (filling_) return;
    fillChannels(true);
}

void TundelPageSections::backupChanged(int position) {
    // Only the backups 1 to 3 are handled; position 0 is the main channel and doesn't lock the
    // others.
    if (filling_ || position < 1 || position > 3) return;
    // "N/A" turns the later backups to "N/A" too, and locks them.
    bool na = false;
    // Starts at the first backup even when a later one changed, because an earlier "N/A" has to be
    // known to lock the ones after it.
    for (int p = 1; p <= 3; ++p) {
        const auto items = tundelChannelItems(row(), c_.checked(tn::kParallel), p);
        if (na && p > position) {
            // The index is changed by code here, and the flag keeps that from calling this handler
            // again.
            filling_ = true;
            c_.setIndex(wn::channel(p), int(items.size()) - 1);
            filling_ = false;
        }
        // na covers only the backups before this one, so the first "N/A" in the chain stays
        // unlocked and can be changed back, while those after it are locked.
        c_.setEnabled(wn::channel(p), !na);
        const TundelChannel c = shownChannel(p);
        na = na || c == TundelChannel::NotAvailable;
        // Retry boxes exist from row 11, and those before the changed position are left as they
        // are.
        if (row() < 11 || p < position) continue;
        // The retry box of a backup: on and locked for an IP server, off and locked for "N/A".
        const QString box = tn::retry(p);
        if (tundelIsIpServer(c)) {
            c_.setChecked(box, true);
            c_.setEnabled(box, false);
        } else if (c == TundelChannel::NotAvailable) {
            c_.setChecked(box, false);
            c_.setEnabled(box, false);
        } else {
            // For the remaining channels the user decides, so the box is unlocked and its tick is
            // kept.
            c_.setEnabled(box, true);
        }
    }
}

// Locks or unlocks the server's controls without changing their values, so ticking the box again
// before a save brings the old settings back into use. Below row 7 there is no such box and the
// first server is always editable.
void TundelPageSections::serverEnabledChanged(int s) {
    if (row() < 7) return;
    const bool on = c_.checked(tn::serverEnabled(s));
    for (const QString& n : {tn::serverIp(s), tn::serverPort(s), tn::serverTcp(s), tn::serverUdp(s), tn::serverProtocol(s),
                             tn::account(s), tn::unitId(s), tn::testPeriod(s), tn::ipAttempts(s)})
        c_.setEnabled(n, on);
}

void TundelPageSections::forwardingChanged() {
    // The phone is needed only for the fourth forwarding option, bit 3 of SmsForwarding, which
    // exists from row 8.
    c_.setEnabled(tn::kForwardPhone, row() >= 8 && c_.checked(QStringLiteral("chkTdForward3")));
}
