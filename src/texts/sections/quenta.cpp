// Quenta section: the wireless alarm-panel pages.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 167, 167},  {T::Tool, 171, 171},  {T::Tool, 236, 243},  {T::Tool, 246, 246},
    {T::Tool, 255, 258},  {T::Tool, 314, 314},  {T::Tool, 316, 320},  {T::Tool, 343, 348},
    {T::Tool, 411, 411},
    {T::WolmerkTool, 0, 23}, {T::WolmerkTool, 52, 53},
};

constexpr TableText kTableTexts[] = {
    {T::Tool, 167, "User Code"},
    {T::Tool, 171, "Report"},
    {T::Tool, 238, "Parallel data transfer"},
    {T::Tool, 239, "IP Server"},
    {T::Tool, 240, "Wireless Signal Loss"},
    {T::Tool, 241, "Auto Bypass"},
    {T::Tool, 242, "Enable Service Mode"},
    {T::Tool, 246, "Instant Silent"},
    {T::Tool, 255, "OPEN/CLOSE Automatically"},
    {T::Tool, 256, "OPEN/CLOSE in STAY mode"},
    {T::Tool, 257, "Partial Arm"},
    {T::Tool, 258, "Arm in STAY mode"},
    {T::Tool, 314, "Jammer Detected"},
    {T::Tool, 343, "Jammer Detected"},
    {T::Tool, 344, "Jammer Restore"},
    {T::Tool, 345, "Wireless Connection Fault"},
    {T::Tool, 346, "Incomming SMS Forwarding"},
    {T::Tool, 347, "Critical CO Level"},
    {T::Tool, 348, "Wireless Socket Signal Lost/Restore"},
    {T::Tool, 411, "Testing Smoke Detector"},
};

constexpr NamedText kNamedTexts[] = {
    {"Zone Bypassed/Activated", "zoneBypass_str"},
    {"No additional settings for specified wireless device.", "noAdditionalSettings_str"},
    {"Send SMS to User#", "sendSmstoUser_str"},
    {"No data / Corrupted", "noDataCorruptedSokira_str"},
    {"SENT", "sent_str"},
    {"NOT SENT", "notSent_str"},
    {"Disabled", "disabledTemp_str"},
    // tab pages of the wireless-panel pages
    {"Failed to Arm", "unableToArmSokira_str"},
    {"Quenta Main Settings"},
    {"Advanced"},
    {"Temperature Sensor"},
    {"Wireless Keyboards"},
    {"CID Event Log"},
    // manager tool window (its message texts are in the messages section)
    {"Devices"}, {"Main Devices"}, {"Other Devices / Modules"}, {"Modules"},
    {"OBSOLETE"}, {"Auto Updater/Installer Settings"}, {"Remote Configuration Settings"},
    {"Visible Languages in Tarvik"}, {"Header Image"}, {"Also:"}, {"Text Editor"}, {"Help Section"},
    {"Save Settings"}, {"Restore Default"}, {"Generate necessarry files"},
    {"Remote Configuration Enabled"}, {"with Navro brand"}, {"without Navro brand"},
    {"Create New..."}, {"Edit Names..."}, {"View Text Editor..."}, {"Change Device Names..."},
    {"Upload New Help Files..."}, {"Help Section Enabled"}, {"Open For Editing..."},
    {"Save Corrections"}, {"   Quick Preview"}, {"Load from File..."}, {"Create New Language..."},
    {"Default Text"}, {"Editor"}, {"Update folder:"}, {"Release date:"}, {"Relay server:"},
    {"Help version:"}, {"Help release date:"}, {"Language:"}, {"Test update folder"}, {"Browse..."},
    {"Preview"}, {"Quick Start Guides"}, {"main"}, {"messages"}, {"Help Files"}, {"Data Files"},
};

} // namespace

const SectionData kQuenta{kRanges, kTableTexts, kNamedTexts};

} // namespace texts::sections
