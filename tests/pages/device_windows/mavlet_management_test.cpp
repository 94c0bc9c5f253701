/*
 * Drives MavletManagement through MavletHarness and checks reading, status lines, polling and
 * commands by what the recording view, page host, dialog and simulated device saw. Most tests call
 * read first, so that version, layout and settings are in place. They then either feed a line
 * straight to the parser or call a command and let run deliver the device's answers. Counts of
 * sent lines are mostly compared with a number taken just before, since read itself has already
 * sent some.
 */
#include "mavlet_harness.h"

#include "pages/device_windows/mavlet_layouts.h"

#include <gtest/gtest.h>

namespace {

TEST(MavletRead, EveryLayoutIsReadAfterTheStartedLine) {
    struct Case {
        const char* model;
        int layout, size;
    };
    // The model name sets the firmware the simulator plays; the layout must follow from its
    // version answer alone.
    const Case kCases[] = {{"mavlet", 4, 988}, {"mavlet-3.1", 3, 988}, {"mavlet-3.0", 2, 984},
                           {"mavlet-2.0", 1, 668}, {"mavlet-1.0", 0, 616}};
    for (const Case& c : kCases) {
        MavletHarness h(c.model);
        h.read();
        EXPECT_EQ(h.sentStarting("getvertion").size(), 2) << "asked again after \"Mavlet STARTED\"";
        EXPECT_EQ(h.mavlet->VertionIndex, c.layout) << c.model;
        EXPECT_EQ(h.view.layout, c.layout);
        EXPECT_EQ(h.view.clockCorrection, c.layout == 0) << "1.0.5 is below build 8";
        // Fatal, because the checks after it make sense only once the settings have reached the
        // view.
        ASSERT_EQ(h.view.loads, 1) << c.model << ": " << h.messageTexts().join("; ").toStdString();
        EXPECT_EQ(h.mavlet->ConfigDydis(), c.size);
        EXPECT_EQ(h.rec().ConfigPresent, 1);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(h.view.controls->OutputName)), "Heating");
        // Only the layout 0 model has its clock without waiting for a modem state.
        EXPECT_EQ(h.mavlet->fClockONifState, c.layout != 0);
        // Read + Write leaves the device's image as it was.
        const QByteArray before = h.device.image;
        h.mavlet->StartWritingDevConfig();
        h.run(3000);
        EXPECT_EQ(h.device.writesCommitted, 1) << c.model << ": " << h.messageTexts().join("; ").toStdString();
        EXPECT_EQ(h.device.image, before) << c.model;
        // The image goes out in blocks of 16 bytes, rounded up: 988 gives 1003 / 16 = 62 lines and
        // 616 gives 631 / 16 = 39.
        EXPECT_EQ(h.sentStarting("PFW:").size(), (c.size + 15) / 16);
        EXPECT_TRUE(h.host.messages.empty()) << h.messageTexts().join("; ").toStdString();
    }
}

TEST(MavletRead, ACorruptedImageShowsTheMavletText) {
    MavletHarness h;
    // Must be set before the read, so that the device already answers with the bad image.
    h.device.setFailure(devsim::Failure::BadCrc);
    h.read();
    // Ends the test if no message came, since the next lines index the first one.
    ASSERT_GE(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].text, "Config is corrupted");
    EXPECT_EQ(h.host.messages[0].title, "Error");
    EXPECT_EQ(h.view.loads, 0);
}

TEST(MavletStatus, NineFieldsHideTheSystemStatusElevenGiveInputThreeFromBitTwo) {
    MavletHarness h;
    h.read();
    h.view.settings.layout = 4;
    // Millivolts are shown as volts with three decimals, so 12500 becomes 12.500 V. The sixth
    // field is the modem state and the seventh the battery percentage, where 80 selects picture 4.
    h.feed("IN_OUT:12500,3300,0,2,3,2,80,12600,12000\r\n");
    ASSERT_TRUE(h.view.inOut);
    EXPECT_FALSE(h.view.inOut->systemStatusShown);
    EXPECT_EQ(h.view.inOut->input1Value, "12.500 V");
    EXPECT_EQ(h.view.inOut->batteryPicture, 4);
    EXPECT_EQ(h.view.inOut->modem.text, "Modem Ready");
    // The last field is 4, binary 100, so only bit 2 is set and only input 3 shows as active. The
    // -1 and the x in the voltage fields both end as N/A.
    h.feed("IN_OUT:12500,3300,0,2,3,1,9,-1,x,0,4\r\n");
    EXPECT_TRUE(h.view.inOut->systemStatusShown);
    EXPECT_EQ(h.view.inOut->systemStatus, "Armed");
    EXPECT_EQ(h.view.inOut->inputActive, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(h.view.inOut->batteryPicture, 0);
    EXPECT_EQ(h.view.inOut->batteryTip, "9%");
    EXPECT_EQ(h.view.inOut->batteryVoltage, "N/A");
    EXPECT_EQ(h.view.inOut->auxVoltage, "N/A") << "an unreadable field stays -1";
    // Fewer than nine fields: nothing shown.
    h.view.inOut.reset();
    // The display was cleared just before, so anything found in it now could come only from this
    // short line.
    h.feed("IN_OUT:1,2,3,4,5,6,7,8\r\n");
    EXPECT_FALSE(h.view.inOut);
}

TEST(MavletStatus, ModemStateGrantsTheClock) {
    struct Case {
        const char* model;
        const char* modem;
        bool clock;
    };
    // On the newer model only modem state 2 enables the clock; on the 1.0 model state 1 is enough,
    // as it does not wait for the modem.
    const Case kCases[] = {{"mavlet", "1", false}, {"mavlet", "2", true}, {"mavlet", "0", false},
                           {"mavlet-1.0", "1", true}};
    for (const Case& c : kCases) {
        MavletHarness h(c.model);
        h.read();
        // Cleared by hand because the read may already have enabled it, which would hide what the
        // fed line does.
        h.mavlet->fClockIsEnabled = false;
        h.feed(QByteArray("IN_OUT:1,2,0,2,3,") + c.modem + ",50,1,1\r\n");
        EXPECT_EQ(h.mavlet->fClockIsEnabled, c.clock) << c.model << " modem " << c.modem;
    }
}

TEST(MavletStatus, PdThirtyOpensTheExtendDialogOnce) {
    MavletHarness h;
    h.read();
    // The sixth field is 0, modem off; the counter that follows must then be shown as dashes and
    // ask for nothing.
    h.feed("IN_OUT:1,2,0,2,3,0,50,1,1\r\n");
    h.feed("PD=30\r\n");
    EXPECT_EQ(h.view.extendOpened, 0) << "the modem is shown off";
    EXPECT_EQ(h.view.pd.value(h.view.pd.size() - 1), "--");
    h.feed("IN_OUT:1,2,0,2,3,1,50,1,1\r\n");
    h.feed("PD=31\r\n");
    EXPECT_EQ(h.view.pd.last(), "31");
    h.feed("PD=30\r\n");
    // The longer spelling is the same counter. It opens no second dialog because ExtendRequestForm
    // is still 1.
    h.feed("PDcounter=30\r\n");
    EXPECT_EQ(h.view.extendOpened, 1) << "a second one while it is open opens no other";
    EXPECT_EQ(h.mavlet->ExtendRequestForm, 1);
    h.mavlet->SendExtendRequest();
    EXPECT_EQ(h.sent.last(), "PDcounterAdd\r");
    EXPECT_EQ(h.model().pdCounterAdds, 1);
    // Reports the dialog as closed; until this happens, further counters of 30 are not allowed to
    // open one.
    h.mavlet->ExtendRequestFormChanged(0);
    h.feed("PD=30\r\n");
    EXPECT_EQ(h.view.extendOpened, 2);
    h.feed("PD=-5\r\n");
    // Too large for a 32-bit int, so the conversion has to fail cleanly instead of wrapping to
    // some valid count.
    h.feed("PD=99999999999\r\n");
    EXPECT_EQ(h.view.extendOpened, 2) << "out-of-range counters are ignored";
}

TEST(MavletStatus, TemperatureRowsAndNewSensors) {
    MavletHarness h;
    h.read();
    // The index counts from 0 and ends at 7, so 9 and -1 lie outside on either side; the third
    // line has a valid index but no number.
    h.feed("temp_s[9]:215\r\n");
    h.feed("temp_s[-1]:215\r\n");
    h.feed("temp_s[0]:abc\r\n");
    EXPECT_EQ(h.view.temperatures, (std::array<int, 9>{})) << "rows outside 0..7 and bad values are ignored";
    const int reads = h.sentStarting("getdatadump").size();
    // A reading on row 3 shown as "Not used": the answer for row 8 starts a read.
    h.feed("temp_s[2]:215\r\n");
    // Index 7 is the last row and closes the round: the decision to read again is made here, not
    // at row 3. The value -850 is passed on in tenths without conversion.
    h.feed("temp_s[7]:-850\r\n");
    EXPECT_EQ(h.view.temperatures[3], 215);
    EXPECT_EQ(h.view.temperatures[8], -850);
    h.run(50);
    EXPECT_EQ(h.sentStarting("getdatadump").size(), reads + 1);
    // After a read, the request that follows it does not start another.
    h.mavlet->IsConfigDisabled = true;
    h.feed("temp_s[2]:215\r\n");
    h.feed("temp_s[7]:-850\r\n");
    h.run(50);
    EXPECT_FALSE(h.mavlet->IsConfigDisabled);
    EXPECT_EQ(h.sentStarting("getdatadump").size(), reads + 1);
}

TEST(MavletPoll, BacksOffWhileTheLinkIsDown) {
    MavletHarness h;
    h.read();
    h.run(100);
    // A baseline taken after the read has settled, so the following counts show only the periodic
    // polls.
    const int polls = h.sentStarting("IN_OUTStatus").size();
    h.run(5000);
    EXPECT_EQ(h.sentStarting("IN_OUTStatus").size(), polls + 1) << "every 5 s while the link is up";
    h.connected = false;
    // The tick at 5 s counts, three more 500 ms apart; the fourth sends (and fails): no more ticks.
    h.run(8000);
    // The ticks fall at 5000, 5500, 6000 and 6500 ms, well within the 8000 run. The fourth resets
    // the count, and its failed send leaves the timer stopped.
    EXPECT_EQ(h.mavlet->fConnectionQueqe, 0);
    EXPECT_FALSE(h.mavlet->AutoRequestTimer().isActive());
    h.connected = true;
    h.run(20000);
    // The harness does not record refused lines, so the count is unchanged by the failed attempt;
    // the link coming back does not restart the timer by itself.
    EXPECT_EQ(h.sentStarting("IN_OUTStatus").size(), polls + 1) << "the poll stopped";

    // A second harness with a fresh poll, for a link that returns before the attempts are used up.
    MavletHarness k;
    k.read();
    k.run(100);
    k.connected = false;
    k.run(5000);  // the first tick while down
    EXPECT_EQ(k.mavlet->fConnectionQueqe, 1);
    EXPECT_EQ(k.mavlet->AutoRequestTimer().interval(), 500);
    k.run(500);
    EXPECT_EQ(k.mavlet->fConnectionQueqe, 2);
    k.connected = true;  // back before the fourth: the count resets and the poll goes on
    k.run(500);
    EXPECT_EQ(k.mavlet->fConnectionQueqe, 0);
    // The short interval applies only during the outage; one tick with the link up restores 5 s.
    EXPECT_EQ(k.mavlet->AutoRequestTimer().interval(), 5000);
}

TEST(MavletCommands, BatteryTestShowsVoltageAndResistance) {
    struct Case {
        int mv, milliohm;
        const char* last;
    };
    // One battery that passes and one that does not. Voltage and resistance change together, so
    // the table shows both final texts but not the limit of either value.
    const Case kCases[] = {{12650, 850, "Battery is replaced successfully and ready to use."},
                           {11900, 1600, "It is necessary to clear battery contacts/holders!!!"}};
    for (const Case& c : kCases) {
        MavletHarness h;
        h.read();
        h.model().batteryMv = c.mv;
        h.model().batteryMilliOhm = c.milliohm;
        h.mavlet->batteryTest();
        // The page state changes as soon as the command is given, before the device has answered.
        EXPECT_EQ(h.rec().PageState, int(PageStateCode::TestingBattery));
        h.run(50);
        EXPECT_EQ(h.rec().PageState, int(PageStateCode::BatteryTestDone));
        ASSERT_EQ(h.host.messages.size(), 1u);
        EXPECT_EQ(h.host.messages[0].title, "Information");
        // Both values come in thousandths: 12650 is shown as 12.650 V and 850 as 0.850 Ohm.
        EXPECT_EQ(h.host.messages[0].text, QStringLiteral("Battery Voltage: %1 V\nBattery Resistance: %2 Ohm\n%3")
                                               .arg(c.mv / 1000.0, 0, 'f', 3)
                                               .arg(c.milliohm / 1000.0, 0, 'f', 3)
                                               .arg(c.last));
        // The flag must be down again, because it decides whether later V1 and IR lines are taken
        // as test results.
        EXPECT_FALSE(h.mavlet->WaitingBattteryCheck);
    }
    // Outside a test the values are not taken.
    MavletHarness h;
    h.read();
    h.feed("V1=12000\r\n");
    h.feed("IR=500\r\n");
    // The value -1 means that no voltage has been measured.
    EXPECT_EQ(h.mavlet->BatteryVoltage, -1);
    EXPECT_TRUE(h.host.messages.empty());
}

TEST(MavletCommands, OutputTimerModemLogAndKeys) {
    MavletHarness h;
    h.read();
    h.mavlet->outputButton(true, true, "abc");
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].text, "Provided duration is corrupted");
    EXPECT_TRUE(h.sentStarting("OUT_").isEmpty());
    h.mavlet->outputButton(true, true, "30");
    // Switching off ignores the duration text, so 30 is given here and the line still carries 0.
    h.mavlet->outputButton(false, false, "30");
    EXPECT_EQ(h.sentStarting("OUT_"), (QList<QByteArray>{"OUT_ON:30\r", "OUT_OFF:0\r"}));
    h.mavlet->modemButton(false);
    EXPECT_FALSE(h.model().modemOn);
    h.mavlet->clearEventLog();
    // Status 3 stands while the clearing is pending, and the device's answer brings it back to 0.
    EXPECT_EQ(h.mavlet->ActiveStatus, 3);
    h.run(50);
    EXPECT_EQ(h.mavlet->ActiveStatus, 0);
    EXPECT_EQ(h.rec().PageState, int(PageStateCode::LogClearOk));
    h.mavlet->keyProgramming(true);
    h.run(10);
    EXPECT_EQ(h.view.keyProgramming.last(), "Programming Mode will be stopped in 99 seconds");
    h.mavlet->keyProgramming(false);
    h.run(10);
    EXPECT_EQ(h.view.keyProgramming.last(), "");
    h.feed("KEY_CONF:FULL\r\n");
    EXPECT_EQ(h.host.messages.back().text, "Can not add new iButton key");
    const int reads = h.sentStarting("getdatadump").size();
    // A key number instead of FULL means the key was stored, so the settings are read again to
    // pick it up.
    h.feed("KEY_CONF:3\r\n");
    h.run(50);
    EXPECT_EQ(h.sentStarting("getdatadump").size(), reads + 1);
    // Replace needs a sensor of the list; "No.n" sends n - 1 and opens the dialog.
    for (const char* choice : {"", "N/A", "No.9", "No.x"}) {
        // The refused choices cover an empty text, a sensor marked N/A, a number above 8 and one
        // that is no number; none may send a line or open the dialog.
        h.mavlet->replaceSensor(choice);
        EXPECT_EQ(h.host.messages.back().text, "Please select specified temperature sensor to proceed.") << choice;
    }
    EXPECT_EQ(h.dialog.opened, 0);
    EXPECT_TRUE(h.sentStarting("replacetemp").isEmpty());
    h.mavlet->replaceSensor("No.2");
    EXPECT_EQ(h.sentStarting("replacetemp"), QList<QByteArray>{"replacetemp:1\r"});
    ASSERT_EQ(h.dialog.opened, 1);
    EXPECT_EQ(h.mavlet->sensorReplaceState, 1);
    // Counted before time moves, so the read that follows the device's success shows as exactly
    // one more.
    const int rereads = int(h.sentStarting("getdatadump").size());
    h.run(100);
    EXPECT_EQ(h.mavlet->sensorReplaceState, 2) << "the device found one";
    EXPECT_EQ(int(h.sentStarting("getdatadump").size()), rereads + 1);
    // Done, then no answer: the failure after 2000 ms; the close box tells the device to stop.
    h.model().replace = devsim::MavletModel::Replace::Silent;
    h.mavlet->replaceSensor("No.8");
    EXPECT_EQ(h.sentStarting("replacetemp").last(), "replacetemp:7\r");
    h.dialog.pressDone();
    // One millisecond short of the limit and then just past it: state 4 must hold until then, and
    // the failure has to arrive around 2000 ms, neither early nor late.
    h.run(1999);
    EXPECT_EQ(h.mavlet->sensorReplaceState, 4);
    h.run(2);
    EXPECT_EQ(h.mavlet->sensorReplaceState, 0);
    EXPECT_EQ(h.host.messages.back().text, "Failed to add new temperature sensor.");
    h.mavlet->replaceSensor("No.1");
    h.dialog.cancel();
    // 255 takes the place of the sensor index, which otherwise runs from 0 to 7, and ends the
    // search on the device.
    EXPECT_EQ(h.sentStarting("replacetemp").last(), "replacetemp:255\r");
    EXPECT_EQ(h.mavlet->sensorReplaceState, 0);
}

TEST(MavletStatus, ShockStateCountsDownItsRefresh) {
    MavletHarness h;
    h.read();
    // State 1 is the alarm, 3 shakes in 10 seconds, next refresh in 2 seconds. The counter works
    // in tenths of a second, so 2 becomes 20.
    h.feed("SHOCK_STATE:1:3-10;2\r\n");
    ASSERT_EQ(h.view.shockStates.size(), 1);
    EXPECT_EQ(h.view.shockStates[0], "State: ALARM - registered 3 shakes in last 10 seconds");
    EXPECT_EQ(h.mavlet->TimerForShockRefresh, 20);
    h.run(1000);
    EXPECT_EQ(h.view.shockRefresh.last(), "Refresh: in ~1 seconds");
    // Together 2500 ms have passed, more than the announced 2 seconds; the counter must stop at 0
    // and switch its timer off rather than run below zero.
    h.run(1500);
    EXPECT_EQ(h.mavlet->TimerForShockRefresh, 0);
    EXPECT_FALSE(h.mavlet->ShockTimer().isActive());
    h.feed("SHOCK_STATE:0:3-x;2\r\n");
    EXPECT_EQ(h.view.shockStates.size(), 1) << "a malformed state is ignored";
}

} // namespace
