// The simulator in "another process" (here a thread) over the Unix-domain socket: reports pass
// unchanged both ways.
#include "devsim/report_server.h"
#include "link/usb/socket_backend.h"
#include "usb_test_support.h"

#include <thread>

TEST(UnixSocketBackend, CarriesReportsToAndFromASimulatorServer) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/sim.sock";
    devsim::SimHidBackend sim(devsim::makeGenericModel("Generic V2.00"));
    devsim::ReportServer server(sim, path);
    ASSERT_TRUE(server.listen());
    std::thread serving([&] { server.run(); });

    usb::HIDControl::Options o;
    o.startTimers = false;
    usb::HIDControl hid(std::make_unique<usb::UnixSocketHidBackend>(path), o);
    QList<QByteArray> lines;
    QObject::connect(&hid, &usb::HIDControl::MsgReceived, [&](const QByteArray& l) { lines.append(l); });
    for (int i = 0; i < 3000 && !hid.HidConnected(); ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    ASSERT_TRUE(hid.HidConnected());
    ASSERT_EQ(hid.WriteToHid("getvertion\r"), 1);
    for (int i = 0; i < 3000 && lines.isEmpty(); ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    server.stop();
    serving.join();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "Generic V2.00\n");
    std::lock_guard lock(sim.mutex());
    EXPECT_EQ(sim.device().receivedCommands(), (QList<QByteArray>{"getvertion"}));
}

// A simulated device that is unplugged and comes straight back (the server takes the next
// connection at once) is seen to go away and to come again, as a real device is.
TEST(UnixSocketBackend, AnUnplugThatReturnsAtOnceIsSeenAsAnUnplug) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/sim.sock";
    devsim::SimHidBackend sim(devsim::makeGenericModel("Generic V2.00"));
    devsim::ReportServer server(sim, path);
    ASSERT_TRUE(server.listen());
    std::thread serving([&] { server.run(); });

    usb::HIDControl::Options o;
    o.startTimers = false;
    usb::HIDControl hid(std::make_unique<usb::UnixSocketHidBackend>(path), o);
    QList<bool> changes;
    QObject::connect(&hid, &usb::HIDControl::StatusChanged, [&](bool present) { changes.append(present); });
    auto tickUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            hid.tick();
            QThread::msleep(1);
        }
        return done();
    };
    ASSERT_TRUE(tickUntil([&] { return hid.HidConnected(); }));
    // The client connects before the server accepts it; the accept plugs the device in again.
    ASSERT_TRUE(tickUntil([&] { return server.serving(); }));
    sim.unplug();
    EXPECT_TRUE(tickUntil([&] { return !hid.HidConnected(); })) << "gone";
    EXPECT_TRUE(tickUntil([&] { return hid.HidConnected(); })) << "back";
    server.stop();
    serving.join();
    EXPECT_EQ(changes, (QList<bool>{true, false, true}));
}
