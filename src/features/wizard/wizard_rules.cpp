/*
 * Holds the wizard's decisions as functions without state: they check typed values, convert
 * numbers, dates and test schedules, and interpret text received from the device. Nothing here
 * touches a control or the page; callers pass in plain values and apply the results themselves.
 * The hint functions return an empty string when the input is acceptable, and the parsers that
 * return an optional leave it empty when the input cannot be used.
 */
#include "features/wizard/wizard_rules.h"

#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <QDate>

namespace wizard {

QString wt(Wt id, const QString& modelName) {
    QString s = texts::wizardQuenta(int(id));
    // An empty model name leaves the placeholder word in the text.
    if (!modelName.isEmpty()) s.replace(QLatin1String("Quentax"), modelName);
    return s;
}

QString modelDisplayName(int pageCode) {
    // Any code other than 16 and 19 gets the "Quenta" name.
    return texts::translate(pageCode == 19 ? "Tundel" : pageCode == 16 ? "Sokira" : "Quenta");
}

namespace {

std::optional<int> wholeNumber(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // Checked by hand because toInt would also accept signs and surrounding spaces. Results are
    // therefore never negative, and callers test just the upper bounds.
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // Digits alone can still overflow an int, as "99999999999" does; that also gives no value.
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

bool fourDigits(const QString& text) {
    if (text.size() != kPasswordLength) return false;
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

PasswordCheck checkPassword(const QString& text, const QString& factoryDefault) {
    if (!fourDigits(text)) return PasswordCheck::NotFourDigits;
    // An empty factory default switches this comparison off.
    if (!factoryDefault.isEmpty() && text == factoryDefault) return PasswordCheck::FactoryDefault;
    return PasswordCheck::Ok;
}

QString passwordHint(const QString& text, const QString& factoryDefault) {
    switch (checkPassword(text, factoryDefault)) {
    case PasswordCheck::NotFourDigits: return wt(Wt::PasswordFourDigits);
    case PasswordCheck::FactoryDefault: return wt(Wt::PasswordDefault);
    case PasswordCheck::Ok: break;
    }
    return {};
}

QString userCodeHint(const QString& text, const QString& factoryDefault) {
    switch (checkPassword(text, factoryDefault)) {
    case PasswordCheck::NotFourDigits: return wt(Wt::UserCodeFourDigits);
    case PasswordCheck::FactoryDefault: return wt(Wt::UserCodeDefault);
    case PasswordCheck::Ok: break;
    }
    return {};
}

// Spaces alone count as no number.
QString user1Hint(const QString& number) { return number.trimmed().isEmpty() ? wt(Wt::UserRequired) : QString(); }

// Not trimmed, so a single space counts as a message.
QString alarmMessageHint(const QString& text) { return text.isEmpty() ? wt(Wt::AlarmEmpty) : QString(); }

std::optional<WizardDate> parseWizardDate(const QString& year, const QString& month, const QString& day,
                                          const QString& hour, const QString& minute) {
    const auto y = wholeNumber(year), mo = wholeNumber(month), d = wholeNumber(day), h = wholeNumber(hour),
               mi = wholeNumber(minute);
    if (!y || !mo || !d || !h || !mi) return std::nullopt;
    // QDate knows month lengths and leap years: 29 February passes for 2024 but not for 2023.
    if (!QDate::isValid(*y, *mo, *d) || *h > 23 || *mi > 59) return std::nullopt;
    return WizardDate{*y, *mo, *d, *h, *mi};
}

QString dateHint(const QString& year, const QString& month, const QString& day, const QString& hour,
                 const QString& minute) {
    return parseWizardDate(year, month, day, hour, minute) ? QString() : wt(Wt::DateCorrupted);
}

WizardDate nextMinute(const WizardDate& d) {
    // Computed in UTC so that no daylight-saving change can shift the result. The carry runs
    // through all fields: 2024-12-31 23:59 becomes 2025-01-01 00:00.
    const QDateTime t(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute), Qt::UTC);
    return fromDateTime(t.addSecs(60));
}

WizardDate fromDateTime(const QDateTime& t) {
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute()};
}

QStringList dateTexts(const WizardDate& d) {
    // Same order as the arguments of parseWizardDate; all but the year are padded, so 7 becomes
    // "07".
    return {QString::number(d.year), twoDigits(d.month), twoDigits(d.day), twoDigits(d.hour), twoDigits(d.minute)};
}

InfoChoice infoFromParams(const QString& frequency, const QString& time, int maxHours, int maxDays, int hourCount) {
    InfoChoice c;
    const auto f = wholeNumber(frequency), t = wholeNumber(time);
    // Unreadable values are treated like 0 and 0 and give the default choice.
    if (!f || !t || (*f == 0 && *t == 0)) return c;
    if (*f == 0) {
        c.mode = InfoMode::Hours;
        // With limits of 100 hours, 255 days and 24 list entries, "0" and "150" give 11 hours,
        // while "300" and "8" give 1 day at entry 8.
        c.hours = *t == 0 || *t > maxHours ? 11 : *t;
    } else {
        c.mode = InfoMode::Days;
        c.days = *f > maxDays ? 1 : *f;
        c.hourIndex = *t >= hourCount ? 11 : *t;
    }
    return c;
}

// Yields the frequency and time in the order SetInfoAlarm takes them: 3 days at entry 8 becomes 3
// and 8.
std::pair<int, int> infoToParams(const InfoChoice& c) {
    switch (c.mode) {
    case InfoMode::Hours: return {0, c.hours};
    case InfoMode::Days: return {c.days, c.hourIndex};
    case InfoMode::No: break;
    }
    return {0, 0};
}

bool internationalTicked(const QStringList& numbers, bool velmora) {
    if (velmora) return true;
    // One filled number without a plus sign is enough to untick; empty ones are skipped, so a list
    // without numbers counts as ticked.
    for (const QString& n : numbers)
        if (!n.isEmpty() && !n.startsWith(QLatin1Char('+'))) return false;
    return true;
}

QString onInternationalTicked(const QString& number) {
    if (number.isEmpty()) return number;
    return ParseTelNumber(false, number);
}

QString onInternationalUnticked(const QString& number, bool velmora) {
    if (number.isEmpty()) return number;
    // A leading 0 keeps the number as it is unless velmora is set; "48600" becomes "+48600" either
    // way.
    if (!velmora && number.startsWith(QLatin1Char('0'))) return number;
    return QLatin1Char('+') + number;
}

QString numberForPage(const QString& typed, bool international) {
    if (!international || typed.isEmpty()) return typed;
    QString n = typed;
    // Removing the plus signs first keeps them from doubling: "48600" and "+48600" both give
    // "+48600", and "+0600" gives "0600".
    n.remove(QLatin1Char('+'));
    return n.startsWith(QLatin1Char('0')) ? n : QLatin1Char('+') + n;
}

QString remainingText(int seconds) {
    // 90 seconds gives 1 and 30, 120 gives the text with minutes only, and 0 falls through to the
    // seconds text.
    const int m = seconds / 60, s = seconds % 60;
    if (m > 0 && s > 0)
        return wt(Wt::UpToMinutesSeconds).replace(QLatin1String("XX"), QString::number(m)).replace(QLatin1String("YY"), QString::number(s));
    if (m > 0) return wt(Wt::UpToMinutes).replace(QLatin1String("XX"), QString::number(m));
    return wt(Wt::UpToSeconds).replace(QLatin1String("XX"), QString::number(s));
}

RfSettings rfSettingsOf(int type) {
    switch (type) {
    case 1: case 15: case 24: case 6: case 18: return {1, 0, false, false};
    case 2: return {2, 2, false, false};
    case 14: return {4, 2, false, false};
    case 3: case 21: case 23: return {0, 0, true, false};
    case 4: case 5: case 22: return {1, 0, false, true};
    default: break;
    }
    // Types not listed get a default-built result.
    return {};
}

// The result is a type for SetZoneType, which shows the entry delay for 3 alone.
int zoneTypeOf(DoorPlace p) {
    switch (p) {
    case DoorPlace::DoorEntrance: return 3;
    case DoorPlace::Window: return 1;
    case DoorPlace::Other: break;
    }
    return 0;
}

DoorPlace doorPlaceOf(int zoneType, bool alreadyEnrolled) {
    // The zone type is not considered until the device is enrolled.
    if (!alreadyEnrolled) return DoorPlace::DoorEntrance;
    return zoneType == 3 ? DoorPlace::DoorEntrance : DoorPlace::Other;
}

bool cloudStepPresent(int pageCode, bool configPresent, int layoutIndex) {
    if (pageCode == 16 || pageCode == 19) return true;
    // The configuration and layout matter for page 6 only.
    return pageCode == 6 && configPresent && (layoutIndex == 7 || layoutIndex == 8 || layoutIndex == 10);
}

std::optional<QByteArray> gprsTestLine(const QString& apn, const QString& user, const QString& password) {
    // A semicolon separates the fields and a carriage return ends the line, so a value containing
    // either would change the command's structure. Empty values are allowed: "internet" alone
    // gives "gprstest:internet;;" and the return.
    for (const QString* f : {&apn, &user, &password})
        if (f->contains(QLatin1Char(';')) || f->contains(QLatin1Char('\r')) || f->contains(QLatin1Char('\n')))
            return std::nullopt;
    return "gprstest:" + apn.toLatin1() + ';' + user.toLatin1() + ';' + password.toLatin1() + '\r';
}

QString ParseExtCommandMsg(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    // The wanted text is the ninth comma-separated field; a shorter message gives an empty string.
    if (fields.size() < 9) return {};
    QString op = fields[8];
    op.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return op.trimmed();
}

GprsAnswer ParseGPRStestMsg(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(':'));
    if (fields.size() < 2) return GprsAnswer::Ignored;
    QString f = fields[1];
    f.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Matched as prefixes, so text after the word does no harm.
    if (f.startsWith(QLatin1String("fail"))) return GprsAnswer::Failed;
    if (f.startsWith(QLatin1String("success"))) return GprsAnswer::Succeeded;
    const auto n = wholeNumber(f.trimmed());
    if (!n) return GprsAnswer::Ignored;
    // 0 and 1 mean still running, 2 to 7 corrupted; larger numbers and other text are ignored.
    if (*n <= 1) return GprsAnswer::Running;
    if (*n <= 7) return GprsAnswer::Corrupted;
    return GprsAnswer::Ignored;
}

std::optional<int> timeZoneReplacement(const QString& timeZoneIndex, int pcOffsetSeconds) {
    bool ok = false;
    const int index = timeZoneIndex.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    if (ValidateGMTbyPC(index - 12, pcOffsetSeconds)) return std::nullopt;
    // List entry 12 is offset 0, so 7200 seconds gives 14. The division drops part hours: 19800
    // seconds gives 17.
    return pcOffsetSeconds / 3600 + 12;
}

} // namespace wizard
