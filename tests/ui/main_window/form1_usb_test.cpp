// The main window with its USB link against a simulator in "another process" (a thread serving
// reports on a Unix socket, as tarvik-devsim does): the device is asked who it is when it comes
// and its answer identifies it in record 0.
#include "form1_sim_support.h"
#include "link/usb/usb_link.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "form1_usb_test";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(Form1Usb, SimulatedDeviceIsAskedAndIdentified) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    form1test::installSettingsFiles(folder.path());
    setWindowMessageHookForTests([](const QString&, const QString&, WindowMessageIcon) {});

    devsim::SimHidBackend sim(devsim::makeGenericModel("Talvane V11.05"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    {
        Form1 w;
        w.show();
        ASSERT_NE(w.usbLink(), nullptr);
        form1test::waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 14; });
        EXPECT_EQ(w.buffer().records[kUsbRecord].DeviceCode, 14);
        EXPECT_EQ(w.buffer().records[kUsbRecord].ConnState, 1);
        EXPECT_TRUE(w.usbLink()->hid().HidConnected());
        ASSERT_NE(w.components().usbStateLabel, nullptr);
        EXPECT_EQ(w.components().usbStateLabel->text(), "CONNECTED");
        // The simulator goes away: the window sees the device gone.
        server.stop();
        form1test::waitFor([&] { return !w.usbLink()->hid().HidConnected(); });
        EXPECT_FALSE(w.usbLink()->hid().HidConnected());
        EXPECT_EQ(w.buffer().records[kUsbRecord].ConnState, 2);
        EXPECT_EQ(w.components().usbStateLabel->text(), "NOT CONNECTED");
    }
    std::lock_guard lock(sim.mutex());
    ASSERT_FALSE(sim.device().receivedCommands().isEmpty());
    EXPECT_EQ(sim.device().receivedCommands().first(), "getvertion");
    setWindowMessageHookForTests({});
}
