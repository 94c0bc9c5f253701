#pragma once
// Loading the texts of a language slot. Each section's loader fills DeviceTextBuf with the
// English defaults, overlays the section's language file of the slot and runs the section's
// distributor, which puts the texts into the numbered tables, the named fields, the English ->
// active dictionary and, through a TextSink, onto the window's controls.
//
// Language file: UTF-8 (a byte-order mark is accepted), one text per line; line i (from 0)
// replaces text i; an empty line keeps the default; lines past the section's count are ignored;
// a missing file keeps every default. A CR before the line feed is not part of the text. A line
// longer than 4096 bytes or not valid UTF-8 keeps its default too, with an error-log line.
//
// The main window calls UpdateText(slot, sink) at start and on every language change.
#include "texts/text_sections.h"
#include "texts/text_tables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace texts {

inline constexpr int kLanguageSlotCount = 18;  // slots 0..17 of the distribution settings

// What the window does with the texts of a section (implemented by the window; QtWidgets side).
class TextSink {
public:
    virtual ~TextSink() = default;
    // A caption, tool tip, column header or list item whose English default is `english`.
    virtual void applyCaption(Section section, const QString& english, const QString& text) = 0;
    // The section's distributor has run; `tables.deviceTextBuf()` still holds the section's texts
    // (the Mavlet and Korvin device windows take theirs from there).
    virtual void sectionApplied(Section section, const TextTables& tables) {
        (void)section;
        (void)tables;
    }
};

// Default list of a section: fills the first count entries of the buffer; returns count.
int DefaultText(Section section, QStringList& deviceTextBuf);

// Overlays the language file on the buffer (at most count lines). Returns false when the file
// exists but could not be read; the error is written to the error log as "<logName>: <message>"
// (logName defaults to "TextFromFile_<section>"; the wizard's loader logs nothing), and the texts
// read so far stay. A missing file is not an error.
bool OverlayLanguageFile(Section section, const QString& path, QStringList& deviceTextBuf,
                         const QString& logName = QString());

// The same overlay from bytes already in memory (the file's whole content); skipped lines are
// not logged.
void OverlayLanguageData(Section section, const QByteArray& data, QStringList& deviceTextBuf);

// Distributor of a section: tables, fields, dictionary, captions.
void UpdateTextSection(Section section, TextTables& tables, TextSink* sink);

// Loader of a section: defaults, overlay of the slot's file, distributor.
void TextFromFile(Section section, int slot, TextTables& tables, TextSink* sink);

// One loader on the main window's tables (the messages loader runs once more during the initial
// set-up).
void TextFromFile(Section section, int slot, TextSink* sink = nullptr);

// Runs the ten loaders in their order for a slot (0..17; any other slot gives English).
void UpdateText(int slot, TextTables& tables, TextSink* sink);
// The same on the main window's tables (activeTexts()); also hands the status pump its lookup.
void UpdateText(int slot, TextSink* sink = nullptr);

// The main window's title: the main section's text 0, a blank and the version, followed by
// " FOR TRANSLATIONS" in the translation edition.
QString mainWindowTitle(const TextTables& tables, const QString& version, bool translationEdition);

} // namespace texts
