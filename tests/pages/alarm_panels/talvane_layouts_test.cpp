/*
 * Checks the copying between the MAIN structure and the byte images of nineteen panel layouts, the
 * image trailers, and the parser that turns a version answer into a layout index. The tests go
 * from the run table as a whole to round trips and then to single fields at hand-typed offsets,
 * since an offset that is wrong in both directions still survives a round trip. Layouts are
 * written C(1) to C(19) for the indexes 0 to 18. Each test builds its own MAIN and images, so the
 * order of the tests does not matter.
 */
#include "pages/alarm_panels/talvane_layouts.h"

#include "devsim/models/talvane_image.h"
#include "pages/alarm_panels/talvane_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using M = ConfigStructureMAIN_Talvane;

// Cn -> layout index.
constexpr int C(int n) { return n - 1; }

TEST(TalvaneLayouts, SizesAndRunsCoverEveryLayoutWithoutOverlapAndOnlyTheExpectedGaps) {
    // Indexed by layout, so a further layout needs a further size here, or the loop below reads
    // past the array. Neighbours may share a size, as C1 and C2 do with 6148, so a size does not
    // identify a layout.
    const int kSizes[19] = {6148,  6148,  9492,  10900, 11092, 11180, 11204, 11280, 11556, 11696,
                            11700, 12012, 12020, 12976, 13088, 13096, 13128, 13132, 13132};
    for (int layout = 0; layout < kTalvaneLayoutCount; ++layout) {
        const std::size_t size = *talvaneLayoutSize(layout);
        EXPECT_EQ(int(size), kSizes[layout]) << "C" << layout + 1;
        // From C4 the runs stop before the CRC, before that before the marker.
        const std::size_t limit = size - (layout >= C(4) ? 8 : 4);
        std::vector<std::pair<int, int>> gaps;
        // pos is the first byte not covered yet. The walk needs the intervals in ascending order:
        // a begin below pos is an overlap, and one above it leaves the gap [pos, begin). For C4
        // the limit is 10900 - 8 = 10892, for C1 6148 - 4 = 6144.
        std::size_t pos = 0;
        for (const auto& i : coveredIntervals(talvaneLayoutRuns(), layout)) {
            EXPECT_GE(i.begin, pos) << "C" << layout + 1 << ": " << i.name << " overlaps";
            if (i.begin > pos) gaps.push_back({int(pos), int(i.begin)});
            // The larger end is kept, so an interval lying inside an earlier one does not move pos
            // back and report covered bytes as a gap.
            pos = std::max(pos, i.end);
        }
        EXPECT_LE(pos, limit) << "C" << layout + 1 << " runs into the trailer";
        if (pos < limit) gaps.push_back({int(pos), int(limit)});
        // The gaps must equal the simulator's own list exactly, so a run added over a known gap
        // fails here just like a lost run.
        EXPECT_EQ(gaps, devsim::talvaneUncoveredBytes(layout)) << "C" << layout + 1;
    }
    EXPECT_FALSE(talvaneLayoutSize(19).has_value());
    EXPECT_FALSE(talvaneLayoutSize(-1).has_value());
}

// Gives every covered byte a pseudo-random value and writes the trailer. Bytes outside the runs
// stay 0: MAIN has no place for them, so another value would be lost on the way back. The same
// salt gives the same image on each run, which keeps a failure repeatable.
std::vector<std::uint8_t> randomImage(int layout, unsigned salt) {
    const std::size_t size = *talvaneLayoutSize(layout);
    std::vector<std::uint8_t> img(size, 0);
    std::mt19937 rng(salt);
    for (const auto& i : coveredIntervals(talvaneLayoutRuns(), layout))
        for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
    QByteArray q(reinterpret_cast<const char*>(img.data()), qsizetype(size));
    devsim::writeTalvaneTrailer(q, layout);
    std::memcpy(img.data(), q.constData(), size);
    return img;
}

TEST(TalvaneLayouts, ImageToMainAndBackIsIdenticalTrailerIncluded) {
    for (int layout = 0; layout < kTalvaneLayoutCount; ++layout) {
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0x5A, sizeof(M));
        const auto img = randomImage(layout, 77u + unsigned(layout));
        talvaneImageToMain(layout, img, *main);
        EXPECT_EQ(std::uint32_t{main->EndMarker}, kTalvaneMarker);
        // With 0xEE in place beforehand, a byte the writer leaves alone differs from the image,
        // whose gaps are 0.
        std::vector<std::uint8_t> out(img.size(), 0xEE);
        talvaneMainToImage(layout, *main, out);
        EXPECT_EQ(out, img) << "C" << layout + 1;
        EXPECT_EQ(checkImageTrailer(out, talvaneFamily(layout)), TrailerCheck::Ok) << "C" << layout + 1;
    }
}

TEST(TalvaneLayouts, FieldsALayoutLacksKeepTheirMainValue) {
    struct Lacks {
        int layout;
        const char* what;
        std::size_t offset, length;
    };
    // Names count from 1 and array indexes from 0: zones 45-76 are 32 records from Zones[44], and
    // exit delays 2-4 are three 4-byte values from ExitDelays[1]. Each layout here must lack the
    // named field; a case for a layout that has it would fail.
    const Lacks kCases[] = {
        {C(1), "zones 45-76", offsetof(M, Zones[44]), 32 * sizeof(TalvaneZoneRecord)},
        {C(2), "exit delays 2-4", offsetof(M, ExitDelays[1]), 12},
        {C(3), "second SIM", offsetof(M, SecondSim), 192},
        {C(4), "zone circuit type", offsetof(M, Zones[7].CircuitType), 1},
        {C(13), "zone alarm count", offsetof(M, Zones[75].AlarmCount), 1},
        {C(4), "iButton keys 6-16", offsetof(M, IButtonKeys[5]), 11 * sizeof(TalvaneIButtonKey)},
        {C(10), "user bytes +38, +39", offsetof(M, Users[0].Extra), 2},
        {C(13), "output flag", offsetof(M, Outputs[3].Flag), 1},
        {C(13), "sensor names", offsetof(M, SensorNames), 832},
        {C(14), "SMS forwarding", offsetof(M, SmsForward), 97},
        {C(16), "system control", offsetof(M, SystemControl), 24},
        {C(1), "SMS notification mask", offsetof(M, SmsNotificationMask), 4},
        {C(2), "power-loss SMS", offsetof(M, PowerLossSms), 1},
        {C(12), "unit ids of servers 2-3", offsetof(M, UnitIds[1]), 8},
        {C(4), "check words", offsetof(M, CheckWords), 4},
    };
    for (const auto& c : kCases) {
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0x5A, sizeof(M));
        talvaneImageToMain(c.layout, randomImage(c.layout, 99), *main);
        const auto* p = reinterpret_cast<const std::uint8_t*>(main.get()) + c.offset;
        for (std::size_t i = 0; i < c.length; ++i)
            ASSERT_EQ(p[i], 0x5A) << "C" << c.layout + 1 << " " << c.what << " byte " << i;
    }
}

TEST(TalvaneLayouts, C18AndC19ImagesOfOneMainAreByteIdentical) {
    auto main = std::make_unique<M>();
    std::mt19937 rng(3);
    auto* p = reinterpret_cast<std::uint8_t*>(main.get());
    // Random bytes in the whole of MAIN, also in fields that neither layout carries, so that a
    // difference between the two run sets shows up in the images.
    for (std::size_t i = 0; i < sizeof(M); ++i) p[i] = std::uint8_t(rng());
    std::vector<std::uint8_t> c18(13132), c19(13132);
    talvaneMainToImage(C(18), *main, c18);
    talvaneMainToImage(C(19), *main, c19);
    EXPECT_EQ(c18, c19);
}

// Setting one MAIN field changes exactly these image bytes; offsets typed from the layout
// description (record n at base + (n - 1) x stride), not from the table.
struct FieldCase {
    int layout;
    const char* what;
    std::size_t mainOffset;
    std::size_t length;
    int imageOffset;  // -1: the layout lacks the field, no byte changes
};

// The typed sums can be checked by hand: zone 76's name is 7204 + 75 x 42 = 10354, the number the
// next row gives. The output rows show a moved field: C13 records have 5 bytes with the module at
// +2, so output 2's is at 4635; C14 adds the flag at +2, giving 6 bytes with the module at +3, so
// 4637.
const FieldCase kFields[] = {
    {C(10), "zone 76 name", offsetof(M, Zones[75].Name), 25, 7204 + 75 * 42},
    {C(10), "zone 76 name byte 1", offsetof(M, Zones[75].Name), 1, 10354},
    {C(19), "tamper name 1", offsetof(M, Zones[0].TamperName), 17, 7833},
    {C(19), "user 2 phone", offsetof(M, Users[1].PhoneNumber), 20, 2360},
    {C(19), "wireless-lost time-out", offsetof(M, WirelessLostTimeout), 4, 7496},
    {C(1), "rule 1 pulse", offsetof(M, ControlRules[0].PulseDuration), 4, 4631},
    {C(1), "rule 1 fill byte", offsetof(M, ControlRules[0].Fill), 1, -1},
    {C(2), "rule 16 zone", offsetof(M, ControlRules[15].Zone), 1, 4624 + 15 * 40 + 37},
    {C(3), "rule 1 pulse", offsetof(M, ControlRules[0].PulseDuration), 4, 7752 + 4},
    {C(14), "output 1 flag", offsetof(M, Outputs[0].Flag), 1, 4630},
    {C(14), "output 2 module", offsetof(M, Outputs[1].Module), 3, 4628 + 6 + 3},
    {C(13), "output 2 module", offsetof(M, Outputs[1].Module), 3, 4628 + 5 + 2},
    {C(13), "output 1 flag", offsetof(M, Outputs[0].Flag), 1, -1},
    {C(2), "check words", offsetof(M, CheckWords), 4, 6140},
    {C(3), "check words", offsetof(M, CheckWords), 4, 9482},
    {C(15), "zone 3 tamper voice track", offsetof(M, TamperVoiceTracks[2]), 1, 7656 + 21 + 2},
    {C(15), "SMS forward flags", offsetof(M, SmsForward), 1, 7656},
    {C(17), "system-control record 1", offsetof(M, SystemControl[0]), 3, 7778},
    {C(14), "zone 1 alarm count", offsetof(M, Zones[0].AlarmCount), 1, 17},
    {C(14), "zone 2 circuit type", offsetof(M, Zones[1].CircuitType), 1, 20 + 2},
    {C(4), "zone 1 entry delay", offsetof(M, Zones[0].EntryDelay), 4, 4},
    {C(1), "zone 44 alarm count", offsetof(M, Zones[43].AlarmCount), 1, 43 * 60 + 59},
    {C(14), "2-byte code", offsetof(M, SettingsCode), 2, 7644 + 4},
    {C(14), "allow arm mask", offsetof(M, AllowArmMask), 4, 7636},
    {C(14), "sensor name 32 last byte", offsetof(M, SensorNames[31][25]), 1, 12136 + 831},
    {C(10), "per-user SMS mask 10", offsetof(M, SmsUserMasks[9]), 4, 6496 + 36},
    {C(10), "further SMS masks", offsetof(M, SmsFurtherMasks), 8, 6536},
    {C(10), "call-in-alarm mask", offsetof(M, AlarmCallMask), 4, 7084},
    {C(2), "SMS notification mask", offsetof(M, SmsNotificationMask), 4, 6136},
    {C(1), "carried zone mask", offsetof(M, CarriedZoneMask), 4, 6140},
    {C(4), "second-password state", offsetof(M, SecondPasswordState), 1, 6406},
    {C(3), "information-SMS sensors", offsetof(M, InfoSmsSensors), 2, 9476},
    {C(3), "temperature sensor 8 byte 25", offsetof(M, TemperatureSensors[7].Bytes[1]), 1, 9268 + 7 * 26 + 25},
    {C(14), "temperature sensor 2 byte 27", offsetof(M, TemperatureSensors[1].Bytes[3]), 1, 6784 + 28 + 27},
    {C(1), "user 5 remote listening", offsetof(M, Users[4].Extra[1]), 1, 2740 + 4 * 23 + 2},
    {C(1), "user code 10 partition", offsetof(M, UserCodes[9][5]), 1, 2655 + 9 * 6 + 5},
    {C(3), "key 5 partition", offsetof(M, IButtonKeys[4].Partitions), 1, 4755 + 4 * 8 + 7},
    {C(1), "partition 2 name", offsetof(M, PartitionNames[1]), 16, 5656},
    {C(1), "partition 2 name byte 17", offsetof(M, PartitionNames[1][16]), 1, -1},
    {C(12), "IP server 3 port", offsetof(M, IpServerPorts[2]), 4, 3380},
    {C(11), "IP server 3 port", offsetof(M, IpServerPorts[2]), 4, -1},
    {C(13), "unit id of server 3", offsetof(M, UnitIds[2]), 4, 3596},
    {C(15), "SIA IP 44th byte", offsetof(M, SiaIpExtra), 1, 7429 + 43},
    {C(14), "SIA IP 44th byte", offsetof(M, SiaIpExtra), 1, -1},
    {C(18), "communication retry option", offsetof(M, CommRetryOption), 1, 7806},
    {C(12), "channel order 9", offsetof(M, ChannelOrder[8]), 1, 6088},
    {C(10), "channel order 8", offsetof(M, ChannelOrder[7]), 1, -1},
    {C(19), "Contact ID code 40", offsetof(M, ContactIdCodes[39]), 4, 7014 + 39 * 4},
    {C(17), "Contact ID code 40", offsetof(M, ContactIdCodes[39]), 4, -1},
};

TEST(TalvaneLayouts, SettingOneFieldChangesExactlyItsBytes) {
    for (const auto& f : kFields) {
        SCOPED_TRACE(std::string("C") + std::to_string(f.layout + 1) + " " + f.what);
        const std::size_t size = *talvaneLayoutSize(f.layout);
        auto main = std::make_unique<M>();
        // The zero MAIN gives the image to compare with, and 0xA7 differs from 0, so every byte
        // the field reaches counts as changed. MAIN is fresh for each case, so no earlier field is
        // still set.
        std::memset(main.get(), 0, sizeof(M));
        std::vector<std::uint8_t> before(size), after(size);
        talvaneMainToImage(f.layout, *main, before);
        std::memset(reinterpret_cast<std::uint8_t*>(main.get()) + f.mainOffset, 0xA7, f.length);
        talvaneMainToImage(f.layout, *main, after);
        // The CRC and its complement change with any byte: compare the bytes before the trailer.
        const std::size_t body = size - talvaneFamily(f.layout).trailerSize();
        // Both lists are built in ascending order and can be compared as they are. With an image
        // offset of -1 the expected list stays empty, so a change anywhere before the trailer
        // fails.
        std::vector<int> changed;
        for (std::size_t i = 0; i < body; ++i)
            if (before[i] != after[i]) changed.push_back(int(i));
        std::vector<int> expected;
        if (f.imageOffset >= 0)
            for (std::size_t i = 0; i < f.length; ++i) expected.push_back(f.imageOffset + int(i));
        EXPECT_EQ(changed, expected);
    }
}

// Bytes [0, size-8) = i mod 256; the tails were cross-checked with python3-crcmod's "crc-16"
// (talvane_crc_check.py).
TEST(TalvaneLayouts, CrcAndComplementTailsAndAFlippedByteFails) {
    struct Tail {
        int layout;
        std::uint8_t tail[8];
    };
    // Each tail is CRC, complement and marker, low byte first: 64 26 is 0x2664, its complement
    // 0xD99B is stored as 9B D9, and 22 33 55 AA is the marker 0xAA553322.
    const Tail kTails[] = {
        {C(4), {0x64, 0x26, 0x9B, 0xD9, 0x22, 0x33, 0x55, 0xAA}},
        {C(19), {0x0E, 0xEC, 0xF1, 0x13, 0x22, 0x33, 0x55, 0xAA}},
    };
    for (const auto& t : kTails) {
        const std::size_t size = *talvaneLayoutSize(t.layout);
        std::vector<std::uint8_t> img(size);
        for (std::size_t i = 0; i < size - 8; ++i) img[i] = std::uint8_t(i % 256);
        const LayoutFamily& f = talvaneFamily(t.layout);
        const std::uint16_t crc = f.crc16(std::span<const std::uint8_t>(img).first(size - 8));
        img[size - 8] = std::uint8_t(crc);
        img[size - 7] = std::uint8_t(crc >> 8);
        img[size - 6] = std::uint8_t(~crc);
        // ~crc is an int after promotion, with its upper bits set; it is narrowed to 16 bits
        // before the shift so that only the complement's own high byte moves down.
        img[size - 5] = std::uint8_t(std::uint16_t(~crc) >> 8);
        writeLe32(img.data() + size - 4, kTalvaneMarker);
        EXPECT_EQ(std::vector<std::uint8_t>(img.end() - 8, img.end()), std::vector<std::uint8_t>(t.tail, t.tail + 8));
        EXPECT_EQ(checkImageTrailer(img, f), TrailerCheck::Ok);
        // First, middle and last byte under the CRC; size - 9 is the last one before the trailer.
        // A CRC detects every single-bit change, so one flipped bit must be enough.
        for (std::size_t at : {std::size_t(0), size / 2, size - 9}) {
            auto bad = img;
            bad[at] ^= 0x10;
            EXPECT_EQ(checkImageTrailer(bad, f), TrailerCheck::BadCrc) << at;
        }
        // Here the body and its CRC still agree, so BadCrc shows that the complement is compared
        // as well.
        auto badComplement = img;
        badComplement[size - 6] ^= 1;
        EXPECT_EQ(checkImageTrailer(badComplement, f), TrailerCheck::BadCrc);
        // The marker lies outside the CRC, so damage to it leaves the CRC right and is told apart
        // by a result of its own.
        auto badMarker = img;
        badMarker[size - 1] = 0;
        EXPECT_EQ(checkImageTrailer(badMarker, f), TrailerCheck::NoMarker);
    }
    // C4 built from MAIN: CRC at 10892, complement at 10894.
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0x31, sizeof(M));
    std::vector<std::uint8_t> c4(10900);
    talvaneMainToImage(C(4), *main, c4);
    const std::uint16_t crc = crc16Arc(std::span<const std::uint8_t>(c4).first(10892));
    EXPECT_EQ(c4[10892] | c4[10893] << 8, crc);
    EXPECT_EQ(c4[10894] | c4[10895] << 8, std::uint16_t(~crc));
    // C1-C3 have no CRC: any body byte may change.
    std::vector<std::uint8_t> c2(6148);
    talvaneMainToImage(C(2), *main, c2);
    c2[100] ^= 0xFF;
    EXPECT_EQ(checkImageTrailer(c2, talvaneFamily(C(2))), TrailerCheck::Ok);
}

TEST(TalvaneVersions, RowsFeatureLevelsAndVariant) {
    struct Case {
        const char* answer;
        bool matched;
        int row, level, variant;
        const char* text;
    };
    // The second number picks the row: 1.0 and 1.2 give rows 0 and 2, and 2.x gives row x + 2, so
    // 2.7 is row 9. The third picks the feature level within the row: for 2.7, builds 3, 5, 6 and
    // 12 give levels 0, 1, 2 and 3. The leading word gives the variant, 1 for Krastel.
    const Case kCases[] = {
        {"Talvane V2.7.12", true, 9, 3, 0, "2.7.12"},
        {"Talvane V2.7.5", true, 9, 1, 0, "2.7.5"},
        {"Talvane V2.7.6", true, 9, 2, 0, "2.7.6"},
        {"Talvane V2.7.3", true, 9, 0, 0, "2.7.3"},
        {"Talvane V2.11.2", true, 13, 1, 0, "2.11.2"},
        {"Talvane V2.11.3", true, 13, 2, 0, "2.11.3"},
        {"Talvane V2.6.11", true, 8, 1, 0, "2.6.11"},
        {"Talvane V2.6.10", true, 8, 0, 0, "2.6.10"},
        {"Talvane V2.16.5", true, 18, 0, 0, "2.16.5"},
        {"Talvane V1.0.3", true, 0, 0, 0, "1.0.3"},
        {"Talvane V1.2.1", true, 2, 0, 0, "1.2.1"},
        {"Talvane V2.1.1", true, 3, 0, 0, "2.1.1"},
        {"Talvane V2.7.123", true, 9, 3, 0, "2.7.123"},   // build cut to "12"
        {"Krastel V2.16.5", true, 18, 0, 1, "2.16.5"},
        {"Talvane V2.16.5\r\n", true, 18, 0, 0, "2.16.5"}, // no line end kept
        {"Talvane V3.1.1", false, -1, 0, 0, "3.1.1"},
        {"Talvane V2.17.1", false, -1, 0, 0, "2.17.1"},
        {"Talvane V0.0.1", false, -1, 0, 0, "0.0.1"},
        {"Talvane V2.x.1", false, -1, 0, 0, "2.x.1"},
        {"Talvane V2.16", false, -1, 0, 0, "2.16"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.answer);
        DevicePageRecord r{};
        // Level, variant and pending flag start at values no case expects after a match, so a
        // field the parser does not touch is noticed.
        r.LayoutIndex = -1;
        r.FeatureLevel = 7;
        r.ModelVariant = 5;
        r.PasswordPending = 1;
        EXPECT_EQ(VersionParserTalvane(c.answer, r, true), c.matched);
        EXPECT_EQ(r.LayoutIndex, c.row);
        // Expected 0 even when no row matches, so the parser resets the level in both cases,
        // unlike the variant.
        EXPECT_EQ(r.FeatureLevel, c.level);
        if (c.matched) EXPECT_EQ(r.ModelVariant, c.variant);
        else EXPECT_EQ(r.ModelVariant, 5);  // a failed match leaves the layout fields alone
        // The text is stored for unknown versions too: 3.1.1 is kept although it gives no layout.
        EXPECT_EQ(std::string(fieldText(r.FwVersionText)), c.text);
        EXPECT_EQ(r.PasswordPending, 0);
    }
    DevicePageRecord r{};
    VersionParserTalvane("Talvane V2.16.5-with-a-very-long-suffix", r, false);
    EXPECT_EQ(fieldText(r.FwVersionText).size(), 19u);
}

TEST(TalvaneVersions, LabelsByLayoutIndex) {
    EXPECT_EQ(talvaneVersionLabel(0), "V01.00.xx");
    EXPECT_EQ(talvaneVersionLabel(2), "V01.02.xx");
    EXPECT_EQ(talvaneVersionLabel(3), "V02.01.xx");
    EXPECT_EQ(talvaneVersionLabel(18), "V02.16.xx");
    EXPECT_EQ(talvaneVersionLabel(19), "");
    // Ties each 2.x row to its minor version, row - 2: row 3 starts at 2.1 and row 18 at 2.16.
    // Inserting a row in between would break this and shift the later layout indexes.
    for (int row = 3; row < 19; ++row) EXPECT_EQ(Vertions_Talvane[std::size_t(row)].minorFrom, std::uint32_t(row - 2));
}

} // namespace
