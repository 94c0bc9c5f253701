/*
 * Moves the Kemora settings between the KemoraSettings struct and the page's controls, in both
 * directions. One table, kRows, ties control names to byte offsets, conversions and the layouts
 * that have them. loadAll and saveAll run the shared row functions over it first, then handle by
 * hand the fields a row cannot express. The record's LayoutIndex decides which controls are shown
 * and how many zones and outputs are saved. Several save steps write only when a control differs
 * from what the stored value displays, so a byte the page cannot show exactly survives an
 * untouched save.
 */
#include "pages/legacy/kemora_sections.h"

#include "link/usb/usb_link.h"
#include "pages/gsm_controllers/vitrol_sections.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kemora_names {
QString zoneStatus(int z) { return QStringLiteral("cmbKmZoneStatus%1").arg(z + 1); }
QString zone24(int z) { return QStringLiteral("cmbKmZone24h%1").arg(z + 1); }
QString zoneG(int z) { return QStringLiteral("cmbKmZoneF%1").arg(z + 1); }
QString zoneDelay(int z) { return QStringLiteral("tbKmZoneDelay%1").arg(z + 1); }
QString zoneStay(int z) { return QStringLiteral("chkKmZoneStay%1").arg(z + 1); }
QString zoneArm(int z) { return QStringLiteral("chkKmZoneArm%1").arg(z + 1); }
QString zoneText(int z) { return QStringLiteral("tbKmZoneText%1").arg(z + 1); }
QString outputName(int c) { return QStringLiteral("tbKmOutputName%1").arg(c + 1); }
QString outputState(int c) { return QStringLiteral("cmbKmOutputState%1").arg(c + 1); }
QString outputArmed(int c) { return QStringLiteral("chkKmOutputArmed%1").arg(c + 1); }
QString iButton(int k) { return QStringLiteral("tbKmIButton%1").arg(k + 1); }
QString iButtonRemove(int k) { return QStringLiteral("btnKmIButtonRemove%1").arg(k + 1); }
QString user(int u) { return QStringLiteral("tbKmUser%1").arg(u + 1); }
} // namespace kemora_names

namespace {

using S = KemoraSettings;
using namespace kemora_names;
// Rows address a setting by its byte offset in the struct, which is why loadAll and saveAll hand
// the struct over as a plain byte pointer.
#define AT(f) offsetof(S, f)

// The width given by these helpers has to match the struct member, since the rows work on raw
// bytes and nothing here compares the two.
FieldRef u8(std::size_t o) { return {o, 1, FieldType::U8}; }
FieldRef i32(std::size_t o) { return {o, 4, FieldType::I32}; }
FieldRef text(std::size_t o, std::size_t n) { return {o, n, FieldType::Bytes}; }

const LayoutSet kAll = LayoutSet::range(0, 9);
const LayoutSet kFrom1 = LayoutSet::range(1, 9);
const LayoutSet kFrom3 = LayoutSet::range(3, 9);
const LayoutSet kFrom4 = LayoutSet::range(4, 9);
const LayoutSet kFrom5 = LayoutSet::range(5, 9);
// Layouts 0 and 2 have no stay box; this set serves the first six zones, the later ones start at
// layout 4 anyway.
const LayoutSet kStay = LayoutSet::of({1, 3, 4, 5, 6, 7, 8, 9});

const std::vector<ControlMapRow> kRows = [] {
    std::vector<ControlMapRow> r;
    // Main settings
    for (int u = 0; u < 5; ++u) r.push_back({user(u), text(AT(PhoneNum_Kemora) + 20 * std::size_t(u), 20), kAll, Conv::Phone});
    r.push_back({"chkKmAnyPhone", u8(AT(SvEnable_Kemora)), kAll, Conv::CheckValue, 1, 0});
    r.push_back({"chkKmArmSmsAll", u8(AT(Sms_security_Kemora)), kFrom1, Conv::CheckFlagKeep});
    r.push_back({"chkKmAlarmSmsAll", u8(AT(SmsEnableAll_Kemora)), kFrom1, Conv::CheckFlagKeep});
    r.push_back({"chkKmCallOnAlarm", u8(AT(DisableCall)), kFrom4, Conv::CheckInverted, 1});
    r.push_back({"chkKmSmsOnAlarm", u8(AT(DisableSms)), kFrom4, Conv::CheckInverted, 1});
    // Management
    for (int k = 0; k < 5; ++k) {
        // Each key takes 7 bytes. The row is LoadOnly, so a save does not take the key back from
        // its box.
        r.push_back({iButton(k), text(AT(DallKey) + 7 * std::size_t(k), 7), kAll, Conv::IButtonKey, 0, 0, LoadOnly});
        r.push_back({iButtonRemove(k), {}, kAll, Conv::ShownOnly});
    }
    r.push_back({"chkKmIButtonAdd", u8(AT(IbLockFlag)), kAll, Conv::CheckInverted, 1});
    r.push_back({"tbKmAlarmDuration", u8(AT(SirenaTime_Kemora)), kAll, Conv::Number, 0, 255});
    r.push_back({"chkKmBellSquawk", u8(AT(NotifArming)), kFrom4, Conv::CheckFlagKeep});
    r.push_back({"chkKmPowerSms", u8(AT(AkumStatus_Kemora)), kAll, Conv::CheckInverted, 8});
    r.push_back({"tbKmTempMin", i32(AT(TempControlVariableMin)), kAll, Conv::Number, INT_MIN, INT_MAX});
    r.push_back({"tbKmTempMax", i32(AT(TempControlVariableMax)), kAll, Conv::Number, INT_MIN, INT_MAX});
    r.push_back({"chkKmLogEnabled", u8(AT(LogFlag_Kemora)), LayoutSet::of({8, 9}), Conv::CheckFlagKeep});
    r.push_back({"tbKmInstallerCode", text(AT(Code), 5), kAll, Conv::Text8});
    r.push_back({"tbKmMasterCode", text(AT(CodeProgMode), 5), kFrom3, Conv::Text8});
    // Zones: the message text in 9 bytes below layout 4, else 25.
    for (int z = 0; z < 12; ++z) {
        const LayoutSet rowShown = z < 6 ? kAll : kFrom4;
        const std::size_t name = AT(Z) + 25 * std::size_t(z);
        // Two rows name the same box and start at the same byte, so their layout sets must not
        // overlap. Zone index 2 starts 50 bytes into Z and has 9 bytes in layout 3 but 25 in
        // layout 4. Zones from index 6 exist from layout 4 on and need only the long form.
        if (z < 6) r.push_back({zoneText(z), text(name, 9), LayoutSet::range(0, 3), Conv::Text8});
        r.push_back({zoneText(z), text(name, 25), kFrom4, Conv::Text8});
        // These rows carry no field and serve visibility only; the loops in loadAll and saveAll
        // move the values.
        for (const QString& c : {zoneStatus(z), zone24(z), zoneG(z), zoneDelay(z)}) r.push_back({c, {}, rowShown, Conv::ShownOnly});
        r.push_back({zoneStay(z), u8(AT(Z_NGH) + std::size_t(z)), z < 6 ? kStay : kFrom4, Conv::CheckInverted, 1});
        // All arm boxes share the single ZoneOnOffControl byte, so no row can hold their value.
        // Zone index 0 has no such box.
        if (z > 0) r.push_back({zoneArm(z), {}, z < 6 ? kFrom3 : kFrom4, Conv::ShownOnly});
    }
    r.push_back({"chkKmAtz", u8(AT(AtzMode)), kFrom4, Conv::CheckValue, 2, 1});
    r.push_back({"chkKmChime", u8(AT(BellEnable)), kFrom5, Conv::CheckFlagKeep});
    // Outputs: names in 11 bytes below layout 5, else 12.
    for (int c = 0; c < 10; ++c) {
        const std::size_t name = AT(C) + 12 * std::size_t(c);
        // The stride is 12 bytes in every layout; only the usable width changes. Outputs from
        // index 2 first appear in layout 5 and have no short form.
        if (c < 2) r.push_back({outputName(c), text(name, 11), LayoutSet::range(0, 4), Conv::Text8});
        r.push_back({outputName(c), text(name, 12), kFrom5, Conv::Text8});
        r.push_back({outputState(c), {}, c < 2 ? kAll : kFrom5, Conv::ShownOnly});
    }
    for (int c = 0; c < 2; ++c) r.push_back({outputArmed(c), u8(AT(OutputPgm) + std::size_t(c)), kFrom3, Conv::CheckInverted, 8});
    r.push_back({"chkKmNerako", u8(AT(Outputs)), kFrom5, Conv::CheckValue, 10, 2});
    return r;
}();

#undef AT

const controller_sections::PeriodicTestNames kTest{"rbKmTestDisabled", "rbKmTestHourly", "tbKmTestHours",
                                                    "rbKmTestDaily",    "tbKmTestDays",   "cmbKmTestHour", 125};

// A field filled to its last byte has no terminator, so the length search stops at the field's
// size.
QString textOf(const char* field, std::size_t size) { return QString::fromLatin1(field, qsizetype(strnlen(field, size))); }

// A delay box in seconds over a value in hundredths: a changed number is stored, anything else
// shows the stored value again.
void saveSeconds(ControlAccess& c, const QString& box, std::uint32_t& stored) {
    // The limit keeps the product within 32 bits: 42949672 * 100 is 4294967200. Comparing whole
    // seconds protects a stored fraction: 1234 is shown as 12, saving 12 keeps 1234, and entering
    // 13 stores 1300.
    const auto v = parseDecimal(c.text(box));
    if (v && *v >= 0 && *v <= 42949672) {
        if (std::uint32_t(*v) != stored / 100) stored = std::uint32_t(*v) * 100;
    } else {
        c.setText(box, QString::number(stored / 100));
    }
}

} // namespace

// The settings and the controls are held by reference and must outlive this object. env.record has
// to be set because it is called without a check, while loadingConfig may be empty.
KemoraSections::KemoraSections(KemoraSettings& s, ControlAccess& controls, KemoraSectionEnv env)
    : s_(s), c_(controls), env_(std::move(env)) {}

std::span<const ControlMapRow> KemoraSections::rows() { return kRows; }

// Read from the record on each call, so a new LayoutIndex takes effect at the next load, save or
// applyLayout.
int KemoraSections::layout() const { return env_.record().LayoutIndex; }

void KemoraSections::applyLayout() {
    const int l = layout();
    applyVisibility(kRows, c_, LayoutContext{l, false, 0});
    // Each of the two panels needs both its layout and its ticked box, so the boxes must hold
    // their loaded state before this runs.
    c_.setVisible(QStringLiteral("pnlKmZonesAtz"), l >= 4 && c_.checked(QStringLiteral("chkKmAtz")));
    c_.setVisible(QStringLiteral("pnlKmOutputsModule"), l >= 5 && c_.checked(QStringLiteral("chkKmNerako")));
}

// An unticked box returns at once, so clearing the other rows cannot cascade if those changes call
// back here. The loop starts at 1 because row 0 has no box.
void KemoraSections::armTicked(int z) {
    if (!c_.checked(zoneArm(z))) return;
    for (int o = 1; o < 12; ++o)
        if (o != z) c_.setChecked(zoneArm(o), false);
}

void KemoraSections::loadAll() {
    const int l = layout();
    auto* bytes = reinterpret_cast<std::uint8_t*>(&s_);
    BindContext bind;
    bind.where.layout = l;
    loadRows(kRows, bytes, c_, bind);
    const bool loading = env_.loadingConfig && env_.loadingConfig();
    // Main settings
    c_.setText(QStringLiteral("tbKmSmsPassword"), textOf(s_.Pasword_Kemora, sizeof s_.Pasword_Kemora));
    controller_sections::loadPeriodicTest(c_, s_.InfoPP_Kemora, s_.InfoVV_Kemora, kTest);
    // While a configuration is being loaded, the record's language list and the box's items stay
    // as they are. Otherwise the items are filled before the index is set below, which needs them.
    if (!loading) {
        setFieldText(env_.record().SmsLanguageList, kKemoraLanguages);
        c_.setItems(QStringLiteral("cmbKmSmsLanguage"), usb::smsLanguageNames(kKemoraLanguages));
    }
    // The list has seven languages, indices 0 to 6; a larger stored value selects the first one.
    c_.setIndex(QStringLiteral("cmbKmSmsLanguage"), s_.LangIdx_Kemora > 6 ? 0 : s_.LangIdx_Kemora);
    // Management
    c_.setText(QStringLiteral("tbKmExitDelay"), QString::number(s_.Z1_Timeout_Kemora / 100));
    c_.setText(QStringLiteral("tbKmEntryDelay"), QString::number(s_.Z1_TimeIn_Kemora / 100));
    // Zones
    for (int z = 0; z < 12; ++z) {
        c_.setIndex(zoneStatus(z), s_.Z_Status_Kemora[z] ? 1 : 0);
        c_.setIndex(zone24(z), s_.Z24_Kemora[z] ? 1 : 0);
        c_.setIndex(zoneG(z), s_.Z_G_Kemora[z] ? 1 : 0);
        // The stored unit is 100 ms, so 5 is shown as 500. The product is widened to 64 bits
        // because a large stored value would overflow 32.
        c_.setText(zoneDelay(z), QString::number(std::uint64_t(s_.Ztimout_Kemora[z]) * 100));
        // One byte drives all eleven boxes: 3 ticks only row index 3, while 0 or 255 ticks none.
        if (z > 0) c_.setChecked(zoneArm(z), s_.ZoneOnOffControl == z);
    }
    // Outputs
    for (int c = 0; c < 10; ++c) c_.setIndex(outputState(c), s_.OutB_Kemora[c] == 8 ? 1 : 0);
    // Comes last because the panels depend on check boxes that loadRows has just set.
    applyLayout();
}

// The zone and output loops stop at what the layout has, so the bytes they handle for absent zones
// and outputs keep their values.
void KemoraSections::saveAll() {
    const int l = layout();
    const int zones = l >= 4 ? 12 : 6;
    const int outputs = l >= 5 ? 10 : 2;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&s_);
    BindContext bind;
    bind.where.layout = l;
    // Must run before the password rule, which overwrites the first phone number that this call
    // takes from its box.
    saveRows(kRows, bytes, c_, bind);
    // Main settings: the SMS password with the factory rule, the periodic test, the language.
    const QString entry = c_.text(QStringLiteral("tbKmSmsPassword"));
    const bool fourDigits = entry.size() == 4 && std::all_of(entry.begin(), entry.end(), [](QChar ch) { return ch.isDigit(); });
    // The factory password is not stored. It resets the first user instead: the number becomes a
    // lone '#', its box is emptied and the mode is 1.
    if (fourDigits && entry == env_.factorySmsPassword) {
        std::memset(s_.PhoneNum_Kemora[0], 0, 20);
        s_.PhoneNum_Kemora[0][0] = '#';
        c_.setText(user(0), QString());
        s_.Mode_Kemora = 1;
    } else if (fourDigits) {
        controller_sections::setText(s_.Pasword_Kemora, sizeof s_.Pasword_Kemora, entry);
        // With an ordinary password the mode tells whether the first user's number is present: 2
        // when its box is blank, 3 when it is filled.
        s_.Mode_Kemora = c_.text(user(0)).trimmed().isEmpty() ? 2 : 3;
    } else {
        // An entry that is not four digits changes neither password nor mode; the box shows the
        // stored password again.
        c_.setText(QStringLiteral("tbKmSmsPassword"), textOf(s_.Pasword_Kemora, sizeof s_.Pasword_Kemora));
    }
    controller_sections::savePeriodicTest(c_, s_.InfoPP_Kemora, s_.InfoVV_Kemora, kTest);
    // Below layout 6 the stored language is kept. A box with no selection reports a negative
    // index, which is saved as 0.
    if (l >= 6) s_.LangIdx_Kemora = std::uint8_t(std::max(0, c_.index(QStringLiteral("cmbKmSmsLanguage"))));
    // Management
    saveSeconds(c_, QStringLiteral("tbKmExitDelay"), s_.Z1_Timeout_Kemora);
    saveSeconds(c_, QStringLiteral("tbKmEntryDelay"), s_.Z1_TimeIn_Kemora);
    // Zones: a changed choice stores 1 or 0, an unchanged one keeps its byte.
    auto choice = [&](const QString& box, std::uint8_t& v) {
        const bool on = c_.index(box) == 1;
        // A stored 3 counts as on and stays 3 while the choice is on; only switching it rewrites
        // the byte.
        if (on != (v != 0)) v = on ? 1 : 0;
    };
    for (int z = 0; z < zones; ++z) {
        choice(zoneStatus(z), s_.Z_Status_Kemora[z]);
        choice(zone24(z), s_.Z24_Kemora[z]);
        choice(zoneG(z), s_.Z_G_Kemora[z]);
        const auto ms = parseDecimal(c_.text(zoneDelay(z)));
        // The limit divided by 100 is 4294967295, the largest 32-bit value. The division drops the
        // remainder, so 250 ms stores 2 and shows as 200 after the next load.
        if (ms && *ms >= 0 && *ms <= 429496729500LL) {
            if (std::uint64_t(*ms) != std::uint64_t(s_.Ztimout_Kemora[z]) * 100) s_.Ztimout_Kemora[z] = std::uint32_t(*ms / 100);
        } else {
            c_.setText(zoneDelay(z), QString::number(std::uint64_t(s_.Ztimout_Kemora[z]) * 100));
        }
    }
    if (l >= 3) {
        // 255 means that no zone is chosen. If several boxes are ticked, the lowest row wins.
        s_.ZoneOnOffControl = 255;
        for (int z = 1; z < zones; ++z)
            if (c_.checked(zoneArm(z))) {
                s_.ZoneOnOffControl = std::uint8_t(z);
                break;
            }
    }
    // Outputs: "OFF" stores 8, anything else 0.
    for (int c = 0; c < outputs; ++c) {
        // The choice is compared by its text, so env_.offText must follow the displayed language;
        // a mismatch would turn a stored 8 into 0. A stored value other than 8 is kept unless
        // "OFF" is chosen.
        const bool off = c_.text(outputState(c)) == env_.offText;
        if (off != (s_.OutB_Kemora[c] == 8)) s_.OutB_Kemora[c] = off ? 8 : 0;
    }
}
