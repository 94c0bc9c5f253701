/*
 * Moves configuration data between a device image and the MAIN structure by walking a table of
 * runs, so a layout is chosen by index and not by separate code. Reading is two calls: the trailer
 * check first, then the copy into MAIN, which does not check the trailer itself. Writing is one
 * call that clears the image, copies the runs and adds the trailer last.
 */
#include "pages/common/layout_engine.h"

#include "core/helpers/crc.h"

#include <algorithm>
#include <cstring>

std::uint32_t readLe32(const std::uint8_t* p) {
    // Each byte is widened before its shift, since shifting a plain promoted int by 24 could
    // overflow into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void writeLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

std::uint16_t crc16Arc(std::span<const std::uint8_t> bytes) {
    // Images are at most the 20,480-byte receive area, well inside crc_16's 16-bit length.
    return crc_16(bytes.data(), std::uint16_t(std::min<std::size_t>(bytes.size(), 0xFFFF)));
}

TrailerCheck checkImageTrailer(std::span<const std::uint8_t> image, const LayoutFamily& family) {
    const std::size_t size = image.size();
    // This must come first: a shorter image would make the subtractions below wrap round to huge
    // offsets.
    if (size < family.trailerSize()) return TrailerCheck::TooShort;
    if (readLe32(image.data() + size - 4) != family.marker) return TrailerCheck::NoMarker;
    if (family.crc == CrcPlacement::None || !family.crc16) return TrailerCheck::Ok;
    // For a 100-byte image with the 10-byte trailer, the CRC is at 90, its complement at 92, two
    // gap bytes at 94 and the marker at 96. The CRC covers bytes 0 to 89.
    const std::size_t crcAt = size - family.trailerSize();
    const std::uint16_t crc = family.crc16(image.first(crcAt));
    const std::uint16_t stored = std::uint16_t(image[crcAt] | image[crcAt + 1] << 8);
    if (stored != crc) return TrailerCheck::BadCrc;
    if (family.crc == CrcPlacement::CrcAndComplementBeforeMarker ||
        family.crc == CrcPlacement::CrcComplementAndGapBeforeMarker) {
        const std::uint16_t complement = std::uint16_t(image[crcAt + 2] | image[crcAt + 3] << 8);
        // ~ works on a promoted int, so the cast back to 16 bits is needed for the comparison to
        // succeed.
        if (complement != std::uint16_t(~crc)) return TrailerCheck::BadCrc;
    }
    return TrailerCheck::Ok;
}

bool hasEndMarker(std::span<const std::uint8_t> image, std::size_t size, std::uint32_t marker) {
    // The buffer may be longer than the image, so the marker is sought at the given size, not at
    // the buffer's end.
    if (size < 4 || size > image.size()) return false;
    return readLe32(image.data() + size - 4) == marker;
}

namespace {

bool fits(std::size_t offset, std::size_t length, std::size_t size) {
    // Subtracting after the first test avoids the overflow that offset + length could have.
    return offset <= size && length <= size - offset;
}

} // namespace

namespace {

// Calls fn(run, element, imageOffset, mainOffset) for every element of the runs present in
// `layout` that fits both buffers (a run past either end is a table fault the coverage tests catch).
template <typename Fn>
void forEachElement(std::span<const LayoutRun> runs, int layout, std::size_t imageSize, std::size_t mainSize,
                    Fn&& fn) {
    for (const LayoutRun& r : runs) {
        const std::int32_t base = r.offsetIn(layout);
        // Must be skipped before the cast below, which would turn -1 into a huge offset.
        if (base == kAbsent) continue;
        for (int e = 0; e < r.count; ++e) {
            const std::size_t img = std::size_t(base) + r.imageStride * std::size_t(e);
            const std::size_t mainAt = r.mainOffset + r.mainStride * std::size_t(e);
            if (fits(img, r.length, imageSize) && fits(mainAt, r.length, mainSize)) fn(r, e, img, mainAt);
        }
    }
}

} // namespace

void copyImageToMain(std::span<const LayoutRun> runs, int layout, std::span<const std::uint8_t> image,
                     std::span<std::uint8_t> main, const ElementFilter& filter) {
    forEachElement(runs, layout, image.size(), main.size(),
                   [&](const LayoutRun& r, int e, std::size_t img, std::size_t mainAt) {
                       // An empty filter tests as false, so without one every element is copied.
                       if (filter && !filter(r, e)) return;
                       std::memcpy(main.data() + mainAt, image.data() + img, r.length);
                   });
}

void copyMainToImage(std::span<const LayoutRun> runs, int layout, std::span<const std::uint8_t> main,
                     std::span<std::uint8_t> image, const LayoutFamily& family) {
    // Bytes that no run covers, and the trailer's gap bytes, stay zero. The CRC also covers the
    // uncovered ones, so stale content here would change it.
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    forEachElement(runs, layout, image.size(), main.size(),
                   [&](const LayoutRun& r, int, std::size_t img, std::size_t mainAt) {
                       std::memcpy(image.data() + img, main.data() + mainAt, r.length);
                   });
    const std::size_t size = image.size();
    if (size < family.trailerSize()) return;
    if (family.crc != CrcPlacement::None && family.crc16) {
        const std::size_t crcAt = size - family.trailerSize();
        // Taken only after all runs are in place, over everything before the trailer.
        const std::uint16_t crc = family.crc16(std::span<const std::uint8_t>(image.first(crcAt)));
        image[crcAt] = std::uint8_t(crc);
        image[crcAt + 1] = std::uint8_t(crc >> 8);
        if (family.crc == CrcPlacement::CrcAndComplementBeforeMarker ||
            family.crc == CrcPlacement::CrcComplementAndGapBeforeMarker) {
            // Low byte first, as the check reads it: CRC 0x1234 has the complement 0xEDCB, stored
            // as CB ED.
            image[crcAt + 2] = std::uint8_t(~crc);
            image[crcAt + 3] = std::uint8_t(~crc >> 8);
        }
    }
    writeLe32(image.data() + size - 4, family.marker);
}

// Lists one interval per element without merging, so overlaps and gaps between neighbours remain
// visible. Unlike the copies, it knows no buffer size and so keeps elements that would run past an
// end.
std::vector<Interval> coveredIntervals(std::span<const LayoutRun> runs, int layout) {
    std::vector<Interval> out;
    for (const LayoutRun& r : runs) {
        const std::int32_t base = r.offsetIn(layout);
        if (base == kAbsent) continue;
        for (int e = 0; e < r.count; ++e) {
            const std::size_t b = std::size_t(base) + r.imageStride * std::size_t(e);
            out.push_back({b, b + r.length, r.name});
        }
    }
    std::sort(out.begin(), out.end(), [](const Interval& a, const Interval& b) { return a.begin < b.begin; });
    return out;
}
