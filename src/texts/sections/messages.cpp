// Messages section: message boxes and status texts.
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 38, 39},    {T::Tool, 43, 43},    {T::Tool, 50, 55},    {T::Tool, 58, 58},
    {T::Tool, 107, 109},  {T::Tool, 133, 147},  {T::Tool, 152, 152},  {T::Tool, 154, 157},
    {T::Tool, 162, 163},  {T::Tool, 165, 166},  {T::Tool, 169, 170},  {T::Tool, 172, 207},
    {T::Tool, 212, 214},  {T::Tool, 224, 235},  {T::Tool, 244, 245},  {T::Tool, 259, 284},
    {T::Tool, 309, 310},  {T::Tool, 349, 349},
    {T::RfTool, 32, 32},  {T::RfTool, 40, 47},  {T::RfTool, 49, 61},  {T::RfTool, 71, 76},
    {T::Diagnostic, 0, 6}, {T::Diagnostic, 54, 56}, {T::Diagnostic, 82, 82}, {T::Diagnostic, 96, 96},
    {T::UDatabase, 0, 18}, {T::UDatabase, 21, 24}, {T::UDatabase, 30, 37},
    {T::Audio, 17, 22},
    {T::WolmerkTool, 49, 51},
};

constexpr TableText kTableTexts[] = {
    {T::Tool, 43, "It is necessary to restart device that the provided Server settings could take effect."},
    {T::Tool, 58, "Some of Controls is still in Edit Mode!"},
    {T::Tool, 140, "Please provide XX"},
    {T::Tool, 169, "System treats wireless devices as lost after -- of inactivity"},
    {T::Tool, 170, "-- must be at least 60 sek."},
    {T::Tool, 172, "Remote Connection Setup Wizard"},
    {T::Tool, 173, "Choose the device You are going to connect to remotely"},
    {T::Tool, 174, "Choose remote connection type"},
    {T::Tool, 175, "Before running remote connection, ensure that"},
    {T::Tool, 176, "SIM card is inserted into device"},
    {T::Tool, 177, "Default SMS password is changed to a new SMS password"},
    {T::Tool, 178, "User 1 phone number is provided"},
    {T::Tool, 179, "In case that device is going to run connection via GSM/GPRS Network, ensure that"},
    {T::Tool, 180, "Mobile internet service is enabled on the SIM card"},
    {T::Tool, 181, "APN, user name and password are set up for device (only if necessary)"},
    {T::Tool, 182, "To activate connection between device and remote server, send the following SMS text message to the device from a preset user phone number"},
    {T::Tool, 183, "If device has established a connection with remote server successfully, You will receive the corresponding SMS text message with device IMEI number. Enter this IMEI number to the section below"},
    {T::Tool, 184, "Connect to a remote server and wait for incoming connection from device to run remote configuration."},
    {T::Tool, 185, "SMS password"},
    {T::Tool, 186, "Device connects to remote server via GSM/GPRS Network"},
    {T::Tool, 187, "Device connects to remote server via ethernet communicator Crovan-ALARM. This option is available only if Crovan-ALARM is connected to device."},
    {T::Tool, 188, "Set-up and run TCP/IP Server on Tarvik"},
    {T::Tool, 189, "Configure the router of Your local IP network that the incoming connections would be forwarded to the specified port of Your computer"},
    {T::Tool, 190, "To activate the connection between device and Tarvik, send the following SMS text message to the device from a preset user phone number"},
    {T::Tool, 191, "Go to Remote Connection Management and wait for incoming connection from device to run remote configuration."},
    {T::Tool, 192, "Local port"},
    {T::Tool, 193, "Server Status"},
    {T::Tool, 194, "Device connects via GSM/GPRS Network"},
    {T::Tool, 195, "Device connects via ethernet communicator Crovan-ALARM. This option is available only if Crovan-ALARM is connected to device."},
    {T::Tool, 196, "Provide the IP address of ethernet communicator Crovan-ALARM"},
    {T::Tool, 197, "Connect to ethernet communicator Crovan-ALARM and wait for incoming connection from device to run remote configuration."},
    {T::Tool, 198, "Run"},
    {T::Tool, 199, "Can not connect to remote server: IMEI number is not provided."},
    {T::Tool, 200, "It is necessary to run Tarvik as a server before proceeding."},
    {T::Tool, 201, "Can not connect to LAN server: IP address is not provided."},
    {T::Tool, 202, "In case Crovan-ALARM is connected not in the local IP Network, TCP/IP Port 5000 is forwarded on the router"},
    {T::Tool, 203, "Specified connection type is available only if Crovan-ALARM is connected to device"},
    {T::Tool, 204, "Remote Connection with Tarvik is not available for [0]"},
    {T::Tool, 205, "Remote Connection with Tarvik is available only for [0] version [1] and up"},
    {T::Tool, 206, "Can not proceed: Server mode is already running."},
    {T::Tool, 207, "Can not proceed: Connection to remote server is already established."},
    {T::Tool, 212, "Can not connect to remote server: no internet connection"},
    {T::Tool, 213, "Can not run TCP/IP server: no internet connection"},
    {T::Tool, 214, "Can not connect to LAN server: no internet connection"},
    {T::Tool, 281, "Warning"},
    {T::Tool, 283, "Can not proceed: Unsaved changes in configuration"},
    {T::Tool, 284, "Can not proceed: device configuration is not loaded yet"},
    {T::Tool, 310, "Not Working", "not_working_str"},

    {T::RfTool, 59, "min."},
    {T::RfTool, 60, "sec."},

    {T::Diagnostic, 0, "Diagnostic Tool launched successfully."},
    {T::Diagnostic, 1, "Diagnostic Tool reloaded."},
    {T::Diagnostic, 2, "Please select preferred section for real-time diagnostic."},
    {T::Diagnostic, 3, "Failed. Please try again later."},
    {T::Diagnostic, 6, "-unknown format-"},
    {T::Diagnostic, 54, "No Temperature sensor is added."},
    {T::Diagnostic, 55, "Turn ON"},
    {T::Diagnostic, 56, "Turn OFF"},
    {T::Diagnostic, 82, "No Faults detected."},
    {T::Diagnostic, 96, "No device is currently connected."},
};

constexpr NamedText kNamedTexts[] = {
    {"Log File is not found.", "logFileNotFound_str"},
    {"Log File Clear Error.", "LogClearErr_str"},
    {"Log File is empty.", "logFileEmpty_str"},
    {"Not available for Remote Configuration.", "notAvailableForGPRS_str"},
    {"Comunication with Board Not Set! Check connection.", "CoNotSetMsg_str"},
    {"Failed to proceed command", "failedToProceed_str"},
    {"Write Error: Please try again later or restart device.", "writeErrTryAgainLater_str"},
    {"Config structure is corrupted", "corruptedStructure_str"},
    {"Device is currently busy. Please try again later in 1-2 minutes.", "deviceBusy_str"},
    {"Version Not supported!!!", "VerNotsupportedMsg_str"},
    {"It is necessarry to use 4-digit XX.", "necessary4digitPass_str"},
    {"Specified Zone name is restricted (Zone: XX). Please choose another.", "zoneNameRestricted_str"},
    {"Specified Tamper name is restricted (Zone: XX). Please choose another.", "tamperNameRestricted_str"},
    {"Specified Output name is restricted (Output: XX). Please choose another.", "outputNameRestricted_str"},
    {"It is necessarry to use 4-digit Unit ID.", "necessary4digitUnitId_str"},
    {"Write Error: Repeating keyboard codes.", "repeatingKeyboardPass_str"},
    {"Please enter Server IP to operate with Monitoring Station via IP communication.", "enterServerIpForMS_str"},
    {"Please enter at least 1 phone number to operate with Monitoring Station via GSM communication.", "enterphoneGSMForMS_str"},
    {"Provided value is corrupted.", "valueCorrupted_str"},
    {"Config is corrupted. Please try again.", "ConfigCorrupted_str"},
    {"Provided value is not in correct format.", "valueNotCorrect_str"},
    {"Provided value is out of range.", "valueOutOfRange_str"},
    {"Provided duration is corrupted", "providedDurationErr_str"},
    {"File version.ini not found! Check connection.", "VerIniNotFoundMsg_str"},
    {"File version.ini Corrupted!", "FileVerIniCorupptedMsg_str"},
    {"File Sys.cfg not found! Check connection.", "SysCfgNotSupportedMsg_str"},
    // language naming (manager tool)
    {"No slots for new language - Max 18 languages is available."},
    {"Please provide language name to proceed."},
};

} // namespace

const SectionData kMessages{kRanges, kTableTexts, kNamedTexts};

} // namespace texts::sections
