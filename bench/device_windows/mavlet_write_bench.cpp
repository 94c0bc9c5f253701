// A Mavlet 988-byte write (layout 4) in real time (Qt timers), compared with the pacing the
// protocol imposes (62 "PFW:" lines x 18 ms): "overhead_pct" is what the window adds on top. The
// loop sleeps between timer events, so the CPU column is what the window and simulator spend.
#include "pages/device_windows/mavlet_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include "bench_main.h"

namespace {

void BM_MavletWrite988Pacing(benchmark::State& state) {
    usb::QtTimerFactory timers;
    MavletHarness h("mavlet");
    h.model().announceStart = false;
    // The logic on real timers: a window of its own with the harness's simulator and view.
    DevWindowEnv env;
    env.buffer = h.buffer.get();
    env.host = &h.host;
    env.timers = &timers;
    env.send = [&h](const QByteArray& line) {
        h.device.receive(line);
        return true;
    };
    env.readStart = [&env] { return env.send("getvertion\r"); };
    env.hidUp = [] { return true; };
    env.writeDelay = [] { return 18; };
    env.factorySms = [] { return QStringLiteral("1234"); };
    MavletManagement m(env, h.view);
    const auto deliver = [&] {
        while (auto a = h.device.takeAnswer(0)) m.ParseHIDMessage(*a);
    };
    m.StartReadingDevConfig();
    QElapsedTimer read;
    read.start();
    while (h.buffer->records[0].ConfigPresent != 1 && read.elapsed() < 5000) {
        deliver();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (h.buffer->records[0].ConfigPresent != 1 || m.VertionIndex != 4) {
        state.SkipWithError("the read did not complete");
        return;
    }
    const double paced = 62 * 18.0;
    double total = 0;
    for (auto _ : state) {
        const int before = h.device.writesCommitted;
        QElapsedTimer t;
        t.start();
        m.StartWritingDevConfig();
        while (h.device.writesCommitted == before && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            deliver();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (h.device.writesCommitted == before) {
            state.SkipWithError("the write was not committed");
            return;
        }
        total += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["paced_ms"] = paced;
    state.counters["overhead_pct"] = (total / double(state.iterations()) - paced) / paced * 100.0;
}
BENCHMARK(BM_MavletWrite988Pacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
