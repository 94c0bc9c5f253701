// The Talvane sections headless: a map of controls and grids in memory, MAIN from the simulated
// panels' images, the image built back through the page's write routine.
#include "pages/alarm_panels/talvane_sections.h"

#include "devsim/models/talvane_image.h"
#include "fake_page_host.h"
#include "talvane_controls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace n = morvik_names;
namespace t = talvane_names;

namespace {

using M = ConfigStructureMAIN_Talvane;

struct Panel {
    const char* name;
    int layout;
};

// The layout index is one below the number in the name. The layouts lie on both sides of the
// borders the checks depend on: a user table from layout 3 and a password length from layout 8.
constexpr Panel kPanels[] = {{"C19", 18}, {"C14", 13}, {"C10", 9}, {"C4", 3}, {"C2", 1}};

// A Talvane page without widgets: controls and grids live in memory, MAIN is filled from the
// simulator's image, and the sections work on both. reload changes MAIN and shows it again, save
// moves the shown values into MAIN, and write builds the image that changedOffsets compares with
// the simulator's. The lambdas given to the sections keep this, so a rig must stay where it was
// constructed.
class TalvaneSectionsRig {
public:
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    MapControlAccess controls;
    MemoryTalvaneGrids grids;
    FakePageHost host;
    std::unique_ptr<TalvanePageSections> sections;
    std::unique_ptr<TalvaneContext> ctx;
    // The simulator's image as loaded at construction; reload does not change it, so it stays the
    // base for changedOffsets.
    QByteArray original;
    QString firstPass;
    QHash<QString, int> maxLength;
    bool usb = true;
    DevicePageRecord& rec = buf->records[0];

    explicit TalvaneSectionsRig(int layout, bool krastel = false) {
        buf->reset();
        std::memset(main.get(), 0, sizeof(M));
        addTalvaneControls(controls);
        TalvaneSectionEnv env;
        env.fileLoading = [this] { return host.loading; };
        env.nationalFormat = [] { return false; };
        env.usbPageShown = [this] { return usb; };
        env.setFirstPassHID = [this](const QString& s) { firstPass = s; };
        env.setMaxLength = [this](const QString& box, int n) { maxLength[box] = n; };
        sections = std::make_unique<TalvanePageSections>(*main, controls, grids, env,
                                                         [this]() -> DevicePageRecord& { return rec; });
        ctx = std::make_unique<TalvaneContext>(TalvaneContext{*buf, *main, host, *sections});
        // Layout and variant have to be set before the refresh, because the sections get at this
        // record through the lambda above.
        rec.LayoutIndex = layout;
        rec.ModelVariant = krastel ? 1 : 0;
        rec.ReadPurpose = 1;
        original = devsim::talvaneImage(layout);
        // The image goes where a read leaves it; the refresh then unpacks it into MAIN and loads
        // the controls.
        std::memcpy(buf->ReceiveArea, original.constData(), std::size_t(original.size()));
        talvane_RefreshValues(*ctx, rec, layout);
    }

    QByteArray write() {
        const std::size_t size = ConfigToDataBufTalvane(*ctx, rec.LayoutIndex, 0);
        return QByteArray(reinterpret_cast<const char*>(buf->TransmitArea), qsizetype(size));
    }
    // MAIN changed as a test wants it, then shown again as after a read.
    template <class Change> void reload(Change&& change) {
        // Only MAIN is changed; the receive area still holds the simulator's image, so the new
        // values reach the controls through loadAll and not through another refresh.
        change(*main);
        sections->loadAll(1);
    }
    void save() { sections->saveAll(); }
};

class TalvaneSectionsTest : public ::testing::TestWithParam<Panel> {};

// MAIN is a packed structure: the checks compare copies (+field), never references to its members.
TEST_P(TalvaneSectionsTest, ReadThenWriteWithoutEditsKeepsTheImage) {
    TalvaneSectionsRig rig(GetParam().layout);
    const QByteArray built = rig.write();
    ASSERT_EQ(built.size(), rig.original.size());
    for (int i = 0; i < built.size(); ++i)
        ASSERT_EQ(std::uint8_t(built[i]), std::uint8_t(rig.original[i])) << GetParam().name << " offset " << i;
    // An entry here would mean that a box loaded from the image was rejected on saving, that is, a
    // loader shows text its own saver cannot read.
    EXPECT_TRUE(rig.sections->refilled.isEmpty()) << rig.sections->refilled.join(",").toStdString();
    EXPECT_EQ(rig.write(), rig.original);  // the reload after a write shows the same again
}

TEST_P(TalvaneSectionsTest, LoadersShowTheImageFields) {
    TalvaneSectionsRig rig(GetParam().layout);
    const M& m = *rig.main;
    // A full field has no terminating zero, so the scan stops at the field size too: four
    // characters and a zero in a 7-byte field give a length of 4, seven characters give 7.
    auto text = [](const std::uint8_t* p, std::size_t size) {
        std::size_t len = 0;
        while (len < size && p[len]) ++len;
        return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(len));
    };
    EXPECT_EQ(rig.controls.text(n::configPassword), text(m.ConfigPassword, 7));
    EXPECT_EQ(rig.firstPass, text(m.ConfigPassword, 7));
    EXPECT_EQ(rig.controls.text(t::exitDelay(0)), QString::number(m.ExitDelays[0]));
    EXPECT_EQ(rig.controls.text("tbAlarmAlarmDuration"), QString::number(m.AlarmDuration));
    EXPECT_EQ(rig.controls.checked(n::msMode), m.MsMode != 0);
    EXPECT_EQ(rig.rec.UnicodeBase, 1040);
    // Layout 3 is the border: from there on ten user rows, four partitions and a fourth exit
    // delay, before it no user rows and two partitions.
    const bool table = GetParam().layout >= 3;
    EXPECT_EQ(rig.grids.userRows.size(), table ? 10u : 0u);
    EXPECT_EQ(rig.controls.visible(t::exitDelay(3)), table);
    EXPECT_EQ(rig.grids.partitionNames.size(), table ? 4 : 2);
    EXPECT_EQ(rig.controls.visible(t::passwordLength), GetParam().layout >= 8);
    EXPECT_EQ(rig.controls.items(n::smsLanguage), QStringList({"lt", "ru", "en", "ee", "lv", "cz", "sk"}));
}

INSTANTIATE_TEST_SUITE_P(Panels, TalvaneSectionsTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TalvaneSectionsRules, PeriodicTestMinutesShowInBandsAndSaveTheirNumber) {
    struct Case {
        int minutes;
        const char* shown;
    };
    // Bands around the multiples of 5: 6 still shows 5, 7 and 11 show 10, and 12 begins 15. The
    // last band ends at 59 with 55, and from 60 on the choice falls back to 15.
    const Case cases[] = {{0, "5"}, {6, "5"}, {7, "10"}, {11, "10"}, {12, "15"}, {52, "55"}, {59, "55"}, {60, "15"}, {200, "15"}};
    for (const Case& c : cases) EXPECT_EQ(TalvanePageSections::testMinutesChoice(c.minutes), c.shown) << c.minutes;

    TalvaneSectionsRig rig(18);
    // With days and hours at 0 the minutes are the active choice. 60 lies outside the bands, so
    // the box shows 15 while the byte says otherwise.
    rig.reload([](M& m) { m.PeriodicTestDays = 0, m.PeriodicTestHours = 0, m.PeriodicTestOption = 60; });
    EXPECT_TRUE(rig.controls.checked(n::testMinutes));
    EXPECT_EQ(rig.controls.text(n::testMinutesChoice), "15");
    // Untouched, the off-band byte stays.
    rig.save();
    EXPECT_EQ(+rig.main->PeriodicTestOption, 60);
    rig.reload([](M& m) { m.PeriodicTestDays = 3, m.PeriodicTestHours = 7, m.PeriodicTestOption = 59; });
    EXPECT_TRUE(rig.controls.checked(n::testDaily));
    EXPECT_EQ(rig.controls.text(n::testMinutesChoice), "55");
    rig.controls.setChecked(n::testDaily, false);
    rig.controls.setChecked(n::testMinutes, true);
    rig.controls.setText(n::testMinutesChoice, "25");
    rig.save();
    EXPECT_EQ(+rig.main->PeriodicTestOption, 25);
    // Days and hours have to go to 0, since a stored day count would select the daily choice again
    // on the next load.
    EXPECT_EQ(+rig.main->PeriodicTestDays, 0);
    EXPECT_EQ(+rig.main->PeriodicTestHours, 0);
    // "Disabled" clears all three.
    rig.controls.setChecked(n::testMinutes, false);
    rig.controls.setChecked(n::testDisabled, true);
    rig.save();
    EXPECT_EQ(+rig.main->PeriodicTestOption, 0);
    // Before layout 15 there is no minutes choice.
    TalvaneSectionsRig old(13);
    EXPECT_FALSE(old.controls.visible(n::testMinutes));
}

TEST(TalvaneSectionsRules, LostTimeOutGrade2AndCustomClamp) {
    TalvaneSectionsRig rig(18);
    // The field counts milliseconds: 3,600,000 is the one-hour Grade 2 value, and 80,000 is not,
    // so it shows as custom with 80 in the seconds box.
    rig.reload([](M& m) { m.WirelessLostTimeout = 3'600'000; });
    EXPECT_EQ(rig.controls.text(t::lostTimeout), "Grade 2");
    rig.reload([](M& m) { m.WirelessLostTimeout = 80'000; });
    EXPECT_EQ(rig.controls.text(t::lostTimeout), "Custom:");
    EXPECT_EQ(rig.controls.text(t::lostTimeoutSeconds), "80");
    EXPECT_EQ(rig.controls.text(t::lostTimeoutNote), "System treats wireless devices as lost after 1 min. 20 sec. of inactivity");
    // Above the range: 9000 seconds is limited to 4800 and stored as 4,800,000 ms instead of being
    // rejected.
    rig.controls.setText(t::lostTimeoutSeconds, "9000");
    rig.save();
    EXPECT_EQ(+rig.main->WirelessLostTimeout, 4'800'000);
    rig.controls.setIndex(t::lostTimeout, 0);
    rig.save();
    EXPECT_EQ(+rig.main->WirelessLostTimeout, 3'600'000);
    // Text that is not a number refills the box and keeps MAIN.
    rig.controls.setIndex(t::lostTimeout, 1);
    rig.controls.setText(t::lostTimeoutSeconds, "12x");
    rig.save();
    EXPECT_EQ(+rig.main->WirelessLostTimeout, 3'600'000);
    EXPECT_TRUE(rig.sections->refilled.contains(t::lostTimeoutSeconds));
}

TEST(TalvaneSectionsRules, PasswordLengthAddsAStoredLengthAndLimitsTheBoxes) {
    TalvaneSectionsRig rig(18);
    // 5 is not among the two standard lengths, so it is added as a third item; otherwise the box
    // could not show what is stored. The limits for the password box and the code grid follow the
    // stored length.
    rig.reload([](M& m) { m.CodeLengthChoice = 5; });
    EXPECT_EQ(rig.controls.items(t::passwordLength), QStringList({"4-digit", "6-digit", "5-digit"}));
    EXPECT_EQ(rig.controls.text(t::passwordLength), "5-digit");
    EXPECT_EQ(rig.maxLength.value(n::smsPassword), 5);
    EXPECT_EQ(rig.maxLength.value("gridAlarmCodes"), 5);
    // A stored 0 reads as 4 digits, and the item added for 5 must be gone again after this load.
    rig.reload([](M& m) { m.CodeLengthChoice = 0; });
    EXPECT_EQ(rig.controls.text(t::passwordLength), "4-digit");
    EXPECT_EQ(rig.controls.items(t::passwordLength).size(), 2);
    rig.save();
    EXPECT_EQ(+rig.main->CodeLengthChoice, 0);  // untouched: the stored 0 stays
    rig.controls.setText(t::passwordLength, "6-digit");
    rig.save();
    EXPECT_EQ(+rig.main->CodeLengthChoice, 6);
    EXPECT_EQ(rig.maxLength.value(n::smsPassword), 6);
    // Before layout 8 the length is 4 and not offered.
    TalvaneSectionsRig old(3);
    EXPECT_FALSE(old.controls.visible(t::passwordLength));
    EXPECT_EQ(old.maxLength.value(n::smsPassword), 4);
}

TEST(TalvaneSectionsRules, ChannelCodesByLayout) {
    struct Case {
        int layout;
        bool krastel;
        int stored;
        int code;  // -1 "N/A"
    };
    // The stored byte is not the code itself. On layout 18 byte 4 is code 5 and byte 9 is code 10,
    // while on layout 12 byte 4 is still code 4. On the Krastel byte 1 is code 2. Bytes outside a
    // layout's channels come out as -1.
    const Case cases[] = {
        {18, false, 4, 5},  {18, false, 1, 1},  {18, true, 1, 2},  {18, false, 11, -1}, {18, false, 9, 10},
        {13, false, 9, -1}, {13, false, 8, -1}, {12, false, 4, 4}, {12, false, 9, -1},  {9, false, 7, -1},
        {9, false, 6, 6},   {3, false, 6, -1},  {3, false, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TalvanePageSections::channelCode(c.layout, c.krastel, c.stored), c.code)
            << c.layout << " " << c.krastel << " " << c.stored;
    EXPECT_EQ(TalvanePageSections::channelByte(13, 5), 4);   // SMS from layout 13
    EXPECT_EQ(TalvanePageSections::channelByte(13, 1), 1);
    EXPECT_EQ(TalvanePageSections::channelByte(13, -1), 9);  // "N/A" as given
    // The byte for "N/A" depends on the layout: 9 on 13, 11 on 18 and 6 on 8. The same 6 is a real
    // channel on layout 9, so it must not be written without regard to the layout.
    EXPECT_EQ(TalvanePageSections::channelByte(18, -1), 11);
    EXPECT_EQ(TalvanePageSections::channelByte(8, -1), 6);
}

TEST(TalvaneSectionsRules, SmsChannelFromLayout13IsStoredAs4AndReadBack) {
    TalvaneSectionsRig rig(13);
    rig.controls.setText(t::channel(1), "SMS");
    rig.save();
    EXPECT_EQ(+rig.main->ChannelOrder[1], 4);
    rig.sections->loadAll(1);
    EXPECT_EQ(rig.controls.text(t::channel(1)), "SMS");
    // The first channel offers no "N/A"; the others do.
    EXPECT_FALSE(rig.controls.items(t::channel(0)).contains("N/A"));
    EXPECT_TRUE(rig.controls.items(t::channel(5)).contains("N/A"));
}

TEST(TalvaneSectionsRules, KrastelChannelsAndSettingsItLacks) {
    TalvaneSectionsRig rig(18, true);
    EXPECT_EQ(rig.controls.items(t::channel(0)), QStringList({"RS485", "PSTN"}));
    EXPECT_EQ(rig.controls.items(t::channel(2)), QStringList({"RS485", "PSTN", "N/A"}));
    // Stored 1 shows as RS485 here, which is code 2 in the table above, not the code 1 that the
    // Talvane gives the same byte.
    rig.reload([](M& m) { m.ChannelOrder[0] = 1; });
    EXPECT_EQ(rig.controls.text(t::channel(0)), "RS485");
    EXPECT_FALSE(rig.controls.visible(t::callCount));
    EXPECT_FALSE(rig.controls.visible(t::smsDailyLimit));
    // Not shown, not saved: the bytes stay whatever the boxes hold.
    const std::int32_t daily = rig.main->SmsLimits[0];
    // The hidden control still takes the text, so this shows that the save goes by visibility and
    // not by what the box holds.
    rig.controls.setText(t::smsDailyLimit, "300");
    rig.save();
    EXPECT_EQ(+rig.main->SmsLimits[0], daily);
}

TEST(TalvaneSectionsRules, SmsLimitsShowTheNearestChoiceAndKeepUntouchedValues) {
    struct Case {
        std::int64_t value;
        const char* daily;
        const char* monthly;
    };
    // The choice shown is the largest one not above the value, so 199 shows 100 and 4999 shows
    // 3000; values below the smallest show the smallest. Beyond the last choice a fixed one is
    // shown: 50 a day for 400, 500 a month for 7000.
    const Case cases[] = {{0, "25", "400"},   {49, "25", "400"},   {50, "50", "400"},   {199, "100", "400"},
                          {300, "300", "400"}, {400, "50", "400"},  {500, "50", "500"},  {4999, "50", "3000"},
                          {5000, "50", "5000"}, {7000, "50", "500"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TalvanePageSections::dailyLimitChoice(c.value), c.daily) << c.value;
        EXPECT_EQ(TalvanePageSections::monthlyLimitChoice(c.value), c.monthly) << c.value;
    }
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) { m.SmsLimits[0] = 400, m.SmsLimits[1] = 7000; });
    EXPECT_EQ(rig.controls.text(t::smsDailyLimit), "50");
    EXPECT_EQ(rig.controls.text(t::smsMonthlyLimit), "500");
    rig.save();
    // The boxes show 50 and 500, yet 400 and 7000 stay: a value is written only if its box has
    // changed since the load. Otherwise loading and saving a configuration would alter limits
    // nobody touched.
    EXPECT_EQ(+rig.main->SmsLimits[0], 400);
    EXPECT_EQ(+rig.main->SmsLimits[1], 7000);
    rig.controls.setText(t::smsDailyLimit, "200");
    rig.save();
    EXPECT_EQ(+rig.main->SmsLimits[0], 200);
    EXPECT_EQ(+rig.main->SmsLimits[1], 7000);
}

TEST(TalvaneSectionsRules, UserRowsSaveFieldByFieldAndKeepAPartition) {
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) {
        // The low four bits are the partitions, lowest first: 6 is 0110, so partitions 2 and 3.
        // The upper A must come through the save unchanged.
        m.Users[2].Flags = 0xA6;
        m.AlarmCallMask = 0;
    });
    ASSERT_EQ(rig.grids.userRows.size(), 10u);
    EXPECT_EQ(rig.grids.userRows[2].partitions, (std::array<bool, 4>{false, true, true, false}));
    // All four cleared by the user: the first partition is ticked again and saved.
    rig.grids.userRows[2].partitions = {};
    rig.grids.userRows[2].callOnAlarm = true;
    rig.save();
    // With no partition left, the save falls back to the first one: 0xA6 loses its low bits and
    // gains bit 0, giving 0xA1.
    EXPECT_EQ(+rig.main->Users[2].Flags, 0xA1);  // the upper bits kept
    EXPECT_TRUE(rig.grids.userRows[2].partitions[0]);
    EXPECT_EQ(+rig.main->AlarmCallMask, 1u << 2);
    // A new phone number of user 1 with a second password set: state 3.
    rig.grids.userRows[0].phone = "37060000001";
    rig.save();
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->Users[0].PhoneNumber), "37060000001");
    EXPECT_EQ(+rig.main->SecondPasswordState, rig.controls.text(n::smsPassword) == "0000" ? 1 : 3);
    // The all-zero second password clears the first user's number.
    rig.controls.setText(n::smsPassword, "0000");
    rig.save();
    // A number is cleared by writing '#' into its first byte; the grid shows such a number as
    // empty.
    EXPECT_EQ(+rig.main->Users[0].PhoneNumber[0], '#');
    EXPECT_EQ(+rig.main->SecondPasswordState, 1);
    EXPECT_TRUE(rig.grids.userRows[0].phone.isEmpty());
}

TEST(TalvaneSectionsRules, RejectedBoxesAreRefilledAndKeepMain) {
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) {
        m.MicrophoneGain = 7;
        m.AlarmCallSettings[1] = 4;
        m.SettingsCode = 0x1A2B;
    });
    EXPECT_EQ(rig.controls.text(t::settingsCode), "1A2B");
    struct Case {
        QString box;
        const char* typed;
    };
    // One value past a limit or one wrong character each: the gain rejects 16, the call count
    // rejects 0 and 11 while 10 is accepted further down, and the two codes reject letters beyond
    // F.
    const Case cases[] = {{"tbAlarmMicGain", "16"}, {"tbAlarmMicGain", "x"}, {t::callCount, "11"}, {t::callCount, "0"},
                          {t::settingsCode, "12G4"}, {"tbAlarmIpAccount", "12z4"}};
    for (const Case& c : cases) {
        const QString before = rig.controls.text(c.box);
        rig.controls.setText(c.box, c.typed);
        rig.save();
        EXPECT_TRUE(rig.sections->refilled.contains(c.box)) << c.box.toStdString() << " " << c.typed;
        EXPECT_EQ(rig.controls.text(c.box), before) << c.box.toStdString();
    }
    EXPECT_EQ(+rig.main->MicrophoneGain, 7);
    EXPECT_EQ(+rig.main->AlarmCallSettings[1], 4);
    EXPECT_EQ(+rig.main->SettingsCode, 0x1A2B);
    rig.controls.setText(t::callCount, "10");
    rig.controls.setText(t::settingsCode, "00ff");
    rig.save();
    EXPECT_EQ(+rig.main->AlarmCallSettings[1], 10);
    EXPECT_EQ(+rig.main->SettingsCode, 0x00FF);
}

TEST(TalvaneSectionsRules, AChoiceIndexTheListLacksKeepsItsByteUntilChanged) {
    TalvaneSectionsRig rig(18);
    // The list has no index 7, so the box shows index 0. Saving that 0 would lose the stored 7,
    // which is why an unchanged box must not write.
    rig.reload([](M& m) { m.MsIpProtocols[1] = 7; });
    EXPECT_EQ(rig.controls.index(n::ipProtocol(1)), 0);
    rig.save();
    EXPECT_EQ(+rig.main->MsIpProtocols[1], 7);
    rig.controls.setIndex(n::ipProtocol(1), 2);
    rig.save();
    EXPECT_EQ(+rig.main->MsIpProtocols[1], 2);
}

TEST(TalvaneSectionsRules, FaultOptionsAndTheirGroup) {
    struct Case {
        int layout;
        int featureLevel;
        bool usb;
        bool advanced;
    };
    // The group needs the USB page, and on layout 8 also feature level 1, while layout 18 has it
    // at level 0. The SMS password option is visible in each of the four cases.
    const Case cases[] = {{18, 0, true, true}, {18, 0, false, false}, {8, 0, true, false}, {8, 1, true, true}};
    for (const Case& c : cases) {
        TalvaneSectionsRig rig(c.layout);
        rig.usb = c.usb;
        rig.rec.FeatureLevel = c.featureLevel;
        // The constructor has already loaded with USB shown and level 0, so the visibility has to
        // be worked out again after these two changes.
        rig.sections->loadAll(1);
        EXPECT_EQ(rig.controls.visible(t::faultsAdvanced), c.advanced) << c.layout << " " << c.featureLevel;
        EXPECT_TRUE(rig.controls.visible(t::askSmsPassword));
    }
    TalvaneSectionsRig rig(18);
    // Bit 0 is the option checked and bit 1 the one set below; bit 15 belongs to neither and must
    // survive, giving 0x8003.
    rig.reload([](M& m) { m.OptionWord = 0x8001; });
    EXPECT_TRUE(rig.controls.checked(t::askSmsPassword));
    EXPECT_FALSE(rig.controls.checked(t::armDisabledOnFault));
    rig.controls.setChecked(t::armDisabledOnFault, true);
    rig.save();
    EXPECT_EQ(+rig.main->OptionWord, 0x8003);
}

// The image offsets a write changed, the CRC and its complement left out.
std::vector<int> changedOffsets(TalvaneSectionsRig& rig) {
    const QByteArray built = rig.write();
    std::vector<int> out;
    // From layout 3 the trailer is 8 bytes, before that only the 4-byte marker; comparing it would
    // add CRC bytes to the list after an edit.
    const int end = int(built.size()) - (rig.rec.LayoutIndex >= 3 ? 8 : 4);
    for (int i = 0; i < end && i < rig.original.size(); ++i)
        if (built[i] != rig.original[i]) out.push_back(i);
    return out;
}

TEST(TalvaneListGrids, NotificationRowsFollowTheLayoutAndSkipTheirBit) {
    struct Case {
        int layout;
        const char* event;
        int bit;
    };
    // "Time Not Set" moves with the rows before it; bit 8 is skipped for layouts 2..14, bit 9 before.
    const Case cases[] = {{18, "Time Not Set", 9}, {13, "Time Not Set", 9}, {1, "Time Not Set", 10},
                          {1, "Bell Fail/Restore", 8}, {13, "Bell Fail/Restore", 7}, {18, "Bell Fail/Restore", 7},
                          {18, "Wireless Device Gone", 17}, {5, "Wireless Device Gone", 17}};
    for (const Case& c : cases) {
        const auto events = TalvanePageSections::notificationEvents(c.layout);
        const auto it = std::find_if(events.begin(), events.end(), [&c](const auto& e) { return e.text == c.event; });
        ASSERT_NE(it, events.end()) << c.layout << " " << c.event;
        EXPECT_EQ(it->bit, c.bit) << c.layout << " " << c.event;
    }
    EXPECT_EQ(TalvanePageSections::notificationEvents(1).size(), 18u);   // with "Test"
    EXPECT_EQ(TalvanePageSections::notificationEvents(3).size(), 17u);
    EXPECT_EQ(TalvanePageSections::notificationEvents(18).size(), 26u);

    // One tick of user 3 on C14 reaches that user's mask bit and nothing else.
    TalvaneSectionsRig rig(13);
    ASSERT_EQ(rig.grids.notificationColumns, 12);
    const auto events = TalvanePageSections::notificationEvents(13);
    // A skipped bit makes row number and bit number differ, so the row is looked up by its text
    // instead of being derived from bit 9.
    const int row = int(std::find_if(events.begin(), events.end(), [](const auto& e) { return e.text == "Time Not Set"; }) - events.begin());
    const std::uint32_t before = rig.main->SmsUserMasks[2];
    rig.grids.notificationRows[std::size_t(row)].columns[2] = !rig.grids.notificationRows[std::size_t(row)].columns[2];
    rig.save();
    EXPECT_EQ(+rig.main->SmsUserMasks[2], before ^ (1u << 9));
    const std::vector<int> offsets = changedOffsets(rig);
    ASSERT_EQ(offsets.size(), 1u);
    // User 3 has the third 4-byte mask, at 6740; with the low byte first, bit 9 is bit 1 of the
    // next byte, 6741.
    EXPECT_EQ(offsets[0], 6732 + 4 * 2 + 1);  // C14 masks at 6732, bit 9 in the second byte
    // Before layout 9 one column from the single mask.
    TalvaneSectionsRig old(4);
    EXPECT_EQ(old.grids.notificationColumns, 1);
    EXPECT_EQ(old.grids.notificationRows[0].columns[0], bool(old.main->SmsNotificationMask & 1u));
}

TEST(TalvaneListGrids, ContactIdCodesAreThreeHexDigitsAndTheEnabledBit) {
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) {
        // Byte 0 is the event, followed by one byte per hex digit, so this entry shows as 130.
        // Event bit 2 makes row 2 enabled.
        const std::uint8_t entry[4] = {0x11, 1, 3, 0};
        std::memcpy(m.ContactIdCodes[2], entry, 4);
        m.DataMessageEvents = 0x4;
    });
    ASSERT_EQ(rig.grids.cid.size(), 26u);
    EXPECT_EQ(rig.grids.cid[2].code, "130");
    EXPECT_TRUE(rig.grids.cid[2].enabled);
    EXPECT_FALSE(rig.grids.cid[3].enabled);
    rig.grids.cid[2].code = "1a4";
    rig.grids.cid[3].enabled = true;
    rig.save();
    EXPECT_EQ(+rig.main->ContactIdCodes[2][0], 0x11);  // the event byte kept
    EXPECT_EQ(+rig.main->ContactIdCodes[2][2], 10);
    EXPECT_EQ(+rig.main->ContactIdCodes[2][3], 4);
    EXPECT_EQ(rig.grids.cid[2].code, "1A4");
    EXPECT_EQ(+rig.main->DataMessageEvents, 0xCu);
    // Not three hex digits: the code shown before comes back and MAIN keeps it.
    for (const char* bad : {"12", "1234", "1G4", ""}) {
        rig.grids.cid[2].code = bad;
        rig.save();
        EXPECT_EQ(rig.grids.cid[2].code, "1A4") << bad;
        EXPECT_TRUE(rig.sections->refilled.contains("gridAlarmDataMessages")) << bad;
        EXPECT_EQ(+rig.main->ContactIdCodes[2][3], 4) << bad;
    }
    // Before layout 3 there is no code table.
    TalvaneSectionsRig old(1);
    EXPECT_TRUE(old.grids.cid[0].code.isEmpty());
    EXPECT_EQ(TalvanePageSections::cidCodeCount(13), 35);
}

TEST(TalvaneListGrids, IButtonKeysShowTheirIdLastByteFirstAndSaveNameAndPartitions) {
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) {
        TalvaneIButtonKey& k = m.IButtonKeys[1];
        k.Present = 1;
        // Read last byte first, these six bytes give AB8967452301. Partitions 0x35 has the low
        // bits 0101, partitions 1 and 3; the new ticks give 2, and with the upper 3 kept 0x32.
        const std::uint8_t id[6] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
        std::memcpy(k.Key, id, 6);
        k.Partitions = 0x35;
        m.IButtonKeys[2].Present = 0;
    });
    ASSERT_EQ(rig.grids.keyRows.size(), 16u);
    EXPECT_EQ(rig.grids.keyRows[1].id, "AB8967452301");
    EXPECT_EQ(rig.grids.keyRows[1].partitions, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(rig.grids.keyRows[2].id.isEmpty());
    rig.grids.keyRows[1].name = "Front";
    rig.grids.keyRows[1].partitions = {false, true, false, false};
    rig.save();
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->IButtonKeys[1].Rest), "Front");
    EXPECT_EQ(+rig.main->IButtonKeys[1].Partitions, 0x32);  // the upper bits kept
    EXPECT_EQ(TalvaneSectionsRig(6).grids.keyRows.size(), 5u);
    EXPECT_TRUE(TalvaneSectionsRig(1).grids.keyRows.empty());
}

TEST(TalvaneListGrids, UserCodesByLayoutAndTheDuressChoice) {
    TalvaneSectionsRig rig(13);
    ASSERT_EQ(rig.grids.codes.size(), 30u);
    EXPECT_EQ(rig.grids.codes[0].label, "Master Code");
    EXPECT_EQ(rig.grids.codes[1].label, "User Code 2");
    rig.grids.codes[1].code = "4321";
    rig.grids.codes[1].name = "Anna";
    rig.save();
    std::vector<int> offsets = changedOffsets(rig);
    // The second record, at 1573. A record has 25 bytes, and the range below ends before its last
    // one, so a change to that byte fails as well.
    const int record = 1541 + 7 + 25;  // C14: passwords 7, then the code records
    for (int o : offsets) EXPECT_TRUE(o >= record && o < record + 24) << o;
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->UserCodes[1] + 17), "4321");
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->UserCodes[1]), "Anna");
    // Layout 12 offers the master code as duress user; a stored index the list lacks selects "N/A"
    // and is kept until the choice changes.
    TalvaneSectionsRig mid(12);
    EXPECT_EQ(mid.controls.items(n::duressUser).size(), 11);
    EXPECT_EQ(mid.controls.items(n::duressUser).value(1), "Master Code");
    mid.reload([](M& m) { m.DuressCodeUser = 40; });
    EXPECT_EQ(mid.controls.index(n::duressUser), 0);
    mid.save();
    EXPECT_EQ(+mid.main->DuressCodeUser, 40);
    mid.controls.setIndex(n::duressUser, 3);
    mid.save();
    EXPECT_EQ(+mid.main->DuressCodeUser, 3);
    EXPECT_EQ(rig.controls.items(n::duressUser).size(), 10);
    // Before layout 3: ten codes of 5 with a second-partition byte.
    TalvaneSectionsRig old(1);
    ASSERT_EQ(old.grids.codes.size(), 10u);
    old.grids.codes[0].code = "1111";
    // Byte 5 follows the five bytes of the code; a copy taken before the save shows that writing
    // four digits and a zero does not reach it.
    const std::uint8_t part = old.main->UserCodes[0][5];
    old.save();
    EXPECT_STREQ(reinterpret_cast<const char*>(old.main->UserCodes[0]), "1111");
    EXPECT_EQ(+old.main->UserCodes[0][5], +part);
}

TEST(TalvaneSystemHooks, DualSimChoicesTheirRulesAndTheCopiedCurrentChoice) {
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) {
        m.DualSim[1] = 2;  // manual
        // Byte 0 is the current choice, byte 1 its copy and byte 2 the main SIM counted from 1, so
        // 2 is SIM 2 at index 1.
        m.DualSimBytes[0] = 1, m.DualSimBytes[1] = 1, m.DualSimBytes[2] = 2;
        m.SimChoice[3] = 0;
    });
    EXPECT_EQ(rig.controls.text(t::dualSimMode), "Manual");
    EXPECT_EQ(rig.controls.text(t::mainSim), "SIM 2");
    EXPECT_TRUE(rig.controls.enabled(t::simChannel(0)));
    rig.controls.setIndex(t::simCurrent, 2);
    rig.controls.setIndex(t::simChannel(3), 1);
    rig.controls.setIndex(t::mainSim, 0);
    rig.save();
    EXPECT_EQ(+rig.main->DualSimBytes[0], 2);
    EXPECT_EQ(+rig.main->DualSimBytes[1], 2);  // the copy follows
    EXPECT_EQ(+rig.main->DualSimBytes[2], 1);  // 1-based
    EXPECT_EQ(+rig.main->SimChoice[3], 1);
    // Disabled: nothing to choose; a stored main SIM the list lacks shows the first and stays.
    rig.reload([](M& m) { m.DualSim[1] = 0, m.DualSimBytes[2] = 7; });
    EXPECT_FALSE(rig.controls.enabled(t::simChannel(0)));
    EXPECT_FALSE(rig.controls.enabled(t::mainSim));
    EXPECT_EQ(rig.controls.index(t::mainSim), 0);
    rig.save();
    EXPECT_EQ(+rig.main->DualSimBytes[2], 7);
    rig.controls.setIndex(t::dualSimMode, 1);
    // Setting the index alone changes no other control here; the rules have to be applied
    // afterwards. Mode 1 lets the main SIM be chosen but not the current one.
    rig.sections->applyDualSimRules();
    EXPECT_TRUE(rig.controls.enabled(t::mainSim));
    EXPECT_FALSE(rig.controls.enabled(t::simCurrent));
    // Not before layout 4, not on the Krastel.
    EXPECT_FALSE(TalvaneSectionsRig(3).controls.visible(t::dualSimMode));
    EXPECT_FALSE(TalvaneSectionsRig(18, true).controls.visible(t::dualSimMode));
}

TEST(TalvaneSystemHooks, AccessPointsOfBothSimsFromLayout4) {
    TalvaneSectionsRig rig(4);
    EXPECT_TRUE(rig.controls.visible(t::apn2));
    rig.controls.setText(t::apn2, "internet");
    rig.controls.setText("tbAlarmApn", "web");
    rig.save();
    // SecondSim holds two blocks of 96 bytes: the first SIM's access point begins the first block
    // and the second SIM's the other one.
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->SecondSim + 96), "internet");
    EXPECT_STREQ(reinterpret_cast<const char*>(rig.main->SecondSim), "web");
    const std::vector<int> offsets = changedOffsets(rig);
    // Each access point may use 32 bytes, so changes belong in 3012-3043 and 3108-3139; the rest
    // of the image must stay.
    for (int o : offsets) EXPECT_TRUE((o >= 3012 && o < 3012 + 32) || (o >= 3012 + 96 && o < 3012 + 128)) << o;
    EXPECT_FALSE(TalvaneSectionsRig(3).controls.visible(t::apn2));
}

TEST(TalvaneSystemHooks, PlumetTimeZoneWithDaylightSaving) {
    TalvaneSectionsRig rig(18);
    // A fixed answer in place of the PC's zone, so the result does not depend on where the test
    // runs.
    rig.sections->pcTimeZone = [] { return std::pair{2, true}; };
    rig.controls.setItems(n::cloudTimeZone, [] {
        QStringList l;
        for (int h = -12; h <= 12; ++h) l << QString::number(h);
        return l;
    }());
    // With daylight saving the byte holds the zone plus one: 3 shows as 2 with the box ticked, and
    // -5 is stored as -4. Without it the two are equal.
    rig.reload([](M& m) { m.CloudByte = 3; });
    EXPECT_EQ(rig.controls.text(n::cloudTimeZone), "2");  // an hour less in summer
    EXPECT_TRUE(rig.controls.checked(t::cloudDst));
    EXPECT_TRUE(rig.controls.visible(n::cloudSyncTz));    // 3 is not the PC's 2
    rig.save();
    EXPECT_EQ(+rig.main->CloudByte, 3);
    rig.controls.setText(n::cloudTimeZone, "-5");
    rig.save();
    EXPECT_EQ(+std::int8_t(rig.main->CloudByte), -4);
    rig.controls.setChecked(t::cloudDst, false);
    rig.save();
    EXPECT_EQ(+std::int8_t(rig.main->CloudByte), -5);
    // Before layout 14 the byte is the choice itself.
    TalvaneSectionsRig old(9);
    old.sections->pcTimeZone = [] { return std::pair{2, true}; };
    old.controls.setItems(n::cloudTimeZone, rig.controls.items(n::cloudTimeZone));
    old.reload([](M& m) { m.CloudByte = std::uint8_t(std::int8_t(-3)); });
    EXPECT_EQ(old.controls.text(n::cloudTimeZone), "-3");
    EXPECT_FALSE(old.controls.visible(t::cloudDst));
}

TEST(TalvaneSystemHooks, SiaKeyAsTextOrHexPingTextsAndTheLockedTimeStamp) {
    TalvaneSectionsRig rig(18);
    rig.reload([](M& m) {
        std::memset(m.SiaIp, 0, sizeof m.SiaIp);
        // The 16-byte key starts at 14, and at 32 follow three ping texts of 4, 2 and 3 bytes
        // without separators: 1234, AB and 567.
        std::memcpy(m.SiaIp + 14, "Key-0123", 8);
        std::memcpy(m.SiaIp + 32, "1234AB567", 9);
        m.SiaIpEncryption = 1;
        m.SiaIpExtra = 0;
    });
    EXPECT_EQ(rig.controls.text(t::siaKey), "Key-0123");
    EXPECT_EQ(rig.controls.text(t::siaPing(0)), "1234");
    EXPECT_EQ(rig.controls.text(t::siaPing(1)), "AB");
    EXPECT_EQ(rig.controls.text(t::siaPing(2)), "567");
    // Encryption on: the time stamp shows on and locked, and its byte stays unless changed.
    EXPECT_TRUE(rig.controls.checked(t::siaTimeStamp));
    EXPECT_FALSE(rig.controls.enabled(t::siaTimeStamp));
    // The locked box shows on because of the encryption, not because of the byte; saving it as a
    // user's choice would turn the 0 into 1.
    rig.save();
    EXPECT_EQ(+rig.main->SiaIpExtra, 0);
    rig.controls.setChecked(t::siaKeyHex, true);
    // The check box alone converts nothing; this call rewrites the key box. The eight characters
    // become 16 digits, and the eight unused key bytes 16 zeros.
    rig.sections->showSiaKey(true);
    EXPECT_EQ(rig.controls.text(t::siaKey), "4B65792D303132330000000000000000");
    rig.controls.setText(t::siaKey, "00112233445566778899AABBCCDDEEFF");
    rig.controls.setText(t::siaPing(1), "C");
    rig.save();
    const std::uint8_t want[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    // Compared as memory, since the new key begins with a zero byte and would end at once as a
    // string.
    EXPECT_EQ(std::memcmp(rig.main->SiaIp + 14, want, 16), 0);
    const char ping[9] = {'1', '2', '3', '4', 'C', 0, '5', '6', '7'};
    EXPECT_EQ(std::memcmp(rig.main->SiaIp + 32, ping, 9), 0);
    // Digits that make no key: the box is refilled and MAIN keeps the key.
    rig.controls.setText(t::siaKey, "0011223G");
    rig.save();
    EXPECT_TRUE(rig.sections->refilled.contains(t::siaKey));
    EXPECT_EQ(std::memcmp(rig.main->SiaIp + 14, want, 16), 0);
    // The Krastel has SIA IP from layout 15 only.
    EXPECT_FALSE(TalvaneSectionsRig(13, true).controls.visible(t::siaAccount));
    EXPECT_TRUE(TalvaneSectionsRig(15, true).controls.visible(t::siaAccount));
}

TEST(TalvaneSystemHooks, TimeSyncCheckBoxesOrRadiosByLayoutAndLevel) {
    struct Case {
        int layout;
        int level;
        bool radios;
    };
    // Among these cases the feature level decides only on layout 13: 0 gives check boxes, 1
    // radios. Layout 12 keeps check boxes even at level 3, and layout 14 has radios at level 0.
    // The byte 2 means radio 2 in one form and bit 1 in the other.
    const Case cases[] = {{9, 0, false}, {12, 3, false}, {13, 0, false}, {13, 1, true}, {14, 0, true}, {18, 0, true}};
    for (const Case& c : cases) {
        TalvaneSectionsRig rig(c.layout);
        rig.rec.FeatureLevel = c.level;
        rig.reload([](M& m) { m.TimeSyncByte = 2; });
        EXPECT_EQ(rig.controls.visible(t::timeSyncRadio(2)), c.radios) << c.layout << " " << c.level;
        EXPECT_EQ(rig.controls.visible(t::timeSyncLoop), !c.radios) << c.layout << " " << c.level;
        if (c.radios) EXPECT_TRUE(rig.controls.checked(t::timeSyncRadio(2)));
        else EXPECT_TRUE(rig.controls.checked(t::timeSyncLoop));  // bit 1
    }
    TalvaneSectionsRig rig(18);
    // Ticks a radio other than the stored one and clears the stored one, whatever the image holds:
    // stored 1 gives 0, stored 0 or 2 gives 1.
    rig.controls.setChecked(t::timeSyncRadio(rig.main->TimeSyncByte == 1 ? 0 : 1), true);
    rig.controls.setChecked(t::timeSyncRadio(rig.main->TimeSyncByte == 1 ? 1 : rig.main->TimeSyncByte), false);
    const int want = rig.main->TimeSyncByte == 1 ? 0 : 1;
    rig.save();
    EXPECT_EQ(+rig.main->TimeSyncByte, want);
}

} // namespace

namespace {

// The shown controls of every section for C19, C10 and C2 (and the Krastel C19), against the
// golden lists beside this file; a mismatch writes the list found next to the golden one.
TEST(TalvaneSectionsVisibility, ControlsFollowTheSectionRulesPerLayout) {
    struct Case {
        const char* name;
        int layout;
        bool krastel;
    };
    const Case cases[] = {{"C19", 18, false}, {"C10", 9, false}, {"C2", 1, false}, {"C19 Krastel", 18, true}};
    QStringList found;
    for (const Case& c : cases) {
        TalvaneSectionsRig rig(c.layout, c.krastel);
        QSet<QString> names;
        for (int s = 0; s < kTalvaneSectionCount; ++s)
            for (const ControlMapRow& r : talvaneSectionMap(TalvaneSection(s))) names.insert(r.control);
        for (const QString& x : {n::testMinutes, n::testMinutesChoice, t::passwordLength, t::faultsAdvanced})
            names.insert(x);
        for (int i = 0; i < 6; ++i) names << t::channel(i);
        QStringList shown;
        for (const QString& name : names)
            if (rig.controls.visible(name)) shown << name + (rig.controls.enabled(name) ? "" : " (read-only)");
        // A QSet has no fixed order, so the names are sorted before they are compared with the
        // stored list.
        shown.sort();
        found << QStringLiteral("[%1]").arg(c.name) << shown;
    }
    QFile golden(QString(TARVIK_SOURCE_DIR) + "/tests/pages/alarm_panels/talvane_visibility_golden.txt");
    // A golden file that cannot be opened leaves this empty, so the test fails and writes the
    // found list, which has the form a golden file needs.
    QStringList expected;
    if (golden.open(QIODevice::ReadOnly | QIODevice::Text))
        expected = QString::fromUtf8(golden.readAll()).split('\n', Qt::SkipEmptyParts);
    if (expected != found) {
        QFile actual(QDir::currentPath() + "/talvane_visibility_golden.txt.actual");
        if (actual.open(QIODevice::WriteOnly | QIODevice::Text)) actual.write(found.join('\n').toUtf8() + '\n');
    }
    EXPECT_EQ(expected, found) << "see talvane_visibility_golden.txt.actual in the test's working folder";
}

} // namespace
