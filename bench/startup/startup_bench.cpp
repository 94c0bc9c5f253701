// Start-up of the main window.
// - BM_StartupPairedWithBareWindow: the program from exec to its first shown window and out,
//   against a bare window of the same size (776 x 695) as the floor, one after the other in
//   each round of one run; prints the ratios of wall time, CPU time and peak memory.
// - BM_StartupToFirstShownWindow: the window alone, in this process, to its first shown frame
//   (closing, which writes bin.dat, outside the timing).
// Both run offscreen with the shipped settings files in a program folder of their own.
#include "core/paths.h"
#include "core/site_settings.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A program folder with the shipped settings; no automatic update check (start-up must not
// wait on the network).
void prepareProgramFolder(const QString& folder) {
    QDir().mkpath(folder + "/Resources");
    for (const char* name : {"res.dat", "site.dat"})
        QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, folder + "/Resources/" + name);
    QFile bin(folder + "/Resources/bin.dat");
    bin.open(QIODevice::WriteOnly);
    bin.write("AutoUpdateCheck=off\r\n");
}

struct Run {
    double wallMs = 0, cpuMs = 0, peakMb = 0;
    bool ok = false;
};

// Starts a program and waits for it: wall time from the spawn to its end, its CPU time (user +
// system, every thread) and its peak resident memory.
Run runProgram(const char* program, const QByteArray& argument) {
    std::vector<char*> argv{const_cast<char*>(program)};
    if (!argument.isEmpty()) argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    Run r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    r.peakMb = usage.ru_maxrss / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartupPairedWithBareWindow(benchmark::State& state) {
    QTemporaryDir folder;
    prepareProgramFolder(folder.path());
    const QByteArray folderArg = folder.path().toLocal8Bit();
    // One unmeasured round: the file system cache and the font cache are warm for both.
    runProgram(STARTUP_BARE_WINDOW, {});
    runProgram(STARTUP_TARVIK, folderArg);
    std::vector<double> bareWall, bareCpu, barePeak, wall, cpu, peak;
    bool flip = false;
    for (auto _ : state) {
        // Alternating which goes first spreads the machine's drift over both.
        Run bare, tarvik;
        if ((flip = !flip)) {
            bare = runProgram(STARTUP_BARE_WINDOW, {});
            tarvik = runProgram(STARTUP_TARVIK, folderArg);
        } else {
            tarvik = runProgram(STARTUP_TARVIK, folderArg);
            bare = runProgram(STARTUP_BARE_WINDOW, {});
        }
        if (!bare.ok || !tarvik.ok) {
            state.SkipWithError("a start-up program failed");
            return;
        }
        state.SetIterationTime(tarvik.wallMs / 1000.0);
        bareWall.push_back(bare.wallMs);
        bareCpu.push_back(bare.cpuMs);
        barePeak.push_back(bare.peakMb);
        wall.push_back(tarvik.wallMs);
        cpu.push_back(tarvik.cpuMs);
        peak.push_back(tarvik.peakMb);
    }
    const double ratio = median(wall) / median(bareWall);
    const double cpuRatio = median(cpu) / median(bareCpu);
    const double peakRatio = median(peak) / median(barePeak);
    state.counters["bare_ms"] = median(bareWall);
    state.counters["tarvik_ms"] = median(wall);
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = cpuRatio;
    state.counters["bare_peak_MB"] = median(barePeak);
    state.counters["tarvik_peak_MB"] = median(peak);
    state.counters["peak_ratio"] = peakRatio;
    std::printf("start-up: %.1f ms vs a bare window %.1f ms: %.2fx wall, %.2fx CPU; peak memory %.1f MB vs "
                "%.1f MB: %.2fx\n",
                median(wall), median(bareWall), ratio, cpuRatio, median(peak), median(barePeak), peakRatio);
}
BENCHMARK(BM_StartupPairedWithBareWindow)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupToFirstShownWindow(benchmark::State& state) {
    QTemporaryDir folder;
    prepareProgramFolder(folder.path());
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
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the started programs inherit it
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
