// The serial-port "Setup" dialog: OK stores the port and the rate, CANCEL keeps the settings.
#include "ui/dialogs/serial_setup.h"

#include "support/qt_app.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QPushButton* button(Form2& f, const char* name) { return f.findChild<QPushButton*>(QString::fromLatin1(name)); }
} // namespace

TEST(SerialSetup, OkStoresPortAndRate) {
    testApp();
    legacy::SerialSettings s;
    Form2 f(s, {"/dev/ttyUSB0", "/dev/ttyS0"});
    EXPECT_EQ(f.windowTitle(), "Setup");
    EXPECT_EQ(f.portBox()->currentText(), "/dev/ttyS0");
    EXPECT_EQ(f.baudBox()->currentText(), "9600");
    EXPECT_EQ(f.baudBox()->count(), 15);
    ASSERT_NE(button(f, "button1"), nullptr);
    EXPECT_EQ(button(f, "button1")->text(), "OK");
    EXPECT_EQ(button(f, "button2")->text(), "CANCEL");

    f.portBox()->setCurrentText("/dev/pts/7"); // a path typed in
    f.baudBox()->setCurrentText("115200");
    button(f, "button1")->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(s.portPath, "/dev/pts/7");
    EXPECT_EQ(s.BAUD_RATE, 115200);
}

TEST(SerialSetup, CancelKeepsTheSettings) {
    testApp();
    legacy::SerialSettings s;
    s.portPath = "/dev/ttyACM1"; // not among the listed ports: still offered
    s.BAUD_RATE = 19200;
    Form2 f(s, {"/dev/ttyS0"});
    EXPECT_EQ(f.portBox()->currentText(), "/dev/ttyACM1");
    EXPECT_EQ(f.baudBox()->currentText(), "19200");
    f.portBox()->setCurrentText("/dev/ttyS0");
    f.baudBox()->setCurrentText("300");
    button(f, "button2")->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(s.portPath, "/dev/ttyACM1");
    EXPECT_EQ(s.BAUD_RATE, 19200);
}
