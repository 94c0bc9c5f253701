// The voice slots of the simulated Talvane: the transfers' lines go to the simulator and its
// answers come back as the panel sends them (CR before the LF), on the fake clock.
#include "core/clock.h"
#include "devsim/models/talvane_model.h"
#include "devsim/sim_device.h"
#include "features/voice/audio_center.h"
#include "features/voice/voice_codec.h"
#include "link/usb/link_timer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using voice::RowDisplay;

struct SimHost final : voice::AudioCenterHost {
    FakeClock& clock;
    devsim::SimDevice& device;
    SimHost(FakeClock& c, devsim::SimDevice& d) : clock(c), device(d) {}
    std::vector<int> states;
    std::map<int, RowDisplay> shown;
    std::vector<std::pair<int, int>> trackList;
    bool busy = false;
    int lines = 0;
    bool send(const QByteArray& line) override {
        device.now = clock.nowMs();
        device.receive(line);
        ++lines;
        return true;
    }
    void postState(int s) override { states.push_back(s); }
    void progress(int, int) override {}
    void setBusy(bool b) override { busy = b; }
    void notice(voice::VoiceNotice, const QString&) override {}
    void errorLog(const QString&) override {}
    void showRow(int p, RowDisplay d, voice::RowStatus, const QString&) override { shown[p] = d; }
    void renewAudioList(int present, int index) override { trackList.emplace_back(present, index); }
    int letAudioToDelete(int) override { return 1; }
    bool remoteCheckAudio() override { return false; }
    bool remoteGetAudio(int, int) override { return false; }
    bool remoteWriteAudio(const QByteArray&, int) override { return false; }
    bool remoteDeleteAudio(int) override { return false; }
};

struct TalvaneSim {
    FakeClock clock;
    usb::FakeTimerHub timers{clock};
    devsim::SimDevice device{devsim::createSimModel("talvane")};
    SimHost host{clock, device};
    voice::AudioCenter center{14, 0, host, timers};
    devsim::VoiceFlash& flash() { return dynamic_cast<devsim::TalvaneModel&>(device.model()).voiceFlash; }
    // Time passes 1 ms at a time; each answer due reaches the window as a line of the parser.
    void run(int ms) {
        for (int i = 0; i <= ms; ++i) {
            while (auto a = device.takeAnswer(clock.nowMs())) center.AudioParser(*a);
            if (i < ms) timers.advance(1);
        }
    }
};

TEST(VoiceFlashSim, WriteReadListReadBackAndDeleteMessageOne) {
    TalvaneSim sim;
    sim.center.setIntroVisible(false);
    const QByteArray file = voice::encodeVoice(QByteArray(52000, char(100)), 300, voice::SlotKind::TalvaneMessage);
    sim.center.setPcFile(1, file, "/tmp/hello.wav");
    sim.center.WriteAudioToDevice(1);
    sim.run(1200 + 374 * 23 + 10);
    EXPECT_EQ(sim.host.lines, 376 + 1);  // the lines and the header read-back
    EXPECT_EQ(sim.host.states.back(), 47);
    EXPECT_EQ(sim.flash().read(32768, 6004), file);
    EXPECT_EQ(sim.flash().completedWrites, (QList<QPair<int, int>>{{32768, 6004}}));
    EXPECT_FALSE(sim.host.busy);

    // The list read back: message 1 holds 6,004 bytes, the others are erased.
    sim.center.RequestExistingFilesList(0);
    sim.run(10);
    EXPECT_EQ(sim.host.states.back(), 4);
    EXPECT_EQ(sim.host.shown[1], RowDisplay::UploadDelete);
    EXPECT_EQ(sim.center.row(1).fileSize, 6004);
    for (int p = 2; p <= 16; ++p) EXPECT_EQ(sim.host.shown[p], RowDisplay::NoFile) << p;

    // The file itself in the simulator's chunks.
    sim.center.row(1).voiceFile.clear();
    sim.center.ReadAudioFromDevice(1);
    sim.run(10);
    EXPECT_EQ(sim.host.states.back(), 44);
    EXPECT_EQ(sim.center.row(1).voiceFile, file);
    EXPECT_EQ(sim.host.shown[1], RowDisplay::ListenDelete);

    sim.center.DeleteAudioFile(1);
    sim.run(10);
    EXPECT_EQ(sim.host.states.back(), 48);
    EXPECT_EQ(sim.flash().read(32768, 3), QByteArray::fromHex("FFFF00"));
    EXPECT_EQ(sim.host.trackList.back(), (std::pair<int, int>{0, 0}));
    sim.center.RequestExistingFilesList(1);
    sim.run(10);
    EXPECT_EQ(sim.host.shown[1], RowDisplay::NoFile);
}

// A panel that does not answer the check of message 3: text 17 on it, the check goes on with 4.
TEST(VoiceFlashSim, SilentSlotCheckMovesOn) {
    TalvaneSim sim;
    sim.center.setIntroVisible(false);
    sim.flash().silentAddresses = {44776};  // message 3
    sim.center.RequestExistingFilesList(0);
    sim.run(0);
    EXPECT_EQ(sim.device.receivedCommands().back(), "getflash:44776,4");
    sim.run(2000);
    EXPECT_EQ(sim.host.shown[3], RowDisplay::Hidden);
    EXPECT_EQ(sim.host.shown[4], RowDisplay::NoFile);  // message 4 was checked
    EXPECT_EQ(sim.host.states.back(), 4);
    sim.flash().silentAddresses.clear();
    sim.center.RequestExistingFilesList(3);
    sim.run(10);
    EXPECT_EQ(sim.host.shown[3], RowDisplay::NoFile);
}

} // namespace
