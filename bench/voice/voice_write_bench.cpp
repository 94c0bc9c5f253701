// The voice write users wait for: a 6,004-byte Talvane message written into the simulated
// panel's flash on the real UI timers, from the first line to the header read back, compared
// with the pacing the protocol imposes (1200 ms before the second line, then 23 ms between the
// 374 others): "overhead_pct" is what the tool adds on top, the CPU time what it spends.
#include "devsim/models/talvane_model.h"
#include "devsim/sim_device.h"
#include "features/voice/audio_center.h"
#include "features/voice/voice_codec.h"
#include "features/voice/wav_file.h"
#include "link/usb/link_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cmath>

namespace {

// Lines go to the simulator; its answers come back on the next turn of the event loop, as the
// USB link's line assembly hands them in.
struct SimHost final : voice::AudioCenterHost {
    devsim::SimDevice device{devsim::createSimModel("talvane")};
    voice::AudioCenter* center = nullptr;
    int lastState = 0;
    bool send(const QByteArray& line) override {
        device.receive(line);
        QTimer::singleShot(0, [this] {
            while (auto a = device.takeAnswer(0)) center->AudioParser(*a);
        });
        return true;
    }
    void postState(int s) override { lastState = s; }
    void progress(int, int) override {}
    void setBusy(bool) override {}
    void notice(voice::VoiceNotice, const QString&) override {}
    void errorLog(const QString&) override {}
    void showRow(int, voice::RowDisplay, voice::RowStatus, const QString&) override {}
    void renewAudioList(int, int) override {}
    int letAudioToDelete(int) override { return 1; }
    bool remoteCheckAudio() override { return false; }
    bool remoteGetAudio(int, int) override { return false; }
    bool remoteWriteAudio(const QByteArray&, int) override { return false; }
    bool remoteDeleteAudio(int) override { return false; }
};

void BM_VoiceWritePacing(benchmark::State& state) {
    usb::QtTimerFactory timers;
    SimHost host;
    voice::AudioCenter center(14, 0, host, timers);
    host.center = &center;
    QByteArray samples(52000, '\0');
    for (int i = 0; i < samples.size(); ++i) samples[i] = char(128 + int(90 * std::sin(i * 0.35)));
    const QByteArray file = voice::encodeVoice(samples, voice::wavGain(samples), voice::SlotKind::TalvaneMessage);
    if (file.size() != 6004) {
        state.SkipWithError("not a full message");
        return;
    }
    const double imposedMs = 1200 + 374 * 23.0;
    double totalMs = 0;
    for (auto _ : state) {
        center.setPcFile(1, file, QStringLiteral("bench.wav"));
        host.lastState = 0;
        QElapsedTimer t;
        t.start();
        center.WriteAudioToDevice(1);
        // Waits for events rather than polling, so the CPU time is the tool's own; the guard
        // ends a write that never completes.
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(int(imposedMs * 3));
        while (host.lastState != 47 && host.lastState != 49 && guard.isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (host.lastState != 47) {
            state.SkipWithError("write not confirmed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    const double meanMs = totalMs / double(state.iterations());
    state.counters["imposed_ms"] = imposedMs;
    state.counters["overhead_pct"] = (meanMs / imposedMs - 1.0) * 100.0;
}
BENCHMARK(BM_VoiceWritePacing)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
