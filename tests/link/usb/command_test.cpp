/*
 * Drives the USB link of a simulated panel and checks what it sends, shows and records when a
 * command is refused for a password, an armed system or another lock. In most tests the simulator
 * is silent and the test feeds answer lines into HidParserControl; the registered model parser
 * passes them to handlePasswordAnswer, whose next step depends on FlagReadOrWrite, so that flag is
 * set before the answer arrives. Outcomes are read from the commands the device received, the
 * host's prompts and messages, and the shared record. Later tests cover starting actions, starting
 * a read and losing the connection.
 */
#include "usb_test_support.h"

using usb::UsbLink;

namespace {

// A rig whose parser for a Talvane (code 14) runs the shared password handshake.
struct CommandRig : usbtest::LinkRig {
    CommandRig() : LinkRig(devsim::makeGenericModel("Talvane V11.05")) {
        // The parser captures this rig by pointer, so a CommandRig has to stay where it was built
        // while the link can still call the parser.
        usbLink->registerModelParser(14, [this](const char* t, int n) {
            usbLink->handlePasswordAnswer(std::string_view(t, n));
        });
        // The link comes up while the simulator still answers. Its traffic is then dropped, so
        // commands() starts empty and tests can compare whole lists.
        step(3);
        settle();
        link->device().clearReceived();
        // The test plays the device's answers itself unless it says otherwise.
        link->device().setFailure(devsim::Failure::NoAnswer);
    }
    // Enters at the link's parser, bypassing the device, then settles so that any reply the line
    // triggers has reached the simulator before the test looks.
    void answer(const QByteArray& line) {
        usbLink->HidParserControl(line);
        settle();
    }
};

} // namespace

TEST(PasswordHandshake, FiveFieldsOneAutomaticAnswerThenThePrompt) {
    CommandRig rig;
    rig.usbLink->FlagReadOrWrite = usb::kActRead;
    // The last three fields steer the result: 1 asks for two passwords, 6 is their length and 3
    // the attempts left. Hence two six-digit defaults go out, and the later prompt shows a second
    // box and "Remaining Attempts: 3".
    rig.answer("cfgpsw:error:1:6:3\n");
    // The remembered passwords are the four-digit defaults: the six-digit defaults are sent.
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"cfgpsw:111111;222222"}));
    EXPECT_EQ(rig.interval(TimerId::ReadWatchdog), 2000);
    EXPECT_TRUE(rig.host.prompts.isEmpty());
    rig.answer("cfgpsw:error:1:6:3\n");
    EXPECT_EQ(rig.commands().size(), 1) << "no second automatic answer";
    ASSERT_EQ(rig.host.prompts.size(), 1);
    const auto& p = rig.host.prompts[0];
    EXPECT_TRUE(p.showSecond);
    EXPECT_EQ(p.firstDefault, "111111");
    EXPECT_EQ(p.secondDefault, "222222");
    EXPECT_EQ(p.remaining, "Remaining Attempts: 3");
    EXPECT_EQ(p.title, "Security Request");
    EXPECT_EQ(p.request, "Please provide Installer's Code");
    EXPECT_EQ(rig.rec().PasswordPending, 1);
    // A third refusal opens the prompt again, never an automatic loop.
    rig.answer("cfgpsw:error:1:6:2\n");
    EXPECT_EQ(rig.commands().size(), 1);
    // Three refusals make one automatic command and two prompts.
    EXPECT_EQ(rig.host.prompts.size(), 2);
}

TEST(PasswordHandshake, OnTheStartPageTheUserContinuesThere) {
    CommandRig rig;
    rig.host.pageShown = false;
    rig.usbLink->FlagReadOrWrite = usb::kActRead;
    // With 0 in the third field and length 4, one four-digit password is wanted: the prompt has no
    // second box and offers 1111. This first refusal uses up the automatic answer; the next one
    // would prompt, but no page is shown, so it becomes a start page message.
    rig.answer("cfgpsw:error:0:4:3\n");
    rig.answer("cfgpsw:error:0:4:2\n");
    EXPECT_TRUE(rig.host.prompts.isEmpty());
    EXPECT_EQ(rig.host.startPageMessages.last(), "Security Request");
    // The start page's "Open Configuration" opens the prompt; Continue sends the password.
    rig.usbLink->OpeningUsbConfig();
    ASSERT_EQ(rig.host.prompts.size(), 1);
    EXPECT_FALSE(rig.host.prompts[0].showSecond);
    EXPECT_EQ(rig.host.prompts[0].firstDefault, "1111");
    // Drops the automatic answer sent after the first refusal, leaving only what Continue sends.
    rig.link->device().clearReceived();
    rig.usbLink->passwordPromptContinue("4321", "");
    rig.settle();
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"cfgpsw:4321"}));
    EXPECT_NE(rig.usbLink->FirstPassHID, "4321");  // remembered only once the device accepts it
    EXPECT_EQ(rig.rec().ReshowAfterRead, 1);
}

TEST(PasswordHandshake, ShortRefusalUsesTheRememberedFirstPassword) {
    CommandRig rig;
    rig.usbLink->FirstPassHID = "9876";
    // This form carries no length or attempt count, so the reply is built from FirstPassHID alone,
    // without a second password.
    rig.answer("cfgpsw:error\n");
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"cfgpsw:9876"}));
}

TEST(PasswordHandshake, CancelledPromptPostsAbandoned) {
    CommandRig rig;
    rig.usbLink->AnswerToHIDPasswordRequest("", "");
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::Abandoned));
    EXPECT_TRUE(rig.commands().isEmpty());
}

TEST(PasswordHandshake, ArmedSystemAsksToDisarmTheNamedPartitions) {
    CommandRig rig;
    rig.usbLink->FlagReadOrWrite = usb::kActRead;
    rig.host.yesNoAnswer = false;
    // Kind 2 means armed, and the last field is a bit mask of partitions: 5 is binary 101, bits 0
    // and 2, shown as partitions 1 and 3.
    rig.answer("cfgpsw:error:2:5\n");
    ASSERT_EQ(rig.host.questions.size(), 1);
    EXPECT_EQ(rig.host.questions[0], "Warning|Can not take action: System is Armed (Partition:1,3)\n\n"
                                     "Do You want to disarm system and then proceed?\n");
    // BlockedAction records what was stopped: 1 for a read here, 2 for the write in
    // OtherLockKindIsAnError.
    EXPECT_EQ(rig.rec().BlockedAction, 1);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(rig.host.startPageMessages.last(), "Config Locked: System Armed");
    rig.host.yesNoAnswer = true;
    rig.answer("cfgpsw:error:2:5\n");
    // A single entry proves that the earlier "no" requested no disarming. The mask is passed on
    // unchanged.
    EXPECT_EQ(rig.host.disarmMasks, (QList<int>{5}));
    EXPECT_TRUE(rig.usbLink->PartitionCheckStates[0] && rig.usbLink->PartitionCheckStates[2]);
    EXPECT_FALSE(rig.usbLink->PartitionCheckStates[1]);
    // An empty mask still gives printable text.
    EXPECT_EQ(usb::partitionList(0), "n/a");
}

TEST(PasswordHandshake, OtherLockKindIsAnError) {
    CommandRig rig;
    rig.usbLink->FlagReadOrWrite = usb::kActWrite;
    rig.answer("cfgpsw:error:1:0\n");
    EXPECT_EQ(rig.host.messages.last().text, "Unknown password Error. Can not proceed.");
    EXPECT_EQ(rig.rec().BlockedAction, 2);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteError));
}

TEST(PasswordHandshake, TamperClearIsResentOnceThenThePrompt) {
    CommandRig rig;
    rig.usbLink->FlagReadOrWrite = usb::kActTamperClear;
    rig.usbLink->FirstPassHID = "5555";
    rig.usbLink->SecondPassHID = "6666";
    rig.answer("cfgpsw:error:1:4:3\n");
    // For this action the automatic answer repeats the command itself with the remembered
    // passwords attached, instead of sending cfgpsw.
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"tampclear:5555;6666"}));
    rig.answer("cfgpsw:error:1:4:2\n");
    rig.answer("cfgpsw:error:1:4:1\n");
    EXPECT_EQ(rig.commands().size(), 1);
    EXPECT_EQ(rig.host.prompts.size(), 2);
}

// One row per resumed action: the record's device code and layout are inputs too, because the same
// action can map to different commands.
struct ResumeCase {
    int action;
    int deviceCode;
    int layout;
    const char* command;
};
// Rows sharing an action pin the choice of command. Reading the event log opens system.log for
// code 14 but notif.log for code 19 with layout 7; kActClearEvents1 sends plain clearevents at
// layout 10 and clearevents:1 at layout 11.
const ResumeCase kResumes[] = {
    {usb::kActRead, 14, 0, "getdatadump"},
    {usb::kActWrite, 14, 0, "writeiapbuf"},
    {usb::kActEventLogRead, 14, 0, "ropen:system.log"},
    {usb::kActEventLogRead, 19, 7, "ropen:notif.log"},
    {usb::kActWirelessListRead, 14, 0, "rfdopen"},
    {usb::kActEventLogClear, 14, 0, "clearsystemlog"},
    {usb::kActEventLogClear, 19, 8, "clearnotificationslog"},
    {usb::kActCloudId, 14, 0, "Plumet ID:"},
    {usb::kActEventListRead, 14, 0, "geteventlog"},
    {usb::kActClearEvents1, 14, 10, "clearevents"},
    {usb::kActClearEvents1, 14, 11, "clearevents:1"},
    {usb::kActClearEvents2, 14, 0, "clearevents:2"},
    {usb::kActClearEvents3, 14, 0, "clearevents:3"},
};

TEST(PasswordHandshake, PendingActionResumesAfterCfgpswOk) {
    for (const auto& c : kResumes) {
        CommandRig rig;
        rig.rec().DeviceCode = std::uint8_t(c.deviceCode);
        rig.rec().LayoutIndex = c.layout;
        // The rig registers a parser for code 14 only, so rows with code 19 need their own to
        // reach the handshake.
        rig.usbLink->registerModelParser(std::uint8_t(c.deviceCode), [&rig](const char* t, int n) {
            rig.usbLink->handlePasswordAnswer(std::string_view(t, n));
        });
        rig.usbLink->FlagReadOrWrite = c.action;
        rig.usbLink->FlagCheckPSW = true;
        rig.rec().PasswordPending = 1;
        rig.usbLink->HidParserControl("cfgpsw:ok\n");
        rig.settle(50);
        // value(0) yields an empty array when nothing was sent, so a row that fails to resume is
        // reported as a mismatch instead of indexing out of range.
        EXPECT_EQ(rig.commands().value(0), QByteArray(c.command)) << c.action;
        EXPECT_EQ(rig.rec().PasswordPending, 0);
        EXPECT_FALSE(rig.usbLink->FlagCheckPSW);
    }
}

TEST(PasswordHandshake, ResumedReadThroughTheSimulatorAfterTheWrongPasswordWasCorrected) {
    CommandRig rig;
    // Turns the silence off again, so here the simulator itself produces the refusals and the
    // final acceptance.
    rig.device().setFailure(devsim::Failure::NoAnswer, false);
    rig.device().requirePassword = true;
    rig.device().configPassword = "4321";
    rig.usbLink->FlagReadOrWrite = usb::kActRead;
    rig.usbLink->WriteToHid("getdatadump\r");
    rig.settle();
    // The automatic answer with the default is refused; the user gives the right one.
    ASSERT_EQ(rig.host.prompts.size(), 1);
    rig.usbLink->passwordPromptContinue("4321", "");
    rig.settle();
    // The whole path in order: the refused read, the automatic default, the user's password, then
    // the read sent again without a new request.
    EXPECT_EQ(rig.commands(), (QList<QByteArray>{"getdatadump", "cfgpsw:1111", "cfgpsw:4321", "getdatadump"}));
}

TEST(PendingActions, RunnerSendsTheActionsCommand) {
    CommandRig rig;
    // The check only queries the device and moves FlagReadOrWrite on to the write step, which runs
    // later.
    rig.usbLink->ProceedHidCommand(usb::kActPreWriteCheck);
    rig.settle(50);
    EXPECT_EQ(rig.commands().value(0), "getgprscfgstatus");
    EXPECT_EQ(rig.usbLink->FlagReadOrWrite, usb::kActWriteAfterCheck);
    EXPECT_EQ(rig.interval(TimerId::RequestBusy), 1000);
    EXPECT_EQ(rig.host.writesRun, 0) << "the write waits for the busy timer";
    // The test runs the second step directly instead of letting the busy timer expire.
    rig.usbLink->ProceedHidCommand(usb::kActWriteAfterCheck);
    EXPECT_EQ(rig.host.writesRun, 1);
    rig.usbLink->ProceedHidCommand(usb::kActExtendedStatus);
    rig.usbLink->ProceedHidCommand(usb::kActRead);
    rig.settle(50);
    // mid(1) skips getgprscfgstatus. A read started here opens with uptime, whereas one resumed
    // after a password sends getdatadump.
    EXPECT_EQ(rig.commands().mid(1), (QList<QByteArray>{"EXTCOMAND=5", "uptime"}));
}

TEST(ReadStart, SendsGetvertionAndArmsTheWatchdogOrPostsReadError) {
    CommandRig rig;
    EXPECT_TRUE(rig.usbLink->ReadSettingsFromDevice());
    EXPECT_EQ(rig.interval(TimerId::ReadWatchdog), 3000);
    rig.link->sim->unplug();
    // The link is stepped after the unplug so that it has registered the loss before the next read
    // is tried.
    rig.step(3);
    EXPECT_FALSE(rig.usbLink->ReadSettingsFromDevice());
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::ReadError));
}

TEST(StartPage, ConnectOverUsbAsksTheDevice) {
    CommandRig rig;
    // A non-zero code makes the reset visible: connecting forgets the old model until the device
    // reports again.
    rig.rec().DeviceCode = 14;
    rig.usbLink->OpeningUsbComManagement();
    EXPECT_EQ(rig.rec().DeviceCode, 0);
    EXPECT_TRUE(rig.usbLink->ProceedFromStartHidEnabled);
    rig.link->sim->unplug();
    rig.step(3);
    rig.usbLink->OpeningUsbComManagement();
    EXPECT_EQ(rig.host.messages.last().text, "Comunication with Board Not Set! Check connection.");
}

// A configuration lock belongs to the device that reported it: once the device is gone, the next
// one (or the same one plugged again) is read and written without waiting for the lock.
TEST(ConnectionLoss, UnpluggingClearsTheConfigurationLock) {
    // Both connection states must release the lock, and each gets a fresh rig so that the first
    // unplug cannot influence the second.
    for (int connState : {1, 2}) {
        CommandRig rig;
        rig.rec().ConnState = connState;
        rig.rec().ConfigLockTimeout = 1;
        rig.link->sim->unplug();
        rig.step(3);
        EXPECT_EQ(rig.rec().ConfigLockTimeout, 0) << connState;
    }
}
