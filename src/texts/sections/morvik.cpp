// Morvik section: the Morvik and Talvane pages.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 19, 37},    {T::Tool, 40, 40},    {T::Tool, 44, 44},    {T::Tool, 46, 46},
    {T::Tool, 56, 57},    {T::Tool, 99, 106},   {T::Tool, 131, 132},  {T::Tool, 168, 168},
    {T::Tool, 215, 220},  {T::Tool, 247, 248},  {T::Tool, 296, 307},  {T::Tool, 321, 326},
    {T::Tool, 328, 342},  {T::Tool, 350, 353},
    {T::Audio, 0, 0},     {T::Audio, 4, 4},     {T::Audio, 23, 23},
    {T::WolmerkTool, 24, 48}, {T::WolmerkTool, 54, 57},
};

constexpr TableText kTableTexts[] = {
    {T::Tool, 56, "Communication Bus Failed"},
    {T::Tool, 247, "PULSE ON"},
    {T::Tool, 248, "PULSE OFF"},
    {T::Tool, 350, "Communication to MS Failed"},
};

constexpr NamedText kNamedTexts[] = {
    {"New Temperature sensor is added successfully.", "tempSensAddSuccess_str"},
    {"Failed to add new temperature sensor.", "tempSensAddFailed_str"},
    {"No temperature sensor added yet.", "noTempSensorAdded_str"},
    {"Temperature range is between -55 C and 125 C.", "tempRange_str"},
    {"Device name can not start with a digit.", "nameNotStartDigit_str"},
    {"Please select specified temperature sensor to proceed.", "selectSensToProceed_str"},
    {"No corrections is made.", "noCorrectionsIsMade_str"},
};

} // namespace

const SectionData kMorvik{kRanges, kTableTexts, kNamedTexts};

} // namespace texts::sections
