#include "link/usb/write_encoding.h"
#include "usb_test_support.h"
#include "xxd_reference.h"

#include <cstring>

namespace {

QByteArray bytes(int size, int salt = 3) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = char((i * 31 + salt) & 0xFF);
    return b;
}
const std::uint8_t* u8(const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); }

// A rig whose device parser follows the write answers the way a model parser does.
struct WriteRig : usbtest::LinkRig {
    WriteRig() : LinkRig(devsim::makeGenericModel("Sokira V2.00")) {
        usbLink->registerModel(16, {[this](const char* t, int n) {
                                        const QByteArray l(t, n);
                                        if (l.startsWith("DSC_OK") || l.startsWith("icfgws:ok"))
                                            usbLink->sendNextWriteBlock();
                                        if (l.startsWith("Irasem Sekmingai") || l.startsWith("icfgwe:ok"))
                                            usbLink->writeCompleted();
                                    },
                                    [] { return true; },
                                    [this](std::uint8_t* area, std::size_t cap) {
                                        std::memcpy(area, image.constData(), std::min<std::size_t>(cap, image.size()));
                                        return int(image.size());
                                    },
                                    {}});
        step(3);
        settle();
        rec().ConfigPresent = 1;
    }
    QByteArray image = bytes(100);
};

} // namespace

TEST(WriteEncoding, HexLinesMatchXxdAndEndWithWriteiapbuf) {
    if (!usbtest::haveXxd()) GTEST_SKIP() << "xxd not installed";
    for (int size : {1, 16, 100, 1024, 20480}) {
        const QByteArray image = bytes(size);
        const auto lines = usb::encodeHexLines(u8(image), size);
        const auto hex = usbtest::xxdLines(image, 16);
        ASSERT_EQ(lines.size(), hex.size() + 1) << size;
        for (int i = 0; i < hex.size(); ++i) {
            const int count = std::min(16, size - 16 * i);
            EXPECT_EQ(lines[i], "PFW:" + QByteArray::number(16 * i) + ">" + QByteArray::number(count) + "<" + hex[i] +
                                    "\r");
            EXPECT_LE(lines[i].size(), usb::kMaxSentPayload) << "one report per line";
        }
        EXPECT_EQ(lines.last(), "writeiapbuf\r");
    }
    // 100 bytes: six runs of 16 and one of 4.
    EXPECT_EQ(usb::encodeHexLines(u8(bytes(100)), 100).size(), 8);
}

struct BlockCase {
    std::vector<std::pair<int, std::uint8_t>> set; // byte index, value
    int size;
    QList<int> blocks;
};
const BlockCase kBlocks[] = {
    {{}, 70, {32, 32, 6}},
    {{{31, 0xF5}}, 70, {31, 32, 7}},             // the 32nd byte starts an escape pair: 31
    {{{30, 0xF5}, {31, 0xF5}}, 70, {32, 32, 6}}, // 31st is 0xF5 too: the pair is whole
    {{{63, 0xF5}}, 70, {32, 31, 7}},             // counted within each block
    {{{19, 0xF5}}, 20, {20}},
    // The pairs are found from the start: F5 F5 | F5 F6 across byte 32 is two whole pairs.
    {{{29, 0xF5}, {30, 0xF5}, {31, 0xF5}, {32, 0xF6}}, 70, {31, 32, 7}},
    {{{29, 0xF5}, {30, 0xF5}, {31, 0xF5}, {32, 0xF5}}, 70, {31, 32, 7}},
    {{{28, 0xF5}, {29, 0xF5}, {30, 0xF5}, {31, 0xF5}}, 70, {32, 32, 6}},
    {{{30, 0xF5}, {31, 0xF6}}, 70, {32, 32, 6}},
    {{{0, 0xF5}, {1, 0xF5}, {2, 0xF5}, {3, 0xF5}, {31, 0xF5}, {32, 0xF6}}, 40, {31, 9}},
};

TEST(WriteEncoding, BlocksNeverSplitAnEscapePair) {
    for (const auto& c : kBlocks) {
        QByteArray image(c.size, '\x11');
        for (auto [i, v] : c.set) image[i] = char(v);
        EXPECT_EQ(usb::blockSizes(u8(image), c.size), c.blocks);
    }
}

TEST(WriteEncoding, DscAndIcfgLinesCarryRawBytes) {
    QByteArray image = bytes(40);
    image[31] = char(0xF5);
    const auto dsc = usb::encodeWrite(u8(image), 40, usb::kDscBlocks);
    ASSERT_EQ(dsc.size(), 4);
    EXPECT_EQ(dsc[0], "DSC_START\r");
    EXPECT_EQ(dsc[1], "DSC:31:" + image.left(31) + "\r");
    EXPECT_EQ(dsc[2], "DSC:9:" + image.mid(31) + "\r");
    EXPECT_EQ(dsc[3], "writeiapbuf\r");
    const auto icfg = usb::encodeWrite(u8(image), 40, usb::kIcfgBlocks);
    EXPECT_EQ(icfg.first(), "icfgws\r");
    EXPECT_EQ(icfg[1], "icfgwa:31:" + image.left(31) + "\r");
    EXPECT_EQ(icfg.last(), "icfgwe\r");
    EXPECT_TRUE(usb::encodeWrite(u8(image), 0, usb::kHexLines).isEmpty());
}

TEST(WritePacing, HexLinesGoOutOnePer18MsThenTheWatchdogWaits) {
    WriteRig rig;
    rig.link->device().clearReceived();
    rig.usbLink->WriteSettingsToDevice();
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WritingSettings));
    EXPECT_EQ(rig.rec().ProgressMax, 8);
    EXPECT_EQ(rig.usbLink->FlagReadOrWrite, usb::kActWrite);
    // Nothing before the first 18 ms, then one line per 18 ms.
    rig.timers->advance(17);
    EXPECT_EQ(rig.usbLink->writeBuffer.size(), 8);
    rig.timers->advance(1);
    EXPECT_EQ(rig.usbLink->writeBuffer.size(), 7);
    rig.timers->advance(18 * 6);
    EXPECT_EQ(rig.usbLink->writeBuffer.size(), 1);
    EXPECT_FALSE(rig.active(TimerId::WritePacing));
    rig.timers->advance(18);
    EXPECT_TRUE(rig.usbLink->writeBuffer.empty());
    EXPECT_TRUE(rig.active(TimerId::WritePacing));
    EXPECT_EQ(rig.interval(TimerId::WritePacing), 10000);
    EXPECT_EQ(rig.rec().ProgressValue, 8);
    rig.settle();
    EXPECT_EQ(rig.device().image, rig.image);
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteOk));
    EXPECT_FALSE(rig.active(TimerId::WritePacing));
    EXPECT_EQ(rig.host.valueChangeAuto, 3);
}

TEST(WritePacing, LongWriteWaitsTwoMinutesAfterTheLastLine) {
    WriteRig rig;
    rig.usbLink->WriteSettingsToHID(100);
    rig.rec().LongWrite = 1;
    rig.timers->advance(18 * 8);
    EXPECT_EQ(rig.interval(TimerId::WritePacing), 120000);
}

TEST(WritePacing, AFailedSendDropsTheQueueAndPostsWriteError) {
    WriteRig rig;
    rig.usbLink->WriteSettingsToDevice();
    rig.link->sim->unplug();
    rig.step(2); // the transport notices: no device
    rig.rec().ConnState = 1;
    rig.usbLink->writeBuffer = {"PFW:0>1<00\r"};
    rig.usbLink->WriteHidTimer_Tick();
    EXPECT_TRUE(rig.usbLink->writeBuffer.empty());
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteError));
}

TEST(WriteBlocks, EachBlockWaitsForTheAcknowledgement) {
    for (int protocol : {usb::kDscBlocks, usb::kIcfgBlocks}) {
        WriteRig rig;
        rig.rec().WriteProtocol = protocol;
        rig.image = bytes(100);
        rig.image[31] = char(0xF5);
        rig.link->device().clearReceived();
        rig.usbLink->WriteSettingsToDevice();
        // The first line goes at once, the next only after the device's answer.
        EXPECT_EQ(rig.interval(TimerId::WritePacing), 3000);
        EXPECT_EQ(rig.usbLink->writeBuffer.size(), 5);
        rig.settle();
        EXPECT_EQ(rig.device().image, rig.image) << protocol;
        EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteOk));
        const QList<QByteArray> cmds = rig.commands();
        ASSERT_EQ(cmds.size(), 6);
        EXPECT_EQ(cmds[1], (protocol == usb::kDscBlocks ? "DSC:31:" : "icfgwa:31:") + rig.image.left(31));
    }
}

TEST(WriteEntry, RefusesWithoutConfigurationOrImage) {
    WriteRig rig;
    rig.rec().ConfigPresent = 0;
    rig.usbLink->WriteSettingsToDevice();
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteWarning));
    EXPECT_EQ(rig.host.messages.last().text, "Unable to write data.");
    rig.rec().ConfigPresent = 1;
    rig.image.clear();
    rig.usbLink->WriteSettingsToDevice();
    EXPECT_EQ(rig.host.messages.last().text, "Unable to write data.: Corrupted configuration.");
    rig.rec().WriteProtocol = usb::kDscBlocks;
    rig.usbLink->WriteSettingsToDevice();
    EXPECT_EQ(rig.host.messages.last().text, "No modifications is detected.");
    EXPECT_EQ(rig.count("writeiapbuf"), 0);
}

TEST(WriteEntry, WithoutTheDeviceOnlyTheNotConnectedMessage) {
    WriteRig rig;
    rig.link->sim->unplug();
    rig.step(3);
    rig.host.messages.clear();
    rig.usbLink->WriteSettingsToDevice();
    ASSERT_EQ(rig.host.messages.size(), 1);
    EXPECT_EQ(rig.host.messages[0].text, "Comunication with Board Not Set! Check connection.");
}
