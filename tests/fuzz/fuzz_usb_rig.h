#pragma once
// The USB link the parser fuzz targets feed: a silent simulated device over the manual transport,
// fake timers and clock, and window fakes that answer every question at once.
#include "core/clock.h"
#include "core/paths.h"
#include "core/pump/pump_ports.h"
#include "core/pump/window_state.h"
#include "core/site_settings.h"
#include "devsim/sim_hid_backend.h"
#include "link/usb/link_timer.h"
#include "link/usb/usb_host.h"
#include "link/usb/usb_link.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

struct FuzzUsbHost : usb::UsbHost {
    std::function<void(int)> onDisarm;  // the partitions question, when a target answers it
    bool isDevicePageShown() const override { return true; }
    void DevicePageStatus(bool) override {}
    void showMessage(MsgIcon, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return true; }
    void openPasswordPrompt(const usb::PasswordPromptRequest&) override {}
    void openPinWindow(const usb::PinWindowRequest&) override {}
    void disarmPartitions(int mask) override {
        if (onDisarm) onDisarm(mask);
    }
};

struct FuzzTimers : PumpTimers {
    int ms[int(TimerId::Count)] = {};
    bool on[int(TimerId::Count)] = {};
    void start(TimerId id, int v) override { ms[int(id)] = v, on[int(id)] = true; }
    void stop(TimerId id) override { on[int(id)] = false; }
    bool isActive(TimerId id) const override { return on[int(id)]; }
    int interval(TimerId id) const override { return ms[int(id)]; }
};

struct FuzzUsbRig {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<usb::HIDControl> hid;
    usb::FakeTimerHub hub{clock};
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    FuzzUsbHost usbHost;
    MainWindowState windowState;
    FuzzTimers timers;
    std::unique_ptr<usb::UsbLink> link;

    // `model` is the simulated device (it never answers); `site` the site.dat lines the link reads.
    FuzzUsbRig(const char* model, const char* site) {
        paths::setProgramFolder(dir.path());
        SiteSettings::setInstance(SiteSettings::parse(QByteArray(site)));
        devsim::SimHidBackend::Options o;
        o.waitForIdle = false;
        auto backend = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel(model), clock, o);
        backend->device().setFailure(devsim::Failure::NoAnswer);
        usb::HIDControl::Options ho;
        ho.threading = usb::HIDControl::Threading::Manual;
        ho.startTimers = false;
        hid = std::make_unique<usb::HIDControl>(std::move(backend), ho);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *hid, usbHost, timers, hub, clock);
    }
    // Runs the transport n rounds: drains what was sent, delivers what arrived.
    void settle(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            hid->workerStep();
            hid->tick();
        }
    }
};
