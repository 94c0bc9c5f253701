/*
 * Checks the communicator log window: its time stamps, line limit, daily file, model names, calls
 * from other threads and saving. A fixture gives each test a fresh window with a fixed clock, a
 * temporary program folder and a list in place of message boxes, so texts and file names can be
 * compared exactly. The daily file is read back through the external program unrtf, which must be
 * installed for that test. The file has its own main because the widgets need a QApplication.
 */
#include "core/paths.h"
#include "core/pump/pump_texts.h"
#include "link/usb_log/rtf_writer.h"
#include "pages/communicators/ui/communicator_log_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <thread>

namespace {

class LogWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CommunicatorLogWindow log;
    QStringList boxes;
    // The folder is set before a test logs anything, so daily files land in the temporary
    // directory and vanish with it.
    void SetUp() override {
        paths::setProgramFolder(dir.path());
        log.now = [] { return QDateTime(QDate(2026, 12, 27), QTime(1, 2, 3)); };
        log.message = [this](const QString& text, const QString&) { boxes << text; };
    }
    QString dayFileText() {
        QProcess unrtf;
        unrtf.start("unrtf", {"--text", CommunicatorLogWindow::dayFileName(log.now())});
        unrtf.waitForFinished(20000);
        // unrtf writes runs of blanks as one.
        return QString::fromUtf8(unrtf.readAllStandardOutput()).replace(QRegularExpression(" +"), " ");
    }
};

// The view holds 3,400 lines. The next one empties it and is not shown itself, but it does reach
// the daily file, which therefore counts 3,401.
TEST_F(LogWindowTest, LineAfterTheLimitEmptiesTheViewAndTheDayFileKeepsEveryLine) {
    log.autoSave()->setChecked(true);
    for (int i = 1; i <= CommunicatorLogWindow::kMaxLines; ++i) log.ShowMsgInLogWindow(QString("line %1").arg(i));
    EXPECT_TRUE(log.view()->toPlainText().contains("01:02:03->   line 3400"));
    log.ShowMsgInLogWindow("line 3401");
    EXPECT_TRUE(log.view()->toPlainText().isEmpty());
    EXPECT_TRUE(CommunicatorLogWindow::dayFileName(log.now()).endsWith("/Log Files/log_2026.12.27.rtf"));
    const QString day = dayFileText();
    EXPECT_TRUE(day.contains("01:02:03: line 1\n"));
    EXPECT_TRUE(day.contains("01:02:03: line 3401"));
    EXPECT_EQ(day.count("01:02:03: line "), 3401);
}

// The two calls without visible text leave one bare line break between them and no stamp.
TEST_F(LogWindowTest, EmptyTextsAreNotStampedAndTheOptionOffWritesNoFile) {
    log.ShowMsgInLogWindow("");
    log.ShowMsgInLogWindow("\r\n");
    log.ShowMsgInLogWindow("GSM ok");
    EXPECT_EQ(log.view()->toPlainText(), "\n01:02:03->   GSM ok\n");
    EXPECT_FALSE(QFile::exists(CommunicatorLogWindow::dayFileName(log.now())));
}

// The name is replaced only while the page shows that model: with code 22 "Zerkin" takes its
// display name, with code 8 it stays.
TEST_F(LogWindowTest, TheModelNameTakesTheShownPagesDisplayName) {
    setPumpTextLookup([](const char* e) { return QString(e) == "Zerkin" ? QStringLiteral("Zerkin Pro") : QString(e); });
    log.pageDeviceCode = [] { return 22; };
    log.ShowMsgInLogWindow("Zerkin started");
    log.pageDeviceCode = [] { return 8; };
    log.ShowMsgInLogWindow("Zerkin started");
    // The lookup is set through a free function and outlives the fixture, so it is put back for
    // the tests that follow.
    setPumpTextLookup({});
    EXPECT_EQ(log.view()->toPlainText(), "01:02:03->   Zerkin Pro started\n01:02:03->   Zerkin started\n");
}

// The worker has ended before the view is checked, so the text must be waiting in the event queue;
// processEvents then delivers it.
TEST_F(LogWindowTest, AnotherThreadsTextArrivesOnTheUiThread) {
    std::thread worker([this] { log.ShowMsgInLogWindow("from the link"); });
    worker.join();
    EXPECT_TRUE(log.view()->toPlainText().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.view()->toPlainText(), "01:02:03->   from the link\n");
}

// An empty log gives a message and no file. Braces and backslashes are in the text because RTF
// uses them as control characters.
TEST_F(LogWindowTest, SaveWritesTheViewAsRichText) {
    log.save();
    EXPECT_EQ(boxes, QStringList{"Log is empty."});
    log.append("a {b}\\c\n");
    log.ShowMsgInLogWindow("Done.");
    const QString path = dir.path() + "/saved.rtf";
    log.chooseSaveFile = [path] { return path; };
    log.save();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), plainTextToRtf(log.view()->toPlainText()));
    log.clear();
    EXPECT_TRUE(log.view()->toPlainText().isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    // Must happen before the QApplication is built, since that is when Qt picks its platform
    // plugin. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
