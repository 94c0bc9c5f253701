#include "texts/text_sections.h"

#include "core/paths.h"

#include <algorithm>
#include <utility>

namespace texts {

namespace {

// section            loader suffix   folder         count
constexpr SectionInfo kSections[kSectionCount] = {
    {Section::Main,     "main",       "general",     354},
    {Section::Messages, "messages",   "messages",    477},
    {Section::Wizard,   "qs_quenta",  "qs/quenta",   237},
    {Section::Quenta,   "quenta",     "quenta",      485},
    {Section::Morvik,   "Morvik",     "morvik",      673},
    {Section::Lorvik,   "Lorvik",     "lorvik",      180},
    {Section::Vitrol,   "Vitrol",     "vitrol",      165},
    {Section::Wendar,   "wendar",     "wendar",      350},
    {Section::Mavlet,   "mavlet",     "mavlet",      195},
    {Section::Korvin,   "Korvin",     "korvin",      120},
    {Section::Zerkin,   "zerkin",     "zerkin",      60},
    {Section::Control,  "control",    "control",     140},
    {Section::Voice,    "voice",      "voice",       60},
};

// "Please provide XX" keeps its line in the messages files.
constexpr int kPleaseProvideLine = 312;
constexpr int kPleaseProvideTool = 140;

std::vector<LineTarget> buildLines(Section s) {
    const SectionInfo& info = sectionInfo(s);
    const SectionData& data = sectionData(s);
    std::vector<LineTarget> lines(static_cast<size_t>(info.count));

    // Every entry of the section's ranges, by table then index.
    std::vector<std::pair<Table, int>> entries;
    std::vector<TableRange> ranges(data.ranges.begin(), data.ranges.end());
    std::stable_sort(ranges.begin(), ranges.end(), [](const TableRange& a, const TableRange& b) {
        return a.table != b.table ? a.table < b.table : a.first < b.first;
    });
    for (const TableRange& r : ranges)
        for (int i = r.first; i <= r.last; ++i) entries.emplace_back(r.table, i);

    const int k = std::min<int>(static_cast<int>(entries.size()), info.count);
    const int base = info.count - k;
    if (s == Section::Messages && kPleaseProvideLine >= base) {
        const auto it = std::find(entries.begin(), entries.end(), std::pair{Table::Tool, kPleaseProvideTool});
        if (it != entries.end()) std::iter_swap(it, entries.begin() + (kPleaseProvideLine - base));
    }
    for (int j = 0; j < k; ++j) {
        LineTarget& line = lines[static_cast<size_t>(base + j)];
        line.table = entries[static_cast<size_t>(j)].first;
        line.index = static_cast<std::int16_t>(entries[static_cast<size_t>(j)].second);
    }
    for (const TableText& t : data.tableTexts) {
        for (int j = base; j < info.count; ++j) {
            LineTarget& line = lines[static_cast<size_t>(j)];
            if (line.table == t.table && line.index == t.index) {
                line.english = QString::fromUtf8(t.english);
                if (t.field) line.field = QString::fromUtf8(t.field);
                break;
            }
        }
    }
    int next = 0;
    for (const NamedText& n : data.namedTexts) {
        if (next >= base) break;  // never spills into the table lines
        LineTarget& line = lines[static_cast<size_t>(next++)];
        line.english = QString::fromUtf8(n.english);
        if (n.field) line.field = QString::fromUtf8(n.field);
        line.caption = true;
    }
    return lines;
}

} // namespace

const SectionInfo& sectionInfo(Section s) { return kSections[static_cast<size_t>(s)]; }

const std::vector<LineTarget>& sectionLines(Section s) {
    static const std::array<std::vector<LineTarget>, kSectionCount> all = [] {
        std::array<std::vector<LineTarget>, kSectionCount> a;
        for (int i = 0; i < kSectionCount; ++i) a[static_cast<size_t>(i)] = buildLines(static_cast<Section>(i));
        return a;
    }();
    return all[static_cast<size_t>(s)];
}

QStringList defaultTexts(Section s) {
    QStringList out;
    const auto& lines = sectionLines(s);
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const LineTarget& l : lines) out.append(l.english);
    return out;
}

QString languageFilePath(Section s, int slot) {
    return paths::resourcePath(QStringLiteral("Text/%1/t%2.dat").arg(QString::fromUtf8(sectionInfo(s).folder)).arg(slot));
}

} // namespace texts
