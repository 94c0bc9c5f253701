// End to end through the main window: a simulated Ubrel behind a pseudo-terminal, reached over the
// real serial port. Connect fills the four tables, the recipients and the timings; one edit per
// section reaches exactly its bytes on Write; a malformed read answer leaves the page; the file
// round trip and the refusal of a file without the magic; "Reset to Default" formats and reads.
#include "core/dataset/data_table.h"
#include "core/device_code.h"
#include "core/helpers/ui/file_dialogs.h"
#include "devsim/models/ubrel_model.h"
#include "devsim/sim_serial_pty.h"
#include "form1_sim_support.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/communicators/ubrel_config.h"
#include "pages/communicators/ui/communicator_family.h"
#include "pages/communicators/ui/ubrel_page.h"
#include "ui/dispatch/window_dispatch.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class Form1Ubrel : public form1test::WindowTest<> {};

QAbstractButton* button(Form1& w, const char* name) { return w.findChild<QAbstractButton*>(QString::fromLatin1(name)); }

} // namespace

TEST_F(Form1Ubrel, ConnectEditWriteFilesAndResetOverASerialLine) {
    auto model = std::make_unique<devsim::UbrelSimModel>();
    devsim::UbrelSimModel* sim = model.get();
    devsim::SimSerialPty pty(std::move(model));
    ASSERT_TRUE(pty.isOpen());
    devsim::SimDevice& device = pty.device();
    const QByteArray original = device.image;

    Form1 w;
    w.show();
    ASSERT_NE(w.serialSettings(), nullptr);
    w.serialSettings()->portPath = pty.slavePath();
    auto* family = dynamic_cast<CommunicatorFamily*>(w.family(devcode::Wendar));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];

    auto* tabs = w.findChild<QTabWidget*>("tabControl5");
    ASSERT_NE(tabs, nullptr);
    auto captionsOf = [](QTabWidget* t) {
        QStringList out;
        for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
        return out;
    };
    w.dispatch().commands().selectDeviceOffline(devcode::Wendar);
    const QStringList wendarTabs = captionsOf(tabs);

    // "Select Device" -> Ubrel: the page with its serial connection tab first.
    w.dispatch().commands().selectDeviceOffline(devcode::Ubrel);
    UbrelPage* page = family->ubrelPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rec.PageDeviceCode, 5);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tpCommConnection");
    // Standard display mode: the Ubrel's "System" tab is an advanced one.
    EXPECT_EQ(captionsOf(tabs), (QStringList{"Serial Connection", "Messaging Settings"}));

    ASSERT_NE(button(w, "btnUbrelConnect"), nullptr);
    button(w, "btnUbrelConnect")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConnState == 1 && !page->link().busy(); }, 8000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(rec.DeviceCode, 5);
    EXPECT_EQ(fieldText(rec.FwVersionText), "TEL V1.05");
    EXPECT_EQ(rec.PageState, int(PageStateCode::ReadOk));
    EXPECT_FALSE(button(w, "btnUbrelConnect")->isEnabled());

    DataSet& t = *w.components().NewDataSet;
    ControlAccess& c = page->controls();
    struct Cell {
        const char* table;
        int row;
        const char* column;
        const char* text;
    };
    const Cell kRead[] = {
        {"TableQ", 0, "ID", "E"},         {"TableQ", 3, "Message", "Test"},
        {"TableXYZ", 0, "ID", "100"},     {"TableXYZ", 21, "Message", "Event text 22"},
        {"TableCCC", 0, "ID", "001"},     {"TableCCC", 21, "Message", "Zone 22"},
        {"TableGG", 7, "ID", "08"},       {"TableGG", 0, "Message", "Group 1"},
    };
    for (const Cell& cell : kRead)
        EXPECT_EQ(t.table(cell.table)->value(cell.row, cell.column).toString(), cell.text) << cell.table << cell.row;
    EXPECT_EQ(t.table("TableQ")->rowCount(), 4);
    EXPECT_EQ(t.table("TableXYZ")->rowCount(), 22);
    EXPECT_EQ(c.text("tbCommTiming1"), "1000");
    EXPECT_EQ(c.text("tbCommSmsRecipient2"), "37060000002");

    // One edit per section: a table cell, a recipient, a timing.
    t.table("TableXYZ")->setValue(2, "Message", "Edited");
    c.setText("tbCommSmsRecipient3", "0037061111111");
    c.setText("tbCommTiming3", "123");
    device.clearReceived();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return device.receivedCommands().size() == 72; }, 8000))
        << device.receivedCommands().size();
    const QList<QByteArray> sent = device.receivedCommands();
    EXPECT_TRUE(sent.first().startsWith("writeeep:260,16,"));
    EXPECT_TRUE(sent[70].startsWith("writeeep:1380,4,"));
    EXPECT_EQ(sent.last(), "refreshobj");
    EXPECT_EQ(rec.PageState, int(PageStateCode::WriteOk));
    QByteArray expected = original;
    expected.replace(40 + 2 * 28 + 4, 24, QByteArray("Edited").leftJustified(24, '\0'));
    expected.replace(1044 + 2 * 16, 16, QByteArray("37061111111").leftJustified(16, '\0'));
    expected.replace(1012 + 2 * 4, 4, QByteArray("\x7B\0\0\0", 4));
    EXPECT_EQ(device.image, expected) << "exactly the edited bytes changed";

    // A read answer two digits short leaves the page as it was.
    sim->shortRead = true;
    device.image[2] = 'Q';
    w.dispatch().commands().CommandREAD();
    ASSERT_TRUE(form1test::waitFor([&] { return !page->link().busy(); }, 8000));
    EXPECT_EQ(t.table("TableQ")->value(0, "Message").toString(), "Alarm");
    sim->shortRead = false;

    // Save: 1,129 bytes ending "ubrl" and a NUL.
    const QString path = folder.filePath("ubrel.CFG");
    setFileDialogHookForTests([&](QFileDialog&) { return path; });
    w.dispatch().commands().CommandSAVEFILE();
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgSaved)) << messages.join("\n").toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray file = saved.readAll();
    EXPECT_EQ(file.size(), 1129);
    EXPECT_EQ(file.right(5), QByteArray("ubrl\0", 5));
    EXPECT_EQ(file.left(1124), expected);
    saved.close();

    // A file of the image alone is refused; nothing changes.
    const QString bare = folder.filePath("bare.CFG");
    {
        QFile f(bare);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1124, 'x'));
    }
    setFileDialogHookForTests([&](QFileDialog&) { return bare; });
    messages.clear();
    w.dispatch().commands().CommandLOADFILE();
    EXPECT_EQ(messages, QStringList{"Error: Can not upload .cfg file. It does not support the connected device.  "});
    EXPECT_EQ(t.table("TableXYZ")->value(2, "Message").toString(), "Edited");

    // The saved file loads back.
    t.table("TableXYZ")->setValue(2, "Message", "Changed again");
    setFileDialogHookForTests([&](QFileDialog&) { return path; });
    w.dispatch().commands().CommandLOADFILE();
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
    EXPECT_EQ(t.table("TableXYZ")->value(2, "Message").toString(), "Edited");
    setFileDialogHookForTests([this](QFileDialog& d) {
        fileDialogs << d.windowTitle();
        return QString();
    });

    // "Reset to Default": the device formats its records, then the image is read again.
    device.clearReceived();
    messages.clear();
    ASSERT_NE(button(w, "button49"), nullptr);
    button(w, "button49")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return device.receivedCommands().size() >= 2 && !page->link().busy(); }, 8000));
    EXPECT_EQ(device.receivedCommands(), (QList<QByteArray>{"formatrecords", "readeep:260,1124"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(t.table("TableQ")->value(0, "ID").toString(), "");
    EXPECT_EQ(c.text("tbCommTiming1"), "");

    // Another communicator page gets its tabs back.
    w.dispatch().commands().selectDeviceOffline(devcode::Wendar);
    EXPECT_EQ(captionsOf(tabs), wendarTabs);
}
