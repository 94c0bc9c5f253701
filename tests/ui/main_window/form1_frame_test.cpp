/*
 * Runs the main window from start to close on real settings files in a temporary program folder
 * and checks what it shows and what it leaves on disk. The fixture redirects the program folder,
 * copies site.dat and collects message boxes through a hook instead of opening them. A test first
 * writes res.dat and bin.dat, then builds a Form1 or calls startTarvik. The files are loaded by
 * the time show() returns, and close() does the writing, so the order write, show, close, read
 * back matters throughout.
 */
#include "core/paths.h"
#include "core/services/update_check.h"
#include "core/settings.h"
#include "core/site_settings.h"
#include "link/usb/usb_link.h"
#include "ui/main_window/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// globals that outlast the fixture; the name is a writable array because argv is not const.
int argc = 1;
char arg0[] = "form1_frame_test";
char* argv[] = {arg0, nullptr};

// A file that can not be opened reads as empty, so tests that must tell a missing file from an
// empty one use QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folders on the way, so the first file written makes Resources and a help file makes
// Help/general. Existing content is replaced.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Message {
    QString title, text;
};

// A program folder of its own with the shipped site.dat; the test decides the settings files.
class Form1Frame : public ::testing::Test {
protected:
    // Declared first so that it is built before the other members and destroyed after them. Each
    // test gets its own application object, as gtest builds a new fixture every time.
    QApplication app{argc, argv};
    QTemporaryDir folder;
    QList<Message> messages;
    // With bare '\n' ends and only two settings it differs from canonicalBinNoAutoCheck, and that
    // difference shows whether closing has written the file.
    const QByteArray binNoAutoCheck = "Language=0\nAutoUpdateCheck=off\n"; // not as the writer writes it

    void SetUp() override {
        // The folder has to be set and site.dat copied before the reload, which would otherwise
        // read the settings of another place.
        paths::setProgramFolder(folder.path());
        writeFile(res("site.dat"), readFile(TARVIK_SOURCE_RESOURCES "/site.dat"));
        SiteSettings::reload();
        setWindowMessageHookForTests([this](const QString& t, const QString& x, WindowMessageIcon) {
            messages.push_back({t, x});
        });
    }
    // The hook holds a pointer to this fixture, so it is removed before the fixture goes away.
    void TearDown() override { setWindowMessageHookForTests({}); }
    QString res(const QString& name) const { return folder.path() + "/Resources/" + name; }
    void putSettings(const QByteArray& resDat, const QByteArray& binDat) {
        writeFile(res("res.dat"), resDat);
        writeFile(res("bin.dat"), binDat);
    }
    // What closing writes for binNoAutoCheck: the writer's form of the same settings.
    static QByteArray canonicalBinNoAutoCheck() {
        // Starts from the default settings and changes one, so the expected bytes follow the
        // writer when its format changes.
        settings::UserSettings u;
        u.RunAutoUpdateCheck = false;
        return settings::writeUserSettings(u);
    }
    QByteArray shippedRes() const { return readFile(TARVIK_SOURCE_RESOURCES "/res.dat"); }
};

} // namespace

TEST_F(Form1Frame, StartIsRefusedWhenEitherSettingsFileIsMissing) {
    struct Case { const char* name; bool res, bin; };
    const Case cases[] = {{"bin.dat missing", true, false}, {"res.dat missing", false, true}, {"both", false, false}};
    for (const Case& c : cases) {
        // Both files are removed first, so nothing from the case before can make a start succeed.
        QFile::remove(res("res.dat"));
        QFile::remove(res("bin.dat"));
        if (c.res) writeFile(res("res.dat"), shippedRes());
        if (c.bin) writeFile(res("bin.dat"), binNoAutoCheck);
        messages.clear();
        EXPECT_EQ(startTarvik(app), kStartupFailedExitCode) << c.name;
        // Fatal, because the lines below index the first message; one message also covers the case
        // where both files are missing.
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_EQ(messages[0].title, "Error");
        EXPECT_EQ(messages[0].text, "Can not start Tarvik software - corrupted or missing data files.");
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << c.name;
    }
}

TEST_F(Form1Frame, LoadAppliesTheFilesAndTheWindowAdjustments) {
    QByteArray resDat = shippedRes();
    // Slot 3 is switched on in res.dat and chosen in bin.dat, so the checks below show that both
    // files were read.
    resDat.replace("Lang[3]=off", "Lang[3]=on");
    putSettings(resDat, "Language=3\r\nDisplay=advanced\r\nAutoUpdateCheck=off\r\n");
    // Stands for an installer left by an earlier update; loading has to delete it.
    writeFile(folder.path() + "/update_setup.exe", "left over");
    Form1 w;
    EXPECT_EQ(Form1::StartingTarvik, 0);
    // Building the window does not make it active. The flag turns true with show(), which is why
    // the tests call show() before they look at loaded values.
    EXPECT_FALSE(w.windowState().isTarvikActive);
    w.show();
    EXPECT_EQ(Form1::StartingTarvik, 0);
    EXPECT_TRUE(w.windowState().isTarvikActive);
    EXPECT_EQ(w.size(), QSize(776, 695));
    EXPECT_TRUE(w.statusBar()->styleSheet().contains("rgb(31, 54, 90)"));
    EXPECT_TRUE(w.tarvikSettings.MainLang[3]);
    EXPECT_EQ(w.userSettings.ActiveLanguage, 3);
    EXPECT_EQ(w.userSettings.DisplayMode, 1);
    ASSERT_NE(w.usbLink(), nullptr);
    EXPECT_EQ(w.usbLink()->FirstPassHID, SiteSettings::instance().firstPassHid());
    EXPECT_EQ(w.usbLink()->FirstPassHID.size(), 4);
    ASSERT_EQ(w.KeyWord.size(), 35);
    EXPECT_EQ(w.KeyWord.front(), "out");
    EXPECT_EQ(w.KeyWord.back(), "set");
    EXPECT_EQ(w.buffer().records[0].WriteProtocol, -1);
    EXPECT_EQ(w.buffer().records[1].WriteProtocol, -1);
    EXPECT_FALSE(QFile::exists(folder.path() + "/update_setup.exe"));
    EXPECT_TRUE(messages.isEmpty());
    w.close();
}

TEST_F(Form1Frame, ClosingLeavesResDatAsReadAndRewritesBinDat) {
    // res.dat with LF ends and a reordered line: only the manager tool may rewrite it.
    QByteArray resDat = shippedRes();
    // Both changes would be lost if the program wrote the file in its own form, so equal bytes at
    // the end mean that it was left alone.
    resDat.replace("\r\n", "\n");
    resDat.prepend("help version=v9\n");
    putSettings(resDat, binNoAutoCheck);
    {
        // The inner scope destroys the window before the files are read, so anything written on
        // destruction would count as well.
        Form1 w;
        w.show();
        w.close();
    }
    EXPECT_EQ(readFile(res("res.dat")), resDat);
    EXPECT_EQ(readFile(res("bin.dat")), canonicalBinNoAutoCheck());
}

TEST_F(Form1Frame, ClosingWithTheManagerToolOpenRewritesResDat) {
    QByteArray resDat = shippedRes();
    resDat.replace("\r\n", "\n");
    putSettings(resDat, binNoAutoCheck);
    {
        Form1 w;
        w.show();
        // This flag alone makes closing write res.dat. The input had bare '\n' ends, and getting
        // the shipped bytes back proves the rewrite; it also requires the shipped file to be in
        // exactly the writer's form.
        w.AdminPanelOpened = true;
        w.close();
    }
    EXPECT_EQ(readFile(res("res.dat")), shippedRes());
}

TEST_F(Form1Frame, SigtermClosesTheWindowLikeTheUser) {
    putSettings(shippedRes(), binNoAutoCheck);
    // The timer fires once events are processed, which happens inside startTarvik. By then SIGTERM
    // has to be handled, as its default action would end the whole test process.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(startTarvik(app), 0);
    // The rewritten bin.dat shows that the signal went through the normal close and did not just
    // end the event loop.
    EXPECT_EQ(readFile(res("bin.dat")), canonicalBinNoAutoCheck());
}

TEST_F(Form1Frame, AutomaticUpdateCheckRunsAtLoadWhenEnabled) {
    QByteArray resDat = shippedRes();
    // Depends on the exact line in the shipped res.dat: replace() changes nothing when the text is
    // not found, and the check would then run with the shipped address.
    resDat.replace("ftp server=https://updates.example.invalid/tarvik/", "ftp server=http://127.0.0.1:9/");
    putSettings(resDat, "AutoUpdateCheck=on\r\n");
    Form1 w;
    w.show();
    EXPECT_EQ(w.AutoCheck, 1);
    // Plain http is refused before anything is fetched; the refusal is the visible trace.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, "Error");
    EXPECT_EQ(messages[0].text, "The update folder must be an https address.");
    w.close();
}

TEST_F(Form1Frame, HelpAndReleaseNotesOpenOnlyExistingFiles) {
    putSettings(shippedRes(), binNoAutoCheck);
    Form1 w;
    QStringList opened;
    // Records the path instead of starting a viewer, and returns true to report that the file was
    // opened.
    w.setFileOpenerForTests([&](const QString& p) {
        opened << p;
        return true;
    });
    w.show();
    // No help file exists yet, so this call must end in the message and open nothing.
    w.helpToolStripMenuItem_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "Can not open Help: Missing or corrupted file.");
    writeFile(res("Help/general/general_en.chm"), "chm");
    w.helpToolStripMenuItem_Click();
    // The complete list is compared, which also proves that the earlier call without a file did
    // not reach the opener.
    EXPECT_EQ(opened, QStringList{res("Help/general/general_en.chm")});
    // The help file is still there, so the different message shows that the switch is looked at
    // before the file.
    w.tarvikSettings.HelpOn = false;
    w.helpToolStripMenuItem_Click();
    EXPECT_EQ(messages.back().text, "Help files is not released.");

    messages.clear();
    w.ReleaseNotes_label_Click();
    EXPECT_EQ(messages.back().text, "No info is provided yet.");
    writeFile(res("release_notes.pdf"), "%PDF");
    w.ReleaseNotes_label_Click();
    EXPECT_EQ(opened.back(), res("release_notes.pdf"));
    w.close();
}

TEST_F(Form1Frame, SettingsReachTheControlsThatExistAndTheSaveBoxIsHonouredAtClose) {
    QByteArray resDat = shippedRes();
    // Slots count from 0 in res.dat and from 1 in the menu names: Lang[5] belongs to
    // kalba6ToolStripMenuItem, which has to appear ticked with the text "Eesti".
    resDat.replace("Lang[5]=off", "Lang[5]=on").replace("LangStr[5]=-empty-", "LangStr[5]=Eesti");
    putSettings(resDat, "Language=5\r\nDisplay=Advanced\r\nAutoUpdateCheck=off\r\nPhoneFormat=on\r\n");
    Form1 w;
    // The controls must exist before show(), as loading finds them by object name and sets them.
    // The window is their parent and deletes them.
    auto action = [&w](const char* name) {
        auto* a = new QAction(&w);
        a->setObjectName(name);
        a->setCheckable(true);
        return a;
    };
    QAction* zerkin = action("zerkinToolStripMenuItem");
    QAction* velmora = action("velmoraToolStripMenuItem");
    QAction* english = action("englishToolStripMenuItem");
    QAction* slot6 = action("kalba6ToolStripMenuItem");
    auto* save = new QCheckBox(&w);
    save->setObjectName("SaveSettings_check");
    auto* version = new QLabel(&w);
    version->setObjectName("TarvikVersion_label");
    w.show();
    // A new QAction is visible, so a hidden one proves that loading changed it.
    EXPECT_FALSE(zerkin->isVisible());
    EXPECT_TRUE(velmora->isVisible());
    EXPECT_EQ(velmora->text(), "Quenta");
    EXPECT_FALSE(english->isChecked());
    EXPECT_TRUE(slot6->isVisible() && slot6->isChecked());
    EXPECT_EQ(slot6->text(), "Eesti");
    EXPECT_TRUE(save->isChecked());
    EXPECT_EQ(version->text(), "v3.0.87 (released at 2012/09/25)");

    // Unticking the save box keeps the stored user lines; only "Saving" and the date change.
    save->setChecked(false);
    // Changed only in memory: with saving off, the file must keep Language=5. The capital in
    // "Display=Advanced" also survives, so the stored lines are kept as text and not written anew.
    w.userSettings.ActiveLanguage = 0;
    w.close();
    EXPECT_EQ(readFile(res("bin.dat")),
              "Language=5\r\nDisplay=Advanced\r\nSaving=off\r\nAutoUpdateCheck=off\r\n\r\n"
              "CDate=no data\r\n\r\n\r\nPhoneFormat=on\r\n");
}

TEST_F(Form1Frame, RemoteOffHidesTheRemoteControlsOfStartPageAndStatusStrip) {
    QByteArray resDat = shippedRes();
    resDat.replace("remote=on", "remote=off");
    putSettings(resDat, canonicalBinNoAutoCheck());
    Form1 w;
    w.show();
    for (const char* name : {"remotePanel", "remoteCaptionLabel", "remoteStateLabel"}) {
        QWidget* c = w.findChild<QWidget*>(name);
        // The controls have to exist and be hidden; one that was missing altogether would fail
        // here first.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->isVisible()) << name;
    }
}

namespace {

// What the window shows for one damaged settings file, and what must survive it.
struct DamagedCase {
    const char* name;
    const char* file;        // "bin.dat", "res.dat" or "site.dat"
    QByteArray content;
    QStringList says;        // every part must be in the one start-up message
};

// Keeps everything before the key and the first keep characters of it: with "AutoUpdateCheck" and
// 7 the text ends in "AutoUpd". In soundBin that is the fourth line, the one the expected message
// names. The key has to occur in the text, as a miss gives -1 and cuts near the start.
QByteArray cutInside(const QByteArray& text, const QByteArray& key, int keep) {
    return text.left(text.indexOf(key) + keep);
}

} // namespace

TEST_F(Form1Frame, DamagedSettingsFilesStartTheProgramTellTheUserOnceAndKeepTheFile) {
    const QByteArray soundBin = "Language=2\r\nDisplay=advanced\r\nSaving=on\r\nAutoUpdateCheck=off\r\n"
                                "UpdateNotification=on\r\nCDate=no data\r\nAdminPanel=off\r\nDevelopment=off\r\n"
                                "PhoneFormat=on\r\n";
    const QByteArray soundRes = shippedRes();
    const QByteArray soundSite = readFile(TARVIK_SOURCE_RESOURCES "/site.dat");
    // The length is passed because the data holds a zero byte, where the constructor without a
    // length would stop. Its two '\n' make the three lines that the messages count.
    const QByteArray random("\x8f\x01\xfe\r\n\xc3\x28zz\x00q\nk\xff", 15);
    QByteArray siteBadId = soundSite;
    // Skips the nine characters of "NavroVid=" and overwrites four of the value. The G is not a
    // hexadecimal digit, so just this one value becomes invalid.
    siteBadId.replace(siteBadId.indexOf("NavroVid=") + 9, 4, "12G4");
    const QString usbLost = "USB devices will not be found.";
    // Each file is tried empty, random, cut, with one bad entry and oversize. The padding is 1 MiB
    // for bin.dat and res.dat but 64 KiB for site.dat. The names matter too, as the checks below
    // search them for "line" and "cut".
    const DamagedCase cases[] = {
        {"bin.dat empty", "bin.dat", "", {"bin.dat is empty.", "bin.dat.bad"}},
        {"bin.dat random", "bin.dat", random, {"bin.dat: 3 lines are not understood", "bin.dat.bad"}},
        {"bin.dat cut", "bin.dat", cutInside(soundBin, "AutoUpdateCheck", 7), {"bin.dat: line 4 is not understood."}},
        {"bin.dat one bad line", "bin.dat", QByteArray(soundBin).replace("Saving=on", "Sa\x01ving=on"),
         {"bin.dat: line 3 is not understood."}},
        {"bin.dat oversize", "bin.dat", soundBin + QByteArray(1024 * 1024, '\n'), {"bin.dat: file too large."}},
        {"res.dat empty", "res.dat", "", {"res.dat is empty."}},
        {"res.dat random", "res.dat", random, {"res.dat: 3 lines are not understood"}},
        {"res.dat cut", "res.dat", cutInside(soundRes, "DevMorvikStr", 7), {"res.dat: line "}},
        {"res.dat one bad line", "res.dat", QByteArray(soundRes).replace("Lang[4]=off", "Lang[x]=off"),
         {"res.dat line ", ": bad index in \"Lang[\""}},
        {"res.dat oversize", "res.dat", soundRes + QByteArray(1024 * 1024, '\n'), {"res.dat: file too large."}},
        {"site.dat empty", "site.dat", "", {"site.dat: these values are missing or not valid: UpdateFolder", usbLost}},
        {"site.dat random", "site.dat", random, {"site.dat: 3 lines are not understood", "NavroVid, NavroPid", usbLost}},
        {"site.dat cut", "site.dat", cutInside(soundSite, "NavroVid", 5),
         {"site.dat: line ", "these values are missing or not valid: NavroVid, NavroPid, FirstPassHID", usbLost}},
        {"site.dat one bad line", "site.dat", siteBadId, {"missing or not valid: NavroVid.", usbLost}},
        {"site.dat oversize", "site.dat", soundSite + QByteArray(64 * 1024, '#'), {"site.dat: file too large.", usbLost}},
    };
    for (const DamagedCase& c : cases) {
        const QString file = c.file;
        // Only the file under test gets the damaged content; the other two stay sound, so the
        // message can be traced to one file.
        putSettings(file == "res.dat" ? c.content : soundRes, file == "bin.dat" ? c.content : soundBin);
        writeFile(res("site.dat"), file == "site.dat" ? c.content : soundSite);
        // Removes copies left by the case before, so a .bad file found later belongs to this one.
        QFile::remove(res("bin.dat.bad"));
        QFile::remove(res("res.dat.bad"));
        // Site settings live outside the window, so they have to be read again before the next one
        // is built.
        SiteSettings::reload();
        messages.clear();
        {
            Form1 w;
            w.show();
            EXPECT_TRUE(w.isVisible()) << c.name;
            EXPECT_TRUE(w.windowState().isTarvikActive) << c.name;
            // One message names the problem, what is lost and what is kept.
            QList<Message> aboutFiles;
            // Counts only messages that mention a .dat file, so an unrelated message would not
            // upset the check for exactly one.
            for (const Message& m : messages)
                if (m.text.contains(".dat")) aboutFiles << m;
            ASSERT_EQ(aboutFiles.size(), 1) << c.name;
            EXPECT_EQ(aboutFiles[0].title, "Error") << c.name;
            for (const QString& part : c.says)
                EXPECT_TRUE(aboutFiles[0].text.contains(part)) << c.name << ": " << aboutFiles[0].text.toStdString();
            // The rest of the user's settings survive a damaged res.dat or site.dat, and the lines
            // around a bad one in bin.dat.
            if (file != "bin.dat" || QByteArray(c.name).contains("line") || QByteArray(c.name).contains("cut")) {
                // Language and Display stand before the point where "bin.dat cut" ends, so they
                // survive there too.
                EXPECT_EQ(w.userSettings.ActiveLanguage, 2) << c.name;
                EXPECT_EQ(w.userSettings.DisplayMode, 1) << c.name;
            }
            // The cut case is left out here: it breaks off inside AutoUpdateCheck, and PhoneFormat
            // comes after that.
            if (file != "bin.dat" || QByteArray(c.name).contains("line")) {
                EXPECT_TRUE(w.userSettings.PhoneFormatON) << c.name;
                EXPECT_FALSE(w.userSettings.RunAutoUpdateCheck) << c.name;
            }
            // Cleared so that the check after close() sees only what closing itself reports.
            messages.clear();
            w.close();
            EXPECT_TRUE(messages.isEmpty()) << c.name << ": told again at close";
        }
        if (file == "bin.dat") {
            // The damaged bytes must be kept unchanged in the .bad copy, while bin.dat itself is
            // replaced by one that reads without damage.
            EXPECT_EQ(readFile(res("bin.dat.bad")), c.content) << c.name;
            settings::UserSettings again;
            EXPECT_FALSE(settings::readUserSettings(readFile(res("bin.dat")), again).damaged()) << c.name;
        } else {
            // The installation's files are never rewritten here: kept as they are.
            EXPECT_EQ(readFile(res(file)), c.content) << c.name;
            EXPECT_FALSE(QFile::exists(res("bin.dat.bad"))) << c.name;
            // The user's file has to match soundBin byte for byte after the close, so soundBin
            // must stay in the form that closing writes.
            EXPECT_EQ(readFile(res("bin.dat")), soundBin) << c.name;
        }
    }
}

TEST_F(Form1Frame, ALeftoverTemporaryOfTheSettingsFilesIsGoneAfterTheNextStart) {
    putSettings(shippedRes(), binNoAutoCheck);
    writeFile(res("bin.dat.tarvik-KjHgFd"), binNoAutoCheck); // a write killed between link and rename
    writeFile(res("res.dat.tarvik-PoIuYt"), shippedRes());
    // Shares the start of its name with the temporaries but lacks the ".tarvik-" part, so the
    // clean-up has to leave it alone.
    writeFile(res("bin.dat.old"), "the user's");
    Form1 w;
    w.show();
    EXPECT_FALSE(QFile::exists(res("bin.dat.tarvik-KjHgFd")));
    EXPECT_FALSE(QFile::exists(res("res.dat.tarvik-PoIuYt")));
    EXPECT_TRUE(QFile::exists(res("bin.dat.old")));
    w.close();
}

TEST_F(Form1Frame, ACloseWhileTheStartUpMessageIsOpenEndsWithoutShowingOrWriting) {
    // bin.dat over the size limit: the start-up message is open inside the load when the
    // termination request arrives (as SIGTERM delivers it, through the event loop).
    const QByteArray tooLarge = "Saving=on\r\n" + QByteArray(1024 * 1024, '\n');
    putSettings(shippedRes(), tooLarge);
    int shown = 0;
    // Replaces the fixture's hook, because this one has to act while the message is open and not
    // only record it.
    setWindowMessageHookForTests([&](const QString& t, const QString& x, WindowMessageIcon) {
        messages.push_back({t, x});
        ++shown;
        ::raise(SIGTERM);
        // Delivers the close request while loading is still waiting for the message to return, so
        // the window is asked to close before its start has finished.
        QCoreApplication::processEvents(); // the message's own event loop
    });
    // An interrupted start still counts as a normal end, unlike the refusal with
    // kStartupFailedExitCode.
    EXPECT_EQ(startTarvik(app), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
    // In the damaged-files test an oversize bin.dat is copied to .bad and replaced. Here neither
    // may happen, as the close came before the load was finished.
    EXPECT_EQ(readFile(res("bin.dat")), tooLarge);
    EXPECT_FALSE(QFile::exists(res("bin.dat.bad")));
}
