/*
 * Moves Yarlo settings between the packed image of a layout and the MAIN structure. One table,
 * kRuns, states for each block its place in MAIN and its offset in each range of layouts. Both
 * copy directions read that table, so an edited entry acts on loading and saving alike. The size
 * table is consulted first and stops a copy with an unknown layout or a buffer that is too short.
 * The end marker is in no entry of kRuns and is handled on its own.
 */
#include "pages/communicators/yarlo_layouts.h"

namespace {

using M = CIDMsgObjYarlo_MAIN;

#define OFF(f) offsetof(M, f)
// Both ends of a span are inclusive: R(0, 12, x) and R(13, 19, y) together cover layouts 0 to 19
// without overlap. L is the span of a single layout.
#define L(i, x) LayoutSpan{(i), (i), (x)}
#define R(a, b, x) LayoutSpan{(a), (b), (x)}

constexpr LayoutFamily kFamily{kYarloMarker};

// Indexed by layout number and counted with the 4-byte marker. In layout 0 the last block starts
// at 2663 and is 21 bytes wide, so it ends at 2684, and the marker brings the image to 2688. In
// layout 19 the data ends at 4881, is padded to 4884, and the marker gives 4888.
constexpr std::size_t kSizes[kYarloLayoutCount] = {2688, 3156, 3188, 3204, 3124, 3124, 3124, 3128, 3168, 3168,
                                                   3216, 3412, 3468, 4368, 4372, 4676, 4700, 4700, 4704, 4888};

// A block by its layout-19 offset (= its MAIN offset) and its start in the layouts that have it.
constexpr LayoutRun block(std::string_view name, std::size_t at19, std::size_t width,
                          std::initializer_list<LayoutSpan> spans) {
    // The one offset also serves as the MAIN offset, which works only while MAIN keeps layout 19's
    // field order. Fields that layout 19 lacks sit behind its data in MAIN and are entered through
    // run() with OFF instead.
    return run(name, at19, width, spans);
}

// For layout 5 the test period has the span R(4, 12, 2240), so image bytes 2240 to 2243 pair with
// MAIN bytes 3136 to 3139. A repeated entry has a stride on each side: the second zone message of
// an old layout is at image offset 1156 + 20 = 1176 and at MAIN offset 1156 + 44 = 1200. Padding
// bytes such as MAIN 2890 are in no entry.
constexpr LayoutRun kRuns[] = {
    block("events", 0, 1152, {R(0, 19, 0)}),
    block("zones and groups", 1152, 1624, {R(13, 19, 1152)}),
    // Layouts 0-12: 20-byte zone records (number 4, message 8, user name 8) and 11-byte group
    // records (number 3, message 8).
    repeated("zone numbers (20-byte records)", OFF(Zones[0].Number), 4, 32, sizeof(YarloZoneRecord), 20,
             {R(0, 12, 1152)}),
    repeated("zone messages (20-byte records)", OFF(Zones[0].Message), 8, 32, sizeof(YarloZoneRecord), 20,
             {R(0, 12, 1156)}),
    repeated("zone user names (20-byte records)", OFF(Zones[0].UserName), 8, 32, sizeof(YarloZoneRecord), 20,
             {R(0, 12, 1164)}),
    repeated("group numbers (11-byte records)", OFF(Groups[0].Number), 3, 8, sizeof(YarloGroupRecord), 11,
             {R(0, 12, 1792)}),
    repeated("group messages (11-byte records)", OFF(Groups[0].Message), 8, 8, sizeof(YarloGroupRecord), 11,
             {R(0, 12, 1795)}),
    block("timings .. basic audio", 2776, 114, {R(0, 12, 1880), R(13, 19, 2776)}),
    block("carried .. IP protocol (old place)", 2892, 214, {R(0, 12, 1996), R(13, 19, 2892)}),
    run("old IP area, part 1", OFF(OldIpArea1), 2, {R(1, 3, 2210)}),
    block("port (old place) .. carried", 3108, 13, {R(0, 12, 2212), R(13, 19, 3108)}),
    run("old IP area, part 2", OFF(OldIpArea2), 467, {R(1, 3, 2225)}),
    block("IP settings present .. account", 3124, 10, {L(0, 2228), R(1, 3, 2692), R(4, 12, 2228), R(13, 19, 3124)}),
    run("IP attempts (old place)", OFF(OldIpAttempts), 4, {L(0, 2240)}),
    block("test period", 3136, 4, {L(0, 2244), R(1, 3, 2704), R(4, 12, 2240), R(13, 19, 3136)}),
    run("delay between attempts (old place)", OFF(OldDelayBetweenAttempts), 4, {L(0, 2248)}),
    block("merging SMS .. PSTN loss text", 3140, 294, {L(0, 2252), R(1, 3, 2708), R(4, 12, 2244), R(13, 19, 3140)}),
    block("carried .. voice mode", 3436, 55, {L(0, 2548), R(1, 3, 3004), R(4, 12, 2540), R(13, 19, 3436)}),
    block("handshake sets .. CSD receiver 1", 3492, 57, {L(0, 2604), R(1, 3, 3060), R(4, 12, 2596), R(13, 19, 3492)}),
    block("CSD receivers 2, 3", 3549, 32, {R(8, 12, 2653), R(13, 19, 3549)}),
    block("primary, backup 1", 3581, 2, {L(0, 2661), R(1, 3, 3117), R(4, 7, 2653), R(8, 12, 2685), R(13, 19, 3581)}),
    block("backup 2", 3583, 1, {R(1, 3, 3119), R(4, 7, 2655), R(8, 12, 2687), R(13, 19, 3583)}),
    block("CSD attempts .. voice-call codes", 3584, 21,
          {L(0, 2663), R(1, 3, 3120), R(4, 7, 2656), R(8, 12, 2688), R(13, 19, 3584)}),
    block("advanced mode .. saver's zero", 3605, 8, {R(1, 3, 3141), R(4, 7, 2677), R(8, 12, 2709), R(13, 19, 3605)}),
    block("SIA IP encryption .. key", 3613, 32, {R(2, 3, 3149), R(4, 7, 2685), R(8, 12, 2717), R(13, 19, 3613)}),
    block("Contact ID ping, data message", 3645, 11, {L(3, 3181), R(4, 7, 2717), R(8, 12, 2749), R(13, 19, 3645)}),
    block("PSTN line tone check", 3656, 1, {R(4, 7, 2728), R(8, 12, 2760), R(13, 19, 3656)}),
    block("carried 3660", 3660, 4, {R(4, 7, 2732), R(8, 12, 2764), R(13, 19, 3660)}),
    block("data reports .. carried", 3664, 90, {R(4, 7, 2736), R(8, 12, 2768), R(13, 19, 3664)}),
    repeated("IP receivers (84-byte records)", OFF(Receivers), 84, 3, sizeof(YarloReceiver), 84,
             {L(12, 2860), R(13, 19, 3756)}),
    // Layouts 4-11: the first 80 bytes of each record (no connection type).
    repeated("IP receivers (80-byte records)", OFF(Receivers), 80, 3, sizeof(YarloReceiver), 80,
             {R(4, 7, 2828), R(8, 11, 2860)}),
    block("security-panel type", 4008, 1, {L(3, 3192), R(4, 7, 3068), R(8, 11, 3100), L(12, 3112), R(13, 19, 4008)}),
    block("carried 4012", 4012, 4, {L(3, 3196), R(4, 7, 3072), R(8, 11, 3104), L(12, 3116), R(13, 19, 4012)}),
    block("event log enabled", 4016, 1, {R(4, 7, 3076), R(8, 11, 3108), L(12, 3120), R(13, 19, 4016)}),
    block("restart .. administrators", 4020, 37, {R(4, 7, 3080), R(8, 11, 3112), L(12, 3124), R(13, 19, 4020)}),
    block("reset test period after event", 4057, 1, {R(5, 7, 3117), R(8, 11, 3149), L(12, 3161), R(13, 19, 4057)}),
    block("advanced audio", 4058, 2, {R(6, 7, 3118), R(8, 11, 3150), L(12, 3162), R(13, 19, 4058)}),
    block("outputs on GSM loss", 4060, 1, {L(7, 3120), R(8, 11, 3152), L(12, 3164), R(13, 19, 4060)}),
    block("input NO/NC, periodic test enabled", 4061, 2, {R(8, 11, 3153), L(12, 3165), R(13, 19, 4061)}),
    block("periodic test period, carried", 4064, 5, {R(8, 11, 3156), L(12, 3168), R(13, 19, 4064)}),
    block("PSTN line kissoff check", 4069, 1, {R(9, 11, 3161), L(12, 3173), R(13, 19, 4069)}),
    block("carried 4072", 4072, 5, {R(10, 11, 3164), L(12, 3176), R(13, 19, 4072)}),
    run("panel-bus settings (layout 10)", OFF(OldPanelBus), 20, {L(10, 3170)}),
    block("panel-bus mode and codes", 4077, 46, {L(11, 3169), L(12, 3181), R(13, 19, 4077)}),
    block("proceed calls .. carried", 4123, 4, {L(10, 3190), L(11, 3215), L(12, 3227), R(13, 19, 4123)}),
    block("carried 4128", 4128, 12, {L(10, 3196), L(11, 3220), L(12, 3232), R(13, 19, 4128)}),
    run("check for # symbols (old place)", OFF(OldCheckHash), 1, {L(10, 3208), L(11, 3232), L(12, 3244), L(13, 4140)}),
    block("replace 0 with A, account rules", 4146, 45, {L(11, 3233), L(12, 3245), L(13, 4141), R(14, 19, 4146)}),
    block("output-control rules", 4192, 128, {L(11, 3280), L(12, 3292), L(13, 4188), R(14, 19, 4192)}),
    block("LAN settings", 4320, 42, {L(12, 3420), L(13, 4316), R(14, 19, 4320)}),
    block("flags", 4364, 4, {L(13, 4360), R(14, 19, 4364)}),
    block("data link test", 4368, 304, {R(15, 19, 4368)}),
    block("smart PSTN detection", 4140, 6, {R(14, 19, 4140)}),
    block("SMS forwarding", 4672, 21, {R(16, 19, 4672)}),
    block("voice rate coding", 4693, 1, {R(17, 19, 4693)}),
    block("advanced kissoff", 4694, 1, {R(18, 19, 4694)}),
    block("direct PSTN time-out", 4696, 2, {R(18, 19, 4696)}),
    block("system event codes", 4698, 172, {L(19, 4698)}),
    block("event masks, time sync", 4872, 9, {L(19, 4872)}),
};

} // namespace

const LayoutFamily& yarloFamily() { return kFamily; }

std::optional<std::size_t> yarloLayoutSize(int layout) {
    // The range test must come first, as the layout number is used directly as an array index. -1
    // and 20 both give an empty result.
    if (layout < 0 || layout >= kYarloLayoutCount) return std::nullopt;
    return kSizes[layout];
}

// The span views a table with static lifetime, so callers may keep it.
std::span<const LayoutRun> yarloLayoutRuns() { return kRuns; }

void yarloImageToMain(int layout, std::span<const std::uint8_t> image, CIDMsgObjYarlo_MAIN& main) {
    const auto size = yarloLayoutSize(layout);
    // A refused copy gives the caller no sign and leaves main as it was. An image longer than the
    // layout is accepted and its tail ignored.
    if (!size || image.size() < *size) return;
    copyImageToMain(kRuns, layout, image.first(*size),
                    std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&main), sizeof(main)));
    // No entry of kRuns covers EndMarker, so it is set here and holds the constant whatever marker
    // the image carried.
    main.EndMarker = kYarloMarker;
}

std::size_t yarloMainToImage(int layout, const CIDMsgObjYarlo_MAIN& main, std::span<std::uint8_t> out) {
    const auto size = yarloLayoutSize(layout);
    // 0 also stands for an output buffer below the layout's size, and nothing is written then. In
    // a larger buffer the bytes past the size stay untouched.
    if (!size || out.size() < *size) return 0;
    copyMainToImage(kRuns, layout,
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)),
                    out.first(*size), kFamily);
    return *size;
}
