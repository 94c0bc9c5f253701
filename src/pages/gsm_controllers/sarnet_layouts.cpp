/*
 * Translates between the MAIN structures and the packed images through a table of runs, where a
 * run names a stretch of MAIN and its image offset in the layouts that have it. A row is first
 * reduced to a layout number, which then selects the size and the offsets for the shared copy
 * routines. The Jastel table is derived from the Sarnet one at start-up, so changing a run present
 * in layout 10 changes both families. For a row outside the tables the size is empty and the
 * copies do nothing.
 */
#include "pages/gsm_controllers/sarnet_layouts.h"

#include <vector>

namespace {

using S = ConfigStructureSarnet_MAIN;
using J = ConfigStructureJastel_MAIN;

// Offsets are taken in the Sarnet structure; `f` is its first member, as it is in the Jastel
// structure, so the same numbers hold in both.
#define AT(field) offsetof(S, f.field)

// Layout number -> size; 0 where no layout C11/C12 exists.
constexpr std::size_t kSizes[14] = {473, 756, 759, 494, 495, 780, 495, 497, 499, 565, 793, 0, 0, 794};
// Must list exactly the layouts with a non-zero entry in kSizes. A size is the end of the layout's
// last run plus 4 marker bytes: in C3 that run ends at 488 + 2 = 490, which gives 494.
constexpr int kLayouts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};

// The first 413 bytes (inputs to the GPRS block) are MAIN's own order in every layout; C9 puts its
// 66-byte carried text after them and moves the block up to the output schedulers by 66.
constexpr LayoutRun kRuns[] = {
    run("inputs to GPRS block", AT(InputText), 413, {{0, 10, 0}, {13, 13, 0}}),
    run("call-initiated connection to output schedulers", AT(CallInitiatedConnection), 56,
        {{0, 8, 413}, {9, 9, 479}, {10, 10, 413}, {13, 13, 413}}),
    run("carried 66 (C9)", AT(Carried782), 66, {{9, 9, 413}}),
    run("carried 1", AT(Carried469), 1, {{1, 2, 469}, {5, 5, 469}, {10, 10, 469}, {13, 13, 469}}),
    run("carried 196", AT(Carried470), 196, {{1, 2, 470}, {5, 5, 470}, {10, 10, 470}, {13, 13, 470}}),
    run("cloud block", AT(CloudServer), 85, {{1, 2, 666}, {5, 5, 666}, {10, 10, 666}, {13, 13, 666}}),
    run("cloud time zone", AT(CloudTimeZone), 1, {{1, 2, 751}, {5, 5, 751}, {10, 10, 751}, {13, 13, 751}}),
    run("input SMS flags", AT(InputSmsFlags), 1, {{2, 2, 752}, {5, 5, 752}, {10, 10, 752}, {13, 13, 752}}),
    run("flags", AT(Flags), 2, {{2, 2, 753}, {5, 5, 753}, {10, 10, 753}, {13, 13, 753}}),
    run("carried 15", AT(Carried755), 15, {{3, 4, 469}, {5, 5, 755}, {6, 8, 469}, {9, 9, 535}, {10, 10, 755}, {13, 13, 755}}),
    run("time synchronisation frequency", AT(TimeSyncFrequency), 4,
        {{3, 4, 484}, {5, 5, 770}, {6, 8, 484}, {9, 9, 550}, {10, 10, 770}, {13, 13, 770}}),
    run("time synchronisation enabled, call-back period", AT(TimeSyncEnabled), 2,
        {{3, 4, 488}, {5, 5, 774}, {6, 8, 488}, {9, 9, 554}, {10, 10, 774}, {13, 13, 774}}),
    run("SMS forward", AT(SmsForward), 1, {{4, 4, 490}}),
    run("output types", AT(OutputType), 2, {{7, 8, 490}, {9, 9, 556}, {10, 10, 776}, {13, 13, 776}}),
    run("verification digits, minimum length", AT(NumberVerificationDigits), 2,
        {{8, 8, 492}, {9, 9, 558}, {10, 10, 778}, {13, 13, 778}}),
    run("phone number format", AT(PhoneNumberFormat), 1,
        {{6, 6, 490}, {7, 7, 492}, {8, 8, 494}, {9, 9, 560}, {10, 10, 780}, {13, 13, 780}}),
    run("SMS day and month limits", AT(SmsDayLimit), 8, {{10, 10, 781}, {13, 13, 781}}),
    run("call drop delay", offsetof(S, CallDropDelay), 1, {{13, 13, 789}}),
};

#undef AT

constexpr LayoutFamily kFamily{kSarnetMarker};

// Jastel: the runs of Sarnet C10 at the same offsets in both its layouts, then its carried tail.
const std::vector<LayoutRun> kJastelRuns = [] {
    std::vector<LayoutRun> out;
    for (const LayoutRun& r : kRuns) {
        const std::int32_t at = r.offsetIn(10);
        // Drops the runs that layout 10 lacks: the C9 text, the SMS forward byte and the call drop
        // delay.
        if (at == kAbsent) continue;
        LayoutRun j = r;
        // One image offset serves both Jastel layouts, while the MAIN offset stays as copied;
        // `::at` is the global helper, hidden here by the local `at`.
        j.offsets = ::at({{0, 1, at}});
        out.push_back(j);
    }
    // The C1 image puts this byte before the 21 carried ones, MAIN after them. Sizes: 789 + 1 + 21
    // + 4 = 815 for C1 and 789 + 21 + 4 = 814 for C0.
    out.push_back(run("carried 1 (C1)", offsetof(J, Carried877), 1, {{1, 1, 789}}));
    out.push_back(run("carried 21", offsetof(J, Carried856), 21, {{0, 0, 789}, {1, 1, 790}}));
    return out;
}();

template <class M>
std::span<std::uint8_t> bytesOf(M& m) {
    // A view of the object itself, not a copy: writes through it change MAIN, and packing makes
    // the run offsets exact byte positions.
    return {reinterpret_cast<std::uint8_t*>(&m), sizeof(M)};
}
template <class M>
std::span<const std::uint8_t> bytesOf(const M& m) {
    return {reinterpret_cast<const std::uint8_t*>(&m), sizeof(M)};
}

} // namespace

std::optional<int> sarnetLayoutOfRow(int row) {
    if (row < 0 || row >= kSarnetRowCount) return std::nullopt;
    // Row 11 gives layout 10 and so a size of 793; row 13 keeps its own number.
    if (row >= 10 && row <= 12) return 10;
    return row;
}

std::optional<std::size_t> sarnetLayoutSize(int layout) {
    if (layout < 0 || layout >= 14 || kSizes[layout] == 0) return std::nullopt;
    return kSizes[layout];
}

std::optional<std::size_t> sarnetRowSize(int row) {
    const auto l = sarnetLayoutOfRow(row);
    return l ? sarnetLayoutSize(*l) : std::nullopt;
}

std::span<const LayoutRun> sarnetLayoutRuns() { return kRuns; }
std::span<const int> sarnetLayouts() { return kLayouts; }
const LayoutFamily& sarnetFamily() { return kFamily; }

void sarnetImageToMain(int row, std::span<const std::uint8_t> image, S& main, bool keepCloudBlock) {
    const auto layout = sarnetLayoutOfRow(row);
    if (!layout) return;
    ElementFilter keep;
    // The cloud block is recognised by its place in MAIN. The cloud time zone is a run of its own,
    // so it still comes from the image.
    if (keepCloudBlock)
        keep = [](const LayoutRun& r, int) { return r.mainOffset != offsetof(S, f.CloudServer); };
    copyImageToMain(kRuns, *layout, image, bytesOf(main), keep);
}

void sarnetMainToImage(int row, const S& main, std::span<std::uint8_t> image) {
    const auto layout = sarnetLayoutOfRow(row);
    if (!layout) return;
    copyMainToImage(kRuns, *layout, bytesOf(main), image, kFamily);
}

std::optional<int> jastelLayoutOfRow(int row) {
    if (row < 0 || row >= kJastelRowCount) return std::nullopt;
    return row == 0 ? 0 : 1;
}

std::optional<std::size_t> jastelLayoutSize(int layout) {
    if (layout == 0) return 814;
    if (layout == 1) return 815;
    return std::nullopt;
}

std::optional<std::size_t> jastelRowSize(int row) {
    const auto l = jastelLayoutOfRow(row);
    return l ? jastelLayoutSize(*l) : std::nullopt;
}

std::span<const LayoutRun> jastelLayoutRuns() { return kJastelRuns; }

void jastelImageToMain(int row, std::span<const std::uint8_t> image, J& main) {
    if (const auto layout = jastelLayoutOfRow(row)) copyImageToMain(kJastelRuns, *layout, image, bytesOf(main));
}

void jastelMainToImage(int row, const J& main, std::span<std::uint8_t> image) {
    if (const auto layout = jastelLayoutOfRow(row)) copyMainToImage(kJastelRuns, *layout, bytesOf(main), image, kFamily);
}
