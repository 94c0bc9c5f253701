// The update check's version file: the reply's first line and the version comparison.
#include "core/services/update_check.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString line = update::versionFileLine(reply);
    if (line.contains('\n')) __builtin_trap();
    const auto parts = update::parseVersion(line);
    const QString current = "v3.0.87";
    const bool newer = update::isNewerVersion(line, current);
    // Unreadable text is never newer; no version is newer than itself; newer is one-way.
    if (!parts && newer) __builtin_trap();
    if (update::isNewerVersion(line, line)) __builtin_trap();
    if (newer && update::isNewerVersion(current, line)) __builtin_trap();
    return 0;
}
