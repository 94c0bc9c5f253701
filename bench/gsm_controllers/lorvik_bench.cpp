// The Lorvik L6 read: the 1196-byte image checked (CRC) and copied into MAIN, then the Lorvik page
// of the main window (offscreen) filled from it.
#include "core/device_code.h"
#include "devsim/models/lorvik_model.h"
#include "pages/gsm_controllers/lorvik_layouts.h"
#include "pages/gsm_controllers/ui/lorvik_family.h"
#include "pages/gsm_controllers/ui/lorvik_page.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_program.h"

#include <memory>

namespace {

constexpr int kRow = 5;

void BM_LorvikL6ImageToMain(benchmark::State& state) {
    const QByteArray img = devsim::lorvikConfiguredImage(kRow);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size()));
    auto main = std::make_unique<ConfigStructureLorvik_MAIN>();
    for (auto _ : state) {
        if (checkImageTrailer(bytes, lorvikFamily(kRow)) != TrailerCheck::Ok) state.SkipWithError("bad trailer");
        lorvikImageToMain(kRow, bytes, *main);
        benchmark::DoNotOptimize(main.get());
    }
}
BENCHMARK(BM_LorvikL6ImageToMain);

// The seven section loaders filling the page's controls from an L6 read already in MAIN, in CPU
// time of the UI thread.
void BM_LorvikL6PageFill(benchmark::State& state) {
    BenchProgram program;
    Form1 w;
    w.show();
    auto* family = dynamic_cast<LorvikFamily*>(w.family(devcode::Lorvik));
    LorvikPage* page = family ? family->page() : nullptr;
    if (!page) return state.SkipWithError("no Lorvik page");
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    rec.DeviceCode = rec.PageDeviceCode = devcode::Lorvik;
    rec.LayoutIndex = kRow;
    rec.HwVariant = 2;
    rec.ConfigPresent = 1;
    const QByteArray img = devsim::lorvikConfiguredImage(kRow);
    lorvikImageToMain(kRow, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                      *family->lorvikMain());
    page->lorvik_page();
    for (auto _ : state) page->sections(devcode::Lorvik).loadAll();
}
BENCHMARK(BM_LorvikL6PageFill)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
