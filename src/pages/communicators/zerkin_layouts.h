#pragma once
// The Zerkin whole images: v1 (layout indexes 0, 1; 5,240 bytes), v2 (index 2; 5,248) and v3
// (indexes 3, 4, and v5 for index 5 in the same format; 5,192), copied to and from MAIN by one
// table of blocks.
#include "pages/common/layout_engine.h"
#include "pages/communicators/zerkin_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kZerkinMarker = 0x1A158804u;
inline constexpr int kZerkinLayoutCount = 6;

// The image formats the blocks are laid out in (the layout engine's layout numbers).
enum ZerkinImage : int { kZerkinV1 = 0, kZerkinV2 = 1, kZerkinV3 = 2 };

const LayoutFamily& zerkinFamily();

// The image format and size of a layout index; empty outside 0..5.
std::optional<int> zerkinImageOf(int layoutIndex);
std::optional<std::size_t> zerkinLayoutSize(int layoutIndex);

std::span<const LayoutRun> zerkinLayoutRuns();

// Image -> MAIN for the layout index (blocks the image lacks keep their value).
void zerkinImageToMain(int layoutIndex, std::span<const std::uint8_t> image, CIDMsgObjZerkin_MAIN& main);

// MAIN -> a fresh image of the index's size (uncovered bytes 0, the marker last); the size, 0
// outside 0..5 or when `out` is too small.
std::size_t zerkinMainToImage(int layoutIndex, const CIDMsgObjZerkin_MAIN& main, std::span<std::uint8_t> out);
