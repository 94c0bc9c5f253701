#pragma once
// The firmware manager's settings from the installation's site.dat: the server entry (address,
// login, TLS mode, CA file) and the manifest key.
#include "features/firmware/fw_update_manager.h"

class SiteSettings;

namespace fw {

// "FirmwareTls=none" makes a plain entry; any other value (or none) an explicit-FTPS one.
// A relative "FirmwareCaFile" is a file in Resources.
FwUpdateManager::Settings firmwareSettings(const SiteSettings& site, const QString& downloadFolder);

// The private folder of downloaded firmware: the user's cache folder, never the program folder.
QString defaultDownloadFolder();

} // namespace fw
