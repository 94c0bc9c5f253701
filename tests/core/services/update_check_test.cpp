#include "core/paths.h"
#include "core/services/update_check.h"
#include "loopback_http_server.h"
#include "test_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace update;

TEST(UpdateVersionRule, ComparesPartByPart) {
    struct Case { const char* available; bool newer; };
    const Case cases[] = {
        {"v3.1.2", true},  {"v2.9.99", false}, {"v3.0.87", false}, {"v3.0.88", true},
        {"v4.0.0", true},  {"v3.0.9", false},
        {"v3.0.100", false}, // minor parts compare by their first two digits: read as 10
        {"v3.0.875", false}, // read as 87
        {"", false}, {"3.1.2", false}, {"v3.x.2", false}, {"v3.1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNewerVersion(c.available, "v3.0.87"), c.newer) << c.available;
}

TEST(UpdateVersionRule, CheckDateHasTwoBlanks) {
    EXPECT_EQ(checkDateText(QDateTime(QDate(2026, 2, 3), QTime(4, 5))), "2026/02/03  04:05");
}

namespace {

struct FakePrompts : UpdatePrompts {
    struct Message { QString title, text; MessageIcon icon; };
    QList<Message> messages;
    QStringList questions;
    bool answer = true;
    bool tickDoNotAsk = false;  // "Do not ask me again" ticked in the question
    bool downloadOpen = false;
    std::function<void()> stop;
    void showMessage(const QString& title, const QString& text, MessageIcon icon) override {
        messages.push_back({title, text, icon});
    }
    bool askYesNo(const QString&, const QString& text, const QString& accept, const QString&,
                  const QString&, bool* doNotAsk) override {
        questions << text;
        if (doNotAsk) *doNotAsk = tickDoNotAsk;
        return !accept.isEmpty() && answer;
    }
    void showDownload(const QString&, const QString&, const QString&, std::function<void()> s) override {
        downloadOpen = true;
        stop = std::move(s);
    }
    void downloadProgress(qint64, qint64) override {}
    void downloadCompleted() override {
        downloadOpen = false;
        completed = true;
    }
    void closeDownload() override { downloadOpen = false; }
    bool completed = false;  // closed as "Downloaded. Ready to install..."
};

struct FakeLauncher : InstallerLauncher {
    QStringList started;
    QByteArray startedBytes;
    bool ok = true;
    bool start(const QString& path) override {
        started << path;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) startedBytes = f.readAll();
        return ok;
    }
};

int argc = 1;
char arg0[] = "update_check_test";
char* argv[] = {arg0, nullptr};

class UpdateCheck : public ::testing::Test {
protected:
    QCoreApplication app{argc, argv};
    QTemporaryDir programFolder;
    QTemporaryDir tempFolder; // the downloads' temporary folder, private to this test
    LoopbackHttpServer server;
    TestKeyPair key;
    FakePrompts prompts;
    FakeLauncher launcher;
    std::unique_ptr<UpdateChecker> checker;
    const QByteArray installer = QByteArray("installer ") + QByteArray(70000, 'i');

    void SetUp() override {
        paths::setProgramFolder(programFolder.path());
        qputenv("TMPDIR", tempFolder.path().toLocal8Bit());
        UpdateChecker::allowPlainHttpToLoopbackForTests(true);
        checker = std::make_unique<UpdateChecker>(prompts, launcher, key.publicPem());
    }
    void TearDown() override { UpdateChecker::allowPlainHttpToLoopbackForTests(false); }

    CheckRequest request(bool manual = true) {
        CheckRequest r;
        r.updateFolder = server.baseUrl();
        r.versionFileName = "tarvik_version.txt";
        r.currentVersion = "v3.0.87";
        r.manual = manual;
        return r;
    }
    // Runs a check and waits until it (and a download it starts) has finished.
    void runCheck(const CheckRequest& r, bool expectDownload) {
        QSignalSpy checked(checker.get(), &UpdateChecker::checkFinished);
        QSignalSpy downloaded(checker.get(), &UpdateChecker::downloadFinished);
        checker->RunUpdateCheck(r);
        ASSERT_TRUE(checked.count() > 0 || checked.wait(10000));
        if (expectDownload) {
            ASSERT_TRUE(downloaded.count() > 0 || downloaded.wait(10000));
        }
    }
    QStringList messageTexts() const {
        QStringList t;
        for (const auto& m : prompts.messages) t << m.text;
        return t;
    }
};

} // namespace

// "Do not ask me again" is reported; an automatic check then asks nothing, a manual one still does.
TEST_F(UpdateCheck, DoNotAskAgainSilencesTheAutomaticQuestionOnly) {
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    prompts.answer = false;
    prompts.tickDoNotAsk = true;
    QSignalSpy doNotAsk(checker.get(), &UpdateChecker::doNotAskAgain);
    runCheck(request(false), false);
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(doNotAsk.count(), 1);

    const struct {
        bool manual;
        int questions;
    } kChecks[] = {{false, 0}, {true, 1}};
    for (const auto& c : kChecks) {
        prompts.questions.clear();
        prompts.tickDoNotAsk = false;
        CheckRequest r = request(c.manual);
        r.notify = false;
        runCheck(r, false);
        EXPECT_EQ(prompts.questions.size(), c.questions) << c.manual;
    }
    EXPECT_EQ(doNotAsk.count(), 1);
}

TEST_F(UpdateCheck, SameVersionOnAManualCheckSaysSoAndRecordsTheDate) {
    server.serve("tarvik_version.txt", "v3.0.87\r\nnotes\r\n");
    QSignalSpy dates(checker.get(), &UpdateChecker::checkDateChanged);
    runCheck(request(true), false);
    EXPECT_EQ(messageTexts(), QStringList{"New Tarvik version is not available yet."});
    EXPECT_EQ(dates.count(), 1);
    EXPECT_TRUE(prompts.questions.isEmpty());
    // Nothing is left in the program folder.
    EXPECT_TRUE(QDir(programFolder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(UpdateCheck, AutomaticCheckWithoutNewsIsSilent) {
    server.serve("tarvik_version.txt", "v3.0.87\n");
    runCheck(request(false), false);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(UpdateCheck, EmptyVersionFileWithTheManagerToolOpenReportsTheFailedPath) {
    server.serve("tarvik_version.txt", "");
    QSignalSpy dates(checker.get(), &UpdateChecker::checkDateChanged);
    CheckRequest r = request(false);
    r.adminPanelOpened = true;
    runCheck(r, false);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("Failed. Possible reasons: \n1) Wrong specified path"));
    EXPECT_EQ(dates.count(), 0);
}

TEST_F(UpdateCheck, SignedInstallerIsStartedFromAPrivateFolderAndTheWindowCloses) {
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    server.serve("update_setup.exe", installer);
    server.serve("update_setup.exe.sig", key.sign(installer));
    QSignalSpy close(checker.get(), &UpdateChecker::closeRequested);
    runCheck(request(false), true);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.startedBytes, installer);
    const QFileInfo started(launcher.started[0]);
    EXPECT_FALSE(started.absoluteFilePath().startsWith(programFolder.path()));
    EXPECT_EQ(QFile::permissions(started.absolutePath()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(prompts.downloadOpen);
    EXPECT_TRUE(prompts.completed);
    UpdateChecker::removeLeftoverDownloads();
    EXPECT_FALSE(QFileInfo::exists(started.absolutePath()));
}

// Another Tarvik starting while a download runs must not remove that download's folder.
TEST_F(UpdateCheck, LeftoverCleanupKeepsAFolderWhoseDownloadStillRuns) {
    QTemporaryDir live(QDir::tempPath() + "/tarvik-update-XXXXXX");
    ASSERT_TRUE(live.isValid());
    live.setAutoRemove(false);
    {
        QLockFile inUse(live.filePath(".in-use"));
        ASSERT_TRUE(inUse.tryLock(0));
        UpdateChecker::removeLeftoverDownloads();
        EXPECT_TRUE(QFileInfo::exists(live.path()));
    }
    UpdateChecker::removeLeftoverDownloads();
    EXPECT_FALSE(QFileInfo::exists(live.path()));
}

// Only download folders go: a file or a folder that merely resembles one by name stays.
TEST_F(UpdateCheck, LeftoverCleanupTakesOnlyDownloadFolders) {
    QTemporaryDir leftover(QDir::tempPath() + "/tarvik-update-XXXXXX");
    ASSERT_TRUE(leftover.isValid());
    leftover.setAutoRemove(false);
    QFile file(leftover.path() + "-file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTemporaryDir other(QDir::tempPath() + "/tarvik-updat-XXXXXX");
    ASSERT_TRUE(other.isValid());
    UpdateChecker::removeLeftoverDownloads();
    EXPECT_FALSE(QFileInfo::exists(leftover.path()));
    EXPECT_TRUE(QFileInfo::exists(file.fileName()));
    EXPECT_TRUE(QFileInfo::exists(other.path()));
    QFile::remove(file.fileName());
}

TEST_F(UpdateCheck, WithTheManagerToolOpenTheWindowStaysAndSaysSo) {
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    server.serve("update_setup.exe", installer);
    server.serve("update_setup.exe.sig", key.sign(installer));
    QSignalSpy close(checker.get(), &UpdateChecker::closeRequested);
    CheckRequest r = request(false);
    r.adminPanelOpened = true;
    runCheck(r, true);
    EXPECT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(close.count(), 0);
    EXPECT_TRUE(messageTexts().contains(
        "Update install is launch successfully. If You want to proceed, please close Tarvik software."));
    UpdateChecker::removeLeftoverDownloads();
}

TEST_F(UpdateCheck, TamperedOrUnsignedInstallerIsDeletedAndNeverStarted) {
    struct Case { const char* name; QByteArray served; bool withSignature; };
    const Case cases[] = {
        {"tampered", installer + "evil", true},
        {"no signature", installer, false},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer s;
        s.serve("tarvik_version.txt", "v3.1.2\r\n");
        s.serve("update_setup.exe", c.served);
        if (c.withSignature) s.serve("update_setup.exe.sig", key.sign(installer));
        prompts.messages.clear();
        CheckRequest r = request(false);
        r.updateFolder = s.baseUrl();
        QSignalSpy close(checker.get(), &UpdateChecker::closeRequested);
        runCheck(r, true);
        EXPECT_TRUE(launcher.started.isEmpty()) << c.name;
        EXPECT_EQ(close.count(), 0) << c.name;
        EXPECT_FALSE(prompts.completed) << c.name;  // never announced as ready to install
        EXPECT_FALSE(prompts.downloadOpen) << c.name;
        EXPECT_EQ(messageTexts(), QStringList{"Update donwload process was cancelled or corrupted."}) << c.name;
        EXPECT_TRUE(s.requested.contains("update_setup.exe")) << c.name;
        // No download folder (and so no installer) is left anywhere.
        EXPECT_TRUE(QDir::temp().entryList({"tarvik-update-*"}, QDir::Dirs).isEmpty()) << c.name;
    }
}

TEST_F(UpdateCheck, DeclinedOfferDownloadsNothing) {
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    prompts.answer = false;
    runCheck(request(false), false);
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_FALSE(server.requested.contains("update_setup.exe"));
}

TEST_F(UpdateCheck, TranslationEditionOnlyTellsAboutTheNewVersion) {
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    CheckRequest r = request(false);
    r.translationEdition = true;
    runCheck(r, false);
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith("New version is available."));
    EXPECT_FALSE(server.requested.contains("update_setup.exe"));
}

TEST_F(UpdateCheck, PlainHttpIsRefusedWithoutTheTestHook) {
    UpdateChecker::allowPlainHttpToLoopbackForTests(false);
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    runCheck(request(true), false);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].title, "Error");
    EXPECT_TRUE(server.requested.isEmpty());
    // The hook never opens plain http to other hosts.
    UpdateChecker::allowPlainHttpToLoopbackForTests(true);
    prompts.messages.clear();
    CheckRequest r = request(true);
    r.updateFolder = "http://updates.example.invalid/";
    runCheck(r, false);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].title, "Error");
}

TEST_F(UpdateCheck, StoppedDownloadIsDiscarded) {
    server.serve("tarvik_version.txt", "v3.1.2\r\n");
    server.hold("update_setup.exe");
    QSignalSpy checked(checker.get(), &UpdateChecker::checkFinished);
    QSignalSpy downloaded(checker.get(), &UpdateChecker::downloadFinished);
    checker->RunUpdateCheck(request(false));
    ASSERT_TRUE(checked.wait(10000));
    ASSERT_TRUE(prompts.downloadOpen);
    while (!server.requested.contains("update_setup.exe")) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    prompts.stop();
    ASSERT_TRUE(downloaded.count() > 0 || downloaded.wait(10000));
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{"Update donwload is stopped."});
    EXPECT_TRUE(QDir::temp().entryList({"tarvik-update-*"}, QDir::Dirs).isEmpty());
}
