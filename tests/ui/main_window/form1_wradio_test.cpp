// End to end through the main window: the radio of the simulated Velmora, Sokira and Tundel
// panels. A device in range is enrolled from the page's wireless window: the panel answers, the
// page re-reads and ends idle, the device shows in its zone and settings grids, and the panel's
// image changed only in the device's slot and zone records (and the CRC); an unedited Write then
// keeps the image. Removing it frees the records again.
#include "core/dataset/data_table.h"
#include "core/device_code.h"
#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "devsim/models/wireless_model.h"
#include "features/wireless/ui/wireless_windows.h"
#include "form1_morvik_support.h"
#include "pages/wireless_panels/ui/wireless_family.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

using form1test::selectTab;
using form1test::statusText;

struct Panel {
    const char* model;
    int deviceCode;
    int layout;  // of the model's image
};

class Form1WirelessRadio : public form1test::WindowTest<::testing::TestWithParam<Panel>> {};

std::optional<devsim::RadioRecords> recordsOf(const Panel& p, const QByteArray& image) {
    if (p.deviceCode == devcode::Tundel) return devsim::tundelRadioRecords(p.layout, image);
    const auto model = p.deviceCode == devcode::Velmora ? devsim::WirelessModel::Velmora : devsim::WirelessModel::Sokira;
    return devsim::wirelessRadioRecords(model, p.layout, image);
}

// Where the image keeps its CRC (none on the Velmora).
std::optional<int> crcOffset(const Panel& p, const QByteArray& image) {
    if (p.deviceCode == devcode::Tundel) return devsim::tundelCrcOffset(p.layout);
    if (p.deviceCode == devcode::Sokira) return int(image.size()) - (p.layout == 0 ? 6 : 8);
    return std::nullopt;
}

// The offsets at which two images differ.
QList<int> changedBytes(const QByteArray& a, const QByteArray& b) {
    QList<int> out;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out << int(i);
    return out;
}

QStringList idsOf(const DataTable* t, const char* column) {
    QStringList ids;
    for (int r = 0; t && r < t->rowCount(); ++r) ids << t->value(r, column).toString();
    return ids;
}

TEST_P(Form1WirelessRadio, EnrolmentIsAnsweredAndTheDeviceReachesThePage) {
    const Panel p = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(p.model));
    auto image = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().image;
    };
    auto received = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands();
    };
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == p.deviceCode; }, 20000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_EQ(rec.PageDeviceCode, p.deviceCode);

    selectTab(w, "tpWirelessDeviceManagement");
    RFManagement* rf = w.wirelessWindows()->window(std::uint8_t(p.deviceCode), 0);
    ASSERT_NE(rf, nullptr);
    ASSERT_TRUE(form1test::waitFor([rf] { return rf->isVisible(); }));
    // The configured motion sensor is enrolled; a second one is in range and broadcasts.
    EXPECT_NE(rf->manager().tile("02A1B2C3"), nullptr);
    ASSERT_TRUE(form1test::waitFor([rf] { return rf->manager().tile("02C0FFEE") != nullptr; }, 8000));
    EXPECT_EQ(rf->manager().tile("02C0FFEE")->connection, 0);

    const QByteArray before = image();
    const auto records = recordsOf(p, before);
    ASSERT_TRUE(records.has_value());
    auto* addRemove = rf->findChild<QPushButton*>("btnRfAddRemove");
    ASSERT_NE(addRemove, nullptr);
    rf->setTypedId("02C0FFEE");
    ASSERT_EQ(addRemove->text(), "Add");
    addRemove->click();
    ASSERT_TRUE(form1test::waitFor([&] { return statusText(w).contains("Wireless device is added successfully"); }, 15000))
        << statusText(w).toStdString() << "\n" << messages.join("\n").toStdString();
    EXPECT_TRUE(received().contains("addrfnode:02C0FFEE"));
    // The page is free again, the tile enrolled.
    ASSERT_TRUE(form1test::waitFor([&] {
        return !rf->manager().busy() && rf->manager().tile("02C0FFEE")->connection == 1 && w.windowState().FlagReadOrWrite == 0;
    }, 8000));
    EXPECT_TRUE(w.components().tabControl8->isEnabled());
    EXPECT_EQ(addRemove->text(), "Remove");

    // The panel's image: the device's slot record and one zone record, and the CRC.
    const QByteArray after = image();
    const devsim::MorvikRadio radio([&](const QByteArray& img) { return recordsOf(p, img); }, [](QByteArray&) {});
    const int enrolledSlot = int(radio.slotIds(after).indexOf("02C0FFEE"));
    ASSERT_GE(enrolledSlot, 0);
    EXPECT_FALSE(radio.slotIds(before).contains("02C0FFEE"));
    const int slotAt = records->slotTable + 32 * enrolledSlot;
    int zone = -1;
    const auto crc = crcOffset(p, before);
    for (int at : changedBytes(before, after)) {
        if (at >= slotAt && at < slotAt + 32) continue;
        if (crc && (at == *crc || at == *crc + 1)) continue;
        const int z = at / records->zoneStride;
        ASSERT_LT(z, records->zoneCount) << "byte " << at << " changed outside the device's records";
        if (zone < 0) zone = z;
        EXPECT_EQ(z, zone) << "byte " << at << " of a second zone record";
    }
    ASSERT_GE(zone, 0);
    const int zr = zone * records->zoneStride;
    EXPECT_EQ(std::uint8_t(after[zr + records->zoneIndex]), enrolledSlot);
    EXPECT_EQ(std::uint8_t(after[zr + records->zoneKind]), 2);

    // The page shows the device: its zone row in the wireless-zone grid, its row in the motion
    // sensors' settings grid.
    DataSet* ds = w.components().NewDataSet.get();
    const DataTable* zones = ds->table("Table2");
    const int row = int(idsOf(zones, "Device ID").indexOf("02C0FFEE"));
    ASSERT_GE(row, 0) << idsOf(zones, "Device ID").join(",").toStdString();
    EXPECT_EQ(zones->value(row, "Zone Number").toString(), QStringLiteral("Z%1").arg(zone + 1));
    EXPECT_TRUE(idsOf(ds->table("Table28"), "DeviceIDtab28").contains("02C0FFEE"));
    EXPECT_EQ(rf->manager().tile("02C0FFEE")->zones.size(), 1);

    // An unedited Write keeps what the panel holds (a Sokira's save sets bit 0 of 2769).
    QByteArray expected = after;
    if (p.deviceCode == devcode::Sokira) {
        expected[2769] = char(std::uint8_t(expected[2769]) | 1);
        devsim::wirelessSeal(devsim::WirelessModel::Sokira, p.layout, expected);
    }
    int commits = 0;
    {
        std::lock_guard lock(sim.mutex());
        commits = sim.device().writesCommitted;
    }
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            std::lock_guard lock(sim.mutex());
            return sim.device().writesCommitted > commits && rec.PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("\n").toStdString() << " state " << rec.PageState;
    const QByteArray written = image();
    EXPECT_EQ(changedBytes(written, expected), QList<int>{});

    // Remove it: the panel frees the slot and the zone, the page's grids lose the device.
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    // The window is enabled again once the write is over.
    ASSERT_TRUE(form1test::waitFor([&] { return addRemove->isEnabled(); }, 8000));
    ASSERT_EQ(addRemove->text(), "Remove");
    {
        std::lock_guard lock(sim.mutex());
        sim.device().clearReceived();
    }
    addRemove->click();
    ASSERT_TRUE(form1test::waitFor([&] { return statusText(w).contains("Wireless device is removed successfully"); }, 15000))
        << statusText(w).toStdString() << "\n" << messages.join("\n").toStdString() << received().join(" ").toStdString();
    EXPECT_FALSE(radio.slotIds(image()).contains("02C0FFEE"));
    EXPECT_EQ(std::uint8_t(image()[zr + records->zoneKind]), 255);
    EXPECT_FALSE(idsOf(ds->table("Table2"), "Device ID").contains("02C0FFEE"));
    EXPECT_FALSE(idsOf(ds->table("Table28"), "DeviceIDtab28").contains("02C0FFEE"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1WirelessRadio,
                         ::testing::Values(Panel{"velmora", devcode::Velmora, 10}, Panel{"velmora-4.3", devcode::Velmora, 0},
                                           Panel{"sokira", devcode::Sokira, 3}, Panel{"tundel", devcode::Tundel, 10}),
                         [](const auto& info) {
                             const int code = info.param.deviceCode;
                             return std::string(code == devcode::Velmora ? "Velmora" : code == devcode::Sokira ? "Sokira" : "Tundel") +
                                    std::to_string(info.param.layout);
                         });

} // namespace
