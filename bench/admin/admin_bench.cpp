// The manager tool, offscreen, on the shipped settings:
// - BM_OpenAdminPanel: building and loading the window with its ten editor tables filled with
//   their sections' built-in texts (3,236 rows) and 19 x 18 help rows, until it is shown.
// - BM_OpenForEditing/section: "Open For Editing..." of slot 0 on the largest table (Morvik, 673
//   rows) and on the smallest (Korvin, 120 rows).
#include "bench_main.h"
#include "core/paths.h"
#include "core/site_settings.h"
#include "features/admin/ui/admin_panel.h"
#include "features/admin/ui/text_editor_tab.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Installation {
    QTemporaryDir dir;
    settings::TarvikSettings s;
    bool opened = false;
    Installation() {
        paths::setProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "/Resources");
        for (const char* name : {"site.dat", "res.dat", "bin.dat"})
            QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, dir.path() + "/Resources/" + name);
        SiteSettings::reload();
        s = settings::defaultTarvikSettings(SiteSettings::instance());
        settings::TarvikSettingsFromFile(s);
    }
    AdminPanelHost host() {
        AdminPanelHost h;
        h.settings = &s;
        h.adminPanelOpened = &opened;
        return h;
    }
};

void BM_OpenAdminPanel(benchmark::State& state) {
    Installation inst;
    for (auto _ : state) {
        auto* panel = new AdminPanel(inst.host());
        panel->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(panel);
        state.PauseTiming();
        delete panel;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAdminPanel)->Unit(benchmark::kMillisecond);

void BM_OpenForEditing(benchmark::State& state) {
    Installation inst;
    AdminPanel panel(inst.host());
    const auto section = static_cast<texts::Section>(state.range(0));
    for (auto _ : state) panel.textEditor()->EditingText(section, 0);
}
BENCHMARK(BM_OpenForEditing)
    ->Arg(int(texts::Section::Morvik))
    ->Arg(int(texts::Section::Korvin))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
