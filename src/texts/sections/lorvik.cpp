// Lorvik section: the Lorvik and Dustan pages.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 153, 153}, {T::Tool, 312, 313},
    {T::Audio, 1, 3},    {T::Audio, 5, 16},
};

} // namespace

const SectionData kLorvik{kRanges, {}, {}};

} // namespace texts::sections
