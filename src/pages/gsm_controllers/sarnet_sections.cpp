/*
 * Moves values between the controls of the page and the controller fields, in five sections that
 * each have a load and a save. Plain fields go through tables that tie a control to an offset, a
 * set of rows and a conversion; values that need a unit, a fallback or a callback are handled in
 * the section methods. ruleRow() decides which table rows and which extra steps apply, and the
 * record's Family2x adds the cloud part. Main settings have to be loaded before the system
 * section, which reads a check box they set. Optional callbacks in the environment are tested
 * before they are called.
 */
#include "pages/gsm_controllers/sarnet_sections.h"

#include "pages/common/page_helpers.h"

#include <cstring>

namespace vn = vitrol_names;
namespace sn = sarnet_names;
using namespace controller_sections;

// The numbers in these control names start at 1, so the loops pass their index plus one.
QString sarnet_names::adminOutput(int i) { return QStringLiteral("cmbSarnetAdminOutput%1").arg(i); }
QString sarnet_names::smsForward(int i) { return QStringLiteral("chkSarnetSmsForward%1").arg(i); }
QString sarnet_names::output2Scheduler(int s) { return QStringLiteral("chkSarnetOutput2Scheduler%1").arg(s); }

namespace {

using F = SarnetControllerFields;

constexpr LayoutSet L(int first, int last) { return LayoutSet::range(first, last); }
// The sets hold rows, not layout numbers, because bind() puts ruleRow() in the `layout` member;
// that is why 11 and 12 occur although no such layouts exist.
constexpr LayoutSet kAll = LayoutSet::range(0, 13);
// Rows that show the GPRS server details (the others hide the "GPRS Settings" group).
constexpr LayoutSet kServerRows = LayoutSet::of({0, 3, 4, 6, 7, 8});
// Rows 2, 5 and 10 onwards: input SMS flags and the start-up SMS.
constexpr LayoutSet kInputSmsRows = LayoutSet::of({2, 5, 10, 11, 12, 13});

// The size and type given by these helpers must match the field's declaration, since the tables
// reach the field by offset alone.
FieldRef u8(std::size_t offset) { return {offset, 1, FieldType::U8}; }
FieldRef i8(std::size_t offset) { return {offset, 1, FieldType::I8}; }
FieldRef u16(std::size_t offset) { return {offset, 2, FieldType::U16}; }
FieldRef i32(std::size_t offset) { return {offset, 4, FieldType::I32}; }
FieldRef text(std::size_t offset, std::size_t size) { return {offset, size, FieldType::Bytes}; }

#define AT(field) offsetof(F, field)

// An entry with an empty field reference and ShownOnly carries no value: the table decides on
// which rows the control is visible, and a section method fills it where needed.
const std::vector<ControlMapRow> kMain = [] {
    std::vector<ControlMapRow> r;
    for (int i = 0; i < 5; ++i) {
        // The numbers lie 15 bytes apart, so Admin3 starts at 99 + 2 * 15 = 129.
        r.push_back({vn::admin(i + 1), text(AT(AdminNumber) + 15 * std::size_t(i), 15), kAll, Conv::Phone});
        // The five boxes share one byte, Admin1 in bit 0. Row 4 alone has them because layout 4 is
        // the one with an SMS forward byte.
        r.push_back({sn::smsForward(i + 1), u8(AT(SmsForward)), LayoutSet::of({4}), Conv::CheckBit, i});
        // The choice list has a text supplied by the page, so loadMainSettings and
        // saveMainSettings convert its value by hand.
        r.push_back({sn::adminOutput(i + 1), {}, kAll, Conv::ShownOnly});
    }
    r.push_back({"gbSarnetSmsForward", {}, LayoutSet::of({4}), Conv::ShownOnly});
    r.push_back({"gbSarnetAdminOutputs", {}, kAll, Conv::ShownOnly});
    r.push_back({"chkVitrolAlarmSmsAll", u8(AT(AlarmSmsToAll)), kAll, Conv::CheckNonZero});
    r.push_back({"chkVitrolCallBack", u8(AT(CallBackAfterControl)), kAll, Conv::CheckNonZero});
    r.push_back({"chkVitrolControlAnyNumber", u8(AT(ControlFromAnyNumber)), kAll, Conv::CheckValue, 0, 8});
    r.push_back({"chkVitrolUsersDatabase", u8(AT(UsersDatabaseEnabled)), kAll, Conv::CheckNonZero});
    r.push_back({"chkVitrolLogEnabled", u8(AT(LogEnabled)), kAll, Conv::CheckNonZero});
    // Inverted because the stored 0 means that the ring buffer is enabled.
    r.push_back({"chkVitrolRingBuffer", u8(AT(RingBuffer)), kAll, Conv::CheckInverted, 1});
    r.push_back({"btnVitrolGetLog", {}, kAll, Conv::ShownOnly});
    r.push_back({"btnVitrolClearLog", {}, kAll, Conv::ShownOnly});
    r.push_back({"chkVitrolSmsLogFull", u8(AT(SmsWhenLogFull)), kAll, Conv::CheckNonZero});
    r.push_back({"lblVitrolCallBackPeriod", {}, L(3, 13), Conv::ShownOnly});
    // The period is shown with the main settings but lies next to the time synchronisation in the
    // image, so the system section loads and saves it.
    r.push_back({vn::kCallBackPeriod, {}, L(3, 13), Conv::ShownOnly});
    return r;
}();

const std::vector<ControlMapRow> kIo = [] {
    std::vector<ControlMapRow> r;
    for (int z = 0; z < 3; ++z) {
        r.push_back({vn::inputText(z + 1), text(AT(InputText) + 9 * std::size_t(z), 9), kAll, Conv::TextKeepIfEmpty});
        r.push_back({vn::inputState(z + 1), u8(AT(InputState) + std::size_t(z)), kAll, Conv::ChoiceIndex});
        // Bit z of one shared byte: input Z3 is bit 2, value 4.
        r.push_back({QStringLiteral("chkVitrolInputSms%1").arg(z + 1), u8(AT(InputSmsFlags)), kInputSmsRows,
                     Conv::CheckBit, z});
    }
    r.push_back({"tbVitrolOutputName", text(AT(OutputName), 12), kAll, Conv::TextKeepIfEmpty});
    r.push_back({sn::kOutput2Name, text(AT(OutputName) + 12, 12), kAll, Conv::TextKeepIfEmpty});
    for (int s = 0; s < 8; ++s) {
        // Each output has its own 32-bit mask, the second 4 bytes after the first; scheduler 3 is
        // bit 2 in both.
        r.push_back({QStringLiteral("chkVitrolOutputScheduler%1").arg(s + 1), i32(AT(OutputSchedulers)), kAll,
                     Conv::CheckBit, s});
        r.push_back({sn::output2Scheduler(s + 1), i32(AT(OutputSchedulers) + 4), kAll, Conv::CheckBit, s});
    }
    r.push_back({"gbSarnetOutput2", {}, kAll, Conv::ShownOnly});
    r.push_back({"lblVitrolOutputType", {}, L(7, 13), Conv::ShownOnly});
    // The two radio buttons of an output refer to the same byte, 1 for NC and 0 for NO. Layouts
    // before 7 have no output types, hence the row range.
    r.push_back({"rbVitrolOutputNc", u8(AT(OutputType)), L(7, 13), Conv::RadioValue, 1});
    r.push_back({"rbVitrolOutputNo", u8(AT(OutputType)), L(7, 13), Conv::RadioValue, 0});
    r.push_back({"lblSarnetOutput2Type", {}, L(7, 13), Conv::ShownOnly});
    r.push_back({"rbSarnetOutput2Nc", u8(AT(OutputType) + 1), L(7, 13), Conv::RadioValue, 1});
    r.push_back({"rbSarnetOutput2No", u8(AT(OutputType) + 1), L(7, 13), Conv::RadioValue, 0});
    return r;
}();

// GPRS: the server details only on the rows of the older generations; the call-initiation bits
// everywhere but rows 1, 2 and row 5 without the feature level.
const std::vector<ControlMapRow> kGprs = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbVitrolApn", text(AT(Apn), 32), kAll, Conv::Text8});
    r.push_back({"tbVitrolGprsUser", text(AT(GprsUser), 32), kAll, Conv::Text8});
    r.push_back({"tbVitrolGprsPassword", text(AT(GprsPassword), 32), kAll, Conv::Text8});
    r.push_back({"gbVitrolGprsSettings", {}, kServerRows, Conv::ShownOnly});
    r.push_back({"tbVitrolGprsProfile", text(AT(GprsProfile), 9), kServerRows, Conv::TextKeepIfEmpty});
    r.push_back({"tbVitrolGprsServer", text(AT(GprsServer), 64), kServerRows, Conv::TextKeepIfEmpty});
    r.push_back({"tbVitrolGprsPort", i32(AT(GprsPort)), kServerRows, Conv::NumberKeepIfEmpty, 0, 65535});
    r.push_back({"tbVitrolGprsLocalPort", i32(AT(GprsLocalPort)), kServerRows, Conv::NumberKeepIfEmpty, 0, 65535});
    r.push_back({"lblVitrolGprsSession", {}, kServerRows, Conv::ShownOnly});
    r.push_back({vn::kGprsSession, {}, kServerRows, Conv::ShownOnly});
    r.push_back({"rbVitrolGprsClient", u8(AT(GprsMode)), kServerRows, Conv::RadioValue, 0});
    r.push_back({"rbVitrolGprsServerMode", u8(AT(GprsMode)), kServerRows, Conv::RadioValue, 1});
    r.push_back({"rbVitrolTcp", u8(AT(GprsProtocol)), kServerRows, Conv::RadioValue, 0});
    r.push_back({"rbVitrolUdp", u8(AT(GprsProtocol)), kServerRows, Conv::RadioValue, 1});
    // Row 5 is taken out here and comes back below in an entry of its own that also asks for a
    // feature level above zero. The two sets do not overlap, so a box has at most one entry in
    // force. showGprsExtras tests the same condition for the surrounding group and must change
    // along with this.
    const LayoutSet callInit = kAll.without(1).without(2).without(5);
    for (int a = 0; a < 5; ++a) {
        const QString box = QStringLiteral("chkVitrolCallInit%1").arg(a + 1);
        r.push_back({box, u8(AT(CallInitiatedConnection)), callInit, Conv::CheckBit, a});
        r.push_back({box, u8(AT(CallInitiatedConnection)), LayoutSet::of({5}), Conv::CheckBit, a, 0, RowNoFlags,
                     Feature::AboveZero});
    }
    return r;
}();

const std::vector<ControlMapRow> kSystem = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"gbVitrolTimeSync", {}, L(3, 13), Conv::ShownOnly});
    // The frequency that belongs to this box is not in the table; loadSystem and saveSystem handle
    // it from row 3 on.
    r.push_back({"chkVitrolTimeSyncEnabled", u8(AT(TimeSyncEnabled)), L(3, 13), Conv::CheckNonZero});
    r.push_back({"chkVitrolStartupSms", u16(AT(Flags)), kInputSmsRows, Conv::CheckBit, 0});
    r.push_back({"gbVitrolNumberCheck", {}, L(8, 13), Conv::ShownOnly});
    r.push_back({"tbVitrolVerifyDigits", u8(AT(NumberVerificationDigits)), L(8, 13), Conv::Number, 0, 255});
    r.push_back({"tbVitrolMinLength", u8(AT(MinimumNumberLength)), L(8, 13), Conv::Number, 0, 255});
    r.push_back({"gbSarnetSmsNotifications", {}, L(10, 13), Conv::ShownOnly});
    r.push_back({"gbSarnetSystemSettings", {}, LayoutSet::of({13}), Conv::ShownOnly});
    return r;
}();

// The cloud sub-tab, shown by the record's Family2x.
const std::vector<ControlMapRow> kCloud = [] {
    std::vector<ControlMapRow> r;
    r.push_back({"tbVitrolCloudPing", u16(AT(CloudPingTimeout)), kAll, Conv::Number, 10, 50000});
    r.push_back({vn::kCloudTimeZone, i8(AT(CloudTimeZone)), kAll, Conv::TimeZoneChoice});
    r.push_back({vn::kCloudEnabled, u8(AT(CloudEnabled)), kAll, Conv::CheckNonZero});
    r.push_back({"tbVitrolCloudPort", u16(AT(CloudPort)), kAll, Conv::Number, 0, 65535});
    return r;
}();

#undef AT

// A limit box: ticked when the value is non-zero, the box enabled by its check box.
void loadLimit(ControlAccess& c, const QString& check, const QString& box, std::uint32_t value) {
    c.setChecked(check, value != 0);
    c.setText(box, QString::number(value));
    c.setEnabled(box, value != 0);
}

// Unticked stores 0; ticked, a non-number stores 0, shows it and unticks the box.
void saveLimit(ControlAccess& c, const QString& check, const QString& box, std::uint32_t& value) {
    if (!c.checked(check)) {
        value = 0;
        return;
    }
    const auto n = parseDecimal(c.text(box));
    // The bound is compared in 64 bits, so 4294967295 is stored while 4294967296 counts as invalid
    // instead of wrapping to 0.
    if (n && *n >= 0 && *n <= std::int64_t(UINT32_MAX)) {
        value = std::uint32_t(*n);
        return;
    }
    value = 0;
    c.setText(box, QStringLiteral("0"));
    c.setChecked(check, false);
    c.setEnabled(box, false);
}

// Stored 0 shows the box unticked with "5".
void loadCallDrop(ControlAccess& c, std::uint8_t value) {
    c.setChecked(sn::kCallDropEnabled, value != 0);
    // The 5 is just a proposal in a disabled box; as long as the box stays unticked, saveSystem
    // stores 0.
    c.setText(sn::kCallDropDelay, QString::number(value != 0 ? value : 5));
    c.setEnabled(sn::kCallDropDelay, value != 0);
}

} // namespace

// `callDropDelay` may be null, for a structure without that field; loadSystem and saveSystem test
// it before use.
SarnetPageSections::SarnetPageSections(Model model, F& fields, std::uint8_t* callDropDelay, ControlAccess& controls,
                                       VitrolSchedulerRows& schedulers, SarnetSectionEnv env)
    : model_(model), f_(fields), callDropDelay_(callDropDelay), c_(controls), schedulers_(schedulers),
      env_(std::move(env)) {}

std::span<const ControlMapRow> SarnetPageSections::mainRows() { return kMain; }
std::span<const ControlMapRow> SarnetPageSections::ioRows() { return kIo; }
std::span<const ControlMapRow> SarnetPageSections::gprsRows() { return kGprs; }
std::span<const ControlMapRow> SarnetPageSections::systemRows() { return kSystem; }
std::span<const ControlMapRow> SarnetPageSections::cloudRows() { return kCloud; }

// Jastel has its own row numbers, 0 to 2, which would be mistaken for old Sarnet rows. Its fields
// match Sarnet layout 10, so it follows the rules of row 12: it gets the SMS limits (from row 10)
// but not the call drop delay (row 13).
int SarnetPageSections::ruleRow() const { return model_ == Model::Jastel ? 12 : rec().LayoutIndex; }

BindContext SarnetPageSections::bind() const {
    BindContext b;
    b.where.layout = ruleRow();
    b.where.featureLevel = rec().FeatureLevel;
    b.unicodeBase = 128;
    // National numbers need all of this: a page callback that is set and agrees, a row from 6 on,
    // and the value 33 in the fields. The result is worked out anew at every call, so it follows
    // the fields as they are at that moment.
    b.nationalFormat = env_.base.nationalFormat && env_.base.nationalFormat() && ruleRow() >= 6 &&
                       f_.PhoneNumberFormat == 33;
    return b;
}

void SarnetPageSections::loadRowsOf(std::span<const ControlMapRow> rows) {
    // Visibility is settled before the values are filled in, both by the same row and feature
    // level.
    applyVisibility(rows, c_, bind().where);
    loadRows(rows, bytes(), c_, bind());
}

void SarnetPageSections::saveRowsOf(std::span<const ControlMapRow> rows) { saveRows(rows, bytes(), c_, bind()); }

// The order matters: loadSystem enables the call-back period by the state of the call-back check
// box, which loadMainSettings sets.
void SarnetPageSections::loadAll() {
    loadMainSettings();
    loadInputsOutputs();
    loadGprs();
    loadSchedulers();
    loadSystem();
}

// Brings the fields up to date from the controls; the image is built from them afterwards, so a
// section left out would send its old values.
void SarnetPageSections::saveAll() {
    saveMainSettings();
    saveInputsOutputs();
    saveGprs();
    saveSchedulers();
    saveSystem();
}

// ---- 1. Main settings ----

void SarnetPageSections::loadMainSettings() {
    const int r = ruleRow();
    // A file load leaves the users grid as it is; otherwise the grid is cleared, as it may show
    // another device's users.
    if (!loading() && env_.base.usersGridCleared) env_.base.usersGridCleared();
    const bool validFrom = model_ == Model::Sarnet && r == 4 && env_.udatabaseModified && env_.udatabaseModified();
    if (env_.usersGridValidFrom) env_.usersGridValidFrom(validFrom);
    // Layouts 0 to 5 have no byte for the format, so a read leaves the old value in MAIN. Without
    // this a 33 from an earlier device would stay.
    if (r < 6) f_.PhoneNumberFormat = 0;
    showMainExtras();
    loadRowsOf(kMain);
    for (int i = 0; i < 5; ++i) {
        const QString combo = sn::adminOutput(i + 1);
        // The list is set at every load because its third text comes from the page. Saving
        // compares with "1" and "2" alone, so that text may be in any language.
        c_.setItems(combo, {QStringLiteral("1"), QStringLiteral("2"), env_.bothText});
        const int v = f_.AdminOutput[i];
        // Stored 1 to 3 select entries 0 to 2; any other value, such as 0, leaves the list without
        // a selection.
        c_.setIndex(combo, v >= 1 && v <= 3 ? v - 1 : -1);
    }
    loadPeriodicTest(c_, f_.PeriodicTestDays, f_.PeriodicTestHours);
    const QString password = textOf(f_.SmsPassword, sizeof(f_.SmsPassword));
    c_.setText(vn::kSmsPassword, password);
    // The password the commands carry, also while a file is loaded.
    if (env_.base.setFirstPassword) env_.base.setFirstPassword(password);
    // The record's language list and the choices describe the device, so loading a file keeps them
    // and merely selects an entry.
    if (!loading()) {
        setFieldText(rec().SmsLanguageList, kVitrolLanguages);
        if (env_.base.refillLanguages) env_.base.refillLanguages(f_.SmsLanguage);
    }
    // Counted after the refill, so that the test below uses the new list; a stored number beyond
    // its end selects the first language.
    const int languages = int(c_.items(vn::kLanguage).size());
    c_.setIndex(vn::kLanguage, f_.SmsLanguage < languages ? f_.SmsLanguage : 0);
}

void SarnetPageSections::saveMainSettings() {
    // Has to come first: the password step below reads Admin1's number from the fields, not from
    // its box.
    saveRowsOf(kMain);
    for (int i = 0; i < 5; ++i) {
        const QString t = c_.text(sn::adminOutput(i + 1));
        // Any text other than "1" or "2", an empty one included, stores 3 for both outputs.
        f_.AdminOutput[i] = t == QLatin1String("1") ? 1 : t == QLatin1String("2") ? 2 : 3;
    }
    // Without a callback the USB page counts as shown.
    const bool usb = !env_.base.usbPageShown || env_.base.usbPageShown();
    // strnlen stops at 15, so a number that fills its field without a NUL is not read past the
    // end.
    saveSmsPassword(c_, f_.SmsPassword, f_.SetupState, QByteArray(f_.AdminNumber[0], qsizetype(strnlen(f_.AdminNumber[0], 15))),
                    usb, env_.base.factorySmsPassword, rec());
    savePeriodicTest(c_, f_.PeriodicTestDays, f_.PeriodicTestHours);
    // No selection gives a negative index, which is stored as language 0.
    f_.SmsLanguage = std::uint8_t(std::max(0, c_.index(vn::kLanguage)));
}

// ---- 2. Inputs and outputs ----

void SarnetPageSections::loadInputsOutputs() {
    loadRowsOf(kIo);
    // Stored in units of 100 ms and shown in ms: 15 becomes "1500". The value is widened before
    // the multiplication, so a large stored number can't overflow 32 bits.
    for (int z = 0; z < 3; ++z) c_.setText(vn::inputDelay(z + 1), QString::number(std::int64_t(f_.InputDelay[z]) * 100));
    // Entry 1 stands for the stored 8 (OFF), entry 0 for any other value; saving writes back 8 or
    // 0.
    c_.setIndex(vn::kOutputStartup, f_.OutputStartup[0] == 8 ? 1 : 0);
    c_.setIndex(sn::kOutput2Startup, f_.OutputStartup[1] == 8 ? 1 : 0);
    c_.setText(vn::kOutputPulse, QString::number(f_.OutputPulseDuration[0]));
    c_.setText(sn::kOutput2Pulse, QString::number(f_.OutputPulseDuration[1]));
}

void SarnetPageSections::saveInputsOutputs() {
    saveRowsOf(kIo);
    for (int z = 0; z < 3; ++z) f_.InputDelay[z] = savedInputDelay(c_, z, f_.InputDelay[z]);
    f_.OutputStartup[0] = c_.index(vn::kOutputStartup) == 1 ? 8 : 0;
    f_.OutputStartup[1] = c_.index(sn::kOutput2Startup) == 1 ? 8 : 0;
    f_.OutputPulseDuration[0] = savedPulse(c_, vn::kOutputPulse, f_.OutputPulseDuration[0]);
    f_.OutputPulseDuration[1] = savedPulse(c_, sn::kOutput2Pulse, f_.OutputPulseDuration[1]);
}

// ---- 3. GPRS ----

void SarnetPageSections::loadGprs() {
    const int r = ruleRow();
    loadRowsOf(kGprs);
    // The DNS texts are not in the table because saveGprs checks them before it stores them.
    c_.setText(vn::kDns1, textOf(f_.Dns1, sizeof(f_.Dns1)));
    c_.setText(vn::kDns2, textOf(f_.Dns2, sizeof(f_.Dns2)));
    if (kServerRows.contains(r)) c_.setText(vn::kGprsSession, QString::number(f_.GprsSessionDuration));
    showGprsExtras();
}

void SarnetPageSections::saveGprs() {
    saveRowsOf(kGprs);
    const QString d1 = c_.text(vn::kDns1).trimmed(), d2 = c_.text(vn::kDns2).trimmed();
    // An address that fails the check is not stored, and the field keeps its old value.
    if (dnsStorable(d1)) setText(f_.Dns1, sizeof(f_.Dns1), d1);
    if (dnsStorable(d2)) setText(f_.Dns2, sizeof(f_.Dns2), d2);
    // The other rows hide the server details, so their session duration stays as it was read.
    if (!kServerRows.contains(ruleRow())) return;
    const QString session = c_.text(vn::kGprsSession).trimmed();
    // An empty box stores 20 minutes; a text that is no number, is negative or exceeds 32 bits
    // leaves the old duration in place.
    if (session.isEmpty()) f_.GprsSessionDuration = 20;
    else if (const auto n = parseDecimal(session); n && *n >= 0 && *n <= INT32_MAX) f_.GprsSessionDuration = std::int32_t(*n);
}

// ---- 4. Schedulers ----

void SarnetPageSections::loadSchedulers() {
    if (env_.base.showTab) env_.base.showTab(QStringLiteral("tpVitrolSchedulers"), true);
    // The rows must be in place before the summaries are asked for.
    schedulers_.setRows(schedulerRowsOf(f_.Schedulers));
    if (env_.base.schedulerSummaries) env_.base.schedulerSummaries();
}

void SarnetPageSections::saveSchedulers() { storeSchedulerRows(schedulers_.rows(), f_.Schedulers); }

// ---- 5. System ----

void SarnetPageSections::loadSystem() {
    const int r = ruleRow();
    const bool cloud = rec().Family2x != 0;
    showSystemTabs();
    loadRowsOf(kSystem);
    // The time synchronisation and the call-back period have a place in the image from layout 3
    // on.
    if (r >= 3) {
        c_.setText(vn::kTimeSyncFrequency, QString::number(f_.TimeSyncFrequency));
        c_.setText(vn::kCallBackPeriod, QString::number(f_.CallBackPeriod));
        c_.setEnabled(vn::kCallBackPeriod, c_.checked(QStringLiteral("chkVitrolCallBack")));
    }
    if (cloud) {
        loadRowsOf(kCloud);
        QString server = textOf(f_.CloudServer, sizeof(f_.CloudServer));
        const bool remote = env_.remotePageShown && env_.remotePageShown();
        // The replacement changes the text for the box, not the field, which takes it at the next
        // save. The test for an empty old address is needed because every string contains the
        // empty one.
        if (remote && !env_.oldCloudServer.isEmpty() && server.contains(env_.oldCloudServer)) server = env_.newCloudServer;
        loadCloud(c_, server, f_.CloudTimeZone, env_.base.pcOffsetSeconds);
    }
    if (r == 13 && callDropDelay_) loadCallDrop(c_, *callDropDelay_);
    if (r >= 10) {
        loadLimit(c_, sn::kDayLimitEnabled, sn::kDayLimit, f_.SmsDayLimit);
        loadLimit(c_, sn::kMonthLimitEnabled, sn::kMonthLimit, f_.SmsMonthLimit);
    }
}

void SarnetPageSections::saveSystem() {
    const int r = ruleRow();
    saveRowsOf(kSystem);
    if (r >= 3) f_.TimeSyncFrequency = saveTimeSync(c_, f_.TimeSyncFrequency, f_.CallBackPeriod);
    // Without Family2x the cloud controls are not filled, so reading them would overwrite the
    // cloud block that is carried through.
    if (rec().Family2x != 0) {
        saveRowsOf(kCloud);
        saveCloudServer(c_, f_.CloudServer);
    }
    if (r == 13 && callDropDelay_) {
        // Unticked stores 0 whatever the box says; ticked, 1 to 15 is stored and a text such as
        // "20" is refused.
        if (!c_.checked(sn::kCallDropEnabled)) {
            *callDropDelay_ = 0;
        } else if (const auto n = parseDecimal(c_.text(sn::kCallDropDelay)); n && *n >= 1 && *n <= 15) {
            *callDropDelay_ = std::uint8_t(*n);
        } else {
            // With a stored 0 this also unticks the box and shows "5" again.
            loadCallDrop(c_, *callDropDelay_);  // the stored value back
        }
    }
    if (r >= 10) {
        saveLimit(c_, sn::kDayLimitEnabled, sn::kDayLimit, f_.SmsDayLimit);
        saveLimit(c_, sn::kMonthLimitEnabled, sn::kMonthLimit, f_.SmsMonthLimit);
    }
}

void SarnetPageSections::showMainExtras() {
    for (int i = 1; i <= 5; ++i) c_.setVisible(QStringLiteral("lblVitrolPlus%1").arg(i), ruleRow() < 6);
    // Tests the record's own index, because ruleRow() is 12 for every Jastel device and can't tell
    // its rows apart.
    c_.setVisible(sn::kDiagnosticLog, model_ == Model::Jastel && rec().LayoutIndex <= 1);
}

void SarnetPageSections::showGprsExtras() {
    const int r = ruleRow();
    c_.setVisible(QStringLiteral("gbVitrolGprsServerSettings"), false);
    // Hidden on the rows where the table has no call-initiation boxes in force: 1, 2, and 5 at
    // feature level 0.
    c_.setVisible(QStringLiteral("gbVitrolGprsConnection"), !(r == 1 || r == 2 || (r == 5 && rec().FeatureLevel == 0)));
}

void SarnetPageSections::showSystemTabs() {
    if (!env_.base.showTab) return;
    const int r = ruleRow();
    // The image of row 0 ends after the output schedulers, so there is nothing to show on this
    // tab.
    env_.base.showTab(QStringLiteral("tpVitrolSystem"), r != 0);
    env_.base.showTab(QStringLiteral("tpVitrolSystemCloud"), rec().Family2x != 0);
    // The sub-tab holds the time synchronisation too, shown from row 3.
    env_.base.showTab(QStringLiteral("tpVitrolSystemSystem"), r >= 3);
}

// Sets visibility without loading values or changing the fields. A new table needs its place here
// as well as in its section's load.
void SarnetPageSections::showControls() {
    const LayoutContext where = bind().where;
    for (auto rows : {mainRows(), ioRows(), gprsRows(), systemRows()}) applyVisibility(rows, c_, where);
    if (rec().Family2x) applyVisibility(kCloud, c_, where);
    showMainExtras();
    showGprsExtras();
    showSystemTabs();
    if (env_.base.showTab) env_.base.showTab(QStringLiteral("tpVitrolSchedulers"), true);
}

bool SarnetPageSections::replaceOldCloudServer() {
    // An empty old address would match any text, and an empty new one would wipe the box.
    if (env_.oldCloudServer.isEmpty() || env_.newCloudServer.isEmpty()) return false;
    // Looks at the box, not the field. A match anywhere in the text is enough, and the whole text
    // is then replaced; the field follows when saveSystem runs on a device with the cloud part.
    if (!c_.text(vn::kCloudServer).contains(env_.oldCloudServer)) return false;
    c_.setText(vn::kCloudServer, env_.newCloudServer);
    return true;
}
