/*
 * Checks the converters between a panel's configuration image and its MAIN structure, for two
 * panel models and each of their layouts. A `Model` hides the typed converters behind byte
 * buffers, so that one loop can drive both models. Images come either from `randomImage`, which
 * fills the covered bytes and adds a valid trailer, or from a MAIN of zeros with one field set.
 * The expected sizes, offsets and CRCs are typed in by hand, so an error in the run tables cannot
 * hide by appearing on both sides of a comparison.
 */
#include "pages/wireless_panels/wireless_layouts.h"

#include "devsim/models/wireless_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using VM = ConfigStructureMAIN_Velmora;
using SM = ConfigStructureMAIN_Sokira;
using Gaps = std::vector<std::pair<int, int>>;

// One model's tables behind a common face, so that every check runs over both.
struct Model {
    const char* name;
    // Layout indexes run from 0 to `layouts` - 1; the size function must return no value outside
    // that range.
    int layouts;
    std::size_t mainSize;
    std::function<std::optional<std::size_t>(int)> size;
    std::function<std::span<const LayoutRun>()> runs;
    // Takes the layout because the Sokira trailer is 6 bytes long in layout 0 and 8 in layout 3.
    std::function<const LayoutFamily&(int)> family;
    // MAIN travels as raw bytes here, so the caller must supply a buffer of at least `mainSize`
    // bytes; nothing in the signature checks that.
    std::function<void(int, std::span<const std::uint8_t>, std::uint8_t*)> toMain;
    std::function<void(int, const std::uint8_t*, std::span<std::uint8_t>)> toImage;
};

// Velmora has one family for its layouts, so the lambda ignores the index to fit the common
// signature.
const Model kVelmora{"Velmora", kVelmoraLayoutCount, sizeof(VM), velmoraLayoutSize, velmoraLayoutRuns,
                     [](int) -> const LayoutFamily& { return velmoraFamily(); },
                     [](int l, std::span<const std::uint8_t> img, std::uint8_t* m) {
                         velmoraImageToMain(l, img, *reinterpret_cast<VM*>(m));
                     },
                     [](int l, const std::uint8_t* m, std::span<std::uint8_t> img) {
                         velmoraMainToImage(l, *reinterpret_cast<const VM*>(m), img);
                     }};
// `sokiraFamily` already takes the layout, so it goes in directly, without a wrapper.
const Model kSokira{"Sokira", kSokiraLayoutCount, sizeof(SM), sokiraLayoutSize, sokiraLayoutRuns, sokiraFamily,
                    [](int l, std::span<const std::uint8_t> img, std::uint8_t* m) {
                        sokiraImageToMain(l, img, *reinterpret_cast<SM*>(m));
                    },
                    [](int l, const std::uint8_t* m, std::span<std::uint8_t> img) {
                        sokiraMainToImage(l, *reinterpret_cast<const SM*>(m), img);
                    }};

// The bytes no field covers, from the layout descriptions (the simulated panels zero them).
Gaps velmoraGaps(int layout) { return devsim::wirelessUncoveredBytes(devsim::WirelessModel::Velmora, layout); }
// Each pair is a begin and an end offset, the end not included, and the list stops where the
// trailer begins. The test below builds its own list in the same form and compares the two.
Gaps sokiraGaps(int layout) { return devsim::wirelessUncoveredBytes(devsim::WirelessModel::Sokira, layout); }

// Walks the covered intervals from the front with `pos` as the end of what has been seen. The
// intervals must come sorted by their begin: one that starts before `pos` counts as an overlap.
TEST(WirelessLayouts, SizesAndRunsCoverEveryLayoutWithoutOverlapAndOnlyTheGaps) {
    // Indexed by layout, so a new layout needs its size added at the matching place; otherwise the
    // loop reads past the end of the array.
    const int kVelmoraSizes[] = {1644, 3176, 3232, 3468, 3740, 4004, 4108, 4192, 4196, 4312, 4400};
    const int kSokiraSizes[] = {4660, 4768, 4772, 4780};
    struct Case {
        const Model& model;
        const int* sizes;
        Gaps (*gaps)(int);
    };
    for (const Case& c : {Case{kVelmora, kVelmoraSizes, velmoraGaps}, Case{kSokira, kSokiraSizes, sokiraGaps}}) {
        for (int layout = 0; layout < c.model.layouts; ++layout) {
            SCOPED_TRACE(std::string(c.model.name) + " layout " + std::to_string(layout));
            const std::size_t size = *c.model.size(layout);
            EXPECT_EQ(int(size), c.sizes[layout]);
            // The trailer belongs to no run, so coverage is judged up to here. For Sokira layout 3
            // that is 4780 - 8 = 4772.
            const std::size_t limit = size - c.model.family(layout).trailerSize();
            Gaps gaps;
            std::size_t pos = 0;
            for (const auto& i : coveredIntervals(c.model.runs(), layout)) {
                EXPECT_GE(i.begin, pos) << i.name << " overlaps";
                // With `pos` at 100 and an interval starting at 104, the pair {100, 104} is
                // recorded and `pos` then moves to the interval's end.
                if (i.begin > pos) gaps.push_back({int(pos), int(i.begin)});
                // The maximum keeps `pos` from moving back when an interval lies inside an earlier
                // one, which would invent a gap.
                pos = std::max(pos, i.end);
            }
            EXPECT_LE(pos, limit) << "runs into the trailer";
            // Bytes between the last interval and the trailer have no following interval to reveal
            // them, so they are added here.
            if (pos < limit) gaps.push_back({int(pos), int(limit)});
            EXPECT_EQ(gaps, c.gaps(layout));
            // Every run stays inside MAIN.
            for (const auto& r : c.model.runs())
                EXPECT_LE(r.mainOffset + r.mainStride * std::size_t(std::max(r.count - 1, 0)) + r.length,
                          c.model.mainSize)
                    << r.name;
        }
        // One step outside the range at either end must give no size.
        EXPECT_FALSE(c.model.size(-1).has_value());
        EXPECT_FALSE(c.model.size(c.model.layouts).has_value());
    }
    // Sokira layout 0 keeps its CRC right before the marker, the others two gap bytes earlier.
    EXPECT_EQ(sokiraFamily(0).trailerSize(), 6u);
    // Two bytes of CRC, two of gap and four of marker make 8; layout 0 has no gap and so needs 6.
    EXPECT_EQ(sokiraFamily(3).trailerSize(), 8u);
}

// Returns a repeatable image: the same salt gives the same bytes. Bytes outside the covered
// intervals stay zero, because the round trip expects the converter to write zeros there.
std::vector<std::uint8_t> randomImage(const Model& m, int layout, unsigned salt) {
    const std::size_t size = *m.size(layout);
    std::vector<std::uint8_t> img(size, 0);
    std::mt19937 rng(salt);
    for (const auto& i : coveredIntervals(m.runs(), layout))
        for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
    // A MAIN of zeros builds the trailer for this body: copy it over.
    std::vector<std::uint8_t> main(m.mainSize, 0);
    // The trailer of `img` is still zero at this point, so a valid one can come only from
    // `toImage` and not from what was read.
    m.toMain(layout, img, main.data());
    std::vector<std::uint8_t> built(size);
    m.toImage(layout, main.data(), built);
    // Copies just the trailer. The body stays as generated, so a fault in the converters is not
    // carried into the input of the tests.
    std::copy(built.end() - std::ptrdiff_t(m.family(layout).trailerSize()), built.end(),
              img.end() - std::ptrdiff_t(m.family(layout).trailerSize()));
    return img;
}

// Decodes a random image, encodes it again and compares every byte, gaps included.
TEST(WirelessLayouts, ImageToMainAndBackIsIdenticalTrailerIncluded) {
    for (const Model* m : {&kVelmora, &kSokira}) {
        for (int layout = 0; layout < m->layouts; ++layout) {
            SCOPED_TRACE(std::string(m->name) + " layout " + std::to_string(layout));
            // A salt per layout gives each one different data.
            const auto img = randomImage(*m, layout, 41u + unsigned(layout));
            EXPECT_EQ(checkImageTrailer(img, m->family(layout)), TrailerCheck::Ok);
            // The two fills differ on purpose. A 0x5A in the result would come from a MAIN field
            // that the layout lacks, and a 0xEE would be a byte the encoder never wrote.
            std::vector<std::uint8_t> main(m->mainSize, 0x5A);
            m->toMain(layout, img, main.data());
            std::vector<std::uint8_t> out(img.size(), 0xEE);
            m->toImage(layout, main.data(), out);
            EXPECT_EQ(out, img);
        }
    }
}

TEST(WirelessLayouts, TheMarkerAndTheSokiraCrcTakeTheImagesValues) {
    auto v = std::make_unique<VM>();
    velmoraImageToMain(4, randomImage(kVelmora, 4, 5), *v);
    // The braces make a copy of the field, because EXPECT_EQ takes its arguments by reference.
    EXPECT_EQ(std::uint32_t{v->EndMarker}, kWirelessMarker);
    auto s = std::make_unique<SM>();
    const auto img = randomImage(kSokira, 2, 6);
    sokiraImageToMain(2, img, *s);
    EXPECT_EQ(std::uint32_t{s->EndMarker}, kWirelessMarker);
    // Layout 2 is 4772 bytes long and has an 8-byte trailer, so its CRC starts at 4764, low byte
    // first: bytes 0x61 0x57 read as 0x5761.
    EXPECT_EQ(std::uint16_t{s->Crc}, std::uint16_t(img[4764] | img[4765] << 8));
}

// Fills MAIN with 0x5A, decodes an image of a layout without the field and expects the fill to
// survive. A converter that cleared such fields would lose settings when an older image is read
// over a newer configuration.
TEST(WirelessLayouts, FieldsALayoutLacksKeepTheirMainValue) {
    struct Lacks {
        const Model& model;
        int layout;
        const char* what;
        // Both are in bytes of MAIN, not of the image.
        std::size_t offset, length;
    };
    // Names count from 1 and arrays from 0: "zones 18-34" starts at Zones[17] and spans 17
    // records.
    const Lacks kCases[] = {
        {kVelmora, 0, "zones 18-34", offsetof(VM, Zones[17]), 17 * sizeof(VelmoraZoneRecord)},
        {kVelmora, 1, "zone 34", offsetof(VM, Zones[33]), sizeof(VelmoraZoneRecord)},
        {kVelmora, 8, "zone 1 partition", offsetof(VM, Zones[0].Partition), 1},
        {kVelmora, 0, "outputs", offsetof(VM, Outputs), sizeof(VM::Outputs)},
        {kVelmora, 1, "extra word A", offsetof(VM, ExtraWordA), 4},
        {kVelmora, 9, "extra word B", offsetof(VM, ExtraWordB), 4},
        {kVelmora, 1, "bell .. battery SMS", offsetof(VM, BellSquawk), 4},
        {kVelmora, 2, "IP block", offsetof(VM, Ip), sizeof(WirelessIpBlock)},
        {kVelmora, 3, "keyfob actions", offsetof(VM, KeyfobActions), 100},
        {kVelmora, 4, "kept 3867", offsetof(VM, Kept3867), 196},
        {kVelmora, 5, "force-arm bits", offsetof(VM, ForceArm), 8},
        {kVelmora, 8, "administrator password", offsetof(VM, AdminPassword), 5},
        {kVelmora, 6, "cloud address", offsetof(VM, CloudAddress), 64},
        {kVelmora, 7, "cloud kept byte 17", offsetof(VM, CloudKept[16]), 1},
        {kVelmora, 7, "ping, time zone", offsetof(VM, CloudPing), 3},
        {kVelmora, 9, "cloud block, time zone", offsetof(VM, CloudAddress), 87},
        {kSokira, 0, "backup 3 channel", offsetof(SM, Channels[3]), 1},
        {kSokira, 0, "CSD .. alarm delay", offsetof(SM, CsdPhones), 106},
        {kSokira, 1, "alarm delay", offsetof(SM, AlarmDelay), 4},
        {kSokira, 2, "Contact ID codes 21, 22", offsetof(SM, ContactIdCodes[20]), 8},
        {kSokira, 3, "zone 5 spares", offsetof(SM, Zones[4].Spare42), 3},
        {kSokira, 3, "spare region", offsetof(SM, Spare), sizeof(SM::Spare)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.model.name) + " layout " + std::to_string(c.layout) + " " + c.what);
        std::vector<std::uint8_t> main(c.model.mainSize, 0x5A);
        c.model.toMain(c.layout, randomImage(c.model, c.layout, 99), main.data());
        // ASSERT leaves the test at the first changed byte, so a long field does not report a
        // failure for each of its bytes.
        for (std::size_t i = 0; i < c.length; ++i) ASSERT_EQ(main[c.offset + i], 0x5A) << "byte " << i;
    }
}

// Setting one MAIN field changes exactly these image bytes; offsets typed from the layout
// descriptions, not from the table. With `value` the bytes are also those of the value.
struct FieldCase {
    const Model& model;
    int layout;
    const char* what;
    std::size_t mainOffset;
    // The bytes as they lie in MAIN, low byte first for numbers.
    std::vector<std::uint8_t> value;
    int imageOffset;  // -1: the layout lacks the field, no byte changes
};

// 0x2C + 0x01 * 256 = 44 + 256 = 300.
const std::vector<std::uint8_t> k30s{0x2C, 0x01, 0x00, 0x00};       // 300 tenths of a second
const std::vector<std::uint8_t> kUnit12AB{0x0B, 0x0A, 0x02, 0x01};  // "12AB", last digit first
const std::vector<std::uint8_t> kForce{0x01, 0x80, 0x00, 0x80, 0x03, 0x00, 0x00, 0x00};
const std::vector<std::uint8_t> k5min{0x2C, 0x01, 0x00, 0x00};      // 300 seconds
// 0xFFF6 is -10 as a signed 16-bit number.
const std::vector<std::uint8_t> kMinus10{0xF6, 0xFF};

// Sums show how an offset is reached. Zone 34 has index 33: records are 56 bytes apart in layout
// 10, so its partition is at 33 * 56 + 52 = 1900, while layout 8 uses 52-byte steps and puts the
// kind at 33 * 52 + 51 = 1767.
const FieldCase kFields[] = {
    {kVelmora, 10, "exit delay 30 s", offsetof(VM, ExitDelay), k30s, 2616},
    {kVelmora, 0, "exit delay 30 s", offsetof(VM, ExitDelay), k30s, 892},
    {kVelmora, 10, "Unit ID 12AB", offsetof(VM, UnitId), kUnit12AB, 3584},
    {kVelmora, 3, "Unit ID 12AB", offsetof(VM, UnitId), kUnit12AB, 3452},
    {kVelmora, 2, "Unit ID 12AB", offsetof(VM, UnitId), kUnit12AB, -1},
    {kVelmora, 10, "force-arm bits", offsetof(VM, ForceArm), kForce, 4300},
    {kVelmora, 6, "force-arm bits", offsetof(VM, ForceArm), kForce, 4096},
    {kVelmora, 10, "zone 34 partition", offsetof(VM, Zones[33].Partition), {1}, 33 * 56 + 52},
    {kVelmora, 8, "zone 34 kind", offsetof(VM, Zones[33].Kind), {2}, 33 * 52 + 51},
    {kVelmora, 0, "zone 17 entry delay", offsetof(VM, Zones[16].EntryDelay), {15, 0, 0, 0}, 16 * 52 + 44},
    {kVelmora, 1, "output 32 kind", offsetof(VM, Outputs[31].Kind), {2}, 1716 + 31 * 22 + 21},
    {kVelmora, 0, "extra word A", offsetof(VM, ExtraWordA), {1, 2, 3, 4}, 896},
    {kVelmora, 5, "extra word B", offsetof(VM, ExtraWordB), {1, 2, 3, 4}, 2484},
    {kVelmora, 0, "SMS password", offsetof(VM, SmsPassword), {'1', '2', '3', '4', 0}, 904},
    {kVelmora, 0, "IdetectBat", offsetof(VM, IdetectBat), {1, 2, 3, 4}, 904 + 220},
    {kVelmora, 1, "wireless device 16 last byte", offsetof(VM, Devices[15].Kept[13]), {9}, 2660 + 511},
    {kVelmora, 9, "user messages", offsetof(VM, UserMessageEvents), {0xFF, 0x07}, 2812},
    {kVelmora, 4, "wireless channel", offsetof(VM, WirelessChannel), {5}, 3464 + 270},
    {kVelmora, 5, "kept 4064 last byte", offsetof(VM, Kept4064[65]), {7}, 3735 + 262},
    {kVelmora, 7, "cloud port", offsetof(VM, CloudPort), {0x50, 0x00}, 4168},
    {kVelmora, 8, "cloud ping", offsetof(VM, CloudPing), {0x10, 0x27}, 4188},
    {kVelmora, 8, "time zone", offsetof(VM, TimeZone), {0xFE}, 4190},
    {kVelmora, 10, "time zone", offsetof(VM, TimeZone), {0xFE}, 4394},
    {kVelmora, 9, "keypad code 10", offsetof(VM, KeypadCodes[9]), {'9', '9', 0}, 4238 + 54},
    {kSokira, 3, "alarm delay 5 min", offsetof(SM, AlarmDelay), k5min, 4768},
    {kSokira, 2, "alarm delay 5 min", offsetof(SM, AlarmDelay), k5min, 4760},
    {kSokira, 1, "alarm delay 5 min", offsetof(SM, AlarmDelay), k5min, -1},
    {kSokira, 3, "minimum temperature -10", offsetof(SM, TemperatureMin), kMinus10, 4662},
    {kSokira, 0, "minimum temperature -10", offsetof(SM, TemperatureMin), kMinus10, 4650},
    {kSokira, 3, "zone 2 entry delay", offsetof(SM, Zones[1].EntryDelay), {30, 0}, 52 + 44},
    {kSokira, 3, "zone 34 partition", offsetof(SM, Zones[33].Partition), {1}, 33 * 52 + 50},
    {kSokira, 0, "zone 1 type", offsetof(SM, Zones[0].ZoneType), {3}, 43},
    {kSokira, 0, "zone 1 spare", offsetof(SM, Zones[0].Spare47), {3}, -1},
    {kSokira, 0, "IP attempts", offsetof(SM, IpAttempts), {3}, 3543},
    {kSokira, 1, "IP attempts", offsetof(SM, IpAttempts), {3}, 3544},
    {kSokira, 0, "delay after last attempt", offsetof(SM, DelayAfterLast), {1, 2, 3, 4}, 3544},
    {kSokira, 0, "backup 2 channel", offsetof(SM, Channels[2]), {4}, 3542},
    {kSokira, 3, "server port", offsetof(SM, Ip.ServerPort), {0x1F, 0x90}, 3516},
    {kSokira, 0, "user 10 name last byte", offsetof(SM, UserNames[9][16]), {'x'}, 4352 - 4 + 169},
    {kSokira, 3, "Contact ID code 22", offsetof(SM, ContactIdCodes[21]), {0, 1, 3, 0}, 4573 + 84},
    {kSokira, 2, "Contact ID code 22", offsetof(SM, ContactIdCodes[21]), {0, 1, 3, 0}, -1},
    {kSokira, 2, "CSD attempts", offsetof(SM, CsdAttempts), {3}, 4758},
    {kSokira, 3, "IP protocol selection", offsetof(SM, IpProtocolSelection), {1}, 4572},
};

// Encodes a MAIN of zeros twice, without and with the field, and lists the offsets that differ.
// This catches a value written to the wrong place as well as one that also spills into a
// neighbour.
TEST(WirelessLayouts, SettingOneFieldChangesExactlyItsBytes) {
    for (const auto& f : kFields) {
        SCOPED_TRACE(std::string(f.model.name) + " layout " + std::to_string(f.layout) + " " + f.what);
        const std::size_t size = *f.model.size(f.layout);
        std::vector<std::uint8_t> main(f.model.mainSize, 0);
        std::vector<std::uint8_t> before(size), after(size);
        f.model.toImage(f.layout, main.data(), before);
        // `main` is reused, so the field is the sole difference between the two encodings.
        std::copy(f.value.begin(), f.value.end(), main.begin() + std::ptrdiff_t(f.mainOffset));
        f.model.toImage(f.layout, main.data(), after);
        // The CRC follows any byte: compare the bytes before the trailer.
        const std::size_t body = size - f.model.family(f.layout).trailerSize();
        std::vector<int> changed;
        for (std::size_t i = 0; i < body; ++i)
            if (before[i] != after[i]) changed.push_back(int(i));
        std::vector<int> expected;
        // A zero byte in the value cannot differ from the zeros before it. The 30 s delay at 2616
        // therefore expects changes at 2616 and 2617 and none at 2618 or 2619. With -1 the list
        // stays empty.
        if (f.imageOffset >= 0)
            for (std::size_t i = 0; i < f.value.size(); ++i)
                if (f.value[i] != 0) expected.push_back(f.imageOffset + int(i));
        EXPECT_EQ(changed, expected);
        // The list of offsets says nothing about values or about the zero bytes, so the whole
        // field is compared too.
        if (f.imageOffset >= 0)
            EXPECT_TRUE(std::equal(f.value.begin(), f.value.end(), after.begin() + f.imageOffset));
    }
}

TEST(WirelessLayouts, VelmoraLayout6EndsWithTheMarkerRightAfterTheForceArmBits) {
    std::vector<std::uint8_t> img(4108);
    auto main = std::make_unique<VM>();
    // `make_unique` zeroes MAIN, so the marker found below is supplied by the encoder and not
    // copied from EndMarker.
    velmoraMainToImage(6, *main, img);
    const std::vector<std::uint8_t> marker{0x22, 0x33, 0x55, 0xAA};
    // The force-arm bits take 8 bytes from 4096, so they end at 4104, where the last four bytes of
    // the 4108 begin.
    EXPECT_TRUE(std::equal(marker.begin(), marker.end(), img.begin() + 4104));
    EXPECT_EQ(checkImageTrailer(img, velmoraFamily()), TrailerCheck::Ok);
}

// Bytes [0, crc) = i mod 256; the values were cross-checked with python3-crcmod's "crc-16"
// (sokira_crc_check.py).
TEST(WirelessLayouts, SokiraCrcPlacementAndAFlippedBitBeforeItIsRefused) {
    struct Case {
        int layout;
        // Also the number of bytes the CRC covers, since it covers everything in front of it.
        std::size_t crcAt;
        std::uint16_t crc;
    };
    // Each position is the layout's size less its trailer: 4660 - 6 = 4654 for layout 0, 4780 - 8
    // = 4772 for layout 3.
    for (const Case c : {Case{0, 4654, 0xEA0A}, Case{1, 4760, 0xD8EE}, Case{2, 4764, 0x5761}, Case{3, 4772, 0x4866}}) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        const std::size_t size = *sokiraLayoutSize(c.layout);
        std::vector<std::uint8_t> img(size, 0);
        for (std::size_t i = 0; i < c.crcAt; ++i) img[i] = std::uint8_t(i);
        // Low byte first: for 0xEA0A, 0x0A goes to 4654 and 0xEA to 4655.
        img[c.crcAt] = std::uint8_t(c.crc);
        img[c.crcAt + 1] = std::uint8_t(c.crc >> 8);
        writeLe32(img.data() + size - 4, kWirelessMarker);
        EXPECT_EQ(checkImageTrailer(img, sokiraFamily(c.layout)), TrailerCheck::Ok);
        auto flipped = img;
        // The last covered byte here and the first one below show that the CRC reaches both ends
        // of its range.
        flipped[c.crcAt - 1] ^= 0x10;
        EXPECT_EQ(checkImageTrailer(flipped, sokiraFamily(c.layout)), TrailerCheck::BadCrc);
        flipped = img;
        flipped[0] ^= 0x01;
        EXPECT_EQ(checkImageTrailer(flipped, sokiraFamily(c.layout)), TrailerCheck::BadCrc);
        if (c.layout > 0) {
            // The two bytes between the CRC and the marker are a gap.
            flipped = img;
            // The CRC does not cover these bytes, so a change in them must not cause a refusal.
            flipped[c.crcAt + 2] ^= 0x01;
            flipped[c.crcAt + 3] ^= 0x80;
            EXPECT_EQ(checkImageTrailer(flipped, sokiraFamily(c.layout)), TrailerCheck::Ok);
        }
        flipped = img;
        // The CRC still matches, so the result must name the marker as the reason.
        flipped[size - 1] = 0;
        EXPECT_EQ(checkImageTrailer(flipped, sokiraFamily(c.layout)), TrailerCheck::NoMarker);
    }
}

TEST(WirelessLayouts, ConversionsBetweenLayoutsKeepWhatTheOlderLayoutLacks) {
    // Velmora: layout 9 read over a MAIN holding a ping period and time zone, layout 10 built.
    auto v = std::make_unique<VM>();
    // Set before the read, because layout 9 has neither field and the decoder must leave both
    // alone.
    v->CloudPing = 600;
    v->TimeZone = -3;
    velmoraImageToMain(9, randomImage(kVelmora, 9, 12), *v);
    std::vector<std::uint8_t> l10(4400);
    velmoraMainToImage(10, *v, l10);
    // 600 is 0x0258, so 0x58 is expected at 4392 and 0x02 at 4393.
    EXPECT_EQ(l10[4392] | l10[4393] << 8, 600);
    // The cast restores the sign: -3 is stored as 0xFD.
    EXPECT_EQ(std::int8_t(l10[4394]), -3);

    // Sokira: layout 3 read, layout 2 built: two Contact ID entries dropped, alarm delay kept.
    auto s = std::make_unique<SM>();
    auto img3 = randomImage(kSokira, 3, 13);
    sokiraImageToMain(3, img3, *s);
    std::vector<std::uint8_t> l2(4772);
    sokiraMainToImage(2, *s, l2);
    // Twenty codes of 4 bytes make 80; the codes start at 4573 in both layouts.
    EXPECT_TRUE(std::equal(img3.begin() + 4573, img3.begin() + 4573 + 80, l2.begin() + 4573));
    // The two dropped codes take 2 * 4 = 8 bytes, so what follows moves from 4661 to 4653. The
    // range ends at the CRC and includes the alarm delay, which goes from 4768 to 4760.
    EXPECT_TRUE(std::equal(img3.begin() + 4661, img3.begin() + 4772, l2.begin() + 4653));
    // The shorter body needs its own CRC, so the one read with layout 3 must not be reused.
    EXPECT_EQ(checkImageTrailer(l2, sokiraFamily(2)), TrailerCheck::Ok);
}

} // namespace
