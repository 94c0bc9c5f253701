// The main window against a simulated Morvik panel (in this process, answering at once) and
// with no device, offscreen, on the shipped settings in a program folder of its own:
// - BM_MorvikPageFill: READ of the largest layout (6,432-byte image) from an instant simulator
//   (a thread serving reports on a Unix socket, answering as fast as they are read) to the page
//   filled and the read's follow-up requests over, in CPU time of the UI thread.
// - BM_TalvanePageFill, BM_TalvaneWriteBuild: on the Talvane page of a read C19 simulator, the
//   page filled from MAIN, and the savers with the image build of a write.
// - BM_Idle/no_device, BM_Idle/polled_morvik: CPU time of the whole program (every thread,
//   the simulator included) over 10 s, on the start page with no device and, with the
//   in-program simulator (TARVIK_SIMULATED_DEVICE=morvik), on the Morvik page's keypad tab
//   (polled every second), as % of one core.
#include "ui/dispatch/window_dispatch.h"
#include "core/device_code.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "pages/alarm_panels/ui/talvane_page.h"
#include "ui/main_window/form1.h"
#include "ui/status/status_pump_binding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "bench_program.h"
#include "bench_wait.h"
#include "bench_window.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}


// UI-thread CPU of the phases of a read.
struct ReadCost {
    double dumpMs = 0;     // READ to the image decoded into MAIN
    double fillMs = 0;     // then to the page filled ("Read OK" shown)
    double followMs = 0;   // then until the read's follow-up requests are over
};

// Read, until the page shows the configuration and the read's follow-up requests are over.
bool readMorvik(Form1& w, ReadCost* cost = nullptr) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    rec.ConfigPresent = 0;
    double t = threadCpuMs();
    const auto lap = [&](double ReadCost::*phase) {
        const double now = threadCpuMs();
        if (cost) cost->*phase = now - t;
        t = now;
    };
    w.dispatch().commands().CommandREAD();
    const auto status = [&] {
        QAbstractButton* b = w.statusPump().widgets().statusButton;
        return b ? b->text() : QString();
    };
    if (!waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); })) return false;
    lap(&ReadCost::dumpMs);
    if (!waitFor([&] { return status().endsWith("Read OK"); })) return false;
    if (rec.PageDeviceCode != 7) w.dispatch().commands().ShowUSBdeviceTab();
    lap(&ReadCost::fillMs);
    const bool over = waitFor([&] {
        return rec.PageDeviceCode == 7 && w.windowState().FlagReadOrWrite == 0 &&
               w.components().tabControl9->isEnabled() && !w.statusPump().timers().isActive(TimerId::FollowUp) &&
               !w.statusPump().timers().isActive(TimerId::RequestBusy);
    });
    lap(&ReadCost::followMs);
    return over;
}

bool connectMorvik(Form1& w) {
    return waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; });
}

void BM_MorvikPageFill(benchmark::State& state) {
    BenchProgram program(nullptr);
    InstantSimulator morvik("morvik", program.folder.path());
    qputenv("TARVIK_SIMULATED_DEVICE", InstantSimulator::environment(program.folder.path()));
    Form1 w;
    w.show();
    // The first read also opens the page; every measured read fills the page shown.
    if (!connectMorvik(w) || !readMorvik(w)) {
        state.SkipWithError("the simulated Morvik was not read");
        return;
    }
    ReadCost total;
    for (auto _ : state) {
        ReadCost cost;
        if (!readMorvik(w, &cost)) {
            state.SkipWithError("a read did not complete");
            return;
        }
        // The page filled: the dump decoded and the page showing it.
        state.SetIterationTime((cost.dumpMs + cost.fillMs) / 1000.0);
        total.dumpMs += cost.dumpMs;
        total.fillMs += cost.fillMs;
        total.followMs += cost.followMs;
    }
    const double n = double(state.iterations());
    state.counters["dump_ms"] = total.dumpMs / n;
    state.counters["fill_ms"] = total.fillMs / n;
    state.counters["follow_ups_ms"] = total.followMs / n;
}
BENCHMARK(BM_MorvikPageFill)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Talvane page on the C19 simulator (read once): the page filled from MAIN (the purpose-1
// loaders on the real widgets) and, for a write, the savers and the image build with its CRC.
struct TalvaneOnPage {
    BenchProgram program{"talvane"};
    Form1 w;
    TalvaneModule* module = nullptr;
    TalvanePage* page = nullptr;
    TalvaneOnPage() {
        w.show();
        auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
        module = family ? family->talvane() : nullptr;
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        if (!module || !waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 20000))
            return;
        if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
        if (waitFor([&] { return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0; }, 20000))
            page = family->builtTalvanePage();
    }
};

void BM_TalvanePageFill(benchmark::State& state) {
    TalvaneOnPage t;
    if (!t.page) {
        state.SkipWithError("the simulated Talvane was not read");
        return;
    }
    for (auto _ : state) t.page->loadAll(1);
}
BENCHMARK(BM_TalvanePageFill)->Unit(benchmark::kMillisecond);

void BM_TalvaneWriteBuild(benchmark::State& state) {
    TalvaneOnPage t;
    if (!t.page) {
        state.SkipWithError("the simulated Talvane was not read");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        // The build runs the savers, copies MAIN into the C19 image and reloads the page.
        size = ConfigToDataBufTalvane(t.module->context(), 18, kUsbRecord);
        benchmark::DoNotOptimize(size);
    }
    if (size != 13132) state.SkipWithError("the build did not make a C19 image");
}
BENCHMARK(BM_TalvaneWriteBuild)->Unit(benchmark::kMillisecond);

void BM_Idle(benchmark::State& state) {
    const bool withDevice = state.range(0) != 0;
    BenchProgram program(withDevice ? "morvik" : nullptr);
    Form1 w;
    w.show();
    if (withDevice) {
        if (!connectMorvik(w) || !readMorvik(w)) {
            state.SkipWithError("the simulated Morvik was not read");
            return;
        }
        selectTab(w, "tpAlarmPeripheralKeyboards");
    }
    runFor(1000); // settled
    constexpr int kMs = 10000;
    for (auto _ : state) {
        const double before = processCpuMs();
        runFor(kMs);
        const double used = processCpuMs() - before;
        state.SetIterationTime(used / 1000.0);
        state.counters["core_pct"] = used / kMs * 100.0;
        std::printf("idle %s: %.2f%% of one core\n", withDevice ? "with a polled simulated Morvik" : "with no device",
                    used / kMs * 100.0);
    }
}
BENCHMARK(BM_Idle)
    ->ArgName("polled_morvik")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
