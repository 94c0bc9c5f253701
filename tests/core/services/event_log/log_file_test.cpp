#include "core/services/event_log/log_file.h"
#include "core/services/event_log/log_management.h"

#include "log_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

TEST(LogFile, SavedFileKeepsItsOwnExtension) {
    struct Case { const char* in; LogFileKind kind; const char* out; };
    const Case cases[] = {
        {"/t/log", LogFileKind::Text, "/t/log.txt"},
        {"/t/log.TXT", LogFileKind::Text, "/t/log.TXT"},
        {"/t/log.sh", LogFileKind::Text, "/t/log.sh.txt"},
        {"/t/pic.jpg", LogFileKind::Image, "/t/pic.jpg"},
        {"/t/pic.txt", LogFileKind::Image, "/t/pic.txt.jpg"},
    };
    for (auto [in, kind, out] : cases) EXPECT_EQ(withOwnExtension(in, kind), out) << in;
}

TEST(LogFile, EmptyLogIsNotSavedAndCancelWritesNothing) {
    logtest::FakeUi ui;
    LogManagement t("sw", "dev", ui);
    t.SaveLogToFile({});
    EXPECT_EQ(ui.texts(), QStringList{"File is empty."});
    EXPECT_TRUE(ui.asked.empty());

    ui.messages.clear();
    t.SaveLogToFile({"a"});  // savePath empty: the user cancelled
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.opened.isEmpty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST(LogFile, WriteFailureIsReportedAndNothingOpened) {
    QTemporaryDir dir;
    logtest::FakeUi ui;
    ui.savePath = dir.filePath("missing/folder/log.txt");
    LogManagement t("sw", "dev", ui);
    t.SaveLogToFile({"b", "a"});
    EXPECT_EQ(ui.texts(), QStringList{"Failed to save log to file"});
    EXPECT_TRUE(ui.opened.isEmpty());
}

TEST(LogFile, ASaveThatStopsHalfWayKeepsTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old log\r\n");
    }
    logtest::FakeUi ui;
    ui.savePath = path;
    LogManagement t("sw", "dev", ui);
    {
        FileSizeLimit limit(40); // the header alone is longer
        ASSERT_TRUE(limit.active());
        t.SaveLogToFile({"b", "a"});
    }
    EXPECT_EQ(ui.texts(), QStringList{"Failed to save log to file"});
    EXPECT_TRUE(ui.opened.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old log\r\n");
}

TEST(LogManagement, RemoteChunksMustFitTheFile) {
    logtest::FakeUi ui;
    LogManagement t("sw", "dev", ui);
    ASSERT_TRUE(t.FileSize(8));
    t.PacketSize(4);
    const std::uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_TRUE(t.TCPUploadData(false, 1, b));
    EXPECT_FALSE(t.TCPUploadData(false, 2, b));
    EXPECT_FALSE(t.TCPUploadData(false, -1, b));
    EXPECT_EQ(t.recordsData(), (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(t.FileSize(kMaxDeviceFileSize + 1));
    EXPECT_FALSE(t.FileSize(-1));
    EXPECT_EQ(t.FileSize(), 8);
}

TEST(LogManagement, UploadRejectsShortOrBadHex) {
    logtest::FakeUi ui;
    LogManagement t("sw", "dev", ui);
    ASSERT_TRUE(t.FileSize(4));
    EXPECT_FALSE(t.UploadData(false, 0, 4, "0011"));
    EXPECT_FALSE(t.UploadData(false, 0, 2, "0g11"));
    EXPECT_FALSE(t.UploadData(false, -1, 1, "00"));
    EXPECT_TRUE(t.UploadData(false, 1, 2, "aBcD"));
    EXPECT_EQ(t.recordsData(), (std::vector<std::uint8_t>{0, 0xAB, 0xCD, 0}));
}
