/*
 * Checks that atomic writing leaves a whole file and clears its own leftovers: which names count
 * as temporaries of a target, which of them a write or the start-up clean-up removes, and what
 * remains when a writer is killed. The tests that touch the disk use a temporary folder of their
 * own and compare its full listing, so a file wrongly kept fails them just as one wrongly removed.
 * The kill test relies on fork and signals and so needs a POSIX system.
 */
#include "core/atomic_file.h"
#include "core/paths.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so a missing target shows up as a failed comparison
// with the expected bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed assertion returns from this helper alone; the calling test is marked as failed but goes
// on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(AtomicFile, TemporariesAreTheTargetNameOurInfixAndSixLettersOrDigits) {
    struct Case { const char* file; const char* target; bool temporary; };
    // The brackets in a[1].CFG and the x in bin.datxtarvik would expose a check that treats the
    // target name or the dot as pattern characters.
    const Case cases[] = {
        {"bin.dat.tarvik-AbCdEf", "bin.dat", true},
        {"bin.dat.tarvik-ab12ef", "bin.dat", true},
        {"a[1].CFG.tarvik-QwErTy", "a[1].CFG", true},
        {"bin.dat.tarvik-AbCdE", "bin.dat", false},    // five
        {"bin.dat.tarvik-AbCdEfG", "bin.dat", false},  // seven
        {"bin.dat.tarvik-AbC-Ef", "bin.dat", false},   // not a letter or digit
        {"bin.dat.backup", "bin.dat", false},          // a user's copy of six letters
        {"panel.CFG.AbCdEf", "panel.CFG", false},
        {"bin.dat.bad", "bin.dat", false},
        {"bin.datxtarvik-AbCdEf", "bin.dat", false},
        {"res.dat.tarvik-AbCdEf", "bin.dat", false},
        {"bin.dat", "bin.dat", false},
    };
    for (const Case& c : cases) EXPECT_EQ(atomic_file::isTemporaryOf(c.file, c.target), c.temporary) << c.file;
}

TEST(AtomicFile, WritingRemovesOnlyTheTargetsOwnLeftoverTemporaries) {
    QTemporaryDir dir;
    const QString target = dir.filePath("panel.CFG");
    put(target + ".tarvik-AbCdEf", "stale");
    put(dir.filePath("other.CFG.tarvik-AbCdEf"), "another file's");
    put(target + ".bak", "user's");
    put(target + ".backup", "user's");
    QString error;
    ASSERT_TRUE(atomic_file::write(target, "whole", &error, atomic_file::Mode::OwnerOnly)) << error.toStdString();
    EXPECT_EQ(readFile(target), "whole");
    // The listing is sorted by name, so the expected names must be in that order too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"other.CFG.tarvik-AbCdEf", "panel.CFG", "panel.CFG.backup", "panel.CFG.bak"}));
}

TEST(AtomicFile, StartUpRemovesTheSettingsFilesLeftoverTemporaries) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    QDir().mkpath(dir.path() + "/Resources");
    // res.dat and bin.dat.bad do not exist themselves, so their leftovers must go even without the
    // file they belong to.
    for (const char* name : {"bin.dat.tarvik-XyZabc", "res.dat.tarvik-QwErTy", "bin.dat.bad.tarvik-AbCdEf", "bin.dat", "bin.dat.backup", "site.dat"})
        put(dir.path() + "/Resources/" + name, "x");
    settings::removeStaleSettingsTemporaries();
    EXPECT_EQ(QDir(dir.path() + "/Resources").entryList(QDir::Files), QStringList({"bin.dat", "bin.dat.backup", "site.dat"}));
}

TEST(AtomicFile, AFileWrittenAgainAfterAKillIsWhole) {
    // A writer is killed at arbitrary moments while it rewrites one file with two large images;
    // the file is always one of them, and the next write leaves no temporary behind.
    QTemporaryDir dir;
    const QString target = dir.filePath("bin.dat");
    // The images differ in both length and fill byte, so a cut or mixed file equals neither.
    const QByteArray a(256 * 1024, 'a');
    const QByteArray b(300 * 1024, 'b');
    QString error;
    ASSERT_TRUE(atomic_file::write(target, a, &error));
    // The wait before the kill grows from 2000 microseconds in round 0 to 35000 in round 11, so
    // that the kills fall at different moments of the writing.
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop and so cannot run on into the test code; the signal
        // ends it.
        if (child == 0) {
            for (unsigned i = 0;; ++i) atomic_file::write(target, i % 2 ? a : b, nullptr);
        }
        ::usleep(useconds_t(2000 + 3000 * round));
        ::kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the file is read, and leaves no zombie
        // process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray now = readFile(target);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_TRUE(atomic_file::write(target, a, &error)) << error.toStdString();
        EXPECT_EQ(readFile(target), a);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"bin.dat"})) << "round " << round;
    }
}
