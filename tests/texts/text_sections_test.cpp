#include "texts/text_sections.h"
#include "texts/qstring_print.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace texts;

namespace {

bool inRanges(const SectionData& d, Table t, int index) {
    for (const TableRange& r : d.ranges)
        if (r.table == t && index >= r.first && index <= r.last) return true;
    return false;
}

int rangeEntries(const SectionData& d) {
    int n = 0;
    for (const TableRange& r : d.ranges) n += r.last - r.first + 1;
    return n;
}

} // namespace

// Every section has exactly its count of lines; its table entries sit in its last lines, one line
// per entry of its ranges; every default text it declares lands on a line.
TEST(TextSections, LayoutOfEverySection) {
    for (Section s : kLoadOrder) {
        const SectionInfo& info = sectionInfo(s);
        const SectionData& data = sectionData(s);
        const auto& lines = sectionLines(s);
        SCOPED_TRACE(info.name);
        ASSERT_EQ(static_cast<int>(lines.size()), info.count);
        const int k = rangeEntries(data);
        ASSERT_LE(k + static_cast<int>(data.namedTexts.size()), info.count);

        std::set<std::pair<Table, int>> seen;
        for (int i = 0; i < info.count; ++i) {
            const LineTarget& line = lines[static_cast<size_t>(i)];
            if (i >= info.count - k) {
                ASSERT_NE(line.table, Table::None) << "line " << i;
                EXPECT_TRUE(inRanges(data, line.table, line.index)) << "line " << i;
                EXPECT_LT(line.index, tableSize(line.table));
                EXPECT_TRUE(seen.insert({line.table, line.index}).second) << "entry twice, line " << i;
            } else {
                EXPECT_EQ(line.table, Table::None) << "line " << i;
            }
        }
        for (const TableText& t : data.tableTexts)
            EXPECT_TRUE(inRanges(data, t.table, t.index)) << tableName(t.table) << "[" << t.index << "] outside the ranges";
        for (size_t i = 0; i < data.namedTexts.size(); ++i)
            EXPECT_EQ(lines[i].english, QString::fromUtf8(data.namedTexts[i].english));
    }
}

// The ranges of the sections as listed never overlap (a mistyped range shows here).
TEST(TextSections, SectionsFillDisjointEntries) {
    std::set<std::pair<Table, int>> all;
    for (Section s : kLoadOrder)
        for (const TableRange& r : sectionData(s).ranges)
            for (int i = r.first; i <= r.last; ++i)
                EXPECT_TRUE(all.insert({r.table, i}).second) << sectionInfo(s).name << " " << tableName(r.table) << "[" << i << "]";
}

TEST(TextSections, FixedLines) {
    const auto& messages = sectionLines(Section::Messages);
    EXPECT_EQ(messages[312].table, Table::Tool);
    EXPECT_EQ(messages[312].index, 140);
    EXPECT_EQ(messages[312].english, "Please provide XX");

    const auto& wendar = sectionLines(Section::Wendar);
    for (int i = 250; i < 350; ++i) EXPECT_EQ(wendar[static_cast<size_t>(i)].table, Table::Tool) << i;
    EXPECT_EQ(wendar[349].index, 410);
}

TEST(TextSections, FilePaths) {
    EXPECT_TRUE(languageFilePath(Section::Main, 3).endsWith("/Resources/Text/general/t3.dat"));
    EXPECT_TRUE(languageFilePath(Section::Wizard, 17).endsWith("/Resources/Text/qs/quenta/t17.dat"));
    EXPECT_TRUE(languageFilePath(Section::Korvin, 0).endsWith("/Resources/Text/korvin/t0.dat"));
}

// Each English caption has one line in its section: a second line of the same text would be a
// line the translator fills in vain (the controls show whichever line comes last).
TEST(TextSections, NoCaptionTwiceInASection) {
    for (Section s : kLoadOrder) {
        std::set<QString> seen;
        for (const NamedText& n : sectionData(s).namedTexts)
            EXPECT_TRUE(seen.insert(QString::fromUtf8(n.english)).second) << sectionInfo(s).name << ": " << n.english;
    }
}

// A language file gives each text one line: a default with a line break would push every later
// line of the file onto the wrong text, and a named text past the table lines would have no line.
TEST(TextSections, EveryDefaultHasALineOfItsOwn) {
    for (Section s : kLoadOrder) {
        const auto& lines = sectionLines(s);
        int named = 0;
        for (const LineTarget& l : lines) {
            named += l.caption ? 1 : 0;
            EXPECT_FALSE(l.english.contains('\n') || l.english.contains('\r')) << sectionInfo(s).name << ": " << l.english.toStdString();
        }
        EXPECT_EQ(named, static_cast<int>(sectionData(s).namedTexts.size())) << sectionInfo(s).name;
    }
}
