/*
 * Moves settings between the page controls and the packed MAIN structure of either model, checks
 * them before use and builds the Contact ID log table. One class serves both models through a
 * table of byte offsets picked in the constructor. Plain fields go through row lists that loading
 * and saving share; values with units, reversed sense or several boxes are handled by hand after
 * the rows have run. A save edits the bytes already in MAIN, so fields without a control keep what
 * was read. The layout index and hardware variant in the device record decide which parts take
 * part.
 */
#include "pages/gsm_controllers/lorvik_sections.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "pages/common/page_helpers.h"
#include "pages/gsm_controllers/controller_validation.h"
#include "pages/gsm_controllers/vitrol_sections.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace ln = lorvik_names;
namespace tabs = lorvik_tabs;

QString lorvik_names::user(int u) { return QStringLiteral("tbLrvUser%1").arg(u); }
QString lorvik_names::inputTab(int z) { return QStringLiteral("tpGandorInput%1").arg(z); }
QString lorvik_names::counterEnabled(int z) { return QStringLiteral("chkLrvCounterEnabled%1").arg(z); }
QString lorvik_names::counterStatus(int z) { return QStringLiteral("tbLrvCounterStatus%1").arg(z); }
QString lorvik_names::inputDelay(int z) { return QStringLiteral("tbLrvInputDelay%1").arg(z); }
// Live counters are numbered from 0 to 7, as in the device's answer, while inputs, users and
// actions in the names around this one count from 1.
QString lorvik_names::liveCounter(int n) { return QStringLiteral("tbLrvCount%1").arg(n); }
QString lorvik_names::actionFirst(int k) { return QStringLiteral("cmbLrvActionFirst%1").arg(k); }
QString lorvik_names::actionSecond(int k) { return QStringLiteral("cmbLrvActionSecond%1").arg(k); }
QString lorvik_names::actionEnabled(int k) { return QStringLiteral("chkLrvActionEnabled%1").arg(k); }
QString lorvik_names::actionCounter(int k) { return QStringLiteral("tbLrvActionCounter%1").arg(k); }
QString lorvik_names::actionApply(int k) { return QStringLiteral("btnLrvActionApply%1").arg(k); }
QString lorvik_names::actionWarning(int k) { return QStringLiteral("btnLrvActionWarning%1").arg(k); }
QString lorvik_names::actionSign(int k) { return QStringLiteral("btnLrvActionSign%1").arg(k); }
QString lorvik_names::reportAlarm(int z) { return QStringLiteral("rbLrvReportAlarm%1").arg(z); }
QString lorvik_names::reportCounter(int z) { return QStringLiteral("rbLrvReportCounter%1").arg(z); }

namespace {

using L = ConfigStructureLorvik_MAIN;
using D = ConfigStructureDustan_MAIN;
using namespace controller_sections;

// Marks a field that a model does not have. Code must test for it, or for the model or layout,
// before using the offset: added to main_ it would point outside the structure.
constexpr std::size_t kNone = std::size_t(-1);

// These helpers describe a field by its byte offset from the start of MAIN, its width and its
// type. The width must match the packed member, or a save would spill into the neighbouring field.
FieldRef f8(std::size_t at) { return {at, 1, FieldType::U8}; }
FieldRef f16(std::size_t at) { return {at, 2, FieldType::U16}; }
FieldRef f32(std::size_t at) { return {at, 4, FieldType::I32}; }
FieldRef txt(std::size_t at, std::size_t size) { return {at, size, FieldType::Bytes}; }

const LayoutSet kAll = LayoutSet::all();
QString n(const char* base, int i) { return QString::fromLatin1(base) + QString::number(i); }
// Joins a base name with two numbers counted from 1: "chkLrvAlarmCall" with 2 and 3 gives
// "chkLrvAlarmCall2_3", which is User3 on input 2.
QString n2(const char* base, int o, int u) { return QStringLiteral("%1%2_%3").arg(QLatin1String(base)).arg(o).arg(u); }

// The minus sign of a counter action: a low line raised to the middle of the line.
const QString kMinus = QStringLiteral("_");
// The position in the list is the stored code. reportModeChanged and saveCounter compare the text
// of the box with these entries, so the spelling has to stay equal to the items set in
// fillLorvikLists.
const QStringList kReportModes = {QStringLiteral("PERIOD"), QStringLiteral("HOUR"), QStringLiteral("THRESHOLD ONLY")};
// Here too the position is the code: saveCounter stores the index found in this list, and entry 3,
// CALL, is the one that brings up the user choice.
const QStringList kClearModes = {QStringLiteral("DISABLE"), QStringLiteral("AUTO"), QStringLiteral("SMS"),
                                 QStringLiteral("CALL")};

// Accepts exactly "Z1" to "Z5" and returns 1 to 5. Other text, such as an empty box or "Z6", gives
// -1, which callers must sort out before they use it as an index.
int zoneOf(const QString& combo) {
    if (combo.size() != 2 || combo[0] != QLatin1Char('Z')) return -1;
    const int d = combo[1].digitValue();
    return d >= 1 && d <= 5 ? d : -1;
}

QString hour00(int h) { return QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')); }

} // namespace

// Where the fields of each model sit in its MAIN structure.
struct LorvikPageSections::Offsets {
    // The two tables below are filled by position. A new member must be inserted at the same place
    // in both of them; since nearly all members have the same type, a swapped pair would still
    // compile and send values to the wrong fields.
    std::size_t alarmText, restoreText, inputDelay, inputEnabled;
    // Pairs are indexed by output, 0 or 1. A model with one output has kNone in the second place.
    std::size_t outputName[2], outputStartup[2];
    std::size_t testDays, testHours, periodicInfo, setup, u, e, counters;
    std::size_t callControl[2], sched[2], callDuration[2];
    std::size_t callSmsConf[2], callCallConf[2], smsConf[2], callOn[2], callOff[2], smsOn[2], smsOff[2];
    std::size_t s, g, testPeriod, c, assetName, assetValue, m;
    std::size_t smsForward, forwardNumber, dayLimit, monthLimit;
    // Bounds the output loops in loadAll and saveAll, and so keeps them off the kNone half of the
    // pairs.
    int outputs;
};

namespace {

const LorvikPageSections::Offsets& lorvikOffsets();
const LorvikPageSections::Offsets& dustanOffsets();

} // namespace

struct LorvikOffsetsAccess {
    // Two Lorvik fields are byte pairs that Dustan keeps as separate arrays, hence the + 1:
    // CallControlConfirm holds the SMS bits and then the call bits, SmsControlCallDuration the ON
    // and then the OFF time. The schedule is given by its first byte only; its nine bytes stand in
    // the same order as DustanScheduler, so that structure's member offsets serve both models.
    static LorvikPageSections::Offsets lorvik() {
        return {offsetof(L, AlarmText), offsetof(L, RestoreText), offsetof(L, InputDelay), offsetof(L, InputEnabled),
                {offsetof(L, OutputName), kNone}, {offsetof(L, OutputStartup), kNone},
                offsetof(L, PeriodicTestDays), offsetof(L, PeriodicTestHours), kNone, offsetof(L, SetupState),
                offsetof(L, u), offsetof(L, e), offsetof(L, CounterValue),
                {offsetof(L, CallControl), kNone}, {offsetof(L, SchedStartHour), kNone},
                {offsetof(L, CallControlDuration), kNone},
                {offsetof(L, CallControlConfirm), kNone}, {offsetof(L, CallControlConfirm) + 1, kNone},
                {offsetof(L, SmsControlConfirm), kNone}, {offsetof(L, CallDurationOn), kNone},
                {offsetof(L, CallDurationOff), kNone}, {offsetof(L, SmsControlCallDuration), kNone},
                {offsetof(L, SmsControlCallDuration) + 1, kNone},
                offsetof(L, s), offsetof(L, g), offsetof(L, TestPeriod), offsetof(L, c), offsetof(L, AssetName),
                offsetof(L, AssetValue), offsetof(L, m), kNone, kNone, kNone, kNone, 1};
    }
    // The second entry of a pair is the address of the second output's own array, so
    // CallControlDuration for output 2 starts 20 bytes after that for output 1. Dustan has no
    // counter settings and no asset fields, so those three offsets are kNone.
    static LorvikPageSections::Offsets dustan() {
        return {offsetof(D, AlarmText), offsetof(D, RestoreText), offsetof(D, InputDelay), offsetof(D, InputEnabled),
                {offsetof(D, OutputName[0]), offsetof(D, OutputName[1])},
                {offsetof(D, OutputStartup[0]), offsetof(D, OutputStartup[1])},
                offsetof(D, PeriodicTestDays), offsetof(D, PeriodicTestHours), offsetof(D, PeriodicInfoSms),
                offsetof(D, SetupState), offsetof(D, u), offsetof(D, e), offsetof(D, CounterValue),
                {offsetof(D, CallControl[0]), offsetof(D, CallControl[1])}, {offsetof(D, Sched[0]), offsetof(D, Sched[1])},
                {offsetof(D, CallControlDuration[0]), offsetof(D, CallControlDuration[1])},
                {offsetof(D, CallSmsConfirm[0]), offsetof(D, CallSmsConfirm[1])},
                {offsetof(D, CallCallConfirm[0]), offsetof(D, CallCallConfirm[1])},
                {offsetof(D, SmsControlConfirm[0]), offsetof(D, SmsControlConfirm[1])},
                {offsetof(D, CallDurationOn[0]), offsetof(D, CallDurationOn[1])},
                {offsetof(D, CallDurationOff[0]), offsetof(D, CallDurationOff[1])},
                {offsetof(D, SmsControlCallDurationOn[0]), offsetof(D, SmsControlCallDurationOn[1])},
                {offsetof(D, SmsControlCallDurationOff[0]), offsetof(D, SmsControlCallDurationOff[1])},
                offsetof(D, s), offsetof(D, g), offsetof(D, TestPeriod), kNone, kNone, kNone, offsetof(D, m),
                offsetof(D, SmsForward), offsetof(D, SmsForwardNumber), offsetof(D, SmsDayLimit),
                offsetof(D, SmsMonthLimit), 2};
    }
};

namespace {

// Built on the first call and kept until the program ends, so the reference stored in o_ stays
// valid for the life of a sections object.
const LorvikPageSections::Offsets& lorvikOffsets() {
    static const LorvikPageSections::Offsets o = LorvikOffsetsAccess::lorvik();
    return o;
}
const LorvikPageSections::Offsets& dustanOffsets() {
    static const LorvikPageSections::Offsets o = LorvikOffsetsAccess::dustan();
    return o;
}

const PeriodicTestNames kPeriodicTest{QStringLiteral("rbLrvTestDisabled"), QStringLiteral("rbLrvTestHourly"),
                                      QStringLiteral("tbLrvTestHours"),    QStringLiteral("rbLrvTestDaily"),
                                      QStringLiteral("tbLrvTestDays"),     QStringLiteral("cmbLrvTestHour")};

} // namespace

// The object works directly on the caller's structure through a byte pointer and keeps no copy of
// it. The structure and the controls must therefore outlive the sections object.
LorvikPageSections::LorvikPageSections(L& main, ControlAccess& controls, LorvikSectionEnv env)
    : dustan_(false), main_(reinterpret_cast<std::uint8_t*>(&main)), o_(lorvikOffsets()), c_(controls),
      env_(std::move(env)) {}

LorvikPageSections::LorvikPageSections(D& main, ControlAccess& controls, LorvikSectionEnv env)
    : dustan_(true), main_(reinterpret_cast<std::uint8_t*>(&main)), o_(dustanOffsets()), c_(controls),
      env_(std::move(env)) {}

// The context is taken from the record anew at each call. A change of layout, variant or phone
// format therefore takes effect with the next map that is loaded or saved, and PhoneFormatMode has
// to be settled before a map with phone numbers runs.
BindContext LorvikPageSections::bind() const {
    BindContext b;
    b.where.layout = row();
    b.where.hwVariant = env_.record().HwVariant;
    b.nationalFormat = env_.record().PhoneFormatMode != 0;
    return b;
}

void LorvikPageSections::loadMap(const std::vector<ControlMapRow>& rows) {
    applyVisibility(rows, c_, bind().where);
    loadRows(rows, main_, c_, bind());
}

void LorvikPageSections::saveMap(const std::vector<ControlMapRow>& rows) { saveRows(rows, main_, c_, bind()); }

// The order matters in two places. The main settings come first because they settle the phone
// format that bind() hands on. The inputs come before the counters because loadCounter looks at
// the counting boxes that loadInputs has just set when it decides on the action warnings.
void LorvikPageSections::loadAll() {
    loadMainSettings();
    loadInputs();
    for (int o = 0; o < o_.outputs; ++o) loadOutput(o);
    loadAudio();
    loadSystem();
    if (!dustan_) loadCounter();
    loadMsSettings();
}

// The inputs must be saved before the counters: both write bit 0 of the input flags, and on a
// layout with counters the counting edge from saveCounter has to be the value that remains.
void LorvikPageSections::saveAll() {
    saveMainSettings();
    saveInputs();
    for (int o = 0; o < o_.outputs; ++o) saveOutput(o);
    saveSystem();
    if (!dustan_) saveCounter();
    saveMsSettings();
}

// Fills the choices of both models in one go, including the boxes of output 2. The order of the
// items is part of the data format, because loading and saving work with positions: moving an
// entry would change what a stored number means without an error.
void fillLorvikLists(ControlAccess& c) {
    const QStringList users = {"User1", "User2", "User3", "User4", "User5"};
    const QStringList zones = {"Z1", "Z2", "Z3", "Z4", "Z5"};
    QStringList hours;
    for (int h = 0; h < 24; ++h) hours << hour00(h);
    for (int z = 1; z <= 5; ++z) c.setItems(QStringLiteral("cmbLrvInputLevel%1").arg(z), {"NC", "NO"});
    for (int o = 1; o <= 2; ++o) {
        c.setItems(QStringLiteral("cmbLrvOutStartup%1").arg(o), {"ON", "OFF"});
        c.setItems(QStringLiteral("cmbLrvSchState%1").arg(o), {"ON", "OFF"});
        for (int u = 1; u <= 5; ++u)
            c.setItems(QStringLiteral("cmbLrvCallAction%1_%2").arg(o).arg(u),
                               {pumpText("Turn ON"), pumpText("Turn OFF"), pumpText("TOGGLE")});
    }
    c.setItems(ln::kReportMode, {"PERIOD", "HOUR", "THRESHOLD ONLY"});
    c.setItems(ln::kClearMode, {"DISABLE", "AUTO", "SMS", "CALL"});
    c.setItems(ln::kClearUser, users);
    // The hour choices are texts like "07:00"; loadCounter selects them by text and saveCounter
    // reads the part before the colon.
    for (int h = 1; h <= 4; ++h) c.setItems(QStringLiteral("cmbLrvReportHour%1").arg(h), hours);
    for (int k = 1; k <= 3; ++k) {
        c.setItems(ln::actionFirst(k), zones);
        c.setItems(ln::actionSecond(k), zones);
    }
    QStringList testHours;
    for (int h = 0; h < 24; ++h) testHours << QString::number(h);
    c.setItems(QStringLiteral("cmbLrvTestHour"), testHours);
    c.setItems(QStringLiteral("cmbLrvCommProtocol"), {pumpText("Raroru IP Protocol"), pumpText("Navro IP Protocol")});
    c.setItems(QStringLiteral("cmbLrvChannel1"), {pumpText("GPRS Network"), pumpText("Voice Calls")});
    // The third entry stands for no backup channel: saveMsSettings writes 0 for it, and
    // loadMsSettings selects it for stored values other than 1 and 2.
    c.setItems(QStringLiteral("cmbLrvChannel2"),
                       {pumpText("GPRS Network"), pumpText("Voice Calls"), pumpText("N/A")});
    // The position chosen here is the language code in MAIN, so a new language belongs at the end.
    c.setItems(ln::kLanguage, {QStringLiteral("Lietuviškai"), QStringLiteral("Русский"), QStringLiteral("English"),
                               QStringLiteral("Eesti"), QStringLiteral("Latviešu"), QStringLiteral("Český"),
                               QStringLiteral("Slovenský")});
}

// ---- main settings ----

std::vector<ControlMapRow> LorvikPageSections::mainRows() const {
    // The list is rebuilt for loading and for saving, so the two directions cannot drift apart.
    // User numbers lie 20 bytes apart: User3 starts 40 bytes after the beginning of the users
    // block.
    std::vector<ControlMapRow> r;
    const std::size_t u = o_.u;
    for (int i = 0; i < 5; ++i)
        r.push_back({ln::user(i + 1), txt(u + offsetof(LorvikUsersBlock, UserNumber) + 20 * std::size_t(i), 20), kAll,
                     Conv::Phone});
    r.push_back({"cmbLrvSmsLanguage", f8(u + offsetof(LorvikUsersBlock, SmsLanguage)), kAll, Conv::ChoiceIndex});
    r.push_back({"chkLrvAnyNumber", f8(u + offsetof(LorvikUsersBlock, ControlFromAnyNumber)), kAll, Conv::CheckNonZero});
    r.push_back({"chkLrvAlarmSmsAll", f8(u + offsetof(LorvikUsersBlock, AlarmSmsToAll)), kAll, Conv::CheckNonZero});
    r.push_back({"chkLrvCallAll", f8(u + offsetof(LorvikUsersBlock, CallAllUsers)), kAll, Conv::CheckNonZero});
    r.push_back({"chkLrvStartupSms", f8(o_.s + offsetof(LorvikSystemBlock, Flags)), kAll, Conv::CheckBit, 0});
    r.push_back({"chkLrvLogEnabled", f8(o_.s + offsetof(LorvikSystemBlock, LogEnabled)), kAll, Conv::CheckNonZero});
    // The offset is tested first because Lorvik has no such field. On Dustan the row counts from
    // index 3, the rows that share D4.
    if (o_.periodicInfo != kNone)
        r.push_back({"chkLrvPeriodicInfo", f8(o_.periodicInfo), LayoutSet::from(3), Conv::CheckNonZero});
    return r;
}

// Shows the general page and settles the phone format for the whole record. The steps after
// loadMap handle what a row cannot express: the password, the test schedule and the parts that
// depend on both layout and hardware variant.
void LorvikPageSections::loadMainSettings() {
    DevicePageRecord& rec = env_.record();
    const int r = row();
    if (!dustan_) env_.showTab(tabs::kAsset, r == 3);
    // The national-format choice: the older generations take the tool's setting, the newer the
    // device's byte.
    const std::uint8_t format = main_[o_.m + offsetof(LorvikMsBlock, PhoneNumberFormat)];
    // This has to happen before loadMap, which converts the user numbers by this mode. Dustan row
    // 0 gets 0 whatever its byte says. A Lorvik below row 4 follows the tool's setting, from row 4
    // on the byte must be 33. While a file is loaded into a Lorvik record with ConnState 1, the
    // mode stays as it was.
    if (dustan_) rec.PhoneFormatMode = r >= 1 && format == 33 ? 1 : 0;
    else if (!env_.fileLoading() || rec.ConnState != 1)
        rec.PhoneFormatMode = r < 4 ? (env_.nationalFormat && env_.nationalFormat() ? 1 : 0) : (format == 33 ? 1 : 0);
    c_.setText(QStringLiteral("lblLrvPhoneHint"),
               ManageTelFormatForDevice(9, rec.PhoneFormatMode != 0, false, r).text);
    loadMap(mainRows());
    c_.setText(ln::kSmsPassword, textOf(reinterpret_cast<const char*>(main_ + o_.u + offsetof(LorvikUsersBlock, SmsPassword)), 5));
    loadPeriodicTest(c_, main_[o_.testDays], main_[o_.testHours], kPeriodicTest);
    // The confirmation choice exists only on Lorvik rows above 4 with hardware variant 2. It is
    // bit 1 of the flags byte, which is the first byte of the system block, so the block's offset
    // addresses it directly.
    const bool confirm = !dustan_ && r > 4 && rec.HwVariant == 2;
    c_.setVisible(QStringLiteral("chkLrvAlarmConfirm"), confirm);
    if (confirm) c_.setChecked(QStringLiteral("chkLrvAlarmConfirm"), main_[o_.s] & 2);
    c_.setVisible(QStringLiteral("chkLrvPeriodicInfo"), traits().periodicInfo());
    if (!dustan_ && r == 3) {
        c_.setText(QStringLiteral("tbLrvAssetName"), textOf(reinterpret_cast<const char*>(main_ + o_.assetName), 16));
        std::int32_t v;
        // MAIN is packed and gives no alignment, so wider numbers are copied out and in with
        // memcpy here and below instead of being used through a typed pointer.
        std::memcpy(&v, main_ + o_.assetValue, 4);
        c_.setText(ln::kAssetValue, QString::number(v));
    }
}

// Stores the general page. The password and set-up state come after the map on purpose, since
// their rules depend on the User1 number that the map has just written.
void LorvikPageSections::saveMainSettings() {
    DevicePageRecord& rec = env_.record();
    const int r = row();
    saveMap(mainRows());
    // The cast to an array of five keeps the size of the field in the type that is handed to the
    // password helper.
    auto* pw = reinterpret_cast<char(*)[5]>(main_ + o_.u + offsetof(LorvikUsersBlock, SmsPassword));
    char* user1 = reinterpret_cast<char*>(main_ + o_.u + offsetof(LorvikUsersBlock, UserNumber));
    const bool usb = env_.usbPageShown();
    // User1 is taken from MAIN after saveMap, so it is the number now in the box. strnlen stops at
    // 20 because a number that fills the field has no terminator.
    saveSmsPassword(c_, *pw, u8(o_.setup), QByteArray(user1, qsizetype(strnlen(user1, 20))), usb, env_.factorySmsPassword,
                    rec, ln::kSmsPassword);
    // This must follow the password helper, as it sets the set-up state to 1 over whatever the
    // helper stored. It also empties the User1 box, so page and MAIN agree. It applies only while
    // the USB device's page is shown.
    if (usb && c_.text(ln::kSmsPassword) == env_.factorySmsPassword) {
        // The device's set-up rule: the factory password clears User1.
        std::memset(user1, 0, 20);
        user1[0] = '#';
        c_.setText(ln::user(1), QString());
        u8(o_.setup) = 1;
    }
    savePeriodicTest(c_, u8(o_.testDays), u8(o_.testHours), kPeriodicTest);
    if (!dustan_ && r > 4 && rec.HwVariant == 2) {
        // Only bit 1 is changed. Bit 0 of the same byte belongs to the start-up SMS, which saveMap
        // has already written.
        if (c_.checked(QStringLiteral("chkLrvAlarmConfirm"))) u8(o_.s) |= 2;
        else u8(o_.s) &= std::uint8_t(~2u);
    }
    if (!dustan_ && r == 3) {
        setText(reinterpret_cast<char*>(main_ + o_.assetName), 16, c_.text(QStringLiteral("tbLrvAssetName")));
        const auto v = parseDecimal(c_.text(ln::kAssetValue));
        // An empty, negative or too large value is stored as 0, the value that validation rejects
        // when it finds it in the box.
        const std::int32_t value = v && *v >= 0 && *v <= INT32_MAX ? std::int32_t(*v) : 0;
        std::memcpy(main_ + o_.assetValue, &value, 4);
    }
}

// ---- inputs ----

std::vector<ControlMapRow> LorvikPageSections::inputRows() const {
    // Per-user choices are bits inside one byte per input. An alarm call to User3 from input 2 is
    // bit 2 of AlarmCallBits[1]; the same pattern holds for the SMS and restore bytes.
    std::vector<ControlMapRow> r;
    const std::size_t e = o_.e;
    for (int z = 0; z < 5; ++z) {
        const std::size_t zz = std::size_t(z);
        r.push_back({n("chkLrvInputEnabled", z + 1), f8(o_.inputEnabled + zz), kAll, Conv::CheckNonZero});
        r.push_back({n("tbLrvAlarmText", z + 1), txt(o_.alarmText + 25 * zz, 25), kAll, Conv::Text8});
        r.push_back({n("tbLrvRestoreText", z + 1), txt(o_.restoreText + 25 * zz, 25), kAll, Conv::Text8});
        for (int u = 0; u < 5; ++u) {
            r.push_back({n2("chkLrvAlarmCall", z + 1, u + 1), f8(e + offsetof(LorvikEventBits, AlarmCallBits) + zz), kAll,
                         Conv::CheckBit, u});
            r.push_back({n2("chkLrvAlarmSms", z + 1, u + 1), f8(e + offsetof(LorvikEventBits, AlarmSmsBits) + zz), kAll,
                         Conv::CheckBit, u});
            r.push_back({n2("chkLrvRestoreCall", z + 1, u + 1), f8(e + offsetof(LorvikEventBits, RestoreCallBits) + zz),
                         kAll, Conv::CheckBit, u});
            r.push_back({n2("chkLrvRestoreSms", z + 1, u + 1), f8(e + offsetof(LorvikEventBits, RestoreSmsBits) + zz),
                         kAll, Conv::CheckBit, u});
        }
        // Only bit 1, the counting flag, is tied to a row. Bit 0 changes its meaning with the
        // layout and is handled in loadInputs, saveInputs and saveCounter.
        r.push_back({ln::counterEnabled(z + 1), f8(e + offsetof(LorvikEventBits, InputFlags) + zz), kAll, Conv::CheckBit, 1});
        r.push_back({ln::counterStatus(z + 1), f32(o_.counters + 4 * zz), kAll, Conv::Number, 0, INT32_MAX});
    }
    return r;
}

// Shows the five inputs. On layouts with counters the delay unit, the meaning of bit 0 and the
// choice between alarm and counter reports differ, and traits().counters() selects the variant.
void LorvikPageSections::loadInputs() {
    loadMap(inputRows());
    const bool counters = traits().counters();
    for (int z = 1; z <= 5; ++z) {
        std::int32_t delay;
        std::memcpy(&delay, main_ + o_.inputDelay + 4 * std::size_t(z - 1), 4);
        // A stored 30 is shown as 600 ms on a layout with counters and as 3000 ms elsewhere. The
        // product is formed in 64 bits because a large stored delay would overflow 32.
        c_.setText(ln::inputDelay(z), QString::number(std::int64_t(delay) * (counters ? 20 : 100)));
        const bool bit = main_[o_.e + offsetof(LorvikEventBits, InputFlags) + std::size_t(z - 1)] & 1;
        // Lorvik input 2 has the opposite sense.
        const bool nc = !dustan_ && z == 2 ? !bit : bit;
        // Entry 0 is NC. With the bit set, input 1 shows NC, while input 2 of a Lorvik shows NO.
        c_.setIndex(n("cmbLrvInputLevel", z), nc ? 0 : 1);
        c_.setVisible(ln::reportAlarm(z), counters);
        c_.setVisible(ln::reportCounter(z), counters);
        c_.setVisible(n("pnlLrvEdge", z), counters);
        if (counters) {
            // Bit z - 1 of the counter flags tells whether an input reports its counter; the upper
            // three bits of the same byte belong to the actions.
            const bool report = main_[o_.c + offsetof(LorvikCounterSettings, Flags)] & (1u << (z - 1));
            c_.setChecked(ln::reportCounter(z), report);
            c_.setChecked(ln::reportAlarm(z), !report);
            // The edge is taken from the bare bit, without the reversal that the level has on
            // input 2: a set bit means rising on all five inputs.
            c_.setChecked(n("rbLrvEdgeRise", z), bit);
            c_.setChecked(n("rbLrvEdgeFall", z), !bit);
            // Called after both radio buttons are set, because it derives the locked and enabled
            // states from them.
            reportCounterChanged(z);
        } else {
            // Gives free the controls that reportCounterChanged may have locked when a layout with
            // counters was shown before.
            c_.setEnabled(n("gbLrvAlarm", z), true);
            c_.setEnabled(n("gbLrvRestore", z), true);
            c_.setEnabled(ln::counterEnabled(z), true);
        }
    }
}

// Stores the inputs, with the delay unit chosen as in loadInputs. The map goes first; level, delay
// and report choice are then written around it.
void LorvikPageSections::saveInputs() {
    const bool counters = traits().counters();
    saveMap(inputRows());
    for (int z = 1; z <= 5; ++z) {
        std::uint8_t* at = main_ + o_.inputDelay + 4 * std::size_t(z - 1);
        std::int32_t stored;
        std::memcpy(&stored, at, 4);
        const auto ms = parseDecimal(c_.text(ln::inputDelay(z)));
        // Starting from the stored delay means that text which gives no number leaves the field as
        // it is.
        std::int32_t value = stored;
        // Division drops the remainder: 650 ms becomes 32 units and is shown as 640 ms at the next
        // load. A box without a number passes on the stored value.
        if (counters) {
            // Units of 20 ms; nothing or a non-positive delay is 600 ms.
            value = ms && *ms > 0 && *ms / 20 <= INT32_MAX ? std::int32_t(*ms / 20) : (ms ? 30 : stored);
            // A delay from 1 to 19 ms divides to 0, and a stored value may itself be zero or
            // negative. Both end as 30 units, which is 600 ms.
            if (value <= 0) value = 30;
        } else if (ms && *ms >= 0 && *ms / 100 <= INT32_MAX) {
            // Here 0 is allowed and the remainder is dropped too: 250 ms is stored as 2 and comes
            // back as 200 ms. Negative or too large input keeps the old value.
            value = std::int32_t(*ms / 100);
        }
        std::memcpy(at, &value, 4);
        std::uint8_t& flags = u8(o_.e + offsetof(LorvikEventBits, InputFlags) + std::size_t(z - 1));
        const bool nc = c_.index(n("cmbLrvInputLevel", z)) == 0;
        // The exact reverse of the step in loadInputs; the two must be changed together, or input
        // 2 of a Lorvik would flip at each load and save.
        const bool bit = !dustan_ && z == 2 ? !nc : nc;
        // The other bits are kept, among them the counting flag the map has just written. On
        // layouts with counters, saveCounter later replaces this bit with the edge.
        flags = std::uint8_t((flags & ~1u) | (bit ? 1u : 0u));
        if (counters) {
            std::uint8_t& report = u8(o_.c + offsetof(LorvikCounterSettings, Flags));
            if (c_.checked(ln::reportCounter(z))) report |= std::uint8_t(1u << (z - 1));
            else report &= std::uint8_t(~(1u << (z - 1)));
        }
    }
}

// ---- outputs ----

std::vector<ControlMapRow> LorvikPageSections::outputRows(int o) const {
    // Builds the rows of one output; o counts from 0 and must be below the model's number of
    // outputs, while the control names use o + 1.
    std::vector<ControlMapRow> r;
    const int k = o + 1;
    const std::size_t sch = o_.sched[o];
    r.push_back({n("tbLrvOutName", k), txt(o_.outputName[o], 12), kAll, Conv::Text8});
    // The stored byte is 0 or 8 and not a list position. loadOutput and saveOutput therefore set
    // the right value again after the map has run.
    r.push_back({n("cmbLrvOutStartup", k), f8(o_.outputStartup[o]), kAll, Conv::ChoiceIndex});
    for (int u = 0; u < 5; ++u) {
        const std::size_t uu = std::size_t(u);
        r.push_back({n2("chkLrvCallUser", k, u + 1), f8(o_.callControl[o] + uu), kAll, Conv::CheckBit, 0});
        // The confirmations are one byte per output with a bit per user, unlike the call control
        // above, which has a byte per user.
        r.push_back({n2("chkLrvCallSmsConf", k, u + 1), f8(o_.callSmsConf[o]), kAll, Conv::CheckBit, u});
        r.push_back({n2("chkLrvCallCallConf", k, u + 1), f8(o_.callCallConf[o]), kAll, Conv::CheckBit, u});
        r.push_back({n2("tbLrvCallOn", k, u + 1), f8(o_.callOn[o] + uu), kAll, Conv::Number, 0, 255});
        r.push_back({n2("tbLrvCallOff", k, u + 1), f8(o_.callOff[o] + uu), kAll, Conv::Number, 0, 255});
        // Five radio buttons share one byte: the button of User4 stands for the value 3.
        r.push_back({n2("rbLrvSchUser", k, u + 1), f8(sch + offsetof(DustanScheduler, User)), kAll, Conv::RadioValue, u});
    }
    r.push_back({n("chkLrvSmsConfSms", k), f8(o_.smsConf[o]), kAll, Conv::CheckBit, 0});
    r.push_back({n("chkLrvSmsConfCall", k), f8(o_.smsConf[o]), kAll, Conv::CheckBit, 1});
    r.push_back({n("tbLrvSmsOn", k), f8(o_.smsOn[o]), kAll, Conv::Number, 0, 255});
    r.push_back({n("tbLrvSmsOff", k), f8(o_.smsOff[o]), kAll, Conv::Number, 0, 255});
    r.push_back({n("tbLrvSchStartH", k), f8(sch + offsetof(DustanScheduler, StartHour)), kAll, Conv::Number, 0, 255});
    r.push_back({n("tbLrvSchStartM", k), f8(sch + offsetof(DustanScheduler, StartMinute)), kAll, Conv::Number, 0, 255});
    r.push_back({n("tbLrvSchDurH", k), f8(sch + offsetof(DustanScheduler, DurationHours)), kAll, Conv::Number, 0, 255});
    r.push_back({n("tbLrvSchDurM", k), f8(sch + offsetof(DustanScheduler, DurationMinutes)), kAll, Conv::Number, 0, 255});
    const char* confirms[4] = {"chkLrvSchSmsStart", "chkLrvSchSmsEnd", "chkLrvSchCallStart", "chkLrvSchCallEnd"};
    for (int b = 0; b < 4; ++b)
        r.push_back({n(confirms[b], k), f8(sch + offsetof(DustanScheduler, Confirm)), kAll, Conv::CheckBit, b});
    r.push_back({n("tbLrvSchOn", k), f8(sch + offsetof(DustanScheduler, CallDuration)), kAll, Conv::Number, 0, 255});
    // The two call durations are adjacent bytes, ON first, so OFF is one byte further.
    r.push_back({n("tbLrvSchOff", k), f8(sch + offsetof(DustanScheduler, CallDuration) + 1), kAll, Conv::Number, 0, 255});
    return r;
}

// Loads one output. The two ON/OFF choices, the call actions and the durations are set after the
// map, since their stored form is not what a box shows.
void LorvikPageSections::loadOutput(int o) {
    const int k = o + 1;
    loadMap(outputRows(o));
    c_.setIndex(n("cmbLrvOutStartup", k), main_[o_.outputStartup[o]] == 8 ? 1 : 0);
    // A schedule is ON only for 0 and any other value shows OFF, whereas the start-up state above
    // is OFF only for 8.
    c_.setIndex(n("cmbLrvSchState", k), main_[o_.sched[o] + offsetof(DustanScheduler, State)] == 0 ? 0 : 1);
    for (int u = 1; u <= 5; ++u) {
        const std::uint8_t cc = main_[o_.callControl[o] + std::size_t(u - 1)];
        const int action = (cc >> 1) & 3;
        // The two action bits can hold 3, which has no entry in the list; it is shown as the first
        // choice, Turn ON.
        c_.setIndex(n2("cmbLrvCallAction", k, u), action <= 2 ? action : 0);
        std::int32_t d;
        std::memcpy(&d, main_ + o_.callDuration[o] + 4 * std::size_t(u - 1), 4);
        // The seconds are split over three boxes: 3725 gives 1 hour, 2 minutes and 5 seconds.
        c_.setText(n2("tbLrvCallH", k, u), QString::number(d / 3600));
        c_.setText(n2("tbLrvCallM", k, u), QString::number(d % 3600 / 60));
        c_.setText(n2("tbLrvCallS", k, u), QString::number(d % 60));
    }
}

void LorvikPageSections::saveOutput(int o) {
    const int k = o + 1;
    saveMap(outputRows(o));
    // Has to come after saveMap, whose row for this box works with the list position. OFF at
    // position 1 becomes the stored 8.
    u8(o_.outputStartup[o]) = c_.index(n("cmbLrvOutStartup", k)) == 1 ? 8 : 0;
    u8(o_.sched[o] + offsetof(DustanScheduler, State)) = c_.index(n("cmbLrvSchState", k)) == 1 ? 8 : 0;
    for (int u = 1; u <= 5; ++u) {
        std::uint8_t& cc = u8(o_.callControl[o] + std::size_t(u - 1));
        // With nothing selected the index is -1, which the clamp turns into Turn ON, so that no
        // stray bits reach the byte.
        const int action = std::clamp(c_.index(n2("cmbLrvCallAction", k, u)), 0, 2);
        // Mask 6 covers bits 1 and 2. With control enabled and TOGGLE chosen, the byte becomes 1 |
        // 2 << 1 = 5; bit 0 is left to the map.
        cc = std::uint8_t((cc & ~6u) | unsigned(action) << 1);
        auto part = [&](const char* box) { return parseDecimal(c_.text(n2(box, k, u))).value_or(0); };
        const std::int64_t seconds = part("tbLrvCallH") * 3600 + part("tbLrvCallM") * 60 + part("tbLrvCallS");
        // The parts are added without a limit on each box, so 90 minutes become 5400 seconds and
        // come back as 1 hour 30. A negative sum, or one beyond 32 bits, is stored as 0.
        const std::int32_t d = seconds >= 0 && seconds <= INT32_MAX ? std::int32_t(seconds) : 0;
        std::memcpy(main_ + o_.callDuration[o] + 4 * std::size_t(u - 1), &d, 4);
    }
}

// ---- audio ----

void LorvikPageSections::loadAudio() { env_.showTab(tabs::kAudio, dustan_ || row() >= 1); }

// ---- system ----

std::vector<ControlMapRow> LorvikPageSections::systemRows() const {
    // Builds the system rows. The timings are 16-bit and adjacent, so entry t lies 2 * t bytes
    // into the array, in the order of the names below.
    std::vector<ControlMapRow> r;
    const std::size_t s = o_.s, g = o_.g, m = o_.m;
    const char* timings[5] = {"tbLrvSmsAckTimeout", "tbLrvDelaySms", "tbLrvDelayCall", "tbLrvDelayCallBack",
                              "tbLrvGsmStartDelay"};
    for (int t = 0; t < 5; ++t)
        r.push_back({timings[t], f16(s + offsetof(LorvikSystemBlock, Timings) + 2 * std::size_t(t)), kAll, Conv::Number, 0,
                     65535});
    r.push_back({"chkLrvSmsAck", f8(s + offsetof(LorvikSystemBlock, SmsAckEnabled)), kAll, Conv::CheckNonZero});
    r.push_back({"tbLrvOperatorTimeout", f32(s + offsetof(LorvikSystemBlock, OperatorCheckTimeout)), kAll, Conv::Number, 0,
                 INT32_MAX});
    r.push_back({"chkLrvOperatorCheck", f32(s + offsetof(LorvikSystemBlock, OperatorCheck)), kAll, Conv::CheckBit, 0});
    const LayoutSet gprs = dustan_ ? kAll : LayoutSet::from(1);
    // Rows with an empty field reference have no data; they only decide whether a group is shown
    // on the layout.
    r.push_back({"gbLrvGprs", {}, gprs, Conv::ShownOnly});
    r.push_back({"chkLrvRemoteOptions", {}, gprs, Conv::ShownOnly});
    r.push_back({"tbLrvApn", txt(g + offsetof(LorvikServerBlock, Apn), 32), gprs, Conv::Text8});
    r.push_back({"tbLrvGprsUser", txt(g + offsetof(LorvikServerBlock, GprsUser), 32), gprs, Conv::Text8});
    r.push_back({"tbLrvGprsPassword", txt(g + offsetof(LorvikServerBlock, GprsPassword), 32), gprs, Conv::Text8});
    // The remote server: the older server fields before the remote-server block existed.
    const LayoutSet older = dustan_ ? LayoutSet::of({0}) : LayoutSet::range(1, 3);
    // Server and port each have two rows below, bound to the same box. The sets must not overlap,
    // or two fields would compete for one box. Lorvik from row 4 and Dustan from row 1 use the
    // monitoring block; the GPRS rows before them use the server block, where the port is 32 bits
    // wide instead of 16.
    const LayoutSet newer = dustan_ ? LayoutSet::from(1) : LayoutSet::from(4);
    r.push_back({ln::kRemoteServer, txt(g + offsetof(LorvikServerBlock, ServerAddress), 64), older, Conv::Text8});
    r.push_back({ln::kRemotePort, f32(g + offsetof(LorvikServerBlock, ServerPort)), older, Conv::Number, 0, 65535});
    r.push_back({ln::kRemoteServer, txt(m + offsetof(LorvikMsBlock, RemoteServer), 64), newer, Conv::Text8});
    r.push_back({ln::kRemotePort, f16(m + offsetof(LorvikMsBlock, RemotePort)), newer, Conv::Number, 0, 65535});
    r.push_back({"gbLrvAudioSettings", {}, newer, Conv::ShownOnly});
    // Tests the offset before any forwarding row is built, as Lorvik has none of these fields.
    if (o_.smsForward != kNone) {
        const LayoutSet d4 = LayoutSet::from(3);
        r.push_back({"gbLrvSmsForward", {}, d4, Conv::ShownOnly});
        r.push_back({"gbLrvSmsNotifications", {}, d4, Conv::ShownOnly});
        for (int b = 0; b < 4; ++b) r.push_back({n("chkLrvForward", b + 1), f8(o_.smsForward), d4, Conv::CheckBit, b});
        r.push_back({"tbLrvForwardNumber", txt(o_.forwardNumber, 20), d4, Conv::PhoneNoHash, 0, 19});
    } else {
        // An empty set matches no layout, so these two rows keep the groups hidden on a Lorvik.
        r.push_back({"gbLrvSmsForward", {}, {}, Conv::ShownOnly});
        r.push_back({"gbLrvSmsNotifications", {}, {}, Conv::ShownOnly});
    }
    return r;
}

// Shows the system page. Whatever depends on another box, such as the remote server group or the
// forwarding number, is set after the map because it reads the state the map has loaded.
void LorvikPageSections::loadSystem() {
    loadMap(systemRows());
    env_.showTab(tabs::kSystem, true);
    float level;
    std::memcpy(&level, main_ + o_.s + offsetof(LorvikSystemBlock, InputLevel), 4);
    // One decimal is shown and the save reads this text back, so a stored 12.34 becomes 12.3 after
    // a load and a save.
    c_.setText(QStringLiteral("tbLrvInputLevel"), QString::number(double(level), 'f', 1));
    if (traits().gsmAudio()) {
        c_.setText(ln::kMicGain, QString::number(main_[o_.m + offsetof(LorvikMsBlock, MicrophoneGain)]));
        c_.setText(ln::kSpeaker, QString::number(main_[o_.m + offsetof(LorvikMsBlock, SpeakerLevel)]));
    }
    // The group needs both a layout with GPRS and the ticked options box, which has no field in
    // MAIN and so is not part of the saved settings.
    c_.setVisible(QStringLiteral("gbLrvRemote"), traits().gprs() && c_.checked(QStringLiteral("chkLrvRemoteOptions")));
    if (traits().smsForward()) {
        c_.setEnabled(QStringLiteral("tbLrvForwardNumber"), c_.checked(QStringLiteral("chkLrvForward4")));
        // The two passes handle the day limit and the month limit. A stored 0 means that the limit
        // is off: the tick is cleared and the box is locked.
        for (int k = 0; k < 2; ++k) {
            std::int32_t v;
            std::memcpy(&v, main_ + (k ? o_.monthLimit : o_.dayLimit), 4);
            const QString box = k ? QStringLiteral("tbLrvMonthLimit") : QStringLiteral("tbLrvDayLimit");
            c_.setText(box, QString::number(v));
            c_.setChecked(k ? QStringLiteral("chkLrvMonthLimit") : QStringLiteral("chkLrvDayLimit"), v != 0);
            c_.setEnabled(box, v != 0);
        }
    }
}

// Stores the system page. Gain and speaker level are written only when in range, and otherwise
// keep their stored value.
void LorvikPageSections::saveSystem() {
    saveMap(systemRows());
    // Text that is not a number converts to 0, so an empty box stores 0.0 rather than keeping the
    // old level.
    const auto level = c_.text(QStringLiteral("tbLrvInputLevel")).trimmed().toDouble();
    const float f = float(level);
    std::memcpy(main_ + o_.s + offsetof(LorvikSystemBlock, InputLevel), &f, 4);
    if (traits().gsmAudio()) {
        if (const auto v = parseDecimal(c_.text(ln::kMicGain)); v && *v >= 0 && *v <= 15)
            u8(o_.m + offsetof(LorvikMsBlock, MicrophoneGain)) = std::uint8_t(*v);
        if (const auto v = parseDecimal(c_.text(ln::kSpeaker)); v && *v >= 0 && *v <= 100)
            u8(o_.m + offsetof(LorvikMsBlock, SpeakerLevel)) = std::uint8_t(*v);
    }
    if (traits().smsForward()) {
        for (int k = 0; k < 2; ++k) {
            const bool on = c_.checked(k ? QStringLiteral("chkLrvMonthLimit") : QStringLiteral("chkLrvDayLimit"));
            const auto v = parseDecimal(c_.text(k ? QStringLiteral("tbLrvMonthLimit") : QStringLiteral("tbLrvDayLimit")));
            // A cleared tick, an empty box or a value below 1 all store 0, which loadSystem shows
            // as no limit. A number left in a box whose tick is off is therefore not kept.
            const std::int32_t value = on && v && *v > 0 && *v <= INT32_MAX ? std::int32_t(*v) : 0;
            std::memcpy(main_ + (k ? o_.monthLimit : o_.dayLimit), &value, 4);
        }
    }
}

// ---- counters (Lorvik 21.2) ----

void LorvikPageSections::UpdateCounterCheckForLorvik(const QString& combo) {
    // Ticks the counting box of the input named in a choice such as "Z2"; text that names no input
    // is ignored.
    if (const int z = zoneOf(combo); z > 0) c_.setChecked(ln::counterEnabled(z), true);
}

// Returns 1 only if the text names an input and that input's counting box is ticked, so an empty
// choice counts as not counting.
int LorvikPageSections::CheckCounterStatusForLorvik(const QString& combo) const {
    const int z = zoneOf(combo);
    return z > 0 && c_.checked(ln::counterEnabled(z)) ? 1 : 0;
}

// An action works on the counters of two inputs. If one of them is not being counted, the warning
// and the button that puts it right appear together.
void LorvikPageSections::recheckAction(int k) {
    const bool missing = !CheckCounterStatusForLorvik(c_.text(ln::actionFirst(k))) ||
                         !CheckCounterStatusForLorvik(c_.text(ln::actionSecond(k)));
    c_.setVisible(ln::actionApply(k), missing);
    c_.setVisible(ln::actionWarning(k), missing);
}

// Starts counting on both inputs of the action, then hides the button and the warning directly
// without testing the boxes again.
void LorvikPageSections::applyAction(int k) {
    UpdateCounterCheckForLorvik(c_.text(ln::actionFirst(k)));
    UpdateCounterCheckForLorvik(c_.text(ln::actionSecond(k)));
    c_.setVisible(ln::actionApply(k), false);
    c_.setVisible(ln::actionWarning(k), false);
}

// Shows the panel that belongs to the mode. THRESHOLD ONLY matches neither text, as does an empty
// choice, and then both panels are hidden.
void LorvikPageSections::reportModeChanged() {
    const QString mode = c_.text(ln::kReportMode);
    c_.setVisible(QStringLiteral("pnlLrvReportPeriod"), mode == kReportModes[0]);
    c_.setVisible(QStringLiteral("pnlLrvReportHours"), mode == kReportModes[1]);
}

// The user choice matters only when a call clears the counters. It is given User1 if nothing was
// selected, so that CALL does not stand without a user.
void LorvikPageSections::clearModeChanged() {
    const bool call = c_.text(ln::kClearMode) == kClearModes[3];
    c_.setVisible(ln::kClearUser, call);
    if (call && c_.index(ln::kClearUser) < 0) c_.setIndex(ln::kClearUser, 0);
}

// Reporting a counter makes no sense without counting, so the counting box is ticked and locked.
// The alarm and restore groups are locked as well, since the input then reports its counter
// instead.
void LorvikPageSections::reportCounterChanged(int z) {
    const bool report = c_.checked(ln::reportCounter(z));
    if (report) c_.setChecked(ln::counterEnabled(z), true);
    c_.setEnabled(ln::counterEnabled(z), !report);
    c_.setEnabled(n("gbLrvAlarm", z), !report);
    c_.setEnabled(n("gbLrvRestore", z), !report);
}

// Fills the counter page from the settings block and from the thresholds, which lie apart in
// CounterValue. loadInputs must have run before, because the action warnings test its counting
// boxes.
void LorvikPageSections::loadCounter() {
    const bool shown = traits().counters();
    env_.showTab(tabs::kCounter, shown);
    if (!shown) return;
    const LorvikCounterSettings* cs = reinterpret_cast<const LorvikCounterSettings*>(main_ + o_.c);
    // Live counters come from answers on the USB link, so their group is hidden when another page
    // is shown.
    const bool remote = !env_.usbPageShown();
    c_.setVisible(QStringLiteral("gbLrvCounterStatus"), !remote);
    const std::uint8_t flags = cs->Flags;
    for (int k = 1; k <= 3; ++k) {
        // Actions use the top three bits of the flags: k = 1 tests bit 5 and k = 3 tests bit 7.
        const bool on = flags & (1u << (4 + k));
        c_.setChecked(ln::actionEnabled(k), on);
        c_.setEnabled(n("pnlLrvAction", k), on);
        c_.setEnabled(ln::actionCounter(k), on);
        // Inputs are stored from 0 and shown from 1, so a stored 2 appears as Z3.
        c_.setText(ln::actionFirst(k), QStringLiteral("Z%1").arg(cs->ActionFirst[k - 1] + 1));
        c_.setText(ln::actionSecond(k), QStringLiteral("Z%1").arg(cs->ActionSecond[k - 1] + 1));
        std::int32_t threshold;
        // Entries 5 to 7 of CounterValue are the thresholds. Index 4 + k gives 5 for action 1,
        // just behind the five input counters.
        std::memcpy(&threshold, main_ + o_.counters + 4 * std::size_t(4 + k), 4);
        c_.setText(ln::actionCounter(k), QString::number(threshold));
        c_.setText(ln::actionSign(k), cs->ActionSign[k - 1] == 1 ? QStringLiteral("+") : kMinus);
    }
    // A loop of its own, run after the choices have been filled, because the check reads their
    // texts.
    for (int k = 1; k <= 3; ++k) recheckAction(k);
    // Gives the hour boxes a ticked, locked 11:00 when the stored mode has no hours of day, so a
    // user who changes to HOUR starts from a usable setting.
    auto hoursDisabled = [this] {
        for (int h = 1; h <= 4; ++h) {
            c_.setText(n("cmbLrvReportHour", h), QStringLiteral("11:00"));
            c_.setEnabled(n("cmbLrvReportHour", h), false);
            c_.setChecked(n("chkLrvReportHour", h), true);
        }
    };
    switch (cs->ReportMode) {
    case 0:
        c_.setIndex(ln::kReportMode, 0);
        // Days are kept in a signed byte. The cast brings back values above 127: a stored -56 is
        // shown as 200.
        c_.setText(ln::kReportDays, QString::number(std::uint8_t(cs->ReportTimes[0])));
        c_.setText(ln::kReportHours, QString::number(std::uint8_t(cs->ReportTimes[1])));
        hoursDisabled();
        break;
    case 1:
        c_.setIndex(ln::kReportMode, 1);
        for (int h = 1; h <= 4; ++h) {
            const int t = cs->ReportTimes[h - 1];
            // -1 marks an unused hour. Its box is locked and shows 00:00, and saveCounter writes
            // -1 again as long as the tick is off.
            c_.setChecked(n("chkLrvReportHour", h), t != -1);
            c_.setEnabled(n("cmbLrvReportHour", h), t != -1);
            c_.setText(n("cmbLrvReportHour", h), t == -1 ? QStringLiteral("00:00") : hour00(t));
        }
        // Other modes have no period, but validation refuses 0 days with 0 hours whatever the
        // mode. These values fill the hidden boxes so that it passes.
        c_.setText(ln::kReportDays, QStringLiteral("1"));
        c_.setText(ln::kReportHours, QStringLiteral("11"));
        break;
    case 2:
        c_.setIndex(ln::kReportMode, 2);
        c_.setText(ln::kReportDays, QStringLiteral("1"));
        c_.setText(ln::kReportHours, QStringLiteral("11"));
        hoursDisabled();
        break;
    default:
        // An unknown code shows the empty choice and is kept.
        c_.setIndex(ln::kReportMode, -1);
        break;
    }
    // Called once the mode is selected, because the panels follow the text of the box.
    reportModeChanged();
    c_.setIndex(ln::kClearMode, cs->ClearMode <= 3 ? cs->ClearMode : -1);
    if (cs->ClearMode == 3) c_.setText(ln::kClearUser, QStringLiteral("User%1").arg(cs->ClearUser + 1));
    clearModeChanged();
}

// Writes the counter page back. Signs, edges and actions come first, then the counting flags in
// two steps, then the reporting and clearing modes. Without counters in the layout nothing is
// touched.
void LorvikPageSections::saveCounter() {
    if (!traits().counters()) return;
    LorvikCounterSettings* cs = reinterpret_cast<LorvikCounterSettings*>(main_ + o_.c);
    for (int k = 1; k <= 3; ++k) cs->ActionSign[k - 1] = c_.text(ln::actionSign(k)) == QLatin1String("+") ? 1 : 0;
    for (int z = 1; z <= 5; ++z) {
        std::uint8_t& flags = u8(o_.e + offsetof(LorvikEventBits, InputFlags) + std::size_t(z - 1));
        // Replaces the level that saveInputs wrote to the same bit, which is why this function has
        // to run after it.
        flags = std::uint8_t((flags & ~1u) | (c_.checked(n("rbLrvEdgeRise", z)) ? 1u : 0u));
    }
    for (int k = 1; k <= 3; ++k) {
        if (c_.checked(ln::actionEnabled(k))) cs->Flags |= std::uint8_t(1u << (4 + k));
        else cs->Flags &= std::uint8_t(~(1u << (4 + k)));
        const int first = zoneOf(c_.text(ln::actionFirst(k))) - 1;
        const int second = zoneOf(c_.text(ln::actionSecond(k))) - 1;
        // zoneOf returns -1 for an unreadable choice, which makes the value -2 here; it is stored
        // as 0, meaning Z1, so the index stays within the five inputs.
        cs->ActionFirst[k - 1] = std::uint8_t(first >= 0 && first <= 4 ? first : 0);
        cs->ActionSecond[k - 1] = std::uint8_t(second >= 0 && second <= 4 ? second : 0);
        // Negative thresholds are accepted, because an action with a minus sign can give a
        // negative result. Text without a number keeps the stored threshold.
        if (const auto v = parseDecimal(c_.text(ln::actionCounter(k))); v && *v >= INT32_MIN && *v <= INT32_MAX) {
            const std::int32_t t = std::int32_t(*v);
            std::memcpy(main_ + o_.counters + 4 * std::size_t(4 + k), &t, 4);
        }
    }
    // Every enabled action counts on both its inputs.
    for (int k = 1; k <= 3; ++k)
        if (c_.checked(ln::actionEnabled(k))) {
            // Ticks the boxes before the loop below reads them, so the page shows the same
            // counting state that is stored.
            UpdateCounterCheckForLorvik(c_.text(ln::actionFirst(k)));
            UpdateCounterCheckForLorvik(c_.text(ln::actionSecond(k)));
        }
    for (int z = 1; z <= 5; ++z) {
        std::uint8_t& flags = u8(o_.e + offsetof(LorvikEventBits, InputFlags) + std::size_t(z - 1));
        flags = std::uint8_t((flags & ~2u) | (c_.checked(ln::counterEnabled(z)) ? 2u : 0u));
    }
    // A second pass over the stored indexes. If a choice was unreadable, 0 was stored and no box
    // was ticked above; this still sets the counting bit of input 1, the input the action now
    // refers to.
    for (int k = 1; k <= 3; ++k)
        if (cs->Flags & (1u << (4 + k))) {
            u8(o_.e + offsetof(LorvikEventBits, InputFlags) + cs->ActionFirst[k - 1]) |= 2;
            u8(o_.e + offsetof(LorvikEventBits, InputFlags) + cs->ActionSecond[k - 1]) |= 2;
        }
    const QString mode = c_.text(ln::kReportMode);
    if (mode == kReportModes[0]) {
        cs->ReportMode = 0;
        // The double cast keeps the bit pattern: 200 days are stored as byte 0xC8 and read back as
        // 200 in loadCounter. Values above 255 leave the old entry.
        if (const auto d = parseDecimal(c_.text(ln::kReportDays)); d && *d >= 0 && *d <= 255)
            cs->ReportTimes[0] = std::int8_t(std::uint8_t(*d));
        if (const auto h = parseDecimal(c_.text(ln::kReportHours)); h && *h >= 0 && *h <= 23)
            cs->ReportTimes[1] = std::int8_t(*h);
        // A period uses only the first two entries. The others get the unused mark, so that old
        // hours of day do not remain behind it.
        cs->ReportTimes[2] = cs->ReportTimes[3] = -1;
    } else if (mode == kReportModes[1]) {
        cs->ReportMode = 1;
        for (int h = 1; h <= 4; ++h) {
            if (!c_.checked(n("chkLrvReportHour", h))) {
                cs->ReportTimes[h - 1] = -1;
                continue;
            }
            // Takes the text before the colon, so "07:00" is stored as 7. An unreadable hour
            // leaves the entry as it was, although its box is ticked.
            const auto v = parseDecimal(c_.text(n("cmbLrvReportHour", h)).section(QLatin1Char(':'), 0, 0));
            if (v && *v >= 0 && *v <= 23) cs->ReportTimes[h - 1] = std::int8_t(*v);
        }
    } else if (mode == kReportModes[2]) {
        // Only the mode changes; the report times keep their stored values.
        cs->ReportMode = 2;
    }
    // An unknown text gives -1 and the stored mode is kept, which preserves a code that
    // loadCounter could show only as an empty choice.
    const int clear = int(kClearModes.indexOf(c_.text(ln::kClearMode)));
    if (clear >= 0) cs->ClearMode = std::uint8_t(clear);
    const QString user = c_.text(ln::kClearUser);
    // "User3" is cut to "3" and stored as 2. With modes other than CALL the stored user is left
    // alone.
    if (clear == 3 && user.startsWith(QLatin1String("User")))
        if (const auto u = parseDecimal(user.mid(4)); u && *u >= 1 && *u <= 5) cs->ClearUser = std::uint8_t(*u - 1);
}

// Takes the live counter lines. The return value says that the line belongs here, not that it was
// valid: a malformed "counter:" line also gives true, so the caller looks no further.
bool LorvikPageSections::counterAnswer(const QByteArray& line) {
    QByteArray t = line.trimmed();
    if (t == "clear") {
        for (int i = 0; i < 8; ++i) c_.setText(ln::liveCounter(i), QStringLiteral("0"));
        return true;
    }
    if (!t.startsWith("counter:")) return false;
    // After the eight characters of the prefix, "counter:3:150" leaves "3:150", and box 3 shows
    // 150. Numbers outside 0 to 7 or unreadable parts change nothing.
    const QList<QByteArray> parts = t.mid(8).split(':');
    if (parts.size() != 2) return true;
    bool okN = false, okV = false;
    const int which = parts[0].toInt(&okN);
    const qlonglong value = parts[1].toLongLong(&okV);
    if (okN && okV && which >= 0 && which <= 7) c_.setText(ln::liveCounter(which), QString::number(value));
    return true;
}

// ---- MS settings ----

std::vector<ControlMapRow> LorvikPageSections::msRows() const {
    // These rows use the server address and port of the GPRS block. On earlier layouts systemRows
    // gives the same two fields to the remote-server boxes, so the sets of both functions must be
    // changed together.
    std::vector<ControlMapRow> r;
    const LayoutSet ms = dustan_ ? LayoutSet::from(1) : LayoutSet::from(4);
    const std::size_t g = o_.g, m = o_.m;
    r.push_back({ln::kMsMode, f8(g + offsetof(LorvikServerBlock, MsModeEnabled)), ms, Conv::CheckNonZero});
    r.push_back({"tbLrvAccount", txt(g + offsetof(LorvikServerBlock, Account), 5), ms, Conv::HexAccount});
    r.push_back({"tbLrvUnitId", txt(g + offsetof(LorvikServerBlock, UnitId), 4), ms, Conv::UnitIdHex});
    r.push_back({"tbLrvTestPeriod", f32(o_.testPeriod), ms, Conv::Number, 0, INT32_MAX});
    r.push_back({"tbLrvDelayLast", f32(m + offsetof(LorvikMsBlock, DelayAfterLastAttempt)), ms, Conv::Number, 0, INT32_MAX});
    r.push_back({"cmbLrvCommProtocol", f8(m + offsetof(LorvikMsBlock, CommProtocol)), ms, Conv::ChoiceIndex});
    r.push_back({"tbLrvMsServer", txt(g + offsetof(LorvikServerBlock, ServerAddress), 64), ms, Conv::Text8});
    r.push_back({"tbLrvMsPort", f32(g + offsetof(LorvikServerBlock, ServerPort)), ms, Conv::NumberKeepIfEmpty, 0, 65535});
    r.push_back({"tbLrvMsDns1", txt(g + offsetof(LorvikServerBlock, Dns1), 16), ms, Conv::Text8});
    r.push_back({"tbLrvMsDns2", txt(g + offsetof(LorvikServerBlock, Dns2), 16), ms, Conv::Text8});
    r.push_back({"tbLrvMsLocalPort", f32(g + offsetof(LorvikServerBlock, LocalPort)), ms, Conv::NumberKeepIfEmpty, 0, 65535});
    return r;
}

// Shows the monitoring page, including the Contact ID table, whose rows are handed to the window
// through a callback. Layouts without the feature only get their two tabs hidden.
void LorvikPageSections::loadMsSettings() {
    DevicePageRecord& rec = env_.record();
    const bool ms = traits().ms();
    env_.showTab(tabs::kMs, ms);
    if (!ms) {
        env_.showTab(tabs::kMsGsm, false);
        return;
    }
    // The loader refills list 0 of the Contact ID log, the one it shows.
    std::memset(rec.ContactIdLists[0], 0, sizeof(rec.ContactIdLists[0]));
    if (env_.fillCidLog) env_.fillCidLog(0, 100);
    const std::vector<ControlMapRow> rows = msRows();
    loadMap(rows);
    // The MS server box shows "0.0.0.0" rather than nothing.
    const bool on = main_[o_.g + offsetof(LorvikServerBlock, MsModeEnabled)] != 0;
    const bool loading = env_.fileLoading();
    // MsState records what the device was last known to use: 0 off, 1 on without a noted protocol,
    // 2 TCP, 3 UDP. Loading a file leaves it alone, so a later save can still notice that the
    // protocol differs from the device's.
    if (!loading) rec.MsState = on ? 1 : 0;
    const std::uint8_t protocol = main_[o_.g + offsetof(LorvikServerBlock, GprsProtocol)];
    c_.setChecked(QStringLiteral("rbLrvMsTcp"), protocol == 0);
    c_.setChecked(QStringLiteral("rbLrvMsUdp"), protocol != 0);
    loadedProtocol_ = protocol == 0 ? 0 : 1;
    if (on && !loading) rec.MsState = protocol == 0 ? 2 : 3;
    // The Contact ID code table: four general rows, or thirteen with their codes.
    const LorvikMsBlock* mb = reinterpret_cast<const LorvikMsBlock*>(main_ + o_.m);
    std::int32_t bits;
    std::memcpy(&bits, main_ + o_.m + offsetof(LorvikMsBlock, CidEventBits), 4);
    std::vector<LorvikCidRow> cid;
    // Builds the three digits behind the qualifier. The remainder keeps each one to a single
    // character: a byte of 12 gives 2, and the text stays three characters long.
    auto code = [](const std::uint8_t* p) {
        return QStringLiteral("%1%2%3").arg(p[1] % 10).arg(p[2] % 10).arg(p[3] % 10);
    };
    // A qualifier of 0 is shown as an empty cell, and saving an empty cell gives 0 again.
    auto qualifier = [](std::uint8_t q) { return q == 0 ? QString() : QString::number(q); };
    // The order of the rows is the contract with saveMsSettings, which finds them by position
    // only: four general events here, or in the longer form alarms at 0 to 4, restores at 5 to 9
    // and system events at 10 to 12.
    if (!traits().cidCodes()) {
        cid.push_back({pumpText("General Alarm/Restore"), (bits & 1) != 0, {}, {}});
        cid.push_back({pumpText("Test"), (bits >> 3 & 1) != 0, {}, {}});
        cid.push_back({pumpText("Time Not Set"), (bits >> 23 & 1) != 0, {}, {}});
        cid.push_back({pumpText("GPRS Connection Lost"), (bits >> 28 & 1) != 0, {}, {}});
    } else {
        for (int z = 0; z < 5; ++z)
            cid.push_back({pumpText("Alarm Event on Input") + QString::number(z + 1), (mb->CidReportBits[0] >> z & 1) != 0,
                           qualifier(mb->InputCidCodes[z][0]), code(mb->InputCidCodes[z])});
        // Each input has eight code bytes: the first four describe the alarm and the last four the
        // restore, hence index 4 and the + 4.
        for (int z = 0; z < 5; ++z)
            cid.push_back({pumpText("Restore Event on Input") + QString::number(z + 1),
                           (mb->CidReportBits[1] >> z & 1) != 0, qualifier(mb->InputCidCodes[z][4]),
                           code(mb->InputCidCodes[z] + 4)});
        const char* system[3] = {"Test", "Time Not Set", "GPRS Connection Lost"};
        const int bit[3] = {3, 23, 28};
        for (int s = 0; s < 3; ++s)
            cid.push_back({pumpText(system[s]), (bits >> bit[s] & 1) != 0, qualifier(mb->SystemCidCodes[s][0]),
                           code(mb->SystemCidCodes[s])});
    }
    if (env_.setCidRows) env_.setCidRows(cid, traits().cidCodes());
    // Hardware variant 2 has the voice channel, so the phone numbers and the backup settings are
    // offered only there.
    const bool gsm = rec.HwVariant == 2;
    env_.showTab(tabs::kMsGsm, gsm);
    c_.setVisible(QStringLiteral("pnlLrvBackup"), gsm);
    for (int i = 0; i < 3; ++i) {
        const QByteArray num(mb->MsNumber[i], qsizetype(strnlen(mb->MsNumber[i], 21)));
        // A leading # marks an empty number and is shown as an empty box; saveMsSettings turns an
        // empty box into # again.
        c_.setText(n("tbLrvMsNumber", i + 1), num.startsWith('#') ? QString() : QString::fromLatin1(num));
    }
    c_.setText(ln::kAttempts1, QString::number(mb->Attempts[0]));
    c_.setText(QStringLiteral("tbLrvAttempts2"), QString::number(mb->Attempts[1]));
    c_.setIndex(QStringLiteral("cmbLrvChannel1"), gsm && mb->Channels[0] == 2 ? 1 : 0);
    // Stored 1 and 2 become positions 0 and 1; any other value selects N/A at position 2.
    c_.setIndex(QStringLiteral("cmbLrvChannel2"), mb->Channels[1] == 1 ? 0 : mb->Channels[1] == 2 ? 1 : 2);
    // Read from the box, so it has to come after loadMap has set it.
    const bool enabled = c_.checked(ln::kMsMode);
    for (const char* name : {"gbLrvMsStation", "tbLrvAccount", "gbLrvMsServer"})
        c_.setEnabled(QString::fromLatin1(name), enabled);
}

// Stores the monitoring page. The steps around MsState depend on their order: it is raised or
// cleared first, compared with the chosen protocol near the end, and only then moved to the new
// protocol.
void LorvikPageSections::saveMsSettings() {
    if (!traits().ms()) return;
    DevicePageRecord& rec = env_.record();
    const bool loading = env_.fileLoading();
    const bool on = c_.checked(ln::kMsMode);
    if (!loading) {
        // Switching on moves 0 to 1 only, so a state of 2 or 3 survives and can be compared below.
        // Switching off clears it.
        if (on && rec.MsState == 0) rec.MsState = 1;
        else if (!on) rec.MsState = 0;
    }
    // An empty or "0.0.0.0" server box keeps the stored address.
    const QString server = c_.text(QStringLiteral("tbLrvMsServer")).trimmed();
    char* stored = reinterpret_cast<char*>(main_ + o_.g + offsetof(LorvikServerBlock, ServerAddress));
    // The stored address goes into the box before saveMap runs; the map would otherwise write the
    // empty text over it.
    if (server.isEmpty() || server == QLatin1String("0.0.0.0")) c_.setText(QStringLiteral("tbLrvMsServer"), textOf(stored, 64));
    saveMap(msRows());
    LorvikMsBlock* mb = reinterpret_cast<LorvikMsBlock*>(main_ + o_.m);
    std::int32_t bits;
    std::memcpy(&bits, main_ + o_.m + offsetof(LorvikMsBlock, CidEventBits), 4);
    // Works on unsigned values so that shifts and masks are well defined for the high bits of the
    // signed field.
    auto setBit = [](std::int32_t& v, int b, bool on) {
        v = std::int32_t(on ? std::uint32_t(v) | 1u << b : std::uint32_t(v) & ~(1u << b));
    };
    const std::vector<LorvikCidRow> cid = env_.cidRows ? env_.cidRows() : std::vector<LorvikCidRow>{};
    // If the window supplies no table or too few rows, neither branch runs, and codes and report
    // bits stay as they are stored.
    if (!traits().cidCodes() && cid.size() >= 4) {
        const int general[4] = {0, 3, 23, 28};
        for (int i = 0; i < 4; ++i) setBit(bits, general[i], cid[std::size_t(i)].enabled);
    } else if (traits().cidCodes() && cid.size() >= 13) {
        auto store = [](const LorvikCidRow& r, std::uint8_t* p) {
            QString code = r.code;
            // Short codes are filled with zeros on the right, which also keeps the loop below
            // inside the text: "5" becomes "5000" and is stored as 5, 0, 0.
            if (code.size() < 3) code = code.leftJustified(4, QLatin1Char('0'));
            for (int d = 0; d < 3; ++d) {
                const int v = code[d].digitValue();
                p[1 + d] = std::uint8_t(v >= 0 && v <= 9 ? v : 0);
            }
            p[0] = std::uint8_t(parseDecimal(r.qualifier).value_or(0));
        };
        // Row z and row 5 + z are the alarm and restore of the same input and fill the two halves
        // of its eight code bytes.
        for (int z = 0; z < 5; ++z) {
            const auto& a = cid[std::size_t(z)];
            const auto& rr = cid[std::size_t(5 + z)];
            store(a, mb->InputCidCodes[z]);
            store(rr, mb->InputCidCodes[z] + 4);
            mb->CidReportBits[0] = std::uint8_t(a.enabled ? mb->CidReportBits[0] | 1u << z : mb->CidReportBits[0] & ~(1u << z));
            mb->CidReportBits[1] = std::uint8_t(rr.enabled ? mb->CidReportBits[1] | 1u << z : mb->CidReportBits[1] & ~(1u << z));
        }
        const int bit[3] = {3, 23, 28};
        for (int s = 0; s < 3; ++s) {
            store(cid[std::size_t(10 + s)], mb->SystemCidCodes[s]);
            setBit(bits, bit[s], cid[std::size_t(10 + s)].enabled);
        }
    }
    // The event bits were changed in a local copy, and the bits without a row go back unchanged.
    std::memcpy(main_ + o_.m + offsetof(LorvikMsBlock, CidEventBits), &bits, 4);
    const auto attempts = parseDecimal(c_.text(ln::kAttempts1));
    // Without the GSM hardware only the first channel and its attempts are written. The phone
    // numbers, the backup channel and its attempts keep their stored values.
    if (rec.HwVariant == 2) {
        for (int i = 0; i < 3; ++i) {
            const QString t = c_.text(n("tbLrvMsNumber", i + 1)).trimmed();
            setText(mb->MsNumber[i], 21, t.isEmpty() ? QStringLiteral("#") : t);
        }
        const int ch1 = c_.index(QStringLiteral("cmbLrvChannel1"));
        // Position 1 is voice and is stored as 2. Anything else counts as GPRS, and the box is
        // then set to show it, even if nothing was selected.
        mb->Channels[0] = ch1 == 1 ? 2 : 1;
        if (ch1 != 1) c_.setIndex(QStringLiteral("cmbLrvChannel1"), 0);
        const int ch2 = c_.index(QStringLiteral("cmbLrvChannel2"));
        mb->Channels[1] = ch2 == 0 ? 1 : ch2 == 1 ? 2 : 0;
        // The first channel needs at least one attempt, while the backup may have 0. Values
        // outside the byte range keep the stored count.
        if (attempts && *attempts > 0 && *attempts <= 255) mb->Attempts[0] = std::uint8_t(*attempts);
        if (const auto a2 = parseDecimal(c_.text(QStringLiteral("tbLrvAttempts2"))); a2 && *a2 >= 0 && *a2 <= 255)
            mb->Attempts[1] = std::uint8_t(*a2);
    } else {
        mb->Channels[0] = 1;
        if (attempts && *attempts > 0 && *attempts <= 255) mb->Attempts[0] = std::uint8_t(*attempts);
    }
    // The protocol: a change from the one last loaded needs a restart of the device.
    if (env_.restartNotification) *env_.restartNotification = false;
    const bool udp = c_.checked(QStringLiteral("rbLrvMsUdp"));
    u8(o_.g + offsetof(LorvikServerBlock, GprsProtocol)) = udp ? 1 : 0;
    if (env_.restartNotification && ((rec.MsState == 3 && !udp) || (rec.MsState == 2 && udp)))
        *env_.restartNotification = true;
    // Runs after the comparison above. With TCP loaded (state 2) and UDP chosen, the flag is set
    // first and the state then becomes 3, so a second save with UDP asks for no restart.
    if (!loading && rec.MsState >= 1 && rec.MsState <= 3) rec.MsState = udp ? 3 : 2;
}

// ---- validation ----

bool LorvikConfigValidation(LorvikPageSections& sections, ControlAccess& c, PageHost& host,
                            const std::function<void(const QString& tab)>& selectTab, const QString& factory,
                            const QString& passwordLabel) {
    // The checks run in a fixed order and stop at the first failure. They read the boxes, with the
    // exception of the clearing user, which is taken from MAIN.
    const LorvikRowTraits t = sections.traits();
    // Opens the tab with the problem, shows the message and returns false, so that a check can end
    // the validation with one return statement.
    auto fail = [&](const QString& tab, const QString& text, const char* title, MsgIcon icon) {
        if (selectTab) selectTab(tab);
        host.showMessage(text, pumpText(title), icon);
        return false;
    };
    if (t.row >= 1 && (c.text(ln::kRemoteServer).trimmed().isEmpty() || c.text(ln::kRemotePort).trimmed().isEmpty()))
        return fail(tabs::kSystem, pumpText("Corrupted / Missing remote server settings."), "Error", MsgIcon::Error);
    const SmsPasswordCheck check{c.text(ln::kSmsPassword), passwordLabel, factory};
    if (!SarnetConfigValidation(check, host, [&] { selectTab(tabs::kMain); })) return false;
    if (t.counters()) {
        if (c.text(ln::actionFirst(1)) == c.text(ln::actionSecond(1)))
            return fail(tabs::kCounter, pumpText("Zone identification numbers cannot be the same."), "Error", MsgIcon::Error);
        if (parseDecimal(c.text(ln::actionCounter(1))).value_or(0) < 1)
            return fail(tabs::kCounter, pumpText("Provided Counter value is not valid."), "Error", MsgIcon::Error);
        // Read in every mode. Outside PERIOD the hidden boxes pass because loadCounter has filled
        // them with 1 and 11.
        const auto days = parseDecimal(c.text(ln::kReportDays)).value_or(0);
        const auto hours = parseDecimal(c.text(ln::kReportHours)).value_or(0);
        if (days == 0 && hours == 0)
            return fail(tabs::kCounter, pumpText("Period Report settings is not valid."), "Error", MsgIcon::Error);
        // Hours beyond a day are carried over in the boxes: 2 days and 30 hours become 3 days and
        // 6 hours. saveCounter accepts hours only up to 23, so it depends on this step.
        if (hours > 23) {
            c.setText(ln::kReportDays, QString::number(days + hours / 24));
            c.setText(ln::kReportHours, QString::number(hours % 24));
        }
        const auto* cs = reinterpret_cast<const LorvikCounterSettings*>(sections.bytes() + offsetof(ConfigStructureLorvik_MAIN, c));
        // The stored user counts from 0. A value above 4 names no user and skips the phone number
        // check.
        const int user = cs->ClearUser <= 4 ? cs->ClearUser + 1 : 0;
        if (user > 0) {
            const QString number = c.text(ln::user(user)).trimmed();
            if (number.isEmpty() || number == QLatin1String("+") || number == QLatin1String("#"))
                return fail(tabs::kMain,
                            pumpText("It is necessary to provide phone number for User1.").replace(QLatin1String("User1"),
                                                                                                  QStringLiteral("User%1").arg(user)),
                            "Error", MsgIcon::Error);
        }
        // An input that is counted needs a start value of at least 1; an empty or unreadable box
        // counts as 0 and fails.
        for (int z = 1; z <= 5; ++z)
            if (c.checked(ln::counterEnabled(z)) && parseDecimal(c.text(ln::counterStatus(z))).value_or(0) < 1)
                return fail(ln::inputTab(z), pumpText("It is necessary to provide counter value."), "Error", MsgIcon::Error);
        const QString clearUser = c.text(ln::kClearUser);
        // The user box is visible only while clearing by CALL is chosen, so its visibility stands
        // for the mode here.
        if (c.visible(ln::kClearUser) && clearUser.startsWith(QLatin1String("User"))) {
            const int u = int(parseDecimal(clearUser.mid(4)).value_or(0));
            if (u >= 1 && u <= 5 && c.text(ln::user(u)).trimmed().isEmpty())
                return fail(tabs::kCounter,
                            pumpText("Missing phone number for User1.").replace(QLatin1String("User1"), clearUser),
                            "Warning", MsgIcon::Warning);
        }
    }
    if (t.asset() && parseDecimal(c.text(ln::kAssetValue)).value_or(0) == 0)
        return fail(tabs::kAsset, pumpText("Invalid value: 'Service Hours' can not be less then 1."), "Warning",
                    MsgIcon::Warning);
    if (t.gsmAudio()) {
        // Pairs a box with its label and upper limit. The label's text opens the message, so the
        // user sees which of the two values is meant.
        struct Box {
            QString box, label;
            int max;
        } boxes[] = {{ln::kMicGain, ln::kMicGainLabel, 15}, {ln::kSpeaker, ln::kSpeakerLabel, 100}};
        for (const Box& b : boxes) {
            const QString text = c.text(b.box).trimmed();
            const auto v = parseDecimal(text);
            // An empty box is reported as corrupted, while a number outside the limits and text
            // that is no number are both reported as out of range.
            if (text.isEmpty() || !v || *v < 0 || *v > b.max)
                return fail(tabs::kSystem,
                            c.text(b.label) + ": " +
                                pumpText(text.isEmpty() ? "Provided value is corrupted." : "Provided value is out of range."),
                            "Warning", MsgIcon::Information);
        }
    }
    // Attempts are checked only when monitoring is switched on; otherwise the box may hold
    // anything, and saveMsSettings ignores values it cannot store.
    if (!t.dustan && t.row >= 4 && c.checked(ln::kMsMode)) {
        const QString text = c.text(ln::kAttempts1).trimmed();
        const auto v = parseDecimal(text);
        if (text.isEmpty() || !v || *v < 1)
            return fail(tabs::kMs,
                        pumpText("Attempts: ") +
                            pumpText(text.isEmpty() ? "Provided value is corrupted." : "Provided value is out of range."),
                        "Warning", MsgIcon::Information);
    }
    return true;
}

// ---- Contact ID log ----

std::vector<LorvikCidLogRow> FillCIDdataTableLorvik(std::span<const ContactIdLogRecord> list, int count, int layoutIndex) {
    // Limits the count to the records really present; a negative count gives an empty table.
    count = std::clamp(count, 0, int(list.size()));
    // Each record gets a text key of fixed width, such as "2021.03.09 07:05:00", so that sorting
    // the texts also sorts by time. A record without a date gets "9", which comes after all dates
    // because their years start with 2.
    std::vector<QString> keys;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* b = list[std::size_t(i)].bytes;
        const bool dated = b[4] || b[5] || b[6] || b[7] || b[8] || b[9];
        keys.push_back(dated ? QStringLiteral("%1.%2.%3 %4:%5:%6")
                                   .arg(b[4] + 2000)
                                   .arg(b[5], 2, 10, QLatin1Char('0'))
                                   .arg(b[6], 2, 10, QLatin1Char('0'))
                                   .arg(b[7], 2, 10, QLatin1Char('0'))
                                   .arg(b[8], 2, 10, QLatin1Char('0'))
                                   .arg(b[9], 2, 10, QLatin1Char('0'))
                             : QStringLiteral("9"));
    }
    std::vector<QString> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // Marks records already used. Two records with the same key would otherwise both resolve to
    // the first one; with the marks they appear in their order in the list.
    std::vector<bool> shown(std::size_t(count), false);
    std::vector<LorvikCidLogRow> rows;
    const QString none = QStringLiteral(" -- ");
    for (int i = 0; i < count; ++i) {
        // A failure while building one row is logged and only that row is left out.
        try {
            int at = -1;
            for (int k = 0; k < count; ++k)
                if (!shown[std::size_t(k)] && keys[std::size_t(k)] == sorted[std::size_t(i)]) {
                    at = k;
                    break;
                }
            if (at < 0) continue;
            shown[std::size_t(at)] = true;
            const std::uint8_t* b = list[std::size_t(at)].bytes;
            LorvikCidLogRow row;
            // The number is the position after sorting and not the place of the record in the
            // device's list.
            row.number = i + 1;
            row.status = pumpText((b[0] & 0x80) ? "SENT" : "NOT SENT");
            // The top bit of the first byte is the sent mark and is left out of the test, so a
            // record with only that bit set still counts as empty.
            bool empty = (b[0] & 0x7F) == 0;
            for (int k = 1; k < 10; ++k) empty = empty && b[k] == 0;
            if (empty) {
                row.status = pumpText("No data / Corrupted");
                row.event = row.zone = row.type = row.date = row.code = row.description = none;
                rows.push_back(row);
                continue;
            }
            // The lower seven bits hold the event number plus one, since 0 is what an empty record
            // has there.
            const int e = (b[0] & 0x7F) - 1;
            row.event = pumpText(cidEventText(e, layoutIndex).toUtf8().constData());
            row.date = keys[std::size_t(at)] == QLatin1String("9") ? QString() : keys[std::size_t(at)];
            // For these event numbers zone, type and description are filled with the dash text;
            // event, date and status are still shown.
            if (e == 3 || e == 8 || e == 9 || e == 10 || e == 11 || e == 29) {
                row.zone = row.type = row.description = none;
            } else {
                row.zone = QStringLiteral("%1").arg(b[1], 3, 10, QLatin1Char('0'));
                const bool openClose = e == 2 || e == 18;
                // The same two type values read as O and C for events 2 and 18 and as A and R for
                // the others. Any further value is shown as three digits, so 5 becomes 005.
                row.type = b[2] == 1 ? (openClose ? QStringLiteral("O") : QStringLiteral("A"))
                           : b[2] == 3 ? (openClose ? QStringLiteral("C") : QStringLiteral("R"))
                                       : QStringLiteral("%1").arg(b[2], 3, 10, QLatin1Char('0'));
                QString d = cidEventText(e, layoutIndex);
                row.description = d.remove(QStringLiteral("Faults")).remove(QStringLiteral("Event")).trimmed();
            }
            rows.push_back(row);
        } catch (const std::exception& ex) {
            ErrorToFile(QStringLiteral("FillCIDdataTableLorvik: ") + ex.what());
        }
    }
    return rows;
}
