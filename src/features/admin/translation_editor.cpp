#include "features/admin/translation_editor.h"

#include "core/atomic_file.h"
#include "texts/language_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace admin {

using texts::Section;

// clang-format off
const std::array<EditorSection, texts::kSectionCount> kEditorSections = {{
    // section           tab                   preview code  page   window first
    {Section::Main,     "main",               0,            true,  false},
    {Section::Quenta,   "quenta",             16 /*Sokira*/, true, false},
    {Section::Morvik,   "Morvik",             14 /*Talvane*/, true, false},
    {Section::Lorvik,   "Lorvik",             9,            true,  false},
    {Section::Vitrol,   "Vitrol",             10,           true,  false},
    {Section::Wendar,   "wendar",             15 /*Yarlo*/, true,  false},
    {Section::Messages, "messages",           0,            false, false},
    {Section::Wizard,   "Quick Start Guides", 6 /*Velmora*/, true, false},
    {Section::Mavlet,   "mavlet",             17,           true,  true},
    {Section::Korvin,   "Korvin",             18,           true,  true},
    {Section::Zerkin,   "Zerkin",             22,           true,  false},
    {Section::Control,  "Control",            14 /*Talvane*/, true, false},
    {Section::Voice,    "Voice Messages",     14 /*Talvane*/, true, false},
}};
// clang-format on

const EditorSection& editorSection(Section s) {
    for (const EditorSection& e : kEditorSections)
        if (e.section == s) return e;
    return kEditorSections[0];
}

namespace {

constexpr qint64 kMaxDatFileBytes = 4 * 1024 * 1024;
constexpr qsizetype kMaxLineBytes = 4096;

bool hasLineBreak(const QString& t) { return t.contains('\n') || t.contains('\r'); }

} // namespace

QStringList openForEditing(Section s, int slot) {
    const QStringList defaults = texts::defaultTexts(s);
    QStringList buf = defaults;
    if (slot >= 0 && slot < texts::kLanguageSlotCount)
        texts::OverlayLanguageFile(s, texts::languageFilePath(s, slot), buf,
                                   QStringLiteral("EditingText_") + QString::fromUtf8(texts::sectionInfo(s).name));
    QStringList column1;
    column1.reserve(defaults.size());
    for (qsizetype i = 0; i < defaults.size(); ++i)
        column1 << (buf[i] != defaults[i] ? buf[i] : slot == 0 ? defaults[i] : QString());
    return column1;
}

QStringList correctedTexts(Section s, const QStringList& column1) {
    QStringList texts = texts::defaultTexts(s);
    for (qsizetype i = 0; i < texts.size() && i < column1.size(); ++i)
        if (!column1[i].isEmpty()) texts[i] = column1[i];
    return texts;
}

QByteArray languageFileBytes(const QStringList& column0, const QStringList& column1) {
    QByteArray out;
    for (qsizetype i = 0; i < column0.size(); ++i) {
        const QString edited = i < column1.size() ? column1[i] : QString();
        const QString& line = !edited.isEmpty() ? edited : column0[i];
        if (!hasLineBreak(line)) out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

int rowWithLineBreak(const QStringList& column1) {
    for (qsizetype i = 0; i < column1.size(); ++i)
        if (hasLineBreak(column1[i])) return int(i);
    return -1;
}

FileResult writeLanguageFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return {false, QStringLiteral("Can not create the folder %1").arg(folder)};
    QString error;
    if (!atomic_file::write(path, bytes, &error)) return {false, error};
    return {};
}

QStringList readDatLines(const QByteArray& data, int count) {
    QStringList lines;
    const qsizetype size = data.size();
    qsizetype pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (lines.size() < count && pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        if (end - pos > kMaxLineBytes) {
            lines << QString();
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString text = utf8(QByteArrayView(data.constData() + pos, end - pos));
            if (utf8.hasError()) lines << QString();
            else lines << (text.isNull() ? QStringLiteral("") : text);
        }
        pos = end + ((end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

bool readDatFile(const QString& path, int count, QStringList& lines, QString& error) {
    QFile file(path);
    if (file.size() > kMaxDatFileBytes) {
        error = QStringLiteral("%1 is too large (%2 bytes)").arg(path).arg(file.size());
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray data = file.read(kMaxDatFileBytes + 1);
    if (file.error() != QFileDevice::NoError || data.size() > kMaxDatFileBytes) {
        error = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    lines = readDatLines(data, count);
    return true;
}

QStringList loadedColumn(const QStringList& column0, const QStringList& column1, const QStringList& lines,
                         bool keepEqual) {
    QStringList out = column1;
    while (out.size() < column0.size()) out << QString();
    for (qsizetype i = 0; i < lines.size() && i < column0.size(); ++i) {
        if (lines[i].isNull()) continue;
        out[i] = lines[i] != column0[i] ? lines[i] : keepEqual ? lines[i] : QString();
    }
    return out;
}

SearchResult searchColumn(const QStringList& column, const QString& text) {
    SearchResult r;
    if (text.size() < 2) {
        r.tooShort = true;
        return r;
    }
    for (qsizetype i = 0; i < column.size(); ++i)
        if (column[i].contains(text, Qt::CaseInsensitive)) r.rows << int(i);
    return r;
}

} // namespace admin
