// The start-up wizard's rules: validators with their exact hints, the date check and minute
// carry, the info-message and phone-number forms, the countdown text, the GPRS test line and
// the two device answers.
#include "features/wizard/wizard_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace wizard;

// Both the password and the user code checks get this same value, but they treat it differently:
// the password check demands a change, the user code check only recommends one.
const QString kFactory = QStringLiteral("1111");

// An empty hint means the typed text is accepted.
struct PasswordCase {
    const char* typed;
    const char* hint;
};
// The signed and space-led rows are four characters long and would convert to a number, so neither
// a length check nor a numeric conversion is enough. "1111" is well formed and therefore gets the
// default-password hint, not the format one.
const PasswordCase kPasswords[] = {
    {"4321", ""},
    {"1111", "It is necessary to change default password to a new 4-digit password."},
    {"", "Only 4-digit password is accepted"},
    {"123", "Only 4-digit password is accepted"},
    {"12a4", "Only 4-digit password is accepted"},
    {"-123", "Only 4-digit password is accepted"},
    {"+123", "Only 4-digit password is accepted"},
    {" 123", "Only 4-digit password is accepted"},
    {"12345", "Only 4-digit password is accepted"},
    {"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4", "Only 4-digit password is accepted"},  // Arabic-Indic digits
};

TEST(WizardValidators, PasswordsAreExactlyFourAsciiDigitsAndNotTheFactoryValue) {
    // Decoding as UTF-8 matters for the last row: its eight bytes become four characters that
    // Unicode counts as digits, so only a test for ASCII 0 to 9 refuses them.
    for (const auto& c : kPasswords) EXPECT_EQ(passwordHint(QString::fromUtf8(c.typed), kFactory), c.hint) << c.typed;
}

TEST(WizardValidators, KeypadCodeOneHasItsOwnHints) {
    EXPECT_EQ(userCodeHint("12", kFactory), "Only 4-digit User code is accepted");
    EXPECT_EQ(userCodeHint("1111", kFactory), "It is recommended to change default User Code No.1");
    EXPECT_EQ(userCodeHint("2580", kFactory), "");
}

TEST(WizardValidators, UserOneAndAlarmMessageMustNotBeEmpty) {
    // Text made only of spaces counts as no number, so the two-space case gets the same hint as
    // the empty one.
    EXPECT_EQ(user1Hint(""), "It is necessary to provide at least one phone number");
    EXPECT_EQ(user1Hint("  "), "It is necessary to provide at least one phone number");
    EXPECT_EQ(user1Hint("37060012345"), "");
    EXPECT_EQ(alarmMessageHint(""), "Alarm message can not be empty!!");
    EXPECT_EQ(alarmMessageHint("Alarm"), "");
}

// The parts stay as text, in the order year, month, day, hour, minute, so that empty and
// non-numeric input can be tested too.
struct DateCase {
    const char *y, *mo, *d, *h, *mi;
    bool valid;
};
// February 29 passes in 2024 and fails in 2023, a year without a leap day. Hour 24 and minute 60
// are the first values past their ranges.
const DateCase kDates[] = {
    {"2024", "02", "29", "23", "59", true},  {"2024", "02", "31", "23", "59", false},
    {"2023", "02", "29", "10", "00", false}, {"2024", "13", "01", "10", "00", false},
    {"2024", "01", "01", "24", "00", false}, {"2024", "01", "01", "00", "60", false},
    {"2024", "01", "01", "00", "", false},   {"2024", "1a", "01", "00", "00", false},
    {"2024", "01", "00", "00", "00", false}, {"2024", "-1", "01", "00", "00", false},
    {"2024", "12", "31", "00", "00", true},
};

TEST(WizardDateCheck, OnlyRealDatesAndTimesPass) {
    for (const auto& c : kDates) {
        EXPECT_EQ(parseWizardDate(c.y, c.mo, c.d, c.h, c.mi).has_value(), c.valid) << c.y << c.mo << c.d << c.h << c.mi;
        // The hint must agree with the parser on each row: empty exactly when a date comes back.
        EXPECT_EQ(dateHint(c.y, c.mo, c.d, c.h, c.mi), c.valid ? "" : "Corrupted date and time");
    }
}

TEST(WizardDateCheck, TheMinuteCarriesIntoTheHourAndTheDate) {
    // The longest carry: minute 59 and hour 23 both wrap to 0, and day 29 is the last of a leap
    // February, so the month moves to March 1.
    EXPECT_EQ(nextMinute({2024, 2, 29, 23, 59}), (WizardDate{2024, 3, 1, 0, 0}));
    EXPECT_EQ(nextMinute({2023, 12, 31, 23, 59}), (WizardDate{2024, 1, 1, 0, 0}));
    EXPECT_EQ(nextMinute({2024, 5, 7, 10, 59}), (WizardDate{2024, 5, 7, 11, 0}));
    EXPECT_EQ(nextMinute({2024, 5, 7, 10, 5}), (WizardDate{2024, 5, 7, 10, 6}));
    // Month, day, hour and minute are padded to two digits, so minute 5 becomes "05".
    EXPECT_EQ(dateTexts({2024, 3, 1, 0, 5}), (QStringList{"2024", "03", "01", "00", "05"}));
}

// After the mode, `out` holds the time used in Hours mode, then the frequency and time used in
// Days mode. Numbers the mode does not use hold the defaults 11, 1 and 11.
struct InfoCase {
    const char *freq, *time;
    InfoChoice out;
};
// A bad value is replaced on its own and the mode stays: "0"/"24" is still Hours with 11, and
// "126"/"14" is still Days with frequency 1 and time 14. An empty, non-numeric or negative
// frequency gives No, whatever the time.
const InfoCase kInfo[] = {
    {"0", "0", {InfoMode::No, 11, 1, 11}},      {"0", "6", {InfoMode::Hours, 6, 1, 11}},
    {"0", "24", {InfoMode::Hours, 11, 1, 11}},  {"3", "14", {InfoMode::Days, 11, 3, 14}},
    {"126", "14", {InfoMode::Days, 11, 1, 14}}, {"3", "24", {InfoMode::Days, 11, 3, 11}},
    {"", "5", {InfoMode::No, 11, 1, 11}},       {"x", "1", {InfoMode::No, 11, 1, 11}},
    {"-1", "3", {InfoMode::No, 11, 1, 11}},
};

TEST(WizardInfoMessage, ParamsGiveTheChoiceWithOutOfRangeValuesReplaced) {
    for (const auto& c : kInfo)
        EXPECT_EQ(infoFromParams(c.freq, c.time, kMaxInfoHours, kMaxInfoDays, kInfoHourCount), c.out)
            << c.freq << "/" << c.time;
    EXPECT_EQ(infoToParams({InfoMode::No, 6, 3, 14}), std::make_pair(0, 0));
    // Only the numbers of the chosen mode are written: Hours drops 3 and 14 and gives (0, 6), the
    // zero frequency being what marks Hours when read back.
    EXPECT_EQ(infoToParams({InfoMode::Hours, 6, 3, 14}), std::make_pair(0, 6));
    EXPECT_EQ(infoToParams({InfoMode::Days, 6, 3, 14}), std::make_pair(3, 14));
}

struct NumberCase {
    const char* typed;
    bool international;
    const char* page;
};
// With the box ticked, a plus inside the number is removed and one is put in front: "3706+0012345"
// gives "+37060012345". A number starting with 0 gets none, and empty input stays empty. Unticked,
// the text passes unchanged.
const NumberCase kNumbers[] = {
    {"37060012345", true, "+37060012345"}, {"+37060012345", true, "+37060012345"},
    {"3706+0012345", true, "+37060012345"}, {"060012345", true, "060012345"},
    {"37060012345", false, "37060012345"}, {"+37060012345", false, "+37060012345"},
    {"", true, ""},
};

TEST(WizardPhoneNumbers, ThePageGetsTheNumberInTheFormOfTheInternationalBox) {
    for (const auto& c : kNumbers) EXPECT_EQ(numberForPage(c.typed, c.international), c.page) << c.typed;
}

TEST(WizardPhoneNumbers, TheBoxStartsTickedOnlyWhenEveryNumberHasAPlus) {
    // The empty entry is skipped; otherwise one unused number would untick the box.
    EXPECT_TRUE(internationalTicked({"+370600", "", "+4477"}, false));
    EXPECT_FALSE(internationalTicked({"+370600", "0600"}, false));
    EXPECT_TRUE(internationalTicked({"0600"}, true));  // Velmora: always
    EXPECT_EQ(onInternationalTicked("+37060012345"), "37060012345");
    // A leading 00 is dropped just like a plus.
    EXPECT_EQ(onInternationalTicked("0037060012345"), "37060012345");
    EXPECT_EQ(onInternationalUnticked("37060012345", false), "+37060012345");
    EXPECT_EQ(onInternationalUnticked("060012345", false), "060012345");
    // The true flag puts a plus even before a leading 0, but an empty number still gets none.
    EXPECT_EQ(onInternationalUnticked("060012345", true), "+060012345");
    EXPECT_EQ(onInternationalUnticked("", true), "");
}

TEST(WizardEnrolment, TheRemainingTimeHasThreeForms) {
    EXPECT_EQ(remainingText(180), "up to 3 minutes");
    // 179 is 2 * 60 + 59. Whole minutes leave the seconds out, and under a minute the minutes are
    // left out.
    EXPECT_EQ(remainingText(179), "up to 2 minutes 59 seconds");
    EXPECT_EQ(remainingText(61), "up to 1 minutes 1 seconds");
    EXPECT_EQ(remainingText(59), "up to 59 seconds");
    EXPECT_EQ(remainingText(0), "up to 0 seconds");
}

TEST(WizardEnrolment, EachTypeOffersItsSettings) {
    for (int t : {1, 15, 24, 6, 18}) EXPECT_EQ(rfSettingsOf(t).zones, 1) << t;
    EXPECT_EQ(rfSettingsOf(2).zones, 2);
    EXPECT_EQ(rfSettingsOf(2).outputs, 2);
    EXPECT_EQ(rfSettingsOf(14).zones, 4);
    for (int t : {3, 21, 23}) EXPECT_TRUE(rfSettingsOf(t).keypad) << t;
    for (int t : {4, 5, 22}) EXPECT_TRUE(rfSettingsOf(t).door && rfSettingsOf(t).zones == 1) << t;
    EXPECT_FALSE(rfSettingsOf(9).any());
    EXPECT_EQ(doorPlaceOf(1, false), DoorPlace::DoorEntrance);
    EXPECT_EQ(doorPlaceOf(3, true), DoorPlace::DoorEntrance);
    // The flag changes what an index means: 1 is the entrance door without it and Other with it,
    // where the entrance is 3.
    EXPECT_EQ(doorPlaceOf(1, true), DoorPlace::Other);
    EXPECT_EQ(zoneTypeOf(DoorPlace::Window), 1);
    EXPECT_EQ(zoneTypeOf(DoorPlace::DoorEntrance), 3);
    EXPECT_EQ(zoneTypeOf(DoorPlace::Other), 0);
}

TEST(WizardCloud, TheStepExistsForSokiraTundelAndThreeVelmoraLayouts) {
    for (int layout = 0; layout <= 10; ++layout) {
        // Model 6 needs both the flag and one of these layouts; 9 is not among them. Models 16 and
        // 19 pass on each layout even with the flag false.
        EXPECT_EQ(cloudStepPresent(6, true, layout), layout == 7 || layout == 8 || layout == 10) << layout;
        EXPECT_TRUE(cloudStepPresent(16, false, layout));
        EXPECT_TRUE(cloudStepPresent(19, false, layout));
    }
    EXPECT_FALSE(cloudStepPresent(6, false, 10));
}

// A semicolon inside a value would shift the fields after it, and a CR would end the command
// early, so no line is built at all.
TEST(WizardCloud, TheGprsTestLineRefusesFieldSeparatorsAndLineBreaks) {
    EXPECT_EQ(gprsTestLine("internet", "user", "pass"), QByteArray("gprstest:internet;user;pass\r"));
    EXPECT_EQ(gprsTestLine("", "", ""), QByteArray("gprstest:;;\r"));
    EXPECT_FALSE(gprsTestLine("internet", "user", "pa;ss"));
    EXPECT_FALSE(gprsTestLine("inter\rnet", "user", "pass"));
    EXPECT_FALSE(gprsTestLine("internet", "us\ner", "pass"));
}

// Fields count from zero after the equals sign: the leading 7 is field 0 and the name is field 8.
// When the name comes last, the CR LF must be cut from it.
TEST(WizardCloud, TheOperatorIsFieldEightOfTheExtendedStatus) {
    EXPECT_EQ(ParseExtCommandMsg("EXTCOMAND=7,1,2,3,4,5,6,7,Telia LT,9\r\n"), "Telia LT");
    EXPECT_EQ(ParseExtCommandMsg("EXTCOMAND=7,1,2,3,4,5,6,7,Bite\r\n"), "Bite");
    EXPECT_EQ(ParseExtCommandMsg("EXTCOMAND=7,1,2,3,4,5,6,7,,9"), "");
    EXPECT_EQ(ParseExtCommandMsg("EXTCOMAND=7,1,2,3,4,5,6,7"), "");  // eight fields: no operator
    EXPECT_EQ(ParseExtCommandMsg(""), "");
}

struct GprsCase {
    const char* text;
    GprsAnswer out;
};
// 0 and 1 mean running, 2 and 7 corrupted. Numbers outside that range, other words, an empty value
// and a missing colon are ignored, and the line ending is optional.
const GprsCase kGprs[] = {
    {"gprstest:fail\r\n", GprsAnswer::Failed},   {"gprstest:success\r\n", GprsAnswer::Succeeded},
    {"gprstest:0", GprsAnswer::Running},         {"gprstest:1\r\n", GprsAnswer::Running},
    {"gprstest:2", GprsAnswer::Corrupted},       {"gprstest:7", GprsAnswer::Corrupted},
    {"gprstest:8", GprsAnswer::Ignored},         {"gprstest:what", GprsAnswer::Ignored},
    {"gprstest:", GprsAnswer::Ignored},          {"gprstest", GprsAnswer::Ignored},
    {"gprstest:-1", GprsAnswer::Ignored},
};

TEST(WizardCloud, TheGprsAnswerGivesTheTestState) {
    for (const auto& c : kGprs) EXPECT_EQ(ParseGPRStestMsg(c.text), c.out) << c.text;
}

// The index is the offset in hours plus 12: 2 * 3600 s gives 14 and -5 * 3600 s gives 7. No value
// comes back both when the index already matches and when it is not a number.
TEST(WizardCloud, APcTimeZoneEqualToTheIndexIsKeptAnotherReplaced) {
    EXPECT_EQ(timeZoneReplacement("14", 2 * 3600), std::nullopt);
    EXPECT_EQ(timeZoneReplacement("12", 2 * 3600), std::optional<int>(14));
    EXPECT_EQ(timeZoneReplacement("12", -5 * 3600), std::optional<int>(7));
    EXPECT_EQ(timeZoneReplacement("x", 2 * 3600), std::nullopt);
}

} // namespace
