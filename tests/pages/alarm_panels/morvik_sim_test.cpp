// The Morvik parser and layouts against the simulated panel, through the real HID transport and
// USB link (identification, dispatch, handshake, dump reader, write encoding).
#include "devsim/models/morvik_model.h"
#include "fake_panel.h"
#include "pages/alarm_panels/morvik_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureMAIN_Morvik;

QByteArrayList startingWith(const QList<QByteArray>& lines, const char* prefix) {
    QByteArrayList out;
    for (const auto& l : lines)
        if (l.startsWith(prefix)) out << l;
    return out;
}

std::span<const std::uint8_t> bytes(const QByteArray& a) {
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())};
}

struct Model {
    const char* name;
    int tableLayout;
    int layoutIndex;
    int audio;
};

class MorvikSim {
public:
    PanelRig rig;
    explicit MorvikSim(const char* model, int tableLayout) : rig(devsim::createSimModel(model)) {
        std::memset(rig.main.get(), 0x33, sizeof(M));
        // A device keeps no bytes outside its fields: clear the gaps of the simulator's image.
        auto scratch = std::make_unique<M>();
        QByteArray& img = device().image;
        morvikImageToMain(tableLayout, bytes(img), *scratch);
        morvikMainToImage(tableLayout, *scratch, std::span(reinterpret_cast<std::uint8_t*>(img.data()), std::size_t(img.size())));
        rig.step(5);
        device().clearReceived();
    }
    devsim::SimDevice& device() { return rig.device(); }
    devsim::MorvikModel& model() { return static_cast<devsim::MorvikModel&>(device().model()); }
    DevicePageRecord& rec() { return rig.rec(); }
    void read() {
        ASSERT_TRUE(rig.link->ReadSettingsFromDevice());
        rig.runUntil([&] {
            return rec().ConfigPresent || rec().PageState == toInt(PageStateCode::ReadError) ||
                   !rig.usbHost.prompts.isEmpty();
        });
        rig.step(300);
    }
    std::unique_ptr<M> expectedMain(int tableLayout) {
        auto m = std::make_unique<M>();
        std::memset(m.get(), 0x33, sizeof(M));
        morvikImageToMain(tableLayout, bytes(device().image), *m);
        return m;
    }
};

class MorvikSimTest : public ::testing::TestWithParam<Model> {};

TEST_P(MorvikSimTest, FullReadFillsMainAndAnUnchangedWriteKeepsTheDeviceImage) {
    const Model m = GetParam();
    MorvikSim s(m.name, m.tableLayout);
    s.read();
    ASSERT_EQ(s.rec().ConfigPresent, 1) << m.name;
    EXPECT_EQ(s.rec().DeviceCode, 7);
    EXPECT_EQ(s.rec().LayoutIndex, m.layoutIndex);
    EXPECT_EQ(s.rec().AudioVariant, m.audio);
    EXPECT_EQ(std::memcmp(s.rig.main.get(), s.expectedMain(m.tableLayout).get(), sizeof(M)), 0) << m.name;
    EXPECT_TRUE(s.device().receivedCommands().contains("getlanguage"));

    const QByteArray original = s.device().image;
    const std::size_t size = ConfigToDataBufMorvik(s.rig.ctx, s.rec().LayoutIndex, 0);
    ASSERT_EQ(int(size), original.size());
    s.rig.link->FlagReadOrWrite = usb::kActWrite;
    ASSERT_TRUE(s.rig.link->WriteSettingsToHID(int(size)));
    s.rig.runUntil([&] { return s.rec().PageState == toInt(PageStateCode::WriteOk); }, 60000);
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::WriteOk));
    EXPECT_EQ(s.device().writesCommitted, 1);
    EXPECT_EQ(s.device().image, original) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, MorvikSimTest,
                         ::testing::Values(Model{"morvik", 18, 18, 0}, Model{"morvik-17.11b", 14, 14, 0},
                                           Model{"morvik-audio", kMorvikAudioLayout, 7, 1}),
                         [](const auto& info) { return std::to_string(info.param.tableLayout); });

TEST(MorvikSimFailures, WrongPasswordEndsInThePrompt) {
    MorvikSim s("morvik", 18);
    s.device().requirePassword = true;
    s.device().configPassword = "9876";
    s.device().setFailure(devsim::Failure::WrongPassword);
    s.read();
    ASSERT_EQ(s.rig.usbHost.prompts.size(), 1);
    EXPECT_EQ(startingWith(s.device().receivedCommands(), "cfgpsw:").size(), 1);  // one automatic answer
    s.rig.link->AnswerToHIDPasswordRequest("", "");
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::Abandoned));
    EXPECT_EQ(s.rec().ConfigPresent, 0);
}

TEST(MorvikSimFailures, RightPasswordAfterThePromptReadsAndIsRemembered) {
    MorvikSim s("morvik", 18);
    s.device().requirePassword = true;
    s.device().configPassword = "9876";
    s.read();
    ASSERT_EQ(s.rig.usbHost.prompts.size(), 1);
    s.rig.link->passwordPromptContinue("9876", "");
    s.rig.runUntil([&] { return s.rec().ConfigPresent == 1; });
    EXPECT_EQ(s.rec().ConfigPresent, 1);
    EXPECT_EQ(s.rig.link->FirstPassHID, "9876");
}

TEST(MorvikSimFailures, ArmedPanelIsDisarmedThenRead) {
    MorvikSim s("morvik", 18);
    s.model().armedMask = 5;
    s.model().disarmCode = "2580";
    s.rig.usbHost.yesNoAnswer = true;
    s.rig.host.passwordAnswers = {PasswordAnswer{"2580", ""}};
    s.read();
    s.rig.runUntil([&] { return s.rec().ConfigPresent == 1; });
    EXPECT_EQ(s.rec().ConfigPresent, 1);
    EXPECT_EQ(s.model().armedMask, 0);
    EXPECT_EQ(startingWith(s.device().receivedCommands(), "disarm:"), (QByteArrayList{"disarm:25801", "disarm:25803"}));
    EXPECT_EQ(s.rec().ReshowAfterRead, 1);
}

TEST(MorvikSimFailures, LostChunkIsReadThreeTimesThenFails) {
    MorvikSim s("morvik", 18);
    s.device().setFailure(devsim::Failure::LostChunk);
    s.read();
    s.rig.runUntil([&] { return s.rec().PageState == toInt(PageStateCode::ReadError); });
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::ReadError));
    EXPECT_EQ(startingWith(s.device().receivedCommands(), "getdatadump").size(), 3);
    EXPECT_EQ(s.rec().ConfigPresent, 0);
}

TEST(MorvikSimFailures, RefusedWriteEndsAsWriteError) {
    MorvikSim s("morvik", 18);
    s.read();
    ASSERT_EQ(s.rec().ConfigPresent, 1);
    s.model().refuseWrites = true;
    const std::size_t size = ConfigToDataBufMorvik(s.rig.ctx, s.rec().LayoutIndex, 0);
    s.rig.link->FlagReadOrWrite = usb::kActWrite;
    ASSERT_TRUE(s.rig.link->WriteSettingsToHID(int(size)));
    s.rig.runUntil([&] { return s.rec().PageState == toInt(PageStateCode::WriteError); }, 60000);
    EXPECT_EQ(s.rec().PageState, toInt(PageStateCode::WriteError));
    EXPECT_EQ(s.device().writesCommitted, 0);
}

} // namespace
