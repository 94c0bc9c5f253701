#include "pages/device_windows/mavlet_sections.h"

#include "mavlet_fixture.h"

namespace {

using namespace mavlet;

TEST(MavletSections, ReadThenWriteChangesNoByteInAnyLayout) {
    for (int layout = 0; layout < 5; ++layout) {
        MavletWindowFixture w(layout, layout == 0);
        const QByteArray out = w.written();
        ASSERT_FALSE(out.isEmpty()) << layout << ": " << w.warnings.join("; ").toStdString();
        // The byte every save sets to 1 is already 1 in the simulator's image.
        EXPECT_EQ(out, w.image) << "layout " << layout;
    }
}

TEST(MavletSections, LoadersShowWhatEachLayoutHolds) {
    MavletWindowFixture l4(4), l1(1), l0(0, true), l2(2);
    EXPECT_EQ(l4.c->text("txtUser10"), "+37060000010");
    EXPECT_EQ(l4.c->text("txtUser4"), "") << "a first byte '#' reads as empty";
    EXPECT_EQ(l4.c->text("txtSmsPassword"), "4321");
    EXPECT_TRUE(l4.c->checked("rbPeriodicDays"));
    EXPECT_EQ(l4.c->text("txtPeriodicEveryDays"), "2");
    EXPECT_EQ(l4.c->text("cmbPeriodicHour"), "08:00");
    EXPECT_EQ(l4.c->text("cmbShockSensitivity"), "Medium sensitive");
    EXPECT_TRUE(l4.c->visible("grpShockSensitivity"));
    EXPECT_EQ(l4.c->text("txtIn1Current"), "12.5");
    EXPECT_EQ(l4.c->text("lblKeyId1"), "AB8967452301");
    EXPECT_EQ(l4.c->items("cmbKeyRemove"), QStringList{"No.#1"});
    EXPECT_EQ(l4.c->text("lblSensId1"), "28FF4C1122334455");
    EXPECT_EQ(l4.c->text("lblSensId2"), "Not used");
    EXPECT_EQ(l4.c->text("txtDelayShock"), "5");
    EXPECT_TRUE(l4.c->checked("chkArm2"));
    EXPECT_FALSE(l4.c->checked("chkDisarm2"));
    EXPECT_TRUE(l4.c->visible("grpPeriodicChoice"));
    EXPECT_FALSE(l4.c->visible("grpPeriodicDaysHours"));

    EXPECT_FALSE(l1.c->visible("txtUser6")) << "layout 1 has five users";
    EXPECT_TRUE(l1.c->visible("chkArm5"));
    EXPECT_FALSE(tabOffered(1, kTabPeripheral)) << "no temperature sensors nor shock sensor";
    EXPECT_TRUE(tabOffered(1, kTabKeys));
    EXPECT_EQ(l1.c->text("txtIn1Current"), "12");
    EXPECT_FALSE(l1.c->visible("txtDelay1"));

    EXPECT_FALSE(tabOffered(0, kTabKeys));
    EXPECT_FALSE(l0.c->visible("chkArm1"));
    EXPECT_FALSE(l0.c->visible("grpMavletInput3"));
    EXPECT_TRUE(l0.c->visible("txtClockCorrection"));
    EXPECT_EQ(l0.c->text("txtClockCorrection"), "-3");
    EXPECT_TRUE(l0.c->checked("rbIn1Nc"));
    EXPECT_TRUE(l0.c->checked("chkIn1RestoreSms"));
    EXPECT_TRUE(l0.c->checked("chkIn2AlarmCall")) << "layout 0 calls: bit 2 is input 2 alarm";
    EXPECT_EQ(l0.c->text("txtPeriodicDays"), "1");
    EXPECT_EQ(l0.c->text("txtPeriodicHours"), "6");

    EXPECT_FALSE(l2.c->visible("chkShockAlarmSms")) << "shock SMS/call flags from layout 3";
    EXPECT_TRUE(l2.c->visible("txtShockAlarmMsg"));
}

// One edit per section of layout 4 changes exactly its bytes.
TEST(MavletSections, AnEditChangesExactlyItsBytes) {
    struct Case {
        const char* control;
        const char* value;  // text, or "on"/"off" for a check box or radio button
        int offset;
        QByteArray bytes;
    };
    const Case kCases[] = {
        {"txtUser2", "+37061111111", 16, QByteArray("+37061111111\0\0\0", 15)},
        {"txtSmsPassword", "5678", 160, "5678"},
        {"chkArm3", "on", 896, "\x07"},
        {"txtIn3Alarm", "Gate", 213, QByteArray("Gate\0\0\0\0\0", 9)},
        {"chkIn4RestoreCall", "on", 388, "\x0A"},
        {"txtMicGain", "12", 381, "\x0C"},
        {"txtPeriodicEveryDays", "3", 423, "\x03"},
        {"txtModemOnTime", "300", 464, "\x2C\x01"},
        {"txtWake2StartH", "11", 438, "\x0B"},
        {"txtIn1Threshold", "4000", 390, "\xA0\x0F"},
        {"rbIn4Nc", "on", 384, "\x0D"},
        {"txtDelay2", "3", 956, QByteArray("\xB4\x00", 2)},
        {"txtSensMax1", "70", 548, "\x46"},
        {"txtKeyName1", "Back", 766, QByteArray("Back\0", 5)},
        {"chkKeyEnabled2", "on", 894, "\x03"},
    };
    for (const Case& k : kCases) {
        MavletWindowFixture w(4);
        const QString v = QString::fromLatin1(k.value);
        if (QString::fromLatin1(k.control).startsWith("chk") || QString::fromLatin1(k.control).startsWith("rb")) {
            w.c->setChecked(k.control, v == "on");
            if (QString::fromLatin1(k.control) == "rbIn4Nc") w.c->setChecked("rbIn4No", false);
        } else {
            w.c->setText(k.control, v);
        }
        const QByteArray out = w.written();
        ASSERT_EQ(out.size(), 988) << k.control << ": " << w.warnings.join("; ").toStdString();
        QByteArray expected = w.image;
        expected.replace(k.offset, k.bytes.size(), k.bytes);
        EXPECT_EQ(out.left(980).toHex(), expected.left(980).toHex()) << k.control;
    }
}

TEST(MavletSections, SaversRefuseWithTheirMessageAndSelectThePage) {
    struct Case {
        int layout;
        const char* control;
        const char* value;
        const char* tab;     // nullptr: accepted
        const char* message; // the start of the warning
    };
    const Case kCases[] = {
        {4, "txtSmsPassword", "1234", kTabMain, "Please change the default password to a new 4-digit password."},
        {4, "txtSmsPassword", "567", kTabMain, "It is necessarry to use 4-digit SMS Password."},
        {4, "txtDelay1", "1440", kTabInput1, "Alarm Delay: Provided value is out of range. [up to 1440 min.]"},
        {4, "txtDelay4", "-1", kTabInput2, "Alarm Delay: Provided value is out of range. [up to 1440 min.]"},
        {4, "txtDelayShock", "1439", nullptr, ""},
        {1, "txtDelay1", "5000", nullptr, ""},  // layout 1 has no alarm delays
        {4, "txtDelay3", "ten", kTabInput1, "Alarm Delay: Provided value is corrupted."},
        {4, "txtLowBatteryLevel", "0", kTabSystem, "Low Battery Test: Provided value is out of range."},
        {4, "txtLowBatteryLevel", "100", nullptr, ""},
        {4, "txtModemOnTime", "65536", kTabSystem, "Modem ON Time: Provided value is out of range."},
        {4, "txtMicGain", "16", kTabSystem, "Microphone Gain: Provided value is out of range."},
        {4, "txtRetransInterval", "1093", kTabSystem, "Event Retransmission: Provided value is out of range."},
        {4, "txtRetransAttempts", "256", kTabSystem, "Attempts: Provided value is out of range."},
        {4, "txtWake1StartH", "24", kTabSystem, "GSM Modem Wake-up Scheduler: Provided value is out of range."},
        {4, "txtSendStopM", "60", kTabSystem, "Alarm/Restore Event Sending Scheduler: Provided value is out of range."},
        {4, "txtPeriodicEveryDays", "125", kTabSystem, "Periodic Test: Provided value is out of range."},
        {0, "txtClockCorrection", "128", kTabSystem, "Clock Correction: Provided value is out of range."},
        {4, "txtShockRestorePeriod", "", kTabPeripheral, "Restore Event: Provided value is corrupted."},
        {4, "txtIn2Threshold", "", kTabInput2, "Threshold: Provided value is corrupted."},
        {4, "txtIn1Period", "", kTabInput1, "AUX Enabled: Provided value is corrupted."},
        {4, "txtTempCheckPeriod", "2", kTabPeripheral, "Temperature Sensor: Provided value is out of range."},
    };
    for (const Case& k : kCases) {
        MavletWindowFixture w(k.layout, k.layout == 0);
        w.c->setText(k.control, k.value);
        auto m = std::make_unique<ConfigMavlet>(*w.main);
        const bool saved = saveSections(*m, w.saveEnv(), *w.c);
        EXPECT_EQ(saved, k.tab == nullptr) << k.control << "=" << k.value;
        if (k.tab) {
            EXPECT_EQ(w.selected, k.tab) << k.control;
            ASSERT_EQ(w.warnings.size(), 1) << k.control;
            EXPECT_EQ(w.warnings[0], k.message) << k.control;
        }
    }
}

TEST(MavletSections, CurrentLevelInTenthsAndWholeMilliamps) {
    struct Case {
        int layout;
        const char* typed;
        int stored;      // -1: refused
        const char* shown;
    };
    const Case kCases[] = {
        {4, "7,5", 75, "7,5"}, {4, "24.0", 240, "24.0"}, {4, "0.5", 125, "12.5"}, {4, "24.1", -1, "24.1"},
        {1, "20", 20, "20"},   {1, "25", -1, "25"},     {4, "", -1, ""},
    };
    for (const Case& k : kCases) {
        MavletWindowFixture w(k.layout);
        w.c->setChecked("rbIn1Analog", true);
        w.c->setChecked("rbIn1Digital", false);
        w.c->setText("txtIn1Current", k.typed);
        auto m = std::make_unique<ConfigMavlet>(*w.main);
        const bool saved = saveSections(*m, w.saveEnv(), *w.c);
        EXPECT_EQ(saved, k.stored >= 0) << k.typed;
        if (saved) EXPECT_EQ(m->Input1CurrentLevel, k.stored) << k.typed;
        EXPECT_EQ(w.c->text("txtIn1Current"), k.shown) << k.typed;
    }
}

TEST(MavletSections, PeriodicChoiceOfLayoutFour) {
    struct Case {
        int days, hours;
        const char* radio;
        const char* everyHours;
        const char* everyDays;
        int hourIndex;
    };
    const Case kCases[] = {
        {0, 0, "rbPeriodicOff", "", "", -1},   {0, 6, "rbPeriodicHours", "6", "", -1},
        {0, 30, "rbPeriodicHours", "11", "", -1}, {3, 7, "rbPeriodicDays", "", "3", 7},
        {200, 30, "rbPeriodicDays", "", "1", 11},
    };
    for (const Case& k : kCases) {
        auto c = mavletControls();
        updatePeriodicTestSettings(k.days, k.hours, *c);
        EXPECT_TRUE(c->checked(k.radio)) << k.days << "/" << k.hours;
        EXPECT_EQ(c->text("txtPeriodicEveryHours"), k.everyHours);
        EXPECT_EQ(c->text("txtPeriodicEveryDays"), k.everyDays);
        EXPECT_EQ(c->index("cmbPeriodicHour"), k.hourIndex);
    }
}

TEST(MavletSections, KeyIdCellProgramsOrRemovesAKey) {
    MavletWindowFixture w(3);
    w.c->setText("lblKeyId1", "");           // removed: the first 8 bytes cleared
    w.c->setText("lblKeyId2", "0A0B0C0D0E0F");  // programmed from a file
    w.c->setText("lblKeyId3", "nonsense");   // ignored
    auto m = std::make_unique<ConfigMavlet>(*w.main);
    ASSERT_TRUE(saveSections(*m, w.saveEnv(), *w.c));
    EXPECT_EQ(m->Keys[0].Used, 0);
    EXPECT_EQ(m->Keys[0].After, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m->Keys[0].Name)), "Front") << "the name stays";
    EXPECT_EQ(m->Keys[1].Used, 1);
    EXPECT_EQ(keyIdText(m->Keys[1]), "0A0B0C0D0E0F");
    EXPECT_EQ(m->Keys[1].Id[0], 0x0F);
    EXPECT_EQ(m->Keys[2].Used, 0);
}

} // namespace
