#pragma once
// The Mavlet firmware versions: the version table (the row index is the layout index), the match
// of a version answer ("Mavlet 3.2.1") and the clock rules that follow from it.
#include "pages/common/ver.h"

#include <optional>
#include <string_view>

// clang-format off
inline constexpr Ver Vertions_mavlet[] = {
    // label       minor from  minor to  major
    {"01.00.xx",   0,          0,        1},
    {"02.00.xx",   0,          0,        2},
    {"03.00.xx",   0,          0,        3},
    {"03.01.xx",   1,          1,        3},
    {"03.02.xx",   2,          2,        3},
};
// clang-format on

inline constexpr int kMavletLayoutCount = 5;

// A matched version answer.
struct VerMavlet {
    int layout = -1;
    // fClockONifState: whether a modem that is merely on still withholds the clock command.
    bool clockOnIfState = true;
    // fClockIsEnabled as the match leaves it (true only for layout 0 below build 8).
    bool clockEnabled = false;
    // Only layout 0 below build 8 keeps the clock correction per day.
    bool clockCorrection = false;
};

// Empty when the answer's first three parts are not integers or no row matches.
std::optional<VerMavlet> VerMavletOf(std::string_view answer);

// The version text of a layout index ("03.02.xx"), "-unknown-" for any other.
std::string_view mavletVersionLabel(int layout);
