#include "core/error_log.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ErrorLog, DailyFileNameInTheErrorsFolder) {
    paths::setProgramFolder("/opt/t");
    EXPECT_EQ(errorLogFileName(QDateTime(QDate(2026, 3, 7), QTime(1, 2))),
              "/opt/t/Log Files/Errors/Err_2026.03.07.txt");
}

TEST(ErrorLog, EntryIsOneCrLfLineWithTheTimePrefix) {
    EXPECT_EQ(errorLogLine(QTime(9, 5, 3, 7), "boom: at x"), "09:05:03:007->   boom: at x\r\n");
    EXPECT_EQ(errorLogLine(QTime(23, 59, 59, 999), "a\r\nb\nc"), "23:59:59:999->   a b c\r\n");
}

TEST(ErrorLog, AppendsToTodaysFileAndCreatesTheFolder) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    ErrorToFile(QString::fromUtf8("first ž"));
    ErrorToFile("second");
    QFile f(errorLogFileName(QDateTime::currentDateTime()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QByteArray("->   first ") + "ž" + "\r"));
    EXPECT_TRUE(lines[1].endsWith("->   second\r"));
}

TEST(ErrorLog, AnUnwritableFolderIsIgnored) {
    paths::setProgramFolder("/proc/no-such-folder");
    ErrorToFile("lost quietly"); // must simply return
    SUCCEED();
}

namespace {

QList<QByteArray> todaysLines() {
    QFile f(errorLogFileName(QDateTime::currentDateTime()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines;
    for (QByteArray l : f.readAll().split('\n')) {
        if (l.isEmpty()) continue;
        l.chop(1); // CR
        lines << l.mid(l.indexOf("->   ") + 5);
    }
    return lines;
}

} // namespace

TEST(ErrorLog, ARunOfIdenticalEntriesIsWrittenOnceAndCounted) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    for (int i = 0; i < 85; ++i) ErrorToFile("HidThread: read failed");
    ErrorToFile("other");
    ErrorToFile("HidThread: read failed");
    ErrorToFile("HidThread: read failed");
    EXPECT_EQ(todaysLines(), QList<QByteArray>({"HidThread: read failed", "... repeated 84 times", "other",
                                                "HidThread: read failed"}));
    // The open run's count reaches the file at a flush; a single entry adds no count.
    flushErrorLog();
    ErrorToFile("last");
    flushErrorLog();
    EXPECT_EQ(todaysLines().mid(4), QList<QByteArray>({"... repeated 1 times", "last"}));
}

TEST(ErrorLog, AFailingDeviceCanNotGrowTheDailyFileWithoutBound) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    flushErrorLog();
    // A run that never ends is counted in thousands.
    for (int i = 0; i < 2500; ++i) ErrorToFile("HidThread: read failed");
    EXPECT_EQ(todaysLines(), QList<QByteArray>({"HidThread: read failed", "... repeated 1000 times",
                                                "... repeated 1000 times"}));
    // Distinct entries stop at the cap with one line that says so.
    setErrorLogDailyLimitForTests(4096);
    for (int i = 0; i < 500; ++i) ErrorToFile(QString("entry %1").arg(i));
    ErrorToFile(QString(3'000'000, 'x'));
    const QList<QByteArray> lines = todaysLines();
    EXPECT_LE(QFileInfo(errorLogFileName(QDateTime::currentDateTime())).size(), 4096 + 100);
    EXPECT_EQ(lines.back(), "Error log is full for today: further entries are dropped.");
    EXPECT_EQ(lines.count("Error log is full for today: further entries are dropped."), 1);
    setErrorLogDailyLimitForTests(0);
    // One entry is one bounded line.
    QTemporaryDir other;
    paths::setProgramFolder(other.path());
    ErrorToFile(QString(3'000'000, 'y'));
    EXPECT_LT(QFileInfo(errorLogFileName(QDateTime::currentDateTime())).size(), 5000);
}
