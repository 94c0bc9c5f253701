// Feeds device lines (split at LF) to the wireless-panel parser for each of its device codes, in
// every pending-action state, over the USB link and a silent simulated panel.
#include "core/paths.h"
#include "core/site_settings.h"
#include "devsim/sim_hid_backend.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/wireless_panels/wireless_panel_parser.h"

#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

struct FuzzUsbHost : usb::UsbHost {
    bool isDevicePageShown() const override { return true; }
    void DevicePageStatus(bool) override {}
    void showMessage(MsgIcon, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return true; }
    void openPasswordPrompt(const usb::PasswordPromptRequest&) override {}
    void openPinWindow(const usb::PinWindowRequest&) override {}
};

struct FuzzTimers : PumpTimers {
    int ms[int(TimerId::Count)] = {};
    bool on[int(TimerId::Count)] = {};
    void start(TimerId id, int v) override { ms[int(id)] = v, on[int(id)] = true; }
    void stop(TimerId id) override { on[int(id)] = false; }
    bool isActive(TimerId id) const override { return on[int(id)]; }
    int interval(TimerId id) const override { return ms[int(id)]; }
};

struct NoSections : WirelessSections {
    void saveAll() override {}
    void loadAll(int) override {}
};

struct Fixture {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<usb::HIDControl> hid;
    usb::FakeTimerHub hub{clock};
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    FuzzUsbHost usbHost;
    MainWindowState windowState;
    FuzzTimers timers;
    std::unique_ptr<usb::UsbLink> link;
    FakePageHost host;
    NoSections sections;
    std::unique_ptr<WirelessPanelModule> module;
    WirelessPanelState state;
    std::unique_ptr<WirelessPanelParser> parser;

    Fixture() {
        paths::setProgramFolder(dir.path());
        SiteSettings::setInstance(SiteSettings::parse("FirstPassHID=8253\nOldVelmoraPassHID=6194\n"));
        devsim::SimHidBackend::Options o;
        o.waitForIdle = false;
        auto backend = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("velmora"), clock, o);
        backend->device().setFailure(devsim::Failure::NoAnswer);
        usb::HIDControl::Options ho;
        ho.threading = usb::HIDControl::Threading::Manual;
        ho.startTimers = false;
        hid = std::make_unique<usb::HIDControl>(std::move(backend), ho);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *hid, usbHost, timers, hub, clock);
        module = std::make_unique<WirelessPanelModule>(*buf, host, &sections);
        parser = std::make_unique<WirelessPanelParser>(*link, *module, host, hub, state);
        for (int i = 0; i < 5; ++i) {
            hid->workerStep();
            hid->tick();
        }
    }
    void reset(int code) {
        buf->reset();
        std::memset(&module->velmoraMain(), 0, sizeof(ConfigStructureMAIN_Velmora));
        std::memset(&module->sokiraMain(), 0, sizeof(ConfigStructureMAIN_Sokira));
        buf->records[0].DeviceCode = std::uint8_t(code);
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        link->testHIDcount = 3;
        state = WirelessPanelState{};
        for (int i = 0; i < 3; ++i) {
            hid->workerStep();  // drains what was sent
            hid->tick();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    constexpr int kCodes[] = {6, 16, 19};
    f.reset(kCodes[data[0] % 3]);
    f.link->FlagReadOrWrite = data[0] % 22;
    f.buf->records[0].LayoutIndex = data[0] % 12;
    f.buf->records[0].VersionKnown = data[0] & 0x80 ? 1 : 0;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : all.split('\n')) {
        f.parser->HidDataParser(line + '\n');
        f.hub.advance(1000);  // the parser's waits run
    }
    return 0;
}
