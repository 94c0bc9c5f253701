#include "core/paths.h"
#include "core/settings.h"
#include "core/site_settings.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace settings;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

SiteSettings shippedSite() { return SiteSettings::parse(readFile(TARVIK_SOURCE_RESOURCES "/site.dat")); }

TarvikSettings defaults() { return defaultTarvikSettings(shippedSite()); }

// A program folder of its own, with Resources/ (empty unless a test fills it).
struct ProgramFolder {
    QTemporaryDir dir;
    ProgramFolder() {
        paths::setProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "/Resources");
    }
    void put(const QString& name, const QByteArray& bytes) {
        QFile f(dir.path() + "/Resources/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get(const QString& name) const { return readFile(dir.path() + "/Resources/" + name); }
};

} // namespace

TEST(SettingsDefaults, ShippedFilesAreExactlyWhatTheWriterWritesFromDefaults) {
    EXPECT_EQ(writeTarvikSettings(defaults()), readFile(TARVIK_SOURCE_RESOURCES "/res.dat"));
    EXPECT_EQ(writeUserSettings(UserSettings{}), readFile(TARVIK_SOURCE_RESOURCES "/bin.dat"));
}

TEST(SettingsDefaults, BinDatIsNineCrLfLinesWithoutBom) {
    const QByteArray bin = writeUserSettings(UserSettings{});
    EXPECT_EQ(bin,
              "Language=0\r\nDisplay=standart\r\nSaving=on\r\nAutoUpdateCheck=on\r\n"
              "UpdateNotification=on\r\nCDate=no data\r\nAdminPanel=off\r\nDevelopment=off\r\n"
              "PhoneFormat=off\r\n");
    EXPECT_FALSE(bin.startsWith("\xEF\xBB\xBF"));
}

TEST(SettingsDefaults, ResDatHasEveryLineInOrder) {
    const QList<QByteArray> lines = writeTarvikSettings(defaults()).split('\n');
    // 5 head lines, 36 language lines, 19 + 19 model lines, 21 peripherals, 3 help lines and
    // 19 help owners x 36 lines, each ended by CR LF.
    ASSERT_EQ(lines.size(), 5 + 36 + 38 + 21 + 3 + 19 * 36 + 1);
    EXPECT_EQ(lines[0], "ftp server=https://updates.example.invalid/tarvik/\r");
    EXPECT_EQ(lines[4], "remote server=relay.example.invalid\r");
    EXPECT_EQ(lines[5], "Lang[0]=on\r");
    EXPECT_EQ(lines[23], "LangStr[0]=English\r");
    EXPECT_EQ(lines[24], "LangStr[1]=-empty-\r");
    EXPECT_EQ(lines[41 + 16], "DevZerkin=off\r");
    EXPECT_EQ(lines[41 + 19 + 4], "DevMorvikStr=Morvik\r");
    EXPECT_EQ(lines[79], "DevPelvokStr=Pelvok\r");
    EXPECT_EQ(lines[100], "helpSection=on\r");
    EXPECT_EQ(lines[103], "helpQuenta[0]=on\r");
    EXPECT_EQ(lines[103 + 18], "helpQuentaStr[0]=\\Resources\\Help\\quenta\\Quenta_en.chm\r");
    EXPECT_EQ(lines[103 + 18 * 36], "helpGen[0]=on\r");
    EXPECT_EQ(lines[103 + 18 * 36 + 18], "helpGenStr[0]=\\Resources\\Help\\general\\general_en.chm\r");
    EXPECT_FALSE(writeTarvikSettings(defaults()).contains("helpZerkin"));
}

TEST(SettingsDefaults, WrittenFilesReadBackUnchanged) {
    TarvikSettings s = defaults();
    s.MainLang[3] = true;
    s.MainLangStr[3] = QString::fromUtf8("Lietuviškai");
    s.DevOn[kMorvik] = false;
    s.Help[kLorvik].path[2] = "\\Resources\\Help\\lorvik\\Lorvik_lt.chm";
    s.DefaultHeader = false;
    TarvikSettings back = defaultTarvikSettings(SiteSettings{});
    ASSERT_TRUE(readTarvikSettings(writeTarvikSettings(s), back).complete);
    EXPECT_EQ(writeTarvikSettings(back), writeTarvikSettings(s));

    UserSettings u;
    u.ActiveLanguage = 4;
    u.DisplayMode = 1;
    u.RunAutoUpdateCheck = false;
    u.UpdateCheckDate = "2026/12/21  10:05";
    u.IsTranslationTarvikEdition = true;
    UserSettings ub;
    readUserSettings(writeUserSettings(u), ub);
    EXPECT_EQ(writeUserSettings(ub), writeUserSettings(u));
    EXPECT_EQ(ub.ActiveLanguage, 4);
    EXPECT_TRUE(ub.IsTranslationTarvikEdition);
}

// Each case: res.dat lines and what they must leave in the settings.
struct ResCase {
    const char* name;
    QByteArray content;
    std::function<bool(const TarvikSettings&)> check;
    bool complete = true;
};

TEST(ResDatReading, QuirksOfTheLineRules) {
    const ResCase cases[] = {
        {"line without = takes the whole line", "ftp server\r\n",
         [](auto& s) { return s.remoteFTPaddress == "ftp server"; }},
        {"value is the text after the first =", "remote server=a=b\r\n",
         [](auto& s) { return s.RemoteServerIpAddress == "a=b"; }},
        {"value beginning with on switches on", "Lang[2]=onX\r\n", [](auto& s) { return s.MainLang[2]; }},
        {"other values switch off", "Lang[0]=yes\r\n", [](auto& s) { return !s.MainLang[0]; }},
        {"index 20 is ignored", "Lang[20]=on\r\nLang[1]=on\r\n", [](auto& s) { return s.MainLang[1]; }},
        {"index 18 is one past the last slot", "Lang[18]=on\r\nLangStr[18]=X\r\nLang[17]=on\r\n",
         [](auto& s) { return s.MainLang[17] && s.MainLangStr[17] != "X"; }},
        {"negative index is ignored", "LangStr[-1]=X\r\nLangStr[1]=Y\r\n",
         [](auto& s) { return s.MainLangStr[1] == "Y"; }},
        {"help index 18 is ignored", "helpMorvikStr[18]=x\r\n",
         [](auto& s) { return s.Help[kMorvik].path[0] == "\\Resources\\Help\\morvik\\Morvik_en.chm"; }},
        {"header is on only for the exact line", "header=defaultX\r\n", [](auto& s) { return !s.DefaultHeader; }},
        {"header=new", "header=new\r\n", [](auto& s) { return !s.DefaultHeader; }},
        {"keys are case-sensitive", "devMorvik=off\r\n", [](auto& s) { return s.DevOn[kMorvik]; }},
        {"display-name keys need no =", "DevMorvikStr\r\n", [](auto& s) { return s.DevStr[kMorvik] == "DevMorvikStr"; }},
        {"peripheral names", "DevBelvunStr=Expander\r\n",
         [](auto& s) { return s.PeripheralStr[20] == "Expander"; }},
        {"helpSection switch", "helpSection=off\r\n", [](auto& s) { return !s.HelpOn; }},
        {"remote switch", "remote=off\r\n", [](auto& s) { return !s.RemoteOn; }},
        {"byte-order mark and LF ends accepted", "\xEF\xBB\xBFLang[5]=on\nLangStr[5]=X\n",
         [](auto& s) { return s.MainLang[5] && s.MainLangStr[5] == "X"; }},
        {"unknown keys are ignored", "colour=blue\r\nDevMorvik=off\r\n", [](auto& s) { return !s.DevOn[kMorvik]; }},
        {"bad index stops reading, earlier values stay", "Lang[1]=on\r\nLang[x]=on\r\nLang[2]=on\r\n",
         [](auto& s) { return s.MainLang[1] && !s.MainLang[2]; }, false},
        {"missing ] is a bad index", "helpGen[3=on\r\nDevMorvik=off\r\n",
         [](auto& s) { return s.DevOn[kMorvik]; }, false},
        {"UTF-8 names", QByteArray("LangStr[1]=") + "Русский" + "\r\n",
         [](auto& s) { return s.MainLangStr[1] == QString::fromUtf8("Русский"); }},
    };
    for (const ResCase& c : cases) {
        TarvikSettings s = defaults();
        const ReadResult r = readTarvikSettings(c.content, s);
        EXPECT_EQ(r.complete, c.complete) << c.name;
        EXPECT_TRUE(c.check(s)) << c.name;
    }
}

struct BinCase {
    const char* name;
    QByteArray content;
    std::function<bool(const UserSettings&)> check;
};

TEST(BinDatReading, QuirksOfTheLineRules) {
    const BinCase cases[] = {
        {"language slot", "Language=7\r\n", [](auto& u) { return u.ActiveLanguage == 7; }},
        {"language 18 leaves the default", "Language=18\r\n", [](auto& u) { return u.ActiveLanguage == 0; }},
        {"language with a blank leaves the default", "Language= 3\r\n", [](auto& u) { return u.ActiveLanguage == 0; }},
        {"advanced mode", "Display=advanced\r\n", [](auto& u) { return u.DisplayMode == 1; }},
        {"capital A gives standard", "Display=Advanced\r\n", [](auto& u) { return u.DisplayMode == 0; }},
        {"switch on only for the exact line", "Saving=on \r\n", [](auto& u) { return !u.SaveSoftSettings; }},
        {"automatic update check off", "AutoUpdateCheck=off\r\n", [](auto& u) { return !u.RunAutoUpdateCheck; }},
        {"no data gives --", "CDate=no data\r\n", [](auto& u) { return u.UpdateCheckDate == "--"; }},
        {"a date is kept as text", "CDate=2026/01/02  03:04\r\n",
         [](auto& u) { return u.UpdateCheckDate == "2026/01/02  03:04"; }},
        {"manager tool", "AdminPanel=on\r\n", [](auto& u) { return u.AdminPanelON; }},
        {"phone format", "PhoneFormat=on\r\n", [](auto& u) { return u.PhoneFormatON; }},
        {"translation edition", "TranslationEdition=on\r\n", [](auto& u) { return u.IsTranslationTarvikEdition; }},
        {"empty file keeps the defaults", "",
         [](auto& u) { return u.SaveSoftSettings && u.RunAutoUpdateCheck && u.UpdateNotificationON && !u.AdminPanelON; }},
    };
    for (const BinCase& c : cases) {
        UserSettings u;
        u.SaveSoftSettings = false; // the reader sets the defaults first
        u.IsTranslationTarvikEdition = true;
        u.ActiveLanguage = 9;
        readUserSettings(c.content, u);
        EXPECT_TRUE(c.check(u)) << c.name;
    }
}

TEST(BinDatWriting, SavingOffKeepsTheStoredUserLines) {
    const QByteArray stored = "Language=3\r\nDisplay=Advanced\r\nSaving=on\r\nAutoUpdateCheck=off\r\n"
                              "AdminPanel=on\r\nPhoneFormat=on\r\nTranslationEdition=on\r\n";
    UserSettings u;
    u.SaveSoftSettings = false;
    u.ActiveLanguage = 5;
    u.DisplayMode = 1;
    u.UpdateCheckDate = "2026/12/21  20:00";
    EXPECT_EQ(writeUserSettings(u, stored),
              "Language=3\r\nDisplay=Advanced\r\nSaving=off\r\nAutoUpdateCheck=off\r\n\r\n"
              "CDate=2026/12/21  20:00\r\nAdminPanel=on\r\n\r\nPhoneFormat=on\r\nTranslationEdition=on\r\n");
}

TEST(SettingsFiles, StartNeedsBothFiles) {
    ProgramFolder pf;
    QString missing;
    EXPECT_FALSE(settingsFilesPresent(&missing));
    pf.put("res.dat", "header=default\r\n");
    EXPECT_FALSE(settingsFilesPresent(&missing));
    EXPECT_TRUE(missing.endsWith("Resources/bin.dat"));
    pf.put("bin.dat", "");
    EXPECT_TRUE(settingsFilesPresent(&missing));
    QFile::remove(pf.dir.path() + "/Resources/res.dat");
    EXPECT_FALSE(settingsFilesPresent(&missing));
    EXPECT_TRUE(missing.endsWith("Resources/res.dat"));
}

TEST(SettingsFiles, SavingReplacesTheWholeFileAndCreatesTheFolder) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path() + "/fresh");
    UserSettings u;
    ASSERT_TRUE(SavingSetupToFile(u).ok);
    EXPECT_EQ(readFile(binDatPath()), writeUserSettings(u));
    ASSERT_TRUE(SavingTarvikSettingsToFile(defaults()).ok);
    EXPECT_EQ(readFile(resDatPath()), writeTarvikSettings(defaults()));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path() + "/fresh/Resources").entryList(QDir::Files).size(), 2);
}

TEST(SettingsFiles, AFailedWriteLeavesTheOldFileWhole) {
    ProgramFolder pf;
    pf.put("bin.dat", "Language=2\r\n");
    pf.put("res.dat", "Lang[1]=on\r\n");
    FileSizeLimit limit(20); // both files are longer: each write stops half-way
    ASSERT_TRUE(limit.active());
    const bool binSaved = SavingSetupToFile(UserSettings{}).ok;
    const bool resSaved = SavingTarvikSettingsToFile(defaults()).ok;
    limit.lift();
    EXPECT_FALSE(binSaved);
    EXPECT_FALSE(resSaved);
    EXPECT_EQ(pf.get("bin.dat"), "Language=2\r\n");
    EXPECT_EQ(pf.get("res.dat"), "Lang[1]=on\r\n");
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(pf.dir.path() + "/Resources").entryList(QDir::Files), QStringList({"bin.dat", "res.dat"}));
}

TEST(SettingsFiles, ReadingSkipsAMissingResDatAndKeepsDefaults) {
    ProgramFolder pf;
    TarvikSettings s = defaults();
    EXPECT_TRUE(TarvikSettingsFromFile(s).ok);
    EXPECT_EQ(writeTarvikSettings(s), writeTarvikSettings(defaults()));
    pf.put("res.dat", "Lang[1]=on\r\nLang[?]=on\r\n");
    EXPECT_FALSE(TarvikSettingsFromFile(s).ok);
    EXPECT_TRUE(s.MainLang[1]);
}

TEST(SettingsReading, LinesThatAreNotUnderstoodAreListedByNumber) {
    struct Case {
        const char* name;
        bool resDat;  // else bin.dat
        QByteArray content;
        QList<int> bad;
        bool empty = false;
    };
    const Case cases[] = {
        {"res.dat as written", true, writeTarvikSettings(defaults()), {}},
        {"res.dat empty", true, "", {}, true},
        {"res.dat blanks only", true, "\xEF\xBB\xBF \r\n\r\n", {}, true},
        {"res.dat unknown key", true, "Lang[1]=on\r\ncolour=blue\r\nremote=off\r\n", {2}},
        {"res.dat invalid UTF-8 in a name", true, "LangStr[1]=A\xFF\xFE\r\nLangStr[2]=B\r\n", {1}},
        {"bin.dat as written", false, writeUserSettings(UserSettings{}), {}},
        {"bin.dat with saving off (empty kept lines)", false,
         writeUserSettings([] { UserSettings u; u.SaveSoftSettings = false; return u; }()), {}},
        {"bin.dat empty", false, "", {}, true},
        {"bin.dat cut inside a key", false, "Language=3\r\nDisplay=advanced\r\nSaving=on\r\nAutoUpdateCh", {4}},
        {"bin.dat cut inside a value", false, "Language=3\r\nSaving=o", {2}},
        {"bin.dat a whole last line without its end", false, "Language=3\r\nSaving=on", {}},
        {"bin.dat a line of no key", false, "Language=3\r\nColour=blue\r\nPhoneFormat=on\r\n", {2}},
        // Values that the reading rules read their own way are no damage.
        {"bin.dat values the rules read", false,
         "Language=18\r\nDisplay=Advanced\r\nSaving=maybe\r\nCDate=yesterday\r\nCDate\r\n", {}},
        {"bin.dat random bytes", false, QByteArray("\x01\x9f\xff\r\nZ\xc3(\n", 9), {1, 2}},
    };
    for (const Case& c : cases) {
        TarvikSettings s = defaults();
        UserSettings u;
        const ReadResult r = c.resDat ? readTarvikSettings(c.content, s) : readUserSettings(c.content, u);
        EXPECT_EQ(r.badLines, c.bad) << c.name;
        EXPECT_EQ(r.empty, c.empty) << c.name;
        EXPECT_EQ(r.damaged(), c.empty || !c.bad.isEmpty()) << c.name;
    }
    // The lines around a bad one still apply.
    UserSettings u;
    readUserSettings("Language=3\r\nColour=blue\r\nPhoneFormat=on\r\n", u);
    EXPECT_EQ(u.ActiveLanguage, 3);
    EXPECT_TRUE(u.PhoneFormatON);
    TarvikSettings s = defaults();
    readTarvikSettings("LangStr[1]=A\xFF\r\nLangStr[2]=B\r\n", s);
    EXPECT_EQ(s.MainLangStr[1], "-empty-"); // a damaged name is not shown
    EXPECT_EQ(s.MainLangStr[2], "B");
}

TEST(SettingsFiles, ADamagedFileIsKeptBesideTheNewOneWhenItIsRewritten) {
    ProgramFolder pf;
    const QByteArray damaged("Langu\x01\x02\xff", 8);
    pf.put("bin.dat", damaged);
    pf.put("res.dat", damaged);
    UserSettings u;
    ASSERT_FALSE(SoftwareSetupFromFile(u).ok);
    ASSERT_TRUE(SavingSetupToFile(u, KeepOld::AsBad).ok);
    EXPECT_EQ(pf.get("bin.dat.bad"), damaged);
    EXPECT_EQ(pf.get("bin.dat"), writeUserSettings(u));
    ASSERT_TRUE(SavingTarvikSettingsToFile(defaults(), KeepOld::AsBad).ok);
    EXPECT_EQ(pf.get("res.dat.bad"), damaged);
    EXPECT_EQ(pf.get("res.dat"), writeTarvikSettings(defaults()));
    // A sound file is rewritten without a copy.
    ASSERT_TRUE(SavingSetupToFile(u).ok);
    EXPECT_EQ(pf.get("bin.dat.bad"), damaged);
    // With saving off the stored lines are kept as they are; a line of no key is not one of them,
    // so the next start is clean.
    const QByteArray offAndDamaged = "Language=4\r\nColour=blue\r\nSaving=off\r\nPhoneFormat=on\r\n";
    pf.put("bin.dat", offAndDamaged);
    ASSERT_FALSE(SoftwareSetupFromFile(u).ok);
    ASSERT_FALSE(u.SaveSoftSettings);
    ASSERT_TRUE(SavingSetupToFile(u, KeepOld::AsBad).ok);
    EXPECT_EQ(pf.get("bin.dat.bad"), offAndDamaged);
    UserSettings back;
    EXPECT_TRUE(SoftwareSetupFromFile(back).ok);
    EXPECT_EQ(back.ActiveLanguage, 4);
    EXPECT_TRUE(back.PhoneFormatON);
    EXPECT_FALSE(back.SaveSoftSettings);
}

TEST(SettingsFiles, ReadProblemsReachTheCallerAsOneTextForTheUser) {
    ProgramFolder pf;
    struct Case { const char* name; const char* file; QByteArray content; const char* says; };
    const Case cases[] = {
        {"bin.dat empty", "bin.dat", "", "bin.dat is empty."},
        {"bin.dat bad line", "bin.dat", "Language=1\r\nNoSuchKey=yes\r\n", "bin.dat: line 2 is not understood."},
        {"bin.dat many", "bin.dat", "a\r\nb\r\nc\r\n", "bin.dat: 3 lines are not understood (the first is line 1)."},
        {"bin.dat too large", "bin.dat", QByteArray(1024 * 1024 + 1, 'x'), "bin.dat: file too large."},
        {"res.dat empty", "res.dat", "", "res.dat is empty."},
        {"res.dat bad index", "res.dat", "Lang[1]=on\r\nLang[?]=on\r\n",
         "res.dat line 2: bad index in \"Lang[\": the lines after it are not read."},
        {"res.dat too large", "res.dat", QByteArray(1024 * 1024 + 1, '\n'), "res.dat: file too large."},
    };
    for (const Case& c : cases) {
        pf.put(c.file, c.content);
        UserSettings u;
        TarvikSettings s = defaults();
        const FileResult r = QString(c.file) == "bin.dat" ? SoftwareSetupFromFile(u) : TarvikSettingsFromFile(s);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.damaged) << c.name;
        EXPECT_TRUE(r.error.startsWith(c.says)) << c.name << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.contains("Default values are used")) << c.name;
        pf.put(c.file, QString(c.file) == "bin.dat" ? writeUserSettings(UserSettings{}) : writeTarvikSettings(defaults()));
    }
}
