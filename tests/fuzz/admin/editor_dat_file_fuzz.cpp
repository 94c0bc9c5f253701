// Any bytes as a .dat file loaded into the editor of every section: no crash, at most the
// section's count of lines, no line carries a line end, and the loaded column keeps one entry
// per row.
#include "features/admin/translation_editor.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const admin::EditorSection& e : admin::kEditorSections) {
        const int count = texts::sectionInfo(e.section).count;
        const QStringList lines = admin::readDatLines(bytes, count);
        if (lines.size() > count) std::abort();
        for (const QString& l : lines)
            if (l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) std::abort();
        const QStringList column0 = texts::defaultTexts(e.section);
        const QStringList column1 = admin::loadedColumn(column0, QStringList(column0.size()), lines, size % 2 == 0);
        if (column1.size() != column0.size()) std::abort();
        if (admin::rowWithLineBreak(column1) >= 0) std::abort();
    }
    return 0;
}
