// The start-up wizard on a filled Tundel page of the main window, offscreen, on the shipped
// settings, with the in-program simulated Tundel (layout C11) read once:
// - BM_WizardShowTundel: showing the wizard on the page (StartingWizard, LoadParamsToWizard
//   filling every step from the page's controls and tables, the language step opened) and the
//   first step drawn into an image, in CPU time of the UI thread per showing. Closing it again
//   between showings is not counted.
#include "features/wizard/ui/quick_start_wizard.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_program.h"
#include "bench_wait.h"

#include <ctime>

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void BM_WizardShowTundel(benchmark::State& state) {
    BenchProgram program("tundel");
    Form1 w;
    w.show();
    const DevicePageRecord& r = w.buffer().records[kUsbRecord];
    if (!waitFor([&] { return r.ConfigPresent == 1 && r.DeviceCode == 19 && w.windowState().FlagReadOrWrite == 0; }, 30000))
        return state.SkipWithError("the simulated Tundel was not read");
    w.dispatch().commands().ShowUSBdeviceTab();
    wizard::QuickStartWizard* wizard = w.startupWizard();
    if (r.PageDeviceCode != 19 || !wizard) return state.SkipWithError("no Tundel page");
    QImage image(wizard->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const double start = threadCpuMs();
        w.RunWizardNew(false);
        wizard->render(&image);
        state.SetIterationTime((threadCpuMs() - start) / 1000.0);
        if (wizard->guide().currentStep() != wizard::Step::Language) return state.SkipWithError("not on the first step");
        wizard->guide().ViewFullClicked();
    }
}
BENCHMARK(BM_WizardShowTundel)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
