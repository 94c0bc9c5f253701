// The Talvane C19 layout (13,132 bytes): copy both ways with the CRC, .CFG save and load, and a
// full read of the simulated panel through reports, line assembly, dump decoding, the CRC check
// and the layout copy (CPU time per read). The write's pacing (821 lines x 18 ms) is measured by
// usb_link_bench's BM_HexLineWritePacing/13132.
#include "core/paths.h"
#include "devsim/models/talvane_image.h"
#include "pages/alarm_panels/fake_panel.h"
#include "pages/alarm_panels/talvane_module.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLayout = 18;

std::vector<std::uint8_t> sampleImage() {
    const QByteArray img = devsim::talvaneImage(kLayout);
    return std::vector<std::uint8_t>(img.begin(), img.end());
}

void BM_TalvaneImageToMain(benchmark::State& state) {
    const auto img = sampleImage();
    auto main = std::make_unique<ConfigStructureMAIN_Talvane>();
    for (auto _ : state) {
        if (checkImageTrailer(img, talvaneFamily(kLayout)) != TrailerCheck::Ok) state.SkipWithError("CRC");
        talvaneImageToMain(kLayout, img, *main);
        benchmark::DoNotOptimize(main.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(img.size()));
}
BENCHMARK(BM_TalvaneImageToMain);

void BM_TalvaneMainToImage(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureMAIN_Talvane>();
    talvaneImageToMain(kLayout, sampleImage(), *main);
    std::vector<std::uint8_t> out(*talvaneLayoutSize(kLayout));
    for (auto _ : state) {
        talvaneMainToImage(kLayout, *main, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(BM_TalvaneMainToImage);

struct NoSections : TalvaneSections {
    int loads = 0;
    void saveAll() override {}
    void loadAll(int) override { ++loads; }
    void enableModuleOptions() override {}
};

struct Page {
    QTemporaryDir dir;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Talvane> main = std::make_unique<ConfigStructureMAIN_Talvane>();
    FakePageHost host;
    NoSections sections;
    TalvaneContext ctx{*buf, *main, host, sections};
    Page() {
        paths::setProgramFolder(dir.path());
        buf->reset();
        const auto img = sampleImage();
        std::memcpy(buf->ReceiveArea, img.data(), img.size());
        auto& r = buf->records[0];
        r.AnnouncedSize = int(img.size());
        talvane_VarOut(ctx, r, kLayout);
        r.LayoutIndex = kLayout;
        r.ConnState = 1;
        setFieldText(r.FwVersionText, "2.16.5");
    }
};

void BM_TalvaneCfgSave(benchmark::State& state) {
    Page p;
    const QString path = p.dir.filePath("bench.CFG");
    for (auto _ : state) {
        QString error;
        if (!saveTalvaneConfigTo(p.ctx, 0, path, &error)) state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(BM_TalvaneCfgSave);

void BM_TalvaneCfgLoad(benchmark::State& state) {
    Page p;
    const QString path = p.dir.filePath("bench.CFG");
    QString error;
    saveTalvaneConfigTo(p.ctx, 0, path, &error);
    for (auto _ : state) {
        const auto bytes = readCfgFile(path, &error);
        loadTalvaneConfigBytes(p.ctx, 0, *bytes);
        benchmark::DoNotOptimize(p.main.get());
    }
}
BENCHMARK(BM_TalvaneCfgLoad);

void BM_TalvaneFullReadC19(benchmark::State& state) {
    NoSections sections;
    PanelRig rig(devsim::createSimModel("talvane"));
    TalvaneModule module(*rig.buf, rig.host, *rig.link, &sections);
    rig.parser->setTalvaneBranch(&module);
    rig.runUntil([&] { return sections.loads > 0; });  // plugged in: identified and read once
    for (auto _ : state) {
        const int before = sections.loads;
        rig.link->FlagReadOrWrite = usb::kActRead;
        rig.link->WriteToHid("getdatadump\r");
        rig.runUntil([&] { return sections.loads > before; }, 200000);
        if (sections.loads == before) state.SkipWithError("read did not finish");
    }
    if (std::memcmp(rig.rec().ConfigImage, rig.device().image.constData(), 13132) != 0)
        state.SkipWithError("read image differs");
    state.SetBytesProcessed(state.iterations() * 13132);
}
BENCHMARK(BM_TalvaneFullReadC19)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
