#pragma once
// The thirteen text sections. Each section has a list of English defaults (one per line of its
// language files, line number = index in DeviceTextBuf) and says where each line goes: into an
// entry of a numbered table, into a named text field of the main window, or onto the controls
// whose English caption it is.
//
// Line layout of a section (fixed, so language files stay valid): the section's numbered-table
// entries take its last lines, ordered by table (ToolStrings, RfToolStrings, DiagnosticStrings,
// UDatabaseStrings, WizardQuentaStrings, AudioStrings, WolmerkToolStrings) and index, one line per
// entry of the ranges the section fills, known default or not; the section's named fields and
// captions take the lines from 0 in the order of its data. In the messages section the text
// "Please provide XX" (ToolStrings 140) keeps line 312.
#include "texts/text_tables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace texts {

enum class Section : std::uint8_t { Main, Messages, Wizard, Quenta, Morvik, Lorvik, Vitrol, Wendar, Mavlet, Korvin, Zerkin, Control, Voice };

inline constexpr int kSectionCount = 13;

// The order in which UpdateText runs the loaders (a later section wins a shared entry).
inline constexpr std::array<Section, kSectionCount> kLoadOrder = {
    Section::Main,   Section::Messages, Section::Wizard, Section::Quenta, Section::Morvik,
    Section::Lorvik, Section::Vitrol,   Section::Wendar, Section::Mavlet, Section::Korvin, Section::Zerkin,
    Section::Control, Section::Voice,
};

struct SectionInfo {
    Section section;
    const char* name;    // the loader's suffix: "main" as in TextFromFile_main
    const char* folder;  // under Resources/Text
    int count;           // texts of the section = language-file lines read
};

const SectionInfo& sectionInfo(Section s);

// A run of a numbered table that a section fills.
struct TableRange {
    Table table;
    std::int16_t first;
    std::int16_t last;  // inclusive
};

// A numbered-table entry with its English default; `field` also names it as a text field.
struct TableText {
    Table table;
    std::int16_t index;
    const char* english;
    const char* field = nullptr;
};

// A text that is not in a numbered table: a caption that controls show with this English
// default, optionally also kept as a named field of the main window.
struct NamedText {
    const char* english;
    const char* field = nullptr;
};

struct SectionData {
    std::span<const TableRange> ranges;
    std::span<const TableText> tableTexts;
    std::span<const NamedText> namedTexts;
};

// The section's data as declared in src/texts/sections/.
const SectionData& sectionData(Section s);

// Where one line of a section goes.
struct LineTarget {
    Table table = Table::None;
    std::int16_t index = -1;
    QString field;    // named field, or empty
    QString english;  // default text (may be empty for an entry whose default is not known yet)
    bool caption = false;  // also put on the controls that show `english` (named texts)
};

// The resolved line layout of a section: exactly sectionInfo(s).count lines.
const std::vector<LineTarget>& sectionLines(Section s);

// The section's English defaults, one per line.
QStringList defaultTexts(Section s);

// The language file of a section and slot: "<program folder>/Resources/Text/<folder>/t<slot>.dat".
QString languageFilePath(Section s, int slot);

} // namespace texts
