// The USB-disk controllers end to end through the window: the start page's "Open Configuration"
// finds a Gandor or Holmira disk (a folder on a fake removable partition), reads it onto the page
// it borrows, an edit of one field per section is written back as exactly its bytes, and the
// configuration files and the clock go through the same page.
#include "core/device_code.h"
#include "devsim/models/legacy_disk_model.h"
#include "features/users_db/ui/users_db_window.h"
#include "pages/legacy/legacy_disk.h"
#include "form1_sim_support.h"
#include "link/usb/usb_link.h"
#include "support/fake_disk_machine.h"
#include "ui/dispatch/window_dispatch.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using supporttest::FakeMachine;

// One field edit. The test types `value` into the line edit whose object name is `control`, and
// patches the same change into its own copy of the image, so the page and the expected file come
// from one row.
struct Edit {
    const char* control;
    QString value;
    // Start of the field in the disk's "sys.cfg", counted from 0. In Gandor layout 3 the name
    // "Lamp" with its closing zero covers bytes 277 to 281.
    int offset;
    QByteArray bytes;  // what the field holds afterwards
};

// One disk and what the window must make of it: `versionIni` and `image` are put on the disk,
// while `code` and `layout` are what the page record must hold after the read.
struct ModelCase {
    const char* what;
    QByteArray versionIni;
    std::uint8_t code;
    int layout;
    QByteArray image;
    QStringList shown;  // control=value pairs the read shows
    std::vector<Edit> edits;
};

// Both controllers come in two layouts because a field moves with the version: the Gandor timeout
// is at 516 in layout 3 but at 512 in layout 0, the Holmira APN at 313 in layout 2 but at 233 in
// layout 1. Explicit lengths keep zero bytes that a plain literal would drop: QByteArray("4321",
// 5) includes the terminator, and 45 is stored as 2d 00, low byte first.
std::vector<ModelCase> cases() {
    return {
        {"Gandor V3.7", "V3.7\r\n", devcode::Gandor, 3, devsim::gandorDiskImage(3),
         {"tbLrvSmsPassword=5678", "tbLrvAlarmText1=Door open", "tbLrvOutName1=Gate", "tbPzjZopYdbDhaqoxm=07"},
         {{"tbLrvSmsPassword", "4321", 396, QByteArray("4321", 5)},
          {"tbLrvAlarmText1", "Gate open", 0, QByteArray("Gate open", 10)},
          {"tbLrvOutName1", "Lamp", 277, QByteArray("Lamp", 5)},
          {"tbLrvSmsAckTimeout", "45", 516, QByteArray("\x2d\x00", 2)}}},
        {"Gandor V3.1", "V3.1\n", devcode::Gandor, 0, devsim::gandorDiskImage(0),
         {"tbLrvAlarmText1=Door open", "tbPzjZopYdbDhaqoxm=07"},
         {{"tbLrvSmsAckTimeout", "45", 512, QByteArray("\x2d\x00", 2)}}},
        {"Holmira V3.5", "V3.5\r\n", devcode::Holmira, 2, devsim::holmiraDiskImage(2),
         {"tbVitrolSmsPassword=5678", "tbVitrolInputText1=Door", "tbVitrolOutputName=Gate", "tbVitrolApn=internet"},
         {{"tbVitrolSmsPassword", "4321", 192, QByteArray("4321", 5)},
          {"tbVitrolInputText1", "Gate", 0, QByteArray("Gate", 5)},
          {"tbVitrolOutputName", "Lamp", 73, QByteArray("Lamp", 5)},
          {"tbVitrolApn", "web.net", 313, QByteArray("web.net", 8)}}},
        {"Holmira V3.2", "V3.2\n", devcode::Holmira, 1, devsim::holmiraDiskImage(1),
         {"tbVitrolApn=internet"},
         {{"tbVitrolApn", "web.net", 233, QByteArray("web.net", 8)}}},
    };
}

class Form1ControllerDisk : public form1test::WindowTest<> {
protected:
    // Searches the whole window by object name and returns null when no line edit has that name.
    QLineEdit* box(Form1& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

TEST_F(Form1ControllerDisk, OpenConfigurationReadsEditsAndWritesExactlyTheEditedBytes) {
    // Every case gets its own machine, disk and window, so no page state carries over. A failed
    // ASSERT ends the whole test, not just the current case; the trace names the case it happened
    // in.
    for (const ModelCase& c : cases()) {
        SCOPED_TRACE(c.what);
        FakeMachine m;
        const QString disk = m.addPartition("sdb", "8:17", 32, true, "stick");
        ASSERT_TRUE(devsim::writeLegacyDisk(disk, {c.versionIni, c.image, {}}));
        Form1 w;
        w.show();
        // The fake machine has to be in place before the search for a disk starts two lines below.
        w.setLegacyDiskSources(m.sources());
        // Drops whatever the window said while starting, so that the check after the search sees
        // only messages of the search and the read.
        messages.clear();
        w.usbLink()->OpeningUsbComManagement();
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        ASSERT_EQ(rec.ConnState, 1);
        // The unary plus promotes the byte-sized code to int, so that a failure prints a number
        // and not a character.
        EXPECT_EQ(+rec.DeviceCode, +c.code);
        EXPECT_EQ(+rec.PageDeviceCode, +c.code);
        EXPECT_EQ(rec.LayoutIndex, c.layout);
        for (const QString& pair : c.shown) {
            const QStringList kv = pair.split('=');
            QLineEdit* e = box(w, kv[0].toLatin1().constData());
            ASSERT_NE(e, nullptr) << kv[0].toStdString();
            EXPECT_EQ(e->text(), kv[1]) << kv[0].toStdString();
            // isHidden() is false unless the field itself was hidden, so a field on a tab that is
            // not in front still passes, which isVisible() would not allow.
            EXPECT_FALSE(e->isHidden()) << kv[0].toStdString();
        }

        // Unchanged, the write gives the disk its own bytes back.
        w.dispatch().commands().CommandWRITE();
        EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk)) << messages.join("\n").toStdString();
        EXPECT_EQ(devsim::legacyDiskFile(disk, "sys.cfg"), c.image);

        // The expectation starts as the original image and takes only the edited ranges, so a
        // write that disturbs a neighbouring field fails too.
        QByteArray expected = c.image;
        for (const Edit& e : c.edits) {
            QLineEdit* b = box(w, e.control);
            ASSERT_NE(b, nullptr) << e.control;
            b->setText(e.value);
            // Replaces as many bytes as it inserts, so later offsets stay valid. "web.net" takes 8
            // bytes with its zero; the byte after them must keep its old value.
            expected.replace(e.offset, e.bytes.size(), e.bytes);
        }
        w.dispatch().commands().CommandWRITE();
        EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
        const QByteArray written = devsim::legacyDiskFile(disk, "sys.cfg");
        // Equal sizes keep the index below inside both arrays. Comparing byte by byte then reports
        // the offset of the first difference, which points to the field.
        ASSERT_EQ(written.size(), expected.size());
        for (qsizetype i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "byte " << i;

        // Read back: the page shows the edits.
        for (const Edit& e : c.edits) box(w, e.control)->setText(QStringLiteral("x"));
        // The fields were just filled with "x", so the edited values can only come back from the
        // disk.
        w.dispatch().commands().CommandREAD();
        for (const Edit& e : c.edits) EXPECT_EQ(box(w, e.control)->text(), e.value) << e.control;
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
}

TEST_F(Form1ControllerDisk, SaveAndLoadConfigAndTheClock) {
    FakeMachine m;
    const QString disk = m.addPartition("sdb", "8:17", 32, true, "stick");
    const QByteArray image = devsim::gandorDiskImage(3);
    ASSERT_TRUE(devsim::writeLegacyDisk(disk, {"V3.7\n", image, {}}));
    Form1 w;
    w.show();
    w.setLegacyDiskSources(m.sources());
    w.usbLink()->OpeningUsbComManagement();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_EQ(rec.ConnState, 1);
    const QString file = folder.path() + "/gandor.CFG";
    // Answers the file dialog with this path. The save and the load below both use it, so the load
    // gets the file the save wrote.
    setFileDialogHookForTests([&](QFileDialog&) { return file; });
    w.dispatch().commands().CommandSAVEFILE();
    EXPECT_EQ(devsim::legacyDiskFile(folder.path(), "gandor.CFG"), image);
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgSaved));

    // Changes the page only, not the file. "Gate" can return only if the load fills the page from
    // the saved configuration.
    box(w, "tbLrvOutName1")->setText("Other");
    w.dispatch().commands().CommandLOADFILE();
    EXPECT_EQ(box(w, "tbLrvOutName1")->text(), "Gate");
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));

    ASSERT_NE(w.family(devcode::Gandor), nullptr);
    EXPECT_TRUE(w.family(devcode::Gandor)->setLegacyClock(devcode::Gandor, {"2024", "05", "06", "12", "30"}));
    // The text has 16 characters and the file ends with a zero byte, hence 17; the explicit length
    // keeps that zero in the expected value.
    EXPECT_EQ(devsim::legacyDiskFile(disk, "clock.cfg"), QByteArray("2024.05.06 12:30\0", 17));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// The Holmira's users tab reads and writes the disk's "telnum.dbm" after its read.
TEST_F(Form1ControllerDisk, HolmiraUsersTabReadsAndWritesTelnum) {
    FakeMachine m;
    const QString disk = m.addPartition("sdb", "8:17", 32, true, "stick");
    ASSERT_TRUE(devsim::writeLegacyDisk(
        disk, {"V3.5\n", devsim::holmiraDiskImage(2), legacy_disk::telnumBytes({"37060000001", "", "37060000002"})}));
    Form1 w;
    w.show();
    w.setLegacyDiskSources(m.sources());
    w.usbLink()->OpeningUsbComManagement();
    ASSERT_EQ(w.buffer().records[kUsbRecord].ConnState, 1);
    users_db::UsersDatabaseWindow* users = w.usersDatabaseWindow();
    ASSERT_NE(users, nullptr);
    users->readClicked();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const QList<users_db::UserRow> rows = users->shownRows();
    // The disk holds three entries with an empty one in the middle; the tab shows the two numbers
    // and leaves the empty one out.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].record.phone, "37060000001");
    EXPECT_EQ(rows[1].record.phone, "37060000002");
    users->saveClicked();
    // Saving closes the gap: the second number moves up into the place of the empty entry.
    EXPECT_EQ(devsim::legacyDiskFile(disk, "telnum.dbm"), legacy_disk::telnumBytes({"37060000001", "37060000002"}));
    users->removeAllClicked();
    users->saveClicked();
    EXPECT_EQ(w.buffer().records[kUsbRecord].PageState, int(PageStateCode::DatabaseWriteOk))
        << messages.join("\n").toStdString();
    EXPECT_TRUE(devsim::legacyDiskFile(disk, "telnum.dbm").isEmpty());

    // Without the file: its message, nothing created.
    QFile::remove(disk + "/telnum.dbm");
    messages.clear();
    users->readClicked();
    // Compares the whole list, so a second message would fail as well.
    EXPECT_EQ(messages, QStringList{"Error: File telnum.dbm not found! Check connection."});
}

} // namespace
