#pragma once
// The Korvin firmware versions: the version table and the match of a version answer
// ("Korvin 2.0.3") to a layout index.
#include "pages/common/ver.h"

#include <cstdint>
#include <optional>
#include <string_view>

// One row per firmware generation; row 2 uses layout 1.
struct VerKorvin {
    int row;
    int layout;
};

// clang-format off
inline constexpr Ver Vertions_korvin[] = {
    // label       minor from  minor to  major
    {"01.00.xx",   0,          0,        1},
    {"01.01.xx",   1,          1,        1},
    {"02.00.xx",   0,          0,        2},
};
// clang-format on

inline constexpr int kKorvinLayoutCount = 2;

// The version text after the first blank of the answer, CR and LF cut off.
std::string_view korvinVersionText(std::string_view answer);

// Major, minor and build of a device window's version answer ("Korvin 2.0.3", "Mavlet 3.2.1");
// empty when the first three parts after the blank are not all integers.
struct DevWindowVersion {
    std::uint32_t major = 0, minor = 0, build = 0;
};
std::optional<DevWindowVersion> devWindowVersionOf(std::string_view answer);

// The row and layout of a version answer; empty when the first three parts after the blank are
// not all integers or no row matches.
std::optional<VerKorvin> VerKorvinOf(std::string_view answer);
