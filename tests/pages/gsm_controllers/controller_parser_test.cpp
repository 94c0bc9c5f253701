/*
 * Exercises the controller parser in two ways: by handing it single answer lines, and by running
 * whole reads against a simulated device. A hand-fed line goes straight into the parser, and its
 * effects are read back from the USB record, the link's timers, the fake hosts, the view's
 * counters and the commands that reached the device. Password and clock prompts are answered by
 * calling the callback that a fake has kept. The order of the checks matters, because sent()
 * empties the list of received commands.
 */
#include "controller_rig.h"

#include "devsim/models/sarnet_model.h"
#include "devsim/models/vitrol_model.h"
#include "pages/gsm_controllers/sarnet_versions.h"

#include <gtest/gtest.h>

namespace {

// The parser fed by hand: the simulated Vitrol records what it gets and answers nothing.
class ControllerParserTest : public ::testing::Test {
protected:
    ControllerRig rig;
    DevicePageRecord& rec = rig.rec();
    FakePageHost& host = rig.host;
    FakeControllerView& view = rig.view;

    void SetUp() override {
        rig.link.device().setFailure(devsim::Failure::NoAnswer);
        rig.sent();  // what the link sends by itself when the device appears
        // Code 10 is the one the rig's model reports and is registered under. With the page code
        // equal to it the device's own page is open; a page code of 0 stands for the start page.
        rec.DeviceCode = 10;
        rec.PageDeviceCode = 10;
        rec.ConnState = 1;
        // Differs from the factory password 3333, so the expected commands show which of the two
        // was sent.
        rig.usb().FirstPassHID = "4321";
    }
    void feed(const QByteArray& line) { rig.feed(line); }
    void feed(const QByteArrayList& lines) {
        for (const auto& l : lines) feed(l);
    }
    QByteArrayList sent() { return rig.sent(); }
    // The default marker is one the parser accepts; passing 0 gives a dump of the right size that
    // is refused as corrupted.
    static QByteArray image(int size, std::uint32_t marker = 0xAA553322u) { return devsim::patternImage(size, marker); }
};

// An identification line selects the layout row from its version, stores it in the record and
// starts the read at once. For example 11.5.3 gives row 7, even though that line carries no device
// name.
TEST_F(ControllerParserTest, IdentificationPicksTheRowAndReadsWithThePassword) {
    struct Case {
        QByteArray line;
        int row;
    } cases[] = {{"Vitrol V11.8.1\n", 10}, {" V11.5.3\n", 7}, {"Vitrol V11.2.4\n", 3}};
    for (const Case& c : cases) {
        feed(c.line);
        EXPECT_EQ(rec.LayoutIndex, c.row) << c.line.constData();
        EXPECT_EQ(sent(), QByteArrayList{"getdata:4321"}) << c.line.constData();
        EXPECT_EQ(rig.link.interval(TimerId::ReadWatchdog), 2000);
        EXPECT_TRUE(rig.link.active(TimerId::ReadWatchdog));
        EXPECT_EQ(host.startPageName, "Vitrol");
    }
    // Holds the version from the last line fed in the loop.
    EXPECT_EQ(host.startPageFw, "11.2.4");
}

// A version that maps to no row must not lead to a getdata command, since there would be no layout
// to decode the answer with. The cases cover an unlisted minor version, another major version and
// text that is not a number.
TEST_F(ControllerParserTest, UnsupportedVersionsStartNoRead) {
    for (const char* line : {"Vitrol V11.4.1\n", "Vitrol V21.3.0\n", "Vitrol Vx.y\n"}) {
        host.messages.clear();
        feed(line);
        EXPECT_TRUE(sent().isEmpty()) << line;
        ASSERT_EQ(host.messages.size(), 1u) << line;
        EXPECT_EQ(host.messages[0].text, "Version Not supported!!!");
    }
    // With the page hidden the same text goes to the start page instead of a message box.
    host.pageShown = false;
    feed("Vitrol V11.4.1\n");
    EXPECT_EQ(host.startPage.back(), "Version Not supported!!!");
}

// Follows the retry flag through its whole cycle. The first refusal sends 3333 without asking and
// sets the flag to 1; the second finds it set and opens the prompt. The flag outlives the prompt,
// so the next refusal asks again at once, until a dump announcement puts it back to 0.
TEST_F(ControllerParserTest, FirstRefusalRetriesWithTheFactoryPasswordThenPrompts) {
    feed("getdata:wrong psw\n");
    EXPECT_EQ(sent(), QByteArrayList{"getdata:3333"});
    EXPECT_TRUE(host.prompts.empty());
    EXPECT_EQ(rig.parser->flagCheckPsw(), 1u);

    feed("getdata:wrong psw\n");
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(host.prompts.size(), 1u);
    const PasswordPrompt& p = host.prompts[0];
    EXPECT_EQ(p.title, "Security Request");
    EXPECT_EQ(p.message, "Please provide SMS Password");
    EXPECT_EQ(p.firstPrefill, "3333");
    EXPECT_EQ(p.iconPath, "Resources/Pictures/warning_icon.png");
    // Calling the kept callback plays the user's answer; the command that was refused is sent
    // again with the new password.
    host.pendingPrompt(PasswordAnswer{"4321", {}});
    EXPECT_EQ(sent(), QByteArrayList{"getdata:4321"});

    // A missing password prompts with the information icon; a new dump allows one retry again.
    feed("getdata:psw\n");
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(host.prompts[1].iconPath, "Resources/Pictures/info_icon.png");
    // The announcement proves the password was accepted, which is why the automatic retry becomes
    // available again.
    feed("Max index=300\n");
    EXPECT_EQ(rig.parser->flagCheckPsw(), 0u);
    feed("getdata:psw\n");
    EXPECT_EQ(sent(), QByteArrayList{"getdata:3333"});
}

// On the start page the second refusal opens no prompt. It is remembered in the record as
// PasswordPending, and the question is put when the configuration is opened.
TEST_F(ControllerParserTest, SecondRefusalFromTheStartPageWaitsForOpenConfiguration) {
    rec.PageDeviceCode = 0;
    feed("getdata:wrong psw\n");
    // Drops the factory retry from the list, so the last check sees just the command sent after
    // the prompt.
    sent();
    feed("getdata:wrong psw\n");
    EXPECT_TRUE(host.prompts.empty());
    EXPECT_EQ(rec.PasswordPending, 1);
    EXPECT_EQ(rec.PasswordLength, 4);
    EXPECT_EQ(rig.link.host.startPageMessages.value(0), "Security Request");
    // The start page's Open Configuration asks and continues with the controller's own command.
    rig.usb().OpeningUsbConfig();
    // This prompt comes from the link's own host, not from the page host that the parser prompts
    // through.
    ASSERT_EQ(rig.link.host.prompts.size(), 1);
    EXPECT_EQ(rig.link.host.prompts[0].request, "Please provide SMS Password");
    rig.usb().passwordPromptContinue("4321", {});
    EXPECT_EQ(sent(), QByteArrayList{"getdata:4321"});
}

// The factory retry belongs to getdata alone. Here the first refusal prompts, and the answer must
// repeat the command that was refused, with the new password in it.
TEST_F(ControllerParserTest, PasswordAnswersOfOtherCommandsAlwaysPromptAndRepeatTheirCommand) {
    struct Case {
        QByteArray answer;
        int pending;
        QByteArray repeated;  // empty: a users-database seam repeats it
        bool warning;
    } cases[] = {
        {"writeconfig:wrong psw\n", usb::kActNone, "writeconfig:5555", true},
        {"writeconfig:psw\n", usb::kActNone, "writeconfig:5555", false},
        {"ropen:wrong psw\n", usb::kActEventLogRead, "ropen:5555,system.log", true},
        {"ropen:psw\n", usb::kActDiagLogRead, "ropen:5555,diag_log.log", false},
        {"ropen:psw\n", usb::kActUsersDbRead, "", false},
        {"writeparam:wrong psw\n", usb::kActNone, "", true},
    };
    for (const Case& c : cases) {
        host.prompts.clear();
        // The ropen answers do not say which file was asked for, so the pending action decides
        // what is repeated: the event log, the diagnostic log or the users database.
        rig.usb().FlagReadOrWrite = c.pending;
        feed(c.answer);
        ASSERT_EQ(host.prompts.size(), 1u) << c.answer.constData();
        EXPECT_EQ(host.prompts[0].iconPath.contains("warning"), c.warning) << c.answer.constData();
        EXPECT_TRUE(sent().isEmpty()) << "no factory retry for " << c.answer.constData();
        host.pendingPrompt(PasswordAnswer{"5555", {}});
        const QByteArrayList again = sent();
        EXPECT_EQ(again, c.repeated.isEmpty() ? QByteArrayList{} : QByteArrayList{c.repeated}) << c.answer.constData();
    }
    // One read from the ropen case without a repeated command and one write from the writeparam
    // case; both go through the view instead of the parser sending a line.
    EXPECT_EQ(view.dbReads, 1);
    EXPECT_EQ(view.dbWrites, 1);
    // None of these answers may use up the retry that getdata relies on.
    EXPECT_EQ(rig.parser->flagCheckPsw(), 0u);
}

// Closing the prompt arrives as an empty optional. Nothing is sent, the main settings tab is
// selected and the link's host is told it is idle again.
TEST_F(ControllerParserTest, ClosingThePromptEndsTheOperationOnMainSettings) {
    feed("writeconfig:wrong psw\n");
    host.pendingPrompt(std::nullopt);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(view.mainTabSelections, 1);
    // Reads the last idle call, because the operation may have reported other states before it.
    EXPECT_EQ(rig.link.host.idleCalls.value(rig.link.host.idleCalls.size() - 1), true);
}

TEST_F(ControllerParserTest, APromptedPasswordACommandCannotCarryIsAskedAgain) {
    feed("getdata:psw\n");
    feed("getdata:psw\n");
    ASSERT_EQ(host.prompts.size(), 1u);
    // Removes the factory retry caused by the first refusal.
    sent();
    // Four characters long, yet refused: commands such as ropen use the comma to separate the
    // password from the file name.
    host.pendingPrompt(PasswordAnswer{"12,4", {}});
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(host.shownText("It is necessarry to use 4-digit SMS Password."));
    ASSERT_EQ(host.prompts.size(), 2u);
    // Letters are accepted, although the message speaks of digits.
    host.pendingPrompt(PasswordAnswer{"ab12", {}});
    EXPECT_EQ(sent(), QByteArrayList{"getdata:ab12"});
}

// Feeds a full dump line by line. The announcement prepares the record and the last chunk triggers
// the copy for the row already in LayoutIndex; a successful copy is then followed by the clock
// question.
TEST_F(ControllerParserTest, AnnouncementAndCompleteDumpRunTheRowCopyAndAskTheClock) {
    rec.LayoutIndex = 7;
    rec.PasswordPending = 1;
    const QByteArray img = image(495);
    const QByteArrayList lines = ControllerRig::dumpLines(img);
    feed(lines[0]);
    // Progress counts hex characters, two for each byte: 495 bytes give 990.
    EXPECT_EQ(rec.ProgressMax, 990);
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadingSettings));
    EXPECT_EQ(rec.PasswordPending, 0);
    // The announcement lengthens the watchdog from the 2000 ms used while waiting for the first
    // answer.
    EXPECT_EQ(rig.link.interval(TimerId::ReadWatchdog), 5000);
    for (qsizetype i = 1; i < lines.size(); ++i) feed(lines[i]);
    EXPECT_EQ(rig.model.copies, QList<int>{7});
    EXPECT_EQ(rig.model.copied, img);
    EXPECT_EQ(rec.ConfigPresent, 1);
    EXPECT_EQ(view.managers, 1);
    EXPECT_FALSE(host.languageMenus);
    EXPECT_EQ(sent(), QByteArrayList{"getclockstatus"});

    // A non-zero result from the model turns a complete dump into a read error, and the clock and
    // language questions must not follow.
    rig.model.copyResult = 1;  // a size the row refuses
    feed(lines);
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
    EXPECT_TRUE(sent().isEmpty());
}

// A damaged dump ends the read where the damage is noticed: error state, one message, watchdog
// stopped, no new getdata. The model must not see the data in these cases.
TEST_F(ControllerParserTest, BrokenDumpsFailAtOnceWithoutARead) {
    struct Case {
        const char* what;
        QByteArrayList lines;
        QString message;
    };
    QByteArrayList shortDump = ControllerRig::dumpLines(image(495));
    // Entry 0 is the announcement, so entry 3 is the chunk with index 2; the announced size stays
    // at 495 bytes.
    shortDump.removeAt(3);
    const QString failed = "Failed to read data. Please try again.";
    const Case cases[] = {
        {"wrong marker", ControllerRig::dumpLines(image(495, 0)), failed + " Config structure is corrupted"},
        {"missing chunk", shortDump, failed},
        {"oversize announcement", {"Max index=20481\n"}, failed + " Config structure is corrupted"},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        rig.link.host.messages.clear();
        // Cleared so that the error state seen below belongs to this case and not to the one
        // before.
        rec.PageState = 0;
        feed(c.lines);
        EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError)) << c.what;
        ASSERT_EQ(rig.link.host.messages.size(), 1) << c.what;
        EXPECT_EQ(rig.link.host.messages[0].text, c.message) << c.what;
        EXPECT_EQ(rig.link.host.messages[0].title, "Error") << c.what;
        EXPECT_TRUE(sent().isEmpty()) << c.what << ": no re-read";
        EXPECT_FALSE(rig.link.active(TimerId::ReadWatchdog)) << c.what;
    }
    EXPECT_TRUE(rig.model.copies.isEmpty());
}

// Covers input that looks like a dump but must not reach the model or the collected hex text.
TEST_F(ControllerParserTest, SmallImagesAndStrayChunksAreNeverDecoded) {
    // The dump itself is complete and well formed; its size alone keeps it from being copied.
    feed(ControllerRig::dumpLines(image(256)));
    EXPECT_TRUE(rig.model.copies.isEmpty());
    // A chunk index past the announced image and a chunk of the wrong length are ignored.
    feed("Max index=20480\n");
    // 20480 bytes are 40960 hex characters. Chunk 1137 starts at 1137 * 36 = 40932, which leaves
    // room for 28, so 36 characters would run 8 past the end.
    feed("hidcf:1137:" + QByteArray(36, 'A') + "\n");
    EXPECT_EQ(rig.usb().dumpReader().hexCount(), 0);
    feed("Max index=495\n");
    // 495 bytes need 28 chunks, the last with index 27, so this index lies far outside the image.
    feed("hidcf:1137:" + QByteArray(36, 'A') + "\n");
    EXPECT_EQ(rig.usb().dumpReader().hexCount(), 0);
    EXPECT_TRUE(rig.model.copies.isEmpty());
}

// The language question waits for the clock. A non-zero status goes straight on to it, a status of
// 0 asks the user first, and a line without a value does nothing.
TEST_F(ControllerParserTest, ClockStatusAndLanguageFollowARead) {
    feed("clockstatus:3\n");
    EXPECT_EQ(view.clockPrompts, 0);
    EXPECT_EQ(sent(), QByteArrayList{"getlanguage"});
    feed("clockstatus\n");
    EXPECT_TRUE(sent().isEmpty());

    feed("clockstatus:0\n");
    ASSERT_EQ(view.clockPrompts, 1);
    EXPECT_TRUE(sent().isEmpty());
    view.pendingClock(std::nullopt);  // Skip
    EXPECT_EQ(view.mainTabSelections, 1);
    EXPECT_EQ(sent(), QByteArrayList{"getlanguage"});
    feed("clockstatus:0\n");
    // The clock is set before the language list is requested, with the date and time joined as
    // shown in the expected command.
    view.pendingClock(ClockEntry{2026, 12, 24, 18, 30});
    EXPECT_EQ(sent(), (QByteArrayList{"setclock2026.12.24 18:30", "getlanguage"}));

    feed("language:lt,ru\n");
    // The list is kept with its leading colon.
    EXPECT_EQ(fieldText(rec.SmsLanguageList), ":lt,ru");
    EXPECT_EQ(view.languageRefreshes, 1);
    EXPECT_EQ(view.afterLanguage, 0);  // the cloud-server replacement is the shared parser's
}

// A write is one command followed by waiting: the host is set busy and the pacing timer runs until
// the device's success line arrives.
TEST_F(ControllerParserTest, WriteRunsThroughTheDeviceAnswers) {
    rig.parser->HIDHolmira_WriteSettings();
    EXPECT_EQ(sent(), QByteArrayList{"writeconfig:4321"});
    EXPECT_EQ(rig.link.interval(TimerId::WritePacing), 5000);
    EXPECT_EQ(rig.link.host.idleCalls.value(0), false);
    // The stored password is changed on purpose. After a successful write it must be taken from
    // the settings just written, so 9876 has to replace it.
    rig.usb().FirstPassHID = "0000";
    rig.model.mainPassword = "9876";
    feed("Irasem Sekmingai\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
    EXPECT_EQ(rig.usb().FirstPassHID, "9876");
    EXPECT_EQ(rig.link.host.valueChangeAuto, 3);
    EXPECT_FALSE(rig.link.active(TimerId::WritePacing));
}

// Every log command takes the stored password and starts the follow-up timer with its own delay.
// The read commands also set the pending action, which later tells the two ropen answers apart.
TEST_F(ControllerParserTest, LogCommandsCarryThePasswordAndTheirTimers) {
    struct Case {
        void (ControllerParser::*command)();
        QByteArray line;
        int followUpMs;
        // A value of -1 means the pending action is not checked for this command.
        int pending;
    } cases[] = {
        {&ControllerParser::GetLogHIDVitrol, "ropen:4321,system.log", 10000, usb::kActEventLogRead},
        {&ControllerParser::ClearLogHIDVitrol, "clearlog:4321", 15000, -1},
        {&ControllerParser::GetDiagnosticLogJastel, "ropen:4321,diag_log.log", 10000, usb::kActDiagLogRead},
        {&ControllerParser::ClearDiagnosticLogJastel, "diag_log_clear:4321", 90000, -1},
    };
    for (const Case& c : cases) {
        rig.usb().FlagReadOrWrite = usb::kActNone;
        (rig.parser.get()->*c.command)();
        EXPECT_EQ(sent(), QByteArrayList{c.line});
        EXPECT_EQ(rig.link.interval(TimerId::FollowUp), c.followUpMs) << c.line.constData();
        if (c.pending >= 0) {
            EXPECT_EQ(rig.usb().FlagReadOrWrite, c.pending) << c.line.constData();
        }
    }
    // A stored password with a separator is never put into a command.
    rig.usb().FirstPassHID = "1,2\r";
    // With a comma in the password the device would split the command in the wrong place, so
    // nothing is sent.
    rig.parser->GetLogHIDVitrol();
    EXPECT_TRUE(sent().isEmpty());
}

// With the remote record selected, the same five calls must bypass the USB device and end up in
// the view.
TEST_F(ControllerParserTest, TheRemotePageGoesToTheRemoteRequests) {
    host.selectedPage = kRemoteRecord;
    rig.parser->HIDHolmira_WriteSettings();
    rig.parser->GetLogHIDVitrol();
    rig.parser->ClearLogHIDVitrol();
    rig.parser->GetDiagnosticLogJastel();
    rig.parser->ClearDiagnosticLogJastel();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(view.remoteWrites, 1);
    // The pairs are clear and diagnostic, in the order of the four log calls above.
    EXPECT_EQ(view.remoteLogs, (QList<QPair<bool, bool>>{{false, false}, {true, false}, {false, true}, {true, true}}));
}

// Under the Pemalo variant these identifications belong to none of the families it serves, so it
// reports the wrong selection and starts no read.
TEST(ControllerSharedParser, AnotherFamilysIdentificationIsTheWrongSelection) {
    ControllerRig rig(ControllerParser::Variant::Pemalo);
    rig.link.device().setFailure(devsim::Failure::NoAnswer);
    rig.sent();
    // Started by hand because no read is running; otherwise the check after the loop could not
    // show that the parser stops it.
    rig.link.usbLink->timers().start(TimerId::ReadWatchdog, 2000);
    for (const char* line : {"Lorvik V9.1.0\n", "Ostrel V7.16.3\n", "Wendar V1.2.3\n"}) {
        rig.host.messages.clear();
        rig.feed(line);
        ASSERT_EQ(rig.host.messages.size(), 1u) << line;
        EXPECT_EQ(rig.host.messages[0].text, "Error!! Wrong Tarvik selection for connected device.");
        EXPECT_EQ(rig.host.messages[0].title, "Error");
    }
    EXPECT_FALSE(rig.link.active(TimerId::ReadWatchdog));
    EXPECT_TRUE(rig.sent().isEmpty());
}

// Against the simulated Vitrol: the read from identification to the language list, every line as
// the device gets it, and the connection log never holding the password.
TEST(ControllerSimRead, ReadFromIdentificationToLanguages) {
    ControllerRig rig;
    rig.rec().PageDeviceCode = 10;
    auto& vitrol = static_cast<devsim::VitrolModel&>(rig.link.device().model());
    // A status of 0 makes the parser ask for the clock, so the run covers that prompt as well.
    vitrol.clockStatus = 0;
    rig.usb().ReadSettingsFromDevice();
    rig.link.settle();
    // "getdata:" with the stored password is refused, the factory one too: the prompt.
    ASSERT_EQ(rig.host.prompts.size(), 1u);
    rig.host.pendingPrompt(PasswordAnswer{"4321", {}});
    rig.link.settle();
    ASSERT_EQ(rig.view.clockPrompts, 1);
    rig.view.pendingClock(std::nullopt);
    rig.link.settle();
    // The full conversation in order. Skipping the clock leaves no setclock line between the last
    // two commands.
    EXPECT_EQ(rig.link.commands(), (QByteArrayList{"getvertion", "getdata:1111", "getdata:3333", "getdata:4321",
                                                   "getclockstatus", "getlanguage"}));
    EXPECT_EQ(rig.model.copies, QList<int>{10});
    EXPECT_EQ(rig.model.copied, devsim::vitrolConfiguredImage(10));
    EXPECT_EQ(fieldText(rig.rec().SmsLanguageList), ":lt,ru,en");
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
    const QString log = rig.link.link->logLines.join('\n');
    // Passwords are masked in the commands, while the refusal text in the device's answers has to
    // stay readable.
    EXPECT_FALSE(log.contains("4321")) << log.toStdString();
    EXPECT_FALSE(log.contains("3333"));
    EXPECT_TRUE(log.contains("getdata:***"));
    EXPECT_TRUE(log.contains("getdata:wrong psw"));
}

} // namespace

namespace {

// The two-output controllers with their real version parsers and a recording read copy.
class FakeSarnetModel : public ControllerModel {
public:
    explicit FakeSarnetModel(int code) : code_(code) {}
    QList<int> copies;
    QByteArray copied;
    int uDatabaseEnabled = -1, modified = -1;
    // Both pointers must be set before a read runs, because readCopy uses them without checking.
    DevicePageRecord* record = nullptr;
    const std::uint8_t* receiveArea = nullptr;
    int deviceCode() const override { return code_; }
    QString displayName() const override { return code_ == 21 ? QStringLiteral("Jastel") : QStringLiteral("Sarnet"); }
    // The version parser follows the model's code, so one class can stand in for both families.
    bool versionParser(std::string_view answer, DevicePageRecord& r) override {
        return code_ == 21 ? VersionParserJastel(answer, r, true, uDatabaseEnabled, modified)
                           : VersionParserSarnet(answer, r, true, uDatabaseEnabled, modified);
    }
    int readCopy(int row) override {
        copies << row;
        // QByteArray copies the bytes, so a later read into the receive area does not change what
        // was recorded.
        copied = QByteArray(reinterpret_cast<const char*>(receiveArea), record->AnnouncedSize);
        return 0;
    }
    QString mainSmsPassword() const override { return QStringLiteral("4321"); }

private:
    int code_;
};

// Nubero identifies under its own name and is read as a Sarnet; a 12.0 Sarnet reads the C10
// image; a Jastel_2G is a Jastel with its variant; each read ends with the language list handed
// to the page (where the cloud-server replacement runs).
TEST(ControllerSimRead, SarnetNuberoAndJastelAnswersReachTheirModels) {
    struct Case {
        const char* sim;
        // The code of the model that must get the dump, and the row expected for it. The row need
        // not equal the image's layout number: the 12.0 case expects row 11 with image 10.
        int code, row;
        QByteArray image;
        const char* shown;
    } cases[] = {
        {"nubero", 13, 13, devsim::sarnetConfiguredImage(13), "Sarnet"},
        {"sarnet-12.0", 13, 11, devsim::sarnetConfiguredImage(10), "Sarnet"},
        {"jastel-2g", 21, 2, devsim::jastelConfiguredImage(1), "Jastel 2G"},
    };
    for (const Case& c : cases) {
        usbtest::LinkRig link(devsim::createSimModel(c.sim));
        FakePageHost host;
        FakeControllerView view;
        FakeSarnetModel sarnet(13), jastel(21);
        // Both models look at the same record and receive area, so the recorded copies alone show
        // which one the parser chose.
        for (FakeSarnetModel* m : {&sarnet, &jastel}) {
            m->record = &link.rec();
            m->receiveArea = link.buf->ReceiveArea;
        }
        ControllerParser parser(ControllerParser::Variant::Pemalo, *link.usbLink, host, view);
        parser.addModel(sarnet);
        parser.addModel(jastel);
        // Both codes lead to the same parser, which holds both models and picks one from the
        // identification.
        for (int code : {13, 21}) registerControllerParser(*link.usbLink, parser, code, nullptr, nullptr);
        link.rec().PageDeviceCode = std::uint8_t(c.code);
        link.usbLink->ReadSettingsFromDevice();
        link.settle();
        ASSERT_EQ(host.prompts.size(), 1u) << c.sim;
        host.pendingPrompt(PasswordAnswer{"4321", {}});
        link.settle();
        FakeSarnetModel& m = c.code == 21 ? jastel : sarnet;
        EXPECT_EQ(link.rec().DeviceCode, c.code) << c.sim;
        // Exactly one copy, for the expected row, on the model that matches the code.
        EXPECT_EQ(m.copies, QList<int>{c.row}) << c.sim;
        EXPECT_EQ(m.copied, c.image) << c.sim;
        // The Pemalo variant passes the language list on to the page, where the hand-fed Holmira
        // test expects 0 here.
        EXPECT_EQ(view.afterLanguage, 1) << c.sim;
        EXPECT_EQ(host.startPageName, c.shown) << c.sim;
        EXPECT_TRUE(link.commands().contains("getlanguage")) << c.sim;
    }
}

} // namespace
