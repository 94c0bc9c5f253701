#pragma once
// Shared fixtures of the USB link tests: a temporary program folder (error log), and an
// HIDControl in manual mode over a SimHidBackend driven by a fake clock.
#include "core/clock.h"
#include "core/error_log.h"
#include "core/paths.h"
#include "devsim/sim_hid_backend.h"
#include "link/usb/hid_control.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QDir>

#include <gtest/gtest.h>

namespace usbtest {

// A program folder of its own per test: the error log lands there.
struct ProgramFolder {
    QTemporaryDir dir;
    ProgramFolder() { paths::setProgramFolder(dir.path()); }
    QString errorLog() const {
        QFile f(errorLogFileName(QDateTime::currentDateTime()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void writeResource(const QString& name, const QByteArray& text) const {
        QDir().mkpath(dir.path() + "/Resources");
        QFile f(dir.path() + "/Resources/" + name);
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
};

// HIDControl + SimHidBackend, no threads: step() runs one worker pass and one UI tick.
struct SimLink {
    FakeClock clock;
    devsim::SimHidBackend* sim = nullptr;
    std::unique_ptr<usb::HIDControl> hid;
    QList<QByteArray> lines;
    QList<bool> statusEvents;
    QStringList logLines;

    explicit SimLink(std::unique_ptr<devsim::SimModel> model = devsim::makeGenericModel(), bool plugged = true) {
        devsim::SimHidBackend::Options o;
        o.waitForIdle = false;
        o.pluggedIn = plugged;
        auto backend = std::make_unique<devsim::SimHidBackend>(std::move(model), clock, o);
        sim = backend.get();
        usb::HIDControl::Options ho;
        ho.threading = usb::HIDControl::Threading::Manual;
        ho.startTimers = false;
        hid = std::make_unique<usb::HIDControl>(std::move(backend), ho);
        QObject::connect(hid.get(), &usb::HIDControl::MsgReceived, [this](const QByteArray& l) { lines.append(l); });
        QObject::connect(hid.get(), &usb::HIDControl::StatusChanged, [this](bool p) { statusEvents.append(p); });
        hid->setLogSink([this](const QString& t, bool) { logLines.append(t); });
    }
    // One worker pass and one UI tick, n times; the fake clock moves 1 ms per pass.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            hid->workerStep();
            hid->tick();
            clock.advance(1);
        }
    }
    devsim::SimDevice& device() { return sim->device(); }
};

// Payload lengths of the reports the tool wrote.
inline std::vector<int> writtenLengths(const devsim::SimHidBackend& sim) {
    std::vector<int> out;
    for (const auto& r : sim.writtenReports()) out.push_back(r[1]);
    return out;
}

} // namespace usbtest
