// The main window's remote link against the simulated relay server on loopback: the manager's
// events reach the status strip, the start page and record 1 through the status pump.
#include "devsim/remote/sim_remote_servers.h"
#include "form1_sim_support.h"
#include "link/remote/remote_manager.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "form1_remote_test";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(Form1Remote, RelayConnectionReachesTheStatusStripAndRecordOne) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    form1test::installSettingsFiles(folder.path());
    QStringList boxes;
    setWindowMessageHookForTests([&](const QString& title, const QString& text, WindowMessageIcon) {
        boxes << title + "|" + text;
    });
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    devsim::SimRemoteDevice device("123456789012345", "4680");
    relay.attach(device);
    {
        Form1 w;
        w.show();
        ConnectionManagement::RemoteManager* m = w.remoteManager();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(form1test::waitFor([&] { return relay.attachedDevices() == 1; }));
        ConnectionManagement::RemoteOptions o;
        o.relayPort = relay.toolPort();
        m->setOptions(o);
        m->RemoteServerIp("127.0.0.1");
        m->Password("4680");
        ASSERT_TRUE(m->ConnectToRemoteServer("123456789012345"));
        ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kRemoteRecord].ConnState == 1; }));
        EXPECT_EQ(w.components().remoteStateLabel->text(), "ACTIVE");
        ASSERT_TRUE(form1test::waitFor([&] { return !device.requests.isEmpty(); }));
        EXPECT_EQ(device.requests.front(), QByteArray("GETVERSION") + '\0');

        // A Morvik record (no acknowledgement) closes at once: the device is lost for record 1.
        m->StopRemoteConnection(true);
        ASSERT_TRUE(form1test::waitFor([&] { return m->ServerState() == 0; }));
        EXPECT_EQ(w.buffer().records[kRemoteRecord].ConnState, 0);
        EXPECT_EQ(m->DeviceState(), 2);
        EXPECT_EQ(w.buffer().records[kRemoteRecord].PageState, std::int32_t(PageStateCode::ConnectionClosed));
        EXPECT_EQ(w.components().remoteStateLabel->text(), "NOT ACTIVE");

        // Without network no mode starts, and the box says why.
        ConnectionManagement::RemoteOptions offline = o;
        offline.networkCheck = [](const QString&) { return false; };
        m->setOptions(offline);
        m->RemoteServerIp("192.0.2.1");
        EXPECT_FALSE(m->ConnectToRemoteServer("123456789012345"));
        EXPECT_TRUE(boxes.contains("Warning|Can not connect to remote server: no internet connection"));
    }
    setWindowMessageHookForTests({});
}
