// The Holmira and Gandor layouts: coverage with the expected gaps, round trips with random
// carried bytes, and single fields at the offsets of their tables.
#include "pages/legacy/controller_disk_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// Both ends belong to the set, unlike the half-open intervals checked further down: range(45, 47)
// holds 45, 46 and 47. A start above the end gives an empty set.
std::set<std::size_t> range(std::size_t from, std::size_t to) {
    std::set<std::size_t> s;
    for (std::size_t b = from; b <= to; ++b) s.insert(b);
    return s;
}
// Offsets named by more than one part collapse into one, so overlapping parts do no harm.
std::set<std::size_t> join(std::initializer_list<std::set<std::size_t>> parts) {
    std::set<std::size_t> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
}

// The size counts the four marker bytes at the end of the image. The gaps are offsets below size -
// 4 that no run fills, so the marker's own bytes are not listed as gaps.
struct LayoutCase {
    const ControllerDiskModel* model;
    int layout;
    std::size_t size;
    std::set<std::size_t> gaps;
};

std::vector<LayoutCase> layoutCases() {
    // These gaps lie in the part the three Holmira layouts have in common; the longer layouts add
    // their own behind it. Layout 0 ends right after them: 205 to 207 are its last bytes before
    // the marker at 208.
    const auto holmiraBase = join({range(45, 47), {199}, range(205, 207)});
    return {
        {&holmiraModel(), 0, 212, holmiraBase},
        {&holmiraModel(), 1, 360, join({holmiraBase, range(330, 331), range(345, 347), range(350, 351)})},
        {&holmiraModel(), 2, 440, join({holmiraBase, range(410, 411), range(425, 427), range(430, 431)})},
        {&gandorModel(), 0, 528, join({range(250, 251), {403}, {439}, range(474, 475), {523}})},
        {&gandorModel(), 1, 536, join({range(250, 251), {403}, range(478, 479), {527}})},
        {&gandorModel(), 2, 540, join({range(250, 251), {403}, range(478, 479), {527}, range(533, 535)})},
        {&gandorModel(), 3, 548, join({range(250, 251), {403}, range(478, 479), {527}, range(541, 543)})},
    };
}

// The MAIN structure holds the fields of every layout of its model, so its size is checked apart
// from the image sizes: Gandor's 556 bytes exceed its longest image of 548, while Holmira's 440
// equal its longest.
TEST(ControllerLayouts, SizesAndVersionRows) {
    EXPECT_EQ(holmiraModel().layoutCount(), 3);
    EXPECT_EQ(gandorModel().layoutCount(), 4);
    EXPECT_EQ(holmiraModel().mainSize, 440u);
    EXPECT_EQ(gandorModel().mainSize, 556u);
    struct Case {
        const ControllerDiskModel* model;
        std::uint32_t major, minor;
        int row;  // -1 none
    };
    // The cases sit on both sides of the row borders. Gandor 3.10 still belongs to row 3 and 3.11
    // to none; Holmira 2.1 is in row 0 while 2.0 lies below it.
    const Case kCases[] = {
        {&holmiraModel(), 2, 1, 0},  {&holmiraModel(), 2, 6, 0},  {&holmiraModel(), 3, 3, 1},
        {&holmiraModel(), 3, 5, 2},  {&holmiraModel(), 3, 8, -1}, {&holmiraModel(), 2, 0, -1},
        {&gandorModel(), 3, 1, 0},   {&gandorModel(), 3, 3, 1},   {&gandorModel(), 3, 4, 2},
        {&gandorModel(), 3, 7, 3},   {&gandorModel(), 3, 10, 3},  {&gandorModel(), 3, 11, -1},
        {&gandorModel(), 4, 1, -1},
    };
    for (const Case& c : kCases) {
        const auto row = firstMatchingRow(c.model->versions, c.major, c.minor);
        EXPECT_EQ(row.value_or(-1), c.row) << c.model->nameField << " " << c.major << "." << c.minor;
    }
}

TEST(ControllerLayouts, RunsCoverEveryByteButTheGaps) {
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(std::string(c.model->nameField) + " layout " + std::to_string(c.layout));
        ASSERT_EQ(c.model->size(c.layout), c.size);
        // One counter per image byte tells the two faults apart: 2 means that runs overlap, 0
        // means that no run reaches the byte.
        std::vector<int> covered(c.size, 0);
        for (const auto& iv : coveredIntervals(c.model->runs, c.layout)) {
            // The end is exclusive, so an end equal to size - 4 is still right and stops just
            // short of the marker. The assertion comes before the counting because a larger end
            // could index past the vector.
            ASSERT_LE(iv.end, c.size - 4) << iv.name;
            for (std::size_t b = iv.begin; b < iv.end; ++b) ++covered[b];
        }
        std::set<std::size_t> gaps;
        for (std::size_t b = 0; b < c.size - 4; ++b) {
            EXPECT_LE(covered[b], 1) << "byte " << b << " covered twice";
            if (covered[b] == 0) gaps.insert(b);
        }
        EXPECT_EQ(gaps, c.gaps);
        // Every run fits the MAIN structure.
        for (const LayoutRun& r : c.model->runs) EXPECT_LE(r.mainOffset + r.imageExtent(), c.model->mainSize) << r.name;
    }
}

TEST(ControllerLayouts, RoundTripKeepsEveryByteAndZeroesTheGaps) {
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(std::string(c.model->nameField) + " layout " + std::to_string(c.layout));
        // Seeding with the image size gives each case a fixed sequence, so a failing byte shows up
        // again on the next run.
        std::mt19937 gen(unsigned(c.size));
        std::vector<std::uint8_t> image(c.size);
        for (auto& b : image) b = std::uint8_t(gen());
        // The random bytes are overwritten here because the comparison below runs to the very end
        // of the image, and the conversion back writes the real marker there.
        writeLe32(image.data() + c.size - 4, kControllerDiskMarker);
        std::vector<std::uint8_t> main(c.model->mainSize, 0);
        controllerImageToMain(*c.model, c.layout, image, main);
        // The output starts as 0xEE so that a gap must be zeroed by the conversion itself. With a
        // buffer of zeros, a gap the conversion skipped would pass unnoticed.
        std::vector<std::uint8_t> out(c.size, 0xEE);
        controllerMainToImage(*c.model, c.layout, main, out);
        for (std::size_t b = 0; b < c.size; ++b) ASSERT_EQ(out[b], c.gaps.count(b) ? 0 : image[b]) << "byte " << b;
    }
}

// One field set in MAIN lands at the offset its table gives, per layout.
TEST(ControllerLayouts, FieldsLandAtTheirOffsets) {
    struct Case {
        const char* what;
        const ControllerDiskModel* model;
        int layout;
        std::size_t mainOffset;
        std::size_t imageOffset;
    };
    using H = ConfigStructureHolmira_MAIN;
    using G = ConfigStructureGandor_MAIN;
    // The same image offset can belong to different fields in different layouts, which is why the
    // layout is part of each case: 297 is the Holmira GPRS password in layout 1 but DNS2 in layout
    // 2, where the password moves to 377.
    const Case kCases[] = {
        {"Holmira output pulse L0", &holmiraModel(), 0, offsetof(H, OutputPulseDuration), 200},
        {"Holmira SMS language L1", &holmiraModel(), 1, offsetof(H, SmsLanguage), 197},
        {"Holmira APN L1", &holmiraModel(), 1, offsetof(H, Apn), 233},
        {"Holmira GPRS password L1", &holmiraModel(), 1, offsetof(H, GprsPassword), 297},
        {"Holmira GPRS password L2", &holmiraModel(), 2, offsetof(H, GprsPassword), 377},
        {"Holmira server port L1", &holmiraModel(), 1, offsetof(H, GprsPort), 332},
        {"Holmira session L1", &holmiraModel(), 1, offsetof(H, GprsSessionDuration), 340},
        {"Holmira log-full SMS L1", &holmiraModel(), 1, offsetof(H, SmsWhenLogFull), 349},
        {"Holmira DNS2 L2", &holmiraModel(), 2, offsetof(H, Dns2), 297},
        {"Gandor alarm call L0", &gandorModel(), 0, offsetof(G, AlarmCallBits), 414},
        {"Gandor input flags L0", &gandorModel(), 0, offsetof(G, InputFlags), 434},
        {"Gandor counters L0", &gandorModel(), 0, offsetof(G, CounterValue), 440},
        {"Gandor scheduler user L0", &gandorModel(), 0, offsetof(G, SchedUser), 471},
        {"Gandor SMS ack L0", &gandorModel(), 0, offsetof(G, SmsAckEnabled), 522},
        {"Gandor restore SMS L1", &gandorModel(), 1, offsetof(G, RestoreSmsBits), 414},
        {"Gandor input level L1", &gandorModel(), 1, offsetof(G, InputLevel), 528},
        {"Gandor event log L2", &gandorModel(), 2, offsetof(G, EventLogEnabled), 532},
        {"Gandor operator check L3", &gandorModel(), 3, offsetof(G, OperatorCheck), 532},
        {"Gandor input level L3", &gandorModel(), 3, offsetof(G, InputLevel), 536},
        {"Gandor durations user 5 L3", &gandorModel(), 3, offsetof(G, CallControlDuration) + 16, 496},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> main(c.model->mainSize, 0);
        // A single marked byte in an otherwise zero MAIN has to come out at one offset and nowhere
        // else, so a field copied twice fails as surely as a misplaced one.
        main[c.mainOffset] = 0xA5;
        std::vector<std::uint8_t> image(*c.model->size(c.layout), 0x11);
        controllerMainToImage(*c.model, c.layout, main, image);
        // The bound is written as b + 4 to leave out the marker, which does not come from MAIN and
        // is checked on its own below.
        for (std::size_t b = 0; b + 4 < image.size(); ++b) ASSERT_EQ(image[b], b == c.imageOffset ? 0xA5 : 0) << b;
        EXPECT_EQ(readLe32(image.data() + image.size() - 4), kControllerDiskMarker);
    }
}

TEST(ControllerLayouts, FieldsALayoutLacksKeepMain) {
    using G = ConfigStructureGandor_MAIN;
    // Prefilling MAIN with 0xCD separates the two outcomes: a field with a run in layout 0 takes
    // the image's zero, a field without one keeps 0xCD. Loading a short layout therefore leaves
    // newer fields as they were.
    std::vector<std::uint8_t> main(gandorModel().mainSize, 0xCD);
    std::vector<std::uint8_t> image(528, 0);
    controllerImageToMain(gandorModel(), 0, image, main);
    EXPECT_EQ(main[offsetof(G, RestoreCallBits)], 0xCD);
    EXPECT_EQ(main[offsetof(G, InputLevel)], 0xCD);
    EXPECT_EQ(main[offsetof(G, AlarmCallBits)], 0);
}

TEST(ControllerLayouts, FileLayoutByTheMarker) {
    struct Case {
        const char* what;
        const ControllerDiskModel* model;
        std::size_t fileSize;
        // Zero can stand for no marker because no layout has its marker at the start.
        std::size_t markerAt;  // 0: none
        int layout;            // -1 refused
    };
    // The marker is looked for at the end of each layout, not at the end of the file: in the
    // 1000-byte file it sits at 356, which is 360 - 4 and so layout 1. Offset 436 means layout 2
    // for Holmira but nothing for Gandor, so the model decides too.
    const Case kCases[] = {
        {"Holmira 440 with marker", &holmiraModel(), 440, 436, 2},
        {"Holmira 440 without marker", &holmiraModel(), 440, 0, -1},
        {"Holmira 212", &holmiraModel(), 212, 208, 0},
        {"Holmira 360 in a longer file", &holmiraModel(), 1000, 356, 1},
        {"Gandor 548", &gandorModel(), 548, 544, 3},
        {"Gandor 528", &gandorModel(), 528, 524, 0},
        {"Gandor marker only where Holmira has one", &gandorModel(), 548, 436, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file(c.fileSize, 0x01);
        if (c.markerAt) writeLe32(file.data() + c.markerAt, kControllerDiskMarker);
        EXPECT_EQ(controllerFileLayout(*c.model, file).value_or(-1), c.layout);
    }
}

} // namespace
