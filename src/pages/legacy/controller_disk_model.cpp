/*
 * Moves a configuration between a file image and the packed MAIN structure by the run table of the
 * model passed in, and recognises a bare file by the end marker at a layout's size.
 */
#include "pages/legacy/controller_disk_model.h"

namespace {
constexpr LayoutFamily kFamily{kControllerDiskMarker};
} // namespace

const LayoutFamily& controllerDiskFamily() { return kFamily; }

void controllerImageToMain(const ControllerDiskModel& m, int layout, std::span<const std::uint8_t> image,
                           std::span<std::uint8_t> main) {
    const auto size = m.size(layout);
    // An unknown layout or a short buffer ends the copy with nothing written and no report, so a
    // caller that must know has to test the sizes itself.
    if (!size || image.size() < *size || main.size() < m.mainSize) return;
    copyImageToMain(m.runs, layout, image.first(*size), main);
}

void controllerMainToImage(const ControllerDiskModel& m, int layout, std::span<const std::uint8_t> main,
                           std::span<std::uint8_t> image) {
    const auto size = m.size(layout);
    if (!size || image.size() < *size || main.size() < m.mainSize) return;
    copyMainToImage(m.runs, layout, main, image.first(*size), kFamily);
}

std::optional<int> controllerFileLayout(const ControllerDiskModel& m, std::span<const std::uint8_t> file) {
    for (int l = 0; l < m.layoutCount(); ++l) {
        const std::size_t size = *m.size(l);
        if (file.size() >= size && hasEndMarker(file, size, kControllerDiskMarker)) return l;
    }
    return std::nullopt;
}
