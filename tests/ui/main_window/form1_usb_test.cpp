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
    }
    qunsetenv("TARVIK_SIMULATED_DEVICE");
    server.stop();
    serving.join();
    std::lock_guard lock(sim.mutex());
    ASSERT_FALSE(sim.device().receivedCommands().isEmpty());
    EXPECT_EQ(sim.device().receivedCommands().first(), "getvertion");
    setWindowMessageHookForTests({});
}
