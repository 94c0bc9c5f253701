// Zerkin section: the Zerkin page's own controls and texts on the communicator tabs, and the
// Yarlo and Zerkin controls added after the Wendar section was full.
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
    // Yarlo and Zerkin controls of the communicator tabs (the Wendar section is full)
    {"DSC PC585-1565-5010"},
    {"Use Time Stamp"},
    {"Get Log"},
    {"Clear Log"},
    {"GSM Level"},
    {"User Call Settings"},
    {"Proceed Calls to Panel"},
    {"Smart PSTN Detection Settings"},
    {"Inactive"},
    {"Check PSTN Line Tone"},
    {"Check PSTN Line KissOff"},
    {"Check for # symbols"},
    {"PSTN Voltage Detection"},
    {"MIN Voltage (V)"},
    {"MAX Voltage (V)"},
    {"Duration (sec.)"},
};

} // namespace

const SectionData kZerkin{{}, {}, kNamedTexts};

} // namespace texts::sections
