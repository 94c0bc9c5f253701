#include "link/usb_log/usb_connection_log.h"

#include "link/usb/usb_test_support.h"
#include "link/usb_log/usb_log_file.h"

#include <gtest/gtest.h>

TEST(UsbConnectionLogWiring, SentAndReceivedLinesArriveMaskedAsAdvancedEntries) {
    int argc = 1;
    char arg0[] = "tarvik_link_usb_log_tests";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    usbtest::ProgramFolder folder;
    usbtest::SimLink link;
    UsbConnectionLog log([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)); });
    log.attachView();
    connectUsbConnectionLog(*link.hid, log);
    link.step(5);
    ASSERT_EQ(link.hid->WriteToHid("cfgpsw:1234;5678\r"), 1);
    const auto q = log.takeQueued();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back(), "[A] >> 09:05:04  >> Sent:cfgpsw:***");
    for (const QString& line : q) EXPECT_FALSE(line.contains("1234")) << line.toStdString();
}

TEST(UsbConnectionLogWiring, TrafficIsNeitherMaskedNorTimedWhenNoWindowShowsIt) {
    int argc = 1;
    char arg0[] = "tarvik_link_usb_log_tests";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    usbtest::ProgramFolder folder;
    usbtest::SimLink link;
    int clockReads = 0;
    UsbConnectionLog log([&] {
        ++clockReads;
        return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
    });
    connectUsbConnectionLog(*link.hid, log);
    link.step(5);
    ASSERT_EQ(link.hid->WriteToHid("getvertion\r"), 1);
    link.step(20);
    ASSERT_EQ(link.device().receivedCommands(), (QList<QByteArray>{"getvertion"}));
    EXPECT_EQ(clockReads, 0) << "sent and received lines with no window open";
    EXPECT_FALSE(log.hasQueued());
    EXPECT_FALSE(QFile::exists(usbLogFileName(QDate(2026, 3, 7))));

    // The window's advanced view takes them again.
    log.attachView();
    log.setViewFilter(true, true);
    ASSERT_EQ(link.hid->WriteToHid("getvertion\r"), 1);
    link.step(20);
    const auto q = log.takeQueued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], "[A] >> 09:05:04  >> Sent:getvertion");
    EXPECT_EQ(q[1], "[A] >> 09:05:04 Generic V1.00");
}
