// The Sarnet C13 page fill without a window: the 794-byte dump through the dump reader, decoded and
// copied into MAIN, then the five section loaders of the Sarnet page on headless controls.
#include "devsim/models/sarnet_model.h"
#include "link/usb/dump_reader.h"
#include "pages/gsm_controllers/sarnet_layouts.h"
#include "pages/gsm_controllers/sarnet_sections.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRow = 13;

std::vector<std::string> dumpLines(const QByteArray& image) {
    const QByteArray hex = image.toHex().toUpper();
    std::vector<std::string> out{"Max index=" + std::to_string(image.size()) + "\n"};
    const int chunks = int((hex.size() + 35) / 36);
    for (int i = 0; i < chunks; ++i)
        out.push_back((i + 1 == chunks ? std::string("hiden:") : std::string("hidcf:")) + std::to_string(i) + ":" +
                      hex.mid(i * 36, 36).toStdString() + "\n");
    return out;
}

void BM_SarnetC13DumpToMain(benchmark::State& state) {
    const QByteArray img = devsim::sarnetConfiguredImage(13);
    const auto lines = dumpLines(img);
    auto main = std::make_unique<ConfigStructureSarnet_MAIN>();
    std::vector<std::uint8_t> area(usb::kMaxDumpBytes);
    usb::DumpReader reader;
    for (auto _ : state) {
        usb::DumpReader::Step last;
        for (const std::string& l : lines) last = reader.feed(l, usb::kControllerDump);
        if (last.status != usb::DumpReader::Status::Complete) state.SkipWithError("dump not complete");
        reader.decodeInto(area.data(), area.size());
        sarnetImageToMain(kRow, std::span<const std::uint8_t>(area.data(), std::size_t(img.size())), *main);
        benchmark::DoNotOptimize(main.get());
    }
}
BENCHMARK(BM_SarnetC13DumpToMain);

struct NoSchedulers : VitrolSchedulerRows {
    std::vector<VitrolSchedulerRow> r;
    void setRows(const std::vector<VitrolSchedulerRow>& rows) override { r = rows; }
    std::vector<VitrolSchedulerRow> rows() const override { return r; }
};

void BM_SarnetC13PageFill(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureSarnet_MAIN>();
    const QByteArray img = devsim::sarnetConfiguredImage(13);
    sarnetImageToMain(kRow, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                      *main);
    DevicePageRecord rec{};
    rec.LayoutIndex = kRow;
    rec.Family2x = 1;
    MapControlAccess controls;
    for (auto rows : {SarnetPageSections::mainRows(), SarnetPageSections::ioRows(), SarnetPageSections::gprsRows(),
                      SarnetPageSections::systemRows(), SarnetPageSections::cloudRows()})
        for (const ControlMapRow& r : rows) controls.add(r.control);
    NoSchedulers schedulers;
    SarnetSectionEnv env;
    env.base.record = [&rec]() -> DevicePageRecord& { return rec; };
    SarnetPageSections sections(SarnetPageSections::Model::Sarnet, main->f, &main->CallDropDelay, controls, schedulers, env);
    for (auto _ : state) {
        sections.loadAll();
        benchmark::DoNotOptimize(schedulers.r.data());
    }
}
BENCHMARK(BM_SarnetC13PageFill);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
