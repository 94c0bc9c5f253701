// The Talvane zone tables of a C19 image with zones of every origin: every zone, output and
// wireless grid built into the window's data set, and saved back into MAIN (CPU time per pass).
#include "core/dataset/dataset_schema.h"
#include "devsim/models/talvane_image.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/alarm_panels/ui/talvane_table_grids.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <memory>

namespace {

using namespace talvane_tables;

constexpr int kLayout = 18;
constexpr const char* kSections[] = {
    "SecTalvane_ZonesOnBoard",  "SecTalvane_ZonesBelvun",   "SecTalvane_ZonesWireless", "SecTalvane_ZonesKeyboards",
    "SecTalvane_ZonesVirtual",  "SecTalvane_OutputsOnBoard", "SecTalvane_OutputsBelvun", "SecTalvane_OutputsWireless",
    "SecTalvane_Wireless",
};

struct Tables {
    std::unique_ptr<ConfigStructureMAIN_Talvane> main = std::make_unique<ConfigStructureMAIN_Talvane>();
    std::unique_ptr<DataSet> ds = buildNewDataSet();
    DataSetTalvaneTableGrids grids{*ds, [](const QString&) { return nullptr; }};
    TalvaneTables tables{*main, grids, [] {
        TableEnv e;
        e.layout = kLayout;
        e.partitionNames = {"P1", "P2", "P3", "P4"};
        for (int t = 1; t <= 16; ++t) e.tracks << QString::number(t);
        e.noneText = QStringLiteral("None");
        return e;
    }};
    Tables() {
        const QByteArray img = devsim::talvaneConfiguredImage(kLayout);
        talvaneImageToMain(kLayout, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                           *main);
    }
    void load() {
        for (const char* s : kSections) tables.runSection(QString::fromLatin1(s));
    }
    void save() {
        for (const char* s : kSections) tables.runSection(QString::fromLatin1(s) + QStringLiteral("SAVE"));
    }
};

void BM_TalvaneZoneGridsBuildC19(benchmark::State& state) {
    Tables t;
    for (auto _ : state) t.load();
    if (t.ds->table("Table5")->rowCount() != 2) state.SkipWithError("wireless zones missing");
}
BENCHMARK(BM_TalvaneZoneGridsBuildC19)->Unit(benchmark::kMicrosecond);

void BM_TalvaneZoneGridsSaveC19(benchmark::State& state) {
    Tables t;
    t.load();
    for (auto _ : state) t.save();
}
BENCHMARK(BM_TalvaneZoneGridsSaveC19)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QApplication>(argc, argv); }
