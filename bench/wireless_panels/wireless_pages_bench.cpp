// The shared wireless-panel pages in the main window, offscreen, on the shipped settings:
// - BM_SokiraPageFill: the sections' loaders filling the page from a Sokira layout-3 read (the
//   configured image of the simulated panel already copied into MAIN), in CPU time of the UI thread.
// - BM_SokiraSaveAndBuild: a write's savers, the layout-3 build with its CRC and the reload of the
//   built image into the page.
// - BM_VelmoraSaveAndBuild: the same for a Velmora layout 10 (no reload).
#include "devsim/models/wireless_image.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "pages/wireless_panels/wireless_module.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_program.h"

#include <memory>

namespace {


// A window whose USB record holds a read panel of the model and layout.
struct Window {
    BenchProgram program;
    Form1 w;
    WirelessPanelFamily* family = nullptr;
    WirelessPage* page = nullptr;
    Window(int deviceCode, int layout) {
        w.show();
        family = dynamic_cast<WirelessPanelFamily*>(w.family(6));
        if (!family) return;
        page = family->page();
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        rec.DeviceCode = std::uint8_t(deviceCode);
        rec.PageDeviceCode = std::uint8_t(deviceCode);
        rec.LayoutIndex = layout;
        rec.ConfigPresent = 1;
        rec.ReadPurpose = 1;
        const bool sokira = deviceCode == 16;
        const QByteArray img = devsim::wirelessConfiguredImage(
            sokira ? devsim::WirelessModel::Sokira : devsim::WirelessModel::Velmora, layout);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size()));
        if (sokira) sokiraImageToMain(layout, bytes, family->module()->sokiraMain());
        else velmoraImageToMain(layout, bytes, family->module()->velmoraMain());
    }
};

void BM_SokiraPageFill(benchmark::State& state) {
    Window win(16, 3);
    if (!win.page) return state.SkipWithError("no wireless-panel page");
    for (auto _ : state) win.page->sokiraSections().loadAll(1);
}
BENCHMARK(BM_SokiraPageFill)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SokiraSaveAndBuild(benchmark::State& state) {
    Window win(16, 3);
    if (!win.page) return state.SkipWithError("no wireless-panel page");
    win.page->sokiraSections().loadAll(1);
    for (auto _ : state)
        if (ConfigToDataBufSokira(win.family->module()->sokira(), 3, kUsbRecord) != 4780) state.SkipWithError("build");
}
BENCHMARK(BM_SokiraSaveAndBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_VelmoraSaveAndBuild(benchmark::State& state) {
    Window win(6, 10);
    if (!win.page) return state.SkipWithError("no wireless-panel page");
    win.page->velmoraSections().loadAll(1);
    for (auto _ : state)
        if (ConfigToDataBufVelmora(win.family->module()->velmora(), 10, kUsbRecord) != 4400) state.SkipWithError("build");
}
BENCHMARK(BM_VelmoraSaveAndBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
