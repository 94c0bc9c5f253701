#pragma once
// The Lorvik layouts L1..L6 (index 0..5) and Dustan layouts D1..D4 (index 0..3): sizes, runs and
// the copy between an image and MAIN. Every image ends with the marker 0xAA553302; a 16-bit CRC
// field stands before it. L1..L4 and D1 carry that field as data; L5, L6 and D2..D4 hold the
// CRC-16/ARC of the bytes before it (L6, D3 at size - 6; L5, D2, D4 at size - 8 with two zero
// bytes before the marker).
#include "pages/common/layout_engine.h"
#include "pages/gsm_controllers/lorvik_main.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kLorvikMarker = 0xAA553302u;
inline constexpr int kLorvikRowCount = 6;
inline constexpr int kDustanRowCount = 5;

// Lorvik rows are their layouts; Dustan rows 3 and 4 share D4.
std::optional<int> dustanLayoutOfRow(int row);
std::optional<std::size_t> lorvikLayoutSize(int layout);
std::optional<std::size_t> dustanLayoutSize(int layout);
std::optional<std::size_t> lorvikRowSize(int row);
std::optional<std::size_t> dustanRowSize(int row);

std::span<const LayoutRun> lorvikLayoutRuns();
std::span<const LayoutRun> dustanLayoutRuns();
// The trailer of a layout (with or without a CRC the tool computes).
const LayoutFamily& lorvikFamily(int layout);
const LayoutFamily& dustanFamily(int layout);

// Image -> MAIN of a layout. With `keepPhoneFormat` the phone-number format byte stays as MAIN has
// it (a configuration file being loaded). On the CRC layouts MAIN's CRC becomes the value computed
// over the image; elsewhere the field is copied.
void lorvikImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureLorvik_MAIN& main,
                       bool keepPhoneFormat = false);
void dustanImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureDustan_MAIN& main,
                       bool keepPhoneFormat = false);
// MAIN -> image of a layout; `image` must be the layout's size. The CRC is computed where the
// layout has one.
void lorvikMainToImage(int layout, const ConfigStructureLorvik_MAIN& main, std::span<std::uint8_t> image);
void dustanMainToImage(int layout, const ConfigStructureDustan_MAIN& main, std::span<std::uint8_t> image);
