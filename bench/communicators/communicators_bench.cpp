// The Wendar layout 10 (2,544 bytes) and the Yarlo layout 19 (4,888 bytes): a full read of the simulated Wendar through line assembly,
// the hex chunks, the marker check and the layout copy (CPU time per read), and the write build:
// MAIN -> image and the image -> the "PFW:" lines the paced write sends.
#include "link/usb/write_encoding.h"
#include "pages/communicators/communicator_rig.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/wendar_layouts.h"
#include "pages/communicators/yarlo_config.h"
#include "pages/communicators/yarlo_layouts.h"
#include "pages/communicators/yarlo_versions.h"
#include "devsim/models/yarlo_image.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kLayout = 10;
constexpr int kSize = 2544;

struct Counting : WendarSections {
    int loads = 0;
    void loadAll(int) override { ++loads; }
    void saveAll(int) override {}
};

void BM_WendarFullRead2544(benchmark::State& state) {
    CommunicatorRig rig;
    auto main = std::make_unique<CIDMsgObjWendar_MAIN>();
    Counting sections;
    WendarContext ctx{*rig.buf, *main, rig.host, &sections};
    // The rig's recording copy is replaced by the real one.
    CommunicatorModels m;
    m.versionParser[0] = [](std::string_view a, DevicePageRecord& r) { return VersionParserWendar(a, r, true); };
    m.varOut[0] = [&ctx](int layout) { return wendar_VarOut(ctx, layout); };
    rig.parser = std::make_unique<CommunicatorParser>(*rig.link, rig.host, rig.view, std::move(m));
    registerCommunicatorParser(*rig.link, *rig.parser);
    rig.runUntil([&] { return sections.loads > 0; });  // plugged in: identified and read once
    if (sections.loads == 0) state.SkipWithError("first read did not finish");
    for (auto _ : state) {
        const int before = sections.loads;
        rig.link->FlagReadOrWrite = usb::kActRead;
        rig.link->WriteToHid("getdatadump\r");
        rig.runUntil([&] { return sections.loads > before; }, 200000);
        if (sections.loads == before) state.SkipWithError("read did not finish");
    }
    if (rig.rec().LayoutIndex != kLayout) state.SkipWithError("not layout 10");
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_WendarFullRead2544)->Unit(benchmark::kMillisecond);

void BM_WendarWriteBuild2544(benchmark::State& state) {
    auto main = std::make_unique<CIDMsgObjWendar_MAIN>();
    const QByteArray img = devsim::wendarImage(kLayout);
    wendarImageToMain(kLayout, {reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())}, *main);
    std::vector<std::uint8_t> out(kSize);
    for (auto _ : state) {
        const std::size_t n = wendarMainToImage(kLayout, *main, out);
        const QList<QByteArray> lines = usb::encodeWrite(out.data(), int(n), usb::kHexLines);
        benchmark::DoNotOptimize(lines.size());
    }
    if (std::memcmp(out.data(), img.constData(), kSize) != 0) state.SkipWithError("write image differs");
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_WendarWriteBuild2544);


void BM_YarloFullRead4888(benchmark::State& state) {
    CommunicatorRig rig(devsim::createSimModel("yarlo"));
    auto main = std::make_unique<CIDMsgObjYarlo_MAIN>();
    Counting sections;
    YarloContext ctx{*rig.buf, *main, rig.host, &sections};
    CommunicatorModels m;
    m.versionParser[1] = [](std::string_view a, DevicePageRecord& r) { return VersionParserYarlo(a, r, true); };
    m.varOut[1] = [&ctx](int layout) { return yarlo_VarOut(ctx, layout); };
    rig.parser = std::make_unique<CommunicatorParser>(*rig.link, rig.host, rig.view, std::move(m));
    registerCommunicatorParser(*rig.link, *rig.parser);
    rig.runUntil([&] { return sections.loads > 0; });
    if (sections.loads == 0) state.SkipWithError("first read did not finish");
    for (auto _ : state) {
        const int before = sections.loads;
        rig.link->FlagReadOrWrite = usb::kActRead;
        rig.link->WriteToHid("getdatadump\r");
        rig.runUntil([&] { return sections.loads > before; }, 200000);
        if (sections.loads == before) state.SkipWithError("read did not finish");
    }
    if (rig.rec().LayoutIndex != 19) state.SkipWithError("not layout 19");
    state.SetBytesProcessed(state.iterations() * 4888);
}
BENCHMARK(BM_YarloFullRead4888)->Unit(benchmark::kMillisecond);

void BM_YarloWriteBuild4888(benchmark::State& state) {
    auto buf = std::make_unique<SharedBuffer>();
    auto main = std::make_unique<CIDMsgObjYarlo_MAIN>();
    FakePageHost host;
    YarloContext ctx{*buf, *main, host, nullptr};
    const QByteArray img = devsim::yarloImage(19);
    yarloImageToMain(19, {reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())}, *main);
    for (auto _ : state) {
        const int n = ConfigToDataBufYarlo(ctx, 19, 0);
        const QList<QByteArray> lines = usb::encodeWrite(buf->TransmitArea, n, usb::kHexLines);
        benchmark::DoNotOptimize(lines.size());
    }
    if (std::memcmp(buf->TransmitArea, img.constData(), 4888) != 0) state.SkipWithError("write image differs");
    state.SetBytesProcessed(state.iterations() * 4888);
}
BENCHMARK(BM_YarloWriteBuild4888);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
