// A Ubrel serial answer line: the read-answer check and decoding, the identification check.
#include "pages/communicators/ubrel_config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto image = ubrel::parseReadAnswer(line))
        if (image->size() != ubrel::kImageSize) std::abort();
    if (ubrel::isVersionAnswer(line) && ubrel::versionText(line).size() > 19) std::abort();
    return 0;
}
