// The largest Vitrol read the tool does without a window: the row-10 dump (565 bytes) through the
// dump reader, decoded and copied into MAIN, then the five section loaders on headless controls.
#include "devsim/models/vitrol_model.h"
#include "link/usb/dump_reader.h"
#include "pages/gsm_controllers/vitrol_sections.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Selects the simulated image and the layout it is decoded with, so both must use the same row;
// the 565 bytes passed on below belong to this row too.
constexpr int kRow = 10;

// Builds the text dump as the reader takes it: a size line, then numbered lines of up to 36 digits
// (18 bytes), the last one marked "hiden:". For 565 bytes there are 1130 digits and (1130 + 35) /
// 36 = 32 lines, numbered 0 to 31, the last with 14 digits.
std::vector<std::string> dumpLines(const QByteArray& image) {
    const QByteArray hex = image.toHex().toUpper();
    std::vector<std::string> out{"Max index=" + std::to_string(image.size()) + "\n"};
    const int chunks = int((hex.size() + 35) / 36);
    for (int i = 0; i < chunks; ++i)
        out.push_back((i + 1 == chunks ? std::string("hiden:") : std::string("hidcf:")) + std::to_string(i) + ":" +
                      hex.mid(i * 36, 36).toStdString() + "\n");
    return out;
}

void BM_VitrolDumpToMain(benchmark::State& state) {
    const auto lines = dumpLines(devsim::vitrolConfiguredImage(kRow));
    auto main = std::make_unique<ConfigStructureVitrol_MAIN>();
    std::vector<std::uint8_t> area(usb::kMaxDumpBytes);
    // One reader serves all iterations, so each pass must reach Complete again from the size line
    // onwards.
    usb::DumpReader reader;
    for (auto _ : state) {
        usb::DumpReader::Step last;
        // Only the step returned for the final line is kept, since that is where the dump has to
        // be complete.
        for (const std::string& l : lines) last = reader.feed(l, usb::kControllerDump);
        if (last.status != usb::DumpReader::Status::Complete) state.SkipWithError("dump not complete");
        reader.decodeInto(area.data(), area.size());
        // The area is sized for the largest dump, so the span is cut to the image's own length.
        vitrolImageToMain(kRow, std::span<const std::uint8_t>(area.data(), 565), *main);
        benchmark::DoNotOptimize(main.get());
    }
}
BENCHMARK(BM_VitrolDumpToMain);

// Keeps the scheduler rows in memory in place of a table widget and hands back what was last set.
struct NoSchedulers : VitrolSchedulerRows {
    std::vector<VitrolSchedulerRow> r;
    void setRows(const std::vector<VitrolSchedulerRow>& rows) override { r = rows; }
    std::vector<VitrolSchedulerRow> rows() const override { return r; }
};

void BM_VitrolSectionsFill(benchmark::State& state) {
    auto main = std::make_unique<ConfigStructureVitrol_MAIN>();
    const QByteArray img = devsim::vitrolConfiguredImage(kRow);
    // The image goes straight into MAIN without the dump reader, once and outside the timed loop,
    // so only the section loaders are measured.
    vitrolImageToMain(kRow, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                      *main);
    DevicePageRecord rec{};
    rec.LayoutIndex = kRow;
    MapControlAccess controls;
    // The controls named in the four row tables are registered before any section loads; scheduler
    // rows go through their own interface.
    for (auto rows : {VitrolPageSections::mainRows(), VitrolPageSections::ioRows(), VitrolPageSections::gprsRows(),
                      VitrolPageSections::systemRows()})
        for (const ControlMapRow& r : rows) controls.add(r.control);
    NoSchedulers schedulers;
    VitrolSectionEnv env;
    // The sections get a reference to the local record, which therefore has to outlive them.
    env.record = [&rec]() -> DevicePageRecord& { return rec; };
    VitrolPageSections sections(*main, controls, schedulers, env);
    for (auto _ : state) {
        sections.loadAll();
        benchmark::DoNotOptimize(schedulers.r.data());
    }
}
BENCHMARK(BM_VitrolSectionsFill);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
