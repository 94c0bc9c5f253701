// The users tab of record 1 against the simulated relay server on loopback: a Vitrol behind the
// relay is read (its version, its image) and its remote page shown with the users tab of record
// 1; Read brings the device's users through the remote reply parser's handlers into the grid, an edited name goes
// back as one "WRITEDATABASE:" packet, Remove All empties the device's file, and a busy device
// says so.
#include "core/dataset/data_table.h"
#include "devsim/remote/sim_remote_servers.h"
#include "devsim/remote/sim_users_file.h"
#include "features/users_db/ui/users_db_window.h"
#include "form1_sim_support.h"
#include "link/remote/remote_manager.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "form1_users_remote_test";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(Form1UsersRemote, UsersOfRecordOneReadWrittenAndClearedOverTheRelay) {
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
    device.serveVitrol();
    devsim::SimUsersFile file;
    for (int i = 0; i < 12; ++i) {
        users_db::UserRecord r;
        r.phone = "3706200" + QByteArray::number(1000 + i);
        r.name = "Remote" + QByteArray::number(i);
        file.records[i] = r;
    }
    device.usersFile = &file;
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
        ASSERT_TRUE(form1test::waitFor([&] { return m->pendingRequest() == 0; }, 8000));

        // The read of the remote Vitrol shows its page, which prepares the manager of record 1.
        DevicePageRecord& rec = w.buffer().records[kRemoteRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageDeviceCode == 10; }, 10000))
            << boxes.join("\n").toStdString() << " | " << device.requests.join(" ").left(300).toStdString();
        EXPECT_EQ(rec.DeviceCode, 10);
        EXPECT_EQ(rec.LayoutIndex, 10);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rec.ConfigImage), device.image.size()), device.image);
        EXPECT_EQ(w.windowState().SelectedDevicePage, kRemoteRecord);
        users_db::UsersDatabaseWindow* db = w.usersDatabaseWindow();
        ASSERT_NE(db, nullptr);
        ASSERT_NE(db->manager(kRemoteRecord, 10), nullptr);
        EXPECT_EQ(db->shownManager(), db->manager(kRemoteRecord, 10));
        EXPECT_EQ(db->manager(kUsbRecord, 10), nullptr);
        ASSERT_TRUE(form1test::waitFor([&] { return m->pendingRequest() == 0; }, 8000));
        DataTable* table = w.components().NewDataSet->table("Table1");
        ASSERT_NE(table, nullptr);
        auto* read = w.findChild<QPushButton*>("btnUsersDbRead");
        ASSERT_NE(read, nullptr);
        read->click();
        ASSERT_TRUE(form1test::waitFor([&] { return table->rowCount() == 12; }, 10000))
            << boxes.join("\n").toStdString() << " | " << device.requests.join(" ").left(400).toStdString() << " | "
            << db->manager(kRemoteRecord)->records().size();
        EXPECT_EQ(table->value(11, "UserName").toString(), "Remote11");
        EXPECT_TRUE(device.requests.contains(QByteArray("GETDATABASE:ALL") + '\0') ||
                    std::any_of(device.requests.cbegin(), device.requests.cend(),
                                [](const QByteArray& r) { return r.startsWith("GETDATABASE:ALL"); }));

        // One edited name: one packet, and the device's file holds it.
        table->setValue(3, "UserName", "Edited3");
        w.findChild<QPushButton*>("btnUsersDbSave")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return file.writes == 1; }, 10000))
            << boxes.join("\n").toStdString() << " | " << device.requests.join(" ").left(300).toStdString();
        EXPECT_EQ(file.records[3].name, "Edited3");
        EXPECT_EQ(file.records[4].name, "Remote4");
        int packets = 0;
        for (const QByteArray& r : device.requests) packets += r.startsWith("WRITEDATABASE:") ? 1 : 0;
        EXPECT_EQ(packets, 1);

        // Busy: the box of the record protocol.
        file.busy = true;
        ASSERT_TRUE(form1test::waitFor([&] { return m->pendingRequest() == 0; }, 8000));
        read->click();
        ASSERT_TRUE(form1test::waitFor(
            [&] { return boxes.contains("Error|Someone is already configuring database. Please try again later."); }, 10000))
            << boxes.join("\n").toStdString();
        file.busy = false;

        // Remove All: the device's file is emptied and so is the grid.
        ASSERT_TRUE(form1test::waitFor([&] { return m->pendingRequest() == 0; }, 8000));
        w.findChild<QPushButton*>("btnUsersDbRemoveAll")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return file.records.isEmpty() && table->rowCount() == 0; }, 10000))
            << boxes.join("\n").toStdString();
    }
    setWindowMessageHookForTests({});
}
