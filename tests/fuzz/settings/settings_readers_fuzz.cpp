// Any bytes as res.dat, bin.dat or site.dat: no crash, and what the writers make of a read is
// read back to the same settings (write(read(x)) is a fixed point).
#include "core/settings.h"
#include "core/site_settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SiteSettings site = SiteSettings::parse(bytes);

    settings::TarvikSettings s = settings::defaultTarvikSettings(site);
    settings::readTarvikSettings(bytes, s);
    const QByteArray res = settings::writeTarvikSettings(s);
    settings::TarvikSettings again = settings::defaultTarvikSettings(site);
    // The writer's own file is always understood whole.
    if (settings::readTarvikSettings(res, again).damaged()) std::abort();
    if (settings::writeTarvikSettings(again) != res) std::abort();

    settings::UserSettings u;
    settings::readUserSettings(bytes, u);
    const QByteArray bin = settings::writeUserSettings(u, bytes);
    settings::UserSettings uAgain;
    if (settings::readUserSettings(settings::writeUserSettings(u), uAgain).damaged()) std::abort();
    if (settings::writeUserSettings(uAgain) != settings::writeUserSettings(u)) std::abort();
    (void)bin;
    return 0;
}
