/*
 * Checks the Lorvik and Dustan configuration code at its lowest level: turning a version answer
 * into a table row, and moving the big MAIN struct to and from the byte image of a layout. The
 * tests treat an image as covered runs, deliberate gaps and a trailer that holds the marker and,
 * in the newer layouts, a CRC. Offsets and sizes are written out as literals, so a shifted field
 * shows up as a wrong byte number. Rows and layouts are separate numbers: two Dustan rows can
 * share one layout. Structs are zeroed or filled with a known pattern before a conversion, so that
 * the resulting bytes can be predicted.
 */
#include "pages/gsm_controllers/lorvik_layouts.h"
#include "pages/gsm_controllers/lorvik_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

using L = ConfigStructureLorvik_MAIN;
using D = ConfigStructureDustan_MAIN;

// The third part of the answer decides the feature level within a row: V21.3.06 and V21.3.07 both
// give row 4, but the level steps from 0 to 1 at 07. The leading name does not matter for the row,
// as the Fendro and Jendra answers show.
TEST(VersionParserLorvik, RowsFeatureLevelAndHardwareVariant) {
    struct Case {
        const char* answer;
        int row;  // -1: no row
        int featureLevel, hwVariant;
    } cases[] = {
        {"Lorvik V21.0.3", 0, 0, 0},     {"Lorvik V21.1.0", 1, 0, 0},      {"Lorvik V21.2.9", 2, 0, 0},
        {"Lorvik V1.1.2", 3, 0, 0},      {"Lorvik V21.3.07", 4, 1, 0},     {"Lorvik V21.3.06", 4, 0, 0},
        {"Lorvik V21.3.12", 4, 1, 0},    {"Lorvik V21.4.01_HW2", 5, 0, 2}, {"Fendro V21.4.3", 5, 0, 0},
        {"Jendra V21.1.5", 1, 0, 0},     {"Lorvik V21.5.0", -1, 0, 0},     {"Lorvik V9.9.9HW2", -1, 0, 2},
        {"Lorvik V21.4.2.HW2", 5, 0, 0}, // "HW2" only counts in the third part
    };
    for (const Case& c : cases) {
        DevicePageRecord r{};
        // The start values are ones no case expects. The parser therefore has to write the feature
        // level and the hardware variant itself, even for an unknown version, while LayoutIndex
        // must keep its 42 when no row matches. "Lorvik V9.9.9HW2" shows the split: no row, yet
        // variant 2 is stored.
        r.FeatureLevel = 7;
        r.HwVariant = 7;
        r.LayoutIndex = 42;
        EXPECT_EQ(VersionParserLorvik(c.answer, r, true), c.row >= 0) << c.answer;
        EXPECT_EQ(r.LayoutIndex, c.row >= 0 ? c.row : 42) << c.answer;
        EXPECT_EQ(r.FeatureLevel, c.featureLevel) << c.answer;
        EXPECT_EQ(r.HwVariant, c.hwVariant) << c.answer;
    }
}

TEST(VersionParserDustan, RowsFeatureLevelAndRemoteHardware) {
    struct Case {
        const char* answer;
        // Without USB the hardware variant is 2 even when the answer has no HW suffix: "Dustan
        // V21.3.4" gives 0 over USB and 2 otherwise.
        bool usb;
        int row, featureLevel, hwVariant;
    } cases[] = {
        {"Dustan V1.1.0", true, 0, 0, 0},    {"Dustan V21.3.4", true, 1, 0, 0},    {"Dustan V21.4.05", true, 2, 1, 0},
        {"Dustan V21.4.04", true, 2, 0, 0},  {"Dustan V21.5.01", true, 3, 1, 0},   {"Dustan V21.5.02", true, 3, 0, 0},
        {"Dustan V22.0.1", true, 4, 0, 0},   {"Dustan V21.5.1HW", true, 3, 1, 2},  {"Dustan V21.3.4", false, 1, 0, 2},
        {"Dustan V21.6.0", true, -1, 0, 0},
    };
    for (const Case& c : cases) {
        DevicePageRecord r{};
        r.FeatureLevel = 7;
        EXPECT_EQ(VersionParserDustan(c.answer, r, c.usb), c.row >= 0) << c.answer;
        // The row is compared just for answers that match one; the feature level and variant below
        // are checked for unmatched answers too.
        if (c.row >= 0) EXPECT_EQ(r.LayoutIndex, c.row) << c.answer;
        EXPECT_EQ(r.FeatureLevel, c.featureLevel) << c.answer;
        EXPECT_EQ(r.HwVariant, c.hwVariant) << c.answer;
    }
}

TEST(LorvikVersions, TablesAndFileTexts) {
    EXPECT_EQ(Vertions_Lorvik[3].label, "Ver  1.01 only");
    EXPECT_EQ(Vertions_Dustan[4].label, "Ver  22.0 only");
    EXPECT_EQ(lorvikVersionLabel(0), "V21.00.xx");
    // Row 3 has an entry in the version table but an empty file text, so the two tables cannot
    // stand in for each other.
    EXPECT_EQ(lorvikVersionLabel(3), "");
    EXPECT_EQ(lorvikVersionLabel(5), "V21.04.xx");
    EXPECT_EQ(dustanVersionLabel(0), "V1.01.xx");
    EXPECT_EQ(dustanVersionLabel(4), "V22.00.xx");
    const std::size_t lorvik[] = {548, 988, 1020, 1012, 1144, 1196};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(lorvikRowSize(row), lorvik[row]);
    const std::size_t dustan[] = {1048, 1204, 1256, 1292, 1292};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(dustanRowSize(row), dustan[row]);
    // One past the last row yields no size, so callers have to test the result before they
    // dereference it.
    EXPECT_FALSE(lorvikRowSize(6));
    EXPECT_FALSE(dustanRowSize(5));
    // Rows 3 and 4 use the same layout, which is why both report 1292 bytes above. A row number
    // must go through this mapping before it is used as a layout number.
    EXPECT_EQ(dustanLayoutOfRow(4), 3);
}

struct Gap {
    // Both ends belong to the gap, unlike Interval, whose end is exclusive: {250, 251} is two
    // bytes and {403, 403} is one.
    std::size_t from, to;  // inclusive
};

// The bytes of each layout no run and no trailer covers, from the layout tables.
struct LayoutGaps {
    // Selects the family whose runs and trailer rules apply; the layout number alone is ambiguous,
    // since both families count from 0.
    bool dustan;
    int layout;
    std::size_t size;
    std::vector<Gap> gaps;
};

// A layout change has to be mirrored here by hand. Offsets count from the image start, and the two
// unused bytes between CRC and marker are listed as well, for instance 1138 and 1139 in the
// 1144-byte layout.
const LayoutGaps kGaps[] = {
    {false, 0, 548, {{250, 251}, {403, 403}, {478, 479}, {540, 541}}},
    {false, 1, 988, {{250, 251}, {403, 403}, {478, 479}, {540, 543}, {970, 971}}},
    {false, 2, 1020, {{250, 251}, {403, 403}, {490, 491}, {552, 555}, {982, 983}, {1011, 1011}, {1014, 1015}}},
    {false, 3, 1012, {{250, 251}, {403, 403}, {478, 479}, {540, 543}, {970, 971}, {998, 999}, {1006, 1007}}},
    {false, 4, 1144, {{250, 251}, {403, 403}, {478, 479}, {540, 543}, {970, 971}, {977, 979}, {1057, 1059}, {1065, 1065},
                      {1135, 1135}, {1138, 1139}}},
    {false, 5, 1196, {{250, 251}, {403, 403}, {478, 479}, {540, 543}, {970, 971}, {977, 979}, {1057, 1059}, {1065, 1065},
                      {1189, 1189}}},
    {true, 0, 1048, {{250, 251}, {574, 575}, {601, 603}, {1030, 1031}}},
    {true, 1, 1204, {{250, 251}, {574, 575}, {601, 603}, {1030, 1031}, {1037, 1039}, {1117, 1119}, {1125, 1125},
                     {1195, 1195}, {1198, 1199}}},
    {true, 2, 1256, {{250, 251}, {574, 575}, {601, 603}, {1030, 1031}, {1037, 1039}, {1117, 1119}, {1125, 1125},
                     {1249, 1249}}},
    {true, 3, 1292, {{250, 251}, {417, 419}, {578, 579}, {605, 607}, {1034, 1035}, {1041, 1043}, {1121, 1123}, {1129, 1129},
                     {1274, 1275}, {1286, 1287}}},
};

// Counts how many times each image byte is claimed, first by the runs and then by the trailer, and
// compares the count with the gap table.
TEST(LorvikLayouts, RunsCoverEveryByteButTheGapsAndNeverOverlap) {
    for (const LayoutGaps& g : kGaps) {
        const auto runs = g.dustan ? dustanLayoutRuns() : lorvikLayoutRuns();
        const LayoutFamily& family = g.dustan ? dustanFamily(g.layout) : lorvikFamily(g.layout);
        std::vector<int> cover(g.size, 0);
        for (const Interval& i : coveredIntervals(runs, g.layout)) {
            // Has to be a fatal assertion: the loop below indexes cover up to i.end, so a run that
            // is too long would write past the vector.
            ASSERT_LE(i.end, g.size) << i.name;
            for (std::size_t b = i.begin; b < i.end; ++b) ++cover[b];
        }
        // The trailer the family writes: marker, and the CRC where the tool computes it.
        const std::size_t trailer = family.crc == CrcPlacement::None ? 4 : family.trailerSize();
        for (std::size_t b = g.size - trailer; b < g.size; ++b) ++cover[b];
        // trailerSize() includes the two filler bytes in this placement, so their count is taken
        // back. For 1144 bytes the trailer starts at 1136, the CRC takes 1136 and 1137, the filler
        // is 1138 and 1139, and the marker starts at 1140.
        if (family.crc == CrcPlacement::CrcAndGapBeforeMarker) cover[g.size - 6] = cover[g.size - 5] = 0;
        std::set<std::size_t> expectedGap;
        for (const Gap& gap : g.gaps)
            for (std::size_t b = gap.from; b <= gap.to; ++b) expectedGap.insert(b);
        for (std::size_t b = 0; b < g.size; ++b) {
            // One comparison catches three mistakes: 0 where 1 is wanted is a forgotten byte, 2 is
            // an overlap, and 1 inside a gap means the gap table is out of date.
            const int want = expectedGap.count(b) ? 0 : 1;
            EXPECT_EQ(cover[b], want) << (g.dustan ? "D" : "L") << g.layout + 1 << " byte " << b;
        }
    }
}

// MAIN filled with a pattern -> image -> a fresh MAIN -> image again: the same bytes.
TEST(LorvikLayouts, RoundTripKeepsEveryCoveredByte) {
    // The factor 7 is odd, so the pattern runs through all 256 byte values before repeating and
    // neighbouring bytes differ: 3, 10, 17 and so on, with index 36 giving 255 and index 37
    // wrapping to 6. Swapped or shifted bytes are then visible.
    auto fill = [](auto& m) {
        auto* p = reinterpret_cast<std::uint8_t*>(&m);
        for (std::size_t i = 0; i < sizeof(m); ++i) p[i] = std::uint8_t(i * 7 + 3);
    };
    for (int layout = 0; layout < 6; ++layout) {
        auto a = std::make_unique<L>(), b = std::make_unique<L>();
        fill(*a);
        // The target starts at zero, so a field that the reader skips stays zero and makes the
        // second image differ from the first.
        std::memset(b.get(), 0, sizeof(L));
        std::vector<std::uint8_t> one(*lorvikLayoutSize(layout)), two(one.size());
        lorvikMainToImage(layout, *a, one);
        // The marker field of the filled MAIN holds pattern bytes, so an Ok here shows that the
        // writer puts the marker in by itself rather than copying it from MAIN.
        EXPECT_EQ(checkImageTrailer(one, lorvikFamily(layout)), TrailerCheck::Ok) << layout;
        lorvikImageToMain(layout, one, *b);
        lorvikMainToImage(layout, *b, two);
        EXPECT_EQ(one, two) << "L" << layout + 1;
        // The unary plus makes a temporary copy, so the macro's reference does not bind to the
        // field inside the struct.
        EXPECT_EQ(+b->EndMarker, kLorvikMarker);
    }
    for (int layout = 0; layout < 4; ++layout) {
        auto a = std::make_unique<D>(), b = std::make_unique<D>();
        fill(*a);
        std::memset(b.get(), 0, sizeof(D));
        std::vector<std::uint8_t> one(*dustanLayoutSize(layout)), two(one.size());
        dustanMainToImage(layout, *a, one);
        EXPECT_EQ(checkImageTrailer(one, dustanFamily(layout)), TrailerCheck::Ok) << layout;
        dustanImageToMain(layout, one, *b);
        dustanMainToImage(layout, *b, two);
        EXPECT_EQ(one, two) << "D" << layout + 1;
    }
}

// Which image bytes change when one MAIN field is set (CRC bytes excluded and checked apart).
template <class M, class Set>
std::set<std::size_t> changedBytes(int layout, std::size_t size, void (*toImage)(int, const M&, std::span<std::uint8_t>),
                                   Set set, std::size_t crcAt) {
    // Everything starts at zero, so set must store nonzero bytes; a byte set to 0 would not be
    // reported as changed. A crcAt of 0 stands for a layout whose CRC is not recomputed and
    // switches the CRC check off.
    auto m = std::make_unique<M>();
    std::memset(m.get(), 0, sizeof(M));
    std::vector<std::uint8_t> before(size), after(size);
    toImage(layout, *m, before);
    set(*m);
    toImage(layout, *m, after);
    std::set<std::size_t> out;
    for (std::size_t i = 0; i < size; ++i)
        if (before[i] != after[i] && i != crcAt && i != crcAt + 1) out.insert(i);
    // Checked when at least one data byte changed. One differing CRC byte is enough, because a new
    // CRC may share its other byte with the old one.
    if (crcAt && !out.empty()) EXPECT_TRUE(before[crcAt] != after[crcAt] || before[crcAt + 1] != after[crcAt + 1]) << "CRC";
    return out;
}

// The unit id is kept as one hex digit per byte, lowest digit first, so 12AB becomes 0B, 0A, 02,
// 01.
void setUnitId12AB(L& m) {
    m.g.UnitId[0] = 0x0B;
    m.g.UnitId[1] = 0x0A;
    m.g.UnitId[2] = 0x02;
    m.g.UnitId[3] = 0x01;
}

// An empty set is a result too: it says that the layout has no place for the field, so the value
// is dropped on writing.
TEST(LorvikLayouts, OneFieldChangesExactlyItsBytes) {
    using Bytes = std::set<std::size_t>;
    EXPECT_EQ(changedBytes<L>(5, 1196, lorvikMainToImage, setUnitId12AB, 1190), (Bytes{961, 962, 963, 964}));
    {
        auto m = std::make_unique<L>();
        std::memset(m.get(), 0, sizeof(L));
        setUnitId12AB(*m);
        std::vector<std::uint8_t> img(1196);
        lorvikMainToImage(5, *m, img);
        EXPECT_EQ(img[961], 0x0B);
        EXPECT_EQ(img[964], 0x01);
        // The marker is stored low byte first in the last four bytes of the image.
        EXPECT_EQ(img[1192], 0x02);
        EXPECT_EQ(img[1193], 0x33);
        EXPECT_EQ(img[1194], 0x55);
        EXPECT_EQ(img[1195], 0xAA);
    }
    auto phone = [](L& m) { m.m.PhoneNumberFormat = 33; };
    EXPECT_EQ(changedBytes<L>(5, 1196, lorvikMainToImage, phone, 1190), (Bytes{1188}));
    EXPECT_EQ(changedBytes<L>(4, 1144, lorvikMainToImage, phone, 1136), (Bytes{1134}));
    EXPECT_EQ(changedBytes<L>(3, 1012, lorvikMainToImage, phone, 0), Bytes{});
    // Four different nonzero bytes are used so that the whole 32-bit value shows up; a small
    // number such as 4 would report just its lowest byte.
    auto counter8 = [](L& m) { m.CounterValue[7] = 0x01020304; };
    EXPECT_EQ(changedBytes<L>(2, 1020, lorvikMainToImage, counter8, 0), (Bytes{472, 473, 474, 475}));
    EXPECT_EQ(changedBytes<L>(5, 1196, lorvikMainToImage, counter8, 1190), Bytes{});
    auto clearUser = [](L& m) { m.c.ClearUser = 4; };
    EXPECT_EQ(changedBytes<L>(2, 1020, lorvikMainToImage, clearUser, 0), (Bytes{995}));
    auto asset = [](L& m) { m.AssetValue = 0x0101; };
    EXPECT_EQ(changedBytes<L>(3, 1012, lorvikMainToImage, asset, 0), (Bytes{1000, 1001}));
    // The same field sits at different offsets in different layouts, here 551 against 539, so an
    // offset from one layout must not be reused for another.
    auto logEnabled = [](L& m) { m.s.LogEnabled = 1; };
    EXPECT_EQ(changedBytes<L>(2, 1020, lorvikMainToImage, logEnabled, 0), (Bytes{551}));
    EXPECT_EQ(changedBytes<L>(0, 548, lorvikMainToImage, logEnabled, 0), (Bytes{539}));

    auto forward = [](D& m) { m.SmsForward = 1; };
    EXPECT_EQ(changedBytes<D>(3, 1292, dustanMainToImage, forward, 1284), (Bytes{1252}));
    auto dayLimit = [](D& m) { m.SmsDayLimit = 5; };
    EXPECT_EQ(changedBytes<D>(3, 1292, dustanMainToImage, dayLimit, 1284), (Bytes{1276}));
    // This field exists in the 1292-byte layout but not in the 1256-byte one, where setting it
    // changes nothing.
    auto info = [](D& m) { m.PeriodicInfoSms = 1; };
    EXPECT_EQ(changedBytes<D>(3, 1292, dustanMainToImage, info, 1284), (Bytes{305}));
    EXPECT_EQ(changedBytes<D>(2, 1256, dustanMainToImage, info, 1250), Bytes{});
    auto offCall = [](D& m) { m.SmsControlCallDurationOff[1] = 9; };
    EXPECT_EQ(changedBytes<D>(3, 1292, dustanMainToImage, offCall, 1284), (Bytes{577}));
    EXPECT_EQ(changedBytes<D>(0, 1048, dustanMainToImage, offCall, 0), (Bytes{573}));
    auto dPhone = [](D& m) { m.m.PhoneNumberFormat = 33; };
    EXPECT_EQ(changedBytes<D>(1, 1204, dustanMainToImage, dPhone, 1196), (Bytes{1194}));
    EXPECT_EQ(changedBytes<D>(3, 1292, dustanMainToImage, dPhone, 1284), (Bytes{1273}));
}

// In these layouts the CRC bytes must survive image to MAIN to image unchanged. 0x1234 is
// deliberately not the CRC of the data: a CRC-16/ARC over the zero bytes before it would be 0, so
// a writer that recomputed it would be caught.
TEST(LorvikLayouts, OldLayoutsCarryTheirCrcFieldAsData) {
    struct Case {
        bool dustan;
        int layout;
        // The distance from the end varies: 542 lies 6 bytes before the end of 548, while 1012
        // lies 8 bytes before the end of 1020.
        std::size_t crcAt;
    } cases[] = {{false, 0, 542}, {false, 1, 982}, {false, 2, 1012}, {false, 3, 1004}, {true, 0, 1042}};
    for (const Case& c : cases) {
        const std::size_t size = c.dustan ? *dustanLayoutSize(c.layout) : *lorvikLayoutSize(c.layout);
        std::vector<std::uint8_t> img(size, 0), out(size);
        img[c.crcAt] = 0x34;
        img[c.crcAt + 1] = 0x12;
        writeLe32(img.data() + size - 4, kLorvikMarker);
        if (c.dustan) {
            auto m = std::make_unique<D>();
            std::memset(m.get(), 0, sizeof(D));
            dustanImageToMain(c.layout, img, *m);
            EXPECT_EQ(+m->Crc, 0x1234);
            dustanMainToImage(c.layout, *m, out);
        } else {
            auto m = std::make_unique<L>();
            std::memset(m.get(), 0, sizeof(L));
            lorvikImageToMain(c.layout, img, *m);
            EXPECT_EQ(+m->Crc, 0x1234);
            lorvikMainToImage(c.layout, *m, out);
        }
        EXPECT_EQ(out[c.crcAt], 0x34) << c.crcAt;
        EXPECT_EQ(out[c.crcAt + 1], 0x12) << c.crcAt;
    }
}

// Bytes [0, crc) = i mod 256; the values were cross-checked with python3-crcmod's "crc-16"
// (lorvik_crc_check.py).
TEST(LorvikLayouts, CrcOfTheNewerLayoutsIsArcOverTheBytesBeforeIt) {
    struct Case {
        bool dustan;
        int layout;
        std::size_t crcAt;
        std::uint16_t crc;
    } cases[] = {{false, 4, 1136, 0xAD79}, {false, 5, 1190, 0x0D95}, {true, 1, 1196, 0x84D2},
                 {true, 2, 1250, 0xCB8B},  {true, 3, 1284, 0x9CB8}};
    for (const Case& c : cases) {
        const LayoutFamily& f = c.dustan ? dustanFamily(c.layout) : lorvikFamily(c.layout);
        const std::size_t size = c.dustan ? *dustanLayoutSize(c.layout) : *lorvikLayoutSize(c.layout);
        // Ties the trailer size to the CRC position: 1144 - 8 = 1136 with filler bytes, 1196 - 6 =
        // 1190 without.
        EXPECT_EQ(size - f.trailerSize(), c.crcAt);
        std::vector<std::uint8_t> img(size, 0);
        for (std::size_t i = 0; i < c.crcAt; ++i) img[i] = std::uint8_t(i % 256);
        // The CRC is stored low byte first, so 0xAD79 is written as 79, AD.
        img[c.crcAt] = std::uint8_t(c.crc);
        img[c.crcAt + 1] = std::uint8_t(c.crc >> 8);
        writeLe32(img.data() + size - 4, kLorvikMarker);
        EXPECT_EQ(checkImageTrailer(img, f), TrailerCheck::Ok) << c.crcAt;
        if (c.dustan) {
            auto m = std::make_unique<D>();
            dustanImageToMain(c.layout, img, *m);
            EXPECT_EQ(+m->Crc, c.crc);
        } else {
            auto m = std::make_unique<L>();
            lorvikImageToMain(c.layout, img, *m);
            EXPECT_EQ(+m->Crc, c.crc);
        }
        // One flipped bit before the CRC is enough, since a CRC detects any single-bit error. The
        // marker is still intact, so the result has to be BadCrc.
        img[7] ^= 1;
        EXPECT_EQ(checkImageTrailer(img, f), TrailerCheck::BadCrc);
    }
}

// With the last argument true, the reader leaves the phone format in MAIN alone and still takes
// the rest, which the alarm text proves. With false, the same image overwrites the format too.
TEST(LorvikLayouts, FileLoadKeepsThePhoneFormatByte) {
    auto m = std::make_unique<L>();
    std::memset(m.get(), 0, sizeof(L));
    m->m.PhoneNumberFormat = 7;
    std::vector<std::uint8_t> img(1196, 0);
    img[1188] = 33;
    img[0] = 'A';
    lorvikImageToMain(5, img, *m, true);
    EXPECT_EQ(+m->m.PhoneNumberFormat, 7);
    EXPECT_EQ(m->AlarmText[0][0], 'A');
    lorvikImageToMain(5, img, *m, false);
    EXPECT_EQ(+m->m.PhoneNumberFormat, 33);
}

} // namespace
