// The main window with its USB link against a simulator in "another process" (a thread serving
// reports on a Unix socket, as tarvik-devsim does): the device is asked who it is when it comes
// and its answer identifies it in record 0.
#include "core/paths.h"
#include "core/site_settings.h"
#include "devsim/report_server.h"
#include "link/usb/usb_link.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {
int argc = 1;
char arg0[] = "form1_usb_test";
char* argv[] = {arg0, nullptr};

void copyResource(const QString& folder, const QString& name) {
    QDir().mkpath(folder + "/Resources");
    QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, folder + "/Resources/" + name);
}
} // namespace

TEST(Form1Usb, SimulatedDeviceIsAskedAndIdentified) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    paths::setProgramFolder(folder.path());
    for (const char* name : {"site.dat", "res.dat", "bin.dat"}) copyResource(folder.path(), name);
    SiteSettings::reload();
    setWindowMessageHookForTests([](const QString&, const QString&, WindowMessageIcon) {});

    const QString socket = folder.path() + "/sim.sock";
    devsim::SimHidBackend sim(devsim::makeGenericModel("Talvane V11.05"));
    devsim::ReportServer server(sim, socket);
    ASSERT_TRUE(server.listen());
    std::thread serving([&] { server.run(); });
    struct Join { // also when an assertion ends the test early
        devsim::ReportServer& s;
        std::thread& t;
        ~Join() {
            s.stop();
            if (t.joinable()) t.join();
        }
    } join{server, serving};
    qputenv("TARVIK_SIMULATED_DEVICE", ("unix:" + socket).toLocal8Bit());
    {
        Form1 w;
        w.show();
        ASSERT_NE(w.usbLink(), nullptr);
        QElapsedTimer t;
        t.start();
        while (w.buffer().records[kUsbRecord].DeviceCode != 14 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(w.buffer().records[kUsbRecord].DeviceCode, 14);
        EXPECT_EQ(w.buffer().records[kUsbRecord].ConnState, 1);
        EXPECT_TRUE(w.usbLink()->hid().HidConnected());
        ASSERT_NE(w.components().usbStateLabel, nullptr);
        EXPECT_EQ(w.components().usbStateLabel->text(), "CONNECTED");
        // The simulator goes away: the window sees the device gone.
        server.stop();
        serving.join();
        t.restart();
        while (w.usbLink()->hid().HidConnected() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(w.usbLink()->hid().HidConnected());
        EXPECT_EQ(w.buffer().records[kUsbRecord].ConnState, 2);
        EXPECT_EQ(w.components().usbStateLabel->text(), "NOT CONNECTED");
    }
    qunsetenv("TARVIK_SIMULATED_DEVICE");
    std::lock_guard lock(sim.mutex());
    ASSERT_FALSE(sim.device().receivedCommands().isEmpty());
    EXPECT_EQ(sim.device().receivedCommands().first(), "getvertion");
    setWindowMessageHookForTests({});
}
