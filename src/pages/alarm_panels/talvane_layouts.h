#pragma once
// The Talvane firmware layouts C1-C19 (layout index n - 1 for Cn): sizes, the table of runs, the
// trailer (CRC-16/ARC and its complement before the marker from C4 on) and the copy between an
// image and MAIN.
#include "pages/alarm_panels/talvane_main.h"
#include "pages/common/layout_engine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

inline constexpr std::uint32_t kTalvaneMarker = 0xAA553322u;
inline constexpr int kTalvaneLayoutCount = 19;
// Layout index 3 (C4) is the first with a CRC.
inline constexpr int kTalvaneFirstCrcLayout = 3;

// The trailer of a layout: marker only for C1-C3, CRC + complement + marker from C4.
const LayoutFamily& talvaneFamily(int layout);

// Image size of a layout index; empty outside 0..18.
std::optional<std::size_t> talvaneLayoutSize(int layout);

std::span<const LayoutRun> talvaneLayoutRuns();

// Name of the copy pair of a layout ("C1" .. "C19"), for logs.
std::string_view talvaneCopyName(int layout);

// Image -> MAIN for a layout (every run the layout has; fields it lacks keep their value).
void talvaneImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Talvane& main);

// MAIN -> image for a layout; `image` must be the layout's size. Uncovered bytes are zero; the
// trailer is written.
void talvaneMainToImage(int layout, const ConfigStructureMAIN_Talvane& main, std::span<std::uint8_t> image);
