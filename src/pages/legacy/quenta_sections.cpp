/*
 * Moves one QuentaSettings block to and from the wireless-panel controls. The rows in kRows
 * describe the plain fields by byte offset, width and conversion; loadAll() and saveAll() run that
 * map first and then handle by hand what needs a rule of its own, such as the users, the SMS
 * password, the language and the exit delay. Both take the layout index from the record at the
 * time of the call. The users, exit delay, battery and Idetect saves write only when the shown
 * form differs, so detail lost in display survives a save.
 */
#include "pages/legacy/quenta_sections.h"

#include "link/usb/usb_link.h"
#include "pages/common/page_helpers.h"
#include "pages/gsm_controllers/vitrol_sections.h"

#include <algorithm>
#include <cstring>

namespace {

using S = QuentaSettings;
// Offsets count from the start of QuentaSettings, which is why loadAll() and saveAll() hand the
// map the whole struct as bytes.
#define AT(f) offsetof(S, f)

FieldRef u8(std::size_t o) { return {o, 1, FieldType::U8}; }
FieldRef i32(std::size_t o) { return {o, 4, FieldType::I32}; }
FieldRef u32(std::size_t o) { return {o, 4, FieldType::U32}; }
FieldRef text(std::size_t o, std::size_t n) { return {o, n, FieldType::Bytes}; }

const LayoutSet kAll = LayoutSet::range(0, 2);
const LayoutSet kMs = LayoutSet::of({0, 1});

const std::vector<ControlMapRow> kRows = [] {
    std::vector<ControlMapRow> r;
    // Main settings
    r.push_back({"chkWlAnyPhone", u8(AT(SvEnable)), kAll, Conv::CheckFlagKeep});
    r.push_back({"chkWlDeliveryReport", u8(AT(SmsAckEnable)), LayoutSet::of({1}), Conv::CheckFlagKeep});
    r.push_back({"chkWlArmSmsAll", u8(AT(Sms_security)), kAll, Conv::CheckFlagKeep});
    r.push_back({"chkWlAlarmSmsAll", u8(AT(SmsEnableAll)), kAll, Conv::CheckFlagKeep});
    r.push_back({"chkWlCallOnAlarm", u8(AT(Calls_Enable)), kAll, Conv::CheckFlagKeep});
    r.push_back({"chkWlSmsOnAlarm", u8(AT(SMS_Enable)), kAll, Conv::CheckFlagKeep});
    // Management
    r.push_back({"tbWlAlarmDuration", u8(AT(SirenaTime)), kAll, Conv::Number, 0, 255});
    r.push_back({"tbWlPirLevel", i32(AT(PIR_speed_evt_high)), kAll, Conv::Number, 0, 99});
    r.push_back({"chkWlPirLed", u8(AT(LedIndicationFlag)), kMs, Conv::CheckBit, 0});
    r.push_back({"tbWlGsmTimeout", i32(AT(PIR_mask_timeout_)), kAll, Conv::Number, 0, INT32_MAX});
    // These three rows have an empty FieldRef. loadAll() and saveAll() move their values, since
    // AkumStatus is tested against 8 and the Idetect fields are floats shown with one decimal.
    r.push_back({"chkWlBatterySms", {}, kAll, Conv::ShownOnly});
    r.push_back({"tbWlIdetect", {}, kAll, Conv::ShownOnly});
    r.push_back({"tbWlIdetectBat", {}, kAll, Conv::ShownOnly});
    // Zones: Z1 only, at most 20 characters.
    r.push_back({"tbWlZone1Name", text(AT(Z), 21), kAll, Conv::Text8});
    r.push_back({"chkWlZone1Enabled", u8(AT(Z_Status)), kAll, Conv::CheckFlagKeep});
    // Monitoring station
    r.push_back({"tbWlMsAccount", text(AT(CidAcount), 5), kMs, Conv::Text8});
    r.push_back({"tbWlMsAttempts", u8(AT(AtemtsToSc)), kMs, Conv::NumberOneIfZero, 0, 255});
    // The three 20-byte slots lie back to back in Scn: phone 1 at byte 0, phone 2 at 20, phone 3
    // at 40.
    for (int i = 0; i < 3; ++i)
        r.push_back({QStringLiteral("tbWlMsPhone%1").arg(i + 1), text(AT(Scn) + 20 * std::size_t(i), 20), kMs, Conv::Phone});
    r.push_back({"checkBox226", u8(AT(SC_Enable)), kMs, Conv::CheckFlagKeep});
    // Six check boxes share the one 32-bit CID_Events, box 0 on bit 0 up to box 5 on bit 5.
    // USER_Events below holds seven boxes the same way.
    for (int b = 0; b < 6; ++b)
        r.push_back({QStringLiteral("chkWlDataEvent%1").arg(b), u32(AT(CID_Events)), kMs, Conv::CheckBit, b});
    for (int b = 0; b < 7; ++b)
        r.push_back({QStringLiteral("chkWlUserEvent%1").arg(b), u32(AT(USER_Events)), kMs, Conv::CheckBit, b});
    return r;
}();

#undef AT

const controller_sections::PeriodicTestNames kTest{"rbWlTestDisabled", "rbWlTestHourly", "tbWlTestHours",
                                                    "rbWlTestDaily",    "tbWlTestDays",   "cmbWlTestHour"};

// strnlen stops at the field's end, so a field filled to its last byte without a terminator is
// still read within bounds.
QString textOf(const char* field, std::size_t size) { return QString::fromLatin1(field, qsizetype(strnlen(field, size))); }

void setText(char* field, std::size_t size, const QString& value) {
    // Clearing first leaves no tail of a longer old value, and cutting at size - 1 keeps a closing
    // zero: a 20-byte slot takes at most 19 characters.
    std::memset(field, 0, size);
    const QByteArray b = value.toLatin1().left(qsizetype(size - 1));
    std::memcpy(field, b.constData(), std::size_t(b.size()));
}

QString oneDecimal(float v) { return QString::asprintf("%2.1f", double(v)); }

} // namespace

QuentaSections::QuentaSections(QuentaSettings& s, ControlAccess& controls, QuentaSectionEnv env)
    : s_(s), c_(controls), env_(std::move(env)) {}

std::span<const ControlMapRow> QuentaSections::rows() { return kRows; }

int QuentaSections::layout() const { return env_.record().LayoutIndex; }

BindContext QuentaSections::bind() const {
    BindContext b;
    b.where.layout = layout();
    return b;
}

void QuentaSections::loadAll() {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&s_);
    applyVisibility(kRows, c_, bind().where);
    loadRows(kRows, bytes, c_, bind());
    const bool loading = env_.loadingConfig && env_.loadingConfig();
    // Main settings
    if (env_.setUsers) {
        QStringList users;
        for (const auto& n : s_.PhoneNum) {
            const QString phone = textOf(n, sizeof n);
            // A leading '#' marks an empty user slot and is shown as a blank.
            users << (phone.startsWith('#') ? QString() : ParseTelNumber(false, phone));
        }
        env_.setUsers(users);
    }
    c_.setText(QStringLiteral("tbWlSmsPassword"), textOf(s_.Pasword, sizeof s_.Pasword));
    controller_sections::loadPeriodicTest(c_, s_.InfoPP, s_.InfoVV, kTest);
    // While a configuration is being loaded, the record's language list and the combo's items stay
    // as they are.
    if (!loading) {
        setFieldText(env_.record().SmsLanguageList, kQuentaLanguages);
        c_.setItems(QStringLiteral("cmbWlSmsLanguage"), usb::smsLanguageNames(kQuentaLanguages));
    }
    const int languages = int(c_.items(QStringLiteral("cmbWlSmsLanguage")).size());
    // An index past the end of the current list falls back to the first language.
    c_.setIndex(QStringLiteral("cmbWlSmsLanguage"), s_.LangIdx < languages ? s_.LangIdx : 0);
    // Management
    c_.setText(QStringLiteral("tbWlExitDelay"), QString::number(s_.Z1_Timeout / 10));
    c_.setChecked(QStringLiteral("chkWlBatterySms"), s_.AkumStatus != 8);
    c_.setText(QStringLiteral("tbWlIdetect"), oneDecimal(s_.Idetect));
    c_.setText(QStringLiteral("tbWlIdetectBat"), oneDecimal(s_.Idetect_bat));
    // MS settings only for layouts 0 and 1.
    if (env_.showTab) env_.showTab(QStringLiteral("tpWirelessMs"), layout() != 2);
}

void QuentaSections::saveAll() {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&s_);
    saveRows(kRows, bytes, c_, bind());
    // Main settings: the users, the SMS password with the factory rule, the periodic test, the language.
    if (env_.users) {
        const QStringList users = env_.users();
        // A list shorter than five leaves the remaining slots untouched.
        for (int i = 0; i < 5 && i < users.size(); ++i) {
            const QString typed = users[i].trimmed();
            const QString stored = textOf(s_.PhoneNum[i], 20);
            // Rebuilds the text as loadAll() showed it, so the comparison is between like forms. A
            // slot holding '#' and a box left blank count as equal.
            const QString shown = stored.startsWith('#') ? QString() : ParseTelNumber(false, stored);
            if (typed == shown) continue;  // unchanged: the stored bytes stay
            setText(s_.PhoneNum[i], 20, typed.isEmpty() ? QStringLiteral("#") : ParseTelNumber(false, typed));
        }
    }
    const QString entry = c_.text(QStringLiteral("tbWlSmsPassword"));
    // The factory password is not stored: user 1 is emptied, in the settings and in the table, and
    // Mode becomes 1. Pasword keeps its old bytes.
    if (entry == env_.factorySmsPassword) {
        std::memset(s_.PhoneNum[0], 0, 20);
        s_.PhoneNum[0][0] = '#';
        if (env_.users && env_.setUsers) {
            QStringList users = env_.users();
            if (!users.isEmpty()) users[0].clear();
            env_.setUsers(users);
        }
        s_.Mode = 1;
    } else if (entry.size() == 4 && std::all_of(entry.begin(), entry.end(), [](QChar ch) { return ch.isDigit(); })) {
        setText(s_.Pasword, sizeof s_.Pasword, entry);
        // Mode 3 means user 1 has a number, 2 that the slot is empty. This reads PhoneNum[0], so
        // the users must be saved before the password.
        s_.Mode = s_.PhoneNum[0][0] != '#' && s_.PhoneNum[0][0] != 0 ? 3 : 2;
    } else {
        c_.setText(QStringLiteral("tbWlSmsPassword"), textOf(s_.Pasword, sizeof s_.Pasword));
    }
    controller_sections::savePeriodicTest(c_, s_.InfoPP, s_.InfoVV, kTest);
    // With nothing selected the index is negative, and 0 is stored.
    s_.LangIdx = std::uint8_t(std::max(0, c_.index(QStringLiteral("cmbWlSmsLanguage"))));
    // Management
    if (const auto v = parseDecimal(c_.text(QStringLiteral("tbWlExitDelay"))); v && *v >= 0 && *v <= 429496729) {
        // The field holds ten times the shown number. A stored 157 shows as 15, and saving 15
        // again leaves 157; typing 16 stores 160. The upper limit keeps the product within 32
        // bits: 429496729 * 10 = 4294967290.
        if (std::uint32_t(*v) != s_.Z1_Timeout / 10) s_.Z1_Timeout = std::uint32_t(*v) * 10;
    } else {
        c_.setText(QStringLiteral("tbWlExitDelay"), QString::number(s_.Z1_Timeout / 10));
    }
    const bool battery = c_.checked(QStringLiteral("chkWlBatterySms"));
    // Only a changed box writes, so a status other than 0 or 8 is kept while the box stays
    // checked.
    if (battery != (s_.AkumStatus != 8)) s_.AkumStatus = battery ? 0 : 8;
    for (auto [box, field] : {std::pair{"tbWlIdetect", &s_.Idetect}, std::pair{"tbWlIdetectBat", &s_.Idetect_bat}}) {
        bool ok = false;
        const float v = c_.text(QString::fromLatin1(box)).trimmed().toFloat(&ok);
        // Compared as shown, with one decimal: a stored 3.14 appears as 3.1 and is kept until
        // another tenth is typed. Text that is no number is replaced by the stored value.
        if (ok && oneDecimal(v) != oneDecimal(*field)) *field = v;
        else if (!ok) c_.setText(QString::fromLatin1(box), oneDecimal(*field));
    }
}
