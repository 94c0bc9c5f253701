#pragma once
// The start-up wizard's rules, without widgets: the validators and their hints, the info-message
// and phone-number forms between the wizard and the page, the clock fill and minute carry, the
// enrolment countdown text, the settings each wireless type offers, the cloud-service step's
// presence, the GPRS test line and the two device answers it reads.
#include "features/wizard/wizard_texts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace wizard {

// ---- validators: an empty hint means the value passes ----

// Passwords and keypad code 1: exactly four ASCII digits; the factory value is refused
// (passwords) or only advised against (keypad code 1, `defaultRefused` false).
enum class PasswordCheck { Ok, NotFourDigits, FactoryDefault };
PasswordCheck checkPassword(const QString& text, const QString& factoryDefault);
bool fourDigits(const QString& text);
QString passwordHint(const QString& text, const QString& factoryDefault);
QString userCodeHint(const QString& text, const QString& factoryDefault);
QString user1Hint(const QString& number);
QString alarmMessageHint(const QString& text);
inline constexpr int kPasswordLength = 4;
inline constexpr int kUserNumberLength = 19;
inline constexpr int kAlarmMessageLength = 24;
inline constexpr int kGprsFieldLength = 31;
inline constexpr int kUsers = 10;
inline constexpr int kKeypadCodes = 10;

// ---- date and time ----
struct WizardDate {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    bool operator==(const WizardDate&) const = default;
};
// Only a real date and time: every box numeric, the date valid, hour 0-23, minute 0-59.
std::optional<WizardDate> parseWizardDate(const QString& year, const QString& month, const QString& day,
                                          const QString& hour, const QString& minute);
QString dateHint(const QString& year, const QString& month, const QString& day, const QString& hour,
                 const QString& minute);
// One minute later, carried into the hour and the date (23:59 on 29.02.2024 is 00:00 on 1.3.2024).
WizardDate nextMinute(const WizardDate& d);
WizardDate fromDateTime(const QDateTime& t);
// The boxes' texts: the year as is, the rest two digits.
QStringList dateTexts(const WizardDate& d);

// ---- info message ----
enum class InfoMode { No, Hours, Days };
struct InfoChoice {
    InfoMode mode = InfoMode::No;
    int hours = 11;      // "every n hour(s)"
    int days = 1;        // "every d day(s) at"
    int hourIndex = 11;  // "00:00" .. "23:00"
    bool operator==(const InfoChoice&) const = default;
};
// From "InfoFreq" and "InfoTime" (days or 0, then hours or the hour index); out-of-range values
// show 11 hours, 1 day, hour index 11; anything not numeric is "No".
InfoChoice infoFromParams(const QString& frequency, const QString& time, int maxHours, int maxDays, int hourCount);
// The two numbers the page's SetInfoAlarm takes: (0, 0), (0, hours) or (days, hour index).
std::pair<int, int> infoToParams(const InfoChoice& c);
inline constexpr int kMaxInfoHours = 23;
inline constexpr int kMaxInfoDays = 125;
inline constexpr int kInfoHourCount = 24;

// ---- phone numbers ----
// The international-format box starts ticked when every non-empty number begins with "+"
// (always on the Velmora page).
bool internationalTicked(const QStringList& numbers, bool velmora);
// What ticking and unticking the box do to one shown number.
QString onInternationalTicked(const QString& number);
QString onInternationalUnticked(const QString& number, bool velmora);
// What the page gets for a typed number: as typed, except that while the box is ticked every "+"
// is removed and one put in front unless the number begins with "0".
QString numberForPage(const QString& typed, bool international);

// ---- wireless enrolment ----
inline constexpr int kEnrolSeconds = 180;
// "up to XX minutes YY seconds", "up to XX minutes" or "up to XX seconds".
QString remainingText(int seconds);
struct RfSettings {
    int zones = 0;        // zone message texts (24 characters)
    int outputs = 0;      // output texts (17 characters)
    bool keypad = false;  // the ten keypad user codes
    bool door = false;    // where a door sensor is installed
    bool any() const { return zones || outputs || keypad; }
};
RfSettings rfSettingsOf(int type);
inline constexpr int kZoneTextLength = 24;
inline constexpr int kOutputTextLength = 17;
// Door sensor places and the zone types they stand for.
enum class DoorPlace { DoorEntrance = 0, Window = 1, Other = 2 };
int zoneTypeOf(DoorPlace p);
DoorPlace doorPlaceOf(int zoneType, bool alreadyEnrolled);

// ---- cloud service ----
// The step exists: Velmora with a configuration of layout 7, 8 or 10; Sokira and Tundel always.
bool cloudStepPresent(int pageCode, bool configPresent, int layoutIndex);
// "gprstest:apn;user;password\r"; nothing when a field holds ";", CR or LF (the device splits
// the line there).
std::optional<QByteArray> gprsTestLine(const QString& apn, const QString& user, const QString& password);
// The GSM operator of an "EXTCOMAND" answer: field 8 of its comma-separated fields (empty: none;
// fewer than nine fields: none).
QString ParseExtCommandMsg(const QString& text);
enum class GprsAnswer { Ignored, Failed, Succeeded, Running, Corrupted };
// The state of a "gprstest:" answer (field 1 after ":"): "fail...", "success...", 0 or 1 (still
// running), 2-7 (settings corrupted); anything else is ignored (the time-out ends the test).
GprsAnswer ParseGPRStestMsg(const QString& text);
// The page's time zone (list index, UTC offset + 12) is replaced by the PC's when its offset is
// not the PC's current one; nothing when it is kept or not a number.
std::optional<int> timeZoneReplacement(const QString& timeZoneIndex, int pcOffsetSeconds);

inline constexpr int kGprsAnswerMs = 5000;
inline constexpr int kGprsRunningMs = 90000;

} // namespace wizard
