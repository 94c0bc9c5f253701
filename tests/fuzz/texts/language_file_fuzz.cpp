// Any bytes as a language file of every section: no crash, the buffer keeps its size, no text
// carries a line end, and the distributor fills the tables from it.
#include "texts/language_loader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static texts::TextTables tables;
    for (texts::Section s : texts::kLoadOrder) {
        texts::DefaultText(s, tables.deviceTextBuf());
        texts::OverlayLanguageData(s, bytes, tables.deviceTextBuf());
        if (tables.deviceTextBuf().size() != texts::kDeviceTextBufSize) std::abort();
        for (int i = 0; i < texts::sectionInfo(s).count; ++i) {
            const QString& t = tables.deviceTextBuf()[i];
            if (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) std::abort();
        }
        texts::UpdateTextSection(s, tables, nullptr);
    }
    return 0;
}
