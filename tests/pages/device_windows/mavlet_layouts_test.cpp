/*
 * Pins down which version answer selects which of the five layouts, and where each layout keeps
 * the fields of ConfigMavlet in its image. Offsets, sizes and gaps are compared with tables
 * written out here instead of values derived from the layout runs, so an accidental change to the
 * runs fails a test. Other tests pass images through UploadConfigToStruct and
 * GetFromStructToConfig to check the trailer, the round trip and the refusals. Structs and buffers
 * are first filled with a known byte, which makes stray or missing writes visible.
 */
#include "pages/device_windows/mavlet_layouts.h"
#include "pages/device_windows/mavlet_versions.h"

#include "mavlet_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

TEST(MavletVersions, AnswersSelectTheirLayoutAndTheClockRules) {
    struct Case {
        const char* answer;
        int layout;  // -1: no match
        bool clockCorrection;
        bool clockEnabled;
    };
    // The first two numbers select the layout. The third matters for layout 0: 1.0.5 lies below
    // build 8 and gets the clock correction, 1.0.8 does not. An answer with two parts or without
    // numbers gives no match.
    const Case kCases[] = {
        {"Mavlet 3.2.1", 4, false, false}, {"Mavlet 3.1.4", 3, false, false}, {"Mavlet 3.0.2", 2, false, false},
        {"Mavlet 2.0.1\r\n", 1, false, false}, {"Mavlet 1.0.5", 0, true, true}, {"Mavlet 1.0.8", 0, false, false},
        {"Mavlet 3.3.0", -1, false, false}, {"Mavlet 4.0.0", -1, false, false}, {"Mavlet STARTED", -1, false, false},
        {"Mavlet 3.2", -1, false, false},
    };
    for (const Case& c : kCases) {
        const auto v = VerMavletOf(c.answer);
        // Fatal on purpose: a wrong match would otherwise lead to reading an empty optional below.
        ASSERT_EQ(v.has_value(), c.layout >= 0) << c.answer;
        if (!v) continue;
        EXPECT_EQ(v->layout, c.layout) << c.answer;
        EXPECT_EQ(v->clockCorrection, c.clockCorrection) << c.answer;
        EXPECT_EQ(v->clockEnabled, c.clockEnabled) << c.answer;
        // The two clock flags are opposites for each matched answer: 1.0.5 has the clock enabled
        // from the start, while 1.0.8 has clockOnIfState set instead.
        EXPECT_EQ(v->clockOnIfState, !c.clockEnabled) << c.answer;
    }
    EXPECT_EQ(mavletVersionLabel(4), "03.02.xx");
    // Index 5 is one past the last layout and gives a placeholder text.
    EXPECT_EQ(mavletVersionLabel(5), "-unknown-");
}

using Gaps = std::vector<std::pair<int, int>>;

TEST(MavletLayouts, RunsCoverEachLayoutUpToItsCrcLeavingOnlyTheUnnamedBytes) {
    struct Case {
        int size, crc;
        Gaps gaps;  // [begin, end)
    };
    // The distance from crc to size is the trailer. Layout 0 has 616 - 608 = 8 bytes: CRC, its
    // complement and four marker bytes. Layout 1 has 668 - 658 = 10, because two zero bytes stand
    // between the complement and the marker.
    const Case kCases[5] = {
        {616, 608, {{287, 288}, {330, 332}, {367, 368}, {419, 420}, {587, 588}, {591, 592}}},
        {668, 658, {{303, 304}, {350, 352}, {387, 388}, {439, 440}, {455, 456}, {603, 604}}},
        {984, 976, {{383, 384}, {430, 432}, {467, 468}, {519, 520}, {687, 688}, {691, 692}, {893, 894}}},
        {988, 980, {{383, 384}, {430, 432}, {467, 468}, {519, 520}, {687, 688}, {895, 896}, {950, 952}}},
        {988, 980, {{383, 384}, {427, 428}, {463, 464}, {515, 516}, {683, 684}, {895, 896}, {950, 952}}},
    };
    for (int layout = 0; layout < 5; ++layout) {
        const Case& k = kCases[layout];
        EXPECT_EQ(mavletLayoutSize(layout), k.size);
        EXPECT_EQ(mavletCrcOffset(layout), k.crc);
        Gaps gaps;
        std::size_t pos = 0;
        // Walks the intervals in ascending order with pos at the end of what is covered so far. In
        // layout 0 a run ends at 287 and the next begins at 288, which gives the gap {287, 288}.
        for (const auto& i : coveredIntervals(mavletLayoutRuns(), layout)) {
            EXPECT_GE(i.begin, pos) << layout << ": " << i.name << " overlaps";
            if (i.begin > pos) gaps.push_back({int(pos), int(i.begin)});
            // The maximum keeps pos from moving back if an overlapping run ends earlier, so one
            // overlap does not create false gaps after it.
            pos = std::max(pos, i.end);
        }
        EXPECT_EQ(int(pos), k.crc) << "layout " << layout << " must end at its CRC";
        EXPECT_EQ(gaps, k.gaps) << "layout " << layout;
    }
    // Indexes on both sides of 0 to 4 must give an empty optional, not the size of a neighbouring
    // layout.
    EXPECT_FALSE(mavletLayoutSize(5).has_value());
    EXPECT_FALSE(mavletLayoutSize(-1).has_value());
}

TEST(MavletLayouts, TrailersOfLayoutFourAndLayoutOne) {
    auto main = std::make_unique<ConfigMavlet>();
    // Three different values tell the sources apart: 0x33 comes from the struct, 0xEE is buffer
    // that was not written, and 0 is an unnamed byte the writer cleared.
    std::memset(main.get(), 0x33, sizeof(ConfigMavlet));
    // Larger than the largest image of 988 bytes, so the returned length is what tells where the
    // image ends.
    std::vector<std::uint8_t> img(1100, 0xEE);
    ASSERT_EQ(GetFromStructToConfig(4, *main, img), 988);
    std::uint16_t crc = crc16Arc(std::span(img).first(980));
    // Both words are stored low byte first. The shift binds tighter than the bitwise or, so no
    // inner parentheses are needed.
    EXPECT_EQ(img[980] | img[981] << 8, crc);
    // The operator ~ works on an int, so the cast back to 16 bits is needed; without it the upper
    // bits would be set and the values could not be equal.
    EXPECT_EQ(img[982] | img[983] << 8, std::uint16_t(~crc));
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin() + 984, img.begin() + 988), (std::vector<std::uint8_t>{0x04, 0x88, 0x15, 0x1A}));
    EXPECT_EQ(img[423], 0x33) << "layout 4 keeps the periodic days at 423";
    EXPECT_EQ(img[427], 0) << "unnamed bytes are written as zero";

    // The buffer still holds the layout 4 image here, so the zeros at 662 and 663 must have been
    // written by this call.
    ASSERT_EQ(GetFromStructToConfig(1, *main, img), 668);
    crc = crc16Arc(std::span(img).first(658));
    EXPECT_EQ(img[658] | img[659] << 8, crc);
    EXPECT_EQ(img[660] | img[661] << 8, std::uint16_t(~crc));
    EXPECT_EQ(img[662], 0);
    EXPECT_EQ(img[663], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin() + 664, img.begin() + 668), (std::vector<std::uint8_t>{0x04, 0x88, 0x15, 0x1A}));
    // Cut to exactly 668 bytes because the upload takes an image only at the size of its layout.
    std::vector<std::uint8_t> exact(img.begin(), img.begin() + 668);
    auto back = std::make_unique<ConfigMavlet>();
    EXPECT_EQ(UploadConfigToStruct(1, exact, *back), MavletImageCheck::Ok);
}

// One MAIN field set to a new value lands at the offsets the device table gives, per layout.
TEST(MavletLayouts, EachFieldLandsAtItsOffsetInEveryLayout) {
    struct Case {
        const char* field;
        std::function<void(ConfigMavlet&)> set;
        int at[5];  // -1: the layout lacks it
        // What the set value looks like in the image, low byte first; zero bytes in it are not
        // expected as changes, since the base image is zero there already.
        QByteArray bytes;
    };
    // Input 2 threshold as an example: 0x1234 in layout 2 belongs at 392, so byte 392 becomes 0x34
    // and byte 393 becomes 0x12. The last case gives its length explicitly because a plain literal
    // would end at the first zero byte.
    const Case kCases[] = {
        {"user 1", [](ConfigMavlet& m) { std::memcpy(m.Users[0], "+3700", 5); }, {0, 0, 0, 0, 0}, "+3700"},
        {"user 6", [](ConfigMavlet& m) { std::memcpy(m.Users[5], "+3706", 5); }, {80, -1, 80, 80, 80}, "+3706"},
        {"SMS password", [](ConfigMavlet& m) { std::memcpy(m.SmsPassword, "9876", 4); }, {160, 80, 160, 160, 160}, "9876"},
        {"input 3 alarm", [](ConfigMavlet& m) { m.AlarmText[2][0] = 'Z'; }, {-1, 133, 213, 213, 213}, "Z"},
        {"input 2 restore", [](ConfigMavlet& m) { m.RestoreText[1][0] = 'R'; }, {237, 205, 285, 285, 285}, "R"},
        {"output name", [](ConfigMavlet& m) { m.OutputName[0] = 'P'; }, {261, 277, 357, 357, 357}, "P"},
        {"mic gain", [](ConfigMavlet& m) { m.MicGain = 9; }, {285, 301, 381, 381, 381}, "\x09"},
        {"layout 0 input 2 SMS", [](ConfigMavlet& m) { m.L0Sms[1] = 2; }, {291, -1, -1, -1, -1}, "\x02"},
        {"restore call bits", [](ConfigMavlet& m) { m.RestoreCall = 0x0A; }, {-1, 308, 388, 388, 388}, "\x0A"},
        {"input 2 threshold", [](ConfigMavlet& m) { m.Input2Threshold = 0x1234; }, {294, 312, 392, 392, 392}, "\x34\x12"},
        {"ATZ", [](ConfigMavlet& m) { m.Atz = 2; }, {-1, 314, 394, 394, 394}, "\x02"},
        {"device name", [](ConfigMavlet& m) { m.DeviceName[0] = 'D'; }, {298, 318, 398, 398, 398}, "D"},
        {"periodic period", [](ConfigMavlet& m) { m.PeriodicPeriod = 0x01020304; }, {324, 344, 424, 424, -1}, "\x04\x03\x02\x01"},
        {"periodic hours byte", [](ConfigMavlet& m) { m.PeriodicHours = 5; }, {-1, -1, -1, -1, 424}, "\x05"},
        {"low-battery level", [](ConfigMavlet& m) { m.LowBatteryLevel = 42; }, {329, 349, 429, 429, 426}, "\x2A"},
        {"wake-up 2 stop minute", [](ConfigMavlet& m) { m.WakeUp[1].StopMin = 45; }, {345, 365, 445, 445, 441}, "\x2D"},
        {"event window start", [](ConfigMavlet& m) { m.EventSending.StartHour = 6; }, {362, 382, 462, 462, 458}, "\x06"},
        {"modem on-time", [](ConfigMavlet& m) { m.ModemOnTime = 0xABCD; }, {368, 388, 468, 468, 464}, "\xCD\xAB"},
        {"low-battery text", [](ConfigMavlet& m) { m.LowBatteryText[0] = 'L'; }, {395, 415, 495, 495, 491}, "L"},
        {"retransmission interval", [](ConfigMavlet& m) { m.RetransInterval = 0x0E10; }, {432, 452, 532, 532, 528}, "\x10\x0E"},
        {"sensor 2 max", [](ConfigMavlet& m) { m.Sensors[1].Max = 77; }, {471, -1, 571, 571, 567}, "\x4D"},
        {"sensors enabled", [](ConfigMavlet& m) { m.SensorsEnabled = 0x81; }, {586, 454, 686, 686, 682}, "\x81"},
        {"shock restore period", [](ConfigMavlet& m) { m.ShockRestorePeriod = 0x0102; }, {598, -1, 698, 698, 694}, "\x02\x01"},
        {"shock restore text", [](ConfigMavlet& m) { m.ShockRestoreText[0] = 'S'; }, {-1, -1, 724, 724, 720}, "S"},
        {"shock notification", [](ConfigMavlet& m) { m.ShockNotify = 0x0F; }, {-1, -1, -1, 748, 744}, "\x0F"},
        {"shock impulse duration", [](ConfigMavlet& m) { m.ShockImpulseDuration = 0x07D0; }, {-1, -1, -1, -1, 748}, "\xD0\x07"},
        {"retransmission attempts", [](ConfigMavlet& m) { m.RetransAttempts = 200; }, {600, 458, 748, 750, 750}, "\xC8"},
        {"clock correction", [](ConfigMavlet& m) { m.ClockCorrection = -3; }, {606, 464, 754, 756, 756}, "\xFD"},
        {"key 8 name", [](ConfigMavlet& m) { m.Keys[7].Name[0] = 'K'; }, {-1, 593, 883, 885, 885}, "K"},
        {"disarm users", [](ConfigMavlet& m) { m.DisarmUsers = 0x0201; }, {-1, 606, 896, 898, 898}, "\x01\x02"},
        {"buzzer", [](ConfigMavlet& m) { m.Buzzer = 1; }, {-1, 657, 947, 949, 949}, "\x01"},
        {"shock alarm delay", [](ConfigMavlet& m) { m.AlarmDelay[4] = 0x0102; }, {-1, -1, 964, 968, 968}, QByteArray("\x02\x01\x00\x00", 4)},
    };
    for (int layout = 0; layout < 5; ++layout) {
        const int size = *mavletLayoutSize(layout), crc = *mavletCrcOffset(layout);
        auto base = std::make_unique<ConfigMavlet>();
        std::memset(base.get(), 0, sizeof(ConfigMavlet));
        std::vector<std::uint8_t> before(size), after(size);
        // The image of an all-zero struct is the reference; each case then changes one field of a
        // copy, so every difference belongs to that field.
        GetFromStructToConfig(layout, *base, before);
        for (const Case& c : kCases) {
            auto m = std::make_unique<ConfigMavlet>(*base);
            c.set(*m);
            ASSERT_EQ(GetFromStructToConfig(layout, *m, after), size);
            std::vector<int> changed;
            // Stops before the CRC, which changes along with the data and would add offsets to
            // each case.
            for (int i = 0; i < crc; ++i)
                if (before[std::size_t(i)] != after[std::size_t(i)]) changed.push_back(i);
            // For the shock alarm delay in layout 2 the bytes 02 01 00 00 start at 964, and only
            // 964 and 965 are expected. With an offset of -1 the list stays empty: setting a field
            // the layout lacks must change nothing.
            std::vector<int> expected;
            if (c.at[layout] >= 0)
                for (int i = 0; i < c.bytes.size(); ++i)
                    if (c.bytes[i] != 0) expected.push_back(c.at[layout] + i);
            EXPECT_EQ(changed, expected) << c.field << " in layout " << layout;
        }
    }
}

TEST(MavletLayouts, SimulatorImagesPassAndComeBackByteIdentical) {
    for (int layout = 0; layout < 5; ++layout) {
        const QByteArray img = devsim::mavletImage(layout);
        auto main = std::make_unique<ConfigMavlet>();
        std::memset(main.get(), 0, sizeof(ConfigMavlet));
        ASSERT_EQ(UploadConfigToStruct(layout, bytesOf(img), *main), MavletImageCheck::Ok) << layout;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(main->OutputName)), "Heating");
        EXPECT_EQ(main->Input2Threshold, 3300);
        QByteArray out(img.size(), '\0');
        // The output span is exactly as long as the simulator's image, so the writer has to manage
        // without spare room.
        ASSERT_EQ(GetFromStructToConfig(layout, *main, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size()))),
                  int(img.size()));
        // Covers the whole image with the CRC trailer and unnamed bytes, not just the fields that
        // have names.
        EXPECT_EQ(out, img) << layout;
    }
}

TEST(MavletLayouts, RefusedImagesLeaveMainAsItWas) {
    struct Case {
        const char* what;
        int layout, imageLayout;
        int flip;  // byte to flip, -1 none
        MavletImageCheck expected;
    };
    // The first case is accepted because layouts 3 and 4 share the size 988 and the CRC offset
    // 980, so the check cannot tell them apart and the caller must know the layout from the
    // version answer. Byte 978 lies in the complement of layout 2, which follows the CRC at 976,
    // and 667 is the last marker byte of layout 1.
    const Case kCases[] = {
        {"layout 3 image as layout 4 (same size)", 4, 3, -1, MavletImageCheck::Ok},
        {"layout 2 image as layout 3", 3, 2, -1, MavletImageCheck::WrongSize},
        {"a flipped data byte", 4, 4, 100, MavletImageCheck::Corrupted},
        {"a flipped complement", 2, 2, 978, MavletImageCheck::Corrupted},
        {"a flipped marker byte", 1, 1, 667, MavletImageCheck::Corrupted},
        {"layout 1 CRC where the others keep it", 1, 1, 658, MavletImageCheck::Corrupted},
    };
    for (const Case& c : kCases) {
        QByteArray img = devsim::mavletImage(c.imageLayout);
        // Flipping a single bit guarantees a different byte, whatever the image holds there.
        if (c.flip >= 0) img[c.flip] = char(img[c.flip] ^ 0x40);
        auto main = std::make_unique<ConfigMavlet>();
        // The pattern makes a partial write visible: a refused image must be rejected before the
        // first field is copied.
        std::memset(main.get(), 0x5A, sizeof(ConfigMavlet));
        const auto before = std::make_unique<ConfigMavlet>(*main);
        EXPECT_EQ(UploadConfigToStruct(c.layout, bytesOf(img), *main), c.expected) << c.what;
        // The accepted case is left out because there main is meant to be overwritten.
        if (c.expected != MavletImageCheck::Ok)
            EXPECT_EQ(std::memcmp(main.get(), before.get(), sizeof(ConfigMavlet)), 0) << c.what;
    }
}

} // namespace
