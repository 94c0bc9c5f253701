// A Korvin 540-byte write in real time (Qt timers), compared with the pacing the protocol imposes
// (34 "PFW:" lines x 18 ms): "overhead_pct" is what the window adds on top.
#include "pages/device_windows/korvin_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include "bench_main.h"

namespace {

void BM_KorvinWrite540Pacing(benchmark::State& state) {
    usb::QtTimerFactory timers;
    KorvinHarness h("korvin");
    // The logic on real timers: a window of its own with the harness's simulator and view.
    KorvinEnv env;
    env.connection = 0;
    env.buffer = h.buffer.get();
    env.host = &h.host;
    env.timers = &timers;
    env.send = [&h](const QByteArray& line) {
        h.device.receive(line);
        return true;
    };
    env.writeDelay = [] { return 18; };
    KorvinManagement k(env, h.view);
    k.ParseHIDMessage("Korvin 2.0.3\n");
    while (auto a = h.device.takeAnswer(0)) k.ParseHIDMessage(*a);
    if (h.buffer->records[0].ConfigPresent != 1) {
        state.SkipWithError("the read did not complete");
        return;
    }
    const double paced = 34 * 18.0;
    double total = 0;
    for (auto _ : state) {
        const int before = h.device.writesCommitted;
        QElapsedTimer t;
        t.start();
        k.StartWritingDevConfig();
        while (h.device.writesCommitted == before && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            while (auto a = h.device.takeAnswer(0)) k.ParseHIDMessage(*a);
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["paced_ms"] = paced;
    state.counters["overhead_pct"] = (total / double(state.iterations()) - paced) / paced * 100.0;
}
BENCHMARK(BM_KorvinWrite540Pacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
