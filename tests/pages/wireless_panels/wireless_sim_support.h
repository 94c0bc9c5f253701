#pragma once
// The wireless-panel parser on the real USB link over a simulated panel (transport stepped by
// hand, fake clock), with recording fakes for the window and the two models' build hooks.
#include "../alarm_panels/fake_page_host.h"
#include "core/site_settings.h"
#include "devsim/models/wireless_model.h"
#include "link/usb/usb_test_support.h"
#include "pages/wireless_panels/wireless_panel_parser.h"

#include <QByteArrayList>

#include <memory>
#include <vector>

struct CountingSections : WirelessSections {
    int saves = 0;
    std::vector<int> loads;
    void saveAll() override { ++saves; }
    void loadAll(int purpose) override { loads.push_back(purpose); }
};

struct WirelessRig {
    usbtest::ProgramFolder folder;
    std::unique_ptr<usbtest::SimLink> sim;
    std::unique_ptr<usb::FakeTimerHub> hub;
    std::unique_ptr<usbtest::HubPumpTimers> timers;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    MainWindowState windowState;
    usbtest::RecordingHost usbHost;
    std::unique_ptr<usb::UsbLink> link;
    FakePageHost host;
    CountingSections sections;
    std::unique_ptr<WirelessPanelModule> module;
    WirelessPanelState state;
    std::unique_ptr<WirelessPanelParser> parser;

    // `plugged`: the panel is there from the start and is identified and read at once.
    explicit WirelessRig(const char* model, bool silent = false) {
        // The shipped factory defaults.
        SiteSettings::setInstance(SiteSettings::parse(
            "NavroVid=1209\nNavroPid=0001\nFirstPassHID=8253\nSecondPassHID=6194\nFirstPassHID6=825300\n"
            "SecondPassHID6=619400\nVariantPassHID=7093\nOldVelmoraPassHID=6194\nSmsPassDefault=6194\n"));
        sim = std::make_unique<usbtest::SimLink>(devsim::createSimModel(model));
        if (silent) sim->device().setFailure(devsim::Failure::NoAnswer);
        hub = std::make_unique<usb::FakeTimerHub>(sim->clock);
        buf->reset();
        timers = std::make_unique<usbtest::HubPumpTimers>(*hub);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *sim->hid, usbHost, *timers, *hub, sim->clock);
        timers->onTick = [this](TimerId id) {
            if (id == TimerId::WriteHid) link->WriteHidTimer_Tick();
        };
        module = std::make_unique<WirelessPanelModule>(*buf, host, &sections);
        // The write's layout build, as the dispatch table hands it to the link.
        for (std::uint8_t code : {std::uint8_t(6), std::uint8_t(16)}) {
            usb::UsbLink::ModelHooks hooks;
            hooks.buildImage = [this, code](std::uint8_t*, std::size_t) {
                const int layout = rec().LayoutIndex;
                return int(code == 6 ? ConfigToDataBufVelmora(module->velmora(), layout, 0)
                                     : ConfigToDataBufSokira(module->sokira(), layout, 0));
            };
            link->registerModel(code, std::move(hooks));
        }
        parser = std::make_unique<WirelessPanelParser>(*link, *module, host, *hub, state);
        registerWirelessPanelParser(*link, *parser);
        usbHost.pageShown = host.pageShown = false;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            sim->hid->workerStep();
            sim->hid->tick();
            hub->advance(1);
        }
    }
    void runUntil(const std::function<bool()>& done, int steps = 30000) {
        for (int i = 0; i < steps && !done(); ++i) step();
    }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    devsim::SimDevice& device() { return sim->device(); }
    devsim::WirelessPanelModel& model() { return static_cast<devsim::WirelessPanelModel&>(device().model()); }
    // Commands the device received since the last call (each without its CR).
    QByteArrayList sent(int steps = 40) {
        step(steps);
        QByteArrayList out = device().receivedCommands();
        device().clearReceived();
        return out;
    }
    void feed(const QByteArray& line) { parser->HidDataParser(line); }
    // A full read from the Read command on.
    void read() {
        rec().ConfigPresent = 0;
        link->ReadSettingsFromDevice();
        runUntil([&] {
            return rec().ConfigPresent || rec().PageState == toInt(PageStateCode::ReadError) ||
                   !usbHost.prompts.isEmpty() || !usbHost.startPageMessages.isEmpty();
        });
        step(300);
    }
};

// The dump lines of an image as a panel sends them (18 bytes a chunk).
inline QByteArrayList dumpLines(const QByteArray& image) {
    QByteArrayList out{"Max index=" + QByteArray::number(image.size()) + "\n"};
    const int chunks = (int(image.size()) + 17) / 18;
    for (int i = 0; i < chunks; ++i)
        out << QByteArray(i == chunks - 1 ? "hiden:" : "hidcf:") + QByteArray::number(i) + ":" +
                   image.mid(i * 18, 18).toHex().toUpper() + "\n";
    return out;
}
