#pragma once
// What benchmarks of the main window share: the UI thread's CPU time, a tab page brought to
// the front with every tab page above it, and an instant simulated device in a thread of its
// own, served on <folder>/sim.sock (TARVIK_SIMULATED_DEVICE=unix:<folder>/sim.sock), answering as
// fast as its reports are read.
#include "devsim/report_server.h"
#include "devsim/sim_hid_backend.h"

#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Selects the tab page `name` of `window` and every tab page above it.
inline void selectTab(QWidget& window, const char* name) {
    QWidget* page = window.findChild<QWidget*>(QString::fromLatin1(name));
    for (QWidget* p = page; p && p != &window; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(p);
}

class InstantSimulator {
public:
    // `setUp` prepares the device (its image, its reports) before the window can reach it.
    InstantSimulator(const char* model, const QString& folder, const std::function<void(devsim::SimDevice&)>& setUp = {})
        : sim_(devsim::createSimModel(model)), server_(sim_, folder + "/sim.sock") {
        if (setUp) {
            std::lock_guard lock(sim_.mutex());
            setUp(sim_.device());
        }
        if (server_.listen()) serving_ = std::thread([this] { server_.run(); });
    }
    ~InstantSimulator() {
        server_.stop();
        if (serving_.joinable()) serving_.join();
    }
    static QByteArray environment(const QString& folder) { return ("unix:" + folder + "/sim.sock").toLocal8Bit(); }

private:
    devsim::SimHidBackend sim_;
    devsim::ReportServer server_;
    std::thread serving_;
};
