// End to end through the main window: the simulated Talvane C19 with zones of every origin. The
// zone grids show the image; a wireless zone's name and an on-board zone's type edited in their
// grids reach exactly their bytes and the CRC; an unchanged write keeps the image.
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/alarm_panels/ui/talvane_page.h"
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

} // namespace
