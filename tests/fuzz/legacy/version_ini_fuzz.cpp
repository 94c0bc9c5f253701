// The first line of a legacy USB disk's "version.ini" and the size of its "sys.cfg": the model
// detection, the line reader, the version numbers and the version tables' first match.
#include "link/usb/legacy/old_usb_disk.h"
#include "pages/legacy/controller_disk_model.h"
#include "pages/legacy/legacy_disk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)legacy::modelByVersionLine(line);
    std::int64_t n = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i) n = n << 8 | data[i];
    (void)legacy::modelBySysCfgSize(n);
    const legacy_disk::VersionLine v = legacy_disk::versionLineOf(line);
    std::uint32_t major = 0, minor = 0;
    if (v.result == legacy_disk::LineResult::Ok && legacy_disk::parseVersionNumbers(v.text, major, minor)) {
        (void)firstMatchingRow(holmiraModel().versions, major, minor);
        (void)firstMatchingRow(gandorModel().versions, major, minor);
    }
    (void)legacy_disk::telnumNumbers(line);
    return 0;
}
