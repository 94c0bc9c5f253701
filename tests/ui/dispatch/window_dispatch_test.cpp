#include "ui/dispatch/window_dispatch.h"

#include "core/device_code.h"
#include "core/paths.h"
#include "link/usb_log/usb_log_file.h"
#include "ui/dialogs/device_info/device_info_window.h"
#include "ui/dialogs/usb_log/hid_manager_window.h"
#include "ui/status/status_pump_binding.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
int argc = 1;
char arg0[] = "tarvik_ui_dispatch_tests";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(WindowDispatch, MenuCommandsOpenTheirWindowsAndStatusTextsReachTheLog) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    QWidget window;
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    StatusPumpBinding pump(*buf);
    QStringList messages;
    WindowDispatch d(window, *buf, pump, [&](const QString& t, const QString&, MsgIcon) { messages << t; });

    // Without a transport the commands say the board is not connected.
    buf->records[0].PageDeviceCode = devcode::Morvik;
    d.commands().CommandREAD();
    EXPECT_EQ(messages, QStringList{dispatch_text::kNotConnected});

    // "Device Info" opens the window for the shown page.
    buf->records[0].PageDeviceCode = devcode::Yarlo;
    d.commands().CommandINFO();
    DeviceInfoWindow* info = DeviceInfoWindow::current();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->findChild<QLabel*>("ZonesValue")->text(), "3");

    // A status text before the log window opened reaches today's file; afterwards the window.
    pump.widgets().connectionLog(0, "Reading Settings...");
    QFile f(usbLogFileName(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("Reading Settings..."));
    d.commands().CommandLOG();
    HidManagerWindow* log = HidManagerWindow::current();
    ASSERT_NE(log, nullptr);
    pump.widgets().connectionLog(0, "Read OK");
    log->showQueued();
    EXPECT_TRUE(log->boxText().contains("Read OK"));
    delete log;
}
