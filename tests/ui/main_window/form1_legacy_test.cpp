// The window and the legacy USB disk: the start page's "Open Configuration" without a HID device
// looks for the disk and tells the model from its files; the Read command of a wireless page
// looks for it too.
#include "core/device_code.h"
#include "form1_sim_support.h"
#include "link/usb/usb_link.h"
#include "ui/dispatch/window_dispatch.h"
#include "support/fake_disk_machine.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using supporttest::FakeMachine;

class Form1LegacyDisk : public form1test::WindowTest<> {};

// The window's hooked message boxes, then the USB link's own boxes (opened on the window).
QStringList shownMessages(Form1& w, const QStringList& hooked) {
    QStringList all = hooked;
    for (QMessageBox* box : w.findChildren<QMessageBox*>()) {
        all << box->windowTitle() + ": " + box->text();
        box->deleteLater();
    }
    return all;
}

const char kNotConnected[] = "Information: Comunication with Board Not Set! Check connection.";

TEST_F(Form1LegacyDisk, OpenConfigurationWithoutHidReadsTheDisk) {
    struct Case {
        const char* what;
        int sectors;      // 0: no disk
        int sysCfgSize;   // -1: no "sys.cfg"
        QByteArray versionIni;
        QString message;  // the one box shown
        int page;          // PageDeviceCode after it; -1: the model's page (not built yet) decides
    };
    const Case kCases[] = {
        {"no disk", 0, -1, "", kNotConnected, 0},
        // The Gandor is read from its disk: a disk without "version.ini" ends its read.
        {"Gandor disk", 32, 536, "", "Error: File version.ini not found! Check connection.", devcode::Gandor},
        // The Kemora is read from its disk: a disk without "sys.cfg" ends its read.
        {"Kemora disk", 16, -1, "V5.27\r\n", "Error: File Sys.cfg not found! Check connection.", devcode::Kemora},
        {"unknown files", 32, 441, "X1\r\n",
         "Error: Tarvik cant define the connected device automatically. Please select device in File->Select "
         "Device->[device] and try to connect anew.",
         devcode::Holmira},
        {"no file the step needs", 16, -1, "", "", devcode::Quenta},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeMachine m;
        if (c.sectors) {
            const QString mount = m.addPartition("sdb", "8:17", c.sectors, true, "stick");
            if (c.sysCfgSize >= 0) FakeMachine::write(mount + "/sys.cfg", QByteArray(c.sysCfgSize, 'x'));
            if (!c.versionIni.isEmpty()) FakeMachine::write(mount + "/VERSION.INI", c.versionIni);
        }
        Form1 w;
        w.show();
        w.setLegacyDiskSources(m.sources());
        ASSERT_NE(w.usbLink(), nullptr);
        messages.clear();
        w.usbLink()->OpeningUsbComManagement();
        // The seam of the models read from the disk: their page and read say they are not built.
        const QStringList shown = shownMessages(w, messages);
        EXPECT_EQ(shown.value(0), c.message);
        EXPECT_LE(shown.size(), 1) << shown.join("\n").toStdString();
        if (c.page >= 0) EXPECT_EQ(+w.buffer().records[kUsbRecord].PageDeviceCode, c.page);
    }
}

TEST_F(Form1LegacyDisk, ReadOnAWirelessPageWithoutDeviceOrDiskKeepsThePage) {
    FakeMachine m;
    m.addPartition("sdb", "8:17", 24, true, "not-navro");
    Form1 w;
    w.show();
    w.setLegacyDiskSources(m.sources());
    w.dispatch().commands().selectDeviceOffline(devcode::Velmora);
    messages.clear();
    w.dispatch().commands().CommandREAD();
    EXPECT_EQ(shownMessages(w, messages), QStringList{kNotConnected});
    EXPECT_EQ(+w.buffer().records[kUsbRecord].PageDeviceCode, +devcode::Velmora);
}

} // namespace
