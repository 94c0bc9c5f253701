/*
 * Moves the Vitrol settings between MAIN and the page's controls, with a load and a save method
 * per section. Tables state which control belongs to which MAIN field on which layout rows; the
 * section methods add by hand the values that need special ranges, units or fallbacks. Many save
 * steps keep the stored value when an entry cannot be used. The order of sections matters, since
 * loadSystem corrects visibility set by loadGprs. The controller_sections helpers get what they
 * work on as parameters and hold no page state.
 */
#include "pages/gsm_controllers/vitrol_sections.h"

#include "core/pump/pump_texts.h"
#include "pages/common/page_helpers.h"
#include "pages/gsm_controllers/controller_validation.h"

#include <QStringList>

#include <cstring>

namespace vn = vitrol_names;

// Control numbers start at 1 while MAIN's arrays start at 0: admin(1) is the box for
// AdminNumber[0]. Callers add the one themselves.
QString vitrol_names::admin(int i) { return QStringLiteral("tbVitrolAdmin%1").arg(i); }
QString vitrol_names::inputText(int z) { return QStringLiteral("tbVitrolInputText%1").arg(z); }
QString vitrol_names::inputDelay(int z) { return QStringLiteral("tbVitrolInputDelay%1").arg(z); }
QString vitrol_names::inputState(int z) { return QStringLiteral("cmbVitrolInputState%1").arg(z); }

namespace {

using M = ConfigStructureVitrol_MAIN;

// Both ends belong to the set, so L(10, 10) is row 10 alone. The sets have to agree with the runs
// in vitrol_layouts.cpp: a control bound on a row whose image lacks the field would edit MAIN
// without the value reaching the image.
constexpr LayoutSet L(int first, int last) { return LayoutSet::range(first, last); }
constexpr LayoutSet kAll = LayoutSet::range(0, 10);

// Offsets are those of MAIN, not of an image, so one reference serves different rows. Width and
// sign have to match the member's declaration, since the compiler does not check that here.
FieldRef u8(std::size_t offset) { return {offset, 1, FieldType::U8}; }
FieldRef i8(std::size_t offset) { return {offset, 1, FieldType::I8}; }
FieldRef u16(std::size_t offset) { return {offset, 2, FieldType::U16}; }
FieldRef i32(std::size_t offset) { return {offset, 4, FieldType::I32}; }
FieldRef text(std::size_t offset, std::size_t size) { return {offset, size, FieldType::Bytes}; }

#define AT(field) offsetof(M, field)

// Main settings: administrator numbers are 20 bytes in rows 0-1, 15 in the later rows.
const std::vector<ControlMapRow> kMain = [] {
    std::vector<ControlMapRow> r;
    for (int i = 0; i < 5; ++i) {
        const QString box = vn::admin(i + 1);
        // Two table rows share one box, with row sets that do not overlap, so one applies at a
        // time. The step is 20 in both because MAIN keeps 20-byte slots; the usable length is what
        // differs. The third number (i = 2) starts at 99 + 40 = 139 in either case.
        r.push_back({box, text(AT(AdminNumber) + 20 * std::size_t(i), 20), L(0, 1), Conv::Phone});
        r.push_back({box, text(AT(AdminNumber) + 20 * std::size_t(i), 15), L(2, 10), Conv::Phone});
    }
    r.push_back({"chkVitrolAlarmSmsAll", u8(AT(AlarmSmsToAll)), kAll, Conv::CheckNonZero});
    r.push_back({"chkVitrolCallBack", u8(AT(CallBackAfterControl)), kAll, Conv::CheckNonZero});
    // Stored as 0 when any number may control and as 8 when control is limited to administrators
    // and users, so a plain non-zero check would read it backwards.
    r.push_back({"chkVitrolControlAnyNumber", u8(AT(ControlFromAnyNumber)), kAll, Conv::CheckValue, 0, 8});
    r.push_back({"chkVitrolUsersDatabase", u8(AT(UsersDatabaseEnabled)), L(2, 10), Conv::CheckNonZero});
    r.push_back({"chkVitrolLogEnabled", u8(AT(LogEnabled)), L(1, 10), Conv::CheckNonZero});
    // Zero means the ring buffer is on, hence the inverted conversion.
    r.push_back({"chkVitrolRingBuffer", u8(AT(RingBuffer)), L(1, 10), Conv::CheckInverted, 1});
    // An empty field reference with ShownOnly ties a control's visibility to the rows and moves no
    // data.
    r.push_back({"btnVitrolGetLog", {}, L(1, 10), Conv::ShownOnly});
    r.push_back({"btnVitrolClearLog", {}, L(1, 10), Conv::ShownOnly});
    r.push_back({"chkVitrolSmsLogFull", u8(AT(SmsWhenLogFull)), kAll, Conv::CheckNonZero});
    r.push_back({"lblVitrolCallBackPeriod", {}, L(5, 10), Conv::ShownOnly});
    // The value is loaded by loadSystem and stored by saveTimeSync, which caps it at 127.
    r.push_back({vn::kCallBackPeriod, {}, L(5, 10), Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kIo = [] {
    std::vector<ControlMapRow> r;
    for (int z = 0; z < 3; ++z) {
        r.push_back({vn::inputText(z + 1), text(AT(InputText) + 9 * std::size_t(z), 9), kAll, Conv::TextKeepIfEmpty});
        r.push_back({vn::inputState(z + 1), u8(AT(InputState) + std::size_t(z)), kAll, Conv::ChoiceIndex});
        // The three boxes share one byte, inputs Z1 to Z3 on bits 0 to 2, so they are bound by bit
        // number.
        r.push_back({QStringLiteral("chkVitrolInputSms%1").arg(z + 1), u8(AT(InputSmsFlags)), LayoutSet::of({4, 6}),
                     Conv::CheckBit, z});
    }
    // The size limits the name to what the image can carry: 12 bytes in rows 0 and 1, 24 in the
    // later rows.
    r.push_back({"tbVitrolOutputName", text(AT(OutputName), 12), L(0, 1), Conv::TextKeepIfEmpty});
    r.push_back({"tbVitrolOutputName", text(AT(OutputName), 24), L(2, 10), Conv::TextKeepIfEmpty});
    for (int s = 0; s < 8; ++s)
        r.push_back({QStringLiteral("chkVitrolOutputScheduler%1").arg(s + 1), i32(AT(OutputSchedulers)), L(2, 10),
                     Conv::CheckBit, s});
    r.push_back({"lblVitrolOutputType", {}, L(8, 10), Conv::ShownOnly});
    r.push_back({"rbVitrolOutputNc", u8(AT(OutputType)), L(8, 10), Conv::RadioValue, 1});
    r.push_back({"rbVitrolOutputNo", u8(AT(OutputType)), L(8, 10), Conv::RadioValue, 0});
    return r;
}();

// GPRS: row 4 has neither the connection details nor the call-initiated connection.
const std::vector<ControlMapRow> kGprs = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbVitrolApn", text(AT(Apn), 32), kAll, Conv::Text8});
    r.push_back({"tbVitrolGprsUser", text(AT(GprsUser), 32), kAll, Conv::Text8});
    r.push_back({"tbVitrolGprsPassword", text(AT(GprsPassword), 32), kAll, Conv::Text8});
    r.push_back({"tbVitrolGprsProfile", text(AT(GprsProfile), 9), L(0, 9), Conv::TextKeepIfEmpty});
    r.push_back({"tbVitrolGprsServer", text(AT(GprsServer), 64), L(0, 9), Conv::TextKeepIfEmpty});
    // Row 10 is left out as well; it shows the configuration server group instead. loadGprs and
    // saveGprs repeat this set as tests on the row number for the session time, so change them
    // together.
    const LayoutSet connection = L(0, 9).without(4);
    r.push_back({"tbVitrolGprsPort", i32(AT(GprsPort)), connection, Conv::NumberKeepIfEmpty, 0, 65535});
    r.push_back({"tbVitrolGprsLocalPort", i32(AT(GprsLocalPort)), connection, Conv::NumberKeepIfEmpty, 0, 65535});
    r.push_back({"lblVitrolGprsSession", {}, connection, Conv::ShownOnly});
    r.push_back({vn::kGprsSession, {}, connection, Conv::ShownOnly});
    r.push_back({"rbVitrolGprsClient", u8(AT(GprsMode)), connection, Conv::RadioValue, 0});
    r.push_back({"rbVitrolGprsServerMode", u8(AT(GprsMode)), connection, Conv::RadioValue, 1});
    r.push_back({"rbVitrolTcp", u8(AT(GprsProtocol)), connection, Conv::RadioValue, 0});
    r.push_back({"rbVitrolUdp", u8(AT(GprsProtocol)), connection, Conv::RadioValue, 1});
    for (int a = 0; a < 5; ++a)
        r.push_back({QStringLiteral("chkVitrolCallInit%1").arg(a + 1), u8(AT(CallInitiatedConnection)),
                     kAll.without(4), Conv::CheckBit, a});
    r.push_back({"gbVitrolGprsServerSettings", {}, L(10, 10), Conv::ShownOnly});
    r.push_back({"gbVitrolGprsSettings", {}, L(0, 9), Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kSystem = [] {
    std::vector<ControlMapRow> r;
    // Rows 4 and 6 are the ones whose images hold the cloud block. loadSystem and saveSystem test
    // the same two numbers.
    const LayoutSet cloud = LayoutSet::of({4, 6});
    r.push_back({"gbVitrolTimeSync", {}, L(5, 10), Conv::ShownOnly});
    r.push_back({"chkVitrolTimeSyncEnabled", u8(AT(TimeSyncEnabled)), L(5, 10), Conv::CheckNonZero});
    r.push_back({"chkVitrolStartupSms", u16(AT(Flags)), cloud, Conv::CheckBit, 0});
    r.push_back({"tbVitrolCloudPing", u16(AT(CloudPingTimeout)), cloud, Conv::Number, 10, 50000});
    r.push_back({vn::kCloudTimeZone, i8(AT(CloudTimeZone)), cloud, Conv::TimeZoneChoice});
    r.push_back({vn::kCloudEnabled, u8(AT(CloudEnabled)), cloud, Conv::CheckNonZero});
    r.push_back({"tbVitrolCloudPort", u16(AT(CloudPort)), cloud, Conv::Number, 0, 65535});
    r.push_back({"tbVitrolVerifyDigits", u8(AT(NumberVerificationDigits)), L(9, 10), Conv::Number, 0, 255});
    r.push_back({"tbVitrolMinLength", u8(AT(MinimumNumberLength)), L(9, 10), Conv::Number, 0, 255});
    return r;
}();

#undef AT

} // namespace

using namespace controller_sections;

// The length ends at the first NUL or at the field's end, so a field filled to its last byte is
// read without running into the next one.
QString controller_sections::textOf(const char* field, std::size_t size) {
    return QString::fromLatin1(field, qsizetype(strnlen(field, size)));
}

// Clearing first removes the tail of a longer old text. At most size - 1 characters are copied, so
// the last byte stays NUL: "12345" in a 5-byte field becomes "1234". The size must be at least 1.
void controller_sections::setText(char* field, std::size_t size, const QString& value) {
    std::memset(field, 0, size);
    const QByteArray b = value.toLatin1().left(qsizetype(size - 1));
    std::memcpy(field, b.constData(), std::size_t(b.size()));
}

bool controller_sections::dnsStorable(const QString& t) {
    return t.isEmpty() || (t.size() >= 7 && t.size() <= 15 && t.contains('.'));
}

// The two bytes hold three modes: 0 and 0 is off, days 0 with hours 6 is a test every 6 hours, and
// days 2 with hours 6 is a test every second day at hour 6. The boxes of the mode not in use keep
// their former content.
void controller_sections::loadPeriodicTest(ControlAccess& c, std::uint8_t days, std::uint8_t hours,
                                           const PeriodicTestNames& n) {
    c.setChecked(n.disabled, days == 0 && hours == 0);
    c.setChecked(n.hourly, days == 0 && hours != 0);
    c.setChecked(n.daily, days != 0);
    // Also reached when the test is off: hours 0 is outside 1..23, so the box shows 11 while MAIN
    // keeps its 0.
    if (days == 0) c.setText(n.hours, QString::number(hours >= 1 && hours <= 23 ? hours : 11));
    else {
        // A number of days above maxDays is shown as 1, and a later save with daily still chosen
        // stores the shown value.
        c.setText(n.days, QString::number(days >= 1 && days <= n.maxDays ? days : 1));
        c.setIndex(n.hour, hours < c.items(n.hour).size() ? hours : 11);
    }
}

// The days byte tells the modes apart on the next load, so the hourly and off cases have to zero
// it. A number outside 1..23 hours or 1..maxDays days is not stored.
void controller_sections::savePeriodicTest(ControlAccess& c, std::uint8_t& days, std::uint8_t& hours,
                                           const PeriodicTestNames& n) {
    if (c.checked(n.hourly)) {
        days = 0;
        const auto v = parseDecimal(c.text(n.hours));
        if (v && *v >= 1 && *v <= 23) hours = std::uint8_t(*v);
    } else if (c.checked(n.daily)) {
        const auto v = parseDecimal(c.text(n.days));
        if (v && *v >= 1 && *v <= n.maxDays) days = std::uint8_t(*v);
        // An index of -1, nothing selected, would turn into 255 in the byte; it is stored as 0.
        hours = std::uint8_t(std::max(0, c.index(n.hour)));
    } else {
        days = 0;
        hours = 0;
    }
}

// A valid entry other than the factory one is stored with state 2 or 3. The factory entry is
// stored with state 1, but only while the USB page is shown. Anything else is refused and the box
// goes back to the stored password. The caller has to pass `admin1` as just saved, since it
// decides between 2 and 3.
void controller_sections::saveSmsPassword(ControlAccess& c, char (&password)[5], std::uint8_t& setupState,
                                          QByteArray admin1, bool usbPage, const QString& factory,
                                          DevicePageRecord& record, const QString& box) {
    const QString entry = c.text(box);
    if (isFourCharacterSmsPassword(entry) && entry != factory) {
        setText(password, sizeof(password), entry);
        setupState = !admin1.isEmpty() && !admin1.startsWith('#') ? 3 : 2;
    } else if (entry == factory && usbPage) {
        setText(password, sizeof(password), entry);
        setupState = 1;
    } else {
        c.setText(box, textOf(password, sizeof(password)));
    }
    // Taken from the stored field and not from the entry, so after a refusal the record gets the
    // old password.
    setFieldText(record.TypedPassword, std::string_view(password, strnlen(password, sizeof(password))));
}

// Numbers are padded to two digits, 7 to "07". The days byte is split by bit: 0x85 has bits 0, 2
// and 7 set, which is Monday, Wednesday and "Always".
std::vector<VitrolSchedulerRow> controller_sections::schedulerRowsOf(const VitrolScheduler (&schedulers)[8]) {
    auto twoDigits = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    std::vector<VitrolSchedulerRow> rows;
    for (const VitrolScheduler& s : schedulers) {
        VitrolSchedulerRow out;
        out.startHour = twoDigits(s.StartHour);
        out.startMin = twoDigits(s.StartMin);
        out.endHour = twoDigits(s.EndHour);
        out.endMin = twoDigits(s.EndMin);
        for (int d = 0; d < 7; ++d) out.days[std::size_t(d)] = (s.Days >> d) & 1;
        out.always = (s.Days & 0x80) != 0;
        rows.push_back(out);
    }
    return rows;
}

// The reverse of schedulerRowsOf. The loop ends at the shorter of the grid and the eight slots, so
// slots without a grid row keep their values.
void controller_sections::storeSchedulerRows(const std::vector<VitrolSchedulerRow>& rows,
                                             VitrolScheduler (&schedulers)[8]) {
    for (std::size_t i = 0; i < rows.size() && i < 8; ++i) {
        VitrolScheduler& s = schedulers[i];
        // A blank cell means 0, while text that is no number or lies outside 0..255 leaves the old
        // byte. The range is that of the byte, not of a clock.
        auto cell = [](const QString& t, std::uint8_t& b) {
            if (t.trimmed().isEmpty()) b = 0;
            else if (const auto n = parseDecimal(t); n && *n >= 0 && *n <= 255) b = std::uint8_t(*n);
        };
        cell(rows[i].startHour, s.StartHour);
        cell(rows[i].startMin, s.StartMin);
        cell(rows[i].endHour, s.EndHour);
        cell(rows[i].endMin, s.EndMin);
        // Built from zero, so that a day taken out of the grid loses its bit.
        std::uint8_t days = 0;
        for (int d = 0; d < 7; ++d)
            if (rows[i].days[std::size_t(d)]) days |= std::uint8_t(1u << d);
        if (rows[i].always) days |= 0x80;
        s.Days = days;
    }
}

// The box is in milliseconds and the field in units of 100 ms, with the remainder dropped: 250 is
// stored as 2 and shows as 200 on the next load. The upper limit is tested after the division
// because the quotient is what has to fit 32 bits.
std::int32_t controller_sections::savedInputDelay(ControlAccess& c, int z, std::int32_t stored) {
    const auto ms = parseDecimal(c.text(vn::inputDelay(z + 1)));
    return ms && *ms >= 0 && *ms / 100 <= INT32_MAX ? std::int32_t(*ms / 100) : stored;
}

// A blank box means 2 seconds, whereas an unusable entry keeps the stored pulse. The value is
// passed in and returned rather than changed through a reference, because MAIN is packed and its
// 32-bit members may be misaligned.
std::int32_t controller_sections::savedPulse(ControlAccess& c, const QString& box, std::int32_t stored) {
    const QString text = c.text(box).trimmed();
    if (text.isEmpty()) return 2;
    if (const auto n = parseDecimal(text); n && *n >= 0 && *n <= INT32_MAX) return std::int32_t(*n);
    return stored;
}

// The 32-bit frequency is returned, while the one-byte call-back period, which has no alignment to
// keep, is changed through its reference. Zero days counts as unusable; the old frequency then
// stays and is put back in the box.
std::int32_t controller_sections::saveTimeSync(ControlAccess& c, std::int32_t frequency, std::int8_t& callBackPeriod) {
    const auto f = parseDecimal(c.text(vn::kTimeSyncFrequency));
    if (f && *f > 0 && *f <= INT32_MAX) frequency = std::int32_t(*f);
    else c.setText(vn::kTimeSyncFrequency, QString::number(frequency));
    const auto p = parseDecimal(c.text(vn::kCallBackPeriod).trimmed());
    // The field is a signed byte, so 200 is stored and shown as 127; without the cap it would turn
    // into -56.
    if (p && *p > 127) {
        callBackPeriod = 127;
        c.setText(vn::kCallBackPeriod, QStringLiteral("127"));
    } else if (p && *p >= 0) {
        callBackPeriod = std::int8_t(*p);
    } else {
        // A negative number or other text ends here, and the box shows the stored period again.
        c.setText(vn::kCallBackPeriod, QString::number(callBackPeriod));
    }
    return frequency;
}

// Expects the cloud check box to be loaded already, since the enabled state of the other controls
// is read from it.
void controller_sections::loadCloud(ControlAccess& c, const QString& shownServer, std::int8_t timeZone,
                                    int pcOffsetSeconds) {
    c.setText(vn::kCloudServer, shownServer);
    // The list starts at -12, so -12 is entry 0, zone 0 is entry 12 and +13 is entry 25. A value
    // without an entry selects 12; MAIN keeps its byte until a save.
    const int index = timeZone + 12;
    if (index < 0 || index >= c.items(vn::kCloudTimeZone).size()) c.setIndex(vn::kCloudTimeZone, 12);
    c.setVisible(vn::kCloudSyncTz, !ValidateGMTbyPC(timeZone, pcOffsetSeconds));
    const bool on = c.checked(vn::kCloudEnabled);
    // With the cloud off these controls cannot be edited. The check box itself is not in the list,
    // so the cloud can be switched on again.
    for (const char* name :
         {"tbVitrolCloudServer", "tbVitrolCloudPort", "tbVitrolCloudPing", "cmbVitrolCloudTimeZone", "btnVitrolCloudGetId"})
        c.setEnabled(QString::fromLatin1(name), on);
}

void controller_sections::saveCloudServer(ControlAccess& c, char (&server)[64]) {
    const QString text = c.text(vn::kCloudServer).trimmed();
    const bool on = c.checked(vn::kCloudEnabled);
    if (!text.isEmpty() && !(on && text == QLatin1String("0.0.0.0"))) setText(server, sizeof(server), text);
}

// MAIN, the controls and the scheduler grid are held by reference and have to outlive this object.
VitrolPageSections::VitrolPageSections(M& main, ControlAccess& controls, VitrolSchedulerRows& schedulers,
                                       VitrolSectionEnv env)
    : main_(main), c_(controls), schedulers_(schedulers), env_(std::move(env)) {}

std::span<const ControlMapRow> VitrolPageSections::mainRows() { return kMain; }
std::span<const ControlMapRow> VitrolPageSections::ioRows() { return kIo; }
std::span<const ControlMapRow> VitrolPageSections::gprsRows() { return kGprs; }
std::span<const ControlMapRow> VitrolPageSections::systemRows() { return kSystem; }

// Built anew for each call, because the row and PhoneNumberFormat can change in between. National
// numbers need three things: the environment's callback says yes, the row is 7 or later, where the
// field exists, and the stored value is 33. A missing callback counts as no.
BindContext VitrolPageSections::bind() const {
    BindContext b;
    b.where.layout = row();
    b.unicodeBase = 128;
    b.nationalFormat = env_.nationalFormat && env_.nationalFormat() && row() >= 7 && main_.PhoneNumberFormat == 33;
    return b;
}

void VitrolPageSections::loadRowsOf(std::span<const ControlMapRow> rows) {
    applyVisibility(rows, c_, bind().where);
    loadRows(rows, bytes(), c_, bind());
}

void VitrolPageSections::saveRowsOf(std::span<const ControlMapRow> rows) { saveRows(rows, bytes(), c_, bind()); }

// loadGprs has to run before loadSystem: its table shows the GPRS settings group on rows 0 to 9,
// and loadSystem then hides it on rows 4 and 6.
void VitrolPageSections::loadAll() {
    loadMainSettings();
    loadInputsOutputs();
    loadGprs();
    loadSchedulers();
    loadSystem();
}

// Runs before MAIN is copied into an image, so where an entry is refused the former value goes
// out.
void VitrolPageSections::saveAll() {
    saveMainSettings();
    saveInputsOutputs();
    saveGprs();
    saveSchedulers();
    saveSystem();
}

// ---- 1. Main settings ----

void VitrolPageSections::loadMainSettings() {
    const int r = row();
    // A missing callback counts as no file being loaded, so the users grid, first password and
    // language list are then refreshed as for a device read.
    const bool loading = env_.fileLoading && env_.fileLoading();
    if (!loading && env_.usersGridCleared) env_.usersGridCleared();
    // Images of these rows have no such byte and the copy leaves the MAIN field alone, so a 33
    // from an earlier row would otherwise stay.
    if (r < 7) main_.PhoneNumberFormat = 0;
    for (int i = 1; i <= 5; ++i) c_.setVisible(QStringLiteral("lblVitrolPlus%1").arg(i), r < 7);
    loadRowsOf(kMain);
    loadPeriodicTest(c_, main_.PeriodicTestDays, main_.PeriodicTestHours);
    const QString password = textOf(main_.SmsPassword, sizeof(main_.SmsPassword));
    c_.setText(vn::kSmsPassword, password);
    if (!loading && env_.setFirstPassword) env_.setFirstPassword(password);
    // The list is refilled before an index is chosen below, because its length decides which index
    // is valid.
    if (!loading) {
        setFieldText(env_.record().SmsLanguageList, kVitrolLanguages);
        if (env_.refillLanguages) env_.refillLanguages(main_.SmsLanguage);
    }
    // Counted after the refill; a language number beyond the list selects entry 0.
    const int languages = int(c_.items(vn::kLanguage).size());
    c_.setIndex(vn::kLanguage, main_.SmsLanguage < languages ? main_.SmsLanguage : 0);
}

void VitrolPageSections::saveMainSettings() {
    // Comes first, because the password step tests the first administrator number as stored by
    // this call.
    saveRowsOf(kMain);
    // Without the callback the USB page counts as shown, which lets the factory password be
    // accepted.
    const bool usb = !env_.usbPageShown || env_.usbPageShown();
    saveSmsPassword(c_, main_.SmsPassword, main_.SetupState,
                    QByteArray(main_.AdminNumber[0], qsizetype(strnlen(main_.AdminNumber[0], 20))), usb,
                    env_.factorySmsPassword, env_.record());
    savePeriodicTest(c_, main_.PeriodicTestDays, main_.PeriodicTestHours);
    main_.SmsLanguage = std::uint8_t(std::max(0, c_.index(vn::kLanguage)));
}

// ---- 2. Inputs and outputs ----

void VitrolPageSections::loadInputsOutputs() {
    loadRowsOf(kIo);
    // Widened to 64 bits before the multiplication: a stored delay above 21474836 would overflow
    // 32 bits when turned into milliseconds.
    for (int z = 0; z < 3; ++z) c_.setText(vn::inputDelay(z + 1), QString::number(std::int64_t(main_.InputDelay[z]) * 100));
    // Entry 0 is ON and entry 1 is OFF, stored as 0 and 8. A byte other than 8 is shown as ON and
    // becomes 0 on the next save.
    c_.setIndex(vn::kOutputStartup, main_.OutputStartup == 8 ? 1 : 0);
    c_.setText(vn::kOutputPulse, QString::number(main_.OutputPulseDuration));
}

void VitrolPageSections::saveInputsOutputs() {
    saveRowsOf(kIo);
    for (int z = 0; z < 3; ++z) main_.InputDelay[z] = savedInputDelay(c_, z, main_.InputDelay[z]);
    main_.OutputStartup = c_.index(vn::kOutputStartup) == 1 ? 8 : 0;
    main_.OutputPulseDuration = savedPulse(c_, vn::kOutputPulse, main_.OutputPulseDuration);
}

// ---- 3. GPRS ----

void VitrolPageSections::loadGprs() {
    const int r = row();
    loadRowsOf(kGprs);
    c_.setText(vn::kDns1, textOf(main_.Dns1, sizeof(main_.Dns1)));
    c_.setText(vn::kDns2, textOf(main_.Dns2, sizeof(main_.Dns2)));
    if (r < 10 && r != 4) c_.setText(vn::kGprsSession, QString::number(main_.GprsSessionDuration));
    if (r >= 10) {
        QString server = textOf(main_.ConfigurationServer, sizeof(main_.ConfigurationServer));
        // When the environment names a server, stored text that does not contain it is replaced in
        // MAIN already at load, so the next image carries it without an edit. Text that contains
        // it is kept whole. saveGprs stores nothing from this box.
        if (!env_.configurationServer.isEmpty() && !server.contains(env_.configurationServer)) {
            server = env_.configurationServer;
            setText(main_.ConfigurationServer, sizeof(main_.ConfigurationServer), server);
        }
        c_.setText(vn::kConfigServer, server);
    }
}

void VitrolPageSections::saveGprs() {
    const int r = row();
    saveRowsOf(kGprs);
    const QString d1 = c_.text(vn::kDns1).trimmed(), d2 = c_.text(vn::kDns2).trimmed();
    // An address that fails the test is skipped, so the old one stays in MAIN; the box is not
    // corrected.
    if (dnsStorable(d1)) setText(main_.Dns1, sizeof(main_.Dns1), d1);
    if (dnsStorable(d2)) setText(main_.Dns2, sizeof(main_.Dns2), d2);
    // Placed after the DNS fields, which are stored whatever the row; the session box is not
    // offered on rows 4 and 10.
    if (r >= 10 || r == 4) return;
    const QString session = c_.text(vn::kGprsSession).trimmed();
    // Blank means 20 minutes, while other unusable text keeps the stored time.
    if (session.isEmpty()) main_.GprsSessionDuration = 20;
    else if (const auto n = parseDecimal(session); n && *n >= 0 && *n <= INT32_MAX) main_.GprsSessionDuration = std::int32_t(*n);
}

// ---- 4. Schedulers ----

void VitrolPageSections::loadSchedulers() {
    const int r = row();
    // Called before the return, so that going from a later row to row 0 or 1 hides the tab.
    if (env_.showTab) env_.showTab(QStringLiteral("tpVitrolSchedulers"), r >= 2);
    if (r < 2) return;
    schedulers_.setRows(schedulerRowsOf(main_.Schedulers));
    if (env_.schedulerSummaries) env_.schedulerSummaries();
}

void VitrolPageSections::saveSchedulers() {
    // The grid may still hold the rows of an earlier layout, and images of rows 0 and 1 have no
    // place for schedulers.
    if (row() < 2) return;
    storeSchedulerRows(schedulers_.rows(), main_.Schedulers);
}

// ---- 5. System ----

void VitrolPageSections::loadSystem() {
    const int r = row();
    const bool cloud = r == 4 || r == 6;
    if (env_.showTab) {
        // Row 5 gets the first of these tabs alone, rows 4 and 6 add the cloud tab, and rows 9 and
        // 10 add the third.
        env_.showTab(QStringLiteral("tpVitrolSystem"), r >= 4);
        env_.showTab(QStringLiteral("tpVitrolSystemCloud"), cloud);
        env_.showTab(QStringLiteral("tpVitrolSystemSystem"), r >= 9);
    }
    c_.setVisible(QStringLiteral("gbVitrolGprsConnection"), !cloud);
    if (cloud) c_.setVisible(QStringLiteral("gbVitrolGprsSettings"), false);
    // Has to come before loadCloud, which reads the cloud check box filled here.
    loadRowsOf(kSystem);
    if (r >= 5) {
        c_.setText(vn::kTimeSyncFrequency, QString::number(main_.TimeSyncFrequency));
        c_.setText(vn::kCallBackPeriod, QString::number(main_.CallBackPeriod));
    }
    if (cloud) loadCloud(c_, textOf(main_.CloudServer, sizeof(main_.CloudServer)), main_.CloudTimeZone, env_.pcOffsetSeconds);
}

void VitrolPageSections::saveSystem() {
    const int r = row();
    saveRowsOf(kSystem);
    // One call settles both fields: the result is the frequency, and CallBackPeriod is changed
    // through the reference. Images before row 5 hold neither.
    if (r >= 5) main_.TimeSyncFrequency = saveTimeSync(c_, main_.TimeSyncFrequency, main_.CallBackPeriod);
    if (r == 4 || r == 6) saveCloudServer(c_, main_.CloudServer);
}
