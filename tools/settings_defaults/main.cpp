// tarvik-settings-defaults <folder>: reads site.dat in the folder and writes res.dat and bin.dat
// there exactly as the program writes them from its defaults.
#include "core/settings.h"
#include "core/site_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvik-settings-defaults <Resources folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QFile site(folder.filePath("site.dat"));
    if (!site.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no site.dat in that folder\n");
        return 1;
    }
    const SiteSettings siteSettings = SiteSettings::parse(site.readAll());
    const QByteArray res = settings::writeTarvikSettings(settings::defaultTarvikSettings(siteSettings));
    const QByteArray bin = settings::writeUserSettings(settings::UserSettings{});
    const bool ok = settings::writeFileAtomically(folder.filePath("res.dat"), res).ok &&
                    settings::writeFileAtomically(folder.filePath("bin.dat"), bin).ok;
    if (!ok) std::fprintf(stderr, "could not write the settings files\n");
    return ok ? 0 : 1;
}
