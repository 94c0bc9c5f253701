// End to end through the main window: a simulated Mavlet in "another process". Its first line
// ("Mavlet STARTED") makes the Mavlet window in the page area; the version answer reads it.
// Read + Write leaves the device's image as it was; one edit per tab changes exactly its bytes;
// the live status, the extend dialog and the clock permission come from the device's answers;
// a saved file loads back; every caption is a text of the Mavlet section.
#include "devsim/models/mavlet_model.h"
#include "form1_sim_support.h"
#include "link/usb/site_values.h"
#include "pages/device_windows/ui/device_windows_family.h"
#include "pages/device_windows/ui/mavlet_controls.h"
#include "pages/device_windows/ui/mavlet_window.h"
#include "pages/device_windows/ui/sms_builder_window.h"
#include "texts/text_sections.h"
#include "ui/dispatch/window_dispatch.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// One firmware the whole scenario runs on. The simulator is created from model, layout is the
// number the window must recognise, and size is the image length in bytes from which the expected
// count of write lines is worked out.
struct Firmware {
    const char* model;
    int layout;
    int size;
};

class Form1Mavlet : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// One family serves both device windows.
DeviceWindowsFamily* familyOf(Form1& w) { return dynamic_cast<DeviceWindowsFamily*>(w.family(18)); }

// Looks the window up by connection and device code 17. A missing family, list, device or a window
// of another type all give null, so the caller asserts on the result before using it.
MavletWindow* windowOf(Form1& w, int connection) {
    DeviceWindowsFamily* f = familyOf(w);
    DeviceManagement* d = f && f->deviceList() ? f->deviceList()->find(connection, 17) : nullptr;
    return d ? dynamic_cast<MavletWindow*>(d->window()) : nullptr;
}

TEST_P(Form1Mavlet, ReadEditsWritesAndFilesThroughTheRealWindow) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    // Runs fn on the simulated device under its mutex, because the server works on the same
    // device. The result comes back by value, so an image taken this way is a snapshot. The lock
    // is held for one call only and not across a wait, which lets the server go on answering.
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Recognising the device and receiving its configuration are separate steps with their own
    // time limits. The test gives no read command for the second one.
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 17; }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    MavletWindow* m = windowOf(w, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tabs()->parentWidget()->objectName(), "formClient");
    EXPECT_TRUE(m->tabs()->isHidden());
    familyOf(w)->showPage(17, 0);
    EXPECT_FALSE(m->tabs()->isHidden());
    EXPECT_EQ(m->logic().VertionIndex, f.layout);
    ControlAccess& c = m->controls();
    EXPECT_EQ(c.text("txtOutputName"), "Heating");
    // Layout 1 lacks both the sixth user field and the peripheral tab, while layout 4 has them.
    // indexOf gives -1 for a page that is not among the tabs.
    EXPECT_EQ(c.visible("txtUser6"), f.layout != 1);
    EXPECT_EQ(m->tabs()->indexOf(m->tabs()->findChild<QWidget*>("tpMavletPeripheral")) >= 0, f.layout != 1);
    EXPECT_EQ(m->tabs()->tabText(1), "Input 1 / 3");
    // The live status.
    ASSERT_TRUE(form1test::waitFor([&] { return c.text("lblIn1Value") == "Voltage: 12.500 V"; }, 8000));
    // The two state labels have no wait of their own, so they must be filled by the time the value
    // of input 1 shows.
    EXPECT_EQ(c.text("lblModemState"), "Modem Ready");
    EXPECT_EQ(c.text("lblSystemStatus"), "Disarmed");
    // Starts as false so that the second check passes only if the call itself sets it.
    bool usable = false;
    EXPECT_TRUE(familyOf(w)->mavletClockUsable(0, usable));
    EXPECT_TRUE(usable) << "a ready modem lets the clock be set";

    // Read + Write changes no byte.
    w.dispatch().commands().ShowUSBdeviceTab();
    EXPECT_EQ(rec.PageDeviceCode, 17);
    const auto write = [&] {
        // The commit count is taken before the command. PageState alone could not tell this write
        // from an earlier one, so the wait asks for a new commit as well.
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] { return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before && rec.PageState == 2; },
            20000);
    };
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    const QByteArrayList sent = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    // One line is expected for each 16 bytes begun, hence the rounding up: 988 bytes make 62 lines
    // and 668 bytes make 42.
    EXPECT_EQ(int(std::count_if(sent.begin(), sent.end(), [](const QByteArray& l) { return l.startsWith("PFW:"); })),
              (f.size + 15) / 16);

    // One edit per tab: exactly those bytes change (and the trailer).
    const bool l4 = f.layout == 4;
    // A control, the text typed into it, and the bytes that must then stand at offset in the
    // image.
    struct Edit {
        const char* box;
        const char* value;
        int offset;
        QByteArray bytes;
    };
    // Texts are padded with zeros so that the remains of a longer old text are expected to go too:
    // "Door" fills 9 bytes with 4 letters and 5 zeros. The explicit lengths keep those zeros in
    // the QByteArray. Numbers have the low byte first, so 4000 (0x0FA0) becomes A0 0F. Offsets
    // differ between the layouts except for the user number at 16.
    QList<Edit> edits = {
        {"txtUser2", "+37061111111", 16, QByteArray("+37061111111\0\0\0", 15)},
        {"txtIn1Alarm", "Door", l4 ? 165 : 85, QByteArray("Door\0\0\0\0\0", 9)},
        {"txtIn2Threshold", "4000", l4 ? 392 : 312, "\xA0\x0F"},
        {"txtMicGain", "12", l4 ? 381 : 301, "\x0C"},
        {"txtKeyName1", "Back", l4 ? 766 : 474, QByteArray("Back\0", 5)},
    };
    if (l4) edits.push_back({"txtSensMax1", "70", 548, "\x46"});
    QByteArray expected = original;
    for (const Edit& e : edits) {
        c.setText(e.box, e.value);
        // As many bytes are taken out as are put in, so the expected image keeps its length and
        // later offsets stay right.
        expected.replace(e.offset, e.bytes.size(), e.bytes);
    }
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    const QByteArray now = locked([](devsim::SimDevice& d) { return d.image; });
    // The edits change the checksum too, so the byte comparison stops where it begins and
    // mavletImagePasses judges the image with its trailer.
    const int crcAt = devsim::mavletCrcOffset(f.layout);
    EXPECT_EQ(now.left(crcAt).toHex(), expected.left(crcAt).toHex());
    EXPECT_TRUE(devsim::mavletImagePasses(now, f.layout));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // The factory SMS password is refused on write: nothing is sent.
    const QString password = c.text("txtSmsPassword");
    c.setText("txtSmsPassword", usb::factoryPasswords().sms);
    // The message is awaited first and the commit count compared afterwards, which shows that the
    // refused command committed nothing.
    const int writes = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    w.dispatch().commands().CommandWRITE();
    EXPECT_TRUE(form1test::waitFor([&] { return !messages.isEmpty(); }, 3000));
    EXPECT_TRUE(messages.join("\n").contains("Please change the default password to a new 4-digit password."));
    EXPECT_EQ(m->tabs()->currentWidget()->objectName(), "tpMavletMain");
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.writesCommitted; }), writes);
    c.setText("txtSmsPassword", password);
    messages.clear();

    // Save Config, a change, Load Config: the change is undone.
    DeviceManagement* d = familyOf(w)->deviceList()->find(0, 17);
    const QString path = folder.filePath("mavlet.CFG");
    ASSERT_EQ(d->SaveConfigToFile(path), 1) << messages.join("\n").toStdString();
    // A text and a check box are both changed, so the load has to bring back each kind of control.
    c.setText("txtOutputName", "Other");
    c.setChecked("chkSystemAnswer", false);
    ASSERT_EQ(d->LoadConfigFromFile(path), 1);
    EXPECT_EQ(c.text("txtOutputName"), "Heating");
    EXPECT_TRUE(c.checked("chkSystemAnswer"));
    EXPECT_EQ(d->GetPassword(), password) << "the builder's password follows the window";

    // "PD=30" while the modem is on opens the extend dialog once; "Yes" asks for more time.
    locked([](devsim::SimDevice& dev) {
        dynamic_cast<devsim::MavletModel&>(dev.model()).afterStatus = {"PD=30"};
        return 0;
    });
    ASSERT_TRUE(form1test::waitFor([&] { return m->extendDialog() != nullptr; }, 12000));
    auto* box = qobject_cast<QMessageBox*>(m->extendDialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Extend Request");
    EXPECT_EQ(m->logic().ExtendRequestForm, 1);
    // The button is found by its caption and stays null if there is none, which the assertion
    // below catches before the click.
    QAbstractButton* yes = nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == "Yes") yes = b;
    ASSERT_NE(yes, nullptr);
    yes->click();
    // The counter belongs to the simulated model, so it proves that the request reached the device
    // and not merely that the dialog closed.
    ASSERT_TRUE(form1test::waitFor([&] {
        return locked([](devsim::SimDevice& dev) { return dynamic_cast<devsim::MavletModel&>(dev.model()).pdCounterAdds; }) >= 1;
    }, 5000));
    EXPECT_TRUE(form1test::waitFor([&] { return m->logic().ExtendRequestForm == 0; }, 3000));

    // File -> SMS opens the builder from the window: its rows are the window's, its messages
    // start with the window's SMS password and follow an edit; a QR code of a message shows.
    w.dispatch().commands().CommandSMS();
    SmsBuilderWindow* b = familyOf(w)->smsBuilder();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), "QR Code Generator");
    EXPECT_EQ(b->messageTexts(), QStringList{"no parameters selected."});
    // toggleRow takes the number stored under UserRole + 1, not the position in the tree, so both
    // rows are found by caption first. -1 means the caption was not found.
    int answerRow = -1, micRow = -1;
    for (QTreeWidgetItemIterator it(b->list()); *it; ++it) {
        if ((*it)->text(0) == "System answers calls") answerRow = (*it)->data(0, Qt::UserRole + 1).toInt();
        if ((*it)->text(0) == "Microphone Gain") micRow = (*it)->data(0, Qt::UserRole + 1).toInt();
    }
    ASSERT_GE(answerRow, 0);
    ASSERT_GE(micRow, 0);
    b->toggleRow(answerRow);
    b->toggleRow(micRow);
    // The chosen rows are joined into one message behind the password. MIC:12 is the gain typed in
    // the edits above.
    EXPECT_EQ(b->messageTexts(), QStringList{password + " ANSWER:ON, MIC:12"});
    c.setText("txtMicGain", "8");
    m->renewSmsLists(1);
    ASSERT_TRUE(form1test::waitFor([&] { return b->messageTexts() == QStringList{password + " ANSWER:ON, MIC:8"}; }, 3000));
    // A message that fits returns 1 and leaves a 228 x 228 image. The text of 193 characters below
    // returns 0 and reports the reason.
    EXPECT_EQ(b->GenerateQrCode(b->messageTexts().front(), "SMS No. 1:"), 1);
    EXPECT_EQ(b->qrImage().size(), QSize(228, 228));
    EXPECT_EQ(b->GenerateQrCode(QString(193, QLatin1Char('a')), "SMS No. 1:"), 0);
    EXPECT_TRUE(messages.join("\n").contains("Unable to generate QR Code. Reason: ")) << messages.join("\n").toStdString();
    w.dispatch().commands().CommandSMS();
    EXPECT_EQ(familyOf(w)->smsBuilder(), b) << "at most one builder";

    w.close();
    EXPECT_TRUE(familyOf(w)->deviceList()->items().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, Form1Mavlet,
                         ::testing::Values(Firmware{"mavlet", 4, 988}, Firmware{"mavlet-2.0", 1, 668}));

TEST(MavletTexts, EveryCaptionOfTheWindowIsInTheMavletSection) {
    const QStringList texts = texts::defaultTexts(texts::Section::Mavlet);
    // EXPECT lets the loop go on, so one run names each caption that is absent.
    for (const QString& caption : mavletCaptions()) EXPECT_TRUE(texts.contains(caption)) << caption.toStdString();
}

} // namespace
