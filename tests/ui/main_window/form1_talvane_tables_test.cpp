// End to end through the main window: the simulated Talvane C19 with zones of every origin. The
// zone grids show the image; a wireless zone's name and an on-board zone's type edited in their
// grids reach exactly their bytes and the CRC; an unchanged write keeps the image. Enrolling a
// device in the wireless window re-reads and the wireless zone grid gains its zone; removing it
// frees the zone; after an enrolment a custom lost time-out below three supervision periods goes
// to the panel.
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "features/wireless/ui/wireless_windows.h"
#include "form1_morvik_support.h"
#include "link/usb/usb_link.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/alarm_panels/ui/talvane_page.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Form1TalvaneTables : public form1test::WindowTest<::testing::Test> {};

bool talvanePageShown(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        return false;
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0 &&
                   w.components().tabControl9->isVisible() && !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        15000);
}

QStringList column(DataTable* t, const char* name) {
    QStringList l;
    for (int r = 0; r < t->rowCount(); ++r) l << t->value(r, name).toString();
    return l;
}

// A user's edit of a grid cell: through the grid's model, as the cell editor commits it.
void editCell(DataGridView* g, int row, const QString& tableColumn, const QVariant& value) {
    const int c = g->columns()->gridColumn(g->table()->columnIndex(tableColumn));
    ASSERT_GE(c, 0) << tableColumn.toStdString();
    ASSERT_TRUE(g->model()->setData(g->model()->index(row, c), value, Qt::EditRole));
}

TEST_F(Form1TalvaneTables, GridsShowTheImageAndEditsReachExactlyTheirBytes) {
    constexpr int layout = 18;
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    DataSet* ds = w.components().NewDataSet.get();

    // Every zone on the grid of its origin, as the image holds it.
    DataTable* t4 = ds->table("Table4");
    EXPECT_EQ(column(t4, "Zone Number"), (QStringList{"Z1", "Z2", "Z3", "Z4", "Z5", "Z6"}));
    EXPECT_EQ(column(t4, "Zone Name").first(), QStringLiteral("Zone 1"));
    EXPECT_EQ(column(t4, "Zone Type").mid(0, 4), (QStringList{"Follow", "Instant", "24H", "Delay"}));
    EXPECT_EQ(column(t4, "Entry Delay, s").mid(2, 2), (QStringList{"--", "30"}));
    EXPECT_EQ(column(ds->table("Table12"), "Zone Number"), QStringList{"Z13"});
    EXPECT_EQ(column(ds->table("Table14"), "Number"), (QStringList{"Z14", "Z15"}));
    EXPECT_EQ(column(ds->table("Table33"), "NumberT33"), QStringList{"Z16"});
    EXPECT_EQ(column(ds->table("Table19"), "Number"), QStringList{"Z17"});
    DataTable* t5 = ds->table("Table5");
    EXPECT_EQ(column(t5, "Zone Number"), (QStringList{"Z18", "Z19"}));
    EXPECT_EQ(column(t5, "Device ID"), (QStringList{"02C0FFEE", "02C0FFEE"}));
    EXPECT_EQ(column(t5, "Zone Name"), (QStringList{"Zone 18", "Zone 19"}));
    EXPECT_EQ(column(ds->table("Table22"), "OutputNo"), QStringList{"C13"});
    EXPECT_EQ(ds->table("Table29")->rowCount(), 1);
    // The columns of the layout: four partitions, tracks, no STAY byte.
    auto* grid4 = form1test::child<DataGridView>(w, "gridAlarmZonesOnBoard");
    ASSERT_NE(grid4, nullptr);
    auto hidden = [](DataGridView* g, const char* col) {
        return g->isColumnHidden(g->columns()->gridColumn(g->table()->columnIndex(col)));
    };
    EXPECT_FALSE(hidden(grid4, "Partition1T4"));
    EXPECT_TRUE(hidden(grid4, "Partition"));
    EXPECT_TRUE(hidden(grid4, "STAY"));
    EXPECT_FALSE(hidden(grid4, "TTrackT4"));
    EXPECT_EQ(grid4->columns()->items(grid4->columns()->gridColumn(t4->columnIndex("TrackNo"))).size(), 17);

    // Unchanged, a write keeps the image byte for byte.
    auto write = [&] {
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] {
                return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                       rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);

    // A wireless zone's name and an on-board zone's type, edited in their grids.
    auto* grid5 = form1test::child<DataGridView>(w, "gridAlarmZonesWireless");
    ASSERT_NE(grid5, nullptr);
    editCell(grid5, 0, "Zone Name", "Hall PIR");
    editCell(grid4, 0, "Zone Type", "Delay");
    // The type change opens the entry delay with the stored value.
    EXPECT_EQ(t4->value(0, "Entry Delay, s").toString(), QStringLiteral("30"));
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    const QByteArray after = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(after.size(), original.size());
    QByteArray expected = original;
    const int name18 = devsim::talvaneZoneNamesOffset(layout) + 17 * 42;
    for (int k = 0; k < 17; ++k) expected[name18 + k] = k < 8 ? "Hall PIR"[k] : '\0';
    expected[1] = 3;  // zone 1: delay
    devsim::writeTalvaneTrailer(expected, layout);
    for (int i = 0; i < after.size(); ++i) EXPECT_EQ(std::uint8_t(after[i]), std::uint8_t(expected[i])) << "offset " << i;
}

// The wireless window of the Talvane page, on its tab.
RFManagement* wirelessWindow(Form1& w) {
    form1test::selectTab(w, "tpAlarmWirelessManagement");
    RFManagement* rf = w.wirelessWindows()->window(14, 0);
    return rf && form1test::waitFor([rf] { return rf->isVisible(); }) ? rf : nullptr;
}

class Form1TalvaneWireless : public Form1TalvaneTables {
protected:
    devsim::SimHidBackend sim{devsim::createSimModel("talvane")};
    template <class F>
    auto locked(F fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    }
    devsim::TalvaneModel& model(devsim::SimDevice& d) { return static_cast<devsim::TalvaneModel&>(d.model()); }
    // Zone n's index and kind bytes in the panel's image.
    std::pair<int, int> simZone(int n) {
        return locked([n](devsim::SimDevice& d) {
            return std::make_pair(int(std::uint8_t(d.image[(n - 1) * 20 + 13])), int(std::uint8_t(d.image[(n - 1) * 20 + 15])));
        });
    }
    bool addRemove(Form1& w, RFManagement* rf, const char* id, const char* outcome) {
        rf->setTypedId(id);
        rf->onAddRemove();
        return form1test::waitFor([&] { return form1test::statusText(w).contains(outcome); }, 15000) &&
               form1test::waitFor([&] { return !rf->manager().busy() && w.windowState().FlagReadOrWrite == 0; }, 15000);
    }
};

TEST_F(Form1TalvaneWireless, EnrolmentRereadsAndTheZoneGridGainsTheDeviceRemovalFreesIt) {
    locked([this](devsim::SimDevice& d) { return model(d).radio.broadcastIntervalMs = 0; });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    DataTable* t5 = w.components().NewDataSet->table("Table5");
    ASSERT_EQ(column(t5, "Zone Number"), (QStringList{"Z18", "Z19"}));
    RFManagement* rf = wirelessWindow(w);
    ASSERT_NE(rf, nullptr);
    // The window knows the enrolled PIR and its two zones from the page.
    ASSERT_NE(rf->manager().tile("02C0FFEE"), nullptr);
    EXPECT_EQ(rf->manager().tile("02C0FFEE")->zones.size(), 2);

    // Enrolling: the panel takes zone 20 for the device, the re-read shows it.
    const int dumps = locked([](devsim::SimDevice& d) { return int(d.receivedCommands().count("getdatadump")); });
    ASSERT_TRUE(addRemove(w, rf, "0b123456", "Wireless device is added successfully"))
        << form1test::statusText(w).toStdString() << messages.join("\n").toStdString();
    EXPECT_GT(locked([](devsim::SimDevice& d) { return int(d.receivedCommands().count("getdatadump")); }), dumps);
    EXPECT_EQ(simZone(20), std::make_pair(1, 2));
    EXPECT_EQ(column(t5, "Zone Number"), (QStringList{"Z18", "Z19", "Z20"}));
    EXPECT_EQ(column(t5, "Device ID").last(), QStringLiteral("0B123456"));
    EXPECT_EQ(column(t5, "Ch.No.").last(), QStringLiteral("2"));
    ASSERT_NE(rf->manager().tile("0B123456"), nullptr);
    EXPECT_EQ(rf->manager().tile("0B123456")->connection, 1);
    EXPECT_EQ(rf->manager().tile("0B123456")->zones, QStringList{"Z20: Zone 20"});
    // Grade 2: no supervision time-out goes to the panel.
    EXPECT_TRUE(locked([this](devsim::SimDevice& d) { return model(d).supervisionTimeouts.isEmpty(); }));

    // Removing: the panel frees the zone, the page's grid drops it.
    ASSERT_TRUE(addRemove(w, rf, "0B123456", "Wireless device is removed successfully"))
        << form1test::statusText(w).toStdString() << messages.join("\n").toStdString();
    EXPECT_EQ(simZone(20), std::make_pair(255, 255));
    EXPECT_EQ(column(t5, "Zone Number"), (QStringList{"Z18", "Z19"}));
    ASSERT_NE(rf->manager().tile("0B123456"), nullptr);
    EXPECT_EQ(rf->manager().tile("0B123456")->connection, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(Form1TalvaneWireless, EnrolmentSendsACustomLostTimeOutBelowThreePeriods) {
    // Custom 3000 s; the PIR's period is 30 min, so the panel should wait 90 min.
    locked([this](devsim::SimDevice& d) {
        model(d).radio.broadcastIntervalMs = 0;
        const int at = devsim::talvaneLostTimeoutOffset(18);
        for (int k = 0; k < 4; ++k) d.image[at + k] = char((3'000'000u >> (8 * k)) & 0xFF);
        devsim::writeTalvaneTrailer(d.image, 18);
        return 0;
    });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    RFManagement* rf = wirelessWindow(w);
    ASSERT_NE(rf, nullptr);
    rf->setTypedId("0B123456");
    rf->onAddRemove();
    ASSERT_TRUE(form1test::waitFor([&] { return locked([this](devsim::SimDevice& d) { return !model(d).supervisionTimeouts.isEmpty(); }); }, 20000))
        << form1test::statusText(w).toStdString() << messages.join("\n").toStdString();
    EXPECT_EQ(locked([this](devsim::SimDevice& d) { return model(d).supervisionTimeouts; }), QList<std::int64_t>{5'400'000});
    // Both passwords when the configuration asks for the SMS password also when reading.
    auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    ASSERT_NE(family, nullptr);
    QByteArray passwords = w.usbLink()->FirstPassHID.toLatin1();
    if (family->talvane()->main().OptionWord & 1) passwords += ';' + w.usbLink()->SecondPassHID.toLatin1();
    EXPECT_TRUE(locked([&](devsim::SimDevice& d) { return d.receivedCommands().contains("usernst:" + passwords + "5400000"); }))
        << locked([](devsim::SimDevice& d) { return d.receivedCommands().join(" | ").toStdString(); });
    EXPECT_EQ(w.windowState().FlagReadOrWrite, kActNstWrite);
}

TEST_F(Form1TalvaneWireless, KindsPresentShowTheirPagesAndLiveZoneStatesColourTheGrids) {
    // A repeater (temperature period byte 7: two minutes) and a Tilvor keypad join the PIR.
    locked([this](devsim::SimDevice& d) {
        model(d).radio.broadcastIntervalMs = 0;
        model(d).radio.alarmZones = {18};
        model(d).radio.tamperedZones = {2};
        const int table = devsim::talvaneWirelessOffset(18);
        const char repeater[] = {0x11, char(0xAA), 0x00, 0x02};
        const char keypad[] = {0x03, char(0xAB), 0x00, 0x01};
        for (int k = 0; k < 4; ++k) {
            d.image[table + 2 * 32 + k] = repeater[k];
            d.image[table + 3 * 32 + k] = keypad[k];
        }
        d.image[table + 2 * 32 + 8 + 2] = 0x05;
        d.image[table + 2 * 32 + 8 + 5] = 7;
        devsim::writeTalvaneTrailer(d.image, 18);
        return 0;
    });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 14; }, 8000));
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    DataSet* ds = w.components().NewDataSet.get();
    auto present = [&](const char* page) { return tabPagePresent(form1test::child<QWidget>(w, page)); };
    EXPECT_TRUE(present("tpAlarmPeripheralPir"));
    EXPECT_TRUE(present("tpAlarmPeripheralRepeaters"));
    EXPECT_TRUE(present("tpAlarmPeripheralKeyboardsTilvor"));
    EXPECT_FALSE(present("tpAlarmPeripheralKeyfobs"));
    EXPECT_FALSE(present("tpAlarmPeripheralCamera"));
    EXPECT_FALSE(present("tpAlarmPeripheralKeyboardsRentol"));
    ASSERT_EQ(ds->table("Table31")->rowCount(), 1);
    EXPECT_EQ(ds->table("Table31")->value(0, "DallasPeriodT31").toString(), QStringLiteral("120"));
    EXPECT_EQ(column(ds->table("Table27"), "DeviceIDtab"), QStringList{"03AB0001"});

    // The wireless window polls; the panel's bitmask answer reaches the zone grids.
    RFManagement* rf = wirelessWindow(w);
    ASSERT_NE(rf, nullptr);
    DataTable* t5 = ds->table("Table5");
    ASSERT_TRUE(form1test::waitFor([&] { return t5->value(0, "ZoneStatus").toString() == QLatin1String("ALARM"); }, 15000))
        << locked([](devsim::SimDevice& d) { return d.receivedCommands().join(" | ").toStdString(); });
    EXPECT_EQ(t5->value(1, "ZoneStatus").toString(), QStringLiteral("OK"));
    EXPECT_EQ(w.windowState().ValueChangeAuto, 0) << "a live state is no edit";
    EXPECT_EQ(t5->value(1, "Tamper Status").toString(), QStringLiteral("OK"));
    auto* grid4 = form1test::child<DataGridView>(w, "gridAlarmZonesOnBoard");
    const int tamperName = grid4->columns()->gridColumn(ds->table("Table4")->columnIndex("Tamper Name"));
    const QModelIndex zone2Tamper = grid4->model()->index(1, tamperName);
    EXPECT_EQ(grid4->model()->data(zone2Tamper, Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xB6, 0xC1));
    ASSERT_NE(rf->manager().tile("02C0FFEE"), nullptr);
    EXPECT_TRUE(rf->manager().tile("02C0FFEE")->zoneAlarm);
}

} // namespace
