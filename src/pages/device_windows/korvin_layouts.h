#pragma once
// The Korvin layouts: 0 (460 bytes, users 1 and 2 only: everything from offset 112 of layout 1
// lies 80 bytes lower) and 1 (540 bytes, the MAIN structure itself). Trailer: CRC-16/ARC of
// [0, size - 8) at size - 8, its complement at size - 6, marker 0x1A158804 at size - 4.
#include "pages/common/layout_engine.h"
#include "pages/device_windows/korvin_main.h"

#include <optional>
#include <span>

inline constexpr std::uint32_t kKorvinMarker = 0x1A158804u;

const LayoutFamily& korvinFamily();
std::span<const LayoutRun> korvinLayoutRuns();
// 460 or 540; empty for another index.
std::optional<int> korvinLayoutSize(int layout);

// Why an image was not taken.
enum class KorvinImageCheck { Ok, WrongSize, Corrupted };

// Image -> MAIN (UploadConfigToStructC0/C1 by layout), after the size and trailer checks; a refused image leaves MAIN as it was.
// `size` is the image's announced size (the layout's size is expected).
KorvinImageCheck UploadConfigToStruct(int layout, std::span<const std::uint8_t> image, ConfigKorvin& main);

// MAIN -> image (GetFromStructToConfigC0/C1 by layout) of the layout's size (uncovered bytes zero, trailer written); its size, 0 for
// an unknown layout or a buffer too small.
int GetFromStructToConfig(int layout, const ConfigKorvin& main, std::span<std::uint8_t> image);
