// The main-window timers: read watchdog, write pacing and retry, follow-ups, change blink and
// status polling, driven by fake time.
#include "fake_pump.h"

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

using C = PageStateCode;

namespace {
int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}
} // namespace

TEST(MainTimers, EveryTimerHasAnExplicitInterval) {
    EXPECT_EQ(timerDef(TimerId::Pump).intervalMs, 100);
    EXPECT_EQ(timerDef(TimerId::Blink).intervalMs, 500);
    for (const TimerDef& s : timerDefs()) EXPECT_GT(s.intervalMs, 0) << s.name;
    for (TimerId id : {TimerId::ReadWatchdog, TimerId::WritePacing, TimerId::FollowUp, TimerId::ClockRefresh,
                       TimerId::RequestBusy})
        EXPECT_TRUE(timerDef(id).singleShot) << timerDef(id).name;
}

TEST(ReadWatchdog, RereadsThreeTimesThenFails) {
    PumpRig rig;
    rig.rec().DeviceCode = 7;
    rig.state.testHIDcount = 3;
    rig.timers.start(TimerId::ReadWatchdog, 3000);  // identification sent
    rig.run(3000 + 3 * 2000 - 1);
    EXPECT_EQ(count(rig.services.sent, "getdatadump\r"), 3);
    EXPECT_TRUE(rig.view.messages.empty());
    EXPECT_EQ(rig.rec().StateChanged, 0);
    rig.run(1);
    EXPECT_EQ(count(rig.services.sent, "getdatadump\r"), 3);
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.messages[0].title, "Error");
    EXPECT_EQ(rig.view.messages[0].text, "Timeout: Failed to read data. Please try again.");
    EXPECT_EQ(rig.rec().PageState, toInt(C::ReadError));
    EXPECT_EQ(rig.state.testHIDcount, 3);
    EXPECT_FALSE(rig.timers.isActive(TimerId::ReadWatchdog));
}

TEST(ReadWatchdog, OtherDevicesFailAtTheFirstExpiry) {
    PumpRig rig;
    rig.rec().DeviceCode = 10;
    rig.view.pageShown = false;  // no message without a page
    rig.timers.start(TimerId::ReadWatchdog, 2000);
    rig.run(2000);
    EXPECT_TRUE(rig.services.sent.empty());
    EXPECT_TRUE(rig.view.messages.empty());
    EXPECT_EQ(rig.rec().PageState, toInt(C::ReadError));
}

TEST(ReadWatchdog, ARereadThatCannotBeSentFailsAtOnce) {
    PumpRig rig;
    rig.rec().DeviceCode = 14;
    rig.services.sendOk = false;
    rig.timers.start(TimerId::ReadWatchdog, 2000);
    rig.run(2000);
    EXPECT_EQ(rig.rec().PageState, toInt(C::ReadError));
    EXPECT_FALSE(rig.timers.isActive(TimerId::ReadWatchdog));
}

TEST(WritePacing, UnacknowledgedWriteIsRetriedOnceAt50ms) {
    PumpRig rig;
    rig.state.FlagReadOrWrite = 2;
    rig.timers.start(TimerId::WritePacing, 2000);
    rig.run(2000);
    EXPECT_EQ(rig.state.writeDelay, 50);
    EXPECT_EQ(count(rig.services.calls, "retryWrite"), 1);
    EXPECT_EQ(rig.rec().StateChanged, 0);
    rig.timers.start(TimerId::WritePacing, 2000);  // the retried write arms it again
    rig.run(2000);
    EXPECT_EQ(count(rig.services.calls, "retryWrite"), 1);
    EXPECT_EQ(rig.state.writeDelay, 18);
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.messages[0].text, "Timeout: Unable to write data.");
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusText, " >> Write ERROR");
}

TEST(WritePacing, BlocksGoOutEvery500msThenTheMissingAckFails) {
    PumpRig rig;
    rig.state.FlagReadOrWrite = 3;
    rig.rec().WriteProtocol = 0;
    rig.rec().ProgressMax = 3;
    rig.state.writeBuffer = {"DSC:a\r", "DSC:b\r", "DSC:c\r"};
    rig.timers.start(TimerId::WritePacing, 500);
    rig.run(500);
    EXPECT_EQ(rig.services.sent, std::vector<std::string>{"DSC:a\r"});
    EXPECT_EQ(rig.rec().ProgressValue, 1);
    rig.run(1000);
    EXPECT_EQ(rig.services.sent.size(), 3u);
    EXPECT_EQ(rig.rec().ProgressValue, 3);
    EXPECT_EQ(rig.rec().StateChanged, 0);
    rig.run(500);
    EXPECT_EQ(rig.rec().PageState, toInt(C::WriteError));
}

TEST(WritePacing, ABlockThatCannotBeSentDropsTheQueue) {
    PumpRig rig;
    rig.state.FlagReadOrWrite = 3;
    rig.rec().WriteProtocol = 1;
    rig.state.writeBuffer = {"icfg1\r", "icfg2\r"};
    rig.services.sendOk = false;
    rig.timers.start(TimerId::WritePacing, 500);
    rig.run(500);
    EXPECT_TRUE(rig.state.writeBuffer.empty());
    EXPECT_EQ(rig.rec().PageState, toInt(C::WriteError));
}

TEST(WritePacing, BlockedActionsResume) {
    PumpRig rig;
    rig.state.FlagReadOrWrite = 1;
    rig.rec().BlockedAction = 1;
    rig.timers.start(TimerId::WritePacing, 500);
    rig.run(500);
    EXPECT_EQ(rig.services.sent, std::vector<std::string>{"getdatadump\r"});
    EXPECT_EQ(rig.rec().ReshowAfterRead, 1);
    EXPECT_TRUE(rig.state.ProceedFromStartHidEnabled);
    EXPECT_EQ(rig.timers.interval(TimerId::ReadWatchdog), 2000);
    EXPECT_EQ(rig.rec().BlockedAction, 0);

    PumpRig write;
    write.state.FlagReadOrWrite = 3;
    write.rec().BlockedAction = 2;
    write.timers.start(TimerId::WritePacing, 500);
    write.run(500);
    EXPECT_EQ(write.services.sent, std::vector<std::string>{"writeiapbuf\r"});
    EXPECT_TRUE(write.timers.isActive(TimerId::WritePacing));
    EXPECT_EQ(write.timers.interval(TimerId::WritePacing), 2000);

    PumpRig ibutton;  // the Talvane iButton pre-command: the write runs
    ibutton.state.FlagReadOrWrite = 18;
    ibutton.timers.start(TimerId::WritePacing, 500);
    ibutton.run(500);
    EXPECT_EQ(ibutton.state.FlagReadOrWrite, 0);
    EXPECT_TRUE(ibutton.services.has("runWrite"));
}

struct BlinkCase {
    bool connected;
    int before;
    bool checkedBefore;
    int after;
    bool checkedAfter;
};
constexpr BlinkCase kBlink[] = {
    {true, 1, false, 1, true}, {true, 1, true, 1, false}, {true, 2, true, 0, false},
    {true, 3, true, 2, false}, {true, 7, true, 0, false}, {false, 1, true, 0, false},
};

TEST(ChangeBlink, StateMachine) {
    for (const BlinkCase& c : kBlink) {
        PumpRig rig;
        rig.rec().ConnState = c.connected ? 1 : 2;
        rig.state.ValueChangeAuto = c.before;
        rig.view.writeChecked = c.checkedBefore;
        rig.mainTimers.timer11_Tick();
        EXPECT_EQ(rig.state.ValueChangeAuto, c.after) << c.before;
        EXPECT_EQ(rig.view.writeChecked, c.checkedAfter) << c.before;
    }
}

TEST(ChangeBlink, FreshPageSettlesOverTwoTicksThenBlinksAfterAChange) {
    PumpRig rig;
    rig.rec().ConnState = 1;
    rig.state.ValueChangeAuto = 3;
    rig.timers.start(TimerId::Blink, 500);
    rig.run(1000);
    EXPECT_EQ(rig.state.ValueChangeAuto, 0);
    rig.pump.ValueChanged();
    rig.run(500);
    EXPECT_TRUE(rig.view.writeChecked);
    rig.run(500);
    EXPECT_FALSE(rig.view.writeChecked);
}

TEST(KeepAliveAndClock, UptimeStopsWhenTheSendFailsAndClockIsOneShot) {
    PumpRig rig;
    rig.timers.start(TimerId::Ini, 1000);
    rig.run(2000);
    EXPECT_EQ(count(rig.services.sent, "uptime\r"), 2);
    rig.services.sendOk = false;
    rig.run(3000);
    EXPECT_EQ(count(rig.services.sent, "uptime\r"), 3);
    EXPECT_FALSE(rig.timers.isActive(TimerId::Ini));

    rig.timers.start(TimerId::ClockRefresh, 60000);
    rig.run(180000);
    EXPECT_EQ(count(rig.services.sent, "clock\r"), 1);

    rig.state.FlagReadOrWrite = 9;
    rig.timers.start(TimerId::RequestBusy, 500);
    rig.run(1000);
    EXPECT_EQ(count(rig.services.calls, "proceed:9"), 1);
}

struct PollCase {
    const char* name;
    std::uint8_t device;
    int layout;
    std::vector<PollTab> tabs;
    int rows;
    bool wizard;
    const char* sends;       // nullptr = nothing sent
    const char* call;        // service call expected, nullptr = none
};

TEST(StatusPolling, FirstMatchingRowActs) {
    using T = PollTab;
    const PollCase cases[] = {
        {"yarlo voice calls", 15, 6, {T::VoiceCallsSettings}, 0, false, "GetGSMsigmal\r", nullptr},
        {"old yarlo", 15, 5, {T::VoiceCallsSettings}, 0, false, nullptr, nullptr},
        {"yarlo ms", 15, 11, {T::SystemParameters}, 0, false, "msstatus\r", nullptr},
        {"zerkin any layout", 22, 0, {T::SystemParameters}, 0, false, "msstatus\r", nullptr},
        {"velmora wireless tab wins", 6, 0, {T::WirelessDeviceManagement, T::ZonesWirelessDevices}, 3, false,
         nullptr, "wirelessPoll"},
        {"velmora zones with rows", 6, 0, {T::ZonesWirelessDevices}, 3, false, "zstatus\r", nullptr},
        {"velmora zones empty", 6, 0, {T::ZonesWirelessDevices}, 0, false, nullptr, nullptr},
        {"wizard silences the rest", 16, 0, {T::ZonesWirelessDevices}, 3, true, nullptr, nullptr},
        {"sokira temperature", 16, 0, {T::PeripheralTemperatureSensor}, 0, false, "Temp\r", nullptr},
        {"tundel main settings", 19, 0, {T::MainSettings, T::SystemManagement}, 0, false, "EXTCOMAND=7\r", nullptr},
        {"morvik keypads", 7, 0, {T::Keyboards}, 0, false, nullptr, "keypadStatus"},
        {"talvane zones layout 3", 14, 3, {T::Zones}, 0, false, "zstatus\r", nullptr},
        {"talvane zones layout 2 empty", 14, 2, {T::Zones}, 0, false, nullptr, nullptr},
        {"talvane temperatures", 14, 12, {T::PeripheralTemperatureSensors}, 0, false, "gettemps\r", nullptr},
        {"talvane temperatures too new", 14, 13, {T::PeripheralTemperatureSensors}, 0, false, nullptr, nullptr},
        {"talvane thermostat", 14, 13, {T::ThermostatOptions, T::Zones}, 0, false, nullptr, "wirelessPoll"},
        {"lorvik polls nothing", 9, 0, {T::MainSettings}, 0, false, nullptr, nullptr},
    };
    for (const PollCase& c : cases) {
        SCOPED_TRACE(c.name);
        PumpRig rig;
        rig.rec().ConnState = 1;
        rig.rec().DeviceCode = c.device;
        rig.rec().LayoutIndex = c.layout;
        rig.rec().WizardActive = c.wizard;
        rig.services.tabs = {c.tabs.begin(), c.tabs.end()};
        rig.services.wirelessRows = c.rows;
        rig.mainTimers.AutoRequestTimer_Tick();
        if (c.sends) EXPECT_EQ(rig.services.sent, std::vector<std::string>{c.sends});
        else EXPECT_TRUE(rig.services.sent.empty());
        if (c.call) EXPECT_EQ(rig.services.calls, std::vector<std::string>{c.call});
        else EXPECT_TRUE(rig.services.calls.empty());
    }
}

TEST(StatusPolling, ServiceModeAndWizardRows) {
    PumpRig rig;
    rig.rec().ConnState = 1;
    rig.rec().DeviceCode = 19;
    rig.services.tabs = {PollTab::SystemManagement};
    rig.mainTimers.AutoRequestTimer_Tick();
    EXPECT_TRUE(rig.services.sent.empty());
    rig.services.serviceGroup = true;
    rig.mainTimers.AutoRequestTimer_Tick();
    EXPECT_EQ(rig.services.sent, std::vector<std::string>{"getservicemodestatus\r"});

    rig.services.sent.clear();
    rig.rec().WizardActive = 1;
    rig.services.wizardExt = true;
    rig.services.gsmByte = true;
    rig.mainTimers.AutoRequestTimer_Tick();
    EXPECT_EQ(rig.services.sent, std::vector<std::string>{"EXTCOMAND=7\r"});
    rig.services.wizardWireless = true;  // the wizard's wireless needs come first
    rig.mainTimers.AutoRequestTimer_Tick();
    EXPECT_TRUE(rig.services.has("wirelessPoll:wizard"));
}

TEST(StatusPolling, SilentWhileLockedBusyOrRemoteAndStopsWhenGone) {
    PumpRig rig;
    rig.rec().ConnState = 1;
    rig.rec().DeviceCode = 15;
    rig.rec().LayoutIndex = 11;
    rig.services.tabs = {PollTab::SystemParameters};
    rig.timers.start(TimerId::AutoRequest, 1000);
    rig.rec().ConfigLockTimeout = 1;
    rig.run(1000);
    rig.rec().ConfigLockTimeout = 0;
    rig.state.isTarvikActive = false;
    rig.run(1000);
    rig.state.isTarvikActive = true;
    rig.state.SelectedDevicePage = 1;
    rig.run(1000);
    EXPECT_TRUE(rig.services.sent.empty());
    rig.state.SelectedDevicePage = 0;
    rig.run(1000);
    EXPECT_EQ(rig.services.sent.size(), 1u);
    rig.services.present = false;
    rig.run(1000);
    EXPECT_FALSE(rig.timers.isActive(TimerId::AutoRequest));
    EXPECT_EQ(rig.services.sent.size(), 1u);
}

TEST(FollowUps, MorvikRevisionSequenceEndsInReadOk) {
    PumpRig rig;
    rig.rec().DeviceCode = 7;
    rig.state.FlAdditionalMod = 1;
    rig.timers.start(TimerId::FollowUp, 200);
    rig.run(200 * 5);
    EXPECT_EQ(rig.services.sent, (std::vector<std::string>{"devrevision:3\r", "devrevision:0\r", "devrevision:1\r",
                                                            "devrevision:2\r"}));
    EXPECT_EQ(fieldText(rig.rec().ModuleRevisions[0]), "0");
    EXPECT_EQ(fieldText(rig.rec().ModuleRevisions[10]), "0.0");
    EXPECT_EQ(rig.rec().PageState, toInt(C::ReadOk));
    EXPECT_TRUE(rig.services.has("showRevisions"));
    EXPECT_FALSE(rig.timers.isActive(TimerId::FollowUp));
    EXPECT_EQ(rig.state.FlAdditionalMod, 0);
}

TEST(FollowUps, FailedSendRepeatsTheStep) {
    PumpRig rig;
    rig.rec().DeviceCode = 14;
    rig.state.FlAdditionalMod = 2;
    rig.services.sendOk = false;
    rig.timers.start(TimerId::FollowUp, 200);
    rig.run(400);
    EXPECT_EQ(rig.services.sent, (std::vector<std::string>{"devrevision:0\r", "devrevision:0\r"}));
    EXPECT_EQ(rig.state.FlAdditionalMod, 2);
}

TEST(FollowUps, NewTalvaneChecksVoiceFilesThenCrovanStatus) {
    PumpRig rig;
    rig.rec().DeviceCode = 14;
    rig.rec().LayoutIndex = 9;
    rig.state.FlAdditionalMod = 5;
    rig.timers.start(TimerId::FollowUp, 200);
    rig.run(200);
    EXPECT_TRUE(rig.services.has("voiceFiles"));
    EXPECT_EQ(rig.timers.interval(TimerId::FollowUp), 1000);
    rig.run(1000);
    EXPECT_EQ(rig.services.sent, std::vector<std::string>{"getcrovanstatus\r"});
    rig.run(200);
    EXPECT_EQ(rig.rec().PageState, toInt(C::ReadOk));
}

TEST(FollowUps, TundelStartsTheAutomaticFirmwareCheckOncePerConnection) {
    PumpRig rig;
    rig.rec().ConnState = 1;
    rig.rec().DeviceCode = 19;
    rig.rec().LayoutIndex = 7;
    setFieldText(rig.rec().FwVersionText, "V3.07.11");
    for (int round = 0; round < 2; ++round) {
        rig.state.FlAdditionalMod = 1;
        rig.timers.start(TimerId::FollowUp, 200);
        rig.run(400);
    }
    EXPECT_EQ(count(rig.services.sent, "rfmasterstatus\r"), 2);
    EXPECT_EQ(count(rig.services.calls, "fwAutoCheck:Tundel:V3.07.11"), 1);
    EXPECT_TRUE(rig.state.AutoCheckingFw);
    rig.rec().ConnState = 2;  // reconnected: checks again
    rig.mainTimers.timer11_Tick();
    rig.rec().ConnState = 1;
    rig.state.FlAdditionalMod = 1;
    rig.timers.start(TimerId::FollowUp, 200);
    rig.run(400);
    EXPECT_EQ(count(rig.services.calls, "fwAutoCheck:Tundel:V3.07.11"), 2);
}

TEST(FollowUps, RequestTimeOutAndTemperatureSensor) {
    PumpRig rig;
    rig.state.FlagReadOrWrite = 5;
    rig.timers.start(TimerId::FollowUp, 3000);
    rig.run(3000);
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.messages[0].text, "Failed to read/write data to device: Device is not responding.");
    EXPECT_EQ(rig.rec().PageState, toInt(C::Abandoned));
    EXPECT_TRUE(rig.services.has("disposeLog"));

    PumpRig sensor;
    sensor.state.FlAddingTempSensor = 4;
    sensor.timers.start(TimerId::FollowUp, 3000);
    sensor.run(3000);
    EXPECT_EQ(sensor.state.FlAddingTempSensor, 0);
    EXPECT_EQ(sensor.rec().ReadPurpose, 1);
    EXPECT_EQ(sensor.services.sent, std::vector<std::string>{"getdatadump\r"});
    EXPECT_TRUE(sensor.timers.isActive(TimerId::ReadWatchdog));
}

TEST(FollowUps, CommunicatorDataLogGoesToACsvFile) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    PumpRig rig;
    rig.rec().DeviceCode = 15;
    rig.state.FlAdditionalMod = 1;
    rig.services.dataLog = {"a;1", "b;2"};
    rig.mainTimers.setNow([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6)); });
    rig.timers.start(TimerId::FollowUp, 500);
    rig.run(500);
    QFile f(dir.path() + "/Log Files/log_2026.03.04_05.06.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "a;1\r\nb;2\r\n");
    EXPECT_EQ(rig.rec().PageState, toInt(C::LogCsvCreated));
}

TEST(FollowUps, ADataLogThatCannotBeWrittenWholeIsAnErrorAndNoFile) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    QDir().mkpath(dir.path() + "/Log Files");
    PumpRig rig;
    rig.rec().DeviceCode = 15;
    rig.rec().PageState = 0;
    rig.state.FlAdditionalMod = 1;
    rig.services.dataLog = {QString(300, 'a'), "b;2"};
    rig.mainTimers.setNow([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6)); });
    rig.timers.start(TimerId::FollowUp, 500);
    {
        FileSizeLimit limit(100); // the file stops half-way
        ASSERT_TRUE(limit.active());
        rig.run(500);
    }
    EXPECT_TRUE(QDir(dir.path() + "/Log Files").entryList(QDir::Files).isEmpty());
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.messages[0].title, "Error");
    EXPECT_NE(rig.rec().PageState, toInt(C::LogCsvCreated));
}
