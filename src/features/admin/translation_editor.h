#pragma once
// The translation editor's work on one text section: the built-in texts (column 0), the edited
// texts (column 1, empty = not translated), opening a language slot's file for editing, the texts
// a save or a preview puts on the tool, the language-file bytes, reading a .dat file chosen by
// the user, and the search.
#include "texts/text_sections.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace admin {

// The editor's sub-tabs, in the order of the section index of "Load from File...".
struct EditorSection {
    texts::Section section;
    const char* tab;            // the sub-tab's caption
    std::uint8_t previewCode;   // device code of the page Quick Preview shows; 0 = the start page
    bool previewsPage;          // false: no page (messages)
    bool windowFirst;           // the device window is shown before its texts are applied
};
extern const std::array<EditorSection, texts::kSectionCount> kEditorSections;
const EditorSection& editorSection(texts::Section s);

// "Open For Editing...": column 1 for the slot. Rows whose text differs from the default show it;
// the others show the default for slot 0 and stay empty for any other slot. A read error goes
// to the error log as "EditingText_<section>: <message>", the texts read so far stay.
QStringList openForEditing(texts::Section s, int slot);

// The section's texts with the edited ones over them (Save Corrections, Quick Preview).
QStringList correctedTexts(texts::Section s, const QStringList& column1);

// One line per row: column 1 when not empty, else column 0; a default holding a line break is
// written as an empty line, so the loader keeps it and no line moves. UTF-8 without BOM, CR LF.
QByteArray languageFileBytes(const QStringList& column0, const QStringList& column1);

// The first row of column 1 that holds a line break, or -1.
int rowWithLineBreak(const QStringList& column1);

struct FileResult {
    bool ok = true;
    QString error;
};
// Writes a language file atomically, creating its folder.
FileResult writeLanguageFile(const QString& path, const QByteArray& bytes);

// The lines of a .dat file chosen by the user: at most `count`, every line (empty ones too),
// a leading byte-order mark skipped, LF, CR LF or CR ends. A line that is not valid UTF-8 or
// longer than 4096 bytes comes back as a null string (its row is left as it is).
QStringList readDatLines(const QByteArray& data, int count);
// Reads the file (at most 4 MiB); false with `error` when it cannot be read.
bool readDatFile(const QString& path, int count, QStringList& lines, QString& error);

// "Load from File...": the new column 1. A line that differs from its default goes into column 1;
// one equal to it does only when `keepEqual` (the editor's slot-0 rule).
QStringList loadedColumn(const QStringList& column0, const QStringList& column1, const QStringList& lines,
                         bool keepEqual);

// Search: rows whose text contains `text` (case-insensitive). Texts shorter than 2 characters
// are not searched (tooShort).
struct SearchResult {
    bool tooShort = false;
    QList<int> rows;
};
SearchResult searchColumn(const QStringList& column, const QString& text);

} // namespace admin
