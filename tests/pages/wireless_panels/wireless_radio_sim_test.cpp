// The simulated wireless panels' radio: an enrolment takes the first free slot and zone records (a
// keyfob none, a door sensor two, with its factory settings), a removal frees them, the CRC
// follows; node answers for enrolled devices; "zstatus:" answers in the form the page parses.
#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "devsim/models/wireless_model.h"
#include "pages/wireless_panels/wireless_zone_status.h"

#include <gtest/gtest.h>

namespace {

struct Sim {
    explicit Sim(const char* name) : device(devsim::createSimModel(name)) {}
    devsim::SimDevice device;
    devsim::MorvikRadio& radio() {
        if (auto* t = dynamic_cast<devsim::TundelModel*>(&device.model())) return t->radio;
        return static_cast<devsim::WirelessPanelModel&>(device.model()).radio;
    }
    devsim::RadioRecords records() { return *radio().records(device.image); }
    QByteArrayList send(const QByteArray& command) {
        device.receive(command + '\r');
        QByteArrayList lines;
        while (const auto a = device.takeAnswer(1'000'000)) lines << a->trimmed();
        return lines;
    }
    std::uint8_t at(int offset) const { return std::uint8_t(device.image[offset]); }
    // Zone n's slot and kind bytes.
    std::pair<int, int> zone(int n) {
        const devsim::RadioRecords r = records();
        const int z = (n - 1) * r.zoneStride;
        return {at(z + r.zoneIndex), at(z + r.zoneKind)};
    }
    QByteArray block(int slot, int size) { return device.image.mid(records().slotTable + slot * 32 + 8, size); }
};

TEST(WirelessSimRadio, EnrolmentTakesTheKindsRecordsAndRemovalFreesThem) {
    // Zones 1-2 on board, 3 the configured sensor's, 5 virtual: zones 4, 6, 7 ... are free.
    for (const char* model : {"sokira", "velmora-4.3", "tundel", "tundel-1.0"}) {
        SCOPED_TRACE(model);
        Sim sim(model);
        sim.radio().broadcastIntervalMs = 0;
        auto passes = [&] {
            if (auto* t = dynamic_cast<devsim::TundelModel*>(&sim.device.model()))
                return devsim::tundelImagePasses(t->layout(), sim.device.image);
            const auto& w = static_cast<devsim::WirelessPanelModel&>(sim.device.model());
            const bool sokira = std::string_view(model).starts_with("sokira");
            return devsim::wirelessImagePasses(sokira ? devsim::WirelessModel::Sokira : devsim::WirelessModel::Velmora,
                                               w.layoutIndex(), sim.device.image);
        };
        EXPECT_EQ(sim.radio().slotIds(sim.device.image).value(0), "02A1B2C3");
        EXPECT_EQ(sim.zone(3), std::make_pair(0, 2));

        // A keyfob takes a slot and no zone.
        EXPECT_EQ(sim.send("addrfnode:0c0fb002"), QByteArrayList{"addrfnode:0C0FB002:ok"});
        EXPECT_EQ(sim.radio().slotIds(sim.device.image).value(1), "0C0FB002");
        EXPECT_EQ(sim.zone(4), std::make_pair(255, 255));
        // A door sensor two zones, the free ones around the virtual zone, and its factory block.
        EXPECT_EQ(sim.send("addrfnode:19D00501"), QByteArrayList{"addrfnode:19D00501:ok"});
        EXPECT_EQ(sim.zone(4), std::make_pair(2, 2));
        EXPECT_EQ(sim.zone(5).second, 5);
        EXPECT_EQ(sim.zone(6), std::make_pair(2, 2));
        EXPECT_EQ(sim.block(2, 20).toHex(), "00010a0114280a1e0a051e1e0000000000000000");
        const int period = sim.records().slotTable + 2 * 32 + 4;
        EXPECT_EQ(sim.at(period) | sim.at(period + 1) << 8 | sim.at(period + 2) << 16, 60'000);
        EXPECT_TRUE(passes());
        // Enrolled twice: refused.
        EXPECT_EQ(sim.send("addrfnode:19D00501"), QByteArrayList{"addrfnode:19D00501:error:65534"});

        // Removed: the slot and both zones are free again.
        EXPECT_EQ(sim.send("deleterfnode:19D00501"), QByteArrayList{"deleterfnode:19D00501:ok"});
        EXPECT_FALSE(sim.radio().slotIds(sim.device.image).contains("19D00501"));
        EXPECT_EQ(sim.zone(4), std::make_pair(255, 255));
        EXPECT_EQ(sim.zone(6), std::make_pair(255, 255));
        EXPECT_TRUE(passes());
        EXPECT_EQ(sim.send("deleterfnode:19D00501"), QByteArrayList{"deleterfnode:19D00501:error"});
    }
}

TEST(WirelessSimRadio, ZonesRunOutBeforeSlots) {
    // The oldest Velmora: 17 zones, 13 of them free, 15 free slots.
    Sim sim("velmora-4.3");
    sim.radio().broadcastIntervalMs = 0;
    for (int i = 0; i < 13; ++i) {
        const QByteArray id = "020000" + QByteArray::number(i + 16, 16).toUpper();
        ASSERT_EQ(sim.send("addrfnode:" + id), QByteArrayList{"addrfnode:" + id + ":ok"});
    }
    EXPECT_EQ(sim.send("addrfnode:02000099"), QByteArrayList{"addrfnode:02000099:error:65530"});
    EXPECT_EQ(sim.send("addrfnode:09000001"), QByteArrayList{"addrfnode:09000001:ok"}) << "a keyfob needs no zone";
    EXPECT_EQ(sim.send("addrfnode:09000002"), QByteArrayList{"addrfnode:09000002:ok"});
    EXPECT_EQ(sim.send("addrfnode:09000003"), QByteArrayList{"addrfnode:09000003:error:65531"});
}

TEST(WirelessSimRadio, NodeAndZoneStatusAnswers) {
    Sim sim("sokira");
    sim.radio().broadcastIntervalMs = 0;
    const QByteArrayList node = sim.send("GetNodeinfo:02A1B2C3;");
    ASSERT_EQ(node.size(), 1);
    EXPECT_TRUE(node[0].startsWith("Nodeinfo:02A1B2C3:Tamper=0;Auth=1;")) << node[0].toStdString();
    EXPECT_EQ(sim.send("GetNodeinfo:02C0FFEE;"), QByteArrayList{"Nodeinfo:02C0FFEE:ERROR"}) << "not enrolled";

    sim.radio().alarmZones = {3};
    const QByteArrayList status = sim.send("zstatus");
    ASSERT_EQ(status.size(), 1);
    const auto zones = parseWirelessZoneStatus(status[0]);
    ASSERT_TRUE(zones.has_value()) << status[0].toStdString();
    ASSERT_EQ(zones->size(), 1u);
    EXPECT_EQ((*zones)[0].zone, 3);
    EXPECT_TRUE((*zones)[0].alarm);
    EXPECT_FALSE((*zones)[0].tamper);
}

} // namespace
