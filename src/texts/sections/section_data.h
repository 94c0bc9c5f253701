#pragma once
// The English defaults of each section, one file per section (sections/<section>.cpp).
// Rows: TableText {table, index, English, optional field name} for numbered-table entries;
// NamedText {English, field name} for named fields, {English} for a control caption.
// Append new named texts and captions at the end of a section's list: their position is their
// line in the language files.
#include "texts/text_sections.h"

namespace texts::sections {

using T = Table;

extern const SectionData kMain;
extern const SectionData kMessages;
extern const SectionData kWizard;
extern const SectionData kQuenta;
extern const SectionData kMorvik;
extern const SectionData kLorvik;
extern const SectionData kVitrol;
extern const SectionData kWendar;
extern const SectionData kMavlet;
extern const SectionData kKorvin;
extern const SectionData kZerkin;
extern const SectionData kControl;
extern const SectionData kVoice;

} // namespace texts::sections
