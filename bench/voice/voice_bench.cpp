// The voice codec on the largest slot (the Talvane intro message, 1000 frames of 20 bytes):
// - BM_Encode1000Frames: 20 s of 8-bit samples to the voice file, CPU time per file.
// - BM_Decode1000Frames: that voice file back to 8-bit samples.
#include "features/voice/voice_codec.h"
#include "features/voice/wav_file.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cmath>

namespace {

QByteArray tone(int samples) {
    QByteArray s;
    s.reserve(samples);
    for (int i = 0; i < samples; ++i) s.append(char(128 + int(90 * std::sin(i * 0.35))));
    return s;
}

void BM_Encode1000Frames(benchmark::State& state) {
    const QByteArray samples = tone(21 * 8000);
    const int gain = voice::wavGain(samples);
    for (auto _ : state) {
        const QByteArray file = voice::encodeVoice(samples, gain, voice::SlotKind::TalvaneIntro);
        if (file.size() != 20004) state.SkipWithError("not 1000 frames");
        benchmark::DoNotOptimize(file.constData());
    }
}
BENCHMARK(BM_Encode1000Frames)->Unit(benchmark::kMillisecond);

void BM_Decode1000Frames(benchmark::State& state) {
    const QByteArray samples = tone(21 * 8000);
    const QByteArray file = voice::encodeVoice(samples, voice::wavGain(samples), voice::SlotKind::TalvaneIntro);
    for (auto _ : state) {
        const QByteArray out = voice::decodeVoice(file, voice::SlotKind::TalvaneIntro);
        if (out.size() != 160000) state.SkipWithError("not 1000 frames");
        benchmark::DoNotOptimize(out.constData());
    }
}
BENCHMARK(BM_Decode1000Frames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
