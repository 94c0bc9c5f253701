// The twenty Yarlo layouts: coverage, round trips, fields an old layout lacks, offsets typed from
// the firmware's table, the versions, the read copy's size check, the write build and the files.
#include "../alarm_panels/fake_page_host.h"
#include "pages/communicators/yarlo_config.h"
#include "pages/communicators/yarlo_layouts.h"
#include "pages/communicators/yarlo_versions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using M = CIDMsgObjYarlo_MAIN;
using Gaps = std::vector<std::pair<std::size_t, std::size_t>>;

// The bytes no field covers, worked out from the firmware's block table by hand (its carried
// byte 4127 of layout 19, 3231 of layout 12, is in no block).
Gaps expectedGaps(int layout) {
    // Each pair is a half-open range: {1994, 1996} stands for bytes 1994 and 1995.
    switch (layout) {
    case 0: return {{1994, 1996}, {2210, 2212}, {2225, 2228}, {2238, 2240}, {2546, 2548}, {2603, 2604}};
    case 12:
        return {{1994, 1996}, {2210, 2212}, {2225, 2228}, {2238, 2240}, {2538, 2540}, {2595, 2596}, {2761, 2764},
                {2858, 2860}, {3113, 3116}, {3121, 3124}, {3167, 3168}, {3174, 3176}, {3231, 3232}, {3290, 3292},
                {3462, 3464}};
    case 19:
        return {{2890, 2892}, {3106, 3108}, {3121, 3124}, {3134, 3136}, {3434, 3436}, {3491, 3492}, {3657, 3660},
                {3754, 3756}, {4009, 4012}, {4017, 4020}, {4063, 4064}, {4070, 4072}, {4127, 4128}, {4191, 4192},
                {4362, 4364}, {4695, 4696}, {4870, 4872}, {4881, 4884}};
    }
    // The other layouts have no hand-made list, so the empty result must not be compared with
    // their real gaps.
    return {};
}

Gaps gapsOf(int layout) {
    // The last four bytes hold the marker, which belongs to no run.
    const std::size_t end = *yarloLayoutSize(layout) - 4;
    Gaps gaps;
    std::size_t at = 0;
    // Relies on the intervals arriving in ascending order. "at" is the end of what is covered so
    // far: a start above it is a gap, a start below it an overlap.
    for (const Interval& i : coveredIntervals(yarloLayoutRuns(), layout)) {
        EXPECT_GE(i.begin, at) << i.name << " overlaps in layout " << layout;
        if (i.begin > at) gaps.push_back({at, i.begin});
        at = std::max(at, i.end);
    }
    EXPECT_LE(at, end) << "a run passes the marker of layout " << layout;
    if (at < end) gaps.push_back({at, end});
    return gaps;
}

TEST(YarloLayouts, RunsCoverEachLayoutWithoutOverlapUpToItsMarker) {
    // Indexed by layout, so a new layout needs an entry here or the loop reads past the array.
    // Some sizes repeat, such as 3124 for layouts 4 to 6 and 4700 for 16 and 17, so a size alone
    // does not always identify a layout.
    const std::size_t sizes[] = {2688, 3156, 3188, 3204, 3124, 3124, 3124, 3128, 3168, 3168,
                                 3216, 3412, 3468, 4368, 4372, 4676, 4700, 4700, 4704, 4888};
    for (int layout = 0; layout < kYarloLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        EXPECT_EQ(*yarloLayoutSize(layout), sizes[layout]);
        const Gaps gaps = gapsOf(layout);
        if (layout == 0 || layout == 12 || layout == 19) EXPECT_EQ(gaps, expectedGaps(layout));
        // No layout leaves more than a few unused bytes together.
        for (const auto& g : gaps) EXPECT_LE(g.second - g.first, 4u) << g.first;
    }
    EXPECT_FALSE(yarloLayoutSize(20));
    EXPECT_FALSE(yarloLayoutSize(-1));
}

std::vector<std::uint8_t> randomImage(int layout, std::mt19937& rng) {
    const std::size_t size = *yarloLayoutSize(layout);
    // Bytes that no field covers stay zero: MAIN has no place for them, so random values there
    // could not survive a round trip.
    std::vector<std::uint8_t> img(size, 0);
    for (const Interval& i : coveredIntervals(yarloLayoutRuns(), layout))
        for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
    // Needed for a valid image; the marker is outside the runs, so the loop above does not fill
    // it.
    writeLe32(img.data() + size - 4, kYarloMarker);
    return img;
}

TEST(YarloLayouts, EveryLayoutRoundTripsThroughMain) {
    std::mt19937 rng(38);
    for (int layout = 0; layout < kYarloLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        const auto img = randomImage(layout, rng);
        // A new MAIN for each layout keeps fields loaded by the previous one from hiding a missing
        // copy.
        auto main = std::make_unique<M>();
        yarloImageToMain(layout, img, *main);
        // The 0xEE fill exposes bytes that the build leaves unwritten. The uncovered bytes must
        // come out as zero too, since the whole image is compared.
        std::vector<std::uint8_t> out(img.size(), 0xEE);
        ASSERT_EQ(yarloMainToImage(layout, *main, out), img.size());
        EXPECT_EQ(out, img);
    }
}

TEST(YarloLayouts, FieldsAnOldLayoutLacksKeepTheirMainValue) {
    std::mt19937 rng(6);
    auto main = std::make_unique<M>();
    // The 0x5A pattern marks untouched memory: a field that still holds it after the load was not
    // written by that layout.
    std::memset(main.get(), 0x5A, sizeof(M));
    yarloImageToMain(0, randomImage(0, rng), *main);
    for (int i = 0; i < 32; ++i) {
        // The 20-byte zone records of the old layouts fill 4 + 8 + 8 of the 44 bytes.
        EXPECT_EQ(main->Zones[i].Message[8], 0x5A);
        EXPECT_EQ(main->Zones[i].UserName[8], 0x5A);
    }
    EXPECT_EQ(main->Groups[0].Message[8], 0x5A);
    // Unary plus promotes the byte to an int, so a failure reports a plain number.
    EXPECT_EQ(+main->Channels[2], 0x5A);   // backup 2 from layout 1
    EXPECT_EQ(+main->AdvancedMode, 0x5A);  // from layout 1
    EXPECT_EQ(main->Receivers[0].Server[0], 0x5A);
    EXPECT_EQ(+main->Rules[0].ConditionEnabled, 0x5A);
    EXPECT_EQ(+main->EventCodes[0].Id, 0x5A);
    EXPECT_EQ(main->OldIpArea2[0], 0x5A);  // layouts 1-3 only
    // Layout 11: the 80-byte receiver records leave the connection type as it was.
    std::memset(main.get(), 0x5A, sizeof(M));
    yarloImageToMain(11, randomImage(11, rng), *main);
    // Layout 12 places this byte at offset 80 of an 84-byte record, just past the end of the
    // 80-byte record of layout 11.
    EXPECT_EQ(+main->Receivers[2].ConnectionType, 0x5A);
    EXPECT_EQ(+main->Lan.Ip[0], 0x5A);
}

TEST(YarloLayouts, OffsetsAsTheFirmwareTableTypesThem) {
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0, sizeof(M));
    struct Case {
        int layout;
        std::function<void(M&)> set;
        std::size_t at;
        // Built with an explicit length wherever the bytes contain zeros, because QByteArray would
        // otherwise stop at the first one.
        QByteArray bytes;
    };
    // The numbers are little-endian: 86400 is 0x00015180 and gives 80 51 01 00. Offsets inside
    // tables are written as start plus index times record size, so event code 42 lies at 4698 + 42
    // * 4 = 4866.
    const Case cases[] = {
        // "Run Test every" 24 hours: 86,400 seconds at 4064.
        {19, [](M& m) { m.PeriodicTestPeriod = 86400; }, 4064, QByteArray("\x80\x51\x01\x00", 4)},
        // Rule 2: condition 6 enabled, violated, "Turn ON (Pulse)", C3, 5 s; 8 bytes per rule from 4192.
        {19, [](M& m) { m.Rules[1] = YarloOutputRule{13, 1, 2, 2, 5}; }, 4192 + 8, QByteArray("\x0D\x01\x02\x02\x05\0\0\0", 8)},
        {11, [](M& m) { m.Rules[0] = YarloOutputRule{13, 1, 0, 0, 0}; }, 3280, QByteArray("\x0D\x01\0\0", 4)},
        {19, [](M& m) { std::strcpy(m.ConfigPassword, "1234"); }, 3189, "1234"},
        {12, [](M& m) { std::strcpy(m.ConfigPassword, "1234"); }, 2293, "1234"},
        {0, [](M& m) { m.OldIpAttempts = 7; }, 2240, QByteArray("\x07\0\0\0", 4)},
        {12, [](M& m) { m.Receivers[1].ConnectionType = 1; }, 2860 + 84 + 80, QByteArray(1, 1)},
        {19, [](M& m) { m.EventCodes[42] = YarloEventCode{42, {1, 2, 0}}; }, 4698 + 42 * 4, QByteArray("\x2A\x01\x02\x00", 4)},
        {10, [](M& m) { m.OldPanelBus[0] = 9; }, 3170, QByteArray(1, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        auto m = std::make_unique<M>();
        std::memset(m.get(), 0, sizeof(M));
        std::vector<std::uint8_t> before(*yarloLayoutSize(c.layout));
        // Must be built before c.set, as it is the reference for what the single change does.
        yarloMainToImage(c.layout, *m, before);
        c.set(*m);
        std::vector<std::uint8_t> after(before.size());
        yarloMainToImage(c.layout, *m, after);
        // Comparing the whole image, not just the bytes at c.at, also catches a field that spills
        // into its neighbours or is written twice.
        std::vector<std::uint8_t> expected = before;
        std::memcpy(expected.data() + c.at, c.bytes.constData(), std::size_t(c.bytes.size()));
        EXPECT_EQ(after, expected);
    }
}

TEST(YarloVersions, TheTableWithFeatureLevelVariantAndSlFlag) {
    struct Case {
        const char* answer;
        bool match;
        int layout, featureLevel, hwVariant, sl;
    };
    // The second number of the version is the layout, the digits after HW are the variant, and a
    // final SL sets the flag. The feature level is not the third number: V1.19.2 gives 1, while
    // V1.13.5 and V1.18.2 give 0.
    const Case cases[] = {
        {"Yarlo V1.19.2", true, 19, 1, 0, 0},     {"Yarlo V1.19.0", true, 19, 0, 0, 0},
        {"Yarlo V1.12.1HW3", true, 12, 1, 3, 0},  {"Yarlo V1.13.5", true, 13, 0, 0, 0},
        {"Yarlo V1.0.7SL", true, 0, 0, 0, 1},     {"Yarlo V1.18.2HW6SL", true, 18, 0, 6, 1},
        {"Yarlo V1.20.1", false, 0, 0, 0, 0},     {"Yarlo V2.5.1", false, 0, 0, 0, 0},
        {"Yarlo V1.5", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DevicePageRecord r{};
        // Starts at a value that no case expects, so a level of 0 has to be written by the parser
        // and cannot be a leftover.
        r.FeatureLevel = 7;
        EXPECT_EQ(VersionParserYarlo(c.answer, r, true), c.match);
        if (!c.match) continue;
        EXPECT_EQ(r.LayoutIndex, c.layout);
        EXPECT_EQ(r.FeatureLevel, c.featureLevel);
        EXPECT_EQ(r.HwVariant, c.hwVariant);
        EXPECT_EQ(+r.SlFlag, c.sl);
    }
    // Three separate text forms for a layout number; the last one also becomes the firmware text
    // of a page that loads a file offline.
    EXPECT_EQ(Vertions_Yarlo[7].label, "Ver 1.07 only");
    EXPECT_EQ(yarloVersionLabel(3), "V01.03.xx");
    EXPECT_EQ(yarloFirmwareText(19), "v1.19.xx");
}

// Replaces the page with counters, so the tests can tell whether and how often a config call loads
// or saves the controls.
struct Sections : WendarSections {
    int loads = 0, saves = 0;
    void loadAll(int) override { ++loads; }
    void saveAll(int) override { ++saves; }
};

struct YarloConfig : ::testing::Test {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    Sections sections;
    // Declared after the objects it is built from, since members are initialised in that order.
    YarloContext ctx{*buf, *main, host, &sections};
    QTemporaryDir dir;
    YarloConfig() { buf->reset(); }
    DevicePageRecord& rec() { return buf->records[0]; }
    QByteArray image(int layout) {
        // Seeded by the layout, so repeated calls with the same number return identical bytes and
        // can be compared with each other.
        std::mt19937 rng{unsigned(layout)};
        const auto img = randomImage(layout, rng);
        return QByteArray(reinterpret_cast<const char*>(img.data()), qsizetype(img.size()));
    }
};

TEST_F(YarloConfig, TheReadIsSizeCheckedBeforeAnythingChanges) {
    const QByteArray img = image(19);
    std::memcpy(buf->ReceiveArea, img.constData(), std::size_t(img.size()));
    std::memset(main.get(), 0x5A, sizeof(M));
    // The received bytes are a valid image each time; one byte short, one byte over and zero are
    // refused on the announced size alone.
    for (const int announced : {4887, 4889, 0}) {
        rec().AnnouncedSize = announced;
        EXPECT_EQ(yarlo_VarOut(ctx, 19), 1);
        // The pattern still being there shows that the check runs before MAIN is written; the load
        // counter shows the same for the page.
        EXPECT_EQ(main->Events[0].Code[0], 0x5A);
        EXPECT_EQ(sections.loads, 0);
    }
    ASSERT_FALSE(host.messages.empty());
    // The number in the message is the size the layout requires, not the size announced.
    EXPECT_EQ(host.messages.back().text, "Config structure is corrupted (4888)");
    rec().AnnouncedSize = 4888;
    EXPECT_EQ(yarlo_VarOut(ctx, 19), 0);
    EXPECT_EQ(sections.loads, 1);
    // An accepted read also keeps the raw image in the record, besides filling MAIN.
    EXPECT_EQ(std::memcmp(rec().ConfigImage, img.constData(), 4888), 0);
    EXPECT_EQ(yarlo_VarOut(ctx, 20), 1);
}

TEST_F(YarloConfig, TheBuildGoesIntoTheRecordsImageAndRefreshesThePageFrom18) {
    // The span points into a temporary array that lives until the end of this statement; keeping
    // the span in a variable would leave it dangling.
    yarloImageToMain(19, std::span(reinterpret_cast<const std::uint8_t*>(image(19).constData()), 4888), *main);
    buf->records[1].ConfigImage[0] = 0xEE;
    // The last argument picks the record whose image is filled, here record 1, and the result is
    // the number of bytes built.
    EXPECT_EQ(ConfigToDataBufYarlo(ctx, 19, 1), 4888);
    EXPECT_EQ(sections.saves, 1);
    EXPECT_EQ(sections.loads, 1);  // layouts 18 and 19 show what will be written
    EXPECT_EQ(std::memcmp(buf->records[1].ConfigImage, buf->TransmitArea, 4888), 0);
    // 4884 is 4888 - 4, the place of the marker at the end of the image.
    EXPECT_EQ(readLe32(buf->TransmitArea + 4884), kYarloMarker);
    EXPECT_EQ(ConfigToDataBufYarlo(ctx, 12, 0), 3468);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_EQ(ConfigToDataBufYarlo(ctx, 20, 0), 0);
    // Still 2 after three calls: an unknown layout returns 0 before the controls are saved.
    EXPECT_EQ(sections.saves, 2);
}

TEST_F(YarloConfig, FilesFindTheirLayout) {
    const auto withHeader = [&](const char* header, const QByteArray& img) { return QByteArray(header) + img; };
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<int> layout;
    };
    // With a header, ver= names the layout and the image must have exactly its size: ver=4 needs
    // 3124 bytes, so 3168 is refused. Without a header the size decides, and the newest layout of
    // that size wins. A missing verFw is accepted, but a different dev code or an absent marker is
    // not.
    const Case cases[] = {
        {"bare 4,700 bytes: the newer of 16 and 17", image(16), 17},
        {"bare 3,124 bytes: the newest of 4, 5 and 6", image(4), 6},
        {"bare 4,888 bytes", image(19), 19},
        {"ver=4 with a 3,168-byte image", withHeader("dev=15;\nver=4;\nverFw=1.04.1;\ncon=", image(8)), std::nullopt},
        {"ver=8 with a 3,168-byte image", withHeader("dev=15;\nver=8;\nverFw=1.08.1;\ncon=", image(8)), 8},
        {"header without verFw", withHeader("dev=15;\nver=12;\ncon=", image(12)), 12},
        {"ver= out of range", withHeader("dev=15;\nver=25;\nverFw=x;\ncon=", image(19)), std::nullopt},
        {"another device code", withHeader("dev=22;\nver=19;\nverFw=x;\ncon=", image(19)), std::nullopt},
        {"no marker", QByteArray(4888, 0), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(yarloFileLayout(c.bytes), c.layout) << c.what;
}

TEST_F(YarloConfig, ASavedLayout19FileIsTheHeaderAndTheImage) {
    yarloImageToMain(19, std::span(reinterpret_cast<const std::uint8_t*>(image(19).constData()), 4888), *main);
    rec().ConnState = 1;
    rec().ConfigPresent = 1;
    rec().LayoutIndex = 19;
    // The line ending is there on purpose; it must not reach the verFw= line of the header.
    setFieldText(rec().FwVersionText, "1.19.2\r\n");
    const QString path = dir.filePath("y.CFG");
    QString error;
    ASSERT_TRUE(saveYarloConfigTo(ctx, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray header = "dev=15;\nver=19;\nverFw=1.19.2;\ncon=";
    ASSERT_TRUE(bytes.startsWith(header)) << bytes.left(40).toStdString();
    EXPECT_EQ(bytes.size(), header.size() + 4888);
    // The file ends with the marker, so nothing is appended after the image.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x04\x88\x15\x1A", 4)));
    // Loaded back into an offline page: the layout, the firmware text, MAIN as saved.
    auto saved = std::make_unique<M>(*main);
    // Clearing MAIN and setting the record to layout 0, offline, means that the values checked
    // below have to come from the file.
    std::memset(main.get(), 0, sizeof(M));
    rec().ConnState = 0;
    rec().LayoutIndex = 0;
    loadYarloConfigBytes(ctx, bytes);
    EXPECT_EQ(rec().PageState, int(PageStateCode::CfgLoaded));
    EXPECT_EQ(rec().LayoutIndex, 19);
    // The exact version 1.19.2 in the header is not restored; the page shows the general text of
    // the layout.
    EXPECT_EQ(fieldText(rec().FwVersionText), "v1.19.xx");
    // The comparison stops at OldIpArea1, so members from there on are not covered by this check.
    EXPECT_EQ(std::memcmp(main.get(), saved.get(), offsetof(M, OldIpArea1)), 0);
}

TEST_F(YarloConfig, RefusedFilesLeaveMainAsItWas) {
    std::memset(main.get(), 0x5A, sizeof(M));
    const auto before = std::make_unique<M>(*main);
    rec().ConnState = 1;
    rec().LayoutIndex = 12;
    // One answer is enough: the first two files are refused without a question, and only the third
    // one asks.
    host.okCancelAnswers = {false};
    loadYarloConfigBytes(ctx, "dev=22;\nver=19;\nverFw=x;\ncon=" + image(19));
    loadYarloConfigBytes(ctx, "dev=15;\nver=4;\nverFw=x;\ncon=" + image(8));
    loadYarloConfigBytes(ctx, image(19));  // another layout: the user cancels
    // Compares the whole struct, so even a partial load before a refusal would be noticed.
    EXPECT_EQ(std::memcmp(main.get(), before.get(), sizeof(M)), 0);
    ASSERT_GE(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "Config File is not suitable for specified device configuration.");
    EXPECT_EQ(host.messages[1].text, "Can not upload .cfg file. It does not support the connected device.  ");
}

TEST_F(YarloConfig, ChannelsOfALayout0FileKeepTheirMeaningInALaterLayout) {
    struct Case {
        int from, to;
        std::array<std::uint8_t, 3> stored, converted;
    };
    // Layout 0 stores IP as 0 and CSD as 1, later layouts as 2 and 6, and 255 means no channel.
    // Going up from 0, the third byte is forced to 255 whatever it held, as with the 9 here. Going
    // down, a primary of 3 becomes 0 and a backup of 7 becomes 255. Between 12 and 19 nothing
    // changes.
    const Case cases[] = {
        {0, 19, {1, 0, 9}, {6, 2, 255}},     // CSD primary stays CSD, never "SMS"
        {0, 12, {0, 255, 0}, {2, 255, 255}},
        {19, 0, {6, 2, 3}, {1, 0, 3}},       // backup 2 is not stored at layout 0
        {19, 0, {3, 7, 255}, {0, 255, 255}},
        {12, 19, {6, 2, 3}, {6, 2, 3}},
    };
    for (const Case& c : cases) {
        std::memcpy(main->Channels, c.stored.data(), 3);
        convertYarloChannels(*main, c.from, c.to);
        EXPECT_EQ(std::vector<std::uint8_t>(main->Channels, main->Channels + 3),
                  std::vector<std::uint8_t>(c.converted.begin(), c.converted.end()))
            << c.from << " -> " << c.to;
    }
    // Through the file load: a layout-0 file into a connected layout-19 device.
    QByteArray img = image(0);
    // The image is random, so both channel bytes have to be set to known layout 0 values.
    img[2661] = 1;  // primary CSD
    img[2662] = 0;  // backup IP
    rec().ConnState = 1;
    rec().LayoutIndex = 19;
    // The file's layout differs from the connected device's, so the load asks first and needs this
    // consent to go on.
    host.okCancelAnswers = {true};
    loadYarloConfigBytes(ctx, img);
    // Stored 1 arrives as 6 and stored 0 as 2, which shows that the load path applies the same
    // conversion as the direct calls above.
    EXPECT_EQ(+main->Channels[0], 6);
    EXPECT_EQ(+main->Channels[1], 2);
}

} // namespace
