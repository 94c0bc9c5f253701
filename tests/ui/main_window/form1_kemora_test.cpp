// The Kemora end to end through the window: a simulated Kemora behind a pseudo-terminal reached
// over the real serial port, and its 8 KiB disk found by the start page's "Open Configuration".
// The page on the alarm-panel tab pages shows the image; one edit per section is written back as
// exactly its bytes (the sum with them); the image is read back; the configuration file goes
// round; the alarm-panel tab pages are given back when the page is left.
#include "core/device_code.h"
#include "core/helpers/ui/file_dialogs.h"
#include "devsim/models/kemora_model.h"
#include "devsim/models/legacy_disk_model.h"
#include "devsim/sim_serial_pty.h"
#include "form1_sim_support.h"
#include "link/usb/legacy/serial_port.h"
#include "link/usb/usb_link.h"
#include "pages/legacy/ui/kemora_family.h"
#include "support/fake_disk_machine.h"
#include "ui/dispatch/window_dispatch.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class Form1Kemora : public form1test::WindowTest<> {};

// Bytes 0 to end-1 are added up and the low 16 bits of the sum go to end and end+1, high byte
// first: a sum of 0x12345 is stored as 23 45. The image must reach at least end+2 bytes. It is
// taken by value, so the caller's array stays as it was.
QByteArray withSum(QByteArray image, int end) {
    std::uint32_t sum = 0;
    // The cast to an unsigned byte matters where char is signed: 0xFF would otherwise lower the
    // sum by 1 instead of adding 255.
    for (int i = 0; i < end; ++i) sum += std::uint8_t(image[i]);
    image[end] = char(sum >> 8);
    image[end + 1] = char(sum);
    return image;
}

QStringList captions(QTabWidget* t) {
    QStringList out;
    // A null tab widget ends the loop at once and gives an empty list.
    for (int i = 0; t && i < t->count(); ++i) out << t->tabText(i);
    return out;
}

template <class W>
W* find(Form1& w, const char* name) {
    // The search goes through all descendants and needs both the object name and the type to
    // match; otherwise the result is null, which most callers here dereference without a test.
    return w.findChild<W*>(QString::fromLatin1(name));
}

TEST_F(Form1Kemora, SerialConnectEditWriteReadBackAndFiles) {
    auto model = std::make_unique<devsim::KemoraSimModel>();
    // The pointer is taken before the model moves into the pty, which owns it from then on. The
    // pty is declared ahead of the window, so the window is destroyed first.
    devsim::KemoraSimModel* sim = model.get();
    devsim::SimSerialPty pty(std::move(model));
    ASSERT_TRUE(pty.isOpen());
    devsim::SimDevice& device = pty.device();
    const QByteArray original = device.image;

    Form1 w;
    w.show();
    ASSERT_NE(w.serialSettings(), nullptr);
    // The path has to be set before btnKmConnect is clicked, as it leads the window to the
    // simulated end of the pseudo-terminal.
    w.serialSettings()->portPath = pty.slavePath();
    auto* tabs = w.findChild<QTabWidget*>("tabControl9");
    ASSERT_NE(tabs, nullptr);
    w.dispatch().commands().selectDeviceOffline(devcode::Morvik);
    // The captions are noted while the Morvik has the shared tab pages, for the comparison after
    // the Kemora is left.
    const QStringList morvikTabs = captions(tabs);

    w.dispatch().commands().selectDeviceOffline(devcode::Kemora);
    // This is a reference to the USB slot's record, so each later check sees its state at that
    // moment.
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    EXPECT_EQ(rec.PageDeviceCode, devcode::Kemora);
    EXPECT_EQ(captions(tabs), (QStringList{"Kemora Main Settings", "Management", "Zones", "PGM Outputs",
                                           "Peripheral Devices", "System", "Connection"}));
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tpAlarmConnection");
    ASSERT_NE(find<QRadioButton>(w, "rbKmRs232Device"), nullptr);
    // isVisibleTo asks about the button relative to the tab widget, so the answer does not depend
    // on the window itself being on screen.
    EXPECT_FALSE(find<QWidget>(w, "btnKmOptions")->isVisibleTo(tabs)) << "Options only with RS232";
    find<QRadioButton>(w, "rbKmRs232Device")->setChecked(true);
    EXPECT_TRUE(find<QWidget>(w, "btnKmOptions")->isVisibleTo(tabs));

    messages.clear();
    find<QAbstractButton>(w, "btnKmConnect")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::ReadOk); }, 8000))
        << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(rec.ConnState, 1);
    EXPECT_EQ(rec.LayoutIndex, 7);
    EXPECT_EQ(fieldText(rec.FwVersionText), "Ostrel V6.12");
    EXPECT_FALSE(find<QWidget>(w, "btnKmConnect")->isEnabled());
    auto box = [&](const char* name) { return find<QLineEdit>(w, name); };
    EXPECT_EQ(box("tbKmZoneText1")->text(), "Door");
    EXPECT_EQ(box("tbKmSmsPassword")->text(), "5678");
    EXPECT_EQ(box("tbKmEntryDelay")->text(), "30");
    EXPECT_EQ(box("tbKmOutputName1")->text(), "Gate");
    EXPECT_EQ(box("tbKmUser2")->text(), "");
    EXPECT_TRUE(find<QCheckBox>(w, "chkKmZoneArm3")->isChecked());
    EXPECT_FALSE(find<QWidget>(w, "pnlKmZonesAtz")->isVisibleTo(tabs)) << "ATZ mode off";

    // Written unchanged, the device keeps its image.
    w.dispatch().commands().CommandWRITE();
    // The exact count also shows that connecting and reading committed no write of their own.
    ASSERT_TRUE(form1test::waitFor([&] { return device.writesCommitted == 1; }, 3000));
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
    EXPECT_EQ(device.image, original);

    // One edit per section.
    box("tbKmSmsPassword")->setText("4321");           // main settings (and the password state 3)
    box("tbKmExitDelay")->setText("45");               // system management
    box("tbKmZoneText1")->setText("Hall");             // zones
    box("tbKmOutputName1")->setText("Pump");           // outputs
    box("tbKmAlarmDuration")->setText("3");            // sirens
    find<QCheckBox>(w, "chkKmZoneArm2")->setChecked(true);
    // Zone 3 is ticked in the image as read and zone 2 was ticked just above; ticking zone 5 has
    // to clear both.
    find<QCheckBox>(w, "chkKmZoneArm5")->setChecked(true);
    EXPECT_FALSE(find<QCheckBox>(w, "chkKmZoneArm2")->isChecked()) << "one Arm/Disarm zone";
    EXPECT_FALSE(find<QCheckBox>(w, "chkKmZoneArm3")->isChecked());
    QByteArray expected = original;
    // The delay is stored in hundredths, high byte first: 45 becomes 4500, which is 0x1194. The
    // explicit length is needed because the literal begins with zero bytes, where a plain C string
    // would end.
    expected.replace(10, 4, QByteArray("\0\0\x11\x94", 4));
    // "Hall" is as long as the "Door" it replaces, so the bytes after it need no change; the same
    // goes for "Pump" over "Gate".
    expected.replace(14, 4, "Hall");
    expected.replace(398, 4, "Pump");
    expected[528] = 3;
    expected.replace(538, 4, "4321");
    // The Arm/Disarm zone is stored counting from 0, so zone 5 is 4.
    expected[717] = 4;
    // The sum comes last, since it covers the edited bytes 0 to 724; it lies at 725 and 726.
    expected = withSum(expected, 725);
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return device.writesCommitted == 2; }, 3000));
    ASSERT_EQ(device.image.size(), expected.size());
    // The sizes were compared first, so the index stays in range; the loop stops at the first byte
    // that differs and names it.
    for (int i = 0; i < expected.size(); ++i) ASSERT_EQ(device.image[i], expected[i]) << "byte " << i;

    // Read back: the dump alone over the open port.
    box("tbKmZoneText1")->setText("x");
    device.clearReceived();
    w.dispatch().commands().CommandREAD();
    ASSERT_TRUE(form1test::waitFor([&] { return box("tbKmZoneText1")->text() == "Hall"; }, 5000))
        << messages.join("\n").toStdString();
    // The received commands were cleared just before the read, so the list proves that no version
    // query went ahead of the dump.
    EXPECT_EQ(device.receivedCommands(), QList<QByteArray>{"getdatadump"});
    EXPECT_TRUE(find<QCheckBox>(w, "chkKmZoneArm5")->isChecked());

    // Save Config and Load Config.
    const QString file = folder.path() + "/kemora.CFG";
    // The hook answers the save and the load dialog alike, so both commands use the same file.
    setFileDialogHookForTests([&](QFileDialog&) { return file; });
    w.dispatch().commands().CommandSAVEFILE();
    const QByteArray saved = devsim::legacyDiskFile(folder.path(), "kemora.CFG");
    ASSERT_EQ(saved.size(), 1024);
    EXPECT_EQ(saved.mid(2, 4), QByteArray("\x2E\x21\x04\x9A", 4)) << "the file code of layout 7";
    // The box is changed after saving, so the check after loading cannot pass on the text left in
    // it.
    box("tbKmZoneText1")->setText("Other");
    w.dispatch().commands().CommandLOADFILE();
    EXPECT_EQ(box("tbKmZoneText1")->text(), "Hall");
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    ASSERT_NE(w.family(devcode::Kemora), nullptr);
    EXPECT_TRUE(w.family(devcode::Kemora)->setLegacyClock(devcode::Kemora, {"2024", "05", "06", "12", "30"}));
    // The clock travels over the port, so the test waits until the model has received it; the five
    // parts arrive joined as one text.
    ASSERT_TRUE(form1test::waitFor([&] { return !sim->clock.isEmpty(); }, 2000));
    EXPECT_EQ(sim->clock, "2024.05.06 12:30");

    // Leaving gives the alarm-panel pages and their controls back.
    w.dispatch().commands().selectDeviceOffline(devcode::Morvik);
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    EXPECT_EQ(captions(tabs).value(0), morvikTabs.value(0));
    auto* zones = w.findChild<QTabWidget*>("tcAlarmZones");
    ASSERT_NE(zones, nullptr);
    // indexOf gives -1 for a page that is not in the tab widget, so 0 or more means the page is
    // back in its place.
    EXPECT_GE(zones->indexOf(find<QWidget>(w, "tpAlarmZonesOnBoard")), 0);
    for (const char* mine : {"pnlKmMainColumns", "pnlKmZones", "pnlKmSystem", "pnlKmConnection"})
        EXPECT_TRUE(find<QWidget>(w, mine)->isHidden()) << mine;
    EXPECT_FALSE(find<QWidget>(w, "pnlAlarmMainColumns")->isHidden()) << "the Morvik's main settings";
}

TEST_F(Form1Kemora, OpenConfigurationReadsTheDiskAndWritesExactlyTheEditedBytes) {
    supporttest::FakeMachine m;
    // Sixteen sectors of 512 bytes make the 8 KiB disk; the returned path is the folder where its
    // files are written and checked.
    const QString disk = m.addPartition("sdb", "8:17", 16, true, "stick");
    const QByteArray image = devsim::kemoraImage(4);
    ASSERT_TRUE(devsim::writeLegacyDisk(disk, {"V5.27\r\n", image, {}}));
    Form1 w;
    w.show();
    // The sources have to be replaced before the search starts, so that it looks at the fake
    // machine's disks.
    w.setLegacyDiskSources(m.sources());
    messages.clear();
    w.usbLink()->OpeningUsbComManagement();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(rec.ConnState, 1);
    EXPECT_EQ(+rec.PageDeviceCode, +devcode::Kemora);
    EXPECT_EQ(rec.LayoutIndex, 4);
    auto box = [&](const char* name) { return find<QLineEdit>(w, name); };
    EXPECT_EQ(box("tbKmZoneText1")->text(), "Door");
    // Only the last eleven digits are compared, which leaves a prefix such as "+" open.
    EXPECT_EQ(box("tbKmUser1")->text().right(11), "37060000001");

    w.dispatch().commands().CommandWRITE();
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk)) << messages.join("\n").toStdString();
    EXPECT_EQ(devsim::legacyDiskFile(disk, "sys.cfg"), image);

    box("tbKmZoneText1")->setText("Gate");
    find<QCheckBox>(w, "chkKmPowerSms")->setChecked(false);
    QByteArray expected = image;
    // Layout 4 keeps the first zone text at 12, where layout 7 above has it at 14, and its sum
    // follows at 614.
    expected.replace(12, 4, "Gate");
    // This is the byte behind chkKmPowerSms; with the box cleared it holds 8.
    expected[425] = 8;
    expected = withSum(expected, 614);
    w.dispatch().commands().CommandWRITE();
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
    EXPECT_EQ(devsim::legacyDiskFile(disk, "sys.cfg"), expected);

    box("tbKmZoneText1")->setText("x");
    w.dispatch().commands().CommandREAD();
    EXPECT_EQ(box("tbKmZoneText1")->text(), "Gate");
    EXPECT_FALSE(find<QCheckBox>(w, "chkKmPowerSms")->isChecked());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(w.family(devcode::Kemora)->setLegacyClock(devcode::Kemora, {"2024", "05", "06", "12", "30"}));
    // The file holds the sixteen characters and a closing zero byte, hence the length 17; the text
    // that reached the model over the serial port is compared without one.
    EXPECT_EQ(devsim::legacyDiskFile(disk, "clock.cfg"), QByteArray("2024.05.06 12:30\0", 17));
}

} // namespace
