#pragma once
// The layouts of the Sarnet/Pemalo and Jastel images: packed, no CRC, marker 0xAA553322 at
// size - 4. Sarnet layouts are named by their number (C0..C10, C13; rows 10-12 share C10), Jastel
// has C0 (814) and C1 (815), both equal to Sarnet C10 up to the SMS month limit.
#include "pages/common/layout_engine.h"
#include "pages/gsm_controllers/sarnet_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kSarnetMarker = 0xAA553322u;
inline constexpr int kSarnetRowCount = 14;
inline constexpr int kJastelRowCount = 3;

// The layout (C number) of a Sarnet row; empty outside the table.
std::optional<int> sarnetLayoutOfRow(int row);
// Image size of a Sarnet layout (0..10, 13) or row.
std::optional<std::size_t> sarnetLayoutSize(int layout);
std::optional<std::size_t> sarnetRowSize(int row);
std::span<const LayoutRun> sarnetLayoutRuns();
// The layouts that exist, in table order.
std::span<const int> sarnetLayouts();

// Image -> MAIN for a row. With `keepCloudBlock` the 85 bytes of the cloud block of MAIN stay as
// they are (a file of another generation loaded onto a device that keeps its own cloud settings).
void sarnetImageToMain(int row, std::span<const std::uint8_t> image, ConfigStructureSarnet_MAIN& main,
                       bool keepCloudBlock = false);
// MAIN -> image for a row; `image` must be the row's size.
void sarnetMainToImage(int row, const ConfigStructureSarnet_MAIN& main, std::span<std::uint8_t> image);

// Jastel: row 0 -> C0 (814), rows 1 and 2 -> C1 (815).
std::optional<int> jastelLayoutOfRow(int row);
std::optional<std::size_t> jastelLayoutSize(int layout);
std::optional<std::size_t> jastelRowSize(int row);
std::span<const LayoutRun> jastelLayoutRuns();
void jastelImageToMain(int row, std::span<const std::uint8_t> image, ConfigStructureJastel_MAIN& main);
void jastelMainToImage(int row, const ConfigStructureJastel_MAIN& main, std::span<std::uint8_t> image);

const LayoutFamily& sarnetFamily();
