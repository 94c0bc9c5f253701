#include "pages/common/page_helpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ValidateGMTbyPC, WholeHoursOfTheOffset) {
    struct Case {
        int hours;
        int offsetSeconds;
        bool matches;
    };
    const Case kCases[] = {{3, 3 * 3600, true},  {2, 3 * 3600, false},    {0, 0, true},        {-5, -5 * 3600, true},
                           {5, 5 * 3600 + 1800, true}, {6, 5 * 3600 + 1800, false}, {-3, -3 * 3600 - 1800, true},
                           {12, -12 * 3600, false}};
    for (auto c : kCases) EXPECT_EQ(ValidateGMTbyPC(c.hours, c.offsetSeconds), c.matches) << c.hours << " " << c.offsetSeconds;
}

TEST(PcTimeZoneEntry, StandardTimeEntry) {
    EXPECT_EQ(pcTimeZoneEntry(3 * 3600, true), 14);  // summer UTC+3 selects UTC+2
    EXPECT_EQ(pcTimeZoneEntry(3 * 3600, false), 15);
    EXPECT_EQ(pcTimeZoneEntry(-5 * 3600, false), 7);
    EXPECT_EQ(pcTimeZoneEntry(0, false), 12);
}

TEST(CheckNameRestriction, ShortAndReservedNames) {
    struct Case {
        const char* name;
        int restricted;
    };
    const Case kCases[] = {{"ab", 1}, {"", 1}, {"siren", 1}, {"24off", 1}, {"set", 1},
                           {"Siren", 0}, {"Front door", 0}, {"abc", 0}};
    for (auto c : kCases) EXPECT_EQ(CheckNameRestriction(QString::fromUtf8(c.name)), c.restricted) << c.name;
    EXPECT_EQ(KeyWord.front(), "out");
    EXPECT_EQ(KeyWord.back(), "set");
}

TEST(ParseTelNumber, InternationalOnlyDropsPrefixAndBlanks) {
    struct Case {
        bool national;
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {false, "+44 170 911 111", "44170911111"}, {false, "0044170", "44170"}, {false, "0170", "170"},
        {false, "", "#"},  {false, "   ", "#"}, {true, "+44 170", "+44170"}, {true, "0170", "0170"}};
    for (auto c : kCases) EXPECT_EQ(ParseTelNumber(c.national, QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(PageHelpers, HexDigitsAndForceBits) {
    EXPECT_EQ(parinktas_id("0aF9", 1), 10);
    EXPECT_EQ(parinktas_id("0aF9", 2), 15);
    EXPECT_EQ(parinktas_id("0aF9", 3), 9);
    EXPECT_EQ(parinktas_id("0g", 1), 0);
    EXPECT_EQ(parinktas_id("0", 5), 0);
    const std::uint32_t words[2] = {0x80000001u, 0x2u};
    EXPECT_TRUE(IsForceEnabled(words, 0));
    EXPECT_TRUE(IsForceEnabled(words, 31));
    EXPECT_TRUE(IsForceEnabled(words, 33));
    EXPECT_FALSE(IsForceEnabled(words, 32));
    EXPECT_FALSE(IsForceEnabled(words, 64));
}

TEST(ManageTelFormatForDevice, HintsByDevice) {
    EXPECT_TRUE(ManageTelFormatForDevice(7, false, false, 18).fieldMarksShown);
    EXPECT_TRUE(ManageTelFormatForDevice(7, true, false, 18).text.contains("National phone number format"));
    EXPECT_TRUE(ManageTelFormatForDevice(14, false, true, 9).text.contains("MS Mode Enabled"));
    EXPECT_FALSE(ManageTelFormatForDevice(14, false, true, 8).text.contains("MS Mode Enabled"));
    EXPECT_TRUE(ManageTelFormatForDevice(5, false, false, 0).text.isEmpty());
}

TEST(ChoiceLists, NonEmptyNamesAndFallbacks) {
    NameList77 zones;
    zones[0] = "N/A";
    zones[1] = "Door";
    zones[7] = "Hall";
    const auto z = zoneChoices(zones);
    EXPECT_EQ(z.zoneBoxes, (QStringList{"N/A", "Door", "Hall"}));
    EXPECT_EQ(z.confirmation, (QStringList{"None", "Door", "Hall"}));
    NameList77 outputs;
    outputs[0] = "N/A";
    outputs[2] = "C2";
    const auto o = outputChoices(outputs);
    EXPECT_EQ(o.gsmLossOutput, (QStringList{"N/A", "C2"}));
    EXPECT_EQ(o.controlOutput, (QStringList{"C2"}));
    EXPECT_EQ(choiceAfterFree("Hall", "Hall", "N/A"), "N/A");
    EXPECT_EQ(choiceAfterFree("Door", "Hall", "None"), "Door");
    EXPECT_EQ(choiceAfterFree("", "", "C1"), "");
}

AlarmPanelValidationInput validMorvik() {
    AlarmPanelValidationInput in;
    in.deviceCode = 7;
    in.layoutIndex = 18;
    in.smsPassword = "4821";
    in.smsFactoryDefaults = {"1111", "111111"};
    in.configPassword = "9514";
    in.userCodes = {"1234", "5678"};
    in.zones = {{"1", "Front door", ""}};
    in.outputs = {{"1", "Siren out"}};
    in.msAccount = "12AB";
    return in;
}

TEST(TalvaneConfigValidation, RulesInOrder) {
    struct Case {
        const char* what;
        void (*change)(AlarmPanelValidationInput&);
        const char* message;  // nullptr: passes
    };
    const Case kCases[] = {
        {"valid", [](AlarmPanelValidationInput&) {}, nullptr},
        {"default SMS password", [](AlarmPanelValidationInput& i) { i.smsPassword = "1111"; },
         "Please change the default password to a new 4-digit password."},
        {"short installer code", [](AlarmPanelValidationInput& i) { i.configPassword = "12"; },
         "It is necessarry to use 4-digit Installer's Code."},
        {"restricted zone", [](AlarmPanelValidationInput& i) { i.zones = {{"3", "siren", ""}}; },
         "Specified Zone name is restricted (Zone: 3). Please choose another."},
        {"restricted tamper", [](AlarmPanelValidationInput& i) { i.zones = {{"Z5", "Hall", "in"}}; },
         "Specified Tamper name is restricted (Zone: Z5). Please choose another."},
        {"restricted output", [](AlarmPanelValidationInput& i) { i.outputs = {{"2", "on"}}; },
         "Specified Output name is restricted (Output: 2). Please choose another."},
        {"rule without zone", [](AlarmPanelValidationInput& i) { i.rules = {{true, true, false}}; },
         "Missing zone identification for specified control event."},
        {"repeating codes", [](AlarmPanelValidationInput& i) { i.userCodes = {"1234", "1234"}; },
         "Write Error: Repeating keyboard codes."},
        {"empty account", [](AlarmPanelValidationInput& i) { i.msAccount = ""; }, "Invalid Account number ''"},
        {"non-hex account", [](AlarmPanelValidationInput& i) { i.msAccount = "12G4"; }, "Invalid Account number '12G4'"},
        {"variant skips account", [](AlarmPanelValidationInput& i) { i.msAccount = ""; i.modelVariant = true; }, nullptr},
        {"single item write", [](AlarmPanelValidationInput& i) { i.configPassword = ""; i.singleItemWrite = true; }, nullptr},
    };
    for (const auto& c : kCases) {
        auto in = validMorvik();
        c.change(in);
        const auto r = TalvaneConfigValidation(in);
        if (!c.message) {
            EXPECT_FALSE(r.has_value()) << c.what << ": " << (r ? r->message.toStdString() : "");
        } else {
            ASSERT_TRUE(r.has_value()) << c.what;
            EXPECT_EQ(r->message, c.message) << c.what;
        }
    }
}

TEST(TalvaneConfigValidation, SchedulerEndBecomesOneSecondAfterStartWithCarry) {
    auto in = validMorvik();
    in.schedulers = {{10, 0, 0, 9, 0, 0, false, false},
                     {10, 59, 59, 10, 0, 0, false, false},
                     {25, 70, 10, 1, 0, 0, false, false},
                     {8, 0, 0, 9, 0, 0, false, false}};
    EXPECT_FALSE(TalvaneConfigValidation(in).has_value());
    const auto& s = in.schedulers;
    EXPECT_EQ((std::array{s[0].endHour, s[0].endMinute, s[0].endSecond}), (std::array{10, 0, 1}));
    EXPECT_EQ((std::array{s[1].endHour, s[1].endMinute, s[1].endSecond}), (std::array{11, 0, 0}));
    EXPECT_EQ((std::array{s[2].startHour, s[2].startMinute, s[2].startSecond}), (std::array{0, 0, 10}));
    EXPECT_EQ((std::array{s[3].endHour, s[3].endMinute, s[3].endSecond}), (std::array{9, 0, 0}));
    in.schedulers = {{10, 0, 0, 9, 0, 0, false, true}};
    const auto r = TalvaneConfigValidation(in);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message, "'End Time' must be greater than 'Start Time'");
    EXPECT_EQ(r->title, "Error");
}

TEST(ContactId, EventTextsAndLogTable) {
    const CidCodeEntry codes[] = {{0, 1, 3, 0}, {2, 4, 0, 1}};
    EXPECT_EQ(CIDEventShowTalvane(0, 0, false, codes).code, "130");
    EXPECT_EQ(CIDEventShowTalvane(3, 0, false, codes).description, "TEST");
    EXPECT_EQ(CIDEventShowTalvane(8, 0, false, codes).code, "--");
    EXPECT_EQ(cidEventText(7, 15), "Instant Silent Zone Alarm/Restore");
    EXPECT_EQ(cidEventText(20, 13), "Partial Arm/Disarm");

    auto rec = std::make_unique<DevicePageRecord>();
    auto& list = rec->ContactIdLists[1];
    list[0] = {{0x80 | 2, 7, 1, 0, 24, 5, 2, 10, 0, 0}};
    list[1] = {{255, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    list[2] = {{0, 12, 3, 0, 23, 12, 31, 23, 59, 59}};
    const auto rows = FillCIDdataTableTalvane(*rec, 1, 3, 0, false, codes);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].place, 3);
    EXPECT_EQ(rows[0].date, "2023.12.31 23:59:59");
    EXPECT_EQ(rows[0].qualifier, "R");
    EXPECT_EQ(rows[0].sendState, "NOT SENT");
    EXPECT_EQ(rows[1].value, "007");
    EXPECT_EQ(rows[1].qualifier, "O");
    EXPECT_EQ(rows[1].code, "401");
    EXPECT_EQ(rows[1].sendState, "SENT");
    EXPECT_EQ(rows[2].event, "No data / Corrupted");
    // The description is the event text without "Event"; a page without a code table shows "--".
    const auto bare = FillCIDdataTableTalvane(*rec, 1, 3, 0, false, {});
    EXPECT_EQ(bare[1].code, "--");
    EXPECT_EQ(bare[1].event, rows[1].event);
    EXPECT_FALSE(bare[1].description.contains("Event"));
    EXPECT_FALSE(bare[1].description.isEmpty());
}

} // namespace
