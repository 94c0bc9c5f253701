// Layout copy both ways and .CFG save/load for the largest Morvik layout (7.16, 6432 bytes).
#include "core/paths.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/alarm_panels/morvik_config.h"
#include "pages/alarm_panels/morvik_layouts.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLayout = 18;

std::vector<std::uint8_t> sampleImage() {
    std::vector<std::uint8_t> img(*morvikLayoutSize(kLayout));
    for (std::size_t i = 0; i < img.size(); ++i) img[i] = std::uint8_t(i * 13 + 5);
    writeLe32(img.data() + img.size() - 4, kMorvikMarker);
    return img;
}

void BM_ImageToMain(benchmark::State& state) {
    const auto img = sampleImage();
    auto main = std::make_unique<ConfigStructureMAIN_Morvik>();
    for (auto _ : state) {
        morvikImageToMain(kLayout, img, *main);
        benchmark::DoNotOptimize(main.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(img.size()));
}
BENCHMARK(BM_ImageToMain);

void BM_MainToImage(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureMAIN_Morvik>();
    morvikImageToMain(kLayout, sampleImage(), *main);
    std::vector<std::uint8_t> out(*morvikLayoutSize(kLayout));
    for (auto _ : state) {
        morvikMainToImage(kLayout, *main, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(BM_MainToImage);

struct Page {
    QTemporaryDir dir;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    Page() {
        paths::setProgramFolder(dir.path());
        buf->reset();
        const auto img = sampleImage();
        morvikImageToMain(kLayout, img, *main);
        auto& r = buf->records[0];
        r.LayoutIndex = kLayout;
        r.ConnState = 1;
        setFieldText(r.FwVersionText, "7.16.3");
    }
};

void BM_CfgSave(benchmark::State& state) {
    Page p;
    const QString path = p.dir.filePath("bench.CFG");
    for (auto _ : state) {
        QString error;
        if (!saveMorvikConfigTo(p.ctx, 0, path, &error)) state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(BM_CfgSave);

void BM_CfgLoad(benchmark::State& state) {
    Page p;
    const QString path = p.dir.filePath("bench.CFG");
    QString error;
    saveMorvikConfigTo(p.ctx, 0, path, &error);
    for (auto _ : state) {
        const auto bytes = readCfgFile(path, &error);
        loadMorvikConfigBytes(p.ctx, 0, *bytes);
        benchmark::DoNotOptimize(p.main.get());
    }
}
BENCHMARK(BM_CfgLoad);

} // namespace

BENCHMARK_MAIN();
