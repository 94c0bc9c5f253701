// The newest Velmora (layout 10, 4,400 bytes) and Sokira (layout 3, 4,780 bytes with its CRC)
// layouts: copy both ways, and the bare-image configuration file saved and loaded.
#include "core/paths.h"
#include "devsim/models/wireless_image.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/wireless_panels/wireless_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kVelmora = 10;
constexpr int kSokira = 3;

std::vector<std::uint8_t> image(devsim::WirelessModel model, int layout) {
    const QByteArray img = devsim::wirelessImage(model, layout);
    return std::vector<std::uint8_t>(img.begin(), img.end());
}

void BM_VelmoraImageToMain(benchmark::State& state) {
    const auto img = image(devsim::WirelessModel::Velmora, kVelmora);
    auto main = std::make_unique<ConfigStructureMAIN_Velmora>();
    for (auto _ : state) {
        velmoraImageToMain(kVelmora, img, *main);
        benchmark::DoNotOptimize(main.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(img.size()));
}
BENCHMARK(BM_VelmoraImageToMain);

void BM_VelmoraMainToImage(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureMAIN_Velmora>();
    velmoraImageToMain(kVelmora, image(devsim::WirelessModel::Velmora, kVelmora), *main);
    std::vector<std::uint8_t> out(*velmoraLayoutSize(kVelmora));
    for (auto _ : state) {
        velmoraMainToImage(kVelmora, *main, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(BM_VelmoraMainToImage);

void BM_SokiraImageToMain(benchmark::State& state) {
    const auto img = image(devsim::WirelessModel::Sokira, kSokira);
    auto main = std::make_unique<ConfigStructureMAIN_Sokira>();
    for (auto _ : state) {
        if (checkImageTrailer(img, sokiraFamily(kSokira)) != TrailerCheck::Ok) state.SkipWithError("CRC");
        sokiraImageToMain(kSokira, img, *main);
        benchmark::DoNotOptimize(main.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(img.size()));
}
BENCHMARK(BM_SokiraImageToMain);

void BM_SokiraMainToImage(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureMAIN_Sokira>();
    sokiraImageToMain(kSokira, image(devsim::WirelessModel::Sokira, kSokira), *main);
    std::vector<std::uint8_t> out(*sokiraLayoutSize(kSokira));
    for (auto _ : state) {
        sokiraMainToImage(kSokira, *main, out);  // the CRC included
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(BM_SokiraMainToImage);

struct NoSections : WirelessSections {
    void saveAll() override {}
    void loadAll(int) override {}
};

template <typename Main>
struct Page {
    QTemporaryDir dir;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<Main> main = std::make_unique<Main>();
    FakePageHost host;
    NoSections sections;
    WirelessContext<Main> ctx{*buf, *main, host, sections};
    Page(int layout) {
        paths::setProgramFolder(dir.path());
        buf->reset();
        buf->records[0].LayoutIndex = layout;
    }
};

template <typename Main>
void cfgSave(benchmark::State& state, int layout,
             bool (*save)(WirelessContext<Main>&, int, const QString&, QString*)) {
    Page<Main> p(layout);
    const QString path = p.dir.filePath("bench.CFG");
    for (auto _ : state) {
        QString error;
        if (!save(p.ctx, 0, path, &error)) state.SkipWithError(error.toStdString().c_str());
    }
}

template <typename Main>
void cfgLoad(benchmark::State& state, int layout, bool (*save)(WirelessContext<Main>&, int, const QString&, QString*),
             void (*load)(WirelessContext<Main>&, int, const QByteArray&)) {
    Page<Main> p(layout);
    const QString path = p.dir.filePath("bench.CFG");
    QString error;
    save(p.ctx, 0, path, &error);
    for (auto _ : state) {
        const auto bytes = readCfgFile(path, &error);
        load(p.ctx, 0, *bytes);
        if (p.buf->records[0].PageState != toInt(PageStateCode::CfgLoaded)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(p.main.get());
    }
}

void BM_VelmoraCfgSave(benchmark::State& s) { cfgSave<ConfigStructureMAIN_Velmora>(s, kVelmora, &saveVelmoraConfigTo); }
void BM_VelmoraCfgLoad(benchmark::State& s) {
    cfgLoad<ConfigStructureMAIN_Velmora>(s, kVelmora, &saveVelmoraConfigTo, &loadVelmoraConfigBytes);
}
void BM_SokiraCfgSave(benchmark::State& s) { cfgSave<ConfigStructureMAIN_Sokira>(s, kSokira, &saveSokiraConfigTo); }
void BM_SokiraCfgLoad(benchmark::State& s) {
    cfgLoad<ConfigStructureMAIN_Sokira>(s, kSokira, &saveSokiraConfigTo, &loadSokiraConfigBytes);
}
BENCHMARK(BM_VelmoraCfgSave);
BENCHMARK(BM_VelmoraCfgLoad);
BENCHMARK(BM_SokiraCfgSave);
BENCHMARK(BM_SokiraCfgLoad);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
