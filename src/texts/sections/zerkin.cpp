// Zerkin section: the Zerkin page's own controls and texts on the communicator tabs.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

constexpr NamedText kNamedTexts[] = {
    {"Tamper Input"},
    {"Tamper Alarm Enabled"},
    {"Alarm Event Text"},
    {"Tamper Restore Enabled"},
    {"Restore Event Text"},
    {"Tamper Data Report Enabled"},
    {"Event"},
    {"Partition"},
    {"User"},
    {"Retry after Delay"},
    {"Primary"},
    {"Backup1"},
    {"Backup2"},
    {"Delay after last communication attempt (min.)"},
    {"Allow remote configuration from any phone number"},
    {"SIA IP Protocol Version"},
    {"ANSI/SIA DC-09-2013"},
    {"ANSI/SIA DC-09-2007"},
    {"2G/3G"},
    {"Failed to convert Hex to Text: value contains invalid characters."},
};

} // namespace

const SectionData kZerkin{{}, {}, kNamedTexts};

} // namespace texts::sections
