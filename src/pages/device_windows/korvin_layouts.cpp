/*
 * Converts a device image in one of two layouts to the single MAIN structure and back. One table
 * of runs serves both directions: a run names a stretch of MAIN and where it lies in each layout
 * that has it. Reading checks the size, then the trailer, and only then copies; writing goes
 * through the same table with the same trailer family.
 */
#include "pages/device_windows/korvin_layouts.h"

#include <cstddef>
#include <cstring>

namespace {

using M = ConfigKorvin;

// SPAN counts both end fields: Carried112 to Carried238 is 238 + 1 - 112 = 127 bytes, which
// BOTH(112) puts at offset 32 in layout 0.
#define OFF(f) offsetof(M, f)
#define SPAN(first, last) (OFF(last) + sizeof(M::last) - OFF(first))
// Layout 0 holds everything from offset 112 on 80 bytes lower.
#define BOTH(x) {LayoutSpan{0, 0, (x) - 80}, LayoutSpan{1, 1, (x)}}

// The bytes no run names (239, 282-283, 357, 373, 377-379) are written as zero.
constexpr LayoutRun kRuns[] = {
    run("users 1-2", OFF(Users), 32, {LayoutSpan{0, 1, 0}}),
    run("users 3-7", OFF(Users[2]), 80, {LayoutSpan{1, 1, 32}}),
    run("carried 112 .. carried 238", OFF(Carried112), SPAN(Carried112, Carried238), BOTH(112)),
    run("input contacts .. carried 281", OFF(Input1Contact), SPAN(Input1Contact, Carried281), BOTH(240)),
    run("carried 284 .. sensor flags", OFF(Carried284), SPAN(Carried284, SensorFlags), BOTH(284)),
    run("sensor check period .. input 2 mode", OFF(SensorCheckPeriod), SPAN(SensorCheckPeriod, Input2Mode), BOTH(358)),
    run("periodic content, carried 376", OFF(PeriodicContent), SPAN(PeriodicContent, Carried376), BOTH(374)),
    run("carried 380 .. notification texts", OFF(Carried380), SPAN(Carried380, NotifyTexts), BOTH(380)),
};

#undef BOTH
#undef SPAN
#undef OFF

constexpr LayoutFamily kFamily{kKorvinMarker, CrcPlacement::CrcAndComplementBeforeMarker, &crc16Arc};
constexpr int kSizes[] = {460, 540};

} // namespace

const LayoutFamily& korvinFamily() { return kFamily; }
std::span<const LayoutRun> korvinLayoutRuns() { return kRuns; }

std::optional<int> korvinLayoutSize(int layout) {
    // The index goes straight into kSizes, so -1 must be turned away here.
    if (layout < 0 || layout > 1) return std::nullopt;
    return kSizes[layout];
}

KorvinImageCheck UploadConfigToStruct(int layout, std::span<const std::uint8_t> image, ConfigKorvin& main) {
    const std::optional<int> size = korvinLayoutSize(layout);
    // The empty case is tested first, because an empty optional must not be dereferenced.
    if (!size || image.size() != std::size_t(*size)) return KorvinImageCheck::WrongSize;
    if (checkImageTrailer(image, kFamily) != TrailerCheck::Ok) return KorvinImageCheck::Corrupted;
    copyImageToMain(kRuns, layout, image, std::span(reinterpret_cast<std::uint8_t*>(&main), sizeof(main)));
    // MAIN keeps the trailer of the image it came from.
    const std::size_t t = image.size() - 8;
    // Takes Crc, CrcComplement and EndMarker in one copy, which relies on their being adjacent in
    // the packed structure. For layout 0 the source is offset 452, the target still 532.
    std::memcpy(&main.Crc, image.data() + t, 8);
    return KorvinImageCheck::Ok;
}

int GetFromStructToConfig(int layout, const ConfigKorvin& main, std::span<std::uint8_t> image) {
    const std::optional<int> size = korvinLayoutSize(layout);
    // A larger buffer is accepted; only its first 460 or 540 bytes are handed on.
    if (!size || image.size() < std::size_t(*size)) return 0;
    copyMainToImage(kRuns, layout, std::span(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)),
                    image.first(std::size_t(*size)), kFamily);
    return *size;
}
