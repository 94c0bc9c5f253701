/*
 * Describes each Wendar layout as a table of byte runs and copies images to and from MAIN by that
 * one table. MAIN has the shape of layout 10 plus a few fields for older layouts, so a run's
 * layout 10 offset is also its place in MAIN. Both directions read the same rows, which keeps a
 * load and a later save of one layout consistent. A size lookup guards each copy, and an index
 * without a layout copies nothing.
 */
#include "pages/communicators/wendar_layouts.h"

#include <cstring>

namespace {

using M = CIDMsgObjWendar_MAIN;

// Offset of a field in MAIN, needed for runs whose field is not addressed by a plain layout 10
// number.
#define OFF(f) offsetof(M, f)
// One layout index.
#define L(i, x) LayoutSpan{(i), (i), (x)}

// Carries the marker that goes into each image built from MAIN.
constexpr LayoutFamily kFamily{kWendarMarker};

// Sizes include the four marker bytes: layout 10 has 2540 bytes of fields and so 2544 in all. The
// 0 at index 7 stands for "no layout".
constexpr std::size_t kSizes[kWendarLayoutCount] = {1532, 1776, 1904, 2216, 2236, 2236, 2276, 0, 2296, 2540, 2544, 2544};

// A layout-10 block (by its layout-10 offset) and its start in the older layouts; layout 10 has
// it at its own offset, layout 11 as layout 10 unless said.
constexpr LayoutRun block(std::string_view name, std::size_t at10, std::size_t width,
                          std::initializer_list<LayoutSpan> older, bool in11 = true) {
    // The older spans give the image offsets: "port .. carried" lies at 1988 in layouts 3..6 and
    // at 2212 in MAIN.
    LayoutRun r = run(name, at10, width, older);
    r.offsets[10] = std::int32_t(at10);
    // Pass false for a block that lies inside the single layout 11 piece from 1996 to 2237;
    // otherwise layout 11 would copy those bytes twice.
    r.offsets[11] = in11 ? std::int32_t(at10) : kAbsent;
    return r;
}

// Each span is first layout, last layout, image offset. Repeated runs step through image and MAIN
// at different strides: event 3 of layout 0 starts at 3 x 29 = 87 in the image and at 3 x 36 = 108
// in MAIN. The starts follow from the record sizes, as 32 x 29 = 928 is where the zones begin. The
// same image offset can mean different fields: byte 2211 goes to OldPstnNotify in layout 5 and to
// PstnNotifySms in layout 6.
constexpr LayoutRun kRuns[] = {
    // Events: code and SMS text (29 bytes) up to layout 8, with the user mask from layout 9.
    repeated("event records 29", OFF(Events), 29, 32, sizeof(WendarEventRecord), 29,
             {{0, 6, 0}, {8, 8, 0}}),
    repeated("event records 36", OFF(Events), 36, 32, sizeof(WendarEventRecord), 36, {{9, 11, 0}}),
    // Zones: number and message (12 bytes) up to layout 2, with the user name from layout 3.
    repeated("zone records 12", OFF(Zones), 12, 32, sizeof(WendarZoneRecord), 12, {{0, 2, 928}}),
    repeated("zone records 20", OFF(Zones), 20, 32, sizeof(WendarZoneRecord), 20,
             {{3, 6, 928}, {8, 8, 928}, {9, 11, 1152}}),
    block("groups .. speaker level", 1792, 202,
          {{0, 2, 1312}, {3, 6, 1568}, {8, 8, 1568}, {9, 9, 1792}}),
    block("carried values", 1996, 12, {{0, 2, 1516}, {3, 6, 1772}, {8, 8, 1772}, {9, 9, 1996}}, false),
    block("carried, server .. IP protocol", 2008, 202, {L(1, 1528), L(2, 1528), {3, 6, 1784}, L(8, 1784), L(9, 2008)},
          false),
    block("port .. carried", 2212, 13, {L(1, 1732), L(2, 1732), {3, 6, 1988}, L(8, 1988), L(9, 2212)}, false),
    block("IP settings present .. account", 2228, 10, {L(1, 1748), L(2, 1748), {3, 6, 2004}, L(8, 2004), L(9, 2228)},
          false),
    // Layout 11 carries 2210..2211 and 2225..2227 too: one piece from 1996.
    LayoutRun{"carried .. account (layout 11)", 1996, 242, 1, 242, 242, at({L(11, 1996)})},
    block("IP attempts .. delay", 2240, 12, {L(1, 1760), L(2, 1760), {3, 6, 2016}, L(8, 2016), L(9, 2240)}),
    block("merging SMS .. SMS password", 2252, 54, {L(2, 1772), {3, 6, 2028}, L(8, 2028), L(9, 2252)}),
    run("input alarm text (old place)", OFF(OldInputAlarmText), 24, {L(2, 1826)}),
    block("input alarm text", 2306, 24, {{3, 6, 2082}, L(8, 2082), L(9, 2306)}),
    block("output text", 2330, 24, {L(2, 1850), {3, 6, 2106}, L(8, 2106), L(9, 2330)}),
    block("PSTN loss text", 2354, 24, {{3, 6, 2130}, L(8, 2130), L(9, 2354)}),
    run("PSTN loss text (old place)", OFF(OldPstnLossText), 24, {L(2, 1874)}),
    block("carried .. PSTN restore text", 2380, 55, {{3, 6, 2156}, L(8, 2156), L(9, 2380)}),
    block("CSD receiver .. CSD attempts", 2497, 19, {L(4, 2211), L(8, 2273), L(9, 2497)}),
    run("PSTN notify (single flag)", OFF(OldPstnNotify), 1, {L(5, 2211)}),
    block("PSTN notify by SMS", 2435, 1, {L(6, 2211), L(8, 2211), L(9, 2435)}),
    block("PSTN notify by voice, GPRS", 2436, 2, {L(8, 2212), L(9, 2436)}),
    block("panel phone enabled", 2438, 1, {L(5, 2212), L(6, 2212), L(8, 2214), L(9, 2438)}),
    run("panel phone (old place)", OFF(OldPanelPhone), 16, {L(5, 2213)}),
    block("panel phone .. voice mode", 2439, 18, {L(6, 2213), L(8, 2215), L(9, 2439)}),
    block("handshake sets .. DTMF", 2458, 37, {L(6, 2232), L(8, 2234), L(9, 2458)}),
    block("signal strength, voice attempts", 2495, 2, {L(8, 2271), L(9, 2495)}),
    block("voice-call codes", 2516, 20, {L(9, 2516)}),
    block("SCANCOM channels", 2536, 1, {}),
};

} // namespace

const LayoutFamily& wendarFamily() { return kFamily; }

// The range test must stand before the table access; the zero entry then turns index 7 into an
// empty result.
std::optional<std::size_t> wendarLayoutSize(int layout) {
    if (layout < 0 || layout >= kWendarLayoutCount || kSizes[layout] == 0) return std::nullopt;
    return kSizes[layout];
}

std::span<const LayoutRun> wendarLayoutRuns() { return kRuns; }

// An image shorter than the layout leaves MAIN untouched, with no report to the caller. The
// image's own marker is not tested here; wendarFileLayout does that for files.
void wendarImageToMain(int layout, std::span<const std::uint8_t> image, CIDMsgObjWendar_MAIN& main) {
    const auto size = wendarLayoutSize(layout);
    if (!size || image.size() < *size) return;
    // Bytes after the layout's size are cut off. MAIN is addressed as raw bytes, which works
    // because the structure is packed and its offsets are pinned by static asserts.
    copyImageToMain(kRuns, layout, image.first(*size),
                    std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&main), sizeof(main)));
    // No run covers the marker, so it is set here and does not depend on the image.
    main.EndMarker = kWendarMarker;
}

std::size_t wendarMainToImage(int layout, const CIDMsgObjWendar_MAIN& main, std::span<std::uint8_t> out) {
    const auto size = wendarLayoutSize(layout);
    // Returns before writing, so an output span that is too small stays unchanged.
    if (!size || out.size() < *size) return 0;
    copyMainToImage(kRuns, layout,
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)),
                    out.first(*size), kFamily);
    return *size;
}
