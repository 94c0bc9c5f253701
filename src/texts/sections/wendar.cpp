// Wendar section: the communicator pages (Ubrel, Wendar, Yarlo, Zerkin).
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 59, 98}, {T::Tool, 160, 161}, {T::Tool, 289, 292}, {T::Tool, 354, 410},
};

constexpr TableText kTableTexts[] = {
    {T::Tool, 75, "Output Control"},
    {T::Tool, 76, "Tel.Line Lost"},
    {T::Tool, 77, "Tel.Line Restored"},
    {T::Tool, 78, "GSM Lost"},
    {T::Tool, 79, "GSM Restored"},
    {T::Tool, 80, "User1 Calls"},
    {T::Tool, 81, "User2 Calls"},
    {T::Tool, 82, "User3 Calls"},
    {T::Tool, 83, "Zone Violated"},
    {T::Tool, 84, "Zone Restored"},
    {T::Tool, 98, "Not supported"},
    {T::Tool, 160, "via Ethernet"},
    {T::Tool, 161, "via GPRS"},
    {T::Tool, 289, "GPRS Data Link Lost"},
    {T::Tool, 290, "GPRS Data Link Restored"},
    {T::Tool, 291, "Ethernet Data Link Lost"},
    {T::Tool, 292, "Ethernet Data Link Restored"},
    // Contact ID system events by id (getCidTextByCode)
    {T::Tool, 354, "Open by user"},
    {T::Tool, 355, "Keyswitch open"},
    {T::Tool, 356, "Autoarming"},
    {T::Tool, 357, "Late to close"},
    {T::Tool, 358, "Partial arm"},
    {T::Tool, 359, "Quick arming"},
    {T::Tool, 360, "Remote arm/disarm"},
    {T::Tool, 361, "Cancel"},
    {T::Tool, 362, "Auto-arming cancellation"},
    {T::Tool, 363, "Zone bypass"},
    {T::Tool, 364, "Burglary alarm"},
    {T::Tool, 365, "Fire alarm"},
    {T::Tool, 366, "Panic alarm"},
    {T::Tool, 367, "Medical alarm"},
    {T::Tool, 368, "Panic3"},
    {T::Tool, 369, "Recent closing"},
    {T::Tool, 370, "Duress alarm"},
    {T::Tool, 371, "Sensor tamper"},
    {T::Tool, 372, "TLM trouble"},
    {T::Tool, 373, "AC loss"},
    {T::Tool, 374, "Battery test failure"},
    {T::Tool, 375, "System trouble"},
    {T::Tool, 376, "Bell"},
    {T::Tool, 377, "Clock lost"},
    {T::Tool, 378, "Fire trouble"},
    {T::Tool, 379, "Fail to communicate"},
    {T::Tool, 380, "RF jamming"},
    {T::Tool, 381, "Radio transmitter disabled"},
    {T::Tool, 382, "Expansion module failure"},
    {T::Tool, 383, "Periodic test report"},
    {T::Tool, 384, "System shutdown"},
    {T::Tool, 385, "Clock programmed"},
    {T::Tool, 386, "Program mode Entry"},
    {T::Tool, 387, "Program mode Exit"},
    {T::Tool, 388, "Remote program succes"},
    {T::Tool, 389, "Access denied"},
    {T::Tool, 390, "Early to open"},
    {T::Tool, 391, "RF transmitter low battery"},
    {T::Tool, 392, "Loss of supervision"},
    {T::Tool, 393, "Expansion module tamper"},
    {T::Tool, 394, "Police code"},
    {T::Tool, 395, "Group bypass"},
    {T::Tool, 396, "System inactivity"},
};

constexpr NamedText kNamedTexts[] = {
    {"Normal", "normalWendar_str"},
    {"Reports Tel.Line Loss", "reportsTelLoss_str"},
    {"Corrupted 'Account' number: Must be 4-digit value.", "corruptedAccountId_str"},
    {"By Communication Method", "byComMethod_str"},
    {"Report GSM Loss", "reportGSMloss_str"},
    // tab pages of the communicator pages
    {"System Parameters"},
    {"Security Panel Settings"},
    {"System Event Timing Settings"},
    {"Voice Calls Settings"},
    {"Data Link Test"},
    {"Messaging Settings"},
    {"SMS Settings"},
    {"Keypad/Serial Interface Settings"},
    {"IP / CSD Settings"},
    {"IP Settings"},
    {"IP 1"},
    {"IP 2"},
    {"IP 3"},
    {"CSD Settings"},
    {"Inputs / Outputs"},
    {"General Settings"},
    {"Input Settings"},
    {"Output Settings"},
    {"Call Settings"},
    {"Wendar Connection  "},
    {"Developing"},
    // communicator answers, files and validation
    {"not available yet."},
    {"Output-control rules"},
    {"Unable to load config."},
    {"Crovan will restart shortly because LAN Settings was modified."},
    {"Failed to write configuration to device."},
    {"Error: Can not write log to file. Reason: "},
    {"Corrupted CID Message format."},
    {"Corrupted SIA IP Encryption key format."},
    {"Can not upload .cfg file. It does not support the connected device.  "},
};

} // namespace

const SectionData kWendar{kRanges, kTableTexts, kNamedTexts};

} // namespace texts::sections
