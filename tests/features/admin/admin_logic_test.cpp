// The manager tool's headless rules on a temporary program folder: which help files may be
// chosen and how they are stored, the help rows a save needs, the language slots, the version
// files, and the translation editor's columns, files and search.
#include "core/paths.h"
#include "features/admin/admin_settings.h"
#include "features/admin/translation_editor.h"
#include "features/admin/version_files.h"
#include "texts/language_slots.h"
#include "texts/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ProgramFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir outside;
    QString root;
    void SetUp() override {
        root = dir.path();
        paths::setProgramFolder(root);
        for (const char* f : {"Resources/Help/morvik/Morvik_en.chm", "Resources/Text/general/t0.dat",
                              "Resources/HelpOld/x.chm", "Resources/Help/general/Tarvik_en.chm"})
            writeFile(root + "/" + f, "x");
        writeFile(outside.path() + "/secret.chm", "x");
        QFile::link(outside.path() + "/secret.chm", root + "/Resources/Help/link_out.chm");
    }
};

} // namespace

TEST_F(ProgramFolder, HelpFilesOnlyFromTheHelpFolderAreTaken) {
    const struct {
        const char* chosen; // under the program folder
        const char* stored; // nullptr: refused
    } cases[] = {
        {"Resources/Help/morvik/Morvik_en.chm", "\\Resources\\Help\\morvik\\Morvik_en.chm"},
        {"Resources/Help/general/Tarvik_en.chm", "\\Resources\\Help\\general\\Tarvik_en.chm"},
        {"Resources/Text/general/t0.dat", nullptr},
        {"Resources/HelpOld/x.chm", nullptr},                       // a name that only begins alike
        {"Resources/Help/../Text/general/t0.dat", nullptr},        // out through ".."
        {"Resources/Help/morvik/../../HelpOld/x.chm", nullptr},
        {"Resources/Help/link_out.chm", nullptr},                  // a link that leads out
        {"Resources/Help", nullptr},                               // the folder itself
    };
    for (const auto& c : cases) {
        const auto stored = admin::storedHelpPath(root, root + "/" + c.chosen);
        if (c.stored) {
            ASSERT_TRUE(stored.has_value()) << c.chosen;
            EXPECT_EQ(*stored, QString(c.stored)) << c.chosen;
            EXPECT_TRUE(QFileInfo(admin::helpFileOnDisk(root, *stored)).isFile()) << c.chosen;
        } else {
            EXPECT_FALSE(stored.has_value()) << c.chosen << " -> " << stored.value_or("").toStdString();
        }
    }
    EXPECT_FALSE(admin::storedHelpPath(root, outside.path() + "/secret.chm").has_value());
}

TEST(HelpRows, OnlyRowsOneToThreeNeedAPathWhenTicked) {
    const struct {
        int row;
        bool complete;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {17, true}};
    for (const auto& c : cases) {
        std::array<bool, settings::kLanguageSlots> on{};
        std::array<QString, settings::kLanguageSlots> path;
        on[size_t(c.row)] = true;
        EXPECT_EQ(admin::helpRowsComplete(on, path), c.complete) << "row " << c.row;
        path[size_t(c.row)] = "\\Resources\\Help\\x.chm";
        EXPECT_TRUE(admin::helpRowsComplete(on, path)) << "row " << c.row << " with a path";
    }
}

TEST(LanguageSlots, NewLanguageTakesTheFirstFreeSlotOfEighteen) {
    settings::TarvikSettings s;
    for (int i = 0; i < settings::kLanguageSlots; ++i) s.MainLangStr[size_t(i)] = QString("L%1").arg(i);
    s.MainLangStr[9] = texts::kEmptyLanguageName;
    s.MainLangStr[12] = texts::kEmptyLanguageName;
    s.MainLang[9] = true;
    EXPECT_EQ(admin::createLanguage(s, "Suomi"), 9);
    EXPECT_EQ(s.MainLangStr[9], "Suomi");
    EXPECT_FALSE(s.MainLang[9]);  // a new language is not offered before it is switched on
    EXPECT_EQ(admin::createLanguage(s, "Eesti"), 12);
    const settings::TarvikSettings full = s;
    EXPECT_EQ(admin::createLanguage(s, "More"), -1);
    EXPECT_EQ(s.MainLangStr, full.MainLangStr);

    // The editor's combos list the named slots with their own slot numbers, gaps and all.
    settings::TarvikSettings gap;
    for (auto& n : gap.MainLangStr) n = texts::kEmptyLanguageName;
    gap.MainLangStr[0] = "English";
    gap.MainLangStr[2] = "Deutsch";
    gap.MainLangStr[9] = "Suomi";
    const auto named = admin::namedLanguages(gap);
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[1].slot, 2);
    EXPECT_EQ(named[1].name, "Deutsch");
    EXPECT_EQ(named[2].slot, 9);
}

TEST_F(ProgramFolder, VersionFilesHoldTheVersionAndItsParts) {
    ASSERT_TRUE(admin::generateVersionFiles(root, {"3", "0", "87"}).ok);
    EXPECT_EQ(readFile(root + "/tarvik_version.txt"), QByteArray("v3.0.87\r\n"));
    EXPECT_EQ(readFile(root + "/major.dat"), QByteArray("3"));
    EXPECT_EQ(readFile(root + "/middle.dat"), QByteArray("0"));
    EXPECT_EQ(readFile(root + "/minor.dat"), QByteArray("87"));

    // A part that is not a number writes nothing; an unwritable folder is reported.
    QFile::remove(root + "/major.dat");
    const auto bad = admin::generateVersionFiles(root, {"3", "0a", "87"});
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(QFile::exists(root + "/major.dat"));
    const auto missing = admin::generateVersionFiles(root + "/no/such/folder", {"3", "0", "87"});
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST_F(ProgramFolder, OpeningSlotZeroFillsEveryRowOtherSlotsOnlyTheirTranslations) {
    using texts::Section;
    const QStringList defaults = texts::defaultTexts(Section::Lorvik);
    const QStringList slot0 = admin::openForEditing(Section::Lorvik, 0);
    ASSERT_EQ(slot0.size(), defaults.size());
    EXPECT_EQ(slot0, defaults);

    // Slot 3's file translates lines 0 and 2 and stops before line 10.
    QByteArray file = "\xEF\xBB\xBF" "Null\r\n\r\nZwei\r\n";
    for (int i = 3; i < 10; ++i) file += "\r\n";
    writeFile(texts::languageFilePath(Section::Lorvik, 3), file);
    const QStringList slot3 = admin::openForEditing(Section::Lorvik, 3);
    ASSERT_EQ(slot3.size(), defaults.size());
    EXPECT_EQ(slot3[0], "Null");
    EXPECT_EQ(slot3[1], "");
    EXPECT_EQ(slot3[2], "Zwei");
    EXPECT_EQ(slot3[10], "");
    // Slot 0 with the same file shows the translations and the defaults of the rest.
    writeFile(texts::languageFilePath(Section::Lorvik, 0), file);
    const QStringList again = admin::openForEditing(Section::Lorvik, 0);
    EXPECT_EQ(again[0], "Null");
    EXPECT_EQ(again[10], defaults[10]);
}

TEST(LanguageFileBytes, OneLinePerRowDefaultsForEmptyCellsCrLfNoBom) {
    using texts::Section;
    const QStringList column0 = texts::defaultTexts(Section::Wendar);
    QStringList column1(column0.size());
    column1[1] = "Eins";
    const QByteArray bytes = admin::languageFileBytes(column0, column1);
    EXPECT_EQ(column0.size(), 350);
    EXPECT_EQ(bytes.count("\r\n"), 350);
    EXPECT_EQ(bytes.count('\n'), 350);  // what wc -l counts
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines[0], column0[0].toUtf8() + "\r");
    EXPECT_EQ(lines[1], QByteArray("Eins\r"));

    // A default with a line break becomes an empty line: the loader keeps it, no line moves.
    const QByteArray broken = admin::languageFileBytes({"a", "two\nlines", "c"}, {"", "", ""});
    EXPECT_EQ(broken, QByteArray("a\r\n\r\nc\r\n"));
    EXPECT_EQ(admin::rowWithLineBreak({"x", "", "y\r"}), 2);
    EXPECT_EQ(admin::rowWithLineBreak({"x", "", "y"}), -1);
}

TEST(LanguageFileBytes, WrittenFileLoadsBackAsTheCorrectedTexts) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    using texts::Section;
    const QStringList column0 = texts::defaultTexts(Section::Vitrol);
    QStringList column1(column0.size());
    column1[4] = "Vier";
    const QString path = texts::languageFilePath(Section::Vitrol, 5);  // its folder does not exist yet
    ASSERT_TRUE(admin::writeLanguageFile(path, admin::languageFileBytes(column0, column1)).ok);
    EXPECT_EQ(admin::openForEditing(Section::Vitrol, 5)[4], "Vier");
    EXPECT_EQ(admin::correctedTexts(Section::Vitrol, column1)[4], "Vier");
    EXPECT_EQ(admin::correctedTexts(Section::Vitrol, column1)[3], column0[3]);
}

TEST(DatLines, EveryLineCountsEmptyOnesTooUpToTheSectionCount) {
    const struct {
        QByteArray data;
        int count;
        QStringList lines;
    } cases[] = {
        {"a\r\n\r\nc", 10, {"a", "", "c"}},
        {"\xEF\xBB\xBF" "a\nb\rc\r\n", 10, {"a", "b", "c"}},
        {"a\nb\nc\nd", 2, {"a", "b"}},
        {"", 5, {}},
        {"ok\n\xFF\xFE\nlast", 5, {"ok", QString(), "last"}},  // not UTF-8: the row stays
    };
    for (const auto& c : cases) {
        const QStringList got = admin::readDatLines(c.data, c.count);
        EXPECT_EQ(got, c.lines) << c.data.toStdString();
        for (qsizetype i = 0; i < got.size() && i < c.lines.size(); ++i)
            EXPECT_EQ(got[i].isNull(), c.lines[i].isNull()) << i;
    }
    EXPECT_TRUE(admin::readDatLines(QByteArray(5000, 'x') + "\nb", 5)[0].isNull());
}

TEST(DatLines, LoadedLinesEqualToTheDefaultFollowTheSlotZeroRule) {
    const QStringList column0 = {"One", "Two", "Three", "Four"};
    const QStringList column1 = {"", "old", "", "kept"};
    const QStringList lines = {"Uno", "Two", "", QString()};
    EXPECT_EQ(admin::loadedColumn(column0, column1, lines, false), QStringList({"Uno", "", "", "kept"}));
    EXPECT_EQ(admin::loadedColumn(column0, column1, lines, true), QStringList({"Uno", "Two", "", "kept"}));
}

TEST(Search, NeedsTwoCharactersAndIgnoresCase) {
    const QStringList column = {"Turn ON", "off", "on", "Zone", "mONday"};
    EXPECT_TRUE(admin::searchColumn(column, "a").tooShort);
    EXPECT_TRUE(admin::searchColumn(column, "").tooShort);
    const auto on = admin::searchColumn(column, "ON");
    EXPECT_FALSE(on.tooShort);
    EXPECT_EQ(on.rows, QList<int>({0, 2, 3, 4}));
    EXPECT_TRUE(admin::searchColumn(column, "xyz").rows.isEmpty());
}

TEST(EditorSections, EveryTextSectionHasOneSubTab) {
    std::set<texts::Section> seen;
    for (const auto& e : admin::kEditorSections) EXPECT_TRUE(seen.insert(e.section).second);
    EXPECT_EQ(seen.size(), size_t(texts::kSectionCount));
    EXPECT_TRUE(admin::editorSection(texts::Section::Mavlet).windowFirst);
    EXPECT_TRUE(admin::editorSection(texts::Section::Korvin).windowFirst);
    EXPECT_FALSE(admin::editorSection(texts::Section::Messages).previewsPage);
}
