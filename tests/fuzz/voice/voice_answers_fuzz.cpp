// Any lines as the device's answers to a voice row that reads a file, checks its header or waits
// for a write's answer: no crash, a row's file never larger than its slot, modes within 0..4.
#include "features/voice/audio_center.h"
#include "link/usb/link_timer.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Host final : voice::AudioCenterHost {
    bool send(const QByteArray&) override { return true; }
    void postState(int) override {}
    void progress(int, int) override {}
    void setBusy(bool) override {}
    void notice(voice::VoiceNotice, const QString&) override {}
    void errorLog(const QString&) override {}
    void showRow(int, voice::RowDisplay, voice::RowStatus, const QString&) override {}
    void renewAudioList(int, int) override {}
    int letAudioToDelete(int) override { return 1; }
    bool remoteCheckAudio() override { return true; }
    bool remoteGetAudio(int, int) override { return true; }
    bool remoteWriteAudio(const QByteArray&, int) override { return true; }
    bool remoteDeleteAudio(int) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    FakeClock clock;
    usb::FakeTimerHub timers(clock);
    Host host;
    voice::AudioCenter center(data[0] & 1 ? 14 : 9, 0, host, timers);
    switch (data[0] % 3) {
    case 0:
        center.row(1).fileSize = 1 + data[0] * 37;
        center.ReadAudioFromDevice(1);
        break;
    case 1: center.RequestExistingFilesList(0); break;
    default:
        center.setPcFile(2, QByteArray(84, char(data[0])), "x.wav");
        center.WriteAudioToDevice(2);
        break;
    }
    for (const QByteArray& line : bytes.split('\n')) {
        center.AudioParser(line + "\n");
        timers.advance(line.size());
    }
    center.RemoteUpdateAudioList(bytes);
    center.RemoteUploadAudioData(bytes.size() % 2, int(bytes.size()) * 97 - 300, bytes);
    for (int p = 0; p < center.rowCount(); ++p) {
        const voice::AudioRow& r = center.row(p);
        if (r.AudioIsActive < 0 || r.AudioIsActive > 4) std::abort();
        if (r.voiceFile.size() > voice::kVoiceAreaBytes) std::abort();
    }
    return 0;
}
