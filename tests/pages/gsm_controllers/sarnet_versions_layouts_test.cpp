/*
 * Checks how a version answer selects a row and how a row's packed image is converted to and from
 * MAIN. The parsers put the row into the device record, and that row selects the layout and size
 * the converters work with. The layout tables are tested for gaps and overlaps, then random images
 * are sent through MAIN and back, and single fields are set to see which bytes move. Row and
 * layout numbers are not interchangeable: row 11, for example, uses layout 10.
 */
#include "devsim/models/sarnet_model.h"
#include "pages/gsm_controllers/sarnet_layouts.h"
#include "pages/gsm_controllers/sarnet_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using S = ConfigStructureSarnet_MAIN;
using J = ConfigStructureJastel_MAIN;

TEST(VersionParserSarnet, RowsAndTheirSettings) {
    // Some answers share a row and differ only in a setting: V21.4.6 raises the feature level over
    // V21.4.5, and V1.0.1 sets modified where V1.0.0 does not. Row 12 is reached under another
    // product name.
    struct Case {
        const char* answer;
        int row;  // -1: no row
        int uDatabase, featureLevel, modified, family2x;
    } cases[] = {
        {"Sarnet V11.2.0", 0, 0, 0, 0, 0},  {"Sarnet V21.2.3", 1, 0, 0, 0, 1},   {"Sarnet V21.3.1", 2, 0, 0, 0, 1},
        {"Sarnet V11.3.9", 3, 0, 0, 0, 0},  {"Sarnet V1.0.0", 4, 0, 0, 0, 0},    {"Sarnet V1.0.1", 4, 0, 0, 1, 0},
        {"Sarnet V21.4.5", 5, 2, 0, 0, 1},  {"Sarnet V21.4.6", 5, 2, 1, 0, 1},   {"Sarnet V11.5.2", 6, 0, 0, 0, 0},
        {"Sarnet V11.6.2", 7, 1, 0, 0, 0},  {"Sarnet V11.8.0", 9, 1, 0, 0, 0},   {"Sarnet V21.5.0", 10, 1, 0, 0, 1},
        {"Sarnet V12.0.2", 11, 1, 0, 0, 0}, {"Nubero V22.0.1", 12, 1, 0, 0, 1},  {"Sarnet V21.6.3", 13, 1, 0, 0, 1},
        {"Sarnet V11.4.0", -1, 9, 0, 0, 9}, {"Sarnet V12.1.0", -1, 9, 0, 0, 9},
    };
    for (const Case& c : cases) {
        DevicePageRecord r{};
        // The 7 and the 9s are values no accepted answer produces, so a setting the parser forgot
        // to write would be noticed.
        r.FeatureLevel = 7;
        r.Family2x = 9;
        int uDatabase = 9, modified = 9;
        const bool ok = VersionParserSarnet(c.answer, r, true, uDatabase, modified);
        EXPECT_EQ(ok, c.row >= 0) << c.answer;
        if (c.row < 0) {
            // A refused answer leaves the users database value alone but has already reset the
            // feature level to 0, so callers cannot count on an unchanged record.
            EXPECT_EQ(uDatabase, 9) << c.answer;
            EXPECT_EQ(r.FeatureLevel, 0) << c.answer;
            continue;
        }
        EXPECT_EQ(r.LayoutIndex, c.row) << c.answer;
        EXPECT_EQ(uDatabase, c.uDatabase) << c.answer;
        EXPECT_EQ(r.FeatureLevel, c.featureLevel) << c.answer;
        EXPECT_EQ(modified, c.modified) << c.answer;
        EXPECT_EQ(r.Family2x, c.family2x) << c.answer;
    }
}

TEST(VersionParserJastel, UsersDatabaseProtocolAndCloudOnEveryRow) {
    struct Case {
        const char* answer;
        int row, uDatabase;
    } cases[] = {{"Jastel V31.0.2", 0, 1}, {"Jastel V31.1.4", 1, 1}, {"Jastel_2G V31.2.0", 2, 3}, {"Jastel V31.3.0", -1, 9}};
    for (const Case& c : cases) {
        DevicePageRecord r{};
        // Starting modified at 9 proves that the parser writes 0 itself on the accepted rows.
        int uDatabase = 9, modified = 9;
        EXPECT_EQ(VersionParserJastel(c.answer, r, true, uDatabase, modified), c.row >= 0) << c.answer;
        if (c.row < 0) continue;
        EXPECT_EQ(r.LayoutIndex, c.row);
        EXPECT_EQ(uDatabase, c.uDatabase) << c.answer;
        EXPECT_EQ(modified, 0);
        EXPECT_EQ(r.Family2x, 1);
    }
}

TEST(SarnetLayouts, RowsOntoLayoutsAndSizes) {
    // Sizes include the four marker bytes at the end. Rows 10 to 12 have the same 793 bytes; row
    // 13 is one byte longer for the call drop delay at offset 789, just after the SMS month limit
    // at 785 to 788.
    const std::size_t rowSizes[14] = {473, 756, 759, 494, 495, 780, 495, 497, 499, 565, 793, 793, 793, 794};
    for (int row = 0; row < 14; ++row) EXPECT_EQ(sarnetRowSize(row), rowSizes[row]) << row;
    EXPECT_EQ(sarnetLayoutOfRow(11), 10);
    EXPECT_EQ(sarnetLayoutOfRow(13), 13);
    // A row past the table gives an empty optional rather than a size, so it must be tested before
    // it is dereferenced.
    EXPECT_FALSE(sarnetRowSize(14));
    // 11 is a valid row but not a layout of its own, so asking for its layout size yields nothing.
    EXPECT_FALSE(sarnetLayoutSize(11));
    EXPECT_EQ(jastelRowSize(0), 814u);
    EXPECT_EQ(jastelRowSize(1), 815u);
    EXPECT_EQ(jastelRowSize(2), 815u);
    EXPECT_FALSE(jastelRowSize(3));
}

// Every byte before the marker is covered exactly once.
void expectFullCoverage(std::span<const LayoutRun> runs, int layout, std::size_t size, const char* what) {
    // Counts how often each byte is claimed: 0 is a gap, 2 or more an overlap. The last four bytes
    // are left out because the marker belongs to no run.
    std::vector<int> covered(size, 0);
    for (const auto& iv : coveredIntervals(runs, layout)) {
        // Must stop here on failure, because the loop below would otherwise count past the end of
        // the vector. The end of an interval is exclusive, so it may equal size - 4.
        ASSERT_LE(iv.end, size - 4) << what << layout << " " << iv.name;
        for (std::size_t b = iv.begin; b < iv.end; ++b) ++covered[b];
    }
    for (std::size_t b = 0; b < size - 4; ++b) EXPECT_EQ(covered[b], 1) << what << layout << " byte " << b;
}

TEST(SarnetLayouts, EveryLayoutCoveredWithoutGapsOrOverlaps) {
    for (int layout : sarnetLayouts()) expectFullCoverage(sarnetLayoutRuns(), layout, *sarnetLayoutSize(layout), "Sarnet C");
    for (int layout : {0, 1}) expectFullCoverage(jastelLayoutRuns(), layout, *jastelLayoutSize(layout), "Jastel C");
}

// The generator is seeded with start, so a failure repeats with the same bytes. The marker
// replaces the last four because the converters write it themselves and random bytes there would
// not survive a round trip. The size must be at least 4.
std::vector<std::uint8_t> randomImage(std::size_t size, std::uint32_t start) {
    std::vector<std::uint8_t> img(size);
    std::mt19937 gen(start);
    for (auto& b : img) b = std::uint8_t(gen());
    writeLe32(img.data() + size - 4, kSarnetMarker);
    return img;
}

TEST(SarnetLayouts, RoundTripKeepsEveryByte) {
    for (int row = 0; row < 14; ++row)
        for (std::uint32_t start : {3u, 91u}) {
            const auto img = randomImage(*sarnetRowSize(row), start + std::uint32_t(row));
            auto main = std::make_unique<S>();
            std::memset(main.get(), 0, sizeof(S));
            sarnetImageToMain(row, img, *main);
            // Filled with 0xEE rather than zeros, so a byte the writer skips stands out even where
            // the image holds 0.
            std::vector<std::uint8_t> out(img.size(), 0xEE);
            sarnetMainToImage(row, *main, out);
            ASSERT_EQ(out, img) << "row " << row;
        }
    for (int row = 0; row < 3; ++row) {
        const auto img = randomImage(*jastelRowSize(row), 17u + std::uint32_t(row));
        auto main = std::make_unique<J>();
        std::memset(main.get(), 0, sizeof(J));
        jastelImageToMain(row, img, *main);
        std::vector<std::uint8_t> out(img.size(), 0xEE);
        jastelMainToImage(row, *main, out);
        ASSERT_EQ(out, img) << "Jastel row " << row;
    }
}

// One field to set and the bytes it must produce at offset at, low byte first. An empty bytes list
// states that the row's layout lacks the field, so no byte at all may change; at is then
// irrelevant.
template <class M>
struct FieldCase {
    const char* what;
    int row;
    std::function<void(M&)> set;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};

// Builds the image of a zeroed MAIN before and after the setter and compares them byte by byte.
// Inside the field the expected bytes must appear, and outside it nothing may differ, which
// catches a field written at a wrong offset or with a wrong width.
template <class M>
void expectOnlyTheseBytes(const std::vector<FieldCase<M>>& cases, std::function<std::size_t(int)> sizeOf,
                          std::function<void(int, const M&, std::span<std::uint8_t>)> build) {
    for (const auto& c : cases) {
        const std::size_t size = sizeOf(c.row);
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0, sizeof(M));
        std::vector<std::uint8_t> before(size), after(size);
        build(c.row, *main, before);
        c.set(*main);
        build(c.row, *main, after);
        for (std::size_t b = 0; b < size; ++b) {
            const bool inField = b >= c.at && b < c.at + c.bytes.size();
            if (inField) EXPECT_EQ(after[b], c.bytes[b - c.at]) << c.what << " byte " << b;
            else EXPECT_EQ(after[b], before[b]) << c.what << " byte " << b << " changed";
        }
        // The marker is checked separately, since comparing before with after would not notice one
        // missing from both.
        EXPECT_EQ(readLe32(after.data() + size - 4), kSarnetMarker) << c.what;
    }
}

TEST(SarnetLayouts, SettingAFieldChangesExactlyItsBytes) {
    // The C number in a label is the layout while the second value is the row, so "phone format
    // C10" uses row 12. Values are little-endian: a pulse of 0x0102 becomes 2, 1, 0, 0 and a cloud
    // port of 0x1B58 becomes 0x58, 0x1B. The signed time zone -12 is stored as 256 - 12 = 0xF4.
    const std::vector<FieldCase<S>> cases = {
        {"call drop delay C13", 13, [](S& m) { m.CallDropDelay = 7; }, 789, {7}},
        {"call drop delay absent in C10", 11, [](S& m) { m.CallDropDelay = 7; }, 0, {}},
        {"administrator outputs", 13, [](S& m) { std::memset(m.f.AdminOutput, 3, 5); }, 174, {3, 3, 3, 3, 3}},
        {"output 2 name", 4, [](S& m) { std::memcpy(m.f.OutputName[1], "Pump", 5); }, 82, {'P', 'u', 'm', 'p', 0}},
        {"output 2 pulse", 0, [](S& m) { m.f.OutputPulseDuration[1] = 0x0102; }, 193, {2, 1, 0, 0}},
        {"output 2 schedulers C9", 9, [](S& m) { m.f.OutputSchedulers[1] = 0x81; }, 531, {0x81, 0, 0, 0}},
        {"log enabled C9", 9, [](S& m) { m.f.LogEnabled = 1; }, 485, {1}},
        {"configuration text C9", 9, [](S& m) { m.f.Carried782[0] = 'x'; }, 413, {'x'}},
        {"SMS forward C4", 4, [](S& m) { m.f.SmsForward = 0x1F; }, 490, {0x1F}},
        {"SMS forward absent in C6", 6, [](S& m) { m.f.SmsForward = 0x1F; }, 0, {}},
        {"phone format C6", 6, [](S& m) { m.f.PhoneNumberFormat = 33; }, 490, {33}},
        {"phone format C8", 8, [](S& m) { m.f.PhoneNumberFormat = 33; }, 494, {33}},
        {"phone format C10", 12, [](S& m) { m.f.PhoneNumberFormat = 33; }, 780, {33}},
        {"output types C7", 7, [](S& m) { m.f.OutputType[1] = 1; }, 491, {1}},
        {"cloud time zone C1", 1, [](S& m) { m.f.CloudTimeZone = -12; }, 751, {0xF4}},
        {"input SMS flags absent in C1", 1, [](S& m) { m.f.InputSmsFlags = 7; }, 0, {}},
        {"cloud port C5", 5, [](S& m) { m.f.CloudPort = 0x1B58; }, 730, {0x58, 0x1B}},
        {"call-back period C5", 5, [](S& m) { m.f.CallBackPeriod = 60; }, 775, {60}},
        {"call-back period C3", 3, [](S& m) { m.f.CallBackPeriod = 60; }, 489, {60}},
        {"SMS month limit C13", 13, [](S& m) { m.f.SmsMonthLimit = 0x0A0B0C0D; }, 785, {0x0D, 0x0C, 0x0B, 0x0A}},
        {"verification digits C8", 8, [](S& m) { m.f.NumberVerificationDigits = 6; }, 492, {6}},
    };
    expectOnlyTheseBytes<S>(cases, [](int row) { return *sarnetRowSize(row); },
                            [](int row, const S& m, std::span<std::uint8_t> img) { sarnetMainToImage(row, m, img); });
}

TEST(JastelLayouts, SettingAFieldChangesExactlyItsBytes) {
    // Layout 1 inserts one byte at 789, which moves the carried block up by one. Its first byte is
    // at 790 there but at 789 in layout 0, where index 20 therefore lands on 809, the last byte
    // before the marker.
    const std::vector<FieldCase<J>> cases = {
        {"carried u8 C1", 1, [](J& m) { m.Carried877 = 0x5A; }, 789, {0x5A}},
        {"carried u8 absent in C0", 0, [](J& m) { m.Carried877 = 0x5A; }, 0, {}},
        {"carried block C1", 2, [](J& m) { m.Carried856[0] = 0x11; }, 790, {0x11}},
        {"carried block C0", 0, [](J& m) { m.Carried856[20] = 0x11; }, 809, {0x11}},
        {"SMS month limit", 1, [](J& m) { m.f.SmsMonthLimit = 9; }, 785, {9, 0, 0, 0}},
        {"phone format", 0, [](J& m) { m.f.PhoneNumberFormat = 33; }, 780, {33}},
    };
    expectOnlyTheseBytes<J>(cases, [](int row) { return *jastelRowSize(row); },
                            [](int row, const J& m, std::span<std::uint8_t> img) { jastelMainToImage(row, m, img); });
    // For layout 1 the marker starts at 815 - 4 = 811, given here as a plain number so that it
    // does not depend on the size function.
    std::vector<std::uint8_t> c1(815);
    auto main = std::make_unique<J>();
    std::memset(main.get(), 0, sizeof(J));
    jastelMainToImage(1, *main, c1);
    EXPECT_EQ(readLe32(c1.data() + 811), kSarnetMarker);
}

TEST(SarnetLayouts, KeepingTheCloudBlockLeavesItsBytesOnly) {
    const auto img = randomImage(793, 5);
    auto main = std::make_unique<S>();
    // The 0xCD pattern makes untouched members recognisable after the read.
    std::memset(main.get(), 0xCD, sizeof(S));
    // With the last argument true, the 85 bytes from CloudServer on keep their pattern. The cloud
    // time zone is still read from offset 751, so it does not belong to the kept block.
    sarnetImageToMain(10, img, *main, true);
    for (std::size_t b = 0; b < 85; ++b) EXPECT_EQ(reinterpret_cast<std::uint8_t*>(main->f.CloudServer)[b], 0xCD) << b;
    EXPECT_EQ(std::uint8_t(main->f.CloudTimeZone), img[751]);
    EXPECT_EQ(+main->f.SmsForward, 0xCD);  // not in C10
    EXPECT_EQ(+main->f.SmsPassword[0], char(img[182]));
}

// The simulator's images are built from the tables independently: a read of them shows their values.
TEST(SarnetLayouts, SimulatorImagesReadAsTheirFields) {
    // The simulator takes a layout number and the reader below a row number. For 13 and 9 the two
    // are the same, so the same number can be passed to both.
    const QByteArray c13 = devsim::sarnetConfiguredImage(13);
    ASSERT_EQ(c13.size(), 794);
    auto main = std::make_unique<S>();
    sarnetImageToMain(13, {reinterpret_cast<const std::uint8_t*>(c13.constData()), 794}, *main);
    EXPECT_STREQ(main->f.OutputName[1], "Pump");
    EXPECT_EQ(+main->f.AdminOutput[2], 3);
    EXPECT_EQ(+main->f.OutputPulseDuration[1], 5);
    EXPECT_EQ(+main->f.OutputSchedulers[1], 0x0A);
    EXPECT_STREQ(main->f.CloudServer, devsim::kSimCloudServer);
    EXPECT_EQ(+main->f.CloudPort, 7000);
    EXPECT_EQ(+main->f.SmsDayLimit, 50u);
    EXPECT_EQ(+main->CallDropDelay, 5);
    const QByteArray c9 = devsim::sarnetConfiguredImage(9);
    sarnetImageToMain(9, {reinterpret_cast<const std::uint8_t*>(c9.constData()), 565}, *main);
    EXPECT_EQ(+main->f.OutputSchedulers[1], 0x0A);
    EXPECT_EQ(+main->f.PhoneNumberFormat, 33);
    // Layout 1 is the image of 815 bytes, so it is read as row 1; row 0 expects 814.
    const QByteArray j = devsim::jastelConfiguredImage(1);
    auto jm = std::make_unique<J>();
    jastelImageToMain(1, {reinterpret_cast<const std::uint8_t*>(j.constData()), 815}, *jm);
    EXPECT_STREQ(jm->f.GprsServer, "gprs.example.net");
    EXPECT_EQ(jm->f.GprsPort, 8080);
}

} // namespace
