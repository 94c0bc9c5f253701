// Start-up of the main window to its first shown frame (offscreen), with the shipped settings
// files in a program folder of its own. Closing (which writes bin.dat) is outside the timing.
#include "core/paths.h"
#include "core/site_settings.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void copyResource(const QString& folder, const char* name) {
    QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, folder + "/Resources/" + name);
}

void BM_StartupToFirstShownWindow(benchmark::State& state) {
    QTemporaryDir folder;
    QDir().mkpath(folder.path() + "/Resources");
    for (const char* name : {"res.dat", "site.dat"}) copyResource(folder.path(), name);
    // No automatic update check: start-up must not wait on the network.
    QFile bin(folder.path() + "/Resources/bin.dat");
    bin.open(QIODevice::WriteOnly);
    bin.write("AutoUpdateCheck=off\r\n");
    bin.close();
    paths::setProgramFolder(folder.path());
    SiteSettings::reload();
    for (auto _ : state) {
        auto* w = new Form1;
        w->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->isVisible());
        state.PauseTiming();
        w->close();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstShownWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
