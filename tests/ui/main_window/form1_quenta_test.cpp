// The Quenta end to end through the window: the start page's "Open Configuration" finds its 8 KiB
// disk, the page on the wireless-panel tab pages shows the image, one edit per section is written
// back as exactly its bytes (the sum with them), and the configuration file goes round.
#include "core/device_code.h"
#include "devsim/models/legacy_disk_model.h"
#include "form1_sim_support.h"
#include "link/usb/usb_link.h"
#include "support/fake_disk_machine.h"
#include "ui/dispatch/window_dispatch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using supporttest::FakeMachine;

// Drives one window against a fake machine whose 16-sector partition holds a generated panel
// image. Opening the link fills the USB record and the page, and each later step builds on the
// state the previous one left. An unedited write must return the same bytes, then edits are
// compared with a hand-patched copy of the image. Reading back, a file round trip and setting the
// clock follow on the same record and disk.
class Form1QuentaDisk : public form1test::WindowTest<> {};

// Adds bytes 0 to end-1 and stores the low 16 bits high byte first: a sum of 0x1234 puts 0x12 at
// end and 0x34 at end+1. The cast to uint8_t keeps bytes from 0x80 up from being added as negative
// numbers where char is signed.
QByteArray withSum(QByteArray image, int end) {
    std::uint32_t sum = 0;
    for (int i = 0; i < end; ++i) sum += std::uint8_t(image[i]);
    image[end] = char(sum >> 8);
    image[end + 1] = char(sum);
    return image;
}

TEST_F(Form1QuentaDisk, OpenConfigurationReadsEditsAndWritesExactlyTheEditedBytes) {
    FakeMachine m;
    const QString disk = m.addPartition("sdb", "8:17", 16, true, "stick");
    const QByteArray image = devsim::quentaDiskImage(1);
    ASSERT_TRUE(devsim::writeLegacyDisk(disk, {"V4.6\r\n", image, {}}));
    Form1 w;
    w.show();
    w.setLegacyDiskSources(m.sources());
    // Emptied here so that the check after opening sees only what the opening itself reported.
    messages.clear();
    w.usbLink()->OpeningUsbComManagement();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(rec.ConnState, 1);
    EXPECT_EQ(+rec.PageDeviceCode, +devcode::Quenta);
    EXPECT_EQ(rec.LayoutIndex, 1);
    auto box = [&](const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    ASSERT_NE(box("tbWlZone1Name"), nullptr);
    EXPECT_EQ(box("tbWlZone1Name")->text(), "Front door");
    EXPECT_EQ(box("tbWlSmsPassword")->text(), "5678");
    EXPECT_EQ(box("tbWlPirLevel")->text(), "55");
    EXPECT_EQ(box("tbWlIdetect")->text(), "1.5");
    EXPECT_EQ(box("tbWlMsAccount")->text(), "1234");
    EXPECT_EQ(box("tbWlExitDelay")->text(), "30");

    // Nothing is edited yet, so any changed byte would come from the page's own load and save, not
    // from the edits below.
    w.dispatch().commands().CommandWRITE();
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk)) << messages.join("\n").toStdString();
    EXPECT_EQ(devsim::legacyDiskFile(disk, "sys.cfg"), image);

    box("tbWlZone1Name")->setText("Gate");
    box("tbWlSmsPassword")->setText("4321");
    box("tbWlPirLevel")->setText("60");
    box("tbWlMsAccount")->setText("4321");
    QByteArray expected = image;
    // "Front door" and its terminator fill 11 bytes, so the shorter name must also zero the old
    // tail. The explicit length keeps the embedded zeros, which a plain C string would drop.
    expected.replace(14, 11, QByteArray("Gate\0\0\0\0\0\0\0", 11));
    expected.replace(128, 5, QByteArray("4321", 5));
    // 60 is 0x3c, held as four bytes with the highest first.
    expected.replace(238, 4, QByteArray("\0\0\0\x3c", 4));
    expected.replace(328, 5, QByteArray("4321", 5));
    // Must come after all the patches, since each lies below byte 345 and changes the sum.
    expected = withSum(expected, 345);
    w.dispatch().commands().CommandWRITE();
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
    const QByteArray written = devsim::legacyDiskFile(disk, "sys.cfg");
    ASSERT_EQ(written.size(), 512);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(written[i], expected[i]) << "byte " << i;

    // Read back.
    box("tbWlZone1Name")->setText("x");
    // The "x" put in the box beforehand means "Gate" can only come from the disk.
    w.dispatch().commands().CommandREAD();
    EXPECT_EQ(box("tbWlZone1Name")->text(), "Gate");
    EXPECT_EQ(box("tbWlPirLevel")->text(), "60");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // Save Config and Load Config.
    const QString file = folder.path() + "/quenta.CFG";
    setFileDialogHookForTests([&](QFileDialog&) { return file; });
    w.dispatch().commands().CommandSAVEFILE();
    EXPECT_EQ(devsim::legacyDiskFile(folder.path(), "quenta.CFG").size(), 512);
    box("tbWlZone1Name")->setText("Other");
    w.dispatch().commands().CommandLOADFILE();
    EXPECT_EQ(box("tbWlZone1Name")->text(), "Gate");
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_NE(w.family(devcode::Quenta), nullptr);
    EXPECT_TRUE(w.family(devcode::Quenta)->setLegacyClock(devcode::Quenta, {"2024", "05", "06", "12", "30"}));
    // 16 characters plus the terminating zero, which the file must contain.
    EXPECT_EQ(devsim::legacyDiskFile(disk, "clock.cfg"), QByteArray("2024.05.06 12:30\0", 17));
}

} // namespace
