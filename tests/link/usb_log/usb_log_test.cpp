#include "link/usb_log/usb_connection_log.h"
#include "link/usb_log/usb_log_box.h"
#include "link/usb_log/usb_log_file.h"

#include "core/paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5, 4));

class UsbLog : public ::testing::Test {
protected:
    UsbLog() { paths::setProgramFolder(dir.path()); }
    QString todaysFile() const {
        QFile f(usbLogFileName(kNow.date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    UsbLogBox box{[] { return kNow; }};
    UsbConnectionLog log{[] { return kNow; }};
};

} // namespace

TEST_F(UsbLog, DailyFileNameAndLinePrefix) {
    EXPECT_EQ(usbLogFileName(kNow.date()), dir.path() + "/Log Files/Log/USB_Log_2026.03.07.txt");
    EXPECT_EQ(usbLogLinePrefix(QTime(7, 8, 9)), "07:08:09->   ");
    appendToUsbLogFile("one", kNow);
    appendToUsbLogFile("two", kNow);
    EXPECT_EQ(todaysFile(), "09:05:04->   one\n09:05:04->   two\n");
}

TEST_F(UsbLog, EntriesCarryTheTimeAndTheAdvancedMarker) {
    log.attachView();
    log.LogEntrie(" >> Sent:getvertion\r", true);
    log.LogEntrie("Read OK", false);
    log.windowEntry("Log Cleared");
    const auto q = log.takeQueued();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], "[A] >> 09:05:04  >> Sent:getvertion");
    EXPECT_EQ(q[1], "09:05:04 Read OK");
    EXPECT_EQ(q[2], "09:05:04 Log Cleared");
}

TEST_F(UsbLog, AdvancedLinesOnlyInTheAdvancedView) {
    EXPECT_EQ(box.print("[A] >> 09:05:04  >> Sent:uptime"), UsbLogBox::Change::None);
    EXPECT_EQ(box.print("09:05:04 Read OK"), UsbLogBox::Change::Appended);
    box.AdvancedLogEnabled = true;
    EXPECT_EQ(box.print("[A] >> 09:05:05  >> Sent:uptime"), UsbLogBox::Change::Appended);
    EXPECT_EQ(box.appended(), " >> 09:05:05  >> Sent:uptime\n");
    EXPECT_EQ(box.text(), "09:05:04 Read OK\n >> 09:05:05  >> Sent:uptime\n");
}

TEST_F(UsbLog, LogOffDropsEveryLineAndClearEmptiesTheBox) {
    box.print("09:05:04 first");
    box.AddLogEnabled = false;
    EXPECT_EQ(box.print("09:05:04 second"), UsbLogBox::Change::None);
    box.appendDirect("09:05:04 Log Disabled");
    EXPECT_EQ(box.text(), "09:05:04 first\n09:05:04 Log Disabled\n");
    EXPECT_EQ(box.print("clear"), UsbLogBox::Change::Reset);
    EXPECT_TRUE(box.text().isEmpty());
}

TEST_F(UsbLog, TheLineAfterTwoThousandMovesTheBoxToTodaysFile) {
    QString expected;
    for (int i = 0; i < 2000; ++i) {
        const QString line = QString("09:05:04 line %1").arg(i);
        ASSERT_EQ(box.print(line), UsbLogBox::Change::Appended) << i;
        expected += line + "\n";
    }
    EXPECT_TRUE(todaysFile().isEmpty());
    EXPECT_EQ(box.print("09:05:04 line 2000"), UsbLogBox::Change::Reset);
    EXPECT_EQ(todaysFile(), "09:05:04->   " + expected + "\n");
    EXPECT_EQ(box.text(), "Log Cleared...\n09:05:04 line 2000\n");
    // The new box fills up again before the next move.
    for (int i = 0; i < 1998; ++i) ASSERT_NE(box.print("x"), UsbLogBox::Change::Reset) << i;
    EXPECT_EQ(box.print("y"), UsbLogBox::Change::Reset);
}

TEST_F(UsbLog, LinesLoggedWithoutTheWindowStillReachTheDailyFile) {
    log.LogEntrie("Reading Settings...", false);
    log.LogEntrie("getdatadump\r", true);  // hidden, as in a fresh window
    EXPECT_FALSE(log.hasQueued());
    EXPECT_EQ(todaysFile(), "09:05:04->   09:05:04 Reading Settings...\n");

    // Lines still waiting when the window closes go to the file too.
    log.attachView();
    log.LogEntrie("Read OK", false);
    log.detachView();
    EXPECT_FALSE(log.hasQueued());
    EXPECT_TRUE(todaysFile().endsWith("09:05:04->   09:05:04 Read OK\n"));
}

TEST_F(UsbLog, SecretsNeverReachTheWindowOrTheFile) {
    log.attachView();
    log.LogEntrie(" >> Sent:cfgpsw:1234;5678\r", true);
    log.LogEntrie(" >> Sent:iButton:4321\r", true);
    log.LogEntrie("cfgpsw:ok\n", true);
    const auto q = log.takeQueued();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], "[A] >> 09:05:04  >> Sent:cfgpsw:***");
    EXPECT_EQ(q[1], "[A] >> 09:05:04  >> Sent:iButton:***");
    EXPECT_EQ(q[2], "[A] >> 09:05:04 cfgpsw:ok");
    log.detachView();
    log.LogEntrie("EnterPin:0000;", false);
    EXPECT_FALSE(todaysFile().contains("0000"));
    EXPECT_TRUE(todaysFile().contains("EnterPin:***"));
}

// Which lines the log keeps, by where they would go: no window means the daily file (ordinary
// lines only); an open window takes what its filters show.
struct TakeCase {
    const char* where;
    bool attached, logOn, advancedView;
    bool takesOrdinary, takesAdvanced;
};
constexpr TakeCase kTakes[] = {
    // where                    attached logOn  advView  ordinary advanced
    {"no window: file",         false,   true,  false,   true,    false},
    {"window, simple view",     true,    true,  false,   true,    false},
    {"window, advanced view",   true,    true,  true,    true,    true},
    {"window, log off",         true,    false, true,    false,   false},
};

TEST(UsbLogKeeping, OnlyLinesAWindowOrTheFileTakesAreMaskedAndTimeStamped) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    for (const auto& c : kTakes) {
        int clockReads = 0;
        UsbConnectionLog log([&] {
            ++clockReads;
            return kNow;
        });
        if (c.attached) {
            log.attachView();
            log.setViewFilter(c.logOn, c.advancedView);
        }
        EXPECT_EQ(log.takes(false), c.takesOrdinary) << c.where;
        EXPECT_EQ(log.takes(true), c.takesAdvanced) << c.where;

        log.LogEntrie(" >> Sent:cfgpsw:1234\r", true);
        EXPECT_EQ(clockReads, c.takesAdvanced ? 1 : 0) << c.where << ": a dropped line asks no time";
        clockReads = 0;
        log.LogEntrie("Read OK", false);
        // One time stamp serves the line's prefix and, without a window, the file's prefix.
        EXPECT_EQ(clockReads, c.takesOrdinary ? 1 : 0) << c.where;

        std::deque<QString> expected;
        if (c.attached && c.takesAdvanced) expected.push_back("[A] >> 09:05:04  >> Sent:cfgpsw:***");
        if (c.attached && c.takesOrdinary) expected.push_back("09:05:04 Read OK");
        EXPECT_EQ(log.takeQueued(), expected) << c.where;
    }
}

TEST(UsbLogKeeping, AnAttachedViewTakesEveryLineUntilItNamesItsFilters) {
    UsbConnectionLog log([] { return kNow; });
    log.attachView();
    EXPECT_TRUE(log.takes(true));
    log.setViewFilter(true, false);
    log.detachView();
    log.attachView();
    EXPECT_TRUE(log.takes(true)) << "a new view starts from no filter";
}
