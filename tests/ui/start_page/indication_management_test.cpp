// The start page panels and the header strip render their states (offscreen, found by objectName).
#include "ui/start_page/indication_management.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "tarvik_ui_start_page_tests";
char* argv[] = {arg0, nullptr};

class StartPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qApp) new QApplication(argc, argv);
    }
    StartPage() {
        host.resize(800, 400);
        header.resize(440, 60);
        im.BackGroundReference(&host);
        im.HeaderReference(&header);
        host.show();
        header.show();
    }
    template <class T>
    T* find(QWidget& in, const char* name) {
        T* w = in.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLabel* label(const char* name) { return find<QLabel>(host, name); }

    QWidget host;
    QWidget header;
    IndicationManagement im;
};
} // namespace

TEST_F(StartPage, PanelsMoveOntoTheStartPageAndStartNotConnected) {
    EXPECT_NE(find<QWidget>(host, "usbPanel"), nullptr);
    EXPECT_NE(find<QWidget>(host, "remotePanel"), nullptr);
    EXPECT_EQ(label("usbTitle")->text(), "USB CONNECTION");
    EXPECT_EQ(label("remoteTitle")->text(), "REMOTE CONNECTION");
    EXPECT_EQ(label("usbStatusCaption")->text(), "Device Status:");
    EXPECT_EQ(label("usbDevState")->text(), "NOT CONNECTED");
    EXPECT_EQ(label("usbDevName")->x(), 117);
    // Until a configuration is offered, "Connect" stands where "Open Configuration" goes.
    auto* connect = find<QPushButton>(host, "usbConnectButton");
    auto* open = find<QPushButton>(host, "usbOpenConfig");
    EXPECT_TRUE(connect->isVisible());
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(connect->geometry(), open->geometry());
    EXPECT_EQ(label("remoteServer")->text(), "Not Running");
}

TEST_F(StartPage, DisconnectedClearsTheMessageIconAndBar) {
    im.StartPageUsbStateMsg("Read OK");
    im.IsUsbWarning(true);
    im.IsUsbProgressBar(true);
    EXPECT_TRUE(label("usbWarning")->isVisible());
    EXPECT_EQ(label("usbStateMsg")->x(), 117 + 18);
    im.StartPageUsbDevState(2);
    EXPECT_EQ(label("usbDevState")->text(), "DISCONNECTED");
    EXPECT_TRUE(label("usbDevState")->styleSheet().contains("#b22222"));
    EXPECT_EQ(label("usbStateMsg")->text(), "--");
    EXPECT_EQ(label("usbStateMsg")->x(), 117);
    EXPECT_FALSE(label("usbWarning")->isVisible());
    EXPECT_FALSE(find<QProgressBar>(host, "usbProgressBar")->isVisible());
    im.StartPageUsbDevState(1);
    EXPECT_EQ(label("usbDevState")->text(), "CONNECTED");
    EXPECT_TRUE(label("usbDevState")->styleSheet().contains("#008000"));
}

TEST_F(StartPage, RemotePendingShowsPendingInLowerCase) {
    im.StartPageRemoteStateMsg("Read OK");
    im.StartPageRemoteDevState(3);
    EXPECT_EQ(label("remoteDevState")->text(), "PENDING");
    EXPECT_EQ(label("remoteStateMsg")->text(), "pending");
    im.StartPageUsbStateMsg("x");
    im.StartPageUsbDevState(3);  // the USB panel keeps its message
    EXPECT_EQ(label("usbStateMsg")->text(), "x");
}

TEST_F(StartPage, ConfigurationAvailability) {
    auto* open = find<QPushButton>(host, "usbOpenConfig");
    im.IsUsbConfigAvailable(false);
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->text(), "Open Configuration (N/A)");
    EXPECT_TRUE(find<QPushButton>(host, "usbLink")->isVisible());
    EXPECT_EQ(find<QPushButton>(host, "usbLink")->text(), "Force connection via USB...");
    EXPECT_FALSE(find<QPushButton>(host, "usbConnectButton")->isVisible());
    im.IsUsbConfigAvailable(true);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->text(), "Open Configuration");
}

TEST_F(StartPage, ProgressAboveMaximumKeepsThePreviousValueMaximumIsShown) {
    auto* bar = find<QProgressBar>(host, "usbProgressBar");
    im.SetProgressBar(100, 30, 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 30);
    im.SetProgressBar(100, 130, 0);
    EXPECT_EQ(bar->value(), 30);
    im.SetProgressBar(100, -1, 0);
    EXPECT_EQ(bar->value(), 30);
    im.SetProgressBar(100, 100, 0);
    EXPECT_EQ(bar->value(), 100);
    im.SetProgressBar(10, 4, 1);
    EXPECT_EQ(find<QProgressBar>(host, "remoteProgressBar")->value(), 4);
}

TEST_F(StartPage, ServerLineAndSetupCaptions) {
    im.StarPageRemoteServerType(1);
    EXPECT_EQ(label("remoteServer")->text(), "Local TCP/IP Server (Offline)");
    im.StarPageRemoteServerType(3);
    im.StarPageRemoteServerState(1);
    EXPECT_EQ(label("remoteServer")->text(), "LAN Server (Online)");
    im.StarPageRemoteServerType(9);
    im.StarPageRemoteServerState(3);
    EXPECT_EQ(label("remoteServer")->text(), "Server (pending)");
    im.SetupAvailability(false);
    EXPECT_EQ(find<QPushButton>(host, "remoteLink")->text(), "Remote Connection Management...");
    im.SetupAvailability(true);
    EXPECT_EQ(find<QPushButton>(host, "remoteConnectButton")->text(), "Remote Connection Setup...");
    im.ShowRemoteConfig(false);
    EXPECT_FALSE(find<QWidget>(host, "remotePanel")->isVisible());
}

TEST_F(StartPage, HeaderLabelsFollowEachOther) {
    im.HeaderDevName("Morvik");
    im.HeaderDevFw("firmware: V7.03.01");
    im.HeaderDevState(1);
    im.HeaderRemoteConfig(1);
    auto* name = find<QLabel>(header, "headerDevName");
    auto* fw = find<QLabel>(header, "headerDevFw");
    auto* state = find<QLabel>(header, "headerDevState");
    auto* remote = find<QLabel>(header, "headerRemoteConfig");
    EXPECT_EQ(im.HeaderDevName(), "Morvik");
    EXPECT_EQ(fw->x(), name->x() + name->width() + 5);
    EXPECT_EQ(state->text(), "connected");
    EXPECT_TRUE(remote->isVisible());
    EXPECT_EQ(remote->x(), state->x() + state->width() + 2);
    im.HeaderDevState(0);
    EXPECT_EQ(state->text(), "not connected");
    auto* time = find<QLabel>(header, "headerDeviceTime");
    im.DeviceTime("2026-03-04 05:06");
    EXPECT_TRUE(time->isVisible());
    im.DeviceTime("");
    EXPECT_FALSE(time->isVisible());
    im.HeaderVisible(false);
    EXPECT_FALSE(header.isVisible());
}

TEST_F(StartPage, ButtonsRaiseTheFourEvents) {
    im.IsUsbConfigAvailable(true);
    im.IsRemoteConfigAvailable(true);
    QSignalSpy usb(&im, &IndicationManagement::OpenUsbConfig);
    QSignalSpy remote(&im, &IndicationManagement::OpenRemoteConfig);
    QSignalSpy force(&im, &IndicationManagement::OpenUsbComManagement);
    QSignalSpy manage(&im, &IndicationManagement::OpenRemoteManagement);
    find<QPushButton>(host, "usbOpenConfig")->click();
    find<QPushButton>(host, "remoteOpenConfig")->click();
    find<QPushButton>(host, "usbLink")->click();
    find<QPushButton>(host, "remoteLink")->click();
    EXPECT_EQ(usb.count(), 1);
    EXPECT_EQ(remote.count(), 1);
    EXPECT_EQ(force.count(), 1);
    EXPECT_EQ(manage.count(), 1);
}
