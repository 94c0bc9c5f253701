/*
 * Checks the language loader against files written into a temporary program folder, reading
 * results back from text tables, a recording sink and the error log. A test typically builds bytes
 * with fileWith, stores them with write under a section and slot, calls UpdateText for that slot
 * and compares entries, fields and translations. The files must be in place before the load.
 * UpdateText with a tables argument fills the fixture's own tables, while TextFromFile and free
 * functions such as texts::tool work on the active tables, which outlive a test, so a change there
 * has to be undone.
 */
#include "texts/language_loader.h"

#include "core/paths.h"
#include "texts/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace texts;

namespace {

class LanguageFiles : public ::testing::Test {
protected:
    // The program folder must point at the temporary folder before languageFilePath is used,
    // because write, the loader and the error log all work below it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        paths::setProgramFolder(dir.path());
    }

    // Opening with WriteOnly truncates, so a second write for the same section and slot replaces
    // the first file. The QFile closes when the function returns, which puts the bytes on disk
    // before the test loads them. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    void write(Section s, int slot, const QByteArray& bytes) {
        const QString path = languageFilePath(s, slot);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The line of a section that fills a table entry.
    static int lineOf(Section s, Table t, int index) {
        // Line numbers count from 0. The result is -1 when no line of the section fills the entry,
        // and fileWith silently drops a text stored under -1, so a test that depends on the line
        // should check it first.
        const auto& lines = sectionLines(s);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].table == t && lines[i].index == index) return static_cast<int>(i);
        return -1;
    }

    // A file whose given lines carry texts; the others are empty.
    static QByteArray fileWith(const std::map<int, QByteArray>& lines, const char* eol = "\n") {
        QByteArray out;
        // std::map keeps its keys sorted, so the last element holds the highest line number.
        const int last = lines.empty() ? -1 : lines.rbegin()->first;
        for (int i = 0; i <= last; ++i) {
            const auto it = lines.find(i);
            if (it != lines.end()) out += it->second;
            out += eol;
        }
        return out;
    }

    QString errorLogText() const {
        // Joins the contents of all files in the error folder, so entries add up over the loads of
        // one test. Without such a folder the result is an empty string. Each test has its own
        // temporary folder and sees no entries of another test.
        QDir logs(dir.path() + "/Log Files/Errors");
        QString all;
        for (const QString& name : logs.entryList(QDir::Files)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    QTemporaryDir dir;
    TextTables tables;
};

// Stands in for the window: it keeps the latest text for each English caption and the sequence in
// which sections were reported. A second load through the same sink overwrites captions but
// appends to order.
class RecordingSink : public TextSink {
public:
    void applyCaption(Section, const QString& english, const QString& text) override { captions[english] = text; }
    void sectionApplied(Section s, const TextTables& t) override {
        order.push_back(s);
        // The copy is taken inside the callback, so the test sees the buffer as it stood when this
        // section was applied, whatever later sections put into it.
        if (s == Section::Mavlet) mavletBuf = t.deviceTextBuf().mid(0, sectionInfo(s).count);
    }
    std::map<QString, QString> captions;
    std::vector<Section> order;
    QStringList mavletBuf;
};

} // namespace

TEST_F(LanguageFiles, EnglishByDefaultInEverySection) {
    RecordingSink sink;
    UpdateText(0, tables, &sink);
    // Comparing whole vectors proves the order and also that no section is skipped or reported
    // twice.
    EXPECT_EQ(std::vector<Section>(kLoadOrder.begin(), kLoadOrder.end()), sink.order);

    struct Case { Table table; int index; const char* english; };
    const Case cases[] = {
        {Table::Tool, 43, "It is necessary to restart device that the provided Server settings could take effect."},
        {Table::Tool, 159, "Device is still initializing. Please wait."},
        {Table::Tool, 239, "IP Server"},
        {Table::Tool, 247, "PULSE ON"},
        {Table::Tool, 354, "Open by user"},
        {Table::Tool, 396, "System inactivity"},
        {Table::RfTool, 59, "min."},
        {Table::Diagnostic, 6, "-unknown format-"},
        {Table::Diagnostic, 112, "obtaining info"},
    };
    for (const Case& c : cases) EXPECT_EQ(tables.get(c.table, c.index), c.english) << tableName(c.table) << c.index;
    EXPECT_EQ(tables.field("information_str"), "Information");
    EXPECT_EQ(tables.field("LangoPav"), "Tarvik");
    EXPECT_EQ(tables.field("connected_str"), "Connected");
    EXPECT_EQ(sink.captions["Files"], "Files");
    EXPECT_EQ(tables.translate("Start Page"), "Start Page");
}

TEST_F(LanguageFiles, PasswordPromptIsWidened) {
    UpdateText(0, tables, nullptr);
    EXPECT_EQ(tables.get(Table::Tool, 140), "Please provide :   XX");

    write(Section::Messages, 2, fileWith({{312, "Pateikite XX"}}));
    UpdateText(2, tables, nullptr);
    EXPECT_EQ(tables.get(Table::Tool, 140), "Pateikite :   XX");
}

// Line i replaces text i; empty lines and lines past the end keep the English texts; a BOM and
// CR LF line ends are not part of the texts; lines past the count are ignored.
TEST_F(LanguageFiles, OverlayLineByLine) {
    const int restart = lineOf(Section::Messages, Table::Tool, 43);
    const int warning = lineOf(Section::Messages, Table::Tool, 281);
    const int minLine = lineOf(Section::Messages, Table::RfTool, 59);
    ASSERT_GE(restart, 1);
    ASSERT_GT(warning, restart);
    QByteArray file = "\xEF\xBB\xBF" + fileWith({{0, "Žurnalas nerastas."}, {restart, "Perkraukite."}, {minLine, "min"}}, "\r\n");
    write(Section::Messages, 5, file);

    UpdateText(5, tables, nullptr);
    EXPECT_EQ(tables.field("logFileNotFound_str"), QString::fromUtf8("Žurnalas nerastas."));
    EXPECT_EQ(tables.get(Table::Tool, 43), "Perkraukite.");
    EXPECT_EQ(tables.get(Table::RfTool, 59), "min");
    EXPECT_EQ(tables.field("LogClearErr_str"), "Log File Clear Error.");  // empty line 1
    EXPECT_EQ(tables.get(Table::Tool, 281), "Warning");                  // past the file's end
    // The dictionary is keyed by the English default, so a line that fills a table entry also
    // changes what translate returns for "min.".
    EXPECT_EQ(tables.translate("min."), "min");

    // A file longer than the section: the extra lines change nothing.
    QByteArray longer;
    // One empty line for each real line uses up the section's count, so "extra" lands on the first
    // line number past it.
    for (int i = 0; i < sectionInfo(Section::Lorvik).count; ++i) longer += "\n";
    longer += "extra\nmore\n";
    write(Section::Lorvik, 5, longer);
    UpdateText(5, tables, nullptr);
    EXPECT_EQ(tables.get(Table::Tool, 43), "Perkraukite.");
}

TEST_F(LanguageFiles, SwitchingToASlotWithoutFilesRestoresEnglish) {
    RecordingSink sink;
    write(Section::Main, 1, fileWith({{0, "Tarvikas"}, {lineOf(Section::Main, Table::Diagnostic, 53), "Atnaujinti"}}));
    // A caption line has no table entry, so lineOf cannot find it; it is looked up by its English
    // text instead.
    const int files = [] {
        const auto& lines = sectionLines(Section::Main);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].english == "Files") return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GE(files, 0);
    write(Section::Main, 1, fileWith({{0, "Tarvikas"}, {files, "Failai"}, {lineOf(Section::Main, Table::Diagnostic, 53), "Atnaujinti"}}));
    UpdateText(1, tables, &sink);
    EXPECT_EQ(tables.field("LangoPav"), "Tarvikas");
    EXPECT_EQ(tables.get(Table::Diagnostic, 53), "Atnaujinti");
    EXPECT_EQ(sink.captions["Files"], "Failai");

    // Slot 4 has no files and the tables still hold the texts of slot 1. The load therefore has to
    // put the English defaults back first, and report them to the sink, instead of only overlaying
    // what it finds.
    UpdateText(4, tables, &sink);
    EXPECT_EQ(tables.field("LangoPav"), "Tarvik");
    EXPECT_EQ(tables.get(Table::Diagnostic, 53), "Refresh");
    EXPECT_EQ(sink.captions["Files"], "Files");
    EXPECT_EQ(tables.translate("Files"), "Files");
}

TEST_F(LanguageFiles, WendarReadsAllItsLines) {
    std::map<int, QByteArray> lines;
    for (int i = 250; i < 350; ++i) lines[i] = "w" + QByteArray::number(i);
    write(Section::Wendar, 7, fileWith(lines));
    UpdateText(7, tables, nullptr);
    const auto& layout = sectionLines(Section::Wendar);
    for (int i = 250; i < 350; ++i) {
        // The layout tells which entry line i fills, so the check follows the section's own
        // mapping.
        const LineTarget& l = layout[static_cast<size_t>(i)];
        EXPECT_EQ(tables.get(l.table, l.index), "w" + QString::number(i)) << i;
    }
}

TEST_F(LanguageFiles, DeviceWindowsGetTheirBuffer) {
    RecordingSink sink;
    write(Section::Mavlet, 3, fileWith({{1, "Išjungta"}}));
    UpdateText(3, tables, &sink);
    // An ASSERT, because the lines below index into the list and an empty one must stop the test
    // here.
    ASSERT_EQ(sink.mavletBuf.size(), sectionInfo(Section::Mavlet).count);
    EXPECT_EQ(sink.mavletBuf[0], "Output C1 Control");
    EXPECT_EQ(sink.mavletBuf[1], QString::fromUtf8("Išjungta"));
    EXPECT_EQ(tables.field("turnedOff_str"), QString::fromUtf8("Išjungta"));
}

TEST_F(LanguageFiles, UnreadableFileIsLoggedAndKeepsDefaults) {
    // A folder where the file should be: it exists but cannot be read as a file.
    QDir().mkpath(languageFilePath(Section::Messages, 6));
    // The Wizard section gets the same unreadable folder as Messages, yet the log is expected to
    // hold no entry under TextFromFile_qs_quenta after UpdateText.
    QDir().mkpath(languageFilePath(Section::Wizard, 6));
    UpdateText(6, tables, nullptr);
    EXPECT_EQ(tables.get(Table::Tool, 43), "It is necessary to restart device that the provided Server settings could take effect.");
    const QString log = errorLogText();
    EXPECT_TRUE(log.contains("TextFromFile_messages: ")) << log.toStdString();
    EXPECT_FALSE(log.contains("TextFromFile_qs_quenta"));
}

TEST_F(LanguageFiles, SlotsOutsideTheSettingsGiveEnglish) {
    // The file for slot 18 really exists, so getting "Tarvik" shows that the slot number itself is
    // turned down and not that a file was absent.
    write(Section::Main, 18, fileWith({{0, "x"}}));
    UpdateText(18, tables, nullptr);
    EXPECT_EQ(tables.field("LangoPav"), "Tarvik");
    UpdateText(-3, tables, nullptr);
    EXPECT_EQ(tables.field("LangoPav"), "Tarvik");
}

// Audio has 30 entries, so 29 is the last valid index and 30 the first outside. A set outside a
// table does nothing and a get there returns an empty string; the free functions keep the same
// rule.
TEST(TextTables, IndexesOutsideATableAreIgnored) {
    TextTables t;
    t.set(Table::Audio, 30, "x");
    t.set(Table::Tool, -1, "x");
    t.set(Table::None, 0, "x");
    EXPECT_EQ(t.get(Table::Audio, 30), "");
    EXPECT_EQ(t.get(Table::Tool, 500), "");
    EXPECT_EQ(t.get(Table::Tool, -1), "");
    EXPECT_EQ(t.deviceText(kDeviceTextBufSize), "");
    t.set(Table::Audio, 29, "last");
    EXPECT_EQ(t.get(Table::Audio, 29), "last");
    EXPECT_EQ(texts::tool(100000), "");
    EXPECT_EQ(texts::field("no_such_str"), "");
}

// Runs no load of its own, so it relies on any earlier test in the process having put the active
// tables back to English. A text without an entry is returned by translate unchanged.
TEST(TextTables, ActiveTablesStartInEnglish) {
    EXPECT_EQ(texts::tool(158), "Device Initializing");
    EXPECT_EQ(texts::tool(140), "Please provide :   XX");
    EXPECT_EQ(texts::field("Continue_str"), "Continue");
    EXPECT_EQ(texts::translate("Not in any table"), "Not in any table");
}

TEST_F(LanguageFiles, WindowTitleAndOtherLogNames) {
    UpdateText(0, tables, nullptr);
    EXPECT_EQ(mainWindowTitle(tables, "3.0.87", false), "Tarvik 3.0.87");
    EXPECT_EQ(mainWindowTitle(tables, "3.0.87", true), "Tarvik 3.0.87 FOR TRANSLATIONS");

    // The translation editor reads the same files and logs under its own name.
    const QString path = languageFilePath(Section::Wizard, 9);
    QDir().mkpath(path);
    QStringList buf = defaultTexts(Section::Wizard);
    // The buffer is filled with defaults before the overlay. A failed read returns false, and the
    // name passed last becomes the prefix of the log entry.
    EXPECT_FALSE(OverlayLanguageFile(Section::Wizard, path, buf, "EditingText_qs_quenta"));
    EXPECT_TRUE(errorLogText().contains("EditingText_qs_quenta: "));
}

// Line ends and the byte-order mark, on the Korvin section's first three lines.
TEST(LanguageData, LineEnds) {
    struct Case { const char* name; QByteArray data; QStringList first3; };
    const QStringList d = defaultTexts(Section::Korvin).mid(0, 3);
    // Where an expected value is d[n], the line is empty or absent and its default stays. The
    // byte-order mark literals are split from the letter after them because a and b are hex digits
    // and would otherwise be read into the \xBF escape.
    const Case cases[] = {
        {"LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"CR LF", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"CR", "a\rb\rc", {"a", "b", "c"}},
        {"BOM and CR LF, empty middle line", "\xEF\xBB\xBF" "a\r\n\r\nc", {"a", d[1], "c"}},
        {"no final line end, short file", "a", {"a", d[1], d[2]}},
        {"blank is a text", " \n", {" ", d[1], d[2]}},
        {"a BOM is never part of a text", "a\n\xEF\xBB\xBF" "b\n", {"a", "b", d[2]}},
    };
    for (const Case& c : cases) {
        QStringList buf(kDeviceTextBufSize);
        // Defaults go in first, since the overlay only replaces lines that carry a text. The
        // buffer is longer than the section and has to keep its size whatever the data holds.
        DefaultText(Section::Korvin, buf);
        OverlayLanguageData(Section::Korvin, c.data, buf);
        EXPECT_EQ(buf.mid(0, 3), c.first3) << c.name;
        EXPECT_EQ(buf.size(), kDeviceTextBufSize) << c.name;
    }
}

TEST_F(LanguageFiles, OneSectionAgainOnTheActiveTables) {
    write(Section::Messages, 11, fileWith({{lineOf(Section::Messages, Table::Tool, 281), "Įspėjimas"}}));
    TextFromFile(Section::Messages, 11);
    EXPECT_EQ(texts::tool(281), QString::fromUtf8("Įspėjimas"));
    EXPECT_EQ(texts::tool(413), "Not compatible");  // other sections untouched
    // Reloading with slot 0 restores English in the active tables, which later tests read.
    TextFromFile(Section::Messages, 0);
    EXPECT_EQ(texts::tool(281), "Warning");
}

TEST_F(LanguageFiles, AnOverlongOrInvalidLineKeepsItsDefaultAndTheRestOfTheFileApplies) {
    // A 3,000,000-byte title line and a line that is not UTF-8; the lines after them still apply.
    const int exit = lineOf(Section::Main, Table::Diagnostic, 53);
    struct Case { const char* name; QByteArray line; const char* logged; };
    const Case cases[] = {
        {"overlong", QByteArray(3'000'000, 'T'), "t1.dat line 1 is too long: the default text stays"},
        {"just over the bound", QByteArray(4097, 'T'), "t1.dat line 1 is too long"},
        {"invalid UTF-8", "Tarvik\xC3\x28\xFF", "t1.dat line 1 is not valid UTF-8: the default text stays"},
        {"a cut character", "Tarvik\xC5", "t1.dat line 1 is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        write(Section::Main, 1, fileWith({{0, c.line}, {exit, "Atnaujinti"}}));
        UpdateText(1, tables, nullptr);
        EXPECT_EQ(tables.field("LangoPav"), "Tarvik") << c.name;
        EXPECT_EQ(tables.get(Table::Diagnostic, 53), "Atnaujinti") << c.name;
        EXPECT_TRUE(errorLogText().contains(QString("TextFromFile_main: ") + c.logged)) << c.name;
    }
    // At the bound a line is a text.
    write(Section::Main, 1, fileWith({{0, QByteArray(4096, 'T')}}));
    UpdateText(1, tables, nullptr);
    EXPECT_EQ(tables.field("LangoPav"), QString(4096, 'T'));
}
