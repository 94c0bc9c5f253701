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

#include "core/site_settings.h"
#include "link/usb/usb_link.h"

namespace usbtest {

// The window side, recorded.
struct RecordingHost : usb::UsbHost {
    bool pageShown = true;
    bool yesNoAnswer = false;
    struct Message {
        MsgIcon icon;
        QString title, text;
    };
    QList<Message> messages;
    QStringList questions;
    QList<usb::PasswordPromptRequest> prompts;
    QList<usb::PinWindowRequest> pinWindows;
    QList<bool> idleCalls;
    QStringList startPageMessages;
    QList<int> startPageStates;
    QList<int> disarmMasks;
    int valueChangeAuto = -1;
    int writesRun = 0;

    bool isDevicePageShown() const override { return pageShown; }
    void DevicePageStatus(bool idle) override { idleCalls.append(idle); }
    void showMessage(MsgIcon icon, const QString& title, const QString& text) override {
        messages.append({icon, title, text});
    }
    bool askYesNo(const QString& title, const QString& text) override {
        questions.append(title + "|" + text);
        return yesNoAnswer;
    }
    void setValueChangeAuto(int v) override { valueChangeAuto = v; }
    QStringList deviceTime;
    void setDeviceTime(const QString& t) override { deviceTime.append(t); }
    void startPageUsbState(int s) override { startPageStates.append(s); }
    void startPageUsbMessage(const QString& text, bool) override { startPageMessages.append(text); }
    void openPasswordPrompt(const usb::PasswordPromptRequest& r) override { prompts.append(r); }
    void openPinWindow(const usb::PinWindowRequest& r) override { pinWindows.append(r); }
    void disarmPartitions(int mask) override { disarmMasks.append(mask); }
    void mainWriteSettings() override { ++writesRun; }
};

// Factory passwords and ids for the tests (the shipped site.dat's keys, values of the tests).
inline SiteSettings testSiteSettings() {
    return SiteSettings::parse("NavroVid=1209\nNavroPid=0001\nFirstPassHID=1111\nSecondPassHID=2222\n"
                               "FirstPassHID6=111111\nSecondPassHID6=222222\nSmsPassDefault=3333\n");
}

// The main-window timers over fake timers; the ticks go to onTick.
struct HubPumpTimers : PumpTimers {
    explicit HubPumpTimers(usb::FakeTimerHub& hub) {
        for (int i = 0; i < int(TimerId::Count); ++i) {
            t[i] = hub.create();
            t[i]->onTimeout = [this, i] {
                if (onTick) onTick(TimerId(i));
            };
        }
    }
    void start(TimerId id, int ms) override { t[int(id)]->start(ms); }
    void stop(TimerId id) override { t[int(id)]->stop(); }
    bool isActive(TimerId id) const override { return t[int(id)]->isActive(); }
    int interval(TimerId id) const override { return t[int(id)]->interval(); }
    std::function<void(TimerId)> onTick;
    std::unique_ptr<usb::LinkTimer> t[int(TimerId::Count)];
};

// The whole USB link over a simulated device: transport (manual), fake timers, recording host.
struct LinkRig {
    ProgramFolder folder;
    std::unique_ptr<SimLink> link;
    std::unique_ptr<usb::FakeTimerHub> timers;
    std::unique_ptr<HubPumpTimers> pumpTimers;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    MainWindowState state;
    RecordingHost host;
    std::unique_ptr<usb::UsbLink> usbLink;

    explicit LinkRig(std::unique_ptr<devsim::SimModel> model = devsim::makeGenericModel()) {
        SiteSettings::setInstance(testSiteSettings());
        link = std::make_unique<SimLink>(std::move(model));
        timers = std::make_unique<usb::FakeTimerHub>(link->clock);
        buf->reset();
        pumpTimers = std::make_unique<HubPumpTimers>(*timers);
        usbLink = std::make_unique<usb::UsbLink>(*buf, state, *link->hid, host, *pumpTimers, *timers, link->clock);
        // The ticks the status pump would route to the link.
        pumpTimers->onTick = [this](TimerId id) {
            if (id == TimerId::WriteHid) usbLink->WriteHidTimer_Tick();
            if (id == TimerId::RequestBusy) usbLink->ProceedHidCommand(usbLink->FlagReadOrWrite);
            if (id == TimerId::ClockRefresh) usbLink->WriteToHid("clock\r");
        };
    }
    int interval(TimerId id) const { return pumpTimers->interval(id); }
    bool active(TimerId id) const { return pumpTimers->isActive(id); }
    // One worker pass, one UI tick and 1 ms of timers, n times.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            link->hid->workerStep();
            link->hid->tick();
            timers->advance(1);
        }
    }
    // Steps until the device has nothing more to say and the sending queue is empty.
    void settle(int maxSteps = 20000) {
        for (int i = 0; i < maxSteps; ++i) {
            step();
            if (!link->device().hasAnswers() && link->hid->outgoingCount() == 0 && link->hid->incomingCount() == 0 &&
                !active(TimerId::WriteHid))
                return;
        }
    }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    devsim::SimDevice& device() { return link->device(); }
    QList<QByteArray> commands() const { return link->sim->device().receivedCommands(); }
    int count(const QByteArray& command) const { return int(commands().count(command)); }
};

} // namespace usbtest
