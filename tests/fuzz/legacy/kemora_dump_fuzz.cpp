// The Kemora's serial answers: the bytes as they arrive through WaitDataKemora's rule ("=N", then
// the hexadecimal digits), the dump's text into the receive area and the layout's read of it, and
// the same bytes as a version line.
#include "pages/legacy/kemora_image.h"
#include "pages/legacy/kemora_serial.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<std::size_t>(size, 8192)));
    const int layout = size ? data[0] % kKemoraLayouts : 0;
    kemora::DumpReader reader(*kemoraDataEnd(layout));
    for (char b : bytes)
        if (reader.take(b)) break;
    std::vector<std::uint8_t> area(1024, 0);
    if (reader.state() == kemora::DumpReader::State::Complete && kemora::dumpImage(reader.stored(), area)) {
        KemoraSettings s{};
        kemoraReadImage(area, layout, s);
        std::vector<std::uint8_t> again(1024, 0);
        kemoraWriteImage(s, layout, s.Preamble_Kemora, again);
    }
    kemora::dumpImage(bytes, area);
    (void)kemora::versionAnswer(bytes);
    return 0;
}
