// The Morvik parser and layouts against the simulated panel, through the real HID transport.
#include "devsim/models/morvik_model.h"
#include "fake_panel.h"
#include "link/usb/usb_test_support.h"
#include "pages/alarm_panels/alarm_panel_parser.h"
#include "pages/alarm_panels/morvik_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureMAIN_Morvik;

class HidSender : public UsbLineSender {
public:
    explicit HidSender(usb::HIDControl& hid) : hid_(hid) {}
    bool WriteToHid(const QByteArray& line) override { return hid_.WriteToHid(line) == 1; }

private:
    usb::HIDControl& hid_;
};

QByteArrayList startingWith(const QList<QByteArray>& lines, const char* prefix) {
    QByteArrayList out;
    for (const auto& l : lines)
        if (l.startsWith(prefix)) out << l;
    return out;
}

// "PFW:" start ">" count "<" hex lines for an image, 16 bytes per line, then "writeiapbuf".
QByteArrayList pfwLines(const std::uint8_t* image, int size) {
    QByteArrayList out;
    for (int start = 0; start < size; start += 16) {
        const int n = std::min(16, size - start);
        out << "PFW:" + QByteArray::number(start) + ">" + QByteArray::number(n) + "<" +
                   QByteArray(reinterpret_cast<const char*>(image + start), n).toHex().toUpper() + "\r";
    }
    out << "writeiapbuf\r";
    return out;
}

struct Model {
    const char* name;
    int tableLayout;
    int layoutIndex;
    int audio;
};

class MorvikSimTest : public ::testing::TestWithParam<Model> {
protected:
    usbtest::ProgramFolder folder;
    std::unique_ptr<usbtest::SimLink> link;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    FakePanelView view;
    std::unique_ptr<HidSender> sender;
    std::unique_ptr<ClockPanelTimers> timers;
    UsbCommandState state;
    std::unique_ptr<AlarmPanelParser> parser;
    DevicePageRecord& rec = buf->records[0];

    void start(const char* modelName, int tableLayout) {
        buf->reset();
        std::memset(main.get(), 0x33, sizeof(M));
        link = std::make_unique<usbtest::SimLink>(devsim::createSimModel(modelName));
        sender = std::make_unique<HidSender>(*link->hid);
        timers = std::make_unique<ClockPanelTimers>(link->clock);
        parser = std::make_unique<AlarmPanelParser>(*buf, ctx, host, view, *sender, *timers, state,
                                                    usb::FactoryPasswords{"1111", "123456", "2222", "654321"});
        QObject::connect(link->hid.get(), &usb::HIDControl::MsgReceived,
                         [this](const QByteArray& l) { parser->HidDataParserMorvik(l); });
        // A device keeps no bytes outside its fields: clear the gaps of the simulator's image.
        auto scratch = std::make_unique<M>();
        QByteArray& img = device().image;
        morvikImageToMain(tableLayout, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())), *scratch);
        morvikMainToImage(tableLayout, *scratch, std::span(reinterpret_cast<std::uint8_t*>(img.data()), std::size_t(img.size())));
        link->step(5);
        rec.DeviceCode = 7;
        rec.ConnState = 1;
        rec.ReadPurpose = 1;
    }
    devsim::SimDevice& device() { return link->device(); }
    devsim::MorvikModel& model() { return static_cast<devsim::MorvikModel&>(device().model()); }
    void runUntil(const std::function<bool()>& done, int steps = 20000) {
        for (int i = 0; i < steps && !done(); ++i) link->step();
    }
    void read() {
        state.FlagReadOrWrite = 1;
        ASSERT_TRUE(sender->WriteToHid("getvertion\r"));
        runUntil([&] { return rec.StateChanged && (rec.ConfigPresent || rec.PageState == 20 || !host.prompts.empty()); });
        link->step(200);
    }
    // MAIN as the simulator's image says, from the same starting values.
    std::unique_ptr<M> expectedMain(int tableLayout) {
        auto m = std::make_unique<M>();
        std::memset(m.get(), 0x33, sizeof(M));
        const QByteArray& img = device().image;
        morvikImageToMain(tableLayout, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())), *m);
        return m;
    }
};

TEST_P(MorvikSimTest, FullReadFillsMainAndAnUnchangedWriteKeepsTheDeviceImage) {
    const Model m = GetParam();
    start(m.name, m.tableLayout);
    read();
    ASSERT_EQ(rec.ConfigPresent, 1) << m.name;
    EXPECT_EQ(rec.LayoutIndex, m.layoutIndex);
    EXPECT_EQ(rec.AudioVariant, m.audio);
    EXPECT_EQ(std::memcmp(main.get(), expectedMain(m.tableLayout).get(), sizeof(M)), 0) << m.name;
    EXPECT_TRUE(device().receivedCommands().contains("getlanguage"));

    const QByteArray original = device().image;
    const std::size_t size = ConfigToDataBufMorvik(ctx, rec.LayoutIndex, 0);
    ASSERT_EQ(int(size), original.size());
    state.FlagReadOrWrite = 3;
    for (const auto& line : pfwLines(buf->TransmitArea, int(size))) ASSERT_TRUE(sender->WriteToHid(line));
    runUntil([&] { return rec.PageState == toInt(PageStateCode::WriteOk); });
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteOk));
    EXPECT_EQ(device().writesCommitted, 1);
    EXPECT_EQ(device().image, original) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, MorvikSimTest,
                         ::testing::Values(Model{"morvik", 18, 18, 0}, Model{"morvik-17.11b", 14, 14, 0},
                                           Model{"morvik-audio", kMorvikAudioLayout, 7, 1}),
                         [](const auto& info) { return std::to_string(info.param.tableLayout); });

class MorvikSimFailures : public MorvikSimTest {};

TEST_F(MorvikSimFailures, WrongPasswordEndsInThePrompt) {
    start("morvik", 18);
    device().requirePassword = true;
    device().configPassword = "9876";
    device().setFailure(devsim::Failure::WrongPassword);
    read();
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_TRUE(host.prompts[0].triesLine.startsWith("Remaining Attempts: "));
    EXPECT_EQ(startingWith(device().receivedCommands(), "cfgpsw:").size(), 1);  // one automatic answer
    host.pendingPrompt(std::nullopt);
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::Abandoned));
    EXPECT_EQ(rec.ConfigPresent, 0);
    EXPECT_TRUE(state.FirstPassHID.isEmpty());
}

TEST_F(MorvikSimFailures, RightPasswordAfterThePromptReads) {
    start("morvik", 18);
    device().requirePassword = true;
    device().configPassword = "9876";
    read();
    ASSERT_EQ(host.prompts.size(), 1u);
    host.pendingPrompt(PasswordAnswer{"9876", ""});
    runUntil([&] { return rec.ConfigPresent == 1; });
    EXPECT_EQ(rec.ConfigPresent, 1);
    EXPECT_EQ(state.FirstPassHID, "9876");
}

TEST_F(MorvikSimFailures, ArmedPanelIsDisarmedThenRead) {
    start("morvik", 18);
    model().armedMask = 5;
    model().disarmCode = "2580";
    host.yesNoAnswers = {true};
    host.passwordAnswers = {PasswordAnswer{"2580", ""}};
    read();
    runUntil([&] { return rec.ConfigPresent == 1; });
    EXPECT_EQ(rec.ConfigPresent, 1);
    EXPECT_EQ(model().armedMask, 0);
    const QByteArrayList disarms = startingWith(device().receivedCommands(), "disarm:");
    EXPECT_EQ(disarms, (QByteArrayList{"disarm:25801", "disarm:25803"}));
    EXPECT_EQ(rec.ReshowAfterRead, 1);
}

TEST_F(MorvikSimFailures, LostChunkIsReadThreeTimesThenFails) {
    start("morvik", 18);
    device().setFailure(devsim::Failure::LostChunk);
    read();
    runUntil([&] { return rec.PageState == toInt(PageStateCode::ReadError); });
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(startingWith(device().receivedCommands(), "getdatadump").size(), 3);
    EXPECT_TRUE(host.shownText("Config structure is corrupted"));
    EXPECT_EQ(rec.ConfigPresent, 0);
}

TEST_F(MorvikSimFailures, RefusedWriteEndsAsWriteError) {
    start("morvik", 18);
    read();
    model().refuseWrites = true;
    const std::size_t size = ConfigToDataBufMorvik(ctx, rec.LayoutIndex, 0);
    for (const auto& line : pfwLines(buf->TransmitArea, int(size))) sender->WriteToHid(line);
    runUntil([&] { return rec.PageState == toInt(PageStateCode::WriteError); });
    EXPECT_EQ(rec.PageState, toInt(PageStateCode::WriteError));
    EXPECT_EQ(device().writesCommitted, 0);
}

} // namespace
