#include "core/services/event_log/log_answer_parser.h"

#include "core/paths.h"
#include "log_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace logtest;

namespace {

struct FakeSender : LineSender {
    std::vector<std::string> sent;
    bool sendLine(std::string_view line) override {
        sent.emplace_back(line);
        return true;
    }
};

struct FakeDatabase : UsersDatabaseLink {
    int mode = 0;
    QStringList answers;
    std::vector<int> delays;
    int maxRecords = -1;
    std::vector<std::uint8_t> records;
    int emptied = 0;
    int wholeWrites = 0;
    int UDatabaseEnabled() const override { return mode; }
    void handleAnswer(const QString& text, int delay) override {
        answers << text;
        delays.push_back(delay);
    }
    void setMaxRecordsForDatabase(int count) override { maxRecords = count; }
    void provideRecords(std::span<const std::uint8_t> b) override { records.assign(b.begin(), b.end()); }
    void showEmptyDatabase() override { ++emptied; }
    void HID_WriteUserData() override { ++wholeWrites; }
};

// Only the follow-up timer matters here: its armed interval, nullopt when stopped.
struct FakeTimers : PumpTimers {
    std::optional<int> followUp;
    void start(TimerId id, int ms) override {
        if (id == TimerId::FollowUp) followUp = ms;
    }
    void stop(TimerId id) override {
        if (id == TimerId::FollowUp) followUp.reset();
    }
    bool isActive(TimerId id) const override { return id == TimerId::FollowUp && followUp.has_value(); }
    int interval(TimerId) const override { return followUp.value_or(0); }
};

struct FakeHost : EventLogHost {
    int idle = 0;
    QStringList pictures;
    int removedPictures = 0;
    struct Fill { int list, count; ContactIdTableForm form; };
    std::vector<Fill> fills;
    FakeDatabase* db = nullptr;
    void setPageIdle() override { ++idle; }
    QString softwareInfo() const override { return "Tarvik 3.0.87"; }
    QString deviceInfo() const override { return "Tundel v2.05.01"; }
    void addPicture(const QString& n) override { pictures << n; }
    void removeDeletedPicture() override { ++removedPictures; }
    void fillContactIdTable(int list, int count, ContactIdTableForm form) override { fills.push_back({list, count, form}); }
    UsersDatabaseLink* usersDatabase() override { return db; }
};

class LogParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        buffer = std::make_unique<SharedBuffer>();
        buffer->reset();
        parser = std::make_unique<LogAnswerParser>(*buffer, state, timers, host, sender, ui);
    }
    DevicePageRecord& usb() { return buffer->records[0]; }
    void feed(std::string_view line) { parser->ParseLogDataPackets(line); }
    // The state last posted since the previous call, 0 when none.
    int takeState() {
        const int s = usb().StateChanged ? usb().PageState : 0;
        usb().StateChanged = 0;
        return s;
    }
    static std::string chunk(const char* marker, int offset, const std::uint8_t* bytes, int count) {
        return std::string(marker) + std::to_string(offset) + ":" + std::to_string(count) + ":" + toHex(bytes, count) + "\n";
    }

    std::unique_ptr<SharedBuffer> buffer;
    MainWindowState state;
    FakeTimers timers;
    FakeHost host;
    FakeSender sender;
    FakeUi ui;
    std::unique_ptr<LogAnswerParser> parser;
};

} // namespace

// One row per answer: the situation, the line, and what must follow.
TEST_F(LogParserTest, MarkerTableLinesAndOutcomes) {
    struct Case {
        const char* name;
        std::uint32_t flag;
        std::uint8_t deviceCode;
        std::string line;
        int state;               // page state posted, 0 none
        const char* message;     // message shown, "" none
        const char* sent;        // line sent, "" none
        std::uint32_t flagAfter;
        std::optional<int> timerAfter;
    };
    const Case cases[] = {
        {"not a file answer", 4, 7, "UPT 1234\n", 0, "", "", 4, 999},
        {"systemlogclear before logclear", 6, 7, "systemlogclear:ok\n", 18, "", "", 6, std::nullopt},
        {"systemlogclear error", 6, 7, "systemlogclear:error\n", 37, "Log File Clear Error.", "", 6, std::nullopt},
        {"notifications log clear", 6, 19, "notificationslogclear:ok\n", 18, "", "", 6, std::nullopt},
        {"diagnostic log clear", 6, 21, "diag_log_clear:ok\n", 18, "", "", 6, std::nullopt},
        {"logclear rereads Lorvik list", 9, 9, "logclear:ok\n", 0, "", "ropen:events.log\r", 8, 5000},
        {"logclear rereads Talvane list", 9, 14, "logclear:ok\n", 0, "", "geteventlog\r", 8, 5000},
        {"logclear failed", 9, 7, "logclear:error\n", 37, "Failed to clear events log.", "", 0, std::nullopt},
        {"clearevents other model", 9, 7, "clearevents:ok\n", 0, "", "geteventlog\r", 9, 5000},
        {"clearevents failed", 10, 7, "clearevents:err\n", 37, "Failed to clear events log.", "", 0, std::nullopt},
        {"file not found", 4, 7, "File Not Found\n", 20, "Log File is not found.", "", 4, std::nullopt},
        {"empty system log", 4, 7, "rfilesize:0\n", 52, "Log File is empty.", "", 4, std::nullopt},
        {"system log announced", 4, 7, "rfilesize:640\n", 51, "", "", 4, 3000},
        {"users file announced", 14, 10, "rfilesize:520\n", 17, "", "", 14, 3000},
        {"size beyond the limit", 4, 7, "rfilesize:999999999\n", 20, "Failed to read Log File", "", 4, std::nullopt},
        {"rfilesize without number", 4, 7, "rfilesize:abc\n", 0, "", "", 4, 999},
        {"FLEND outside a picture list", 4, 7, "FLEND\n", 0, "", "", 4, 999},
        {"FLEND ends the picture list", 25, 19, "FLEND\n", 0, "Image Files List Upload finished.", "", 0, std::nullopt},
        {"FL adds a picture", 25, 19, "FLpic_0001.jpg\n", 0, "", "", 25, 3000},
        {"picture removed", 27, 19, "DfileFlash:ok\n", 0, "Image file is removed successfully.", "", 27, std::nullopt},
        {"picture not removed", 27, 19, "DfileFlash:fail\n", 0, "Error: Failed to remove image file.", "", 27, std::nullopt},
        {"short dwrite ok", 14, 10, "dwrite:ok\n", 28, "", "", 14, std::nullopt},
        {"EVDATA middle record", 8, 7, "EVDATA[3]:8103020000170B0E16090800\n", 0, "", "", 8, 1000},
        {"EVDATA bad digit", 8, 7, "EVDATA[3]:81Z3020000170B0E16090800\n", 20, "", "", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host = FakeHost{};
        state = MainWindowState{};
        sender.sent.clear();
        ui.messages.clear();
        state.FlagReadOrWrite = static_cast<int>(c.flag);
        timers.followUp = 999;
        usb().DeviceCode = c.deviceCode;
        feed(c.line);
        EXPECT_EQ(takeState(), c.state);
        EXPECT_EQ(ui.texts(), std::string_view(c.message).empty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(sender.sent, std::string_view(c.sent).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
        EXPECT_EQ(state.FlagReadOrWrite, static_cast<int>(c.flagAfter));
        EXPECT_EQ(timers.followUp, c.timerAfter);
    }
}

TEST_F(LogParserTest, MarkerGateListsEveryAnswer) {
    EXPECT_EQ(LogAnswerParser::markers().size(), 26u);
}

TEST_F(LogParserTest, ClearEventsOnTundelRereadsTheClearedList) {
    buffer->records[1].DeviceCode = 19;
    buffer->records[1].LayoutIndex = 3;
    state.SelectedDevicePage = 1;
    for (auto [flag, cmd] : {std::pair{11u, "geteventlog3\r"}, {10u, "geteventlog2\r"}, {9u, "geteventlog1\r"}}) {
        sender.sent.clear();
        state.FlagReadOrWrite = static_cast<int>(flag);
        feed("clearevents:ok\n");
        EXPECT_EQ(sender.sent, std::vector<std::string>{cmd});
        EXPECT_EQ(timers.followUp, 5000);
    }
}

TEST_F(LogParserTest, ContactIdListFromChunksNeverDividesByZero) {
    state.FlagReadOrWrite = static_cast<int>(8);
    usb().DeviceCode = 9;
    const std::uint8_t rec[10] = {0x81, 3, 2, 0, 23, 11, 14, 22, 9, 8};
    feed("rfd:0:0:\n");  // count 0: nothing stored, no division
    feed(chunk("rfd:", 10, rec, 10));
    EXPECT_EQ(std::memcmp(usb().ContactIdLists[0][1].bytes, rec, 10), 0);
    EXPECT_EQ(timers.followUp, 1000);
    feed(chunk("rfd:", 5000, rec, 10));  // record 500: beyond the 100 read, ignored
    feed(chunk("rfe:", 990, rec, 10));
    EXPECT_EQ(std::memcmp(usb().ContactIdLists[0][99].bytes, rec, 10), 0);
    ASSERT_EQ(host.fills.size(), 1u);
    EXPECT_EQ(host.fills[0].form, ContactIdTableForm::Lorvik);
    EXPECT_EQ(takeState(), 54);
    EXPECT_FALSE(timers.followUp.has_value());  // the end chunk does not leave a follow-up armed
}

TEST_F(LogParserTest, EvDataFillsTheRightListAndBoundsTheIndex) {
    usb().DeviceCode = 14;
    usb().LayoutIndex = 12;
    feed("EVDATA2[99]:01020304050607080900AABB\n");  // more than 10 bytes: only 10 kept
    const std::uint8_t want[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    EXPECT_EQ(std::memcmp(usb().ContactIdLists[1][99].bytes, want, 10), 0);
    ASSERT_EQ(host.fills.size(), 1u);
    EXPECT_EQ(host.fills[0].list, 1);
    EXPECT_EQ(host.fills[0].form, ContactIdTableForm::Talvane);
    EXPECT_EQ(takeState(), 0);  // layout 11 or later posts only for the third list
    feed("EVDATA3[99]:0102030405060708090AFF\n");
    EXPECT_EQ(takeState(), 54);
    feed("EVDATA[300]:0102\n");  // no such record: nothing written anywhere
    EXPECT_EQ(timers.followUp, 1000);
    feed("EVDATA[1]:01:02\n");   // three fields: not a list answer
    EXPECT_EQ(usb().ContactIdLists[0][1].bytes[0], 0);
}

TEST_F(LogParserTest, BadChunkFailsTheTransfer) {
    state.FlagReadOrWrite = static_cast<int>(4);
    usb().DeviceCode = 7;
    feed("rfilesize:64\n");
    ASSERT_NE(parser->transfer(), nullptr);
    takeState();
    feed("rfd:0:32:00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFG\n");
    EXPECT_EQ(takeState(), 20);
    EXPECT_EQ(parser->transfer(), nullptr);
    EXPECT_EQ(ui.texts(), QStringList{"Failed to read Log File"});
    EXPECT_TRUE(ui.asked.empty());  // nothing saved
}

TEST_F(LogParserTest, ChunkBytesPastTheFileSizeAreDropped) {
    state.FlagReadOrWrite = static_cast<int>(4);
    feed("rfilesize:4\n");
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    feed(chunk("rfd:", 2, bytes, 8));
    feed(chunk("rfd:", 4000000, bytes, 8));
    ASSERT_NE(parser->transfer(), nullptr);
    EXPECT_EQ(parser->transfer()->recordsData(), (std::vector<std::uint8_t>{0, 0, 1, 2}));
}

TEST_F(LogParserTest, UsersFileGoesToTheDatabase) {
    FakeDatabase db;
    host.db = &db;
    state.FlagReadOrWrite = static_cast<int>(14);
    feed("FILEInfo->rfilesize:520,used:3,recsize:52\n");
    EXPECT_EQ(db.maxRecords, 10);
    feed("FILEInfo->rfilesize:520,used:3,recsize:0\n");  // record length 0: no division
    EXPECT_EQ(db.maxRecords, 10);
    feed("rfilesize:4\n");
    const std::uint8_t bytes[4] = {9, 8, 7, 6};
    feed(chunk("rfe:", 0, bytes, 4));
    EXPECT_EQ(db.records, (std::vector<std::uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(takeState(), 23);
    EXPECT_EQ(parser->transfer(), nullptr);

    db.mode = 2;
    feed("dwrite:ok:12\n");
    feed("ropen:busy\n");
    feed("rfn:1:0:3131\n");
    EXPECT_EQ(db.answers, (QStringList{"dwrite:ok:12", "ropen:busy", "rfn:1:0:3131"}));
    EXPECT_EQ(db.delays, (std::vector<int>{150, 0, 0}));

    db.mode = 0;
    feed("writeparam:ok\n");
    EXPECT_EQ(db.wholeWrites, 1);
    feed("rfilesize:0\n");
    EXPECT_EQ(db.emptied, 1);
    EXPECT_EQ(takeState(), 23);
}

// The whole system-log read of a Tundel: announcement, chunks, end chunk, structured decoding
// with the event-text file, and the saved text file opened with the desktop's program.
TEST_F(LogParserTest, FullEventLogReadSavesSortedTextFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    paths::setProgramFolder(dir.path());
    QDir(dir.path()).mkpath("Resources");
    QFile cfg(dir.filePath("Resources/log_config.dat"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[log events]\n[id:1] System armed[1:User ]\n[id:2] System disarmed\n[/log events]\n");
    cfg.close();

    state.FlagReadOrWrite = static_cast<int>(4);
    usb().DeviceCode = 19;
    ui.savePath = dir.filePath("tundel_log");  // typed without an extension

    std::vector<std::uint8_t> store;
    for (const auto& r : {makeRecord(1700000600, 2, 61), makeRecord(1700000000, 1, 90061, {3}),
                          std::array<std::uint8_t, 32>{}})
        store.insert(store.end(), r.begin(), r.end());
    feed("rfilesize:" + std::to_string(store.size()) + "\n");
    EXPECT_EQ(takeState(), 51);
    EXPECT_EQ(usb().ProgressMax, 96);
    feed(chunk("rfd:", 0, store.data(), 32));
    EXPECT_EQ(timers.followUp, 1000);
    feed(chunk("rfd:", 32, store.data() + 32, 32));
    feed(chunk("rfe:", 64, store.data() + 64, 32));
    EXPECT_EQ(takeState(), 52);
    EXPECT_EQ(parser->transfer(), nullptr);
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_EQ(ui.opened[0], dir.filePath("tundel_log.txt"));

    QFile saved(ui.opened[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString expected =
        "Software: Tarvik 3.0.87\r\nDevice: Tundel v2.05.01\r\n\r\n" + QString(60, '*') +
        "\r\nLog Entries:\r\n\r\n"
        "2023.11.14 22:13:20  -->>  System armed  [User 3][in '1days 1hours 1min. 1sec.' after System START]\r\n"
        "2023.11.14 22:23:20  -->>  System disarmed  [in '1min. 1sec.' after System START]\r\n";
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), expected);
}

TEST_F(LogParserTest, PictureTransferKeepsItsOwnExtension) {
    QTemporaryDir dir;
    state.FlagReadOrWrite = static_cast<int>(26);
    ui.savePath = dir.filePath("snapshot.desktop");
    LogManagement& t = parser->ensureTransfer();
    ASSERT_TRUE(t.FileSize(3));
    const std::uint8_t jpg[3] = {0xFF, 0xD8, 0xFF};
    feed(chunk("FR:", 0, jpg, 2));
    feed(chunk("FE:", 2, jpg + 2, 1));
    EXPECT_EQ(takeState(), 52);
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_EQ(ui.opened[0], dir.filePath("snapshot.desktop.jpg"));
    QFile saved(ui.opened[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("\xFF\xD8\xFF", 3));
}
