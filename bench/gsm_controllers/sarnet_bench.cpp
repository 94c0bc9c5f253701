// The Sarnet C13 read: the 794-byte dump through the dump reader, decoded and copied into MAIN,
// then the Sarnet page of the main window (offscreen) filled from it.
#include "devsim/models/sarnet_model.h"
#include "link/usb/dump_reader.h"
#include "pages/gsm_controllers/sarnet_layouts.h"
#include "pages/gsm_controllers/sarnet_sections.h"
#include "pages/gsm_controllers/ui/sarnet_family.h"
#include "pages/gsm_controllers/ui/sarnet_page.h"
#include "core/device_code.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_program.h"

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

// The Sarnet page of the main window, offscreen: the five section loaders filling its controls
// from a C13 read already copied into MAIN, in CPU time of the UI thread.
void BM_SarnetC13PageFill(benchmark::State& state) {
    BenchProgram program;
    Form1 w;
    w.show();
    auto* family = dynamic_cast<SarnetFamily*>(w.family(devcode::SarnetPemalo));
    SarnetPage* page = family ? family->page() : nullptr;
    if (!page) return state.SkipWithError("no Sarnet page");
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    rec.DeviceCode = rec.PageDeviceCode = std::uint8_t(devcode::SarnetPemalo);
    rec.LayoutIndex = kRow;
    rec.Family2x = 1;
    rec.ConfigPresent = 1;
    rec.ReadPurpose = 1;
    const QByteArray img = devsim::sarnetConfiguredImage(kRow);
    sarnetImageToMain(kRow, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                      *family->sarnetMain());
    page->pemalo_page();
    for (auto _ : state) page->sections(devcode::SarnetPemalo).loadAll();
}
BENCHMARK(BM_SarnetC13PageFill)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
