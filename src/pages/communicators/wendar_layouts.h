#pragma once
// The twelve Wendar layout indexes (7 has no layout): sizes, the one table of blocks every layout
// is copied by, and the copy between an image and MAIN in both directions.
#include "pages/communicators/wendar_main.h"
#include "pages/common/layout_engine.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kWendarMarker = 0x1A158804u;
inline constexpr int kWendarLayoutCount = 12;

const LayoutFamily& wendarFamily();

// Image size of a layout index; empty for 7 and outside 0..11.
std::optional<std::size_t> wendarLayoutSize(int layout);

std::span<const LayoutRun> wendarLayoutRuns();

// Image -> MAIN (every block the layout has; fields it lacks keep their value). Index 7 copies
// nothing.
void wendarImageToMain(int layout, std::span<const std::uint8_t> image, CIDMsgObjWendar_MAIN& main);

// MAIN -> image of the layout's size (uncovered bytes 0, the marker last); the size, 0 for 7.
std::size_t wendarMainToImage(int layout, const CIDMsgObjWendar_MAIN& main, std::span<std::uint8_t> out);
