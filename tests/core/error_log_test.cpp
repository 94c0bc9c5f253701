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
