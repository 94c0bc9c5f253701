#include "texts/language_loader.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"

#include <QFile>
#include <QFileInfo>

namespace texts {

namespace {

// A language file is a few hundred short lines; anything far larger is not one.
constexpr qint64 kMaxLanguageFileBytes = 4 * 1024 * 1024;

void logReadError(Section section, const QString& message) {
    if (section == Section::Wizard) return;  // the wizard's loader keeps quiet
    ErrorToFile(QStringLiteral("TextFromFile_%1: %2").arg(QString::fromUtf8(sectionInfo(section).name), message));
}

// One line of the file without its line end (LF, CR LF or a lone CR at the end).
QString lineText(QByteArray raw, bool first) {
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    QString text = QString::fromUtf8(raw);
    if (first && text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

} // namespace

int DefaultText(Section section, QStringList& deviceTextBuf) {
    const auto& lines = sectionLines(section);
    const int count = std::min<int>(static_cast<int>(lines.size()), static_cast<int>(deviceTextBuf.size()));
    for (int i = 0; i < count; ++i) deviceTextBuf[i] = lines[static_cast<size_t>(i)].english;
    return count;
}

bool OverlayLanguageFile(Section section, const QString& path, QStringList& deviceTextBuf) {
    const QFileInfo info(path);
    if (!info.exists()) return true;
    if (info.size() > kMaxLanguageFileBytes) {
        logReadError(section, QStringLiteral("%1 is too large (%2 bytes)").arg(path).arg(info.size()));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logReadError(section, file.errorString());
        return false;
    }
    const int count = std::min<int>(sectionInfo(section).count, static_cast<int>(deviceTextBuf.size()));
    for (int i = 0; i < count && !file.atEnd(); ++i) {
        const QByteArray raw = file.readLine();
        if (raw.isEmpty() && file.error() != QFileDevice::NoError) {
            logReadError(section, file.errorString());
            return false;
        }
        const QString text = lineText(raw, i == 0);
        if (!text.isEmpty()) deviceTextBuf[i] = text;
    }
    return true;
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
        // The password prompts show "Please provide:   <field caption>".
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

void UpdateText(int slot, TextTables& tables, TextSink* sink) {
    tables.clearTranslations();
    for (Section s : kLoadOrder) TextFromFile(s, slot, tables, sink);
}

void UpdateText(int slot, TextSink* sink) {
    TextTables& tables = activeTexts();
    UpdateText(slot, tables, sink);
    setPumpTextLookup([](const char* english) { return translate(english); });
}

} // namespace texts
