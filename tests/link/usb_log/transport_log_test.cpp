#include "link/usb_log/usb_connection_log.h"

#include "link/usb/usb_test_support.h"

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
