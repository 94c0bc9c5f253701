// The first line of a legacy USB disk's "version.ini" and the size of its "sys.cfg".
#include "link/usb/legacy/old_usb_disk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)legacy::modelByVersionLine(line);
    std::int64_t n = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i) n = n << 8 | data[i];
    (void)legacy::modelBySysCfgSize(n);
    return 0;
}
