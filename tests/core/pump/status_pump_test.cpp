// Ordering rules of the pump, progress, firmware questions and the busy switch.
#include "fake_pump.h"

#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <tuple>

using C = PageStateCode;

TEST(StatusPump, ActionCodePostedThenOverwrittenStillActs) {
    PumpRig rig;
    postPageState(rig.rec(), C::RereadAfterAdd);
    postPageState(rig.rec(), C::ReadingSettings);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.services.sent, std::vector<std::string>{"getdatadump\r"});
    EXPECT_EQ(rig.rec().ReadPurpose, 2);
    EXPECT_EQ(rig.view.statusText, " >> Reading Settings...");  // the later code is shown
}

TEST(StatusPump, QuestionPostedThenOverwrittenIsStillAsked) {
    PumpRig rig;
    postPageState(rig.rec(), C::FwUpgradeRecommended);
    postPageState(rig.rec(), C::Dashes);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.questions.size(), 1u);
}

TEST(StatusPump, DisplayOnlyCodesShowTheLaterOne) {
    PumpRig rig;
    postPageState(rig.rec(), C::WritingSettings);
    postPageState(rig.rec(), C::AddingWireless);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusText, " >> Adding Wireless device ...");
    EXPECT_EQ(rig.view.log[0].size(), 1u);
}

TEST(StatusPump, RereadPostedTwiceStartsOneRead) {
    PumpRig rig;
    postPageState(rig.rec(), C::RereadAfterAdd);
    postPageState(rig.rec(), C::RereadAfterAdd);
    rig.pump.timer8_Tick();
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.services.sent.size(), 1u);
    EXPECT_EQ(rig.rec().PendingActionCount, 0);
}

TEST(StatusPump, AnActionCodeRunsOnceWhenItIsAlsoTheShownCode) {
    PumpRig rig;
    postPageState(rig.rec(), C::FwUpToDate);
    rig.pump.timer8_Tick();
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.messages.size(), 1u);
}

TEST(StatusPump, RepeatedPurposeEndsTheTickBeforeRecordOneAndProgress) {
    PumpRig rig;
    rig.rec().ReadPurpose = 2;
    postPageState(rig.rec(), C::RereadAfterAdd);
    postPageState(rig.rec(), C::Abandoned);  // shown after the re-read; waits with record 1
    postPageState(rig.rec(1), C::WriteOk);
    postProgress(rig.rec(), 10, 5);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.rec(1).StateChanged, 1);
    EXPECT_EQ(rig.rec().ProgressOn, 1);
    EXPECT_TRUE(rig.services.sent.empty());
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusText, " >> --");
    EXPECT_EQ(rig.rec(1).StateChanged, 0);
    EXPECT_EQ(rig.rec().ProgressOn, 0);
}

TEST(StatusPump, RecordOneTextShowsOnlyWhenItIsTheShownRecord) {
    PumpRig rig;
    postPageState(rig.rec(1), C::ReadOk);
    rig.pump.timer8_Tick();
    EXPECT_TRUE(rig.view.statusText.isEmpty());
    EXPECT_EQ(rig.view.startMsg[1], "Read OK");
    EXPECT_EQ(rig.view.configAvailable[1], 1);
    EXPECT_EQ(rig.view.log[1].size(), 1u);
    rig.state.SelectedDevicePage = 1;
    postPageState(rig.rec(1), C::ReadingSettings);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusText, " >> Reading Settings...");
    EXPECT_EQ(rig.view.configAvailable[1], 0);
}

TEST(StatusPump, CfgSavedNeverReplacesTheStartPageMessage) {
    PumpRig rig;
    rig.view.startMsg[0] = "Read OK";
    postPageState(rig.rec(), C::CfgSaved);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.startMsg[0], "Read OK");
    EXPECT_TRUE(rig.view.startWarning[0]);  // untouched
    postPageState(rig.rec(), C::CfgLoaded);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.startMsg[0], "File .cfg is uploaded successfully. ");
    EXPECT_FALSE(rig.view.startWarning[0]);
}

TEST(StatusPump, QuickStartButtonNarrowsTheStatusButton) {
    PumpRig rig;
    rig.view.quickStart = 40;
    postPageState(rig.rec(), C::ReadOk);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusWidthPx, 355);
    postPageState(rig.rec(), C::WritingSettings);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusWidthPx, 253);
}

TEST(StatusPump, ProgressAboveMaximumKeepsThePreviousValueAndMaximumIsShownOnBoth) {
    PumpRig rig;
    rig.view.progressShown = true;
    postProgress(rig.rec(), 100, 40);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.progressMax, 100);
    EXPECT_EQ(rig.view.progressValue, 40);
    EXPECT_EQ(rig.view.statusWidthPx, 293);  // narrowed while the bar is visible
    postProgress(rig.rec(), 100, 101);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.progressValue, 40);
    postProgress(rig.rec(), 100, -1);  // compared unsigned: far above
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.progressValue, 40);
    postProgress(rig.rec(), 100, 100);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.progressValue, 100);
    EXPECT_EQ(rig.view.startProgress[0], std::make_pair(100, 100));
}

TEST(StatusPump, ProgressOfTheHiddenRecordOnlyReachesItsStartPagePanel) {
    PumpRig rig;
    postProgress(rig.rec(1), 50, 10);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.progressValue, -1);
    EXPECT_EQ(rig.view.startProgress[1], std::make_pair(50, 10));
}

TEST(StatusPump, ReadDuringReflashHandsTheConfigurationBackAndStaysBusy) {
    PumpRig rig;
    rig.state.HidFirmwareIsReflashingStateId = 1;
    rig.pump.DevicePageStatus(false);
    postPageState(rig.rec(), C::ReadOk);
    rig.pump.timer8_Tick();
    EXPECT_TRUE(rig.services.has("fwLoad"));
    EXPECT_FALSE(rig.state.isTarvikActive);
    EXPECT_TRUE(rig.view.statusText.isEmpty());

    rig.services.fwOk = false;  // the configuration cannot go back: upgrade failed
    postPageState(rig.rec(), C::ReadOk);
    rig.pump.timer8_Tick();
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusText, " >> Firmware Upgrade Failed");
    EXPECT_EQ(rig.state.HidFirmwareIsReflashingStateId, 0);
    EXPECT_TRUE(rig.state.isTarvikActive);
}

TEST(StatusPump, WriteOutcomeDuringReflashPostsTheUpgradeResult) {
    for (auto [post, result] : {std::pair{C::WriteOk, C::FwUpgradeOk}, std::pair{C::WriteError, C::FwUpgradeFailed},
                                std::pair{C::ReadError, C::FwUpgradeFailed}}) {
        PumpRig rig;
        rig.state.HidFirmwareIsReflashingStateId = 1;
        postPageState(rig.rec(), post);
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.rec().PageState, toInt(result));
        EXPECT_EQ(rig.rec().StateChanged, 1);
    }
}

TEST(StatusPump, ReadOkRebuildsThePageWhenAsked) {
    PumpRig rig;
    rig.rec().ReshowAfterRead = 1;
    postPageState(rig.rec(), C::ReadOk);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.rec().ReshowAfterRead, 0);
    EXPECT_TRUE(rig.services.has("rebuildPage"));

    PumpRig fresh;  // a wireless panel still on the factory SMS password opens from the start page
    fresh.rec().DeviceCode = 16;
    fresh.view.startShown = true;
    fresh.services.factorySms = true;
    postPageState(fresh.rec(), C::ReadOk);
    fresh.pump.timer8_Tick();
    EXPECT_TRUE(fresh.services.has("rebuildPage"));
}

TEST(StatusPump, SingleItemWriteEndsWithTheModeSwitchReported) {
    for (C code : {C::WriteOk, C::WriteError}) {
        PumpRig rig;
        rig.rec().DeviceCode = 19;
        rig.rec().SingleItemWrite = 1;
        postPageState(rig.rec(), code);
        rig.pump.timer8_Tick();
        EXPECT_TRUE(rig.services.has("modeSwitchDone"));
        EXPECT_EQ(rig.rec().SingleItemWrite, 0);
    }
}

TEST(StatusPump, CloudNotificationIsShownOnceAfterWriteOk) {
    PumpRig rig;
    rig.rec().DeviceCode = 7;
    rig.state.FlShowSmartNotification = true;
    postPageState(rig.rec(), C::WriteOk);
    rig.pump.timer8_Tick();
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.messages[0].text, "It is necessary to restart device when the Cloud Services is turned off.");
    EXPECT_FALSE(rig.state.FlShowSmartNotification);
}

TEST(StatusPump, FirmwareQuestionYesStartsTheUpgrade) {
    PumpRig rig;
    rig.view.answerYes = true;
    postPageState(rig.rec(), C::FwNewAvailable);
    rig.pump.timer8_Tick();
    ASSERT_EQ(rig.view.questions.size(), 1u);
    EXPECT_EQ(rig.view.questions[0].title, "Warning");
    EXPECT_EQ(rig.view.questions[0].text, "New firmware version is available to download. Proceed?\n\n"
                                          "[Full upgrade will take up to 5 minutes]");
    EXPECT_EQ(rig.view.statusText, " >> Downloading...");
    EXPECT_TRUE(rig.view.progressShown);
    EXPECT_FALSE(rig.state.isTarvikActive);

    PumpRig failing;
    failing.view.answerYes = true;
    failing.services.fwOk = false;
    postPageState(failing.rec(), C::FwUpgradeRecommended);
    failing.pump.timer8_Tick();
    EXPECT_EQ(failing.view.statusText, " >> Firmware Upgrade Failed");
    EXPECT_TRUE(failing.state.isTarvikActive);
    EXPECT_FALSE(failing.services.has("hideWizard"));
}

TEST(StatusPump, AutomaticFirmwareCheckEndsQuietly) {
    for (C code : {C::FwValidationFailed, C::FwNewAvailable, C::FwNeedsToolUpgrade, C::FwUpToDate}) {
        PumpRig rig;
        rig.state.AutoCheckingFw = true;
        postPageState(rig.rec(), code);
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.view.statusText, " >> Read OK") << toInt(code);
        EXPECT_TRUE(rig.view.messages.empty()) << toInt(code);
        EXPECT_TRUE(rig.view.questions.empty()) << toInt(code);
        EXPECT_FALSE(rig.state.AutoCheckingFw);
    }
    PumpRig rig;  // 73 is asked even then; 75 always warns
    rig.state.AutoCheckingFw = true;
    postPageState(rig.rec(), C::FwUpgradeRecommended);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.questions.size(), 1u);
    EXPECT_EQ(rig.view.statusText, " >> Read OK");
    rig.state.AutoCheckingFw = true;
    postPageState(rig.rec(), C::FwRecommendedNeedsToolUpgrade);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(rig.view.statusText, " >> Read OK");
}

TEST(StatusPump, InstallThatCannotStartFails) {
    PumpRig rig;
    rig.services.fwOk = false;
    rig.state.ValueChangeAuto = 1;
    rig.rec().LongWrite = 1;
    postPageState(rig.rec(), C::FwInstalling);
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.statusText, " >> Firmware Install Failed");
    EXPECT_EQ(rig.state.ValueChangeAuto, 0);
    EXPECT_EQ(rig.rec().LongWrite, 0);
    EXPECT_EQ(rig.view.configAvailable[0], 0);  // 77 makes "Open Configuration" unavailable
}

TEST(StatusPump, ValueChangedMarksOnlyAConnectedUnchangedPage) {
    PumpRig rig;
    rig.pump.ValueChanged();
    EXPECT_EQ(rig.state.ValueChangeAuto, 0);
    rig.rec().ConnState = 1;
    rig.state.ValueChangeAuto = 3;  // the page is being filled
    rig.pump.ValueChanged();
    EXPECT_EQ(rig.state.ValueChangeAuto, 3);
    rig.state.ValueChangeAuto = 0;
    rig.pump.ValueChanged();
    EXPECT_EQ(rig.state.ValueChangeAuto, 1);
}

TEST(StatusPump, ProgressBarValueShowsTheWritingText) {
    PumpRig rig;
    rig.view.quickStart = 30;
    rig.pump.ProgressBarValue(200, 0, " 1/4");
    EXPECT_EQ(rig.view.statusText, " >> Writing Settings... 1/4");
    EXPECT_EQ(rig.view.statusWidthPx, 263);
    EXPECT_EQ(rig.view.progressMax, 200);
    EXPECT_EQ(rig.view.progressValue, 0);
    EXPECT_EQ(rig.view.repaints, 1);
    rig.pump.ProgressBarValue(200, 250, "");
    EXPECT_EQ(rig.view.progressValue, 0);
}

TEST(StatusPump, ReenteredTickDoesNothing) {
    // A message box inside a tick runs an event loop in which the pump timer fires again.
    struct ReenteringView : FakeView {
        StatusPump* pump = nullptr;
        bool askYesNo(const QString& t, const QString& x) override {
            pump->timer8_Tick();
            return FakeView::askYesNo(t, x);
        }
    };
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    MainWindowState st;
    ReenteringView view;
    FakeServices services;
    FakeClock clock;
    FakeTimers timers(clock);
    StatusPump pump(PumpContext{*buf, st, view, services, timers});
    view.pump = &pump;
    postPageState(buf->records[0], C::FwNewAvailable);
    postPageState(buf->records[1], C::ReadOk);
    pump.timer8_Tick();
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.startMsg[1], "Read OK");
}

TEST(StatusPump, WorkerPostingsAreHandedToTheUiThread) {
    int argc = 1;
    char arg0[] = "pump";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    std::thread worker([&] {
        postPageState(buf->records[0], C::RereadAfterAdd);
        postProgress(buf->records[0], 10, 3);
    });
    worker.join();
    EXPECT_EQ(buf->records[0].StateChanged, 0);  // nothing touched from the worker
    EXPECT_EQ(buf->records[0].ProgressOn, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(buf->records[0].StateChanged, 1);
    EXPECT_EQ(buf->records[0].PendingActionCount, 1);
    EXPECT_EQ(buf->records[0].ProgressValue, 3);
}

TEST(StatusPump, AFullActionQueueKeepsTheNewestRequests) {
    QTemporaryDir folder;  // the dropped action is written to the error log
    paths::setProgramFolder(folder.path());
    PumpRig rig;
    const C codes[] = {C::WriteOk, C::ReadOk, C::WriteError, C::ClockSet, C::ReadError, C::CfgLoaded,
                       C::SetClockError, C::ConnectionClosed, C::GprsActive, C::SettingDeviceOff};
    for (C c : codes) postPageState(rig.rec(), c);
    ASSERT_EQ(rig.rec().PendingActionCount, DevicePageRecord::kMaxPendingActions);
    EXPECT_EQ(rig.rec().PendingActions[0], toInt(C::WriteError));
    EXPECT_EQ(rig.rec().PendingActions[7], toInt(C::SettingDeviceOff));
    rig.pump.timer8_Tick();
    EXPECT_EQ(rig.view.messages.size(), 2u);  // 64 and 85 both still act
    EXPECT_EQ(rig.view.statusText, " >> Setting Device OFF");
    EXPECT_FALSE(QDir(folder.path() + "/Log Files/Errors").entryList(QDir::Files).isEmpty());
}

// A firmware outcome's box stands over its own state: the status text, the hidden progress bar
// and the idle window are in place when the message shows (the box is modal in the window).
TEST(StatusPump, FirmwareOutcomeMessagesShowOverTheirOwnState) {
    struct SeeingView : FakeView {
        std::vector<std::tuple<QString, bool, bool>> seen;  // status text, progress, interactive
        void message(const QString& title, const QString& text, MsgIcon icon) override {
            seen.emplace_back(statusText, progressShown, interactive);
            FakeView::message(title, text, icon);
        }
    };
    const struct {
        C code;
        const char* text;
    } cases[] = {
        {C::FwValidationFailed, "Firmware Validation Failed"}, {C::FwNeedsToolUpgrade, "--"},
        {C::FwRecommendedNeedsToolUpgrade, "--"},             {C::FwUpToDate, "Firmware Validation Completed"},
        {C::FwDownloadFailed, "Firmware Download Failed"},     {C::FwInstallFailed, "Firmware Install Failed"},
        {C::FwUpgradeOk, "Firmware Upgrade OK"},               {C::FwUpgradeFailed, "Firmware Upgrade Failed"},
    };
    for (const auto& c : cases) {
        SeeingView view;
        PumpRig rig;
        PumpContext ctx{*rig.buf, rig.state, view, rig.services, rig.timers};
        StatusPump pump(ctx);
        rig.rec().ConnState = 1;
        // The step before: a read with its progress bar, the window busy.
        postPageState(rig.rec(), C::ReadingSettings);
        pump.timer8_Tick();
        view.setProgressVisible(true);
        view.setInteractive(false);
        rig.state.isTarvikActive = false;
        postPageState(rig.rec(), c.code);
        pump.timer8_Tick();
        ASSERT_EQ(view.seen.size(), 1u) << c.text;
        EXPECT_EQ(std::get<0>(view.seen[0]).toStdString(), std::string(" >> ") + c.text);
        EXPECT_FALSE(std::get<1>(view.seen[0])) << c.text;
        EXPECT_TRUE(std::get<2>(view.seen[0])) << c.text;
    }
}
