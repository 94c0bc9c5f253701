// The Tundel's newest layout C11 (row 13, 5,476 bytes with its CRC and marker):
// - BM_TundelC11ImageToMain / BM_TundelC11MainToImage: the trailer check and copy into MAIN, and
//   the build of the image with its CRC.
// - BM_TundelCfgSave / BM_TundelCfgLoad: the configuration file with its text header, saved and
//   loaded (header, trailer check, copy).
// - BM_TundelPageFill: the Tundel sections filling the wireless-panel page of the main window,
//   offscreen, from a C11 read, in CPU time of the UI thread.
#include "core/paths.h"
#include "devsim/models/tundel_image.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/tundel/tundel_config.h"
#include "pages/tundel/tundel_module.h"
#include "pages/tundel/ui/tundel_page.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_program.h"

#include <memory>
#include <vector>

namespace {

constexpr int kRow = 13;
constexpr int kLayout = 10;  // C11

std::vector<std::uint8_t> image() {
    const QByteArray img = devsim::tundelConfiguredImage(kLayout);
    return std::vector<std::uint8_t>(img.begin(), img.end());
}

void BM_TundelC11ImageToMain(benchmark::State& state) {
    const auto img = image();
    auto main = std::make_unique<ConfigStructureMAIN_Tundel>();
    for (auto _ : state) {
        if (checkImageTrailer(img, tundelFamily(kLayout)) != TrailerCheck::Ok) state.SkipWithError("trailer");
        tundelImageToMain(kLayout, img, *main);
        benchmark::DoNotOptimize(main.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(img.size()));
}
BENCHMARK(BM_TundelC11ImageToMain);

void BM_TundelC11MainToImage(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureMAIN_Tundel>();
    tundelImageToMain(kLayout, image(), *main);
    std::vector<std::uint8_t> out(*tundelLayoutSize(kLayout));
    for (auto _ : state) {
        tundelMainToImage(kLayout, *main, out);  // the CRC and marker included
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(BM_TundelC11MainToImage);

struct NoSections : TundelSections {
    void saveAll() override {}
    void loadAll(int) override {}
};

// A C11 configuration in MAIN, a record of row 13 without a device.
struct Files {
    QTemporaryDir dir;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Tundel> main = std::make_unique<ConfigStructureMAIN_Tundel>();
    FakePageHost host;
    NoSections sections;
    TundelContext ctx{*buf, *main, host, sections};
    QString path;
    Files() {
        paths::setProgramFolder(dir.path());
        buf->reset();
        buf->records[kUsbRecord].LayoutIndex = kRow;
        buf->records[kUsbRecord].PageDeviceCode = 19;
        tundelImageToMain(kLayout, image(), *main);
        path = dir.filePath("bench.CFG");
    }
};

void BM_TundelCfgSave(benchmark::State& state) {
    Files f;
    for (auto _ : state) {
        QString error;
        if (!saveTundelConfigTo(f.ctx, kUsbRecord, f.path, &error)) state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(BM_TundelCfgSave);

void BM_TundelCfgLoad(benchmark::State& state) {
    Files f;
    QString error;
    if (!saveTundelConfigTo(f.ctx, kUsbRecord, f.path, &error)) return state.SkipWithError(error.toStdString().c_str());
    for (auto _ : state) {
        qint64 size = -1;
        const auto bytes = readCfgFile(f.path, &error, &size);
        if (!bytes) return state.SkipWithError("read");
        loadTundelConfigBytes(f.ctx, kUsbRecord, *bytes, size);
        if (f.buf->records[kUsbRecord].PageState != toInt(PageStateCode::CfgLoaded)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(f.main.get());
    }
}
BENCHMARK(BM_TundelCfgLoad);

void BM_TundelPageFill(benchmark::State& state) {
    BenchProgram program;
    Form1 w;
    w.show();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(19));
    WirelessPage* page = family ? family->page() : nullptr;
    if (!page || !page->tundelPage() || !family->tundel()) return state.SkipWithError("no Tundel page");
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    rec.DeviceCode = 19;
    rec.PageDeviceCode = 19;
    rec.LayoutIndex = kRow;
    rec.ConfigPresent = 1;
    rec.ReadPurpose = 1;
    tundelImageToMain(kLayout, image(), family->tundel()->main());
    page->tundel_page();
    for (auto _ : state) page->tundelPage()->sections().loadAll(1);
}
BENCHMARK(BM_TundelPageFill)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
