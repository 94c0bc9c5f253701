// Wizard section: the start-up wizard of the wireless panels.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::RfTool, 33, 33}, {T::RfTool, 37, 37},
    {T::WizardQuenta, 0, 146},
};

constexpr NamedText kNamedTexts[] = {
    {"Wireless Device Installation Succeeded"},
};

} // namespace

const SectionData kWizard{kRanges, {}, kNamedTexts};

} // namespace texts::sections
