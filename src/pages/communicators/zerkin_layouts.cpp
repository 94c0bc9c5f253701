/*
 * Converts between the three whole-image formats and the one MAIN structure by moving the byte
 * blocks of a single table. A layout index is first turned into an image format, which selects
 * both the image size and the offset column to use. Reading and writing share the same rows, so a
 * block that is added or moved changes both directions together. The index and length are checked
 * before the copy, so a refused call leaves its destination as it was.
 */
#include "pages/communicators/zerkin_layouts.h"

namespace {

using M = CIDMsgObjZerkin_MAIN;
#define OFF(f) offsetof(M, f)

// The family carries the end marker to the layout engine on a write, because no block of the table
// covers it.
constexpr LayoutFamily kFamily{kZerkinMarker};
// Indexed by ZerkinImage, so the order must stay v1, v2, v3. Each size is the end of the last
// block rounded up to four bytes plus the four-byte marker: v2 ends at 5238 + 4 = 5242, so its
// marker lies at 5244 and the size is 5248.
constexpr std::size_t kImageSizes[] = {5240, 5248, 5192};

// A block by its MAIN offset (its v2 offset) and its start in v1, v2 and v3 (kAbsent: none).
constexpr LayoutRun block(std::string_view name, std::size_t main, std::size_t width, std::int32_t v1,
                          std::int32_t v2, std::int32_t v3) {
    LayoutRun r = run(name, main, width, {});
    r.offsets[kZerkinV1] = v1;
    r.offsets[kZerkinV2] = v2;
    r.offsets[kZerkinV3] = v3;
    return r;
}
constexpr std::int32_t no = kAbsent;

// No two rows overlap in MAIN or within one image. In v3 the texts move up behind the records:
// 2776 + 240 = 3016 for the PSTN restore text, then 3040 for the report settings, and the timings
// start only at 3240. Padding such as MAIN bytes 2890 and 2891 is in no row, so an image read
// leaves it alone.
constexpr LayoutRun kRuns[] = {
    block("event, zone and group records", 0, 2776, 0, 0, 0),
    block("event timings, SMS recipients, audio levels", 2776, 114, 2776, 2776, 3240),
    block("carried (three i32)", 2892, 12, 2892, 2892, no),
    block("carried, server .. protocol of IP 1 (old place)", 2904, 202, 2904, 2904, 3356),
    block("port of IP 1 (old place), carried", 3108, 13, 3108, 3108, 3560),
    block("IP settings present, unit ID, account", 3124, 10, 3124, 3124, 3576),
    block("test period", 3136, 4, 3136, 3136, 3588),
    block("merging SMS, users, configuration password", 3140, 54, 3140, 3140, 3592),
    block("input, output and PSTN loss texts", 3194, 240, 3194, 3194, 2776),
    block("carried 3436", 3436, 4, 3436, 3436, no),
    block("PSTN line loss/restore delay", 3440, 1, 3440, 3440, 3646),
    block("output modes", 3441, 3, 3441, 3441, no),
    block("send SMS when an output restores", 3444, 1, 3444, 3444, 3647),
    block("PSTN restore text", 3445, 24, 3445, 3445, 3016),
    block("PSTN notify flags, security-panel phone", 3469, 20, 3469, 3469, 3648),
    block("voice message buffered mode", 3489, 1, 3489, 3489, no),
    block("voice message mode", 3490, 1, 3490, 3490, 3668),
    block("handshake sets .. IP connection time-out", 3492, 116, 3492, 3492, 3670),
    block("carried 3608", 3608, 5, 3608, 3608, no),
    block("SIA IP settings and protocol version", 3613, 44, 3613, 3613, 3786),
    block("carried 3657", 3657, 1, 3657, 3657, no),
    block("carried 3660", 3660, 4, 3660, 3660, no),
    block("security-panel type", 4028, 1, 4028, 4028, 4196),
    block("carried 4032", 4032, 4, 4032, 4032, 4200),
    block("data reports of inputs, carried", 3664, 112, 3664, 3664, 3830),
    block("IP receivers 1..3", 3776, 252, 3776, 3776, 3944),
    block("event log enabled", 4036, 1, 4036, 4036, 4204),
    block("restart .. periodic test flag", 4040, 43, 4040, 4040, 4208),
    block("periodic test period", 4084, 4, 4084, 4084, 4252),
    block("carried 4088", 4088, 2, 4088, 4088, no),
    block("carried 4092", 4092, 5, 4092, 4092, no),
    block("panel-bus mode, codes, proceed calls", 4097, 47, 4097, 4097, 4256),
    block("carried 4144", 4144, 3, 4144, 4144, no),
    block("carried 4148", 4148, 12, 4148, 4148, no),
    block("replace 0 with A", 4166, 1, 4166, 4166, no),
    block("account-replace rules", 4167, 44, 4167, 4167, 4310),
    block("output-control rules, LAN settings", 4212, 234, 4212, 4212, 4356),
    block("flags and data link test", 4448, 92, 4448, 4448, 4592),
    block("data link test report settings", 4540, 200, 4540, 4540, 3040),
    block("data-link event codes", 4740, 16, 4740, 4740, 4684),
    block("smart PSTN detection", 4160, 6, 4160, 4160, 4304),
    block("SMS forwarding, voice rate coding, kissoff", 4756, 23, 4756, 4756, 4700),
    block("PSTN connection time-out .. time synchronization", 4780, 371, 4780, 4780, 4724),
    block("event masks, tamper input, tamper data report", 5152, 84, 5152, 5152, 5096),
    block("remote configuration from any phone", 5236, 1, no, 5236, 5180),
    block("delay after last attempt, retry flags, carried", 5238, 4, no, 5238, 5182),
    block("carried (v3)", OFF(CarriedV3), 1, no, no, 5186),
};

#undef OFF

} // namespace

const LayoutFamily& zerkinFamily() { return kFamily; }

std::optional<int> zerkinImageOf(int layoutIndex) {
    // Several indexes share a format, so the result cannot be turned back into a layout index.
    switch (layoutIndex) {
    case 0: case 1: return kZerkinV1;
    case 2: return kZerkinV2;
    case 3: case 4: case 5: return kZerkinV3;
    default: return std::nullopt;
    }
}

std::optional<std::size_t> zerkinLayoutSize(int layoutIndex) {
    const auto image = zerkinImageOf(layoutIndex);
    if (!image) return std::nullopt;
    return kImageSizes[*image];
}

std::span<const LayoutRun> zerkinLayoutRuns() { return kRuns; }

void zerkinImageToMain(int layoutIndex, std::span<const std::uint8_t> image, CIDMsgObjZerkin_MAIN& main) {
    const auto kind = zerkinImageOf(layoutIndex);
    const auto size = zerkinLayoutSize(layoutIndex);
    // Kind and size are empty for the same indexes, so testing the kind also covers the use of the
    // size. A longer image is accepted, but only its first *size bytes are read.
    if (!kind || image.size() < *size) return;
    copyImageToMain(kRuns, *kind, image.first(*size),
                    std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&main), sizeof(main)));
    // MAIN's marker at 5244 lies in no block, so it is set here; a later write of a new-format
    // list takes its marker item from this field.
    main.EndMarker = kZerkinMarker;
}

std::size_t zerkinMainToImage(int layoutIndex, const CIDMsgObjZerkin_MAIN& main, std::span<std::uint8_t> out) {
    const auto kind = zerkinImageOf(layoutIndex);
    const auto size = zerkinLayoutSize(layoutIndex);
    // A larger buffer is fine: the copy gets only the first *size bytes, and the rest stays
    // untouched.
    if (!kind || out.size() < *size) return 0;
    copyMainToImage(kRuns, *kind,
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)),
                    out.first(*size), kFamily);
    return *size;
}
