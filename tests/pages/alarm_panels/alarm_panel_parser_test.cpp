/*
 * Feeds the parser single text lines as a panel would send them and checks what it does next:
 * commands sent, fields of the device record, timers, saved passwords and what the user is shown.
 * The fixture's device gives no answers, so a conversation moves on only when a test feeds the
 * next line. Most checks therefore come in pairs, a fed line and then the commands it caused.
 * Reading the commands also empties their list, so the order of feed() and sent() matters. Dump
 * tests build a whole configuration image, cut it into protocol lines and compare MAIN with it
 * afterwards.
 */
#include "pages/alarm_panels/alarm_panel_parser.h"

#include "fake_panel.h"
#include "pages/alarm_panels/morvik_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureMAIN_Morvik;

// The parser fed by hand: the simulated device records what it gets and answers nothing.
class ParserTest : public ::testing::Test {
protected:
    // Must stay the first member: the three references below are bound to parts of it while the
    // fixture is constructed.
    PanelRig rig;
    DevicePageRecord& rec = rig.rec();
    usb::UsbLink& link = *rig.link;
    FakePageHost& host = rig.host;

    // Silences the device first, then throws away whatever the rig has sent so far, so the first
    // sent() of a test holds only that test's commands. MAIN is zeroed to give the byte
    // comparisons a known start.
    void SetUp() override {
        rig.device().setFailure(devsim::Failure::NoAnswer);
        rig.sent();
        std::memset(rig.main.get(), 0, sizeof(M));
        rec.DeviceCode = 7;
        rec.ConnState = 1;
    }
    void feed(const QByteArray& line) { rig.parser->HidDataParserMorvik(line); }
    void feed(const QByteArrayList& lines) {
        for (const auto& l : lines) feed(l);
    }
    // Returns the commands since the previous call and forgets them. A bare call is used to drop
    // commands that a test does not care about.
    QByteArrayList sent() { return rig.sent(); }
    // Builds an image the parser accepts for the layout: a byte pattern, cleared wireless records
    // and the marker at the end. The layout must be one that has a size, because the result is
    // dereferenced unchecked.
    QByteArray image(int layout) {
        const std::size_t size = *morvikLayoutSize(layout);
        QByteArray img(qsizetype(size), '\0');
        // The pattern gives 3, 10, 17 and so on, kept below 128 by the mask: index 18 gives 129,
        // which becomes 1. It stops four bytes early to leave room for the marker.
        for (std::size_t i = 0; i + 4 < size; ++i) img[qsizetype(i)] = char((i * 7 + 3) & 0x7F);
        // Finds where this layout keeps the wireless devices and zeroes the first byte of each of
        // the 16 records, which lie 32 bytes apart. A negative offset means that the run does not
        // exist in this layout.
        for (const auto& r : morvikLayoutRuns())
            if (r.mainOffset == offsetof(M, WirelessDevices) && r.offsetIn(layout) >= 0)
                for (int e = 0; e < 16; ++e) img[qsizetype(r.offsetIn(layout) + 32 * e)] = 0;
        // The last four bytes hold the marker, low byte first. The "wrong last word" case below
        // breaks just this and the dump is refused.
        writeLe32(reinterpret_cast<std::uint8_t*>(img.data()) + size - 4, kMorvikMarker);
        return img;
    }
    // Turns an image into the lines of a dump: the size in bytes, then numbered pieces of 36 hex
    // digits, which is 18 bytes each. The last piece starts with "hiden:" in place of "hidcf:",
    // which tells the parser that the dump is over.
    static QByteArrayList dumpLines(const QByteArray& image) {
        const QByteArray hex = image.toHex().toUpper();
        QByteArrayList out{"Max index=" + QByteArray::number(image.size()) + "\n"};
        // Rounds up so that a short remainder gets its own line: 19 bytes are 38 digits, (38 + 35)
        // / 36 = 2 pieces, the second with two digits.
        const int chunks = int((hex.size() + 35) / 36);
        for (int i = 0; i < chunks; ++i)
            out << (i + 1 == chunks ? QByteArray("hiden:") : QByteArray("hidcf:")) + QByteArray::number(i) + ":" +
                       hex.mid(i * 36, 36) + "\n";
        return out;
    }
};

// The version in the answer picks the layout, here 7.16.3 gives 18, and the same line leads
// straight to the dump request guarded by a watchdog of 2000 ms.
TEST_F(ParserTest, IdentificationSelectsTheLayoutAndAsksForTheDump) {
    feed("Ostrel V7.16.3\r\n");
    EXPECT_EQ(rec.LayoutIndex, 18);
    EXPECT_EQ(host.checkDevicePageCalls, 1);
    EXPECT_EQ(host.startPageName, "Morvik");
    EXPECT_EQ(host.startPageFw, "7.16.3");
    EXPECT_EQ(link.FlagReadOrWrite, usb::kActRead);
    EXPECT_TRUE(rig.timers->isActive(TimerId::ReadWatchdog));
    EXPECT_EQ(rig.timers->interval(TimerId::ReadWatchdog), 2000);
    EXPECT_EQ(sent(), QByteArrayList{"getdatadump"});
}

TEST_F(ParserTest, UnsupportedVersionsNeverStartARead) {
    // A version outside the known ones and one that is not a number end the same way: one message
    // and no command. Messages are cleared on each pass so that the count of one belongs to the
    // current answer.
    for (const char* answer : {"Ostrel V7.17.1\n", "Ostrel V0.0.1\n", "Ostrel Vx.y.z\n"}) {
        host.messages.clear();
        feed(answer);
        EXPECT_TRUE(sent().isEmpty()) << answer;
        ASSERT_EQ(host.messages.size(), 1u) << answer;
        EXPECT_EQ(host.messages[0].text, "Version Not supported!!!");
    }
    // With no device page shown, the refusal goes to the start page text and no message box
    // appears.
    host.pageShown = false;
    host.messages.clear();
    feed("AUDIO V7.30.1\n");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.startPage.back(), "Version Not supported!!!");
}

TEST_F(ParserTest, CompleteDumpFillsMainAndStartsTheFollowUps) {
    rec.ReadPurpose = 1;
    feed("Ostrel V7.16.3\n");
    // Drops the "getdatadump" caused by the identification, so that the list checked after the
    // dump holds only the follow-up request.
    sent();
    const QByteArray img = image(18);
    feed(dumpLines(img));
    EXPECT_EQ(rec.ConfigPresent, 1);
    // In layout 18 ExitDelay comes from image offset 2816. The pattern there is 3, 10, 17, 24, so
    // a MAIN that was never filled, still all zero, cannot pass.
    EXPECT_EQ(std::memcmp(&rig.main->ExitDelay, img.constData() + 2816, 4), 0);
    EXPECT_EQ(sent(), QByteArrayList{"getlanguage"});
    EXPECT_EQ(rig.windowState.FlAdditionalMod, 1);
    EXPECT_EQ(rig.timers->interval(TimerId::FollowUp), 200);
    EXPECT_TRUE(rig.timers->isActive(TimerId::AutoRequest));
    EXPECT_EQ(rig.view.fullReads, 1);
    EXPECT_EQ(rig.sections.loads, 1);
}

TEST_F(ParserTest, ShortDumpIsReadTwiceMoreThenFails) {
    rec.LayoutIndex = 18;
    QByteArrayList lines = dumpLines(image(18));
    // Entry 0 is the size line, so entry 3 is piece number 2. The closing "hiden:" line still
    // arrives, and the parser finds 18 bytes missing at the end.
    lines.removeAt(3);
    // The first two short dumps each cause a new request, and the third ends in ReadError. The log
    // counts the repeats down, 2 and then 1.
    for (int i = 0; i < 3; ++i) feed(lines);
    EXPECT_EQ(sent(), (QByteArrayList{"getdatadump", "getdatadump"}));
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(rec.ConfigPresent, 0);
    const QString log = rig.folder.errorLog();
    EXPECT_TRUE(log.contains("Repeating read:2"));
    EXPECT_TRUE(log.contains("Repeating read:1"));
}

TEST_F(ParserTest, CorruptDumpsLeaveMainAsItWas) {
    struct Case {
        const char* what;
        QByteArray (*mangle)(QByteArray);
    };
    // Each function spoils one property. right() keeps the tail of the image, so in the two size
    // cases the marker is still in place and the size alone must cause the refusal. None of these
    // dumps is requested again, unlike one with a missing line.
    const Case kCases[] = {
        {"wrong last word", [](QByteArray i) { i[i.size() - 1] = 0x11; return i; }},
        {"size of no layout", [](QByteArray i) { return i.right(6428); }},
        {"size of another layout", [](QByteArray i) { return i.right(6340); }},
    };
    for (const auto& c : kCases) {
        rec.LayoutIndex = 18;
        rec.ReadPurpose = 1;
        rec.ConfigPresent = 0;
        // A full copy taken before the feed, because a refused dump must not change even part of
        // MAIN.
        const M before = *rig.main;
        feed(dumpLines(c.mangle(image(18))));
        EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError)) << c.what;
        EXPECT_EQ(std::memcmp(rig.main.get(), &before, sizeof(M)), 0) << c.what;
        EXPECT_EQ(rec.ConfigPresent, 0) << c.what;
        EXPECT_TRUE(sent().isEmpty()) << c.what;
    }
}

TEST_F(ParserTest, PasswordRetryOncePromptAndOnlyAnAcceptedPasswordIsRemembered) {
    link.FlagReadOrWrite = usb::kActRead;
    // The last number is the count of attempts left. The first refusal is answered by the parser
    // itself with a second pair of passwords, and only the next one opens the prompt.
    feed("cfgpsw:error:1:6:3\n");
    EXPECT_EQ(sent(), QByteArrayList{"cfgpsw:111111;222222"});
    feed("cfgpsw:error:1:6:2\n");
    ASSERT_EQ(rig.usbHost.prompts.size(), 1);
    EXPECT_TRUE(rig.usbHost.prompts[0].showSecond);
    EXPECT_EQ(rig.usbHost.prompts[0].remaining, "Remaining Attempts: 2");
    // Kept to show that a typed password is sent at once but not stored: FirstPassHID changes only
    // after "cfgpsw:ok", so a refused entry never replaces the remembered one.
    const QString before = link.FirstPassHID;
    link.passwordPromptContinue("777777", "888888");
    EXPECT_EQ(sent(), QByteArrayList{"cfgpsw:777777;888888"});
    EXPECT_EQ(link.FirstPassHID, before);
    feed("cfgpsw:error:1:6:1\n");
    EXPECT_EQ(link.FirstPassHID, before);
    link.passwordPromptContinue("999999", "888888");
    feed("cfgpsw:ok\n");
    EXPECT_EQ(link.FirstPassHID, "999999");
    EXPECT_EQ(link.SecondPassHID, "888888");
    // Only the last command is compared, since the list also holds the "cfgpsw:" line sent by the
    // second prompt answer.
    EXPECT_EQ(sent().last(), "getdatadump");
}

TEST_F(ParserTest, ArmedPanelIsDisarmedPartitionByPartitionThenReadResumes) {
    link.FlagReadOrWrite = usb::kActRead;
    link.SecondPassHID = "2580";
    rig.usbHost.yesNoAnswer = true;
    // The last number is a bit mask of armed partitions: 5 is binary 101, so partitions 1 and 3.
    // Each command is the code followed by the partition number, hence 2580 and 1 give "25801".
    feed("cfgpsw:error:2:5\n");
    ASSERT_EQ(rig.usbHost.questions.size(), 1);
    EXPECT_TRUE(rig.usbHost.questions[0].contains("Can not take action: System is Armed (Partition:1,3)"));
    // Set while the disarm loop holds back the read, and back to 0 once the last partition is done
    // and the read goes out.
    EXPECT_EQ(rec.BlockedAction, 1);
    EXPECT_EQ(sent(), QByteArrayList{"disarm:25801"});
    EXPECT_EQ(rig.timers->interval(TimerId::WritePacing), 500);
    feed("disarm:ok:0\n");
    EXPECT_EQ(sent(), QByteArrayList{"disarm:25803"});
    feed("disarm:ok:2\n");
    EXPECT_EQ(sent(), QByteArrayList{"getdatadump"});
    EXPECT_EQ(rec.ReshowAfterRead, 1);
    EXPECT_EQ(rec.BlockedAction, 0);
    EXPECT_EQ(rig.timers->interval(TimerId::ReadWatchdog), 2000);
}

TEST_F(ParserTest, DisarmLoopEndsWhateverTheDeviceEchoes) {
    link.FlagReadOrWrite = usb::kActRead;
    link.DisarmPassHID = "1234";
    rig.usbHost.yesNoAnswer = true;
    feed("cfgpsw:error:2:15\n");
    // Mask 15 means all four partitions. The echoed 9 names none of them, yet each "ok" moves the
    // loop one step, so its length depends on the mask and not on what the device repeats.
    for (int i = 0; i < 4; ++i) feed("disarm:ok:9\n");
    EXPECT_EQ(sent(), (QByteArrayList{"disarm:12341", "disarm:12342", "disarm:12343", "disarm:12344", "getdatadump"}));
    feed("disarm:ok:0\n");  // no loop waits: ignored
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ParserTest, WrongDisarmCodesStopAfterABoundedNumberOfTries) {
    link.FlagReadOrWrite = usb::kActWrite;
    link.DisarmPassHID = "0000";
    rig.usbHost.yesNoAnswer = true;
    feed("cfgpsw:error:2:1\n");
    // Each error asks for another code and gets one, so without a limit there would be 21
    // commands, the first and 20 retries. The limit counts the first command too. The stopped
    // action was a write, so the page ends in WriteError.
    for (int i = 0; i < 20; ++i) {
        host.passwordAnswers.push_back(PasswordAnswer{"1111", ""});
        feed("disarm:error:0:1\n");
    }
    EXPECT_EQ(sent().size(), AlarmPanelParser::kMaxDisarmCommands);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
    EXPECT_EQ(rec.BlockedAction, 0);
}

TEST_F(ParserTest, DisarmNeverFallsBackToTheFactoryCode) {
    // Neither code has been set here, so the parser has only the default and must ask. No answer
    // is queued in the fake host, which counts as a cancel: nothing is sent and the read fails.
    link.FlagReadOrWrite = usb::kActRead;
    ASSERT_EQ(link.SecondPassHID, "2222");  // the factory default, never confirmed by the device
    rig.usbHost.yesNoAnswer = true;
    feed("cfgpsw:error:2:2\n");
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].message, "Please enter master/user code to disarm Partition2:  ");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
}

TEST_F(ParserTest, BusyPanelEndsTheLoop) {
    link.FlagReadOrWrite = usb::kActRead;
    link.DisarmPassHID = "1234";
    rig.usbHost.yesNoAnswer = true;
    feed("cfgpsw:error:2:3\n");
    sent();
    // A last number of 3 means busy, where 1 meant a wrong code. The loop stops without asking for
    // a code or going on to partition 2.
    feed("disarm:error:0:3\n");
    EXPECT_TRUE(host.shownText("Can not disarm: system is busy. Please try again later"));
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ParserTest, StartUpWaitCountsThenReads) {
    host.pageShown = false;
    // Each "UPT 0" adds one to the count, and the text shows 17 seconds left when it reaches 3. No
    // read may start until a line with a larger value arrives, which also resets the count and
    // stops the timer.
    for (int i = 0; i < 3; ++i) feed("UPT 0\n");
    EXPECT_EQ(rig.state.iniTime, 3u);
    EXPECT_EQ(host.startPage.back(), "Device Initializing... 17 sec.");
    EXPECT_TRUE(rig.timers->isActive(TimerId::Ini));
    EXPECT_TRUE(sent().isEmpty());
    feed("UPT 25\n");
    EXPECT_EQ(sent(), QByteArrayList{"getdatadump"});
    EXPECT_EQ(rig.state.iniTime, 0u);
    EXPECT_FALSE(rig.timers->isActive(TimerId::Ini));
}

TEST_F(ParserTest, EndOfWriteAndItsFollowUps) {
    // Exactly four characters without a terminator. After a good write the link takes its first
    // password from MAIN, since the panel now expects the one just written.
    std::memcpy(rig.main->ConfigPassword, "4455", 4);
    rec.SingleItemWrite = 8;
    link.timers().start(TimerId::WritePacing, 15000);
    feed("Irasem Sekmingai\n");
    EXPECT_FALSE(rig.timers->isActive(TimerId::WritePacing));
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteOk));
    EXPECT_EQ(link.FirstPassHID, "4455");
    EXPECT_EQ(rig.view.singleItems, std::vector<int>{8});
    EXPECT_EQ(rig.usbHost.valueChangeAuto, 3);
    feed("write:error\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
}

TEST_F(ParserTest, RevisionsLanguageAndImei) {
    // The text is cut to the nine characters that the field keeps, "1.2345678".
    feed("RF_DEV_REV:1.23456789012\n");
    EXPECT_EQ(fieldText(rec.ModuleRevisions[0]), "1.2345678");
    // The bracketed number is a position within one module type, not the index in ModuleRevisions:
    // GOSMAR 2 lands in slot 7 and BELVUN 1 in slot 10.
    feed("GOSMAR_DEV_REV[2]:0.7\n");
    EXPECT_EQ(fieldText(rec.ModuleRevisions[7]), "0.7");
    feed("VERMASK_DEV_REV[9]:1.0\n");
    feed("BELVUN_DEV_REV[1]:2.1xx\n");
    EXPECT_EQ(fieldText(rec.ModuleRevisions[10]), "2.1");
    feed("language:en,lt\r\n");
    EXPECT_EQ(fieldText(rec.SmsLanguageList), ":en,lt");
    EXPECT_EQ(rig.view.languageUpdates, 1);
    feed("deviceimei:123456789012345\n");
    EXPECT_EQ(rig.view.imei, "123456789012345");
    // Counts the six lines fed up to here, including the VERMASK one with index 9.
    EXPECT_EQ(rig.view.lines.size(), 6);
    feed("SIM_PIN_ENTER\n");
    EXPECT_EQ(rig.usbHost.pinWindows.size(), 1);
}

TEST_F(ParserTest, IButtonKeyReadBeforeAWrite) {
    link.FlagReadOrWrite = usb::kActIButtonPreWrite;
    // The last six bytes are the key and are shown in reverse order: AABBCCDDEEFF becomes
    // FFEEDDCCBBAA.
    feed("iButton:0001AABBCCDDEEFF\n");
    EXPECT_EQ(rig.view.iButtons[0], "FFEEDDCCBBAA");
    EXPECT_EQ(rig.timers->interval(TimerId::WritePacing), 500);
    // This line ends the reading before the write: the flag drops to 0 and the write starts once.
    feed("iButton:0400000000000000\n");
    EXPECT_EQ(link.FlagReadOrWrite, 0);
    EXPECT_EQ(rig.view.writeStarts, 1);
    feed("iButton:new\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::IButtonReread));
}

} // namespace

// After "configLockTimeout" the next identification of any model of the family runs the action
// stored for it (the write) once, in place of a read, and clears the lock.
TEST_F(ParserTest, IdentificationAfterALockRunsTheStoredActionOnceInsteadOfARead) {
    for (const char* answer :
         {"Ostrel V7.16.3\n", "Jendra V17.2.1\n", "AUDIO V7.9.1\n", "Talvane V11.05\n", "Krastel V11.05\n",
          "Dravosk V1.0\n"}) {
        feed("configLockTimeout:30\n");
        ASSERT_EQ(rec.ConfigLockTimeout, 1) << answer;
        int runs = 0;
        // Stored after the lock line on purpose, because that line forgets any action stored
        // earlier.
        rig.state.LastFuctionExecuted = [&] { ++runs; };
        host.messages.clear();
        feed(answer);
        EXPECT_EQ(runs, 1) << answer;
        EXPECT_EQ(rec.ConfigLockTimeout, 0) << answer;
        EXPECT_FALSE(rig.state.LastFuctionExecuted) << answer << ": forgotten once run";
        EXPECT_TRUE(sent().isEmpty()) << answer << ": no re-read";
        EXPECT_TRUE(host.messages.empty()) << answer;
    }
}

TEST_F(ParserTest, ALockWithNothingStoredClearsAndTheIdentificationReads) {
    // Fails the test if it is ever called; the lock line fed next has to drop it.
    rig.state.LastFuctionExecuted = [] { FAIL() << "an action of an earlier lock ran"; };
    feed("configLockTimeout:30\n");  // a new lock forgets it
    EXPECT_FALSE(rig.state.LastFuctionExecuted);
    EXPECT_FALSE(rig.timers->isActive(TimerId::ReadWatchdog));
    feed("Ostrel V7.16.3\n");
    EXPECT_EQ(rec.ConfigLockTimeout, 0);
    EXPECT_EQ(sent(), QByteArrayList{"getdatadump"});
}

// Once the panel has answered a write, nothing of it is pending: the keypad status poll and the
// other requests that wait for a quiet link go on.
TEST_F(ParserTest, AFinishedOrRefusedWriteLeavesNothingPending) {
    for (const char* answer : {"Irasem Sekmingai\n", "write:error\n"}) {
        link.FlagReadOrWrite = usb::kActWrite;
        feed(answer);
        EXPECT_EQ(link.FlagReadOrWrite, usb::kActNone) << answer;
    }
    link.FlagReadOrWrite = usb::kActIButtonPreWrite;  // another action is not the write's to end
    feed("Irasem Sekmingai\n");
    EXPECT_EQ(link.FlagReadOrWrite, usb::kActIButtonPreWrite);
}
