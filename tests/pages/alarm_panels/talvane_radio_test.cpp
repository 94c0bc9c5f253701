// The simulated Talvane's radio and supervision time-out: an enrolment takes the first free zone
// record from zone 13 (a siren also an output record from output 13) for the device's slot, a
// removal frees them, "usernst:" is answered and kept; the image's CRC follows every change.
#include "core/helpers/crc.h"
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLayout = 18;

struct Sim {
    devsim::SimDevice device{devsim::createSimModel("talvane")};
    devsim::TalvaneModel& model() { return static_cast<devsim::TalvaneModel&>(device.model()); }
    QByteArrayList send(const QByteArray& command) {
        device.receive(command + '\r');
        QByteArrayList lines;
        while (const auto a = device.takeAnswer(1'000'000)) lines << a->trimmed();
        return lines;
    }
    std::uint8_t at(int offset) const { return std::uint8_t(device.image[offset]); }
    // Zone n's index and kind bytes; output n's.
    std::pair<int, int> zone(int n) const { return {at((n - 1) * 20 + 13), at((n - 1) * 20 + 15)}; }
    std::pair<int, int> output(int n) const {
        int stride = 0;
        const int base = devsim::talvaneOutputModuleOffset(kLayout, stride);
        return {at(base + (n - 1) * stride), at(base + (n - 1) * stride + 2)};
    }
    QByteArray slotId(int slot) const {
        return device.image.mid(devsim::talvaneWirelessOffset(kLayout) + slot * 32, 4).toHex().toUpper();
    }
    bool crcHolds() const {
        const int size = int(device.image.size());
        const auto* p = reinterpret_cast<const std::uint8_t*>(device.image.constData());
        const std::uint16_t crc = crc_16(p, std::uint16_t(size - 8));
        return (p[size - 8] | p[size - 7] << 8) == crc && (p[size - 6] | p[size - 5] << 8) == std::uint16_t(~crc);
    }
};

TEST(TalvaneSimRadio, EnrolmentTakesFreeRecordsAndRemovalFreesThem) {
    Sim sim;
    sim.model().radio.broadcastIntervalMs = 0;
    // Zones 13..19 and output 13 are in use in the configured image.
    EXPECT_EQ(sim.zone(20), std::make_pair(255, 255));
    EXPECT_EQ(sim.send("addrfnode:0b123456"), QByteArrayList{"addrfnode:0B123456:ok"});
    EXPECT_EQ(sim.slotId(1), "0B123456");
    const int period = devsim::talvaneWirelessOffset(kLayout) + 32 + 4;
    EXPECT_EQ(sim.at(period) | sim.at(period + 1) << 8 | sim.at(period + 2) << 16 | sim.at(period + 3) << 24, 600'000);
    EXPECT_EQ(sim.zone(20), std::make_pair(1, 2));
    EXPECT_EQ(sim.output(14), std::make_pair(255, 255)) << "a smoke sensor takes no output";
    EXPECT_TRUE(sim.crcHolds());

    // A siren takes a zone and the first free output from output 13.
    EXPECT_EQ(sim.send("addrfnode:06D00D01"), QByteArrayList{"addrfnode:06D00D01:ok"});
    EXPECT_EQ(sim.slotId(2), "06D00D01");
    EXPECT_EQ(sim.zone(21), std::make_pair(2, 2));
    EXPECT_EQ(sim.output(14), std::make_pair(2, 2));
    // Enrolled twice: refused, nothing taken.
    EXPECT_EQ(sim.send("addrfnode:06D00D01"), QByteArrayList{"addrfnode:06D00D01:error:65534"});
    EXPECT_EQ(sim.zone(22), std::make_pair(255, 255));

    // Removing the siren frees its zone and output; the PIR in slot 0 keeps zones 18 and 19.
    EXPECT_EQ(sim.send("deleterfnode:06D00D01"), QByteArrayList{"deleterfnode:06D00D01:ok"});
    EXPECT_EQ(sim.slotId(2).left(2), "00");
    EXPECT_EQ(sim.zone(21), std::make_pair(255, 255));
    EXPECT_EQ(sim.output(14), std::make_pair(255, 255));
    EXPECT_EQ(sim.zone(18), std::make_pair(0, 2));
    EXPECT_EQ(sim.zone(20), std::make_pair(1, 2));
    EXPECT_TRUE(sim.crcHolds());
    EXPECT_EQ(sim.send("deleterfnode:06D00D01"), QByteArrayList{"deleterfnode:06D00D01:error"});
}

TEST(TalvaneSimRadio, ZoneStatusAnswersInTheBitmaskForm) {
    Sim sim;
    sim.model().radio.broadcastIntervalMs = 0;
    sim.model().radio.alarmZones = {1, 33, 76};
    sim.model().radio.tamperedZones = {2};
    // Five words: 80 zone bits, then 80 tamper bits (zone 76 = word 2, bit 11; tamper of zone 2 = bit 81: word 2, bit 17).
    EXPECT_EQ(sim.send("zstatus"), QByteArrayList{"zstatus:0000000100000001000208000000000000000000"});
}

TEST(TalvaneSimRadio, SupervisionTimeOutIsAnsweredAndKept) {
    struct Case {
        const char* name;
        bool secondNeeded;
        QByteArray command;
        QByteArray answer;
    };
    const Case cases[] = {
        {"one password", false, "usernst:24685400000", "usernst:5400000"},
        {"two passwords", true, "usernst:2468;13575400000", "usernst:5400000"},
        {"two passwords, one needed", false, "usernst:2468;13575400000", "usernst:5400000"},
        {"wrong second password", true, "usernst:2468;99995400000", "usernst:Err"},
        {"wrong password", false, "usernst:99995400000", "usernst:Err"},
        {"second password missing", true, "usernst:24685400000", "usernst:Err"},
        {"no digits", false, "usernst:2468", "usernst:Err"},
        {"beyond the field", false, "usernst:24682147483648", "usernst:Err"},
    };
    for (const Case& c : cases) {
        Sim sim;
        sim.model().radio.broadcastIntervalMs = 0;
        sim.device.requirePassword = true;
        sim.device.configPassword = "2468";
        sim.device.secondPassword = "1357";
        sim.device.secondNeeded = c.secondNeeded;
        const QByteArray before = sim.device.image;
        EXPECT_EQ(sim.send(c.command), QByteArrayList{c.answer}) << c.name;
        const int at = devsim::talvaneLostTimeoutOffset(kLayout);
        const std::uint32_t stored = sim.at(at) | sim.at(at + 1) << 8 | sim.at(at + 2) << 16 | std::uint32_t(sim.at(at + 3)) << 24;
        if (c.answer == "usernst:Err") {
            EXPECT_TRUE(sim.model().supervisionTimeouts.isEmpty()) << c.name;
            EXPECT_EQ(sim.device.image, before) << c.name;
        } else {
            EXPECT_EQ(sim.model().supervisionTimeouts, QList<std::int64_t>{5'400'000}) << c.name;
            EXPECT_EQ(stored, 5'400'000u) << c.name;
            EXPECT_TRUE(sim.crcHolds()) << c.name;
        }
    }
}

} // namespace
