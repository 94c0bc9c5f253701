// QuentaConfigValidation as one table of cases over a snapshot of the page's values.
#include "pages/wireless_panels/wireless_validation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A snapshot every rule passes.
QuentaValidationInput passing(int deviceCode, int layout) {
    // Every case in the table starts from this snapshot, so each value has to satisfy its rule for
    // whatever device code and layout a case passes. Two cases run it unchanged, as 6/10 and 16/3,
    // and expect no failure. A value that breaks a rule here would make unrelated cases fail.
    QuentaValidationInput in;
    in.deviceCode = deviceCode;
    in.layoutIndex = layout;
    in.factorySmsPassword = "6194";
    // Has to differ from factorySmsPassword: a case that sets it to the same "6194" expects rule
    // 1, although that is four digits as well.
    in.smsPassword = "4321";
    in.adminPassword = "1357";
    in.zone1Name = "Zone 1";
    // Each entry is label, name, tamper name. The label is what the message quotes, as in "(Zone:
    // Z4)". Z4's empty tamper name is deliberate: a tamper name may be empty, while a two-letter
    // one breaks rule 5.
    in.wirelessZones = {{"Z3", "Hall", "Hall tamper"}, {"Z4", "Door", ""}};
    in.virtualZones = {{"Z5", "Virtual"}};
    in.outputs = {{"C1", "Siren"}};
    // Four characters suit every layout used here; a three-character ID passes at Velmora layout 2
    // but breaks rule 8 at layout 3.
    in.unitId = "1234";
    // The two empty codes are equal, yet they must not count as a repeat under rule 9.
    in.keypadCodes = {"1111", "2222", "", ""};
    in.msMode = true;
    // Going by the cases, 0 is IP, 1 voice calls and 2 SMS, with -1 for none of them; index 1 is
    // Backup1. With all three in use, the snapshot needs both a server IP and a phone number to
    // pass rules 10 to 12.
    in.channels[0] = 0;
    in.channels[1] = 1;
    in.channels[2] = 2;
    in.serverIp = "192.168.1.10";
    in.msPhone = "37061111111";
    in.indicationPeriod = "5";
    // The limits are held as text but must compare as numbers: raising the minimum to "50" against
    // the maximum of "40" breaks rule 14.
    in.temperatureMin = "-10";
    in.temperatureMax = "40";
    // Above the 60 second minimum. The cases that switch on the custom timeout overwrite it: "30"
    // passes at Tundel layout 1 and breaks rule 16 at layout 2, while "x1" breaks rule 15.
    in.lostTimeout = "120";
    return in;
}

// One edit to the passing snapshot and the single rule it should trip. Device codes in the table
// are 6 for Velmora, 16 for Sokira and 19 for Tundel.
struct Case {
    const char* what;
    int deviceCode;
    int layout;
    std::function<void(QuentaValidationInput&)> change;
    int rule;              // 0: passes
    // Compared as a prefix, so a case can stop before the variable or long part of the text.
    const char* message;   // start of the message, when it fails
};

// Where a rule depends on the layout, a pair of cases sits on both sides of the boundary, such as
// Unit ID at Velmora 2 and 3. In the SMS case the other channels are IP, but the server IP stays
// set, so rule 10 keeps quiet and rule 12 is the one reported.
const Case kCases[] = {
    {"a valid Velmora", 6, 10, [](auto&) {}, 0, ""},
    {"a valid Sokira", 16, 3, [](auto&) {}, 0, ""},
    {"factory SMS password", 16, 3, [](auto& i) { i.smsPassword = "6194"; }, 1, "Please change the default password"},
    {"three-digit SMS password", 6, 10, [](auto& i) { i.smsPassword = "432"; }, 2, "It is necessarry to use 4-digit SMS Password."},
    {"letters as SMS password", 6, 0, [](auto& i) { i.smsPassword = "abcd"; }, 2, "It is necessarry to use 4-digit SMS Password."},
    {"short admin password, Sokira", 16, 0, [](auto& i) { i.adminPassword = "12"; }, 2,
     "It is necessarry to use 4-digit Administrator Password."},
    {"five-character admin password, Velmora 10", 6, 10, [](auto& i) { i.adminPassword = "12345"; }, 2, "It is necessarry"},
    {"admin password unused, Velmora 9 without the feature", 6, 9, [](auto& i) { i.adminPassword = ""; }, 0, ""},
    {"admin password used, Velmora 9 with the feature", 6, 9,
     [](auto& i) { i.adminPassword = ""; i.featureLevel = 1; }, 2, "It is necessarry"},
    {"empty on-board zone 1", 6, 10, [](auto& i) { i.zone1Name = ""; }, 3,
     "Specified Zone name is restricted (Zone: Z1)."},
    {"two-letter wireless zone", 6, 10, [](auto& i) { i.wirelessZones[1].name = "Ab"; }, 4,
     "Specified Zone name is restricted (Zone: Z4)."},
    {"empty tamper name passes", 6, 10, [](auto& i) { i.wirelessZones[0].tamper = ""; }, 0, ""},
    {"two-letter tamper name", 6, 10, [](auto& i) { i.wirelessZones[0].tamper = "Ab"; }, 5,
     "Specified Tamper name is restricted (Zone: Z3)."},
    {"reserved word as virtual zone", 16, 3, [](auto& i) { i.virtualZones[0].second = ""; }, 6,
     "Specified Zone name is restricted (Zone: Z5)."},
    {"short output name", 16, 3, [](auto& i) { i.outputs[0].second = "S"; }, 7,
     "Specified Output name is restricted (Output: C1)."},
    {"3-character Unit ID, Velmora 2", 6, 2, [](auto& i) { i.unitId = "123"; }, 0, ""},
    {"3-character Unit ID, Velmora 3", 6, 3, [](auto& i) { i.unitId = "123"; }, 8, "It is necessarry to use 4-digit Unit ID."},
    {"repeated keypad codes", 16, 3, [](auto& i) { i.keypadCodes = {"1111", "2222", "1111"}; }, 9,
     "Write Error: Repeating keyboard codes."},
    {"only empty codes repeat", 16, 3, [](auto& i) { i.keypadCodes = {"", "", "1"}; }, 0, ""},
    {"repeated codes, Velmora 8 has none", 6, 8, [](auto& i) { i.keypadCodes = {"1", "1"}; }, 0, ""},
    {"MS off, period 40, layout 0", 16, 0, [](auto& i) { i.msMode = false; i.indicationPeriod = "40"; }, 0, ""},
    {"MS on, period 40, layout 0", 16, 0, [](auto& i) { i.indicationPeriod = "40s"; }, 13, "Valid range for parameter"},
    {"IP as Backup1 with no server", 16, 3, [](auto& i) { i.channels[0] = 1; i.channels[1] = 0; i.serverIp = "0.0.0.0"; },
     10, "Please enter Server IP"},
    {"IP only as Backup3 with no server", 16, 3,
     [](auto& i) { i.channels[0] = 1; i.channels[1] = 2; i.channels[2] = 1; i.serverIp = ""; }, 0, ""},
    {"voice calls without a phone", 16, 3, [](auto& i) { i.channels[0] = 1; i.channels[1] = i.channels[2] = -1; i.msPhone = ""; },
     11, "Please enter at least 1 phone number"},
    {"SMS without a phone", 16, 3, [](auto& i) { i.channels[0] = 2; i.channels[1] = i.channels[2] = 0; i.msPhone = ""; },
     12, "Please enter at least 1 phone number"},
    {"MS off skips the channel rules", 16, 3, [](auto& i) { i.msMode = false; i.serverIp = ""; i.msPhone = ""; }, 0, ""},
    {"min above max", 16, 3, [](auto& i) { i.temperatureMin = "50"; }, 14,
     "Provided Min Temperature is greater than Max Temperature "},
    {"custom timeout 30, Tundel 1", 19, 1, [](auto& i) { i.customLostTimeout = true; i.lostTimeout = "30"; }, 0, ""},
    {"custom timeout 30, Tundel 2", 19, 2, [](auto& i) { i.customLostTimeout = true; i.lostTimeout = "30"; }, 16,
     "Wireless Device Lost Timeout must be at least 60 sek."},
    {"custom timeout not a number", 19, 2, [](auto& i) { i.customLostTimeout = true; i.lostTimeout = "x1"; }, 15,
     "Wireless Device Lost Timeout: Provided value is corrupted."},
    {"account with G, Tundel 7", 19, 7, [](auto& i) { i.accounts[0] = "12G4"; }, 17, "Specified Account number is corrupted!"},
    {"empty account passes", 19, 7, [](auto& i) { i.accounts[0] = ""; }, 0, ""},
    {"hex digits in either case", 19, 7, [](auto& i) { i.accounts[0] = "aB12"; i.accounts[2] = "FFFF"; }, 0, ""},
    {"server 3 account", 19, 7, [](auto& i) { i.accounts[2] = "x"; }, 19, "Specified Account number is corrupted!"},
    {"single-item write skips every rule", 6, 10,
     [](auto& i) { i.singleItemWrite = true; i.smsPassword = ""; i.zone1Name = ""; }, 0, ""},
};

TEST(QuentaConfigValidation, RulesInOrder) {
    for (const Case& k : kCases) {
        // Built anew for each case, so one case's edit can't leak into the next.
        QuentaValidationInput in = passing(k.deviceCode, k.layout);
        k.change(in);
        const auto f = QuentaConfigValidation(in);
        if (k.rule == 0) {
            EXPECT_FALSE(f) << k.what << ": rule " << (f ? f->rule : 0) << " " << (f ? f->message.toStdString() : "");
            continue;
        }
        // ASSERT rather than EXPECT because the lines below dereference f; a missing failure
        // therefore ends the whole test, and later cases don't run.
        ASSERT_TRUE(f) << k.what;
        EXPECT_EQ(f->rule, k.rule) << k.what;
        EXPECT_TRUE(f->message.startsWith(QString::fromUtf8(k.message))) << k.what << ": " << f->message.toStdString();
        EXPECT_EQ(f->title, "Warning") << k.what;
        EXPECT_FALSE(f->tabs.isEmpty()) << k.what;
    }
}

// The table only checks that some tab is named; here the exact tab path and the icon are pinned
// for one rule of each icon kind.
TEST(QuentaConfigValidation, IconsAndTabsOfTheRules) {
    QuentaValidationInput in = passing(16, 3);
    in.keypadCodes = {"1", "1"};
    auto f = QuentaConfigValidation(in);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->icon, MsgIcon::Error);
    // The outer parentheses are needed: the preprocessor doesn't group by braces, so the comma in
    // the list would split the macro's arguments.
    EXPECT_EQ(f->tabs, (QStringList{"tpWirelessManagement", "tpWirelessManagementCodes"}));
    in = passing(16, 3);
    // Two letters are too short for a zone name, which triggers the wireless zone rule on Z3.
    in.wirelessZones[0].name = "ab";
    f = QuentaConfigValidation(in);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->icon, MsgIcon::Warning);
    EXPECT_EQ(f->tabs, (QStringList{"tpWirelessZones", "tpWirelessZonesWireless"}));
}

TEST(ArraySearchForSameValues, EmptyEntriesNeverCount) {
    EXPECT_FALSE(ArraySearchForSameValues({}));
    EXPECT_FALSE(ArraySearchForSameValues({"", "", ""}));
    EXPECT_FALSE(ArraySearchForSameValues({"1", "2", ""}));
    // The equal entries are not neighbours, so comparing only adjacent values would miss this
    // repeat.
    EXPECT_TRUE(ArraySearchForSameValues({"1", "", "1"}));
}

} // namespace
