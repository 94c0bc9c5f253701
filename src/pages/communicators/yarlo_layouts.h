#pragma once
// The twenty Yarlo layout indexes: sizes, the one table of blocks every layout is copied by, and
// the copy between an image and MAIN in both directions.
#include "pages/common/layout_engine.h"
#include "pages/communicators/yarlo_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kYarloMarker = 0x1A158804u;
inline constexpr int kYarloLayoutCount = 20;

const LayoutFamily& yarloFamily();

// Image size of a layout index; empty outside 0..19.
std::optional<std::size_t> yarloLayoutSize(int layout);

std::span<const LayoutRun> yarloLayoutRuns();

// Image -> MAIN (every block the layout has; fields it lacks keep their value).
void yarloImageToMain(int layout, std::span<const std::uint8_t> image, CIDMsgObjYarlo_MAIN& main);

// MAIN -> image of the layout's size (uncovered bytes 0, the marker last); the size, 0 outside 0..19.
std::size_t yarloMainToImage(int layout, const CIDMsgObjYarlo_MAIN& main, std::span<std::uint8_t> out);
