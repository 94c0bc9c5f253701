#pragma once
// The Velmora layouts 0-10 and the Sokira layouts 0-3: sizes, run tables, trailers and the copy
// between an image and MAIN.
#include "pages/common/layout_engine.h"
#include "pages/wireless_panels/sokira_main.h"
#include "pages/wireless_panels/velmora_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kWirelessMarker = 0xAA553322u;
inline constexpr int kVelmoraLayoutCount = 11;
inline constexpr int kSokiraLayoutCount = 4;

// Velmora images have no CRC: marker only.
const LayoutFamily& velmoraFamily();
// Sokira: CRC at size-6 in layout 0, CRC and two gap bytes before the marker from layout 1.
const LayoutFamily& sokiraFamily(int layout);

// Image size of a layout index; empty outside the table.
std::optional<std::size_t> velmoraLayoutSize(int layout);
std::optional<std::size_t> sokiraLayoutSize(int layout);

std::span<const LayoutRun> velmoraLayoutRuns();
std::span<const LayoutRun> sokiraLayoutRuns();

// Image -> MAIN for a layout (fields the layout lacks keep their value; the marker, and for the
// Sokira the stored CRC, take the image's). The caller checks the trailer first.
void velmoraImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Velmora& main,
                        const ElementFilter& filter = {});
void sokiraImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Sokira& main,
                       const ElementFilter& filter = {});

// MAIN -> image; `image` must be the layout's size. Gaps are zero; the trailer is written.
void velmoraMainToImage(int layout, const ConfigStructureMAIN_Velmora& main, std::span<std::uint8_t> image);
void sokiraMainToImage(int layout, const ConfigStructureMAIN_Sokira& main, std::span<std::uint8_t> image);
