#pragma once
// Configuration layouts as data: a layout is a list of runs, each moving one stretch of a MAIN
// structure (possibly repeated with strides) to an offset that depends on the layout. One engine
// copies image -> MAIN and MAIN -> image for every model; per-model special cases are hooks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

inline constexpr int kMaxLayouts = 24;

// Offset of a run in one layout, or absent.
inline constexpr std::int32_t kAbsent = -1;

struct LayoutSpan {
    int from;             // first layout index
    int to;               // last layout index (inclusive)
    std::int32_t offset;  // byte offset of the run in those layouts
};

struct LayoutRun {
    std::string_view name;        // for test messages
    std::size_t mainOffset;       // first byte in MAIN
    std::size_t length;           // bytes moved per element
    int count = 1;                // elements
    std::size_t mainStride = 0;   // MAIN distance between elements
    std::size_t imageStride = 0;  // image distance between elements
    std::array<std::int32_t, kMaxLayouts> offsets{};

    constexpr std::int32_t offsetIn(int layout) const {
        return layout >= 0 && layout < kMaxLayouts ? offsets[static_cast<std::size_t>(layout)] : kAbsent;
    }
    // Bytes the run covers in the image, start to end of its last element.
    constexpr std::size_t imageExtent() const {
        return count <= 1 ? length : imageStride * static_cast<std::size_t>(count - 1) + length;
    }
};

// Offsets per layout from "a-b: n" spans; layouts not named lack the run.
constexpr std::array<std::int32_t, kMaxLayouts> at(std::initializer_list<LayoutSpan> spans) {
    std::array<std::int32_t, kMaxLayouts> out{};
    for (auto& o : out) o = kAbsent;
    for (const auto& s : spans)
        for (int l = s.from; l <= s.to; ++l) out[static_cast<std::size_t>(l)] = s.offset;
    return out;
}

// A run of one element.
constexpr LayoutRun run(std::string_view name, std::size_t mainOffset, std::size_t length,
                        std::initializer_list<LayoutSpan> spans) {
    return LayoutRun{name, mainOffset, length, 1, length, length, at(spans)};
}

// A run of `count` elements of `length` bytes; MAIN and image use their own strides.
constexpr LayoutRun repeated(std::string_view name, std::size_t mainOffset, std::size_t length,
                             int count, std::size_t mainStride, std::size_t imageStride,
                             std::initializer_list<LayoutSpan> spans) {
    return LayoutRun{name, mainOffset, length, count, mainStride, imageStride, at(spans)};
}

// Trailer of a family: marker at size-4; optionally a CRC-16 before it: right before the marker
// (size-6), with its complement (size-8), at size-8 followed by two gap bytes, or with its
// complement at size-10 followed by two zero bytes.
enum class CrcPlacement {
    None,
    CrcBeforeMarker,
    CrcAndComplementBeforeMarker,
    CrcAndGapBeforeMarker,
    CrcComplementAndGapBeforeMarker,
};

// The CRC routine is the shared one of the helpers; a family with a CRC names it here.
using Crc16Fn = std::uint16_t (*)(std::span<const std::uint8_t>);

struct LayoutFamily {
    std::uint32_t marker;
    CrcPlacement crc = CrcPlacement::None;
    Crc16Fn crc16 = nullptr;
    // Bytes at the end of an image that belong to the trailer, not to any run.
    constexpr std::size_t trailerSize() const {
        switch (crc) {
        case CrcPlacement::CrcBeforeMarker: return 6;
        case CrcPlacement::CrcAndComplementBeforeMarker:
        case CrcPlacement::CrcAndGapBeforeMarker: return 8;
        case CrcPlacement::CrcComplementAndGapBeforeMarker: return 10;
        default: return 4;
        }
    }
};

// The helpers' CRC-16/ARC over a span, for a family's `crc16`.
std::uint16_t crc16Arc(std::span<const std::uint8_t> bytes);

// Whether an image of its layout's size passes the family's trailer: marker at size-4 and, where
// the family has one, the CRC (and complement) of bytes [0, size - trailer) before it. Run before
// anything is copied out of the image.
enum class TrailerCheck { Ok, TooShort, NoMarker, BadCrc };
TrailerCheck checkImageTrailer(std::span<const std::uint8_t> image, const LayoutFamily& family);

std::uint32_t readLe32(const std::uint8_t* p);
void writeLe32(std::uint8_t* p, std::uint32_t v);

// Whether the image of `size` bytes ends with the family's marker.
bool hasEndMarker(std::span<const std::uint8_t> image, std::size_t size, std::uint32_t marker);

// Asked per element before copying image -> MAIN; false leaves that MAIN element as it is.
using ElementFilter = std::function<bool(const LayoutRun& run, int element)>;

// Copies every run present in `layout` from the image into MAIN. Runs that would pass either
// buffer's end are skipped (a table fault, caught by the coverage tests).
void copyImageToMain(std::span<const LayoutRun> runs, int layout, std::span<const std::uint8_t> image,
                     std::span<std::uint8_t> main, const ElementFilter& filter = {});

// Zero-fills `image` (the layout's size), copies every run from MAIN, then writes the trailer.
void copyMainToImage(std::span<const LayoutRun> runs, int layout, std::span<const std::uint8_t> main,
                     std::span<std::uint8_t> image, const LayoutFamily& family);

// The image intervals [begin, end) that runs of `layout` cover, sorted by start.
struct Interval {
    std::size_t begin;
    std::size_t end;
    std::string_view name;
};
std::vector<Interval> coveredIntervals(std::span<const LayoutRun> runs, int layout);
