#pragma once
// The two GSM controllers on the USB disk, Holmira (device code 4) and Gandor (3), as data: their
// version tables, layout sizes and runs, the range texts of their configuration files and what
// their version check keeps. One set of routines (controller_disk.h) serves both.
#include "pages/common/layout_engine.h"
#include "pages/common/ver.h"
#include "pages/legacy/gandor_main.h"
#include "pages/legacy/holmira_main.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kControllerDiskMarker = 0xAA553322u;

inline constexpr std::array<Ver, 3> Vertions_Holmira = {{
    {"Ver from 2.1 to 2.6", 1, 6, 2},
    {"Ver from 3.1 to 3.3", 1, 3, 3},
    {"Ver from 3.4 to 3.7", 4, 7, 3},
}};

inline constexpr std::array<Ver, 4> Vertions_Gandor = {{
    {"Ver 3.1 only", 1, 1, 3},
    {"Ver from 3.2 to 3.3", 2, 3, 3},
    {"Ver  3.4 only", 4, 4, 3},
    {"Ver  3.5 only", 5, 10, 3},
}};

struct ControllerDiskModel {
    std::uint8_t deviceCode;
    const char* nameField;                 // the model's name in the text tables
    std::span<const Ver> versions;
    std::span<const std::size_t> sizes;    // per layout index
    std::span<const LayoutRun> runs;       // image <-> MAIN
    std::span<const char* const> ranges;   // the files' range texts per layout
    std::size_t mainSize;
    bool fwTextAfterV;                     // the check keeps the text after "V" (Holmira)

    int layoutCount() const { return int(sizes.size()); }
    std::optional<std::size_t> size(int layout) const {
        if (layout < 0 || layout >= layoutCount()) return std::nullopt;
        return sizes[std::size_t(layout)];
    }
    QString range(int layout) const {
        return layout >= 0 && layout < int(ranges.size()) ? QString::fromLatin1(ranges[std::size_t(layout)]) : QString();
    }
};

const ControllerDiskModel& holmiraModel();
const ControllerDiskModel& gandorModel();
const LayoutFamily& controllerDiskFamily();

// Image -> MAIN and MAIN -> image (zero-filled, marker at size - 4) for a layout of the model.
// `main` is the model's MAIN structure (mainSize bytes).
void controllerImageToMain(const ControllerDiskModel& m, int layout, std::span<const std::uint8_t> image,
                           std::span<std::uint8_t> main);
void controllerMainToImage(const ControllerDiskModel& m, int layout, std::span<const std::uint8_t> main,
                           std::span<std::uint8_t> image);

// The layout of a bare configuration file: the first layout size (in the table's order) whose
// last four bytes hold the marker; the file must be at least that long.
std::optional<int> controllerFileLayout(const ControllerDiskModel& m, std::span<const std::uint8_t> file);
