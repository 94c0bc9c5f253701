// End to end through the main window: the users tab of a simulated Vitrol over the USB link.
// Read fills the grid (grouped headers, a removed row grey); one edited name sends exactly one
// "dwrite:"; a record changed on the device meanwhile opens the conflict dialog and closing it
// keeps the device copy; find, the new-record refusals, the load-from-file choice and its cancel;
// a CSV of 20 users ends in the simulator's file with each record's CRC-8 checked against a
// reference; past the device's limit the import says so.
#include "core/dataset/data_table.h"
#include "devsim/models/vitrol_model.h"
#include "features/users_db/ui/users_db_dialogs.h"
#include "features/users_db/ui/users_db_window.h"
#include "features/users_db/ui/users_header.h"
#include "form1_sim_support.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "ui/controls/data_grid_view.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include "core/helpers/ui/file_dialogs.h"

#include <QDialog>
#include <QFile>
#include <QFileDevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using users_db::UserRecord;

// The Dallas/Maxim CRC-8 bit by bit (reflected polynomial 0x8C, start 0).
std::uint8_t referenceCrc8(const std::uint8_t* data, int length) {
    std::uint8_t crc = 0;
    for (int i = 0; i < length; ++i) {
        std::uint8_t b = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = (crc ^ b) & 1;
            crc >>= 1;
            if (mix) crc ^= 0x8C;
            b >>= 1;
        }
    }
    return crc;
}

class Form1UsersDb : public form1test::WindowTest<> {
protected:
    static void SetUpTestSuite() {
        setenv("TZ", "XYZ-3", 1);
        tzset();
        form1test::WindowTest<>::SetUpTestSuite();
    }
    void TearDown() override {
        users_db::setUsersDbDialogHookForTests({});
        form1test::WindowTest<>::TearDown();
    }

    // A window on the simulated Vitrol, read, with its users tab shown and the users read.
    struct Rig {
        explicit Rig(const char* model = "vitrol") : sim(devsim::createSimModel(model)) {}
        devsim::SimHidBackend sim;
        std::unique_ptr<form1test::SimServer> server;
        std::unique_ptr<Form1> w;
        users_db::UsersDatabaseWindow* db = nullptr;
        DataTable* table = nullptr;
        template <class F>
        auto locked(F fn) {
            std::lock_guard lock(sim.mutex());
            return fn(sim.device());
        }
        devsim::SimUsersFile& users() { return static_cast<devsim::VitrolModel&>(sim.device().model()).users; }
        QByteArrayList sent(const char* prefix) {
            QByteArrayList out;
            for (const QByteArray& c : locked([](devsim::SimDevice& d) { return d.receivedCommands(); }))
                if (c.startsWith(prefix)) out << c;
            return out;
        }
        QPushButton* button(const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    };

    void open(Rig& r) {
        const QByteArray factory = usb::factoryPasswords().sms.toLatin1();
        r.locked([&](devsim::SimDevice& d) {
            d.image.replace(182, 5, factory + QByteArray(1, '\0'));
            return 0;
        });
        r.server = std::make_unique<form1test::SimServer>(r.sim, folder.path());
        ASSERT_TRUE(r.server->listening());
        r.w = std::make_unique<Form1>();
        r.w->show();
        DevicePageRecord& rec = r.w->buffer().records[kUsbRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 10; }, 15000))
            << messages.join("\n").toStdString();
        ASSERT_TRUE(form1test::waitFor(
            [&] { return r.w->windowState().FlagReadOrWrite == 0 && !r.w->statusPump().timers().isActive(TimerId::ReadWatchdog); },
            8000));
        r.db = r.w->usersDatabaseWindow();
        ASSERT_NE(r.db, nullptr);
        ASSERT_NE(r.db->shownManager(), nullptr);
        r.table = r.w->components().NewDataSet->table("Table1");
        ASSERT_NE(r.table, nullptr);
        QTabWidget* tabs = r.w->components().tabControl4;
        tabs->setCurrentWidget(tabs->findChild<QWidget*>("tpVitrolUsersDatabase"));
        messages.clear();
        ASSERT_NE(r.button("btnUsersDbRead"), nullptr);
        r.button("btnUsersDbRead")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return r.table->rowCount() == 3; }, 8000)) << messages.join("\n").toStdString();
        ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0; }, 4000));
    }

    // Clicks Save and waits until the manager is idle again.
    void save(Rig& r) {
        r.button("btnUsersDbSave")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0; }, 8000));
    }

    QString csvOf(int users, int firstNumber) {
        QString path = folder.filePath(QStringLiteral("users%1.csv").arg(users));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("User Name;Tel Number;Relay No.;Sch.1 (1-true 0-false);Sch.2 (1-true 0-false);Sch.3 (1-true 0-false);"
                "Sch.4 (1-true 0-false);Sch.5 (1-true 0-false);Sch.6 (1-true 0-false);Sch.7 (1-true 0-false);"
                "Sch.8 (1-true 0-false);Year (Valid until);Month (Valid until);Day (Valid until);Hour (Valid until);"
                "Minute (Valid until);Ring Counter;Ring Counter Status\r\n");
        for (int i = 0; i < users; ++i)
            f.write("User " + QByteArray::number(i) + ";3706" + QByteArray::number(firstNumber + i) + ";1;" +
                    (i % 2 ? "1" : "0") + ";0;0;0;0;0;0;1;2026;1;" + QByteArray::number(1 + i) + ";12;30;" +
                    QByteArray::number(i) + ";0\r\n");
        return path;
    }
};

TEST_F(Form1UsersDb, ReadEditConflictAndFind) {
    Rig r;
    open(r);
    if (HasFatalFailure()) return;
    users_db::UsersDatabaseWindow& db = *r.db;
    EXPECT_EQ(r.table->value(0, "Tel Number").toString(), "37060012345");
    EXPECT_EQ(r.table->value(2, "UserName").toString(), "Gate Keeper");
    EXPECT_EQ(r.table->value(2, "RecordIndex").toInt(), 3);
    EXPECT_TRUE(r.table->value(2, "Scheduler8").toBool());
    // The grouped headers over the scheduler and valid-until columns.
    DataGridView* grid = r.w->findChild<DataGridView*>("gridVitrolUsers");
    ASSERT_NE(grid, nullptr);
    GridColumnModel* m = grid->columns();
    const auto col = [&](const char* name) { return m->gridColumn(r.table->columnIndex(QString::fromLatin1(name))); };
    ASSERT_EQ(grid->horizontalHeader(), db.header());
    EXPECT_EQ(db.header()->groupOf(col("Scheduler1")), "Schedulers No.");
    EXPECT_EQ(db.header()->groupOf(col("Scheduler8")), "Schedulers No.");
    EXPECT_EQ(db.header()->groupOf(col("DeleteTime_minute")), "Valid Until");
    EXPECT_EQ(db.header()->groupOf(col("UserName")), "");
    EXPECT_TRUE(grid->isColumnHidden(col("StartTime_Year")));
    EXPECT_TRUE(db.connectionLabel()->text().contains("CONNECTED")) << db.connectionLabel()->text().toStdString();

    // A row marked for removal is grey and read-only except its mark.
    r.table->setValue(1, "Remove Or Not", true);
    EXPECT_TRUE(m->cellReadOnly(1, col("UserName")));
    EXPECT_FALSE(m->cellReadOnly(1, col("Remove Or Not")));
    EXPECT_EQ(m->data(m->index(1, col("UserName")), Qt::BackgroundRole).value<QColor>(), QColor(0xC8, 0xC8, 0xC8));
    r.table->setValue(1, "Remove Or Not", false);
    EXPECT_FALSE(m->cellReadOnly(1, col("UserName")));

    // One edited name: exactly one "dwrite:".
    r.locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    r.table->setValue(0, "UserName", "Jonas B");
    save(r);
    EXPECT_EQ(r.sent("dwrite:").size(), 1) << r.sent("dwrite:").join(" ").toStdString();
    EXPECT_EQ(r.locked([&](devsim::SimDevice&) { return r.users().records[0].name; }), "Jonas B");

    // Nothing changed: nothing sent, the text says so.
    r.locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    messages.clear();
    r.button("btnUsersDbSave")->click();
    EXPECT_TRUE(r.sent("dwrite:").isEmpty());
    EXPECT_TRUE(messages.contains("Information: There are no modifications")) << messages.join("\n").toStdString();

    // The record changed on the device meanwhile: the conflict dialog, closed, keeps the device copy.
    UserRecord other;
    other.phone = "37069900037";
    other.name = "Ona Device";
    r.locked([&](devsim::SimDevice&) {
        r.users().changeOnDevice(1, other);
        return 0;
    });
    QStringList dialogs;
    users_db::setUsersDbDialogHookForTests([&](QDialog& d) {
        dialogs << d.objectName();
        if (auto* head = d.findChild<QLabel*>("lblConflictHeading")) dialogs << head->text();
        if (auto* left = d.findChild<QLabel*>("lblDeviceRecord")) dialogs << left->text().section('\n', 0, 0);
        if (auto* b = d.findChild<QPushButton*>("btnOverwriteDevice")) dialogs << b->text();
    });
    r.table->setValue(1, "UserName", "Ona Tool");
    save(r);
    ASSERT_GE(dialogs.size(), 4) << messages.join("\n").toStdString();
    EXPECT_EQ(dialogs[0], "database_crc_msg");
    EXPECT_EQ(dialogs[1], "[Device Database Record: 2] The specified record has already been modified by other person. "
                          "Please choose appropriate action:");
    EXPECT_EQ(dialogs[2], "User Name: Ona Device");
    EXPECT_EQ(dialogs[3], "Overwrite Device record");
    EXPECT_EQ(r.locked([&](devsim::SimDevice&) { return r.users().records[1].name; }), "Ona Device");
    EXPECT_EQ(r.table->value(1, "UserName").toString(), "Ona Device");
    users_db::setUsersDbDialogHookForTests({});

    // Find: one character is refused; "37" selects the matching rows.
    messages.clear();
    db.findBox()->setText("7");
    r.button("btnUsersDbFind")->click();
    EXPECT_TRUE(messages.contains("Information: Please provide more accurate search value.")) << messages.join("\n").toStdString();
    db.findBox()->setText("37");
    r.button("btnUsersDbFind")->click();
    EXPECT_EQ(db.findResultLabel()->text(), "Results: 3 values");
    QList<int> selected;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows()) selected << i.row();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<int>{0, 1, 2}));
    db.findBox()->setText("0012");
    r.button("btnUsersDbFind")->click();
    EXPECT_EQ(db.findResultLabel()->text(), "Results: 1 values");
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// An older Vitrol (layout row 7) moves its users file whole: the read goes through the file
// transfer and fills the grid from its 56-byte records; Save writes the grid's list back as one
// file ("writeparam:" byte count, then paced "dwrite:" lines), the device's "dwrite:ok" ends it;
// an emptied list asks first and then deletes the device's file.
TEST_F(Form1UsersDb, AnOlderVitrolMovesItsUsersFileWhole) {
    Rig r("vitrol-11.5");
    open(r);
    if (HasFatalFailure()) return;
    auto& model = static_cast<devsim::VitrolModel&>(r.sim.device().model());
    EXPECT_EQ(r.db->shownManager()->UDatabaseEnabled(), 0);
    EXPECT_FALSE(r.sent("ropen:").isEmpty());
    EXPECT_EQ(r.table->value(0, "Tel Number").toString(), "37060012345");
    EXPECT_EQ(r.table->value(2, "UserName").toString(), "Gate Keeper");
    EXPECT_TRUE(r.table->value(2, "Scheduler8").toBool());
    EXPECT_TRUE(r.sent("dwrite:").isEmpty());
    const auto before = r.locked([&](devsim::SimDevice&) { return r.users().records; });
    ASSERT_EQ(before.size(), 3);

    messages.clear();
    r.table->setValue(0, "UserName", "Jonas B");
    DevicePageRecord& rec = r.w->buffer().records[kUsbRecord];
    r.button("btnUsersDbSave")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return r.locked([&](devsim::SimDevice&) { return model.wholeWrites; }) == 1; }, 8000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(r.sent("writeparam:").size(), 1);
    EXPECT_EQ(r.sent("writeparam:").value(0), "writeparam:168," + usb::factoryPasswords().sms.toLatin1());
    const QByteArrayList lines = r.sent("dwrite:");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("dwrite:3,56,")) << lines[1].toStdString();
    const auto after = r.locked([&](devsim::SimDevice&) { return r.users().records; });
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.value(0).name, "Jonas B");
    EXPECT_EQ(after.value(1), before.value(1));
    EXPECT_EQ(after.value(2), before.value(3));  // the file has no gaps: the third record is the third
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::DatabaseWriteOk) || rec.StateChanged == 0; }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // Remove All empties the list; Save asks, and No keeps the device's file.
    r.button("btnUsersDbRemoveAll")->click();
    EXPECT_EQ(r.table->rowCount(), 0);
    answer = false;
    questions.clear();
    r.button("btnUsersDbSave")->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Database Management: The list is empty: every user of the device database will be deleted. Continue?");
    EXPECT_TRUE(r.sent("writeparam:0,").isEmpty());
    answer = true;
    r.button("btnUsersDbSave")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return r.locked([&](devsim::SimDevice&) { return r.users().records.isEmpty(); }); }, 8000));
    EXPECT_EQ(r.sent("writeparam:0,").size(), 1);
    EXPECT_TRUE(form1test::waitFor([&] { return messages.contains("Information: Database is cleared."); }))
        << messages.join("\n").toStdString();
}

TEST_F(Form1UsersDb, NewRecordRefusalsAndAnAddedUser) {
    Rig r;
    open(r);
    if (HasFatalFailure()) return;
    struct Case {
        const char* number;
        const char* message;  // "" = taken
        bool cleared;
    };
    const Case cases[] = {
        {"12", "Database Management: Wrong Telephone number format.", false},
        {"37060012345", "Database Management: Specified Telephone number is already in use.", true},
        {"", "Warning: It is necessarry to enter Telephone number", false},
        {"+37061112222", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        messages.clear();
        bool stillOpen = false;
        QString left;
        users_db::setUsersDbDialogHookForTests([&](QDialog& d) {
            d.findChild<QLineEdit*>("tbUserName")->setText("New");
            d.findChild<QLineEdit*>("tbTelNumber")->setText(QString::fromLatin1(c.number));
            d.findChild<QPushButton*>("btnContinue")->click();
            stillOpen = d.result() == -1;
            left = d.findChild<QLineEdit*>("tbTelNumber")->text();
        });
        r.button("btnUsersDbAdd")->click();
        if (*c.message) {
            EXPECT_TRUE(messages.contains(QString::fromUtf8(c.message))) << messages.join("\n").toStdString();
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(left.isEmpty(), c.cleared || !*c.number);
            EXPECT_EQ(r.table->rowCount(), 3);
        } else {
            ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0; }, 8000));
            EXPECT_EQ(r.table->rowCount(), 4);
        }
    }
    // The password went first, then the record.
    const QByteArrayList both = r.locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    const qsizetype password = both.indexOf("writeparam:1," + usb::factoryPasswords().sms.toLatin1());
    ASSERT_GE(password, 0) << both.join(' ').toStdString();
    // The status poll ("clock") may come between them.
    qsizetype record = password + 1;
    while (record < both.size() && !both[record].startsWith("dwrite:")) ++record;
    ASSERT_LT(record, both.size()) << both.join(' ').toStdString();
    EXPECT_TRUE(both[record].startsWith("dwrite:2:")) << both[record].toStdString();
    // The dual format is off: the "+" is not stored; the lowest free index (2) is taken.
    const UserRecord added = r.locked([&](devsim::SimDevice&) { return r.users().records.value(2); });
    EXPECT_EQ(added.phone, "37061112222");
    EXPECT_EQ(added.name, "New");

    // Remove Selected: the password again, then the marked record written empty.
    r.locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    int row = -1;
    for (int i = 0; i < r.table->rowCount(); ++i)
        if (r.table->value(i, "RecordIndex").toInt() == 2) row = i;
    ASSERT_GE(row, 0);
    r.table->setValue(row, "Remove Or Not", true);
    r.button("btnUsersDbRemoveSelected")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return r.locked([&](devsim::SimDevice&) { return !r.users().records.contains(2); }); }, 8000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0; }, 8000));
    EXPECT_EQ(r.sent("writeparam:1,").size(), 1);
    EXPECT_EQ(r.sent("dwrite:").size(), 1);
    EXPECT_EQ(r.table->rowCount(), 3);
}

TEST_F(Form1UsersDb, ImportOfTwentyUsersAndTheLimit) {
    Rig r;
    open(r);
    if (HasFatalFailure()) return;
    // Closing the choice cancels.
    const QString twenty = csvOf(20, 1000000);
    setFileDialogHookForTests([&](QFileDialog&) { return twenty; });
    QStringList choices;
    users_db::setUsersDbDialogHookForTests([&](QDialog& d) { choices << d.objectName(); });
    messages.clear();
    r.button("btnUsersDbLoadFile")->click();
    EXPECT_EQ(choices, QStringList{"DatabaseLoadFromFile"});
    EXPECT_TRUE(messages.contains("Warning: Database Upload from File is canceled.")) << messages.join("\n").toStdString();
    EXPECT_EQ(r.table->rowCount(), 3);

    // Overwrite: the 20 users in the device's file, the three before emptied.
    users_db::setUsersDbDialogHookForTests([&](QDialog& d) { d.findChild<QPushButton*>("btnOverwriteDatabase")->click(); });
    messages.clear();
    r.button("btnUsersDbLoadFile")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0; }, 20000)) << messages.join("\n").toStdString();
    const auto records = r.locked([&](devsim::SimDevice&) { return r.users().records; });
    ASSERT_EQ(records.size(), 20) << messages.join("\n").toStdString();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const UserRecord& u = records.value(i);
        EXPECT_EQ(u.phone, "3706" + QByteArray::number(1000000 + i));
        EXPECT_EQ(u.name, "User " + QByteArray::number(i));
        EXPECT_EQ(u.schedulers, i % 2 ? 0x81u : 0x80u);
        EXPECT_EQ(u.ringCounter, std::uint32_t(i));
        // 2026-01-(1+i) 12:30 local, UTC+3.
        EXPECT_EQ(u.validUntil, 1767259800 + i * 86400);
        const users_db::RecordBytes b = users_db::encode(u);
        EXPECT_EQ(users_db::recordCrc(b), referenceCrc8(b.data(), 48));
    }
    EXPECT_EQ(r.table->rowCount(), 20);
    // The tool's file of them, owner-only, loads back as it was written.
    const QString saved = folder.filePath("saved.csv");
    setFileDialogHookForTests([&](QFileDialog&) { return saved; });
    r.button("btnUsersDbSaveFile")->click();
    QFile back(saved);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    QFile original(twenty);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), original.readAll());
    EXPECT_EQ(back.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup), QFileDevice::Permissions());

    // Past the device's limit: 22 records fit; five more are added, two are written.
    r.locked([&](devsim::SimDevice&) {
        r.users().maxRecords = 22;
        return 0;
    });
    r.button("btnUsersDbRead")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0 && r.table->rowCount() == 20; }, 8000));
    const QString five = csvOf(5, 2000000);
    setFileDialogHookForTests([&](QFileDialog&) { return five; });
    users_db::setUsersDbDialogHookForTests([&](QDialog& d) { d.findChild<QPushButton*>("btnAddAsNew")->click(); });
    messages.clear();
    r.button("btnUsersDbLoadFile")->click();
    ASSERT_TRUE(form1test::waitFor([&] { return r.db->shownManager()->status() == 0; }, 20000));
    EXPECT_TRUE(messages.contains("Error: Max records limit has been reached.")) << messages.join("\n").toStdString();
    EXPECT_EQ(r.locked([&](devsim::SimDevice&) { return r.users().records.size(); }), 22);
}

} // namespace
