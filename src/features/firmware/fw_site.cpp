/*
 * Builds the firmware manager's settings from the site settings and names the folder for
 * downloads. Blank or missing values are passed on as they are, except that a missing server
 * address gives no server entry.
 */
#include "features/firmware/fw_site.h"

#include "core/paths.h"
#include "core/site_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fw {

FwUpdateManager::Settings firmwareSettings(const SiteSettings& site, const QString& downloadFolder) {
    FwUpdateManager::Settings s;
    FtpEndpoint e;
    e.address = site.value(QStringLiteral("FirmwareServer")).trimmed();
    e.user = site.value(QStringLiteral("FirmwareUser"));
    e.password = site.value(QStringLiteral("FirmwarePassword"));
    // TLS is lost only by writing "none" in any letter case; a misspelt value keeps it on.
    e.tls = site.value(QStringLiteral("FirmwareTls")).trimmed().compare(QStringLiteral("none"), Qt::CaseInsensitive) != 0;
    const QString ca = site.value(QStringLiteral("FirmwareCaFile")).trimmed();
    if (!ca.isEmpty()) e.caFile = QFileInfo(ca).isAbsolute() ? ca : paths::resourcePath(ca);
    // With the server list empty, a version check ends with kFwNoServer.
    if (!e.address.isEmpty()) s.servers << e;
    s.manifestKeyPem = site.publicKeyPem(QStringLiteral("FirmwareManifestKey"));
    s.downloadFolder = downloadFolder;
    return s;
}

QString defaultDownloadFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Qt returns an empty path when it cannot determine the location; without this fallback the
    // folder would land at the root of the file system.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/tarvik/firmware");
}

} // namespace fw
