#include "pages/alarm_panels/alarm_panel_parser.h"

#include "fake_panel.h"
#include "pages/alarm_panels/morvik_layouts.h"

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureMAIN_Morvik;

class ParserTest : public ::testing::Test {
protected:
    FakeClock clock;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    FakePanelView view;
    FakeSender link;
    ClockPanelTimers timers{clock};
    UsbCommandState state;
    AlarmPanelParser parser{*buf,  ctx,    host, view, link, timers, state,
                            usb::FactoryPasswords{"1111", "123456", "2222", "654321"}};
    DevicePageRecord& rec = buf->records[0];
    QTemporaryDir logDir;

    void SetUp() override {
        paths::setProgramFolder(logDir.path());
        buf->reset();
        std::memset(main.get(), 0, sizeof(M));
        rec.DeviceCode = 7;
        rec.ConnState = 1;
    }
    void feed(const QByteArray& line) { parser.HidDataParserMorvik(line); }
    void feed(const QByteArrayList& lines) {
        for (const auto& l : lines) feed(l);
    }
    QByteArray image(int layout) {
        const std::size_t size = *morvikLayoutSize(layout);
        QByteArray img(qsizetype(size), '\0');
        for (std::size_t i = 0; i + 4 < size; ++i) img[qsizetype(i)] = char((i * 7 + 3) & 0x7F);
        for (const auto& r : morvikLayoutRuns())
            if (r.mainOffset == offsetof(M, WirelessDevices) && r.offsetIn(layout) >= 0)
                for (int e = 0; e < 16; ++e) img[qsizetype(r.offsetIn(layout) + 32 * e)] = 0;
        writeLe32(reinterpret_cast<std::uint8_t*>(img.data()) + size - 4, kMorvikMarker);
        return img;
    }
    QString errorLog() {
        QDir d(logDir.filePath("Log Files/Errors"));
        QString all;
        for (const auto& f : d.entryList(QDir::Files)) {
            QFile file(d.filePath(f));
            file.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(file.readAll());
        }
        return all;
    }
};

TEST_F(ParserTest, IdentificationSelectsTheLayoutAndAsksForTheDump) {
    feed("Ostrel V7.16.3\r\n");
    EXPECT_EQ(rec.LayoutIndex, 18);
    EXPECT_EQ(host.checkDevicePageCalls, 1);
    EXPECT_EQ(host.startPageName, "Morvik");
    EXPECT_EQ(host.startPageFw, "7.16.3");
    EXPECT_EQ(link.sent, QByteArrayList{"getdatadump\r"});
    EXPECT_EQ(state.FlagReadOrWrite, 1);
    EXPECT_EQ(timers.armedMs(PanelTimer::Read), 2000);
}

TEST_F(ParserTest, UnsupportedVersionsNeverStartARead) {
    for (const char* answer : {"Ostrel V7.17.1\n", "Ostrel V0.0.1\n", "Ostrel Vx.y.z\n"}) {
        SetUp();
        host.messages.clear();
        link.sent.clear();
        feed(answer);
        EXPECT_TRUE(link.sent.isEmpty()) << answer;
        ASSERT_EQ(host.messages.size(), 1u) << answer;
        EXPECT_EQ(host.messages[0].text, "Version Not supported!!!");
    }
    host.pageShown = false;
    host.messages.clear();
    feed("AUDIO V7.30.1\n");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.startPage.back(), "Version Not supported!!!");
}

TEST_F(ParserTest, FullReadFillsMainAndStartsTheFollowUps) {
    rec.ReadPurpose = 1;
    feed("Ostrel V7.16.3\n");
    link.sent.clear();
    const QByteArray img = image(18);
    feed(dumpLines(img));
    EXPECT_EQ(rec.ConfigPresent, 1);
    EXPECT_EQ(std::memcmp(&main->ExitDelay, img.constData() + 2816, 4), 0);
    EXPECT_EQ(link.sent, QByteArrayList{"getlanguage\r"});
    EXPECT_EQ(state.FlAdditionalMod, 1);
    EXPECT_EQ(timers.armedMs(PanelTimer::FollowUp), 200);
    EXPECT_FALSE(timers.running(PanelTimer::Read));
    EXPECT_EQ(view.fullReads, 1);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_EQ(rec.ProgressValue, 2 * img.size());
}

TEST_F(ParserTest, ShortDumpIsReadTwiceMoreThenFails) {
    rec.LayoutIndex = 18;
    rec.ReadPurpose = 1;
    QByteArrayList lines = dumpLines(image(18));
    lines.removeAt(3);
    feed(lines);
    EXPECT_EQ(link.sent, QByteArrayList{"getdatadump\r"});
    feed(lines);
    EXPECT_EQ(link.sent, (QByteArrayList{"getdatadump\r", "getdatadump\r"}));
    EXPECT_TRUE(host.messages.empty());
    feed(lines);
    EXPECT_EQ(link.sent.size(), 2);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Failed to read data. Please try again. Config structure is corrupted");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(parser.testHIDcount, 3);
    const QString log = errorLog();
    EXPECT_TRUE(log.contains("Repeating read:2"));
    EXPECT_TRUE(log.contains("Repeating read:1"));
}

TEST_F(ParserTest, CorruptDumpsLeaveMainAsItWas) {
    struct Case {
        const char* what;
        QByteArray (*mangle)(QByteArray);
    };
    const Case kCases[] = {
        {"wrong last word", [](QByteArray i) { i[i.size() - 1] = 0x11; return i; }},
        {"size of no layout", [](QByteArray i) { return i.right(6428); }},
    };
    for (const auto& c : kCases) {
        SetUp();
        host.messages.clear();
        link.sent.clear();
        rec.LayoutIndex = 18;
        rec.ReadPurpose = 1;
        const M before = *main;
        feed(dumpLines(c.mangle(image(18))));
        EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError)) << c.what;
        EXPECT_EQ(std::memcmp(main.get(), &before, sizeof(M)), 0) << c.what;
        EXPECT_TRUE(link.sent.isEmpty()) << c.what;
        EXPECT_EQ(rec.ConfigPresent, 0) << c.what;
    }
    // Non-hex digits in an otherwise complete dump.
    SetUp();
    rec.LayoutIndex = 18;
    QByteArrayList lines = dumpLines(image(18));
    lines[5].replace(8, 2, "ZZ");
    const M before = *main;
    feed(lines);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(std::memcmp(main.get(), &before, sizeof(M)), 0);
}

TEST_F(ParserTest, DumpBoundsAreChecked) {
    feed("Max index=30000\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    // A small dump with the marker is not decoded; the watchdog stays armed.
    SetUp();
    QByteArray small(200, 'x');
    writeLe32(reinterpret_cast<std::uint8_t*>(small.data()) + 196, kMorvikMarker);
    feed(dumpLines(small));
    EXPECT_EQ(rec.ConfigPresent, 0);
    EXPECT_TRUE(timers.running(PanelTimer::Read));
    // A chunk index past the buffer is dropped.
    feed("Max index=100\n");
    feed("hidcf:99999:00112233\n");
    EXPECT_EQ(parser.count_hid, 0u);
}

TEST_F(ParserTest, FirstPasswordErrorRetriesOnceThenPrompts) {
    state.FlagReadOrWrite = 1;
    feed("cfgpsw:error:1:6:3\n");
    EXPECT_EQ(link.sent, QByteArrayList{"cfgpsw:123456;654321\r"});
    EXPECT_EQ(timers.armedMs(PanelTimer::Read), 2000);
    EXPECT_TRUE(host.prompts.empty());
    feed("cfgpsw:error:1:6:2\n");
    ASSERT_EQ(host.prompts.size(), 1u);
    const auto& p = host.prompts[0];
    EXPECT_EQ(p.message, "Please provide :   Installer's Code");
    EXPECT_TRUE(p.showSecond);
    EXPECT_EQ(p.secondCaption, "SMS Password");
    EXPECT_EQ(p.firstPrefill, "123456");
    EXPECT_EQ(p.triesLine, "Remaining Attempts: 2");
    EXPECT_EQ(rec.PasswordPending, 1);
    ASSERT_TRUE(host.pendingPrompt);
    host.pendingPrompt(PasswordAnswer{"777777", "888888"});
    EXPECT_EQ(link.sent.back(), "cfgpsw:777777;888888\r");
    // Not remembered until the device accepts it.
    EXPECT_TRUE(state.FirstPassHID.isEmpty());
    feed("cfgpsw:ok\n");
    EXPECT_EQ(state.FirstPassHID, "777777");
    EXPECT_EQ(state.SecondPassHID, "888888");
    EXPECT_EQ(link.sent.back(), "getdatadump\r");
    EXPECT_EQ(timers.armedMs(PanelTimer::Read), 5000);
    EXPECT_EQ(state.FlagCheckPSW, 0);
    EXPECT_EQ(rec.PasswordPending, 0);
}

TEST_F(ParserTest, ARefusedTypedPasswordIsNotRemembered) {
    state.FirstPassHID = "4321";
    state.FlagReadOrWrite = 3;
    state.FlagCheckPSW = 1;
    feed("cfgpsw:error:0:4:2\n");
    host.pendingPrompt(PasswordAnswer{"9999", ""});
    EXPECT_EQ(link.sent.back(), "cfgpsw:9999\r");
    feed("cfgpsw:error:0:4:1\n");
    EXPECT_EQ(state.FirstPassHID, "4321");
    host.pendingPrompt(std::nullopt);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::Abandoned));
}

TEST_F(ParserTest, ShortErrorFormRetriesWithDefaultThenAsksModally) {
    state.FlagReadOrWrite = 1;
    feed("cfgpsw:error\n");
    EXPECT_EQ(link.sent.back(), "cfgpsw:1111\r");
    host.passwordAnswers = {PasswordAnswer{"5555", ""}};
    feed("cfgpsw:error\n");
    EXPECT_EQ(link.sent.back(), "cfgpsw:5555\r");
    feed("cfgpsw:ok\n");
    EXPECT_EQ(state.FirstPassHID, "5555");
}

TEST_F(ParserTest, ArmedPanelIsDisarmedPartitionByPartitionThenReadResumes) {
    state.FlagReadOrWrite = 1;
    state.SecondPassHID = "2580";
    host.yesNoAnswers = {true};
    feed("cfgpsw:error:2:5\n");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_TRUE(host.questions[0].startsWith("Can not take action: System is Armed (Partition:1,3)\n\n"));
    EXPECT_EQ(rec.BlockedAction, 1);
    EXPECT_EQ(link.sent, QByteArrayList{"disarm:25801\r"});
    EXPECT_EQ(timers.armedMs(PanelTimer::Write), 500);
    feed("disarm:ok:0\n");
    EXPECT_EQ(link.sent.back(), "disarm:25803\r");
    feed("disarm:ok:2\n");
    EXPECT_EQ(link.sent.back(), "getdatadump\r");
    EXPECT_EQ(rec.ReshowAfterRead, 1);
    EXPECT_EQ(rec.BlockedAction, 0);
    EXPECT_EQ(timers.armedMs(PanelTimer::Read), 2000);
}

TEST_F(ParserTest, DisarmLoopEndsWhateverTheDeviceEchoes) {
    state.FlagReadOrWrite = 1;
    state.DisarmPassHID = "1234";
    host.yesNoAnswers = {true};
    feed("cfgpsw:error:2:15\n");
    // The device names partitions it was not sent; the one sent is cleared anyway.
    for (int i = 0; i < 4; ++i) feed("disarm:ok:9\n");
    EXPECT_EQ(link.sent, (QByteArrayList{"disarm:12341\r", "disarm:12342\r", "disarm:12343\r", "disarm:12344\r",
                                         "getdatadump\r"}));
}

TEST_F(ParserTest, WrongDisarmCodesStopAfterABoundedNumberOfTries) {
    state.FlagReadOrWrite = 3;
    state.DisarmPassHID = "0000";
    host.yesNoAnswers = {true};
    feed("cfgpsw:error:2:1\n");
    for (int i = 0; i < 20; ++i) {
        host.passwordAnswers.push_back(PasswordAnswer{"1111", ""});
        feed("disarm:error:0:1\n");
    }
    EXPECT_EQ(link.sent.size(), AlarmPanelParser::kMaxDisarmCommands);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
    EXPECT_EQ(rec.BlockedAction, 0);
}

TEST_F(ParserTest, DisarmWithoutAKnownCodeAsksForIt) {
    state.FlagReadOrWrite = 1;
    host.yesNoAnswers = {true};
    feed("cfgpsw:error:2:2\n");
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].message, "Please enter master/user code to disarm Partition2:  ");
    EXPECT_TRUE(link.sent.isEmpty());
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
}

TEST_F(ParserTest, ArmedAnswerNoAndOtherReasons) {
    state.FlagReadOrWrite = 1;
    feed("cfgpsw:error:2:5\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    SetUp();
    host.messages.clear();
    state.FlagReadOrWrite = 3;
    feed("cfgpsw:error:1:0\n");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Unknown password Error. Can not proceed.");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
}

TEST_F(ParserTest, StartUpWaitCountsThenReads) {
    host.pageShown = false;
    for (int i = 0; i < 3; ++i) feed("UPT 0\n");
    EXPECT_EQ(state.iniTime, 3u);
    EXPECT_EQ(host.startPage.back(), "Device Initializing... 17 sec.");
    EXPECT_TRUE(timers.running(PanelTimer::UptimePoll));
    EXPECT_TRUE(link.sent.isEmpty());
    feed("UPT 25\n");
    EXPECT_EQ(link.sent, QByteArrayList{"getdatadump\r"});
    EXPECT_EQ(state.iniTime, 0u);
    EXPECT_FALSE(timers.running(PanelTimer::UptimePoll));
}

TEST_F(ParserTest, EndOfWriteAndItsFollowUps) {
    std::memcpy(main->ConfigPassword, "4455", 4);
    rec.SingleItemWrite = 8;
    timers.arm(PanelTimer::Write, 15000);
    feed("Irasem Sekmingai\n");
    EXPECT_FALSE(timers.running(PanelTimer::Write));
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteOk));
    EXPECT_EQ(state.FirstPassHID, "4455");
    EXPECT_EQ(view.singleItems, std::vector<int>{8});
    EXPECT_EQ(host.valueChangeAuto, 3);
    feed("write:error\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
    state.FlagReadOrWrite = 3;
    feed("cfgpsw:ok\n");
    EXPECT_EQ(link.sent.back(), "writeiapbuf\r");
    EXPECT_EQ(timers.armedMs(PanelTimer::Write), 15000);
    link.connected = false;
    feed("cfgpsw:ok\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
}

TEST_F(ParserTest, RevisionsLanguageAndWatchdogTime) {
    feed("RF_DEV_REV:1.23456789012\n");
    EXPECT_EQ(fieldText(rec.ModuleRevisions[0]), "1.2345678");
    feed("GOSMAR_DEV_REV[2]:0.7\n");
    EXPECT_EQ(fieldText(rec.ModuleRevisions[7]), "0.7");
    feed("VERMASK_DEV_REV[9]:1.0\n");
    feed("BELVUN_DEV_REV[1]:2.1xx\n");
    EXPECT_EQ(fieldText(rec.ModuleRevisions[10]), "2.1");
    feed("language:en,lt\r\n");
    EXPECT_EQ(fieldText(rec.SmsLanguageList), ":en,lt");
    EXPECT_EQ(view.languageUpdates, 1);
    feed("deviceimei:123456789012345\n");
    EXPECT_EQ(view.imei, "123456789012345");
    EXPECT_EQ(view.sharedLines.size(), 6);
    // Timers run on the clock.
    timers.arm(PanelTimer::Read, 3000);
    clock.advance(2999);
    EXPECT_FALSE(timers.expire(PanelTimer::Read));
    clock.advance(1);
    EXPECT_TRUE(timers.expire(PanelTimer::Read));
    EXPECT_FALSE(timers.running(PanelTimer::Read));
}

TEST_F(ParserTest, IButtonKeyReadBeforeAWrite) {
    state.FlagReadOrWrite = 18;
    feed("iButton:0001AABBCCDDEEFF\n");
    EXPECT_EQ(view.iButtons[0], "FFEEDDCCBBAA");
    EXPECT_EQ(timers.armedMs(PanelTimer::Write), 500);
    feed("iButton:0400000000000000\n");
    EXPECT_EQ(state.FlagReadOrWrite, 0);
    EXPECT_EQ(view.writeStarts, 1);
    feed("iButton:new\n");
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::IButtonReread));
}

} // namespace
