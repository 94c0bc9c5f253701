// The manager tool window on a temporary program folder, with the main window's side recorded:
// what each save changes, what reaches res.dat at closing, the help rows, the language slots and
// the translation editor's sub-tabs.
#include "core/helpers/ui/file_dialogs.h"
#include "core/paths.h"
#include "core/site_settings.h"
#include "features/admin/ui/admin_panel.h"
#include "features/admin/ui/text_editor_tab.h"
#include "support/qt_app.h"
#include "texts/language_slots.h"
#include "texts/qstring_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class AdminPanelTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    settings::TarvikSettings s;
    bool opened = false;
    QStringList messages;  // "title: text"
    QStringList calls;     // what the main window was asked to do
    QString chosenFile;    // what the file dialogs answer
    QString newLanguage;
    QStringList dialogFilters;
    AdminPanel* panel = nullptr;

    void SetUp() override {
        testApp();
        paths::setProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "/Resources");
        for (const char* name : {"site.dat", "res.dat", "bin.dat"})
            QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, dir.path() + "/Resources/" + name);
        SiteSettings::reload();
        s = settings::defaultTarvikSettings(SiteSettings::instance());
        ASSERT_TRUE(settings::TarvikSettingsFromFile(s).ok);
    }
    void TearDown() override {
        delete panel;
        setFileDialogHookForTests({});
    }

    AdminPanel& open() {
        AdminPanelHost host;
        host.settings = &s;
        host.adminPanelOpened = &opened;
        host.showTarvikSettings = [this] { calls << "ShowTarvikSettings"; };
        host.runUpdateCheck = [this] { calls << "update check " + s.remoteFTPaddress; };
        host.reloadActiveTexts = [this] { calls << "reload texts"; };
        host.applySectionTexts = [this](texts::Section sec, const QStringList& t) {
            calls << QString("apply %1 %2").arg(texts::sectionInfo(sec).name, t.value(0));
        };
        host.showPreview = [this](const admin::EditorSection& e) { calls << QString("preview %1").arg(e.previewCode); };
        host.message = [this](const QString& title, const QString& text, MsgIcon) { messages << title + ": " + text; };
        host.openFile = [this](const QString& path) {
            calls << "open " + path;
            return true;
        };
        host.chooseHelpFile = [this](const QString&, const QString&) { return chosenFile; };
        setFileDialogHookForTests([this](QFileDialog& d) {
            dialogFilters = d.nameFilters();
            return chosenFile;
        });
        host.askNewLanguage = [this] { return newLanguage; };
        panel = new AdminPanel(std::move(host));
        return *panel;
    }
    template <class T> T* child(const QString& name) {
        T* w = panel->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name) {
        if (auto* b = child<QPushButton>(name)) b->click();
    }
    QString resDat() const { return dir.path() + "/Resources/res.dat"; }
    void close() { panel->close(); }
};

constexpr char kSaved[] = "Information: Settings is successfully updated!";

} // namespace

TEST_F(AdminPanelTest, OpeningFillsTheControlsAndMarksTheMainWindow) {
    open();
    EXPECT_TRUE(opened);
    EXPECT_EQ(panel->windowTitle(), "Admin Panel");
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(child<QLineEdit>("updateFolderBox")->text(), s.remoteFTPaddress);
    EXPECT_EQ(panel->oldremoteFTPaddress, s.remoteFTPaddress);
    EXPECT_EQ(child<QLineEdit>("relayServerBox")->text(), s.RemoteServerIpAddress);
    EXPECT_EQ(child<QLineEdit>("deviceName_Morvik")->text(), s.DevStr[settings::kMorvik]);
    EXPECT_EQ(child<QCheckBox>("languageBox0")->text(), s.MainLangStr[0]);
    EXPECT_EQ(panel->findChild<QCheckBox*>("deviceOn_Zerkin"), nullptr);  // not listed
    EXPECT_FALSE(panel->FlSaving);
    // The ten tables hold their sections' built-in texts.
    for (const auto& e : admin::kEditorSections) {
        auto* grid = child<QTableWidget>(QString("editorGrid_") + texts::sectionInfo(e.section).name);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), texts::sectionInfo(e.section).count);
        EXPECT_EQ(grid->item(3, 0)->text(), texts::defaultTexts(e.section)[3]);
    }
}

TEST_F(AdminPanelTest, ResDatIsWrittenAtClosingOnlyAfterASave) {
    const QByteArray before = readFile(resDat());
    const struct {
        const char* name;
        std::function<void(AdminPanelTest&)> act;
        bool written;
    } cases[] = {
        {"no save", [](AdminPanelTest& t) { t.child<QLineEdit>("deviceName_Morvik")->setText("Panel M"); }, false},
        {"devices saved",
         [](AdminPanelTest& t) {
             t.child<QLineEdit>("deviceName_Morvik")->setText("Panel M");
             t.click("mainDevicesSave");
         },
         true},
        {"remote restored", [](AdminPanelTest& t) { t.click("restoreRemoteSettings"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(resDat(), before);
        ASSERT_TRUE(settings::TarvikSettingsFromFile(s).ok);
        messages.clear();
        calls.clear();
        open();
        c.act(*this);
        close();
        EXPECT_FALSE(opened);
        EXPECT_TRUE(calls.contains("reload texts"));
        if (c.written) {
            EXPECT_EQ(messages, QStringList{kSaved});
            EXPECT_TRUE(calls.contains("ShowTarvikSettings"));
            settings::TarvikSettings back = settings::defaultTarvikSettings(SiteSettings::instance());
            settings::readTarvikSettings(readFile(resDat()), back);
            EXPECT_EQ(back.DevStr, s.DevStr);
            EXPECT_EQ(back.RemoteServerIpAddress, s.RemoteServerIpAddress);
        } else {
            EXPECT_EQ(readFile(resDat()), before);
        }
        delete panel;
        panel = nullptr;
    }
    settings::TarvikSettings back = settings::defaultTarvikSettings(SiteSettings::instance());
    settings::readTarvikSettings(readFile(resDat()), back);
    EXPECT_EQ(back.RemoteServerIpAddress, SiteSettings::instance().relayServer());
}

TEST_F(AdminPanelTest, ATestedUpdateFolderIsPutBackUnlessSaved) {
    const QString original = s.remoteFTPaddress;
    open();
    child<QLineEdit>("updateFolderBox")->setText("https://example.invalid/try/");
    click("testUpdateFolder");
    EXPECT_EQ(calls, QStringList{"update check https://example.invalid/try/"});
    close();
    EXPECT_EQ(s.remoteFTPaddress, original);
    delete panel;
    panel = nullptr;

    open();
    child<QLineEdit>("updateFolderBox")->setText("https://example.invalid/new/");
    click("testUpdateFolder");
    click("saveUpdaterSettings");
    close();
    EXPECT_EQ(s.remoteFTPaddress, "https://example.invalid/new/");
}

TEST_F(AdminPanelTest, HelpFilesMustComeFromTheHelpFolderAndTickedRowsNeedAPath) {
    writeFile(dir.path() + "/Resources/Help/morvik/Morvik_de.chm", "x");
    writeFile(dir.path() + "/Resources/Text/general/t0.dat", "x");
    open();
    auto* path = child<QLineEdit>("helpPath_Morvik_1");
    child<QCheckBox>("helpOn_Morvik_1")->setChecked(true);
    chosenFile = dir.path() + "/Resources/Text/general/t0.dat";
    click("helpBrowse_Morvik_1");
    EXPECT_EQ(messages.value(0), "Information: Wrong path selection. Please upload specified file to a "
                                 "Resources\\Help\\...\\ folder");
    EXPECT_EQ(path->text(), "");
    chosenFile = dir.path() + "/Resources/Help/morvik/Morvik_de.chm";
    click("helpBrowse_Morvik_1");
    EXPECT_EQ(path->text(), "\\Resources\\Help\\morvik\\Morvik_de.chm");
    click("helpPreview_Morvik_1");
    EXPECT_EQ(calls.value(0), "open " + dir.path() + "/Resources/Help/morvik/Morvik_de.chm");
    click("helpPreview_Morvik_3");
    EXPECT_EQ(messages.value(1), "Information: Cant find specified file.");

    messages.clear();
    child<QCheckBox>("helpOn_Morvik_2")->setChecked(true);
    click("helpSave_Morvik");
    EXPECT_EQ(messages, QStringList{"Information: Specified CHM file path is not provided for enabled language!"});
    EXPECT_FALSE(panel->FlSaving);
    EXPECT_TRUE(s.Help[settings::kMorvik].path[1].isEmpty());

    messages.clear();
    child<QCheckBox>("helpOn_Morvik_2")->setChecked(false);
    child<QCheckBox>("helpOn_Morvik_5")->setChecked(true);
    click("helpSave_Morvik");
    EXPECT_EQ(messages, QStringList{kSaved});
    EXPECT_TRUE(s.Help[settings::kMorvik].on[5]);
    EXPECT_EQ(s.Help[settings::kMorvik].path[1], "\\Resources\\Help\\morvik\\Morvik_de.chm");
    EXPECT_TRUE(panel->FlSaving);
}

TEST_F(AdminPanelTest, NewLanguagesFillTheFirstFreeSlotAndShowEverywhere) {
    for (auto& n : s.MainLangStr) n = texts::kEmptyLanguageName;
    for (int i = 0; i < 9; ++i) s.MainLangStr[size_t(i)] = QString("L%1").arg(i);
    open();
    EXPECT_FALSE(child<QCheckBox>("languageBox9")->isEnabled());
    newLanguage = "Suomi";
    click("createLanguage");
    EXPECT_EQ(s.MainLangStr[9], "Suomi");
    auto* box = child<QCheckBox>("languageBox9");
    EXPECT_EQ(box->text(), "Suomi");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(child<QCheckBox>("helpOn_Korvin_9")->text(), "Suomi");
    EXPECT_TRUE(child<QCheckBox>("helpOn_general_9")->isEnabled());
    for (const auto& e : admin::kEditorSections) {
        auto* combo = child<QComboBox>(QString("editorLanguage_") + texts::sectionInfo(e.section).name);
        ASSERT_EQ(combo->count(), 10);
        EXPECT_EQ(combo->itemText(9), "Suomi");
        EXPECT_EQ(combo->itemData(9).toInt(), 9);
    }

    for (int i = 10; i < settings::kLanguageSlots; ++i) s.MainLangStr[size_t(i)] = QString("L%1").arg(i);
    messages.clear();
    newLanguage = "More";
    click("createLanguage");
    EXPECT_EQ(messages, QStringList{"Information: " + texts::noFreeLanguageSlotMessage()});
    EXPECT_TRUE(messages.value(0).contains("Max 18"));
}

TEST_F(AdminPanelTest, TheEditorWritesTheSlotOfTheChosenNameNotOfItsPosition) {
    for (auto& n : s.MainLangStr) n = texts::kEmptyLanguageName;
    s.MainLangStr[0] = "English";
    s.MainLangStr[2] = "Deutsch";
    open();
    TextEditorTab& editor = *panel->textEditor();
    auto* combo = child<QComboBox>("editorLanguage_Korvin");
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    click("editorOpen_Korvin");
    EXPECT_EQ(child<QLineEdit>("editorLanguageBox_Korvin")->text(), "Deutsch");
    EXPECT_EQ(child<QLineEdit>("editorLanguageBox_mavlet")->text(), "");
    auto* grid = child<QTableWidget>("editorGrid_Korvin");
    grid->item(0, 1)->setText("Erste");
    click("editorSave_Korvin");
    EXPECT_EQ(messages, QStringList{"Information: Translations uploaded to file successfully."});
    EXPECT_FALSE(QFile::exists(texts::languageFilePath(texts::Section::Korvin, 1)));
    const QByteArray written = readFile(texts::languageFilePath(texts::Section::Korvin, 2));
    EXPECT_TRUE(written.startsWith("Erste\r\n"));
    EXPECT_EQ(written.count('\n'), texts::sectionInfo(texts::Section::Korvin).count);
    // An empty cell saved its default.
    EXPECT_EQ(written.split('\n').value(1), editor.column(texts::Section::Korvin, 0).value(1).toUtf8() + "\r");
    EXPECT_TRUE(calls.contains("apply Korvin Erste"));
    EXPECT_FALSE(calls.contains("preview 18"));  // a save previews nothing
}

TEST_F(AdminPanelTest, AnEditedCellWithALineBreakIsRefusedAndSelected) {
    open();
    click("editorOpen_Lorvik");
    auto* grid = child<QTableWidget>("editorGrid_Lorvik");
    grid->item(7, 1)->setText("two\nlines");
    click("editorSave_Lorvik");
    EXPECT_EQ(messages, QStringList{"Information: A text may not hold a line break."});
    EXPECT_EQ(grid->currentRow(), 7);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_FALSE(QFile::exists(texts::languageFilePath(texts::Section::Lorvik, 0)));
}

TEST_F(AdminPanelTest, QuickPreviewAppliesTheTextsAndShowsThePageWithoutWritingAFile) {
    open();
    const struct {
        const char* section;
        QStringList calls;
    } cases[] = {
        {"main", {"apply main X", "preview 0"}},
        {"mavlet", {"preview 17", "apply mavlet X"}},  // the window first: it loads its own texts
        {"Korvin", {"preview 18", "apply Korvin X"}},
        {"messages", {"apply messages X"}},
        {"qs_quenta", {"apply qs_quenta X", "preview 6"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        child<QTableWidget>(QString("editorGrid_") + c.section)->item(0, 1)->setText("X");
        click(QString("editorPreview_") + c.section);
        EXPECT_EQ(calls, c.calls) << c.section;
    }
    EXPECT_FALSE(QDir(dir.path() + "/Resources/Text").exists());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AdminPanelTest, SearchSelectsTheMatchesOfTheChosenColumn) {
    open();
    child<QLineEdit>("editorSearch_messages")->setText("a");
    click("editorSearchButton_messages");
    EXPECT_EQ(messages, QStringList{"Information: Please provide more accurate search value."});
    messages.clear();
    child<QLineEdit>("editorSearch_messages")->setText("turn on");
    click("editorSearchButton_messages");
    const QStringList column0 = texts::defaultTexts(texts::Section::Messages);
    int expected = 0;
    for (const QString& t : column0) expected += t.contains("turn on", Qt::CaseInsensitive);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(messages, QStringList{QString("Information: Results: Found %1 value(s)").arg(expected)});
    auto* grid = child<QTableWidget>("editorGrid_messages");
    EXPECT_EQ(grid->selectedItems().size(), expected);
    EXPECT_TRUE(column0[grid->currentRow()].contains("Turn ON"));

    messages.clear();
    auto* column = child<QComboBox>("editorSearchColumn_messages");
    column->setCurrentIndex(1);  // "Editor": nothing is translated yet
    click("editorSearchButton_messages");
    EXPECT_EQ(messages, QStringList{"Information: Results: No values was found"});
    EXPECT_TRUE(grid->selectedItems().isEmpty());
}

TEST_F(AdminPanelTest, LoadAndSaveOfADataFile) {
    for (auto& n : s.MainLangStr) n = texts::kEmptyLanguageName;
    open();
    const QString file = dir.path() + "/mine.dat";
    const QStringList column0 = texts::defaultTexts(texts::Section::Vitrol);
    writeFile(file, "Eins\r\n" + column0[1].toUtf8() + "\r\n\r\nVier\r\n");
    chosenFile = file;
    click("editorLoad_Vitrol");  // no language chosen: a line equal to its default stays out
    EXPECT_EQ(dialogFilters, QStringList{"Data Files (*.dat *.DAT)"});
    TextEditorTab& editor = *panel->textEditor();
    QStringList column1 = editor.column(texts::Section::Vitrol, 1);
    EXPECT_EQ(column1.mid(0, 4), QStringList({"Eins", "", "", "Vier"}));
    chosenFile = dir.path() + "/out/copy.dat";
    click("editorSaveFile_Vitrol");
    EXPECT_EQ(messages, QStringList{"Information: Translations uploaded to file successfully."});
    const QList<QByteArray> lines = readFile(chosenFile).split('\n');
    EXPECT_EQ(lines.value(0), "Eins\r");
    EXPECT_EQ(lines.value(2), column0[2].toUtf8() + "\r");

    // With the first language chosen, a line equal to its default is shown as well.
    for (auto& n : s.MainLangStr) n = texts::kEmptyLanguageName;
    s.MainLangStr[0] = "English";
    panel->UploadingLanguages();
    chosenFile = file;
    click("editorLoad_Vitrol");
    EXPECT_EQ(editor.column(texts::Section::Vitrol, 1).value(1), column0[1]);
}

TEST_F(AdminPanelTest, VersionFilesAreGeneratedInTheProgramFolder) {
    s.TarvikVersionParts = {"3", "0", "87"};
    open();
    click("generateVersionFiles");
    EXPECT_EQ(messages, QStringList{"Information: Files is generated successfully and stored in the same folder as .exe file."});
    EXPECT_EQ(readFile(dir.path() + "/tarvik_version.txt"), "v3.0.87\r\n");
    messages.clear();
    s.TarvikVersionParts = {"3", "x", "87"};
    click("generateVersionFiles");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error: Failed. Reason: "));
}

TEST_F(AdminPanelTest, LinksSelectTheirTabs) {
    open();
    const struct {
        const char* button;
        const char* tab;
    } cases[] = {{"viewTextEditor", "textEditorTab"}, {"changeDeviceNames", "devicesTab"}, {"uploadHelpFiles", "helpTab"}};
    for (const auto& c : cases) {
        panel->tabs()->setCurrentIndex(1);
        click(c.button);
        EXPECT_EQ(panel->tabs()->currentWidget()->objectName(), c.tab) << c.button;
    }
    EXPECT_EQ(panel->textEditor()->sections()->currentIndex(), 0);
    EXPECT_EQ(child<QTabWidget>("helpOwnerTabs")->currentIndex(), 0);
}

TEST_F(AdminPanelTest, RestoreDefaultPutsBackNamesAndSwitchesOfItsGroupOnly) {
    for (auto& n : s.DevStr) n = "x";
    s.DevOn.fill(false);
    for (auto& n : s.PeripheralStr) n = "y";
    open();
    EXPECT_FALSE(child<QLineEdit>("deviceName_Morvik")->isEnabled());
    child<QCheckBox>("deviceOn_Morvik")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("deviceName_Morvik")->isEnabled());  // ticking enables the name

    click("mainDevicesRestore");
    for (int m : admin::kMainDeviceModels) {
        EXPECT_TRUE(s.DevOn[size_t(m)]) << m;
        EXPECT_EQ(s.DevStr[size_t(m)], settings::kModels[size_t(m)].displayName);
    }
    for (int m : admin::kObsoleteModels) EXPECT_EQ(s.DevStr[size_t(m)], "x") << m;
    EXPECT_EQ(s.PeripheralStr[0], "y");
    click("obsoleteDevicesRestore");
    EXPECT_TRUE(s.DevOn[settings::kUbrel]);
    EXPECT_EQ(s.DevStr[settings::kUbrel], "Ubrel");
    EXPECT_EQ(s.DevStr[settings::kZerkin], "x");  // not listed, not touched
    click("peripheralsRestore");
    for (int p = 0; p < settings::kPeripheralCount; ++p) EXPECT_EQ(s.PeripheralStr[size_t(p)], settings::kPeripherals[size_t(p)]);
    EXPECT_EQ(messages, QStringList({kSaved, kSaved, kSaved}));
}

TEST_F(AdminPanelTest, EveryOtherSaveCopiesItsBoxes) {
    open();
    const struct {
        const char* name;
        std::function<void(AdminPanelTest&)> edit;
        const char* button;
        std::function<bool(const settings::TarvikSettings&)> saved;
    } cases[] = {
        {"header", [](AdminPanelTest& t) { t.child<QRadioButton>("withoutBrandBox")->setChecked(true); }, "saveHeader",
         [](const settings::TarvikSettings& s) { return !s.DefaultHeader; }},
        {"remote",
         [](AdminPanelTest& t) {
             t.child<QLineEdit>("relayServerBox")->setText("relay.test.invalid");
             t.child<QCheckBox>("remoteOnBox")->setChecked(false);
         },
         "saveRemoteSettings",
         [](const settings::TarvikSettings& s) { return s.RemoteServerIpAddress == "relay.test.invalid" && !s.RemoteOn; }},
        {"help",
         [](AdminPanelTest& t) {
             t.child<QCheckBox>("helpOnBox")->setChecked(false);
             t.child<QLineEdit>("helpVersionBox")->setText("v2.0.0");
         },
         "saveHelpSettings", [](const settings::TarvikSettings& s) { return !s.HelpOn && s.HelpVersion == "v2.0.0"; }},
        {"languages", [](AdminPanelTest& t) { t.child<QCheckBox>("languageBox0")->setChecked(false); }, "saveLanguages",
         [](const settings::TarvikSettings& s) { return !s.MainLang[0] && s.MainLangStr[0] == "English"; }},
        {"updater", [](AdminPanelTest& t) { t.child<QLineEdit>("releaseDateBox")->setText("2027/01/01"); },
         "saveUpdaterSettings", [](const settings::TarvikSettings& s) { return s.TarvikVersionRelease == "2027/01/01"; }},
    };
    for (const auto& c : cases) {
        messages.clear();
        c.edit(*this);
        EXPECT_FALSE(c.saved(s)) << c.name << " before the save";
        click(c.button);
        EXPECT_TRUE(c.saved(s)) << c.name;
        EXPECT_EQ(messages, QStringList{kSaved}) << c.name;
    }
}

TEST_F(AdminPanelTest, EditNamesRenamesTheChosenSlot) {
    for (auto& n : s.MainLangStr) n = texts::kEmptyLanguageName;
    s.MainLangStr[0] = "English";
    s.MainLangStr[2] = "Deutsch";
    open();
    QStringList offered;
    panel->host().askRenameLanguage = [&](const QStringList& names) {
        offered = names;
        return std::pair{2, QString("Deutsch (AT)")};
    };
    click("editLanguageNames");
    EXPECT_EQ(offered.value(2), "Deutsch");
    EXPECT_EQ(s.MainLangStr[2], "Deutsch (AT)");
    EXPECT_EQ(child<QCheckBox>("languageBox2")->text(), "Deutsch (AT)");
    EXPECT_EQ(child<QComboBox>("editorLanguage_main")->itemText(1), "Deutsch (AT)");
    panel->host().askRenameLanguage = [](const QStringList&) { return std::pair{-1, QString()}; };
    click("editLanguageNames");
    EXPECT_EQ(s.MainLangStr[2], "Deutsch (AT)");
    EXPECT_FALSE(panel->FlSaving);  // a rename is saved with "Save Settings"
}

TEST_F(AdminPanelTest, WendarCorrectionsAreWrittenAsThreeHundredFiftyLines) {
    open();
    click("editorOpen_wendar");
    child<QTableWidget>("editorGrid_wendar")->item(349, 1)->setText("");
    click("editorSave_wendar");
    const QByteArray written = readFile(texts::languageFilePath(texts::Section::Wendar, 0));
    EXPECT_EQ(written.count('\n'), 350);
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(written.endsWith(texts::defaultTexts(texts::Section::Wendar)[349].toUtf8() + "\r\n"));
}

TEST_F(AdminPanelTest, AFileThatCannotBeWrittenOrReadIsReportedNotTakenForSuccess) {
    // A plain file where the section's folder should be: the language file cannot be written.
    writeFile(dir.path() + "/Resources/Text/korvin", "not a folder");
    open();
    click("editorOpen_Korvin");
    click("editorSave_Korvin");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Information: ")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("successfully")) << messages[0].toStdString();

    messages.clear();
    chosenFile = dir.path() + "/Resources/Text/korvin/copy.dat";
    click("editorSaveFile_Korvin");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].contains("successfully")) << messages[0].toStdString();

    // A file that cannot be read leaves the table as it was.
    messages.clear();
    auto* grid = child<QTableWidget>("editorGrid_Korvin");
    grid->item(0, 1)->setText("kept");
    chosenFile = dir.path() + "/missing.dat";
    click("editorLoad_Korvin");
    EXPECT_EQ(grid->item(0, 1)->text(), "kept");
    EXPECT_TRUE(messages.isEmpty());
}
