#include "core/services/event_log/log_record.h"

#include "log_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using logtest::makeRecord;

namespace {

constexpr std::uint32_t kTime = 1700000000;  // 2023-11-14 22:13:20 UTC
const QString kPrefix = "2023.11.14 22:13:20  -->>  ";

LogStructList events() {
    const QString text = QString::fromUtf8(
        "[log events]\n"
        "[id:20] \"Power restored\"\n"
        "[id:21] Zone[1:No.]\n"
        "[id:22] Skip[0:][1:B]\n"
        "[id:23] Counter[2:Value ]\n"
        "[id:24] Temp[3:T=]\n"
        "[id:25] Mode[4:Mode/Off,,On]\n"
        "[id:26] Dump[1:A][5:Rest:]\n"
        "[id:27] Name[6:]\n"
        "[id:28] Bad[7:x]\n"
        "[id:29] Odd[x:y]\n"
        "[id:3] RF[1:Dev ]\n"
        "[id:2] Node[4:State/a,b][1:N]\n"
        "[id:30] Label only[4:NoSlash]\n"
        "[/log events]\n");
    return parseLogConfig(text).events;
}

QString lineOf(std::uint32_t id, std::vector<std::uint8_t> params, std::uint32_t uptime = 0, const RfidLookup& rf = {}) {
    const auto r = makeRecord(kTime, id, uptime, std::move(params));
    return structuredLogLine(r, events(), rf).value_or("<none>");
}

QString eventText(std::uint32_t id, std::vector<std::uint8_t> params, const LogStructList& list, const RfidLookup& rf = {}) {
    return LogEventParser(logMsg_s::fromBytes(makeRecord(kTime, id, 0, std::move(params))), list, rf);
}

} // namespace

TEST(LogRecord, LineHasDateEventTextAndUptime) {
    EXPECT_EQ(lineOf(20, {}, 90061), kPrefix + "Power restored  [in '1days 1hours 1min. 1sec.' after System START]");
    EXPECT_EQ(lineOf(20, {}, 0), kPrefix + "Power restored  [in '' after System START]");
    const auto smsc = makeRecord(kTime, 20, 5, {}, 1);
    EXPECT_EQ(structuredLogLine(smsc, events()), kPrefix + "Power restored  [in '5sec.' after System START][SMSC]");
}

TEST(LogRecord, UptimeListsOnlyNonZeroParts) {
    struct Case { std::uint32_t s; const char* text; };
    const Case cases[] = {{90061, "1days 1hours 1min. 1sec."}, {0, ""}, {60, "1min."}, {86400, "1days"},
                          {3601, "1hours 1sec."}, {4294967295u, "49710days 6hours 28min. 15sec."}};
    for (auto [s, text] : cases) EXPECT_EQ(formatUptime(s), text) << s;
}

TEST(LogRecord, CorruptedAndEmptyRecords) {
    auto bad = makeRecord(kTime, 20, 1);
    bad[30] ^= 0x01;
    EXPECT_EQ(structuredLogLine(bad, events()), "-corrupted log record-");
    auto flipped = makeRecord(kTime, 20, 1);
    flipped[5] ^= 0x40;  // a changed id byte with the old CRC
    EXPECT_EQ(structuredLogLine(flipped, events()), "-corrupted log record-");

    std::array<std::uint8_t, 32> zero{};
    EXPECT_FALSE(structuredLogLine(zero, events()).has_value());
    zero[12] = 0x55;  // parameters alone do not make a record
    EXPECT_FALSE(structuredLogLine(zero, events()).has_value());

    std::vector<std::uint8_t> store;
    for (const auto& r : {makeRecord(kTime, 21, 0, {1}), std::array<std::uint8_t, 32>{}, bad}) store.insert(store.end(), r.begin(), r.end());
    store.resize(store.size() + 20, 0xEE);  // a cut record at the end is not read
    EXPECT_EQ(GenerateRecordsUsingStruct(store, events()),
              (QStringList{kPrefix + "Zone  [No.1][in '' after System START]", "-corrupted log record-"}));
}

TEST(LogEventParser, EachTagType) {
    const LogStructList list = events();
    struct Case { std::uint32_t id; std::vector<std::uint8_t> params; const char* text; };
    const Case cases[] = {
        {21, {7}, "Zone  [No.7]"},
        {22, {9, 4}, "Skip  [B4]"},
        {23, {0x00, 0x01, 0x02, 0x03}, "Counter  [Value 66051]"},
        {24, {0x00, 0x00, 0xBC, 0x41}, "Temp  [T=23.5]"},
        {25, {1}, "Mode  [Modeunknown:1]"},
        {25, {2}, "Mode  [ModeOn]"},
        {25, {0}, "Mode  [ModeOff]"},
        {25, {7}, "Mode  [Mode]"},
        {26, {1, 0xAB, 0x0C}, "Dump  [A1][Rest:AB,0C,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00]"},
        {27, {'G', 'a', 'r', 0x80, 0, 'x'}, "Name  [Gar\xD0\x90]"},
        {29, {}, "Odd  [unknown]"},
        {30, {1}, "Label only  [unknown]"},
        {3, {0}, "RF  [Dev On board]"},
        {3, {255}, "RF  [Dev ]"},
        {3, {4}, "RF  [Dev RF ID:-n/a-]"},
        {2, {5, 9}, "RF NODE GONE   [N9]"},
        {2, {1, 9}, "Node  [Stateb][N9]"},
    };
    for (const auto& c : cases) EXPECT_EQ(eventText(c.id, c.params, list), QString::fromUtf8(c.text)) << c.text;

    const RfidLookup rf = [](int index) { return std::optional<QString>(QStringLiteral("00AB%1").arg(index)); };
    EXPECT_EQ(eventText(4, {4}, {{4, "RF[1:Dev ]"}}, rf), "RF  [Dev RF ID:00AB4]");
}

TEST(LogEventParser, UnknownIdAndUnknownTypeGiveTheDataDump) {
    std::vector<std::uint8_t> p(18);
    for (int i = 0; i < 18; ++i) p[i] = static_cast<std::uint8_t>(i * 16 + i);
    const QString dump = "[Datadump:00,11,22,33,44,55,66,77,88,99,AA,BB,CC,DD,EE,FF,F0,01]";
    p[16] = 0xF0;
    p[17] = 0x01;
    EXPECT_EQ(eventText(999, p, events()), "Event ID:999   " + dump);
    EXPECT_EQ(eventText(28, p, events()), "Event ID:28   " + dump);
}

TEST(LogEventParser, TagsStayInsideTheParameterBytes) {
    const QString skip15 = QString("[0:]").repeated(15);
    const QString skip17 = QString("[0:]").repeated(17);
    std::vector<std::uint8_t> p(18, 0x11);
    // A byte tag at the last parameter byte does not fit.
    EXPECT_EQ(eventText(40, p, {{40, "E" + skip17 + "[1:L]"}}), "E  [error:overflow]");
    // A 32-bit value starting at byte 15 would need the CRC byte: refused, not read.
    EXPECT_EQ(eventText(40, p, {{40, "E" + skip15 + "[2:V]"}}), "E  [error:overflow]");
    EXPECT_EQ(eventText(40, p, {{40, "E" + QString("[0:]").repeated(14) + "[2:V]"}}), "E  [V286331153]");
    EXPECT_EQ(eventText(40, p, {{40, "E" + QString("[0:]").repeated(9) + "[3:F]"}}), "E  [error:overflow]");
    // Text runs to the end of the parameter bytes at most, and ends the tags.
    std::vector<std::uint8_t> name(18, 'A');
    EXPECT_EQ(eventText(41, name, {{41, "N[6:][1:X]"}}), "N  [AAAAAAAAAAAAAAAAAA][error:overflow]");
    // A dump tag takes no bytes.
    EXPECT_EQ(eventText(42, {1, 2}, {{42, "D" + skip17 + "[5:]"}}), "D  [error:overflow]");
    EXPECT_EQ(eventText(42, {1, 2}, {{42, "D" + QString("[0:]").repeated(16) + "[5:]"}}), "D  [00,00]");
}

TEST(LogConfig, OnlyTheEventSectionCountsAndARepeatedIdStopsReading) {
    const QString text = QString::fromUtf8(
        "\xEF\xBB\xBF[id:1] before the section\r\n"
        "[log events]\r\n"
        "[id:7] \"Armed\" by \"user\"[1:User ]\r\n"
        "[id:0] zero is skipped\r\n"
        "[id:x] not a number\r\n"
        "no id here\r\n"
        "[id:65537]Node gone\r\n"
        "[id:7] repeated\r\n"
        "[id:8] after the repeat\r\n"
        "[/log events]\r\n"
        "[id:9] after the section\r\n");
    const LogConfigResult r = parseLogConfig(text);
    EXPECT_EQ(r.events.size(), 2);
    EXPECT_EQ(r.events.value(7), "Armed by user[1:User ]");
    EXPECT_EQ(r.events.value(65537), "Node gone");
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.events.contains(8));
    EXPECT_FALSE(r.events.contains(1));
}

TEST(TextRecords, LineIsTheTextUpToItsFirstBlank) {
    auto rec = [](std::string s, std::size_t size) {
        s.resize(size, ' ');
        return s;
    };
    std::string store = rec("2023-11-14_22:13_ARMED\r\n", 32) + rec(" padding", 32) + rec("LAST", 32);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(store.data()), store.size());
    EXPECT_EQ(generateTextRecords(bytes, 32, 3, TextRecordForm::Usb), (QStringList{"2023-11-14_22:13_ARMED", "LAST"}));
    EXPECT_EQ(generateTextRecords(bytes, 32, 0, TextRecordForm::Remote), (QStringList{"2023-11-14_22:13_ARMED", "", "LAST"}));
    // More records announced than the store holds: reading stops at its end.
    EXPECT_EQ(generateTextRecords(bytes, 32, 1000, TextRecordForm::Usb).size(), 2);
    // A record length of 0 gives nothing rather than dividing by it.
    EXPECT_TRUE(generateTextRecords(bytes, 0, 3, TextRecordForm::Remote).isEmpty());
    EXPECT_TRUE(generateTextRecords(bytes, 0, 3, TextRecordForm::Usb).isEmpty());
}
