// What users wait for on the USB link:
// - a full read of the largest image (20,480 bytes) through reports, line assembly and dump
//   decoding, against an instant simulator (CPU time per read);
// - a hex-line write against a simulator in real time, compared with the pacing the protocol
//   imposes (ceil(size / 16) lines x 18 ms): "overhead_pct" is what the tool adds on top.
#include "link/usb/usb_test_support.h"
#include "ui/status/status_pump_binding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cstring>

namespace {

// Times the USB link at three levels, each against a simulated device. The read steps a LinkRig by
// hand until the dump parser reports the image complete. The write builds the backend, HIDControl,
// timers and UsbLink itself and lets Qt's event loop run them in real time. The idle case calls
// tick() on a HIDControl alone, with its timers off.
void BM_FullRead20480(benchmark::State& state) {
    usbtest::LinkRig rig(devsim::makeGenericModel("Sokira V2.00", 20480));
    bool complete = false;
    rig.usbLink->registerModelParser(16, [&](const char* t, int n) {
        if (rig.usbLink->readDumpLine(std::string_view(t, n), usb::kPanelDump) == usb::UsbLink::DumpOutcome::Complete)
            complete = true;
    });
    rig.step(3);
    rig.settle();
    for (auto _ : state) {
        complete = false;
        rig.usbLink->FlagReadOrWrite = usb::kActRead;
        rig.usbLink->WriteToHid("getdatadump\r");
        while (!complete) rig.step();
    }
    // Compared once after the loop, outside the measured time, on the area as the last read left
    // it.
    if (std::memcmp(rig.buf->ReceiveArea, rig.device().image.constData(), 20480) != 0)
        state.SkipWithError("decoded image differs");
    state.SetBytesProcessed(state.iterations() * 20480);
}
BENCHMARK(BM_FullRead20480)->Unit(benchmark::kMillisecond);

void BM_HexLineWritePacing(benchmark::State& state) {
    const int size = int(state.range(0));
    usbtest::ProgramFolder folder;
    SiteSettings::setInstance(usbtest::testSiteSettings());
    auto backend = std::make_unique<devsim::SimHidBackend>(devsim::makeGenericModel("Sokira V2.00", size));
    // Ownership moves into hid on the next line; this pointer stays for looking into the simulator
    // and is good only while the backend lives.
    devsim::SimHidBackend* sim = backend.get();
    usb::HIDControl hid(std::move(backend));
    usb::QtTimerFactory timers;
    QtPumpTimers pumpTimers;
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    MainWindowState windowState;
    usbtest::RecordingHost host;
    usb::UsbLink link(*buf, windowState, hid, host, pumpTimers, timers);
    pumpTimers.onTimeout = [&](TimerId id) {
        // Only the write timer is passed on; timeouts of other ids do nothing here.
        if (id == TimerId::WriteHid) link.WriteHidTimer_Tick();
    };
    // Keeps Qt events running while it waits, as the timers need them. done() is asked once more
    // at the end, so it must bear repeated calls.
    auto waitFor = [](const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return done();
    };
    if (!waitFor([&] { return hid.HidConnected(); }, 3000)) {
        state.SkipWithError("simulator not present");
        return;
    }
    for (int i = 0; i < size; ++i) buf->TransmitArea[i] = std::uint8_t(i * 13);
    // The integer division rounds up to whole lines: 2,048 bytes give 128 lines and 2,304 ms,
    // 13,132 bytes give 821 lines and 14,778 ms.
    const double imposedMs = ((size + 15) / 16) * 18.0;
    double totalMs = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(sim->mutex());
            // Without this the writeiapbuf of the pass before would end the next wait at once. The
            // lock is released before the write starts.
            sim->device().clearReceived();
        }
        QElapsedTimer t;
        t.start();
        link.WriteSettingsToHID(size);
        const bool done = waitFor(
            [&] {
                std::lock_guard lock(sim->mutex());
                return sim->device().receivedCommands().contains("writeiapbuf");
            },
            int(imposedMs * 3) + 2000);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!done) {
            state.SkipWithError("write did not finish");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    const double meanMs = totalMs / double(state.iterations());
    state.counters["imposed_ms"] = imposedMs;
    // With 2,304 ms imposed, a mean of 2,534.4 ms gives 10.
    state.counters["overhead_pct"] = (meanMs / imposedMs - 1.0) * 100.0;
}
BENCHMARK(BM_HexLineWritePacing)->Arg(2048)->Arg(13132)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The UI-thread cost of one drain with a device attached and idle (idle reports only).
void BM_IdleTick(benchmark::State& state) {
    usb::HIDControl::Options o;
    o.startTimers = false;
    usb::HIDControl hid(std::make_unique<devsim::SimHidBackend>(devsim::makeGenericModel()), o);
    // Up to 2,000 ticks with a pause of 1 ms after each, made by hand because no timer drives hid.
    for (int i = 0; i < 2000 && !hid.HidConnected(); ++i) {
        hid.tick();
        QThread::msleep(1);
    }
    for (auto _ : state) hid.tick();
}
BENCHMARK(BM_IdleTick);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
