#include "core/device_info/device_info.h"
#include "core/device_info/record_info_provider.h"
#include "core/device_code.h"

#include "core/device_info/fake_device_info_provider.h"

#include <gtest/gtest.h>

#include <memory>

using namespace devcode;

TEST(DeviceInfo, FixedCountsOfTheModelsWithoutComputedCounts) {
    struct Case { std::uint8_t code; const char* zones; const char* outputs; };
    const Case cases[] = {
        {Quenta, "1", "--"}, {Dustan, "5", "2"}, {Gandor, "5", "1"}, {Lorvik, "5", "1"},
        {SarnetPemalo, "3", "2"}, {Jastel, "3", "2"}, {Vitrol, "3", "1"}, {Holmira, "3", "1"},
        {Wendar, "1", "1"}, {Mavlet, "2", "1"}, {Korvin, "2", "1"}, {Yarlo, "3", "3"},
        {Ubrel, "--", "--"}, {Zerkin, "--", "--"}, {11, "--", "--"}, {0, "--", "--"},
    };
    FakeDeviceInfoProvider p;
    p.zones = 99;  // never asked for these models
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const DeviceInfoView v = buildDeviceInfo(c.code, 0, 0, p, DeviceInfoWords());
        EXPECT_EQ(v.zones, c.zones);
        EXPECT_EQ(v.outputs, c.outputs);
        EXPECT_EQ(v.wirelessMode, "n/a");
        EXPECT_FALSE(v.wirelessLink);
        EXPECT_EQ(v.atzMode, "n/a");
        EXPECT_EQ(v.expansion, "n/a");
        EXPECT_EQ(v.keypads[0].kind, "n/a");
        EXPECT_EQ(v.keypads[0].revision, "--");
    }
}

TEST(DeviceInfo, AlarmAndWirelessPanelsAskThePageForTheirCounts) {
    FakeDeviceInfoProvider p;
    p.zones = 42;
    p.outputs = 7;
    for (std::uint8_t code : {Morvik, Talvane, Kemora, Velmora, Sokira, Tundel}) {
        const DeviceInfoView v = buildDeviceInfo(code, 0, 1, p, DeviceInfoWords());
        EXPECT_EQ(v.zones, "42") << int(code);
        EXPECT_EQ(v.outputs, "7") << int(code);
    }
}

TEST(DeviceInfo, StateTextsAndTheRemoteMark) {
    FakeDeviceInfoProvider p;
    const DeviceInfoWords words({{"pending", "laukiama"}});
    const char* const expected[] = {"not connected", "connected", "disconnected", "laukiama"};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(buildDeviceInfo(Morvik, 0, s, p, words).state, expected[s]);
    EXPECT_FALSE(buildDeviceInfo(Morvik, 0, 1, p, words).remoteIcon);
    EXPECT_TRUE(buildDeviceInfo(Morvik, 1, 1, p, words).remoteIcon);
}

TEST(DeviceInfo, WirelessMode) {
    struct Case { std::uint8_t code; const char* master; const char* item11; const char* mode; const char* rev; };
    const Case cases[] = {
        {Morvik, "", "", "OFF", "n/a"},
        {Morvik, "0", "", "OFF", "n/a"},
        {Talvane, "2.3", "", "ON", "2.3"},
        {Velmora, "1.1", "off", "ON", "1.1"},  // only Sokira and Tundel have the mode byte
        {Sokira, "1.1", "off", "OFF", "n/a"},
        {Tundel, "1.4", "on", "ON", "1.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.master);
        FakeDeviceInfoProvider p;
        p.info[0] = c.master;
        p.info[11] = c.item11;
        const DeviceInfoView v = buildDeviceInfo(c.code, 0, 1, p, DeviceInfoWords());
        EXPECT_EQ(v.wirelessMode, c.mode);
        EXPECT_EQ(v.wirelessRevision, c.rev);
        EXPECT_TRUE(v.wirelessLink);
    }
}

TEST(DeviceInfo, AtzExpansionAndKeypadsOfTheAlarmPanels) {
    FakeDeviceInfoProvider p;
    p.atz = 1;
    p.info = {{1, "1.2"}, {2, "0.0"}, {3, "0.0"}, {4, "0.7"}, {5, "2.0"}, {6, "3.0"}, {7, "0.0.1"}, {8, ""}};
    const DeviceInfoView t = buildDeviceInfo(Talvane, 0, 1, p, DeviceInfoWords());
    EXPECT_EQ(t.atzMode, "ON");
    EXPECT_TRUE(t.zonesLink);
    EXPECT_EQ(t.expansion, "1.2 (1); n/a (2);");
    EXPECT_EQ(t.keypads[0].label, "Key-pad1: ");
    EXPECT_EQ(t.keypads[0].kind, "Gosmar");  // the first kind is not set
    EXPECT_EQ(t.keypads[0].revision, "0.7");
    EXPECT_EQ(t.keypads[1].kind, "Vermask");  // the first kind wins
    EXPECT_EQ(t.keypads[1].revision, "2.0");
    EXPECT_EQ(t.keypads[2].kind, "n/a");
    EXPECT_EQ(t.keypads[2].revision, "--");

    p.atz = 0;
    p.info[1] = "";
    const DeviceInfoView m = buildDeviceInfo(Morvik, 0, 1, p, DeviceInfoWords());
    EXPECT_EQ(m.expansion, "n/a");
    EXPECT_EQ(m.atzMode, "OFF");
    const DeviceInfoView k = buildDeviceInfo(Kemora, 0, 1, p, DeviceInfoWords());
    EXPECT_EQ(k.atzMode, "OFF");
    EXPECT_EQ(k.expansion, "n/a");
    EXPECT_EQ(k.keypads[1].kind, "n/a");
}

TEST(DeviceInfo, ItemsNameTheModuleRevisionSlots) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    DevicePageRecord& r = buf->records[0];
    for (int s = 0; s < 11; ++s) setFieldText(r.ModuleRevisions[s], std::to_string(s));
    const char* const expected[] = {"0", "9", "10", "1", "5", "2", "6", "3", "7", "4", "8"};
    for (int item = 0; item <= 10; ++item) EXPECT_EQ(moduleRevision(r, item), expected[item]) << item;
    EXPECT_EQ(moduleRevisionSlot(11), -1);
    EXPECT_TRUE(moduleRevision(r, 12).isEmpty());

    r.ConnState = 1;
    r.DeviceCode = Talvane;
    r.PageDeviceCode = Morvik;
    EXPECT_EQ(deviceInfoCode(r), Talvane);
    r.ConnState = 2;
    EXPECT_EQ(deviceInfoCode(r), Morvik);
}

TEST(RecordInfoProvider, AnswersFromTheRecordAndTheFamilies) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    setFieldText(buf->records[1].ModuleRevisions[0], "3.2");
    setFieldText(buf->records[1].ModuleRevisions[10], "1.1");
    RecordInfoProvider p(*buf);
    bool atz = false, expansion = false;
    p.setFamily(Kemora, {nullptr, nullptr, [&] { return atz; }, nullptr});
    p.setFamily(Sokira, {[] { return 14; }, [] { return 4; }, nullptr, [] { return QString("off"); }});
    p.kemoraExpansionShown = [&] { return expansion; };

    p.describing(Kemora, 1);
    EXPECT_EQ(p.GetZonesCount(), 6);
    EXPECT_EQ(p.GetOutputCount(), 2);
    atz = expansion = true;
    EXPECT_EQ(p.GetZonesCount(), 12);
    EXPECT_EQ(p.GetOutputCount(), 10);
    EXPECT_EQ(p.GetAtzMode(), 1);

    p.describing(Sokira, 1);
    EXPECT_EQ(p.GetDeviceInfo(0, 1), "3.2");
    EXPECT_EQ(p.GetDeviceInfo(2, 1), "1.1");
    EXPECT_EQ(p.GetDeviceInfo(11, 1), "off");
    EXPECT_TRUE(p.GetDeviceInfo(0, 2).isEmpty());
    const DeviceInfoView v = buildDeviceInfo(Sokira, 1, 1, p, DeviceInfoWords());
    EXPECT_EQ(v.zones, "14");
    EXPECT_EQ(v.outputs, "4");
    EXPECT_EQ(v.wirelessMode, "OFF");

    // A family that has not registered yet shows no count.
    EXPECT_EQ(buildDeviceInfo(Tundel, 0, 1, p, DeviceInfoWords()).zones, "--");
    EXPECT_TRUE(p.GetDeviceName().isEmpty());
}
