// The Tundel layouts C1-C11: coverage against the layout description, round trips, and single
// fields landing on the offsets the description gives.
#include "pages/tundel/tundel_layouts.h"

#include "devsim/models/tundel_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using M = ConfigStructureMAIN_Tundel;
using Gaps = std::vector<std::pair<int, int>>;

// The span points into b's own buffer, so it holds only while b is neither resized nor destroyed.
// The non-const data() detaches a shared QByteArray first, so writing through the span can't
// change another copy.
std::span<std::uint8_t> bytesOf(QByteArray& b) {
    return {reinterpret_cast<std::uint8_t*>(b.data()), std::size_t(b.size())};
}
std::span<const std::uint8_t> cbytesOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Starts from 0x5A rather than zero, so a byte the engine leaves unwritten keeps that value and
// can't pass for a stored zero. The layout must be a valid index, because the optional size is
// dereferenced unchecked.
QByteArray build(int layout, const M& m) {
    QByteArray img(int(*tundelLayoutSize(layout)), '\x5A');
    tundelMainToImage(layout, m, bytesOf(img));
    return img;
}

// MAIN is zeroed before unpacking, so a field the layout doesn't carry reads as zero in the
// result. The outcome of the unpacking isn't reported here; a test that depends on a sound image
// checks the trailer itself.
std::unique_ptr<M> mainFrom(int layout, const QByteArray& img) {
    auto m = std::make_unique<M>();
    std::memset(m.get(), 0, sizeof(M));
    tundelImageToMain(layout, cbytesOf(img), *m);
    return m;
}

// The offsets at which two images differ.
std::vector<int> diff(const QByteArray& a, const QByteArray& b) {
    // Compares only the common length, so a difference in size goes unreported. That is enough
    // here because the compared images have equal sizes; C10 and C11, for example, both have 5476
    // bytes.
    std::vector<int> out;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out.push_back(i);
    return out;
}

std::uint16_t crcAt(const QByteArray& img, int at) {
    // Low byte first: 0x91 followed by 0x2D gives 0x2D91. The casts to uint8_t keep a char above
    // 0x7F from being sign-extended into the high byte.
    return std::uint16_t(std::uint8_t(img[at]) | std::uint8_t(img[at + 1]) << 8);
}

TEST(TundelLayouts, SizesAndRunsCoverEveryLayoutExceptItsGaps) {
    // Both tables are indexed from 0 for C1. Size minus CRC offset is the trailer length: 6 bytes
    // for C1, C2 and C8 to C11 (4780 - 4774), 8 bytes for C3 to C7 (4964 - 4956).
    const int kSizes[] = {4780, 4956, 4964, 4964, 4968, 5240, 5428, 5468, 5472, 5476, 5476};
    const int kCrcAt[] = {4774, 4950, 4956, 4956, 4960, 5232, 5420, 5462, 5466, 5470, 5470};
    for (int layout = 0; layout < kTundelLayoutCount; ++layout) {
        SCOPED_TRACE("C" + std::to_string(layout + 1));
        const std::size_t size = *tundelLayoutSize(layout);
        EXPECT_EQ(int(size), kSizes[layout]);
        EXPECT_EQ(int(size - tundelFamily(layout).trailerSize()), kCrcAt[layout]);
        EXPECT_EQ(devsim::tundelCrcOffset(layout), kCrcAt[layout]);
        Gaps gaps;
        // pos is the end of what the runs have covered so far. An interval starting past it leaves
        // a gap, one starting before it overlaps. This needs the intervals in ascending order.
        std::size_t pos = 0;
        for (const auto& i : coveredIntervals(tundelLayoutRuns(), layout)) {
            EXPECT_GE(i.begin, pos) << i.name << " overlaps";
            if (i.begin > pos) gaps.push_back({int(pos), int(i.begin)});
            // The maximum keeps pos from moving back when an interval ends inside an earlier one,
            // which would report a false gap after it.
            pos = std::max(pos, i.end);
        }
        EXPECT_LE(pos, std::size_t(kCrcAt[layout])) << "runs into the trailer";
        // The stretch between the last run and the CRC has no following interval to reveal it, so
        // it is added separately.
        if (pos < std::size_t(kCrcAt[layout])) gaps.push_back({int(pos), kCrcAt[layout]});
        // Adjacent gaps (a record's byte 51 next to another gap) are one stretch here.
        Gaps expected;
        // Touching pairs are joined because the walk above can only see one stretch: {10, 12} and
        // {12, 15} become {10, 15}.
        for (const auto& g : devsim::tundelUncoveredBytes(layout)) {
            if (!expected.empty() && expected.back().second == g.first) expected.back().second = g.second;
            else expected.push_back(g);
        }
        EXPECT_EQ(gaps, expected);
    }
    // The last repetition of a run must still end inside MAIN: offset 100, stride 52, count 3 and
    // length 4 end at 100 + 104 + 4 = 208. The max keeps a count of 0 from turning into a huge
    // unsigned product.
    for (const auto& r : tundelLayoutRuns())
        EXPECT_LE(r.mainOffset + r.mainStride * std::size_t(std::max(r.count - 1, 0)) + r.length, sizeof(M)) << r.name;
    // Index 10 is C11, so 11 is the first index past the table.
    EXPECT_FALSE(tundelLayoutSize(11));
    EXPECT_FALSE(tundelLayoutSize(-1));
}

TEST(TundelLayouts, EveryLayoutRoundTripsThroughMainByteForByte) {
    for (int layout = 0; layout < kTundelLayoutCount; ++layout) {
        SCOPED_TRACE("C" + std::to_string(layout + 1));
        for (const QByteArray& img : {devsim::tundelImage(layout), devsim::tundelConfiguredImage(layout)}) {
            // Checked first, so that a difference found below comes from the engine and not from a
            // bad source image.
            ASSERT_EQ(checkImageTrailer(cbytesOf(img), tundelFamily(layout)), TrailerCheck::Ok);
            const auto m = mainFrom(layout, img);
            // The comparison takes in the gaps and the CRC too: the simulated image must hold in
            // its gaps what build leaves there, and the CRC computed again must equal the one in
            // the image.
            EXPECT_EQ(diff(build(layout, *m), img), std::vector<int>{});
        }
    }
}

// One field set in MAIN changes exactly its bytes (offsets from the layout description) and the CRC.
TEST(TundelLayouts, SettingAFieldChangesExactlyItsBytesAndTheCrc) {
    // The layout is an index, so C11 is 10. Only bytes that differ from the configured image are
    // listed; the password cases copy a terminating zero as well, but its offset is left out
    // because that byte doesn't change.
    struct Case {
        const char* what;
        int layout;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*set)(M&);
        std::vector<int> bytes;  // image offsets that change, CRC excluded
        // Paired with bytes by position. It may be longer: 4,800,000 is 0x00493E00, stored as 00
        // 3E 49 00, and its last byte is zero before and after, so only three offsets are listed.
        QByteArray expected;     // their new values, when given
    };
    // Cases marked absent or gap expect no change at all, which shows that a field the layout
    // lacks isn't written over a neighbour. Zone records are 52 bytes long, so the bypass count of
    // zone 2 in C4 lies at 52 + 51 = 103.
    const std::vector<Case> cases = {
        {"C11 SMS password", 10, [](M& m) { std::memcpy(m.SmsPassword, "9876", 5); }, {2754, 2755, 2756, 2757}, "9876"},
        {"C11 administrator password", 10, [](M& m) { std::memcpy(m.AdminPassword, "2468", 5); },
         {4602, 4603, 4604, 4605}, "2468"},
        {"C11 lost timeout 4,800 s", 10, [](M& m) { m.LostTimeout = 4'800'000; }, {5416, 5417, 5418},
         QByteArray("\x00\x3E\x49\x00", 4)},
        {"C11 password state", 10, [](M& m) { m.PasswordState = 2; }, {2749}, "\x02"},
        {"C10 password state", 9, [](M& m) { m.PasswordState = 2; }, {2748}, "\x02"},
        {"C11 GPRS reporting", 10, [](M& m) { m.GprsReporting = 1; }, {5424}, "\x01"},
        {"C11 retry flags", 10, [](M& m) { m.RetryFlags = 0x0F; }, {5469}, "\x0F"},
        {"C9 lost timeout", 8, [](M& m) { m.LostTimeout = 0x01020304; }, {5412, 5413, 5414, 5415},
         QByteArray("\x04\x03\x02\x01", 4)},
        {"C9 retry flags", 8, [](M& m) { m.RetryFlags = 1; }, {5465}, "\x01"},
        {"C8 arming block", 7, [](M& m) { m.ArmingLostBlock = 0; }, {5460}, QByteArray("\x00", 1)},
        {"C7 disarm users", 6, [](M& m) { m.DisarmUsers = 0x2FE; }, {5416, 5417}, QByteArray("\xFE\x02", 2)},
        {"C6 lost timeout", 5, [](M& m) { m.LostTimeout = 0x01020304; }, {5224, 5225, 5226, 5227},
         QByteArray("\x04\x03\x02\x01", 4)},
        {"C6 device name", 5, [](M& m) { std::memcpy(m.DeviceName, "AB", 2); }, {5204, 5205}, "AB"},
        {"C6 server 2 (absent)", 5, [](M& m) { m.ServerAddress[1][0] = '9'; }, {}, {}},
        {"C5 alarm delay", 4, [](M& m) { m.AlarmDelay = 0x0102; }, {4956, 4957}, QByteArray("\x02\x01", 2)},
        {"C4 alarm delay (absent)", 3, [](M& m) { m.AlarmDelay = 0x0102; }, {}, {}},
        {"C4 zone 2 bypass count", 3, [](M& m) { m.Zones[1].BypassCount = 7; }, {52 + 51}, "\x07"},
        {"C3 zone 2 bypass count (gap)", 2, [](M& m) { m.Zones[1].BypassCount = 7; }, {}, {}},
        {"C2 lost timeout (absent)", 1, [](M& m) { m.LostTimeout = 5; }, {}, {}},
        {"C1 device name", 0, [](M& m) { std::memcpy(m.DeviceName, "XY", 2); }, {4756, 4757}, "XY"},
        {"C1 keypad code 2", 0, [](M& m) { std::memcpy(m.KeypadUsers[1].Code, "55", 2); }, {4177, 4178}, "55"},
        {"C1 keypad name (absent)", 0, [](M& m) { m.KeypadUsers[1].Name[0] = 'Q'; }, {}, {}},
        {"C1 force-arm bits", 0, [](M& m) { m.ForceArm[0] = 0xFF; }, {4232}, "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray base = devsim::tundelConfiguredImage(c.layout);
        auto m = mainFrom(c.layout, base);
        c.set(*m);
        const QByteArray changed = build(c.layout, *m);
        const int crc = devsim::tundelCrcOffset(c.layout);
        std::vector<int> got;
        // Both CRC bytes are left out because one of them may by chance keep its value when the
        // CRC changes.
        for (int at : diff(base, changed))
            if (at != crc && at != crc + 1) got.push_back(at);
        EXPECT_EQ(got, c.bytes);
        // Stops at the shorter list, so a case without expected values checks offsets only.
        for (int i = 0; i < c.expected.size() && i < int(c.bytes.size()); ++i)
            EXPECT_EQ(changed[c.bytes[std::size_t(i)]], c.expected[i]) << "byte " << c.bytes[std::size_t(i)];
        // Shows that build computed the CRC again after the field was changed.
        EXPECT_EQ(checkImageTrailer(cbytesOf(changed), tundelFamily(c.layout)), TrailerCheck::Ok);
    }
}

TEST(TundelLayouts, C11AndC10ImagesOfOneConfigurationDifferOnlyInTheMovedBytesAndTheCrc) {
    const QByteArray c11 = devsim::tundelConfiguredImage(10);
    const auto m = mainFrom(10, c11);
    // Writes the MAIN read from a C11 image in the C10 layout; the two layouts have the same size,
    // so diff sees every byte.
    const QByteArray c10 = build(9, *m);
    EXPECT_EQ(diff(c11, build(10, *m)), std::vector<int>{});
    std::vector<int> got;
    // Offsets 2747 to 2749 are set aside because the fields there sit one byte lower in C10. What
    // remains must be the two CRC bytes only.
    for (int at : diff(c11, c10))
        if (at < 2747 || at > 2749) got.push_back(at);
    EXPECT_EQ(got, (std::vector<int>{5470, 5471}));
    EXPECT_EQ(c10[2747], c11[2748]);  // any phone
    EXPECT_EQ(c10[2748], c11[2749]);  // password state
    EXPECT_EQ(c10[2749], '\0');
}

// The CRCs a python3-crcmod check confirms (tundel_crc_check.py): CRC-16/ARC of i mod 256.
TEST(TundelLayouts, CrcIsArcOverTheBytesBeforeIt) {
    struct Case {
        int layout;
        std::uint16_t crc;
    };
    // The cases take C1, C3, C6, C8 and C11, so the sum runs over five different lengths, from
    // 4774 to 5470 bytes.
    for (const Case& c : {Case{0, 0x2D91}, Case{2, 0x9A05}, Case{5, 0x6A06}, Case{7, 0x53A7}, Case{10, 0xAF01}}) {
        SCOPED_TRACE(c.layout);
        const int size = int(*tundelLayoutSize(c.layout));
        const int at = devsim::tundelCrcOffset(c.layout);
        QByteArray img(size, '\0');
        // The pattern repeats after 256 bytes: offset 300 holds 44. Bytes from the CRC offset on
        // stay zero and aren't summed.
        for (int i = 0; i < at; ++i) img[i] = char(i % 256);
        EXPECT_EQ(crc16Arc(cbytesOf(img).first(std::size_t(at))), c.crc);
        // The engine's trailer puts it there, little-endian.
        auto m = std::make_unique<M>();
        std::memset(m.get(), 0, sizeof(M));
        const QByteArray built = build(c.layout, *m);
        // No fixed number is needed here: the stored CRC is compared with one computed over the
        // same built bytes, gap fill included.
        EXPECT_EQ(crcAt(built, at), crc16Arc(cbytesOf(built).first(std::size_t(at))));
    }
}

} // namespace
