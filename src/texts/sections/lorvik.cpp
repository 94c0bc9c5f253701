// Lorvik section: the Lorvik and Dustan pages.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 153, 153}, {T::Tool, 312, 313},
    {T::Audio, 1, 3},    {T::Audio, 5, 16},
};

constexpr NamedText kNamedTexts[] = {
    // tab pages of the Gandor, Lorvik and Dustan pages
    {"Gandor Main Settings"},
    {"Inputs"},
    {"Input1"},
    {"Input2"},
    {"Input3"},
    {"Input4"},
    {"Input5"},
    {"Output1 Control"},
    {"Output Control via Call"},
    {"Output Control via SMS"},
    {"Output Control using Scheduler"},
    {"Output2 Control"},
    {"Alarm Event"},
    {"System Settings"},
    {"Counter Settings"},
    {"Asset"},
    {"GPRS"},
    {"Events Log"},
};

} // namespace

const SectionData kLorvik{kRanges, {}, kNamedTexts};

} // namespace texts::sections
