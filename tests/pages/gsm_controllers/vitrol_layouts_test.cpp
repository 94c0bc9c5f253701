/*
 * Checks the tables that map each layout row of a device image to the fields of MAIN. Sizes and
 * coverage are tested on the tables themselves; the other tests convert with vitrolImageToMain and
 * vitrolMainToImage and compare bytes. Random images show that nothing is lost on the way through
 * MAIN, and fixed offsets show that a field sits at its own place in a row. Each image ends in a
 * four-byte marker, so data runs stop at size - 4.
 */
#include "pages/gsm_controllers/vitrol_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using M = ConfigStructureVitrol_MAIN;

// The same start value gives the same bytes, so a failure can be repeated. The row must have a
// layout, because the optional size is read without a check.
std::vector<std::uint8_t> randomImage(int row, std::uint32_t start) {
    const std::size_t size = *vitrolLayoutSize(row);
    std::vector<std::uint8_t> img(size);
    std::mt19937 gen(start);
    for (auto& b : img) b = std::uint8_t(gen());
    // The marker replaces the last four random bytes. The writer puts it there itself, so a round
    // trip could not match without it.
    writeLe32(img.data() + size - 4, kVitrolMarker);
    return img;
}

TEST(VitrolLayouts, SizesOfTheRows) {
    const std::size_t sizes[] = {440, 444, 473, 679, 759, 494, 780, 495, 497, 499, 565};
    for (int row = 0; row < 11; ++row) EXPECT_EQ(vitrolLayoutSize(row), sizes[row]) << row;
    // Rows outside 0 to 10 give an empty optional, on the negative side too.
    EXPECT_FALSE(vitrolLayoutSize(11));
    EXPECT_FALSE(vitrolLayoutSize(-1));
    EXPECT_TRUE(vitrolRowHasLayout(0));
}

// Runs stay inside [0, size - 4), never overlap, and leave only the gaps of rows 0 and 1 uncovered.
TEST(VitrolLayouts, CoverageOfEveryRow) {
    // Image bytes that no field of row 0 claims. Row 1 has the same ones and three more at 437 to
    // 439, which row 0 can't have because its marker begins at 436.
    const std::set<std::size_t> row0Gaps = {45, 46, 47, 199, 205, 206, 207, 410, 411, 425, 426, 427, 430, 431};
    std::set<std::size_t> row1Gaps = row0Gaps;
    row1Gaps.insert({437, 438, 439});
    for (int row = 0; row <= 10; ++row) {
        const std::size_t size = *vitrolLayoutSize(row);
        const auto intervals = coveredIntervals(vitrolLayoutRuns(), row);
        std::vector<int> covered(size, 0);
        for (const auto& iv : intervals) {
            // Stops the test before the counting below could write past the end of the vector. The
            // end is exclusive, so a run may end exactly where the marker begins.
            ASSERT_LE(iv.end, size - 4) << "row " << row << " " << iv.name;
            for (std::size_t b = iv.begin; b < iv.end; ++b) ++covered[b];
        }
        std::set<std::size_t> gaps;
        for (std::size_t b = 0; b < size - 4; ++b) {
            // Two runs on one byte would make the later one win when writing, and one of the two
            // fields would be lost.
            EXPECT_LE(covered[b], 1) << "row " << row << " byte " << b << " covered twice";
            if (covered[b] == 0) gaps.insert(b);
        }
        // An exact comparison: a new hole fails, and so does a known gap that a run now covers.
        EXPECT_EQ(gaps, row == 0 ? row0Gaps : row == 1 ? row1Gaps : std::set<std::size_t>{}) << "row " << row;
    }
}

TEST(VitrolLayouts, RoundTripKeepsEveryByteAndZeroesRowOneGaps) {
    for (int row = 0; row <= 10; ++row)
        for (std::uint32_t start : {1u, 77u}) {
            // Start value and row are mixed, so rows get different data: start 1 gives 31 for row
            // 0 and 32 for row 1.
            const auto img = randomImage(row, start * 31 + std::uint32_t(row));
            auto main = std::make_unique<M>();
            std::memset(main.get(), 0, sizeof(M));
            vitrolImageToMain(row, img, *main);
            // Filled with 0xEE so that a byte the writer skips can't pass for a zero. Gaps have to
            // be written as 0, not left alone.
            std::vector<std::uint8_t> out(img.size(), 0xEE);
            vitrolMainToImage(row, *main, out);
            for (std::size_t b = 0; b < img.size(); ++b) {
                // Spells out the gap sets of the coverage test, with 437 to 439 for row 1 only.
                const bool gap = row <= 1 && (b == 199 || (b >= 45 && b <= 47) || (b >= 205 && b <= 207) ||
                                              b == 410 || b == 411 || (b >= 425 && b <= 427) || b == 430 ||
                                              b == 431 || (row == 1 && b >= 437 && b <= 439));
                ASSERT_EQ(out[b], gap ? 0 : img[b]) << "row " << row << " byte " << b;
            }
        }
}

TEST(VitrolLayouts, FieldsARowLacksKeepMain) {
    auto main = std::make_unique<M>();
    // A pattern that differs from zero shows which MAIN bytes the read leaves alone. Fields that
    // row 2 doesn't have must keep it, so reading an older layout does not wipe them.
    std::memset(main.get(), 0xCD, sizeof(M));
    vitrolImageToMain(2, randomImage(2, 5), *main);
    EXPECT_EQ(std::uint8_t(main->CloudServer[0]), 0xCD);
    EXPECT_EQ(main->TimeSyncEnabled, 0xCD);
    EXPECT_EQ(std::uint8_t(main->ConfigurationServer[10]), 0xCD);
    EXPECT_EQ(main->Carried499[0], 0xCD);
    // Administrator numbers are 15 bytes in the image: the rest of the MAIN field is cleared.
    EXPECT_EQ(main->AdminNumber[0][15], 0);
    EXPECT_EQ(main->AdminNumber[4][19], 0);
}

// Offsets from the table of the layouts: setting one MAIN field changes exactly these bytes.
TEST(VitrolLayouts, SettingAFieldChangesExactlyItsBytes) {
    // Here, at is the image offset and bytes the expected content from there on.
    struct Case {
        const char* what;
        int row;
        std::function<void(M&)> set;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    // Numbers are stored low byte first, so port 0x01020304 becomes 4, 3, 2, 1. A time zone of -12
    // is the single byte 256 - 12 = 244, or 0xF4. Texts include their closing zero. The same field
    // is listed for several rows because its offset moves: the call-back period is at 489 in row
    // 7, 775 in row 6 and 555 in row 10.
    const std::vector<Case> cases = {
        {"SMS password row 1", 1, [](M& m) { std::memcpy(m.SmsPassword, "9876", 5); }, 192, {'9', '8', '7', '6', 0}},
        {"SMS password row 2", 2, [](M& m) { std::memcpy(m.SmsPassword, "9876", 5); }, 182, {'9', '8', '7', '6', 0}},
        {"SMS password row 10", 10, [](M& m) { std::memcpy(m.SmsPassword, "9876", 5); }, 182, {'9', '8', '7', '6', 0}},
        {"configuration server row 10", 10, [](M& m) { std::memcpy(m.ConfigurationServer, "cfg.x", 6); }, 413,
         {'c', 'f', 'g', '.', 'x', 0}},
        {"phone format row 10", 10, [](M& m) { m.PhoneNumberFormat = 33; }, 560, {33}},
        {"phone format row 7", 7, [](M& m) { m.PhoneNumberFormat = 33; }, 490, {33}},
        {"phone format row 9", 9, [](M& m) { m.PhoneNumberFormat = 33; }, 494, {33}},
        {"time zone -12 row 4", 4, [](M& m) { m.CloudTimeZone = -12; }, 751, {0xF4}},
        {"time zone -12 row 6", 6, [](M& m) { m.CloudTimeZone = -12; }, 751, {0xF4}},
        {"call-back period row 7", 7, [](M& m) { m.CallBackPeriod = 127; }, 489, {127}},
        {"call-back period row 6", 6, [](M& m) { m.CallBackPeriod = 127; }, 775, {127}},
        {"call-back period row 10", 10, [](M& m) { m.CallBackPeriod = 127; }, 555, {127}},
        {"GPRS mode row 1", 1, [](M& m) { m.GprsMode = 1; }, 424, {1}},
        {"GPRS port row 1", 1, [](M& m) { m.GprsPort = 0x01020304; }, 412, {4, 3, 2, 1}},
        {"GPRS port row 5", 5, [](M& m) { m.GprsPort = 0x01020304; }, 400, {4, 3, 2, 1}},
        {"output type row 10", 10, [](M& m) { m.OutputType = 1; }, 556, {1}},
        {"verification digits row 9", 9, [](M& m) { m.NumberVerificationDigits = 6; }, 492, {6}},
        {"log enabled row 10", 10, [](M& m) { m.LogEnabled = 1; }, 485, {1}},
        {"scheduler 8 days row 3", 3, [](M& m) { m.Schedulers[7].Days = 0x81; }, 421 + 39, {0x81}},
        {"admin 2 row 1", 1, [](M& m) { std::memcpy(m.AdminNumber[1], "+3706", 6); }, 109, {'+', '3', '7', '0', '6', 0}},
        {"admin 2 row 8", 8, [](M& m) { std::memcpy(m.AdminNumber[1], "+3706", 6); }, 114, {'+', '3', '7', '0', '6', 0}},
    };
    for (const Case& c : cases) {
        const std::size_t size = *vitrolLayoutSize(c.row);
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0, sizeof(M));
        std::vector<std::uint8_t> before(size), after(size);
        // The image of an all-zero MAIN is the reference. Bytes outside the field are compared
        // with it, so a setter that spills into a neighbour is caught.
        vitrolMainToImage(c.row, *main, before);
        c.set(*main);
        vitrolMainToImage(c.row, *main, after);
        for (std::size_t b = 0; b < size; ++b) {
            const bool inField = b >= c.at && b < c.at + c.bytes.size();
            if (inField) EXPECT_EQ(after[b], c.bytes[b - c.at]) << c.what << " byte " << b;
            else EXPECT_EQ(after[b], before[b]) << c.what << " byte " << b << " changed";
        }
        // MAIN was zero apart from the one field, so the marker comes from the writer and not from
        // MAIN.
        EXPECT_EQ(readLe32(after.data() + size - 4), kVitrolMarker) << c.what;
    }
}

// The range ends at 675, which is 679 - 4, right in front of the marker. These bytes must survive
// in MAIN, or a read followed by a write would change settings the page doesn't show.
TEST(VitrolLayouts, RowThreeCarriesItsUnshownBytes) {
    const auto img = randomImage(3, 9);
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0, sizeof(M));
    vitrolImageToMain(3, img, *main);
    std::vector<std::uint8_t> out(img.size());
    vitrolMainToImage(3, *main, out);
    // 1 + 4 + 196 + 5 carried bytes from 469 to 675.
    EXPECT_TRUE(std::equal(img.begin() + 469, img.begin() + 675, out.begin() + 469));
    EXPECT_EQ(675 - 469, 206);
}

} // namespace
