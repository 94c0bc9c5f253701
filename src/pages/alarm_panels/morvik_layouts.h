#pragma once
// The Morvik firmware layouts: sizes, the table of runs, and the copy between an image and MAIN.
#include "pages/alarm_panels/morvik_main.h"
#include "pages/common/layout_engine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

inline constexpr std::uint32_t kMorvikMarker = 0xAA553322u;
inline constexpr LayoutFamily kMorvikFamily{kMorvikMarker};
inline constexpr int kMorvikLayoutCount = 19;  // indexes 0..18 of the version table
// The 7.9 audio variant keeps layout index 7 in the record; inside the table it has a row of its own.
inline constexpr int kMorvikAudioLayout = 19;

// Image size of a layout (kMorvikAudioLayout included); empty for index 10 and out-of-range values.
std::optional<std::size_t> morvikLayoutSize(int layout);

// The table layout for a record's layout index and audio flag: the audio variant has only index 7.
std::optional<int> morvikTableLayout(int layoutIndex, bool audioVariant);

// Name of the copy pair of a layout ("", "2", ... "14", "_Audio"), for logs.
std::string_view morvikCopySuffix(int layout);

std::span<const LayoutRun> morvikLayoutRuns();

// Image -> MAIN for a table layout. With `keepWireless` the wireless device records are not copied
// and MAIN's zone and output records assigned to a wireless device keep their values.
void morvikImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Morvik& main,
                       bool keepWireless = false);

// MAIN -> image for a table layout; `image` must be the layout's size. Uncovered bytes are zero.
void morvikMainToImage(int layout, const ConfigStructureMAIN_Morvik& main, std::span<std::uint8_t> image);

// Non-empty wireless device records (first id byte not 00) of a layout image.
int morvikWirelessCount(int layout, std::span<const std::uint8_t> image);
