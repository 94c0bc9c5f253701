#pragma once
// The Tundel layouts C1-C11 (engine layouts 0-10): sizes, run table, trailers and the copy between
// an image and MAIN.
#include "pages/common/layout_engine.h"
#include "pages/tundel/tundel_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kTundelMarker = 0xAA553322u;
inline constexpr int kTundelLayoutCount = 11;

// CRC right before the marker in C1, C2 and C8-C11; CRC and two gap bytes in C3-C7.
const LayoutFamily& tundelFamily(int layout);

// Image size of a layout (0 = C1); empty outside the table.
std::optional<std::size_t> tundelLayoutSize(int layout);

std::span<const LayoutRun> tundelLayoutRuns();

// Image -> MAIN for a layout (fields the layout lacks keep their value; the stored CRC and the
// marker take the image's). The caller checks the trailer first.
void tundelImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Tundel& main,
                       const ElementFilter& filter = {});

// MAIN -> image; `image` must be the layout's size. Gaps are zero; the trailer is written.
void tundelMainToImage(int layout, const ConfigStructureMAIN_Tundel& main, std::span<std::uint8_t> image);
