// The simulated Talvane's sensors: "THM:" and "LIGHTM:" lines at their rates, "temp_s" answers
// to "gettemps", and "replacetemp:" answered "ok" (a new 1-Wire sensor in the row's record, the
// CRC renewed), with an error, or not at all; the records lie where the layouts put them.
#include "core/helpers/crc.h"
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "pages/alarm_panels/talvane_layouts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Sim {
    devsim::SimDevice device{devsim::createSimModel("talvane")};
    devsim::TalvaneSensors& sensors() { return static_cast<devsim::TalvaneModel&>(device.model()).sensors; }
    QByteArrayList send(const QByteArray& command, std::int64_t now = 0) {
        device.receive(command + '\r');
        return take(now);
    }
    // What the panel sent by itself up to `now`.
    QByteArrayList take(std::int64_t now) {
        device.model().tick(device, now);
        QByteArrayList lines;
        while (const auto a = device.takeAnswer(now + 1)) lines << a->trimmed();
        return lines;
    }
    bool crcHolds() const {
        const int size = int(device.image.size());
        const auto* p = reinterpret_cast<const std::uint8_t*>(device.image.constData());
        const std::uint16_t crc = crc_16(p, std::uint16_t(size - 8));
        return (p[size - 8] | p[size - 7] << 8) == crc && (p[size - 6] | p[size - 5] << 8) == std::uint16_t(~crc);
    }
};

QByteArrayList starting(const QByteArrayList& lines, const char* prefix) {
    QByteArrayList out;
    for (const QByteArray& l : lines)
        if (l.startsWith(prefix)) out << l;
    return out;
}

TEST(TalvaneSimSensors, ReportsComeAtTheirRates) {
    Sim sim;
    sim.sensors().report("THM:11ABCDEF;4;28000000000000AA;215;0", 1000);
    sim.sensors().report("LIGHTM:0A123456;120", 5000);
    int thm = 0, light = 0;
    for (std::int64_t t = 0; t <= 10'000; t += 250) {
        const QByteArrayList lines = sim.take(t);
        thm += int(starting(lines, "THM:").size());
        light += int(starting(lines, "LIGHTM:").size());
    }
    EXPECT_EQ(thm, 10);
    EXPECT_EQ(light, 2);
    // After a long pause one line, not all that were due.
    EXPECT_EQ(starting(sim.take(60'000), "THM:").size(), 1);
}

TEST(TalvaneSimSensors, GetTempsAnswersEveryRow) {
    Sim sim;
    sim.sensors().busValues[3] = "-12";
    const QByteArrayList lines = starting(sim.send("gettemps"), "temp_s");
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "temp_s[0]:215");
    EXPECT_EQ(lines[3], "temp_s[3]:-12");
    EXPECT_EQ(lines[7], "temp_s[7]:-850");
}

TEST(TalvaneSimSensors, ReplacementAnswersOkAnErrorOrNothing) {
    Sim sim;
    int stride = 0;
    const int at = devsim::TalvaneSensors::recordsOffset(18, stride);
    ASSERT_EQ(stride, 28);
    const QByteArray before = sim.device.image;
    EXPECT_EQ(starting(sim.send("replacetemp:2"), "replacetemp"), QByteArrayList{"replacetemp:ok"});
    EXPECT_EQ(sim.device.image.mid(at + 2 * 28, 8).toHex().toUpper(), "28FFEE0000000001");
    EXPECT_EQ(std::uint8_t(sim.device.image[at + 2 * 28 + 26]), 5);
    EXPECT_EQ(std::uint8_t(sim.device.image[at + 2 * 28 + 27]), 255);
    EXPECT_TRUE(sim.crcHolds());
    // Only that record and the trailer changed.
    for (int i = 0; i < int(before.size()) - 8; ++i)
        if (i < at + 56 || i >= at + 84) {
            ASSERT_EQ(before[i], sim.device.image[i]) << "byte " << i;
        }

    const QByteArray image = sim.device.image;
    EXPECT_TRUE(starting(sim.send("replacetemp:255"), "replacetemp").isEmpty());  // cancelled
    sim.sensors().replace = devsim::TalvaneSensors::Replace::Error;
    EXPECT_EQ(starting(sim.send("replacetemp:1"), "replacetemp"), QByteArrayList{"replacetemp:error"});
    EXPECT_EQ(starting(sim.send("replacetemp:x"), "replacetemp"), QByteArrayList{"replacetemp:error"});
    sim.sensors().replace = devsim::TalvaneSensors::Replace::Silent;
    EXPECT_TRUE(starting(sim.send("replacetemp:1"), "replacetemp").isEmpty());
    EXPECT_EQ(sim.device.image, image);
    EXPECT_EQ(sim.sensors().replaceRows, (QList<int>{2, 255, 1, 1}));
}

// The simulator's record places are the layouts' own: a byte put into row 5's record of the
// image lands in row 5 of MAIN.
TEST(TalvaneSimSensors, RecordsLieWhereEachLayoutPutsThem) {
    for (int layout = 2; layout < kTalvaneLayoutCount; ++layout) {
        int stride = 0;
        const int at = devsim::TalvaneSensors::recordsOffset(layout, stride);
        ASSERT_GE(at, 0) << layout;
        EXPECT_EQ(stride, layout >= 13 ? 28 : 26) << layout;
        QByteArray image = devsim::talvaneImage(layout);
        image[at + 5 * stride] = char(0x5A);
        image[at + 5 * stride + 24] = char(-7);
        auto main = std::make_unique<ConfigStructureMAIN_Talvane>();
        talvaneImageToMain(layout, {reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size())}, *main);
        EXPECT_EQ(main->TemperatureSensors[5].IdAndSettings[0], 0x5A) << layout;
        EXPECT_EQ(std::int8_t(main->TemperatureSensors[5].Bytes[0]), -7) << layout;
    }
    int stride = 0;
    EXPECT_EQ(devsim::TalvaneSensors::recordsOffset(1, stride), -1);
}

} // namespace
