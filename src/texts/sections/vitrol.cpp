// Vitrol section: the Vitrol, Sarnet/Pemalo and Jastel pages and the users database.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 47, 47},
    {T::UDatabase, 19, 20}, {T::UDatabase, 25, 29},
};

constexpr NamedText kNamedTexts[] = {
    {"Can not add new iButton key", "canNotAddKey_str"},
    {"Please select iButton key.", "selectKey_str"},
    {"Modem Ready", "modemReady_str"},
    // tab pages of the controller pages
    {"Vitrol Main Settings"},
    {"Users Database"},
    {"Inputs / Outputs Control"},
    {"Output Schedulers"},
    {"Cloud Services"},
    {"Device Database: CONNECTED"},
    // the controllers' answer parsers and pre-write check
    {"Error!! Wrong Tarvik selection for connected device."},
    {"It is necessary to change default 4-digit SMS password."},
    {"Device clock is not set!!"},
    {"Please update the device clock:"},
    {"Time Options"},
    {"Skip"},
};

} // namespace

const SectionData kVitrol{kRanges, {}, kNamedTexts};

} // namespace texts::sections
