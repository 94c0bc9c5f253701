#include "core/page_state_table.h"

#include <algorithm>
#include <array>

namespace {

using C = PageStateCode;
using W = WindowEffect;
using E = StateEffect;

// code, text, suffix, window, progress, effect, keep start-page message, skip connection log
constexpr PageStateRow kRows[] = {
    {C::WritingSettings, "Writing Settings...", nullptr, W::Leave, true, E::None, false, false},
    {C::WriteOk, "Write OK", nullptr, W::Idle, false, E::WriteOk, false, false},
    {C::ReadingSettings, "Reading Settings...", nullptr, W::Busy, true, E::None, false, false},
    {C::ReadOk, "Read OK", nullptr, W::AfterRead, false, E::ReadOk, false, false},
    {C::WriteError, "Write ERROR", nullptr, W::Idle, false, E::WriteError, false, false},
    {C::NoResponse, "No response received!", nullptr, W::Idle, false, E::None, false, false},
    {C::AddingWireless, "Adding Wireless device ...", nullptr, W::Leave, false, E::None, false, false},
    {C::RemovingWireless, "Removing Wireless device ...", nullptr, W::Leave, false, E::None, false, false},
    {C::InstallFailed, "Installation failed. Please try again.", nullptr, W::Idle, false, E::RfAddFailed, false, false},
    {C::WirelessAdded, "Wireless device is added successfully", nullptr, W::Idle, false, E::RfAdded, false, false},
    {C::WirelessRemoved, "Wireless device is removed successfully", nullptr, W::Idle, false, E::RfRemoved, false, false},
    {C::UninstallFailed, "Unable to uninstall. Please try again.", nullptr, W::Idle, false, E::RfRemoveFailed, false, false},
    {C::Dashes, "--", nullptr, W::Leave, false, E::None, false, false},
    {C::ClockSet, "Clock is set.", nullptr, W::Idle, false, E::ClockSet, false, false},
    {C::ReadingDatabase, "Reading Database...", nullptr, W::Leave, true, E::None, false, false},
    {C::LogClearOk, "Log File Clear OK", nullptr, W::Idle, false, E::None, false, false},
    {C::Abandoned, "--", nullptr, W::Idle, false, E::None, false, false},
    {C::ReadError, "Read ERROR", nullptr, W::Idle, false, E::ReadError, false, false},
    {C::CfgSaved, "File .cfg is created successfully. ", nullptr, W::Leave, false, E::None, true, false},
    {C::CfgLoaded, "File .cfg is uploaded successfully. ", nullptr, W::Leave, false, E::CfgLoaded, false, false},
    {C::DatabaseReadOk, "Database Read OK", nullptr, W::Idle, false, E::None, false, false},
    {C::DatabaseWriteOk, "Database Write OK", nullptr, W::Idle, false, E::None, false, false},
    {C::SaveOk, "Save OK.", nullptr, W::Idle, false, E::None, false, false},
    {C::DatabaseFromFile, "Database is uploaded from file.", nullptr, W::Idle, false, E::None, false, false},
    {C::ResettingToDefault, "Reset To Default ...", nullptr, W::Leave, false, E::None, false, false},
    {C::RereadAfterAdd, nullptr, nullptr, W::Leave, false, E::RereadAfterAdd, false, false},
    {C::RereadAfterRemove, nullptr, nullptr, W::Leave, false, E::RereadAfterRemove, false, false},
    {C::ClearingLog, "Clearing Log File...", nullptr, W::Busy, false, E::None, false, false},
    {C::LogClearError, "Log File Clear Error.", nullptr, W::Idle, false, E::None, false, false},
    {C::SettingClock, "Setting system clock...", nullptr, W::Leave, false, E::None, false, false},
    {C::SetClockError, "Set clock ERROR.", nullptr, W::Idle, false, E::SetClockError, false, false},
    {C::CheckingAudio, "Checking Audio files...", nullptr, W::Leave, false, E::None, false, false},
    {C::AudioReadOk, "Read OK", nullptr, W::Idle, false, E::None, false, false},
    {C::AudioFileReadOk, "Audio File Read OK", nullptr, W::Idle, false, E::None, false, false},
    {C::WritingAudio, "Writing Audio File...", nullptr, W::Leave, true, E::None, false, false},
    {C::DeletingAudio, "Deleting Audio File...", nullptr, W::Leave, true, E::None, false, false},
    {C::AudioWriteOk, "Audio File Write OK", nullptr, W::Idle, false, E::None, false, false},
    {C::AudioDeleteOk, "Audio File Delete OK", nullptr, W::Idle, false, E::None, false, false},
    {C::AudioWriteError, "Audio File Write ERROR", nullptr, W::Idle, false, E::None, false, false},
    {C::AudioDeleteError, "Audio File Delete ERROR", nullptr, W::Idle, false, E::None, false, false},
    {C::ReadingLog, "Reading Log File...", nullptr, W::Leave, true, E::None, false, false},
    {C::LogReadOk, "Log File Read OK", nullptr, W::Idle, false, E::None, false, false},
    {C::ReadingAudio, "Reading Audio File...", nullptr, W::Leave, true, E::None, false, false},
    {C::LogReadOkMarked, " >> ", "Read OK", W::Idle, false, E::None, false, false},
    {C::ReceivingLogData, "Receiving Log data...", nullptr, W::Leave, true, E::None, false, false},
    {C::LogCsvCreated, "Log reading finished. New .csv file is created.", nullptr, W::Leave, true, E::None, false, false},
    {C::WriteWarning, "Write WARNING", nullptr, W::Idle, false, E::None, false, false},
    {C::DeviceLocked, "Device is Locked", nullptr, W::Idle, false, E::None, false, false},
    {C::ConnectionClosed, "Connection closed.", nullptr, W::Idle, false, E::ConnectionClosed, false, true},
    {C::IButtonReread, nullptr, nullptr, W::Leave, false, E::IButtonReread, false, false},
    {C::IButtonAdded, "New iButton key Added", nullptr, W::Idle, false, E::IButtonAdded, false, false},
    {C::DeviceInitializing, "Device Initializing", "...", W::BusyWhenPageShown, false, E::None, false, false},
    {C::GprsActive, "Can not proceed: GPRS is activated.", nullptr, W::Idle, false, E::GprsActive, false, false},
    {C::ResetOk, "Reset OK", nullptr, W::Idle, false, E::None, false, false},
    {C::TestingBattery, "Testing Battery...", nullptr, W::Idle, false, E::None, false, false},
    {C::BatteryTestDone, "Battery Test Completed", nullptr, W::Idle, false, E::None, false, false},
    {C::RadarRefreshed, "Wireless Device Radar Refreshed", nullptr, W::Idle, false, E::None, false, false},
    // Firmware-manager states: the effect decides the final text, window and messages.
    {C::FwRequestingInfo, "Requesting firmware info", nullptr, W::Leave, false, E::None, false, false},
    {C::FwValidationFailed, "Firmware Validation Failed", nullptr, W::Idle, false, E::FwValidationFailed, false, false},
    {C::FwNewAvailable, nullptr, nullptr, W::Leave, false, E::FwNewAvailable, false, false},
    {C::FwUpgradeRecommended, nullptr, nullptr, W::Leave, false, E::FwUpgradeRecommended, false, false},
    {C::FwNeedsToolUpgrade, "--", nullptr, W::Idle, false, E::FwNeedsToolUpgrade, false, false},
    {C::FwRecommendedNeedsToolUpgrade, "--", nullptr, W::Idle, false, E::FwRecommendedNeedsToolUpgrade, false, false},
    {C::FwUpToDate, "Firmware Validation Completed", nullptr, W::Idle, false, E::FwUpToDate, false, false},
    {C::FwInstalling, "Installing", nullptr, W::Leave, true, E::FwInstalling, false, false},
    {C::FwDownloadFailed, "Firmware Download Failed", nullptr, W::Idle, false, E::FwDownloadFailed, false, false},
    {C::FwReflashing, "Reflashing", nullptr, W::Leave, true, E::FwReflashing, false, false},
    {C::FwInstallFailed, "Firmware Install Failed", nullptr, W::Idle, false, E::FwInstallFailed, false, false},
    {C::FwUpgradeOk, "Firmware Upgrade OK", nullptr, W::Idle, false, E::FwUpgradeOk, false, false},
    {C::FwUpgradeFailed, "Firmware Upgrade Failed", nullptr, W::Idle, false, E::FwUpgradeFailed, false, false},
    {C::SettingDeviceOff, "Setting Device OFF", nullptr, W::Leave, false, E::SettingDeviceOff, false, false},
};

constexpr bool rowsAscending() {
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (toInt(kRows[i - 1].code) >= toInt(kRows[i].code)) return false;
    return true;
}
static_assert(rowsAscending(), "page-state rows must be in ascending code order");

} // namespace

std::span<const PageStateRow> pageStateRows() { return kRows; }

const PageStateRow* findPageStateRow(std::int32_t code) {
    const auto* it = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                      [](const PageStateRow& r, std::int32_t c) { return toInt(r.code) < c; });
    return (it != std::end(kRows) && toInt(it->code) == code) ? it : nullptr;
}
