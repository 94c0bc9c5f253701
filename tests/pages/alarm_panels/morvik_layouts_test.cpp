#include "pages/alarm_panels/morvik_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using M = ConfigStructureMAIN_Morvik;
constexpr int A = kMorvikAudioLayout;
const int kLayouts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, A};

// Bytes no run covers, per layout, worked out from the layout description by hand.
const std::map<int, std::vector<std::pair<int, int>>> kExpectedGaps = {
    {0, {{989, 992}, {1262, 1264}, {1495, 1496}}},
    {1, {{2625, 2628}, {2967, 2968}, {4451, 4452}, {4485, 5088}, {5201, 5204}}},
    {2, {{2846, 2848}, {3187, 3188}, {4671, 4672}, {4705, 5308}, {5425, 5428}}},
    {3, {{2846, 2848}, {3187, 3188}, {4671, 4672}, {4705, 5308}, {5435, 5436}}},
    {4, {{3195, 3196}, {4679, 4680}, {4713, 5316}, {5443, 5444}}},
    {5, {{3195, 3196}, {4679, 4680}, {4713, 5316}, {5445, 5448}}},
    {6, {{3195, 3196}, {4679, 4680}, {4713, 5316}, {5445, 5448}}},
    {7, {{3215, 3216}, {4699, 4700}, {4733, 5336}, {5455, 5456}, {5743, 5744}}},
    {8, {{3215, 3216}, {5455, 5456}}},
    {9, {{3214, 3216}, {5455, 5456}, {6062, 6064}}},
    {11, {{3214, 3216}, {5455, 5456}, {6145, 6148}}},
    {12, {{3334, 3336}, {5575, 5576}, {6182, 6184}}},
    {13, {{3334, 3336}, {5575, 5576}, {6269, 6272}}},
    {14, {{3214, 3216}, {5455, 5456}, {6149, 6152}}},
    {15, {{3334, 3336}, {5574, 5576}, {6247, 6248}}},
    {16, {{3334, 3336}, {5574, 5576}, {6334, 6336}}},
    {17, {{3510, 3512}, {5750, 5752}, {6423, 6424}}},
    {18, {{3273, 3274}, {3282, 3284}, {3514, 3516}, {5754, 5756}, {6427, 6428}}},
    {A, {{3218, 3220}, {5459, 5460}, {5747, 5748}}},
};

const std::map<int, int> kExpectedSizes = {{0, 1500}, {1, 5208}, {2, 5432},  {3, 5440},  {4, 5448},
                                           {5, 5456}, {6, 5464}, {7, 5748},  {8, 6044},  {9, 6068},
                                           {11, 6152}, {12, 6188}, {13, 6276}, {14, 6156}, {15, 6252},
                                           {16, 6340}, {17, 6428}, {18, 6432}, {A, 5752}};

TEST(MorvikLayouts, RunsCoverEveryLayoutWithoutOverlapAndOnlyTheExpectedGaps) {
    for (int layout : kLayouts) {
        const std::size_t size = *morvikLayoutSize(layout);
        EXPECT_EQ(int(size), kExpectedSizes.at(layout)) << layout;
        const auto iv = coveredIntervals(morvikLayoutRuns(), layout);
        std::vector<std::pair<int, int>> gaps;
        std::size_t pos = 0;
        for (const auto& i : iv) {
            EXPECT_GE(i.begin, pos) << "layout " << layout << ": " << i.name << " overlaps";
            if (i.begin > pos) gaps.push_back({int(pos), int(i.begin)});
            pos = std::max(pos, i.end);
        }
        EXPECT_LE(pos, size - 4) << "layout " << layout << " runs into the marker";
        if (pos < size - 4) gaps.push_back({int(pos), int(size - 4)});
        EXPECT_EQ(gaps, kExpectedGaps.at(layout)) << "layout " << layout;
    }
    EXPECT_FALSE(morvikLayoutSize(10).has_value());
}

std::vector<std::uint8_t> randomImage(int layout, unsigned salt) {
    const std::size_t size = *morvikLayoutSize(layout);
    std::vector<std::uint8_t> img(size, 0);
    std::mt19937 rng(salt);
    for (const auto& i : coveredIntervals(morvikLayoutRuns(), layout))
        for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
    writeLe32(img.data() + size - 4, kMorvikMarker);
    return img;
}

TEST(MorvikLayouts, ImageToMainAndBackIsIdentical) {
    for (int layout : kLayouts) {
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0x5A, sizeof(M));
        const auto img = randomImage(layout, 1234u + unsigned(layout));
        morvikImageToMain(layout, img, *main);
        EXPECT_EQ(std::uint32_t{main->EndMarker}, kMorvikMarker); // copy: the field is packed
        std::vector<std::uint8_t> out(img.size(), 0xEE);
        morvikMainToImage(layout, *main, out);
        EXPECT_EQ(out, img) << "layout " << layout;
    }
}

TEST(MorvikLayouts, FieldsALayoutLacksKeepTheirMainValue) {
    struct Lacks {
        int layout;
        const char* what;
        std::size_t offset, length;
    };
    const Lacks kCases[] = {
        {0, "zones 13-44", offsetof(M, Zones[12]), 32 * sizeof(MorvikZoneRecord)},
        {0, "zone partition", offsetof(M, Zones[0].Partition), 1},
        {1, "zone partition", offsetof(M, Zones[5].Partition), 1},
        {2, "alarm count", offsetof(M, Zones[3].AlarmCount), 4},
        {16, "alarm count", offsetof(M, Zones[43].AlarmCount), 4},
        {4, "user codes 11-30", offsetof(M, UserCodes[10]), 20 * sizeof(MorvikUserCode)},
        {6, "user partition flags", offsetof(M, Users[0].Partition), 3},
        {6, "key partition", offsetof(M, IButtonKeys[2].Partition), 1},
        {7, "second control rule", offsetof(M, ControlRules[1]), 15 * sizeof(MorvikControlRule)},
        {7, "first rule partition", offsetof(M, ControlRules[0].Partition), 3},
        {9, "communication mode", offsetof(M, CommunicationMode), 1},
        {9, "CSD numbers 2-5", offsetof(M, CsdNumbers[1]), 64},
        {11, "ping time-out", offsetof(M, CloudPingTimeout), 2},
        {12, "cloud server", offsetof(M, CloudServer), 64},
        {15, "temperature deviation", offsetof(M, TemperatureDeviationSms), 1},
        {17, "expansion zone", offsetof(M, ExpansionConnectionZone), 1},
        {18, "master code", offsetof(M, MasterCode), 5},
        {A, "time zone", offsetof(M, TimeZone), 1},
        {A, "item 25", offsetof(M, Carried196), 196},
    };
    for (const auto& c : kCases) {
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0x5A, sizeof(M));
        morvikImageToMain(c.layout, randomImage(c.layout, 99), *main);
        const auto* p = reinterpret_cast<const std::uint8_t*>(main.get()) + c.offset;
        for (std::size_t i = 0; i < c.length; ++i)
            ASSERT_EQ(p[i], 0x5A) << "layout " << c.layout << " " << c.what << " byte " << i;
    }
}

// Setting one MAIN field changes exactly these image bytes (offsets from the layout description).
struct FieldCase {
    int layout;
    const char* what;
    std::size_t mainOffset;
    std::size_t length;
    int imageOffset;  // -1: the layout lacks the field, no byte changes
};

const FieldCase kFields[] = {
    {0, "exit delay", offsetof(M, ExitDelay), 4, 672},
    {0, "zone 12 name", offsetof(M, Zones[11].Name), 1, 616},
    {0, "zone 12 module kind", offsetof(M, Zones[11].ModuleKind), 1, 671},
    {0, "configuration password", offsetof(M, ConfigPassword), 5, 848},
    {0, "user 5 number", offsetof(M, Users[4].PhoneNumber), 20, 933},
    {0, "key 2 byte 1", offsetof(M, IButtonKeys[1].Key), 1, 962},
    {0, "layout-0 output flag 1", offsetof(M, L0OutputFlags), 1, 1086},
    {0, "microphone gain", offsetof(M, MicrophoneGain), 1, 1493},
    {0, "user 1 partition", offsetof(M, Users[0].Partition), 1, -1},
    {1, "zone 44 module kind", offsetof(M, Zones[43].ModuleKind), 1, 2463},
    {1, "SMS password", offsetof(M, SmsPassword), 5, 2474},
    {1, "wireless 1 id", offsetof(M, WirelessDevices[0].Id), 1, 2968},
    {1, "output 1 name", offsetof(M, Outputs[0].Name), 1, 3480},
    {1, "rule 1 enabled", offsetof(M, ControlRules[0].Enabled), 1, 4448},
    {1, "rule 1 spare byte", offsetof(M, ControlRules[0].Spare), 1, -1},
    {1, "rule 1 SMS text", offsetof(M, ControlRules[0].SmsText), 24, 4461},
    {1, "scheduler 1 start hour", offsetof(M, Schedulers[0].StartHour), 1, 5088},
    {1, "temperature-deviation SMS", offsetof(M, TemperatureDeviationSms), 1, 5200},
    {2, "zone 2 partition", offsetof(M, Zones[1].Partition), 1, 116},
    {2, "master-code block end", offsetof(M, MasterCodeBlock[49]), 1, 2704},
    {2, "keypad 4 partition", offsetof(M, KeypadPartitions[3]), 1, 5424},
    {3, "user 1 partition flag", offsetof(M, UserPartitions), 1, 5425},
    {3, "key 5 partition flag", offsetof(M, IButtonKeyPartitions[4]), 1, 5434},
    {4, "user code 10 partition", offsetof(M, UserCodes[9].Partition), 1, 2714},
    {4, "user code 11", offsetof(M, UserCodes[10]), 6, -1},
    {4, "configuration password", offsetof(M, ConfigPassword), 5, 2715},
    {5, "IP attempts", offsetof(M, IpAttempts), 1, 5443},
    {5, "delay after last attempt", offsetof(M, DelayAfterLastAttempt), 4, 5448},
    {6, "power loss delay", offsetof(M, PowerLossDelay), 4, 5452},
    {6, "power restore delay", offsetof(M, PowerRestoreDelay), 4, 5456},
    {7, "user 1 partition", offsetof(M, Users[0].Partition), 1, 2740},
    {7, "key 1 partition", offsetof(M, IButtonKeys[0].Partition), 1, 2843},
    {7, "keyfob event 1", offsetof(M, KeyfobEvents), 1, 5468},
    {7, "SGS-code user", offsetof(M, SgsCodeUser), 1, 5742},
    {7, "rule 2 enabled", offsetof(M, ControlRules[1].Enabled), 1, -1},
    {8, "rule 16 last byte", offsetof(M, ControlRules[15].Spare2), 1, 5335},
    {8, "carried 196", offsetof(M, Carried196), 1, 5743},
    {8, "GSM-loss delay", offsetof(M, GsmLossDelay), 2, 6038},
    {8, "communication mode", offsetof(M, CommunicationMode), 1, 3212},
    {9, "CSD number 1", offsetof(M, CsdNumbers[0]), 16, 6040},
    {9, "CSD number 2", offsetof(M, CsdNumbers[1]), 16, -1},
    {9, "channel order 1", offsetof(M, ChannelOrder), 1, 6056},
    {9, "CSD attempts", offsetof(M, CsdAttempts), 1, 6061},
    {9, "microphone gain", offsetof(M, MicrophoneGain), 1, 3212},
    {11, "cloud server", offsetof(M, CloudServer), 1, 6062},
    {11, "cloud id end", offsetof(M, CloudId[15]), 1, 6144},
    {11, "ping time-out", offsetof(M, CloudPingTimeout), 2, -1},
    {12, "user code 30 partition", offsetof(M, UserCodes[29].Partition), 1, 2834},
    {12, "user 1 number", offsetof(M, Users[0].PhoneNumber), 1, 2840},
    {12, "cloud server", offsetof(M, CloudServer), 1, -1},
    {13, "ping time-out", offsetof(M, CloudPingTimeout), 2, 6266},
    {13, "time zone", offsetof(M, TimeZone), 1, 6268},
    {14, "user code 11", offsetof(M, UserCodes[10]), 6, -1},
    {14, "cloud server", offsetof(M, CloudServer), 1, 6062},
    {14, "time zone", offsetof(M, TimeZone), 1, 6148},
    {15, "IP protocol", offsetof(M, IpProtocol), 1, 6246},
    {15, "keypad 1 partition", offsetof(M, KeypadPartitions), 1, 5568},
    {15, "CSD number 5 end", offsetof(M, CsdNumbers[4][15]), 1, 6239},
    {15, "temperature-deviation SMS", offsetof(M, TemperatureDeviationSms), 1, -1},
    {16, "time zone", offsetof(M, TimeZone), 1, 6332},
    {16, "IP protocol", offsetof(M, IpProtocol), 1, 6333},
    {17, "zone 1 alarm count", offsetof(M, Zones[0].AlarmCount), 4, 60},
    {17, "exit delay", offsetof(M, ExitDelay), 4, 2816},
    {17, "carried 8", offsetof(M, Carried8), 1, 3272},
    {17, "GPRS carried 9", offsetof(M, GprsCarried9), 1, 3280},
    {17, "IP protocol", offsetof(M, IpProtocol), 1, 6422},
    {18, "expansion-module zone", offsetof(M, ExpansionConnectionZone), 1, 3272},
    {18, "carried 8", offsetof(M, Carried8), 1, 3274},
    {18, "unit id last digit", offsetof(M, UnitId[3]), 1, 3511},
    {18, "microphone gain", offsetof(M, MicrophoneGain), 1, 3512},
    {18, "keypad 1 partition", offsetof(M, KeypadPartitions), 1, 5748},
    {18, "IP protocol", offsetof(M, IpProtocol), 1, 6426},
    {A, "microphone gain", offsetof(M, MicrophoneGain), 1, 3213},
    {A, "fifth GSM audio byte", offsetof(M, AudioGsmExtra[2]), 1, 3217},
    {A, "wireless 1 id", offsetof(M, WirelessDevices[0].Id), 1, 3220},
    {A, "rule 1", offsetof(M, ControlRules[0].Enabled), 1, 4700},
    {A, "keypad 1 partition", offsetof(M, KeypadPartitions), 1, 5453},
    {A, "SGS-code user", offsetof(M, SgsCodeUser), 1, 5746},
};

TEST(MorvikLayouts, SettingAMainFieldChangesExactlyItsImageBytes) {
    for (const auto& c : kFields) {
        const std::size_t size = *morvikLayoutSize(c.layout);
        auto main = std::make_unique<M>();
        std::memset(main.get(), 0, sizeof(M));
        std::vector<std::uint8_t> before(size), after(size);
        morvikMainToImage(c.layout, *main, before);
        std::memset(reinterpret_cast<std::uint8_t*>(main.get()) + c.mainOffset, 0xA5, c.length);
        morvikMainToImage(c.layout, *main, after);
        std::vector<int> changed, expected;
        for (std::size_t i = 0; i < size; ++i)
            if (before[i] != after[i]) changed.push_back(int(i));
        if (c.imageOffset >= 0)
            for (std::size_t i = 0; i < c.length; ++i) expected.push_back(c.imageOffset + int(i));
        EXPECT_EQ(changed, expected) << "layout " << c.layout << ": " << c.what;
    }
}

TEST(MorvikLayouts, BuiltImagesEndWithTheMarker) {
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0, sizeof(M));
    for (int layout : {7, A}) {
        const std::size_t size = *morvikLayoutSize(layout);
        std::vector<std::uint8_t> img(size);
        morvikMainToImage(layout, *main, img);
        EXPECT_EQ(readLe32(img.data() + size - 4), kMorvikMarker) << layout;
    }
    EXPECT_EQ(*morvikLayoutSize(7) - 4, 5744u);
    EXPECT_EQ(*morvikLayoutSize(A) - 4, 5748u);
}

TEST(MorvikLayouts, KeepingWirelessLeavesAssignedRecordsAndDevices) {
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0x11, sizeof(M));
    for (auto& z : main->Zones) z.ModuleIndex = 255;
    for (auto& o : main->Outputs) o.ModuleIndex = 255;
    main->Zones[20].ModuleIndex = 0;
    main->Zones[20].ModuleKind = 2;
    main->Outputs[7].ModuleIndex = 1;
    main->Outputs[7].ModuleKind = 2;
    const M before = *main;
    const auto img = randomImage(18, 7);
    morvikImageToMain(18, img, *main, true);
    EXPECT_EQ(std::memcmp(&main->Zones[20], &before.Zones[20], sizeof(MorvikZoneRecord)), 0);
    EXPECT_EQ(std::memcmp(&main->Outputs[7], &before.Outputs[7], sizeof(MorvikOutputRecord)), 0);
    EXPECT_EQ(std::memcmp(main->WirelessDevices, before.WirelessDevices, sizeof(before.WirelessDevices)), 0);
    EXPECT_NE(std::memcmp(&main->Zones[19], &before.Zones[19], sizeof(MorvikZoneRecord)), 0);
    EXPECT_EQ(std::memcmp(&main->Zones[19], img.data() + 19 * 64, 64), 0);
}

TEST(MorvikLayouts, TableLayoutOfARecord) {
    EXPECT_EQ(morvikTableLayout(7, true), A);
    EXPECT_FALSE(morvikTableLayout(8, true).has_value());
    EXPECT_FALSE(morvikTableLayout(10, false).has_value());
    EXPECT_FALSE(morvikTableLayout(19, false).has_value());
    EXPECT_EQ(morvikTableLayout(14, false), 14);
    EXPECT_EQ(morvikCopySuffix(14), "10SM_v2");
    EXPECT_EQ(morvikCopySuffix(A), "_Audio");
}

} // namespace
