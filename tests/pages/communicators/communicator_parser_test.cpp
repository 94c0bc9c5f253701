/*
 * Drives the communicator parser with answer lines and checks what follows: page state, commands
 * sent, timers armed, boxes shown and bytes stored. Most tests share a fixture whose simulated
 * device stays silent, so a command seen there was caused by the line just fed. State carries over
 * from one fed line to the next, which is why the order of feeds matters and loops reset what they
 * check. The tests at the end let the device answer and run whole exchanges through the link.
 */
#include "communicator_rig.h"

#include "core/pump/pump_texts.h"
#include "link/usb/write_encoding.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The parser fed by hand: the simulated Wendar records what it gets and answers nothing.
class CommunicatorParserTest : public ::testing::Test {
protected:
    // The rig must stay the first member: the references below are bound to its parts during
    // construction, in declaration order.
    CommunicatorRig rig;
    DevicePageRecord& rec = rig.rec();
    usb::UsbLink& link = *rig.link;
    FakePageHost& host = rig.host;
    FakeCommunicatorView& view = rig.view;

    // Puts the page in the state it has after identification: device code 8 shown and connected,
    // with layout 10. The call to sent() throws away the commands queued while the rig was built,
    // because sent() hands out the queue and empties it.
    void SetUp() override {
        rig.device().setFailure(devsim::Failure::NoAnswer);
        rig.sent();
        rec.DeviceCode = 8;
        rec.PageDeviceCode = 8;
        rec.ConnState = 1;
        rec.LayoutIndex = 10;
    }
    void feed(const QByteArray& line) { rig.feed(line); }
    void feed(const QByteArrayList& lines) {
        for (const auto& l : lines) feed(l);
    }
    QByteArrayList sent() { return rig.sent(); }
    // Gives a full image with a recognisable pattern. The size only chooses between layout 10, for
    // 2544, and layout 4.
    static QByteArray image(int size) {
        QByteArray img = devsim::wendarImage(size == 2544 ? 10 : 4);
        // The last four bytes are left as they are, since they hold the end marker a read is
        // checked against. The others run 1, 6, 11 and so on, wrapping at 128: byte 25 is 126 and
        // byte 26 is 3.
        for (int i = 0; i + 4 < img.size(); ++i) img[i] = char((i * 5 + 1) & 0x7F);
        return img;
    }
};

TEST_F(CommunicatorParserTest, CompleteHexReadWithItsMarkerIsCopiedAndPostsReadDone) {
    const QByteArrayList lines = dumpLines(image(2544));
    // A chunk carries 18 bytes, so 2544 bytes make 141 full chunks and one of 6 bytes, the last
    // four of which are the marker. With the size line in front that is 143 lines.
    ASSERT_EQ(lines.size(), 143);  // "Max index=", hidcf:0..140, hiden:141
    EXPECT_TRUE(lines.last().startsWith("hiden:141:"));
    EXPECT_TRUE(lines.last().endsWith("0488151A\n"));
    feed(lines);
    EXPECT_EQ(rec.AnnouncedSize, 2544);
    EXPECT_EQ(rig.varOutCalls, QList<int>{10});
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadOk));
    EXPECT_EQ(rec.ConfigPresent, 1);
    EXPECT_EQ(view.loaded, QList<int>{8});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.buf->ReceiveArea), 2544), image(2544));
    // The form in which the configuration arrived decides how it will be written back, so a read
    // by hex lines also selects that write protocol.
    EXPECT_EQ(rec.WriteProtocol, usb::kHexLines);
    EXPECT_EQ(host.selectedPage, 0);
}

// These faults are final, unlike a missing chunk: no case asks for the dump again, and the
// layout's model function must not run on rejected data.
TEST_F(CommunicatorParserTest, ReadFailuresEndInTheCorruptedStructureBoxAndReadError) {
    struct Case {
        const char* name;
        std::function<QByteArrayList(QByteArrayList)> mangle;
        int rereads;  // "getdatadump" sent again
    };
    const Case cases[] = {
        {"wrong marker", [](QByteArrayList l) {
             l.last().replace("0488151A", "0488151B");
             return l;
         }, 0},
        {"chunk beyond the collection buffer", [](QByteArrayList l) {
             // At 18 bytes a chunk, index 1200 would start at byte 21600, far past the 2544
             // announced.
             l.insert(3, "hidcf:1200:00112233445566778899AABBCCDDEEFF0011\n");
             return l;
         }, 0},
        {"announced above the receive area", [](QByteArrayList) {
             return QByteArrayList{"Max index=20481\n"};
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one rig, so leftovers of the previous case are cleared here. Without
        // this an old box or error state could satisfy the checks.
        host.messages.clear();
        rig.varOutCalls.clear();
        rec.PageState = 0;
        feed(c.mangle(dumpLines(image(2544))));
        EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
        EXPECT_TRUE(rig.usbHost.messages.size() + host.messages.size() >= 1);
        // The box may come from the page host or from the link's host, so both message lists are
        // searched.
        const bool boxShown = host.shownText("Config structure is corrupted") ||
                              std::any_of(rig.usbHost.messages.begin(), rig.usbHost.messages.end(),
                                          [](const auto& m) { return m.text.contains("Config structure is corrupted"); });
        EXPECT_TRUE(boxShown);
        EXPECT_TRUE(rig.varOutCalls.isEmpty());
        EXPECT_EQ(sent().count("getdatadump"), c.rereads);
        rig.usbHost.messages.clear();
    }
}

TEST_F(CommunicatorParserTest, AMissingChunkIsReadTwiceMoreThenFails) {
    QByteArrayList lines = dumpLines(image(2544));
    // Entry 0 is the size line and entry 1 is chunk 0, so this drops chunk 4. The end line still
    // arrives with a good marker, and only the gap gives the loss away.
    lines.removeAt(5);
    for (int attempt = 0; attempt < 2; ++attempt) {
        feed(lines);
        EXPECT_EQ(sent().count("getdatadump"), 1) << attempt;
        EXPECT_EQ(rig.interval(TimerId::ReadWatchdog), 2000);
    }
    // The third incomplete dump uses up the attempts: no new request goes out and the page ends in
    // the error state.
    feed(lines);
    EXPECT_EQ(sent().count("getdatadump"), 0);
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
    EXPECT_EQ(link.testHIDcount, 3);
}

// The marker is correct and in its place at the end, so it is the size of 256 bytes alone that
// gets this image refused.
TEST_F(CommunicatorParserTest, ASmallImageIsNeverLoaded) {
    QByteArray small(256, '\0');
    small[252] = 0x04, small[253] = char(0x88), small[254] = 0x15, small[255] = 0x1A;
    feed(dumpLines(small));
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
    EXPECT_TRUE(rig.varOutCalls.isEmpty());
}

TEST_F(CommunicatorParserTest, RefusedPasswordIsRetriedOnceWithTheCommunicatorDefaultThenPrompted) {
    // With FirstPassHID empty, the first refusal is answered by the parser itself with the default
    // password. Only the second one reaches the user, and the prompt then offers that same
    // default.
    link.FirstPassHID.clear();
    link.FlagReadOrWrite = usb::kActRead;
    feed("cfgpsw:error\n");
    EXPECT_EQ(sent(), QByteArrayList{"cfgpsw:6194"});
    EXPECT_EQ(rig.interval(TimerId::ReadWatchdog), 2000);
    EXPECT_TRUE(rig.usbHost.prompts.isEmpty());
    feed("cfgpsw:error\n");
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(rig.usbHost.prompts.size(), 1);
    EXPECT_EQ(rig.usbHost.prompts[0].firstDefault, "6194");
    EXPECT_EQ(rig.usbHost.prompts[0].request, "Please provide SMS Password");
    EXPECT_EQ(rec.PasswordPending, 1);
    // A further refusal shows the prompt again at once.
    feed("cfgpsw:error\n");
    EXPECT_EQ(rig.usbHost.prompts.size(), 2);
}

TEST_F(CommunicatorParserTest, RefusalWithNoPageShownMarksTheStartPage) {
    // Code 0 means no page is open to carry a prompt. The request is shown on the start page
    // instead, the password length goes back from 6 to 4, and the pending flag is kept for later.
    rec.PageDeviceCode = 0;
    link.FlagCheckPSW = true;
    rec.PasswordLength = 6;
    feed("cfgpsw:error\n");
    EXPECT_TRUE(rig.usbHost.prompts.isEmpty());
    EXPECT_EQ(rig.usbHost.startPageMessages, QStringList{"Security Request"});
    EXPECT_EQ(rec.PasswordLength, 4);
    EXPECT_EQ(rec.PasswordPending, 1);
}

// An accepted password does nothing by itself; the action stored in the link decides which command
// follows and which timer guards it. For a write, the protocol left by the last read picks the
// command: -1 sends writeiapbuf, 1 sends icfgwe.
TEST_F(CommunicatorParserTest, AcceptedPasswordRunsThePendingAction) {
    struct Case {
        int action;
        int writeProtocol;
        QByteArrayList lines;
        TimerId timer;
        int ms;
    };
    const Case cases[] = {
        {usb::kActRead, -1, {"getdatadump"}, TimerId::ReadWatchdog, 5000},
        {usb::kActWrite, -1, {"writeiapbuf"}, TimerId::WritePacing, 10000},
        {usb::kActWrite, 1, {"icfgwe"}, TimerId::WritePacing, 10000},
        {usb::kActEventLogRead, -1, {"ropen:system.log"}, TimerId::FollowUp, 10000},
        {usb::kActEventLogClear, -1, {"clearsystemlog"}, TimerId::FollowUp, 60000},
        {usb::kActResetToDefault, -1, {"formatrecords", "getdatadump"}, TimerId::ReadWatchdog, 2000},
        {usb::kActLogFileClear, -1, {"clearlogfile"}, TimerId::FollowUp, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Acceptance clears this flag, and a reset also turns the action into a read, so both are
        // set again for each case.
        link.FlagCheckPSW = true;
        link.FlagReadOrWrite = c.action;
        rec.WriteProtocol = c.writeProtocol;
        feed("cfgpsw:ok\n");
        EXPECT_EQ(sent(), c.lines);
        EXPECT_TRUE(rig.active(c.timer));
        EXPECT_EQ(rig.interval(c.timer), c.ms);
        EXPECT_FALSE(link.FlagCheckPSW);
        if (c.action == usb::kActResetToDefault) {
            EXPECT_EQ(link.FlagReadOrWrite, usb::kActRead);  // the reset reads again
            EXPECT_EQ(rec.PageState, int(PageStateCode::ResettingToDefault));
        }
        // Several cases use the same timer. Left running, it would make the next case look armed
        // even if the parser had not started it.
        rig.timers->stop(c.timer);
    }
}

TEST_F(CommunicatorParserTest, DataLogRowsAreCappedAndTheEndWritesTheFile) {
    feed("vd:12;34\r\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReceivingLogData));
    EXPECT_EQ(rig.windowState.FlAdditionalMod, 1);
    EXPECT_EQ(rig.interval(TimerId::FollowUp), 5000);
    // With the first row this makes 2005 rows. Row i holds the number i, so the cap of 2000 keeps
    // everything up to 1999 and drops 2000 to 2004.
    for (int i = 1; i < 2005; ++i) feed("vd:" + QByteArray::number(i) + "\r\n");
    EXPECT_EQ(rig.parser->LogPosition(), 2000);
    feed("vd:end\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::LogCsvCreated));
    EXPECT_EQ(rig.parser->LogPosition(), 0);
    QFile f(rig.folder.dir.path() + "/Log Files/VIVADORU_log_2026.12.26_23.40.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each row. Inside a row the
    // semicolon becomes a comma and each of the two line-end characters becomes ", ", hence
    // "12,34, , ".
    const QList<QByteArray> rows = f.readAll().split('\n');
    EXPECT_EQ(rows[0], "12,34, , \r");
    EXPECT_EQ(rows[1999], "1999, , \r");
}

TEST_F(CommunicatorParserTest, TheEndRowItselfIsTheLastRow) {
    feed("vd:1\n");
    feed("vd:end\n");
    // The rig's clock stands at 2026-12-26 23:40:05, which makes the file name predictable.
    QFile f(rig.folder.dir.path() + "/Log Files/VIVADORU_log_2026.12.26_23.40.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "1, \r\nend, \r\n");
}

// When no end row comes, the rows stay in the parser until they are taken. Taking them also sets
// the position back to 0, so a later stream starts with an empty log.
TEST_F(CommunicatorParserTest, AStoppedStreamHandsItsRowsToTheFollowUpTimer) {
    feed("vd:7;8\n");
    EXPECT_EQ(rig.windowState.FlAdditionalMod, 1);
    EXPECT_EQ(rig.parser->takeDataLogLines(), QStringList{"7,8, "});
    EXPECT_EQ(rig.parser->LogPosition(), 0);
}

// A size of 0 is still a valid start: the state turns to reading, and the end line then closes it
// as a good read with a box in place of log text.
TEST_F(CommunicatorParserTest, EmptyEventLogFileShowsTheBoxAndNothingInTheLogWindow) {
    feed("rfilesize:0\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadingLog));
    feed("rfe:0:0:\n");
    EXPECT_TRUE(host.shownText("Log File is empty."));
    EXPECT_TRUE(view.appended.isEmpty());
    EXPECT_EQ(rec.PageState, int(PageStateCode::LogReadOk));
}

TEST_F(CommunicatorParserTest, EventLogFileIsShownWithDisplayNamesAndSortedBlocks) {
    // The lookup is not tied to this test and would change the texts seen by later ones, so the
    // last line removes it again.
    setPumpTextLookup([](const char* e) { return QString(e) == "Wendar" ? QStringLiteral("Wendar GSM") : QString(e); });
    feed("FILEInfo used:3,recsize:4\n");
    EXPECT_EQ(rig.parser->FileRecordCount, 3);
    EXPECT_EQ(rig.parser->FileBlockLength, 4);
    feed("rfilesize:12\n");
    // Three records of 4 bytes fill the 12 announced. They arrive as ccc, aaa, bbb in two pieces
    // placed by offset, and are shown sorted as aaa, bbb, ccc between the opening and closing
    // lines.
    feed("rfd:0:4:" + QByteArray("ccc\n").toHex() + "\n");
    feed("rfe:4:8:" + QByteArray("aaa\nbbb\n").toHex() + "\n");
    ASSERT_EQ(view.appended.size(), 5);
    EXPECT_EQ(view.appended[0], "23:40:05:    Providing Events Log content...");
    EXPECT_EQ(view.appended[2], "aaa\nbbb\nccc\n");
    EXPECT_EQ(view.appended[4], "23:40:05:    Done.\n");

    // One piece when no record layout was announced; the model name takes its display name.
    feed("FILEInfo nothing\n");
    view.appended.clear();
    // 20 bytes are announced but 12 arrive; the unfilled rest does not appear in the text.
    feed("rfilesize:20\n");
    feed("rfe:0:12:" + QByteArray("Wendar ready").toHex() + "\n");
    EXPECT_EQ(view.appended[2], "Wendar GSM ready");
    setPumpTextLookup({});
}

TEST_F(CommunicatorParserTest, EventLogFileBoundsAreKept) {
    feed("rfilesize:99999999\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
    // The four bytes end up as XYAB: the piece at offset 2 has room for A and B only, and the end
    // line puts X and Y in front.
    feed("rfilesize:4\n");
    feed("rfd:2:6:414243444546\n");  // past the size: only two bytes land
    feed("rfd:0:4:41\n");            // the count does not match its hex: dropped
    feed("rfe:0:2:5859\n");
    EXPECT_EQ(view.appended[2], "XYAB");
}

TEST_F(CommunicatorParserTest, ListFormLinesReachTheSeamByteExact) {
    CommunicatorRig list(devsim::createSimModel("wendar"), true);
    list.device().setFailure(devsim::Failure::NoAnswer);
    list.rec().DeviceCode = 22;
    list.rec().ConnState = 1;
    list.rec().LayoutIndex = 3;
    // The length is given explicitly because the text contains a NUL, where a plain C string would
    // end. The NUL and the carriage return must both pass through as data.
    const QByteArray raw("A\0B\rC", 5);
    // Two pieces of 5 bytes make up the 10 announced. The hidic line carries the first, and the
    // icfgre line carries the last and closes the read.
    list.feed("Max index=10\n");
    list.feed(QByteArray("hidic:5:") + raw + "\n");
    list.feed(QByteArray("icfgre:5:") + raw + "\n");
    EXPECT_EQ(list.listSeen, raw + raw);
    EXPECT_EQ(list.rec().WriteProtocol, usb::kIcfgBlocks);
    EXPECT_EQ(list.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_EQ(list.varOutCalls, QList<int>{3});
}

// This rig was built without the list code. The protocol is still noted from the line's form, but
// the read ends as an error and no configuration is marked as present.
TEST_F(CommunicatorParserTest, ListFormWithoutItsCodeSaysSoAndFakesNothing) {
    rec.DeviceCode = 22;
    feed("Max index=4\n");
    feed("hidec:4:abcd\n");
    EXPECT_EQ(rec.WriteProtocol, usb::kDscBlocks);
    EXPECT_TRUE(host.shownText("not available yet"));
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
    EXPECT_EQ(rec.ConfigPresent, 0);
}

TEST_F(CommunicatorParserTest, ListChunkLongerThanItsLineIsRefused) {
    rec.DeviceCode = 22;
    feed("Max index=100\n");
    // The line claims 50 bytes and carries 5. Taking the count at its word would read past the end
    // of the line.
    feed("hidic:50:short\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadError));
    EXPECT_TRUE(host.shownText("Config structure is corrupted"));
}

TEST_F(CommunicatorParserTest, DeviceDateOpensTheClockWindowOnlyWhenAllPartsDiffer) {
    struct Case {
        const char* line;
        int windows;
    };
    // Compared with the rig's fixed date, 2026-12-26. The third line differs in year and day, yet
    // the equal month 12 is enough to keep the window shut.
    const Case cases[] = {
        {"Time:2025-11-25 10:00:00\n", 1},  // year, month and day all differ
        {"Time:2026-12-25 10:00:00\n", 0},  // one day off
        {"Time:2025-12-25 10:00:00\n", 0},  // the month matches
    };
    for (const Case& c : cases) {
        view.clockWindows = 0;
        feed(c.line);
        EXPECT_EQ(view.clockWindows, c.windows) << c.line;
    }
    EXPECT_TRUE(sent().isEmpty());  // Wendar layouts stay below 12: no Ethernet-module status
}

TEST_F(CommunicatorParserTest, DebugLinesGoToTheLogWindow) {
    feed("DB:GSM registered\r\n");
    EXPECT_EQ(view.logLines, QStringList{"GSM registered"});
}

TEST_F(CommunicatorParserTest, WriteAcknowledgementsSendTheQueueAndTheEndFinishes) {
    link.FlagReadOrWrite = usb::kActWrite;
    // Each acknowledgement releases one queued line, so the device is not sent the next before it
    // has confirmed the last. An empty queue makes a further acknowledgement harmless.
    link.writeBuffer = {"DSC:1:A\r", "writeiapbuf\r"};
    feed("DSC_OK\n");
    EXPECT_EQ(sent(), QByteArrayList{"DSC:1:A"});
    EXPECT_EQ(rig.interval(TimerId::WritePacing), 1000);
    feed("DSC_OK\n");
    EXPECT_EQ(sent(), QByteArrayList{"writeiapbuf"});
    feed("DSC_OK\n");  // nothing left: nothing sent
    EXPECT_TRUE(sent().isEmpty());
    // Must be set before the closing line, because the restart notice depends on it.
    view.lanChanged = true;
    feed("Irasem Sekmingai\n");
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
    EXPECT_EQ(link.FlagReadOrWrite, usb::kActNone);
    EXPECT_TRUE(host.shownText("Crovan will restart shortly"));
}

TEST_F(CommunicatorParserTest, StatusAnswersFollowTheirModelRules) {
    feed("GsmSignalValue=3\n");
    // An empty value counts as level 0 and is still passed on to the view.
    feed("GsmSignalValue=\n");
    EXPECT_EQ(view.gsmLevels, (QList<int>{3, 0}));
    feed("msstatus:on\n");  // Wendar has no panel bus
    EXPECT_TRUE(view.panelBus.isEmpty());
    rec.DeviceCode = 22;
    feed("msstatus:on\n");
    feed("msstatus:notsupported\n");
    feed("msstatus:what\n");
    // The same "on" answer now gives N/A, since the mode chosen in the view outranks what the
    // device reports.
    view.busMode = 0;
    feed("msstatus:on\n");
    EXPECT_EQ(view.panelBus,
              (QStringList{"Connected|green", "Not supported|red", "--|black", "N/A|black"}));
}

// A loaded read starts the status polling for the models and layouts that have it.
TEST(CommunicatorParserPolling, ALoadedReadStartsTheStatusPollingOfYarloFrom6AndZerkin) {
    const struct {
        int code, layout;
        bool polls;
    } kCases[] = {{8, 10, false}, {15, 5, false}, {15, 6, true}, {15, 19, true}, {22, 0, true}, {22, 5, true}};
    // Each case gets its own rig, so polling started by one cannot be mistaken for the next. The
    // dump is the same throughout; only the code and layout differ, with code 15 changing between
    // layouts 5 and 6.
    for (const auto& c : kCases) {
        CommunicatorRig rig(devsim::createSimModel("wendar"), false, [](CommunicatorModels& m) {
            // These replacements return 0 so that reads under codes other than 8 can also run
            // through to the loaded state, where polling is decided.
            m.varOut[1] = [](int) { return 0; };
            m.varOut[2] = [](int) { return 0; };
        });
        rig.device().setFailure(devsim::Failure::NoAnswer);
        rig.sent();
        DevicePageRecord& r = rig.rec();
        r.DeviceCode = std::uint8_t(c.code);
        r.ConnState = 1;
        r.LayoutIndex = c.layout;
        QByteArray img = devsim::wendarImage(10);
        for (const QByteArray& line : dumpLines(img)) rig.feed(line);
        SCOPED_TRACE(testing::Message() << "code " << c.code << " layout " << c.layout);
        ASSERT_EQ(r.PageState, int(PageStateCode::ReadOk));
        EXPECT_EQ(rig.active(TimerId::AutoRequest), c.polls);
        if (c.polls) EXPECT_EQ(rig.interval(TimerId::AutoRequest), 1000);
    }
}

TEST_F(CommunicatorParserTest, UnknownVersionEnablesThePageAndSaysSo) {
    feed("Wendar V5.1.0\n");
    EXPECT_TRUE(host.shownText("Version Not supported!!!"));
    EXPECT_TRUE(sent().isEmpty());
    feed("Yarlo V1.2.3\n");
    EXPECT_TRUE(host.shownText("Yarlo version parser: not available yet."));
}

// ---- against the simulated Wendar through the HID transport ------------------------------------

TEST(CommunicatorSimTest, IdentificationReadsTheWholeImage) {
    // Nothing is preset here: layout 10 has to come from the device's own identification, and the
    // image from the read that follows it.
    CommunicatorRig rig;
    rig.link->ReadSettingsFromDevice();
    rig.runUntil([&] { return rig.rec().PageState == int(PageStateCode::ReadOk); });
    EXPECT_EQ(rig.rec().LayoutIndex, 10);
    EXPECT_EQ(rig.varOutCalls, QList<int>{10});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rig.buf->ReceiveArea), 2544), devsim::wendarImage(10));
    EXPECT_EQ(rig.host.startPageName, "Wendar");
}

TEST(CommunicatorSimTest, PasswordProtectedReadAcceptsTheCommunicatorDefault) {
    CommunicatorRig rig;
    rig.device().requirePassword = true;
    rig.device().configPassword = "6194";
    rig.link->ReadSettingsFromDevice();
    rig.runUntil([&] { return rig.rec().PageState == int(PageStateCode::ReadOk); });
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
    // Exactly one attempt with the default is expected; a second would mean the acceptance was not
    // noticed.
    EXPECT_EQ(rig.device().receivedCommands().count("cfgpsw:6194"), 1);
}

TEST(CommunicatorSimTest, EventLogFileReachesTheLogWindow) {
    CommunicatorRig rig;
    // Identification is passed over by filling in the record by hand. The accepted password then
    // starts the stored action, and the simulated device delivers its file in pieces of 16 bytes,
    // a size that must be set before that line is fed.
    rig.step(20);
    rig.rec().DeviceCode = 8;
    rig.rec().PageDeviceCode = 8;
    rig.rec().ConnState = 1;
    rig.model().fileChunkBytes = 16;
    rig.link->FlagReadOrWrite = usb::kActEventLogRead;
    rig.feed("cfgpsw:ok\n");
    rig.runUntil([&] { return rig.rec().PageState == int(PageStateCode::LogReadOk); });
    ASSERT_EQ(rig.view.appended.size(), 5);
    EXPECT_EQ(rig.view.appended[2], QString::fromLatin1(rig.model().eventLogFile));
}

} // namespace
