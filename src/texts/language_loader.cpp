#include "texts/language_loader.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace texts {

namespace {

// A language file is a few hundred short lines; anything far larger is not one.
constexpr qint64 kMaxLanguageFileBytes = 4 * 1024 * 1024;

void logReadError(Section section, const QString& logName, const QString& message) {
    if (!logName.isEmpty()) {
        ErrorToFile(logName + QStringLiteral(": ") + message);
        return;
    }
    if (section == Section::Wizard) return;  // the wizard's loader keeps quiet
    ErrorToFile(QStringLiteral("TextFromFile_%1: %2").arg(QString::fromUtf8(sectionInfo(section).name), message));
}

// One text is at most this long in the file (the longest texts are a few hundred characters).
constexpr qsizetype kMaxLanguageLineBytes = 4096;
// Skipped lines logged one by one per file; the rest are counted in one more line.
constexpr int kLoggedSkippedLines = 20;

// Lines of a language file that were skipped (their default stays), by number from 1.
struct SkippedLines {
    QList<int> tooLong;
    QList<int> invalidUtf8;
};

// Lays the lines of a language file over the buffer: at most count lines; a line ends at LF,
// CR LF or CR (the line end is no part of the text); a leading byte-order mark is skipped; an
// empty line keeps the text that is there, and so does a line that is too long or not UTF-8.
SkippedLines overlayBytes(const QByteArray& data, int count, QStringList& deviceTextBuf) {
    SkippedLines skipped;
    count = std::min<int>(count, static_cast<int>(deviceTextBuf.size()));
    const qsizetype size = data.size();
    qsizetype pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (int i = 0; i < count && pos < size; ++i) {
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        if (end - pos > kMaxLanguageLineBytes) {
            skipped.tooLong << i + 1;
        } else if (end > pos) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(QByteArrayView(data.constData() + pos, end - pos));
            if (utf8.hasError()) skipped.invalidUtf8 << i + 1;
            else deviceTextBuf[i] = text;
        }
        pos = end + ((end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ? 2 : 1);
    }
    return skipped;
}

void logSkipped(Section section, const QString& logName, const QString& file, const SkippedLines& skipped) {
    int logged = 0;
    auto log = [&](const QList<int>& lines, const char* why) {
        for (int n : lines)
            if (logged++ < kLoggedSkippedLines)
                logReadError(section, logName, QStringLiteral("%1 line %2 %3: the default text stays").arg(file).arg(n).arg(why));
    };
    log(skipped.tooLong, "is too long");
    log(skipped.invalidUtf8, "is not valid UTF-8");
    if (logged > kLoggedSkippedLines)
        logReadError(section, logName, QStringLiteral("%1: %2 more lines skipped").arg(file).arg(logged - kLoggedSkippedLines));
}

} // namespace

int DefaultText(Section section, QStringList& deviceTextBuf) {
    const auto& lines = sectionLines(section);
    const int count = std::min<int>(static_cast<int>(lines.size()), static_cast<int>(deviceTextBuf.size()));
    for (int i = 0; i < count; ++i) deviceTextBuf[i] = lines[static_cast<size_t>(i)].english;
    return count;
}

bool OverlayLanguageFile(Section section, const QString& path, QStringList& deviceTextBuf, const QString& logName) {
    const QFileInfo info(path);
    if (!info.exists()) return true;
    if (info.size() > kMaxLanguageFileBytes) {
        logReadError(section, logName, QStringLiteral("%1 is too large (%2 bytes)").arg(path).arg(info.size()));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logReadError(section, logName, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        logReadError(section, logName, file.errorString());
        return false;
    }
    logSkipped(section, logName, info.fileName(), overlayBytes(data, sectionInfo(section).count, deviceTextBuf));
    return true;
}

void OverlayLanguageData(Section section, const QByteArray& data, QStringList& deviceTextBuf) {
    overlayBytes(data, sectionInfo(section).count, deviceTextBuf);
}

void UpdateTextSection(Section section, TextTables& tables, TextSink* sink) {
    const auto& lines = sectionLines(section);
    const QStringList& buf = tables.deviceTextBuf();
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(buf.size()); ++i) {
        const LineTarget& line = lines[i];
        const QString& text = buf[static_cast<qsizetype>(i)];
        if (line.table != Table::None) tables.set(line.table, line.index, text);
        if (!line.field.isEmpty()) tables.setField(line.field, text);
        if (!line.english.isEmpty()) tables.setTranslation(line.english, text);
        if (line.caption && sink && !line.english.isEmpty()) sink->applyCaption(section, line.english, text);
    }
    if (section == Section::Messages) {
        // The password prompts put a field caption in place of "XX": "Please provide :   SMS Password".
        QString prompt = tables.get(Table::Tool, 140);
        tables.set(Table::Tool, 140, prompt.replace(QStringLiteral("XX"), QStringLiteral(":   XX")));
    }
    if (sink) sink->sectionApplied(section, tables);
}

void TextFromFile(Section section, int slot, TextTables& tables, TextSink* sink) {
    DefaultText(section, tables.deviceTextBuf());
    if (slot >= 0 && slot < kLanguageSlotCount)
        OverlayLanguageFile(section, languageFilePath(section, slot), tables.deviceTextBuf());
    UpdateTextSection(section, tables, sink);
}

void TextFromFile(Section section, int slot, TextSink* sink) { TextFromFile(section, slot, activeTexts(), sink); }

void UpdateText(int slot, TextTables& tables, TextSink* sink) {
    tables.clearTranslations();
    for (Section s : kLoadOrder) TextFromFile(s, slot, tables, sink);
}

QString mainWindowTitle(const TextTables& tables, const QString& version, bool translationEdition) {
    QString title = tables.field(QStringLiteral("LangoPav")) + QLatin1Char(' ') + version;
    if (translationEdition) title += QStringLiteral(" FOR TRANSLATIONS");
    return title;
}

void UpdateText(int slot, TextSink* sink) {
    TextTables& tables = activeTexts();
    UpdateText(slot, tables, sink);
    setPumpTextLookup([](const char* english) { return translate(english); });
}

} // namespace texts
