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

int argc = 1;
char arg0[] = "form1_frame_test";
char* argv[] = {arg0, nullptr};

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    QApplication app{argc, argv};
    QTemporaryDir folder;
    QList<Message> messages;
    const QByteArray binNoAutoCheck = "Language=0\nAutoUpdateCheck=off\n"; // not as the writer writes it

    void SetUp() override {
        paths::setProgramFolder(folder.path());
        writeFile(res("site.dat"), readFile(TARVIK_SOURCE_RESOURCES "/site.dat"));
        SiteSettings::reload();
        setWindowMessageHookForTests([this](const QString& t, const QString& x, WindowMessageIcon) {
            messages.push_back({t, x});
        });
    }
    void TearDown() override { setWindowMessageHookForTests({}); }
    QString res(const QString& name) const { return folder.path() + "/Resources/" + name; }
    void putSettings(const QByteArray& resDat, const QByteArray& binDat) {
        writeFile(res("res.dat"), resDat);
        writeFile(res("bin.dat"), binDat);
    }
    // What closing writes for binNoAutoCheck: the writer's form of the same settings.
    static QByteArray canonicalBinNoAutoCheck() {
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
        QFile::remove(res("res.dat"));
        QFile::remove(res("bin.dat"));
        if (c.res) writeFile(res("res.dat"), shippedRes());
        if (c.bin) writeFile(res("bin.dat"), binNoAutoCheck);
        messages.clear();
        EXPECT_EQ(startTarvik(app), kStartupFailedExitCode) << c.name;
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_EQ(messages[0].title, "Error");
        EXPECT_EQ(messages[0].text, "Can not start Tarvik software - corrupted or missing data files.");
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << c.name;
    }
}

TEST_F(Form1Frame, LoadAppliesTheFilesAndTheWindowAdjustments) {
    QByteArray resDat = shippedRes();
    resDat.replace("Lang[3]=off", "Lang[3]=on");
    putSettings(resDat, "Language=3\r\nDisplay=advanced\r\nAutoUpdateCheck=off\r\n");
    writeFile(folder.path() + "/update_setup.exe", "left over");
    Form1 w;
    EXPECT_EQ(Form1::StartingTarvik, 0);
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
    resDat.replace("\r\n", "\n");
    resDat.prepend("help version=v9\n");
    putSettings(resDat, binNoAutoCheck);
    {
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
        w.AdminPanelOpened = true;
        w.close();
    }
    EXPECT_EQ(readFile(res("res.dat")), shippedRes());
}

TEST_F(Form1Frame, SigtermClosesTheWindowLikeTheUser) {
    putSettings(shippedRes(), binNoAutoCheck);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(startTarvik(app), 0);
    EXPECT_EQ(readFile(res("bin.dat")), canonicalBinNoAutoCheck());
}

TEST_F(Form1Frame, AutomaticUpdateCheckRunsAtLoadWhenEnabled) {
    QByteArray resDat = shippedRes();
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
    w.setFileOpenerForTests([&](const QString& p) {
        opened << p;
        return true;
    });
    w.show();
    w.helpToolStripMenuItem_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "Can not open Help: Missing or corrupted file.");
    writeFile(res("Help/general/general_en.chm"), "chm");
    w.helpToolStripMenuItem_Click();
    EXPECT_EQ(opened, QStringList{res("Help/general/general_en.chm")});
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
    resDat.replace("Lang[5]=off", "Lang[5]=on").replace("LangStr[5]=-empty-", "LangStr[5]=Eesti");
    putSettings(resDat, "Language=5\r\nDisplay=Advanced\r\nAutoUpdateCheck=off\r\nPhoneFormat=on\r\n");
    Form1 w;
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
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->isVisible()) << name;
    }
}
