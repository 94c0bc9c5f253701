#pragma once
// The Vitrol layouts, rows 1-10 of the version table: sizes, the table of runs (marker 0xAA553322
// at size - 4, no CRC) and the copy between an image and MAIN. Row 0 is the older Holmira layout
// (its layout 2).
#include "pages/common/layout_engine.h"
#include "pages/gsm_controllers/vitrol_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kVitrolMarker = 0xAA553322u;
inline constexpr int kVitrolRowCount = 11;

// Image size of a row (0..10); empty outside.
std::optional<std::size_t> vitrolLayoutSize(int row);
// Whether the row's copy exists (rows 0..10).
bool vitrolRowHasLayout(int row);

std::span<const LayoutRun> vitrolLayoutRuns();
const LayoutFamily& vitrolFamily();

// Image -> MAIN for a row (fields the row lacks keep their value).
void vitrolImageToMain(int row, std::span<const std::uint8_t> image, ConfigStructureVitrol_MAIN& main);
// MAIN -> image for a row; `image` must be the row's size. Uncovered bytes (row 1's gaps) are zero.
void vitrolMainToImage(int row, const ConfigStructureVitrol_MAIN& main, std::span<std::uint8_t> image);
