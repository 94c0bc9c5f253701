/*
 * Checks how the configuration images of the two wireless models travel between the shared buffer
 * and the MAIN structure. In the read direction a test places an image in ReceiveArea, sets the
 * announced size and calls GetConfig, which must validate before it changes MAIN or runs the
 * section loaders. In the build direction ConfigToDataBuf runs the savers, writes TransmitArea and
 * keeps a copy in the device record. The last test recognises a bare image's layout from its
 * contents. The fixture ties buffer, MAIN, fake host and counting sections into one context.
 */
#include "pages/wireless_panels/wireless_config.h"

#include "../alarm_panels/fake_page_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Records calls instead of touching page controls: how often the savers ran, and with which
// purpose the loaders were called.
struct CountingSections : WirelessSections {
    int saves = 0;
    std::vector<int> loads;
    void saveAll() override { ++saves; }
    void loadAll(int purpose) override { loads.push_back(purpose); }
};

// The context is built from the four members above it, and members are initialised in declaration
// order, so ctx has to stay below them.
template <typename Main>
struct Fixture {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<Main> main = std::make_unique<Main>();
    FakePageHost host;
    CountingSections sections;
    WirelessContext<Main> ctx{*buf, *main, host, sections};
    DevicePageRecord& usb() { return buf->records[kUsbRecord]; }
    Fixture() { buf->reset(); }
};

// A built image of `layout` from a MAIN with a recognisable exit delay, placed in ReceiveArea.
void receiveVelmora(Fixture<ConfigStructureMAIN_Velmora>& f, int layout, std::int32_t exitDelay) {
    // The image comes from a separate MAIN, so f.main keeps its old values until the code under
    // test copies the image in.
    auto m = std::make_unique<ConfigStructureMAIN_Velmora>();
    m->ExitDelay = exitDelay;
    // The layout must be one with a known size, since the returned optional is dereferenced. The
    // span covers exactly that many bytes of ReceiveArea.
    velmoraMainToImage(layout, *m, std::span<std::uint8_t>(f.buf->ReceiveArea, *velmoraLayoutSize(layout)));
}

void receiveSokira(Fixture<ConfigStructureMAIN_Sokira>& f, int layout, std::int32_t alarmDelay) {
    auto m = std::make_unique<ConfigStructureMAIN_Sokira>();
    m->AlarmDelay = alarmDelay;
    // A second known value lets a test see that a rejected image leaves more than one field
    // untouched.
    m->ExitDelay = 45;
    sokiraMainToImage(layout, *m, std::span<std::uint8_t>(f.buf->ReceiveArea, *sokiraLayoutSize(layout)));
}

TEST(WirelessReadCopy, VelmoraSizeRulesByIndex) {
    struct Case {
        int index;
        int announced;
        int result;
        int layoutAfter;
        const char* message;  // empty: none
    };
    // Index 7 accepts two sizes: 4,192 keeps layout 7, and 4,196 switches the record to layout 8.
    // Any other size fails with the size of the index asked for, so 4,200 reports 4192.
    const Case kCases[] = {
        {7, 4196, 0, 8, ""},   // row 7 announcing 4,196 is layout 8
        {7, 4192, 0, 7, ""},
        {7, 4200, 1, 7, "Config structure is corrupted (4192)"},
        {10, 4400, 0, 10, ""},
        {10, 4399, 1, 10, "Config structure is corrupted (4400)"},
        {1, 100, 0, 1, ""},    // layouts 0-2 are not size-checked
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.index) + " / " + std::to_string(c.announced));
        Fixture<ConfigStructureMAIN_Velmora> f;
        // The old value 7 differs from the 300 in the image, so the field shows whether the copy
        // took place.
        f.main->ExitDelay = 7;
        f.usb().LayoutIndex = c.index;
        f.usb().AnnouncedSize = c.announced;
        f.usb().ReadPurpose = 1;
        // Built for the layout expected afterwards: in the first case the record says 7, but the
        // received bytes are already a layout 8 image.
        receiveVelmora(f, c.layoutAfter, 300);
        EXPECT_EQ(GetConfig_Velmora(f.ctx, f.usb(), c.index), c.result);
        EXPECT_EQ(f.usb().LayoutIndex, c.layoutAfter);
        // The host ends up with the same value whether the read succeeds or is refused.
        EXPECT_EQ(f.host.valueChangeAuto, 3);
        if (c.result == 0) {
            EXPECT_TRUE(f.host.messages.empty());
            EXPECT_EQ(f.main->ExitDelay, 300);
            EXPECT_EQ(f.sections.loads, std::vector<int>{1});
        } else {
            ASSERT_EQ(f.host.messages.size(), 1u);
            EXPECT_EQ(f.host.messages[0].text, QString(c.message));
            EXPECT_EQ(f.host.messages[0].title, QString("Error"));
            EXPECT_EQ(f.main->ExitDelay, 7);
            EXPECT_TRUE(f.sections.loads.empty());
        }
    }
}

TEST(WirelessReadCopy, SokiraSizeMessageAndCrcCheckedBeforeMainChanges) {
    {
        Fixture<ConfigStructureMAIN_Sokira> f;
        // 4,600 matches neither layout, so both calls stop at the size check. The two messages
        // differ in spacing and final period, and the comparison is exact.
        f.usb().AnnouncedSize = 4600;
        EXPECT_EQ(GetConfig_Sokira(f.ctx, f.usb(), 0), 1);
        EXPECT_EQ(f.host.messages.at(0).text, QString("Config structure is corrupted (4660)."));
        EXPECT_EQ(GetConfig_Sokira(f.ctx, f.usb(), 3), 1);
        EXPECT_EQ(f.host.messages.at(1).text, QString("Config structure is corrupted(4780)."));
    }
    {
        Fixture<ConfigStructureMAIN_Sokira> f;
        f.main->AlarmDelay = 60;
        f.usb().AnnouncedSize = 4780;
        receiveSokira(f, 3, 300);
        // XOR with the same mask flips the bit back, so the later repetition restores the image
        // without rebuilding it.
        f.buf->ReceiveArea[100] ^= 0x04;  // a flipped bit in a zone name
        EXPECT_EQ(GetConfig_Sokira(f.ctx, f.usb(), 3), 1);
        EXPECT_EQ(f.host.messages.at(0).text, QString("Config is corrupted. (Error: CRC)"));
        EXPECT_EQ(f.main->AlarmDelay, 60);
        EXPECT_EQ(f.main->ExitDelay, 0);
        EXPECT_TRUE(f.sections.loads.empty());
        f.buf->ReceiveArea[100] ^= 0x04;
        f.buf->ReceiveArea[4775] ^= 0xFF;  // the gap after the CRC does not count
        // Drops the CRC message, so the emptiness check below speaks only for the second read.
        f.host.messages.clear();
        EXPECT_EQ(GetConfig_Sokira(f.ctx, f.usb(), 3), 0);
        EXPECT_TRUE(f.host.messages.empty());
        EXPECT_EQ(f.main->AlarmDelay, 300);
        EXPECT_EQ(f.main->ExitDelay, 45);
    }
}

TEST(WirelessBuild, SaversRunUnlessASingleItemWriteAndTheImageIsKeptInTheRecord) {
    for (int single : {0, 1}) {
        SCOPED_TRACE(single);
        Fixture<ConfigStructureMAIN_Velmora> v;
        v.usb().SingleItemWrite = single;
        v.main->ExitDelay = 300;
        EXPECT_EQ(ConfigToDataBufVelmora(v.ctx, 10, kUsbRecord), 4400u);
        EXPECT_EQ(v.sections.saves, single ? 0 : 1);
        // 300 is 0x012C, so its low byte 0x2C comes first at the delay's offset in the layout 10
        // image.
        EXPECT_EQ(v.buf->TransmitArea[2616], 0x2C);
        EXPECT_EQ(std::memcmp(v.usb().ConfigImage, v.buf->TransmitArea, 4400), 0);
        // There is no layout 11, and the build reports that by returning a length of zero.
        EXPECT_EQ(ConfigToDataBufVelmora(v.ctx, 11, kUsbRecord), 0u);

        Fixture<ConfigStructureMAIN_Sokira> s;
        s.usb().SingleItemWrite = single;
        // A purpose other than 1 shows that the reload calls the loaders with 1 and that the
        // record has its own value back afterwards.
        s.usb().ReadPurpose = 4;
        s.main->AlarmDelay = 300;
        EXPECT_EQ(ConfigToDataBufSokira(s.ctx, 2, kUsbRecord), 4772u);
        EXPECT_EQ(s.sections.saves, single ? 0 : 1);
        // The built image is reloaded (all loaders) unless a single item is written.
        EXPECT_EQ(s.sections.loads, single ? std::vector<int>{} : std::vector<int>{1});
        EXPECT_EQ(s.usb().ReadPurpose, 4);
        EXPECT_FALSE(s.host.loading);
        // The low byte of the alarm delay 300 (0x012C), at this layout's offset.
        EXPECT_EQ(s.buf->TransmitArea[4760], 0x2C);
        // For this model the built image also lands in ReceiveArea, even when a single item is
        // written and no loader runs.
        EXPECT_EQ(std::memcmp(s.buf->ReceiveArea, s.buf->TransmitArea, 4772), 0);
        EXPECT_EQ(checkImageTrailer(std::span<const std::uint8_t>(s.usb().ConfigImage, 4772), sokiraFamily(2)),
                  TrailerCheck::Ok);
        EXPECT_TRUE(s.host.messages.empty());
    }
}

TEST(WirelessFiles, RawImagesFindTheirLayoutByTheMarker) {
    struct Case {
        const CfgFamilyRules& rules;
        int layout;   // built image of this layout
        int found;    // -1: none
    };
    const Case kCases[] = {
        {velmoraCfgRules(), 8, 8},   // 4,196 bytes: no marker at 4,188, so not layout 7
        {velmoraCfgRules(), 7, 7},
        {velmoraCfgRules(), 0, 0},
        {velmoraCfgRules(), 10, 10},
        {sokiraCfgRules(), 0, 0},
        {sokiraCfgRules(), 3, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.rules.deviceCode) + " layout " + std::to_string(c.layout));
        const std::size_t size = *c.rules.layoutSize(c.layout);
        std::vector<std::uint8_t> img(size);
        // The two converters take different MAIN types, so the device code in the rules picks the
        // branch.
        if (c.rules.deviceCode == kDeviceCodeVelmora) {
            auto m = std::make_unique<ConfigStructureMAIN_Velmora>();
            velmoraMainToImage(c.layout, *m, img);
        } else {
            auto m = std::make_unique<ConfigStructureMAIN_Sokira>();
            sokiraMainToImage(c.layout, *m, img);
        }
        // A bare image has no file header, so the layout has to be found from the bytes
        // themselves.
        const CfgContents file = parseCfgFile(QByteArray(reinterpret_cast<const char*>(img.data()), qsizetype(size)));
        EXPECT_FALSE(file.hasHeader);
        EXPECT_EQ(findCfgLayout(c.rules, file), std::optional<int>(c.found));
    }
    // The size fits layout 10 exactly, but without the marker no layout is accepted.
    const CfgContents junk = parseCfgFile(QByteArray(4400, '\x01'));
    EXPECT_FALSE(findCfgLayout(velmoraCfgRules(), junk).has_value());
}

} // namespace
