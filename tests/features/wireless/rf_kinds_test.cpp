// The wireless id, the kind table and the per-kind rules: what every command line is built from.
#include "features/wireless/rf_enrolment.h"
#include "features/wireless/rf_kinds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace rf;

// Checks the rules by which a wireless id selects names, commands and limits. The first two hex
// digits of an id are its kind, and the kind table gives the type, model, picture and whether test
// and reset lines exist. Command builders return nothing for an id or kind they refuse, so a
// caller has to test the result before sending. Further tests cover the lost time, the signal
// level and the version text. The last one runs checkEnrolment, which weighs the new id against
// the occupied slots, the panel and the radio module's revision.
TEST(RfKindTable, HasTheTwentyFourKindsEachOnceWithTheirTypesAndPictures) {
    struct Row { std::uint8_t kind; int type; const char* model; int picture; bool test; bool reset; };
    constexpr Row kExpected[] = {
        {0x02, 1, "Zolvar", 1, true, false},   {0x10, 15, "Merivo", 15, true, false}, {0x1B, 24, "Nulvan", 15, true, false},
        {0x14, 17, "Ravisk", 17, false, false}, {0x05, 2, "Pelvok", 2, false, false}, {0x13, 14, "Tramek", 14, false, false},
        {0x03, 3, "Tilvor", 3, true, false},   {0x1A, 23, "Sulmer", 3, true, false},  {0x18, 21, "Marnok", 3, true, false},
        {0x07, 4, "Kelvask", 4, true, false},  {0x0E, 5, "Porvel", 5, false, false},  {0x19, 22, "Taskor", 5, true, false},
        {0x0B, 6, "Dramik", 6, true, true},    {0x15, 18, "Folbrin", 6, true, true},  {0x09, 7, "Jorvel", 7, false, false},
        {0x0C, 8, "Lankor", 8, false, false},  {0x12, 13, "Brivel", 13, false, false}, {0x06, 9, "Tolmir", 9, true, false},
        {0x0A, 10, "Vesnor", 10, true, false}, {0x0D, 11, "Palvek", 11, true, false}, {0x17, 20, "Kirsol", 11, true, false},
        {0x0F, 12, "Zenvok", 12, false, false}, {0x11, 16, "Hulmek", 12, false, false}, {0x16, 19, "Harvosk", 0, false, false},
    };
    // Equal sizes, together with finding each distinct row below, prove that the table holds no
    // further kind.
    ASSERT_EQ(rfKindTable().size(), std::size(kExpected));
    std::set<std::uint8_t> seen;
    for (const Row& e : kExpected) {
        // The kind fills two places with a leading zero, and A1B2C3 completes the eight digits:
        // kind 2 gives 02A1B2C3. The number is written in lower case, as in 1bA1B2C3, so the
        // lookup has to accept either case.
        const QString id = QStringLiteral("%1A1B2C3").arg(e.kind, 2, 16, QLatin1Char('0'));
        const RfKind* k = rfKindOf(id);
        ASSERT_NE(k, nullptr) << id.toStdString();
        EXPECT_EQ(k->type, e.type) << e.model;
        EXPECT_STREQ(k->model, e.model);
        EXPECT_EQ(k->picture, e.picture) << e.model;
        EXPECT_EQ(k->test, e.test) << e.model;
        EXPECT_EQ(k->reset, e.reset) << e.model;
        EXPECT_TRUE(seen.insert(e.kind).second);
        EXPECT_TRUE(IsRFIDApproved(id));
    }
}

TEST(RfId, OnlyEightHexDigitsAreAnIdAndTheyAreUpperCased) {
    EXPECT_EQ(normalizeRfId("0b123456"), QString("0B123456"));
    EXPECT_EQ(enrolCommandLine("0b123456", false), QByteArray("addrfnode:0B123456\r"));
    // The id with a blank and the one ending in a carriage return are eight characters long, so a
    // length check alone would pass them. A carriage return ends a command, so one inside an id
    // would split the line sent.
    for (const char* bad : {"0B12345", "0B12345G", "0B1234567", "", "0B 23456", "0B12345\r"}) {
        EXPECT_FALSE(normalizeRfId(bad)) << bad;
        EXPECT_FALSE(IsRFIDApproved(bad)) << bad;
        EXPECT_FALSE(enrolCommandLine(bad, false)) << bad;
        EXPECT_FALSE(removeCommandLine(bad)) << bad;
        EXPECT_FALSE(testCommandLine(bad, false)) << bad;
        EXPECT_FALSE(nodeInfoCommandLine(bad)) << bad;
        EXPECT_EQ(GetRfNameByRfid(bad), "-Unknown-") << bad;
    }
}

TEST(RfId, KindOutsideTheTableIsRefusedAndUnknown) {
    EXPECT_FALSE(IsRFIDApproved("1C12AB34"));
    EXPECT_EQ(GetRfNameByRfid("1C12AB34"), "-Unknown-");
    EXPECT_FALSE(enrolCommandLine("1C12AB34", false));
    EXPECT_FALSE(testCommandLine("1C12AB34", false));
    EXPECT_EQ(checkEnrolment({.id = "1C12AB34", .deviceCode = 7}).refusal, Refusal::InvalidId);
}

TEST(RfNames, SettingKindsTakeTheToolsNameFixedOnesTheirOwnBrivelTheLankorNameWithA) {
    // Stands in for the tool's settings: it takes a model name, and an empty answer means that no
    // name was set.
    const DeviceNames names = [](const QString& model) { return model == "Lankor" ? "Fob" : model == "Dramik" ? "Smoke" : QString(); };
    EXPECT_EQ(GetRfNameByRfid("0B000001", names), "Smoke");
    // A Brivel asks for the Lankor name and adds an A, so "Fob" becomes "FobA"; it has no setting
    // of its own.
    EXPECT_EQ(GetRfNameByRfid("12000001", names), "FobA");
    EXPECT_EQ(GetRfNameByRfid("1A000001", names), "Sulmer");
    EXPECT_EQ(GetRfNameByRfid("02000001", names), "Zolvar");  // no setting: the model name
    EXPECT_EQ(GetRfNameByRfid("12000001"), "LankorA");
}

TEST(RfCommands, EveryTestAndResetLineEndsWithCarriageReturn) {
    struct Case { const char* id; bool older; const char* line; };
    // The older flag changes the command only for the four kinds in the first two rows, from
    // Gravik_CTRL to Bell_Tolmir. Dramik_Test stays the same under both values and has a semicolon
    // before the carriage return, which the reset line lacks.
    constexpr Case kCases[] = {
        {"06000001", false, "Gravik_CTRL:06000001\r"}, {"0a000001", true, "Bell_Tolmir:0A000001\r"},
        {"0D000001", false, "Gravik_CTRL:0D000001\r"}, {"17000001", true, "Bell_Tolmir:17000001\r"},
        {"0B000001", false, "Dramik_Test:0B000001;\r"}, {"15000001", true, "Dramik_Test:15000001;\r"},
        {"02000001", false, "rftest:02000001\r"},       {"18000001", false, "rftest:18000001\r"},
    };
    for (const Case& c : kCases) EXPECT_EQ(testCommandLine(c.id, c.older), QByteArray(c.line)) << c.id;
    for (const char* none : {"14000001", "05000001", "09000001", "0F000001", "16000001"})
        EXPECT_FALSE(testCommandLine(none, false)) << none;
    EXPECT_EQ(resetCommandLine("0b000001"), QByteArray("Dramik_Reset:0B000001\r"));
    // This kind can be tested but not reset: the two abilities are separate flags in the table.
    EXPECT_FALSE(resetCommandLine("06000001"));
    EXPECT_EQ(enrolCommandLine("0B123456", true), QByteArray("addcustomnode:0B123456\r"));
    EXPECT_EQ(nodeInfoCommandLine("0b123456"), QByteArray("GetNodeinfo:0B123456;\r"));
    // The fixed repeater is neither enrolled nor removed from the tool.
    EXPECT_FALSE(enrolCommandLine("0F000001", false));
    EXPECT_FALSE(removeCommandLine("0F000001"));
}

TEST(RfLostTime, KelvaskNeedsSixtySecondsOtherKindsFive) {
    struct Case { const char* id; int value; bool ok; };
    // Both ends are included: 60 to 600 for a Kelvask and 5 to 600 for the other kind, so 30 is
    // valid for one and refused for the other.
    constexpr Case kCases[] = {{"07000001", 59, false}, {"07000001", 60, true},  {"07000001", 600, true},
                               {"07000001", 601, false}, {"07000001", 30, false}, {"0E000001", 30, true},
                               {"0E000001", 5, true},   {"0E000001", 4, false}, {"0E000001", 601, false}};
    for (const Case& c : kCases) EXPECT_EQ(IsNSTtimeValid(c.id, c.value), c.ok) << c.id << " " << c.value;
}

TEST(RfSignal, EveryRadioByteFollowsTheIntegerFormula) {
    EXPECT_EQ(rfSignalLevel(0), 0);
    // The division cuts toward zero and the result is not limited: 255 gives 222 * 94 / 100 = 208,
    // and bytes below 161 give zero or less. Byte 0 needs its own rule, as the formula would make
    // it -357.
    for (int v = 1; v <= 255; ++v) EXPECT_EQ(rfSignalLevel(v), (222 * (v - 161)) / 100) << v;
    EXPECT_EQ(rfSignalFromHex(u"00"), 0);
    EXPECT_EQ(rfSignalFromHex(u"C0"), 68);
    EXPECT_EQ(rfSignalFromHex(u"B5"), 44);
    // Limiting happens only in the text. A0 is 160 and gives level -2, shown as N/A, while FF
    // gives 208, shown as 100.
    EXPECT_EQ(signalText(*rfSignalFromHex(u"A0")), "N/A");
    EXPECT_EQ(signalText(*rfSignalFromHex(u"80")), "N/A");
    EXPECT_EQ(signalText(*rfSignalFromHex(u"FF")), "100");
    EXPECT_FALSE(rfSignalFromHex(u"G0"));
    EXPECT_FALSE(rfSignalFromHex(u"0"));
}

TEST(RfSignal, BandsBreakAtTwentyFiveThirtyFiveFiftyFiveAndSeventyFive) {
    struct Case { int level; SignalBand band; };
    // Each limit belongs to the band above it, so 25 is already Low. Level -1 means not known and
    // must not be read as a very weak signal.
    constexpr Case kCases[] = {{-1, SignalBand::NotKnown}, {0, SignalBand::TooLow},     {24, SignalBand::TooLow},
                               {25, SignalBand::Low},      {34, SignalBand::Low},       {35, SignalBand::MediumLow},
                               {54, SignalBand::MediumLow}, {55, SignalBand::Medium},  {74, SignalBand::Medium},
                               {75, SignalBand::High},     {100, SignalBand::High}};
    for (const Case& c : kCases) EXPECT_EQ(signalBand(c.level), c.band) << c.level;
}

TEST(RfVersion, TheMarnokKeypadShowsMajorDotMinor) {
    // 305 is split into 305 / 100 = 3 and the rest 5, written without a leading zero. Other kinds
    // show the plain number.
    EXPECT_EQ(versionText(0x18, 305), "3.5");
    EXPECT_EQ(versionText(0x03, 305), "305");
}

// ---- enrolment checks ----

QStringList slotsOf(std::initializer_list<const char*> ids) {
    QStringList s;
    for (const char* id : ids) s << id;
    while (s.size() < 16) s << QString();
    return s;
}

TEST(RfEnrolment, LimitsAndTheRadioModuleAgeRefuseWithTheirBoxes) {
    const QStringList fourSulmer = slotsOf({"1A000001", "1A000002", "1A000003", "1A000004"});
    // Three kinds share the keypad limit: 03, 18 and 1A add up to four here, and the smoke
    // detector in the fifth slot does not count.
    const QStringList mixedKeypads = slotsOf({"03000001", "18000002", "1A000003", "18000004", "0B000001"});
    const QStringList fourRepeaters = slotsOf({"11000001", "11000002", "11000003", "11000004"});
    struct Case {
        const char* what;
        EnrolmentInput in;
        Refusal refusal;
        const char* text;
    };
    // Limits count a whole group of kinds, so four Sulmer block a Tilvor but not a smoke detector.
    // The revision limit depends on the kind: 16.16 is too old for a Tilvor and 16.17 is enough.
    // Revisions do not compare part by part: for a Lankor 16.4 passes while 16.12 fails, which
    // fits reading them as decimal numbers, where 16.4 is the larger. The fixed repeater is
    // refused without a text, so a caller must look at the refusal and not at the text.
    const Case kCases[] = {
        {"fifth Tilvor over four Sulmer", {.id = "03000009", .deviceCode = 7, .slotIds = fourSulmer}, Refusal::KeypadLimit,
         "Can not use more than 4 wireless keyboards for the same device."},
        {"fifth keypad of a mix", {.id = "18000009", .deviceCode = 14, .slotIds = mixedKeypads}, Refusal::KeypadLimit,
         "Can not use more than 4 wireless keyboards for the same device."},
        {"fifth repeater", {.id = "11000009", .deviceCode = 7, .slotIds = fourRepeaters}, Refusal::RepeaterLimit,
         "Can not use more than 4 wireless repeaters for the same device."},
        {"a smoke detector beside four keypads", {.id = "0B000009", .deviceCode = 7, .slotIds = fourSulmer}, Refusal::None, ""},
        {"RF master 16.16 and a Tilvor", {.id = "03000009", .deviceCode = 7, .rfMasterRevision = "16.16"},
         Refusal::OldRadioModule, "Nostig module do not support specified wireless device."},
        {"RF master 16.17 and a Tilvor", {.id = "03000009", .deviceCode = 7, .rfMasterRevision = "16.17"}, Refusal::None, ""},
        {"RF master 16.13 and a Vesnor", {.id = "0A000009", .deviceCode = 6, .rfMasterRevision = "16.13"},
         Refusal::OldRadioModule, "Nostig module do not support specified wireless device."},
        {"RF master 16.12 and a Lankor", {.id = "0C000009", .deviceCode = 7, .rfMasterRevision = "16.12"},
         Refusal::OldRadioModule, "Nostig module do not support specified wireless device."},
        {"RF master 16.4 and a Lankor", {.id = "0C000009", .deviceCode = 7, .rfMasterRevision = "16.4"}, Refusal::None, ""},
        {"Talvane has no module age check", {.id = "03000009", .deviceCode = 14, .rfMasterRevision = "16.16"}, Refusal::None, ""},
        {"the fixed repeater", {.id = "0F000009", .deviceCode = 7}, Refusal::FixedKind, ""},
        {"wireless mode off", {.id = "0B000009", .deviceCode = 16, .wirelessModeOff = true}, Refusal::ModeOff,
         "Wireless Mode is disabled."},
        {"removal skips the limits", {.id = "11000001", .remove = true, .deviceCode = 7, .slotIds = fourRepeaters},
         Refusal::None, ""},
    };
    for (const Case& c : kCases) {
        const EnrolmentCheck r = checkEnrolment(c.in);
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
        EXPECT_EQ(r.text, QString(c.text)) << c.what;
        // Only an old radio module sets abandoned; the other refusals leave it false.
        EXPECT_EQ(r.abandoned, c.refusal == Refusal::OldRadioModule) << c.what;
    }
}

} // namespace
