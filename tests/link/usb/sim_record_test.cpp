// The simulator's records of what it received stay bounded over a long session, keeping the
// latest entries in order.
#include "usb_test_support.h"

TEST(SimRecord, ReceivedCommandsKeepTheLatestInOrder) {
    devsim::SimDevice device(devsim::makeGenericModel());
    const int total = devsim::SimDevice::kKeptCommands + 10;
    for (int i = 0; i < total; ++i) device.receive("c" + QByteArray::number(i) + "\r");
    const QList<QByteArray>& got = device.receivedCommands();
    ASSERT_EQ(got.size(), devsim::SimDevice::kKeptCommands);
    EXPECT_EQ(got.front(), "c10");
    EXPECT_EQ(got.back(), "c" + QByteArray::number(total - 1));
    device.clearReceived();
    device.receive("getvertion\r");
    EXPECT_EQ(device.receivedCommands(), (QList<QByteArray>{"getvertion"}));
}

TEST(SimRecord, WrittenReportsKeepTheLatestInOrder) {
    FakeClock clock;
    devsim::SimHidBackend sim(devsim::makeGenericModel(), clock, {.waitForIdle = false});
    const std::size_t total = devsim::SimHidBackend::kKeptReports + 3;
    for (std::size_t i = 0; i < total; ++i) {
        usb::Report r{}; // length 0: the device takes nothing; the padding numbers the report
        r[2] = std::uint8_t(i);
        r[3] = std::uint8_t(i >> 8);
        ASSERT_TRUE(sim.portWrite(r));
    }
    const auto written = sim.writtenReports();
    ASSERT_EQ(written.size(), devsim::SimHidBackend::kKeptReports);
    const auto number = [](const usb::Report& r) { return std::size_t(r[2]) | std::size_t(r[3]) << 8; };
    EXPECT_EQ(number(written.front()), 3u);
    EXPECT_EQ(number(written.back()), total - 1);
}
