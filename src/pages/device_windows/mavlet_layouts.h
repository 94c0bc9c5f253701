#pragma once
// The Mavlet layouts 0 to 4 (616, 668, 984, 988 and 988 bytes). Trailer: CRC-16/ARC of [0, c) at
// c, its complement at c + 2, marker 0x1A158804 in the last four bytes; layout 1 has two zero
// bytes between the complement and the marker.
#include "pages/common/layout_engine.h"
#include "pages/device_windows/mavlet_main.h"

#include <optional>
#include <span>

inline constexpr std::uint32_t kMavletMarker = 0x1A158804u;

const LayoutFamily& mavletFamily(int layout);
std::span<const LayoutRun> mavletLayoutRuns();
// The image size of a layout; empty for another index.
std::optional<int> mavletLayoutSize(int layout);
// Where the CRC lies (c).
std::optional<int> mavletCrcOffset(int layout);

enum class MavletImageCheck { Ok, WrongSize, Corrupted };

// Image -> MAIN after the size and trailer checks; a refused image leaves MAIN as it was.
MavletImageCheck UploadConfigToStruct(int layout, std::span<const std::uint8_t> image, ConfigMavlet& main);

// MAIN -> image of the layout's size (uncovered bytes zero, trailer written); its size, 0 for an
// unknown layout or a buffer too small.
int GetFromStructToConfig(int layout, const ConfigMavlet& main, std::span<std::uint8_t> image);
