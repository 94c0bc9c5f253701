/*
 * Checks the mapping between ConfigKorvin (MAIN) and the two byte images a device can hold: 460
 * bytes for layout 0 and 540 for layout 1. The tests go from the table of runs, through writing
 * and reading whole images, to single fields. Both images end in the same 8 bytes: CRC, its
 * complement and a 4-byte marker. Layout 0 has room for two users instead of seven, which moves
 * what follows down by 5 * 16 = 80 bytes.
 */
#include "pages/device_windows/korvin_layouts.h"

#include "devsim/models/korvin_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using Gaps = std::vector<std::pair<int, int>>;

TEST(KorvinLayouts, RunsCoverEachLayoutUpToTheCrcLeavingOnlyTheUnnamedBytes) {
    // Unnamed bytes of layout 1: 239, 282-283, 357, 373, 377-379; layout 0 has them 80 lower.
    const Gaps kGaps1 = {{239, 240}, {282, 284}, {357, 358}, {373, 374}, {377, 380}};
    Gaps kGaps0;
    // All the gaps lie behind the user list, so the shift of 80 applies to each of them: 239
    // becomes 159 and 377-379 become 297-299.
    for (auto [b, e] : kGaps1) kGaps0.push_back({b - 80, e - 80});
    const Gaps* expected[2] = {&kGaps0, &kGaps1};
    for (int layout = 0; layout < 2; ++layout) {
        const int size = *korvinLayoutSize(layout);
        EXPECT_EQ(size, layout == 0 ? 460 : 540);
        Gaps gaps;
        // The first byte no run has covered yet. The walk relies on the intervals coming in
        // ascending order.
        std::size_t pos = 0;
        for (const auto& i : coveredIntervals(korvinLayoutRuns(), layout)) {
            EXPECT_GE(i.begin, pos) << layout << ": " << i.name << " overlaps";
            // A run that starts later than pos leaves a hole: a run ending at 239 followed by one
            // at 240 records {239, 240}, with the end exclusive.
            if (i.begin > pos) gaps.push_back({int(pos), int(i.begin)});
            // The maximum keeps pos from moving back if runs overlap, so one overlap does not also
            // show up as a false gap.
            pos = std::max(pos, i.end);
        }
        // The runs stop at 452 or 532; the closing 8 bytes are computed on writing and belong to
        // no MAIN field.
        EXPECT_EQ(int(pos), size - 8) << "layout " << layout << " must end at its CRC";
        EXPECT_EQ(gaps, *expected[layout]) << "layout " << layout;
    }
    EXPECT_FALSE(korvinLayoutSize(2).has_value());
    EXPECT_FALSE(korvinLayoutSize(-1).has_value());
}

std::vector<std::uint8_t> bytes(const QByteArray& q) { return {q.begin(), q.end()}; }

TEST(KorvinLayouts, WriteOfLayoutZeroPutsCrcComplementAndMarkerAt452To460) {
    auto main = std::make_unique<ConfigKorvin>();
    std::memset(main.get(), 0x33, sizeof(ConfigKorvin));
    // Sized for the larger layout and filled with a value that is neither MAIN's 0x33 nor zero, so
    // a byte the writer skipped would stand out.
    std::vector<std::uint8_t> img(540, 0xEE);
    ASSERT_EQ(GetFromStructToConfig(0, *main, img), 460);
    const std::uint16_t crc = crc16Arc(std::span(img).first(452));
    // The CRC is stored low byte first; the shift binds tighter than the |, so no brackets are
    // needed.
    EXPECT_EQ(img[452] | img[453] << 8, crc);
    // The complement of a 16-bit value is computed as an int with its high bits set; the cast cuts
    // it back to the two stored bytes.
    EXPECT_EQ(img[454] | img[455] << 8, std::uint16_t(~crc));
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin() + 456, img.begin() + 460), (std::vector<std::uint8_t>{0x04, 0x88, 0x15, 0x1A}));
    // Layout 1: CRC at 532.
    ASSERT_EQ(GetFromStructToConfig(1, *main, img), 540);
    EXPECT_EQ(img[532] | img[533] << 8, crc16Arc(std::span(img).first(532)));
    // img still holds the layout 0 image from the first write, where byte 239 belongs to a named
    // field and was 0x33. Zero here shows that the writer clears unnamed bytes rather than leaving
    // old content.
    EXPECT_EQ(img[239], 0) << "unnamed bytes are written as zero";
}

TEST(KorvinLayouts, SimulatorImagesPassAndComeBackByteIdentical) {
    for (int layout = 0; layout < 2; ++layout) {
        const auto img = bytes(devsim::korvinImage(layout));
        // A fresh zeroed MAIN for each layout, so the bytes written back can come only from the
        // image just uploaded.
        auto main = std::make_unique<ConfigKorvin>();
        ASSERT_EQ(UploadConfigToStruct(layout, img, *main), KorvinImageCheck::Ok) << layout;
        // Building a QByteArray from a char pointer stops at the first zero byte, so the field's
        // padding is not compared.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(main->OutputName)), "Heating");
        EXPECT_EQ(main->Input2Threshold, 3300);
        std::vector<std::uint8_t> out(img.size());
        ASSERT_EQ(GetFromStructToConfig(layout, *main, out), int(img.size()));
        // Equality here covers the closing 8 bytes as well, so the simulator and the writer must
        // compute the same CRC.
        EXPECT_EQ(out, img) << layout;
    }
}

TEST(KorvinLayouts, ImageRefusedForSizeCrcOrComplementLeavesMainAsItWas) {
    struct Case {
        const char* what;
        int layout;       // the layout it is copied into
        int imageLayout;  // the simulator image it starts from
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        KorvinImageCheck expected;
    };
    // The offsets hit one check at a time: byte 10 is data covered by the CRC, 534 is the first
    // complement byte (532 + 2), and 459 is the last marker byte of the 460-byte image.
    const Case kCases[] = {
        {"layout 0 image for layout 1", 1, 0, [](auto&) {}, KorvinImageCheck::WrongSize},
        {"one byte short", 0, 0, [](auto& i) { i.pop_back(); }, KorvinImageCheck::WrongSize},
        {"data byte flipped", 1, 1, [](auto& i) { i[10] ^= 1; }, KorvinImageCheck::Corrupted},
        {"right CRC, wrong complement", 1, 1, [](auto& i) { i[534] ^= 0xFF; }, KorvinImageCheck::Corrupted},
        {"wrong marker", 0, 0, [](auto& i) { i[459] = 0; }, KorvinImageCheck::Corrupted},
    };
    for (const auto& c : kCases) {
        auto img = bytes(devsim::korvinImage(c.imageLayout));
        c.spoil(img);
        auto main = std::make_unique<ConfigKorvin>();
        // A known pattern in the whole structure, so that even a partial copy made before the
        // refusal is found below.
        std::memset(main.get(), 0x5A, sizeof(ConfigKorvin));
        EXPECT_EQ(UploadConfigToStruct(c.layout, img, *main), c.expected) << c.what;
        const auto* p = reinterpret_cast<const std::uint8_t*>(main.get());
        EXPECT_TRUE(std::all_of(p, p + sizeof(ConfigKorvin), [](std::uint8_t b) { return b == 0x5A; })) << c.what;
    }
}

TEST(KorvinLayouts, LayoutZeroKeepsUsersThreeToSevenOfMain) {
    auto main = std::make_unique<ConfigKorvin>();
    // Layout 0 has no bytes for users 3 to 7, so after an upload they must still hold the value
    // MAIN had before.
    std::memset(main->Users, 'u', sizeof(main->Users));
    ASSERT_EQ(UploadConfigToStruct(0, bytes(devsim::korvinImage(0)), *main), KorvinImageCheck::Ok);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(main->Users[1])), "+37060000002");
    for (int u = 2; u < 7; ++u)
        for (int b = 0; b < 16; ++b) ASSERT_EQ(main->Users[u][b], 'u') << "user " << u + 1;
}

// Setting one MAIN field changes exactly these image bytes; offsets typed from the field list
// (layout 1, and 80 lower in layout 0 from offset 112 on).
struct FieldCase {
    const char* what;
    // Position in ConfigKorvin. In the rows for named fields it equals offset1, so MAIN has the
    // same order as layout 1.
    std::size_t mainOffset;
    std::size_t length;
    // -1 marks bytes that exist in MAIN but are not carried by the layout 1 image.
    int offset1;
    int offset0;  // -1: layout 0 lacks it
};
const FieldCase kFields[] = {
    {"user 1", 0, 16, 0, 0},
    {"user 2", 16, 16, 16, 16},
    {"user 3", 32, 16, 32, -1},
    {"user 7", 96, 16, 96, -1},
    {"carried 112", 112, 5, 112, 32},
    {"input 1 alarm text", 117, 24, 117, 37},
    {"input 2 restore text", 189, 24, 189, 109},
    {"output name", 213, 24, 213, 133},
    {"microphone gain", 237, 1, 237, 157},
    {"carried 238", 238, 1, 238, 158},
    {"input 1 contact", 240, 1, 240, 160},
    {"input 2 SMS", 243, 1, 243, 163},
    {"input 2 threshold", 246, 2, 246, 166},
    {"device name", 250, 24, 250, 170},
    {"periodic period", 276, 4, 276, 196},
    {"carried 281", 281, 1, 281, 201},
    {"carried 284", 284, 4, 284, 204},
    {"call flags", 288, 1, 288, 208},
    {"tamper text", 289, 24, 289, 209},
    {"carried 313", 313, 24, 313, 233},
    {"sensor id", 337, 8, 337, 257},
    {"sensor name", 345, 9, 345, 265},
    {"sensor flags", 356, 1, 356, 276},
    {"sensor check period", 358, 2, 358, 278},
    {"carried 360", 360, 10, 360, 280},
    {"input 2 mode", 372, 1, 372, 292},
    {"periodic content", 374, 2, 374, 294},
    {"carried 376", 376, 1, 376, 296},
    {"carried 380", 380, 4, 380, 300},
    {"board sensor enabled", 384, 1, 384, 304},
    {"board sensor minimum", 386, 1, 386, 306},
    {"notification flags", 387, 1, 387, 307},
    {"notification text 6", 388 + 5 * 24, 24, 508, 428},
    {"unnamed 239", 239, 1, -1, -1},
    {"unnamed 377", 377, 3, -1, -1},
};

TEST(KorvinLayouts, SettingOneFieldChangesExactlyItsBytesInEachLayout) {
    for (int layout = 0; layout < 2; ++layout) {
        const int size = *korvinLayoutSize(layout);
        for (const auto& f : kFields) {
            auto main = std::make_unique<ConfigKorvin>();
            std::vector<std::uint8_t> before(size), after(size);
            // The reference image comes from the same untouched MAIN, so a difference in the
            // second image can only stem from the field set in between.
            GetFromStructToConfig(layout, *main, before);
            std::memset(reinterpret_cast<std::uint8_t*>(main.get()) + f.mainOffset, 0xA5, f.length);
            GetFromStructToConfig(layout, *main, after);
            const int at = layout == 0 ? f.offset0 : f.offset1;
            // The closing 8 bytes are left out, since the CRC and its complement change with any
            // data byte.
            for (int b = 0; b < size - 8; ++b) {
                // Without the test for -1, a missing 16-byte field would be expected at bytes 0 to
                // 14. With it, setting such a field must change nothing.
                const bool inField = at >= 0 && b >= at && b < at + int(f.length);
                ASSERT_EQ(after[b], inField ? 0xA5 : before[b]) << "layout " << layout << " " << f.what << " byte " << b;
            }
        }
    }
}

} // namespace
