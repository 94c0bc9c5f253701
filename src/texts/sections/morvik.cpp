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
    // tab pages of the alarm-panel pages
    {"Voice Calls", "voiceCalls_str"},
    {"Talvane Main Settings"},
    {"Management"},
    {"Codes"},
    {"Faults"},
    {"Notifications"},
    {"System Arm/Disarm Notifications"},
    {"Time Synchronization"},
    {"Event Log"},
    {"Zones"},
    {"On Board"},
    {"Belvun Module"},
    {"Module (1)"},
    {"Module (2)"},
    {"Wireless Devices"},
    {"Keyboards"},
    {"Keyboard1"},
    {"Keyboard2"},
    {"Keyboard3"},
    {"Keyboard4"},
    {"Virtual Zones"},
    {"PGM Outputs"},
    {"MS Settings"},
    {"IP Server1"},
    {"IP Server2"},
    {"IP Server3"},
    {"Server Settings"},
    {"Communication Settings"},
    {"Settings"},
    {"SIA IP Settings"},
    {"Communication"},
    {"Monitoring Station Settings"},
    {"GSM"},
    {"PSTN"},
    {"CSD"},
    {"Data Messages"},
    {"CID Events Log"},
    {"Server 1 Events Log"},
    {"Server 2 Events Log"},
    {"Server 3 Events Log"},
    {"Control / Scheduler"},
    {"Control Options"},
    {"Scheduler"},
    {"Additional Conditions"},
    {"Thermostat Options"},
    {"System Control"},
    {"Wireless Device Management"},
    {"Peripheral Devices"},
    {"Keyboard 1"},
    {"Keyboard 2"},
    {"Keyboard 3"},
    {"Keyboard 4"},
    {"Tilvor/Sulmer Keypads"},
    {"Rentol Keypads"},
    {"Sirens"},
    {"Wireless Key-fobs"},
    {"Wireless PIR Sensors"},
    {"Temperature Sensors"},
    {"iButton Keys"},
    {"Wireless Smoke Sensors"},
    {"Wireless Repeaters"},
    {"Wireless Expansion Module"},
    {"Wireless Camera"},
    {"Light Sensors"},
    {"System"},
    {"Plumet"},
    {"GPRS Settings"},
    {"LAN Settings"},
    {"Connection"},
    {"Audio Files"},
    // controls and hints of the Morvik page
    {"Show"},
    {"IMEI"},
    {"<>"},
    {"+"},
    {"Tel Number"},
    {"Only international phone number format is allowed: +[international code][phone number], e.g. +4417091111111 for UK citizens"},
    {"Phone numbers must be entered in international format, starting with '+' or '00' (e.g. '+4417091111111' or '004417091111111' for UK citizens), or in local format (e.g. '017091111111' or '17091111111')"},
    {"National phone number format is supported only by specified device firmwares. Please ensure that You are receiving any SMS response from device!"},
};

} // namespace

const SectionData kMorvik{kRanges, kTableTexts, kNamedTexts};

} // namespace texts::sections
