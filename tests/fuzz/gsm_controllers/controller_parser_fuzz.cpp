// Feeds device lines (split at LF) to both controller parsers (the Vitrol's and the shared one of
// codes 13 and 21), in every pending-action state, over the USB link and a silent simulated
// Vitrol. Prompts are answered at once, so their repeats run too.
#include "core/paths.h"
#include "core/site_settings.h"
#include "devsim/sim_hid_backend.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/vitrol_versions.h"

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

struct View : ControllerView {
    QString smsPasswordLabel() const override { return QStringLiteral("SMS Password"); }
    void selectMainSettingsTab() override {}
    void refreshSmsLanguages() override {}
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) override {
        onAnswer(ClockEntry{2026, 1, 2, 3, 4});
    }
    void runSharedParsers(const QByteArray&) override {}
    void ensureUsersDatabaseManager(int) override {}
    void reopenUsersDatabaseWrite() override {}
    void reopenUsersDatabaseRead() override {}
    void remoteWrite() override {}
    void remoteLog(bool, bool) override {}
};

// The version parser is the real one; the read copy only checks the size it is handed.
struct Model : ControllerModel {
    int code;
    SharedBuffer* buf;
    explicit Model(int c, SharedBuffer* b) : code(c), buf(b) {}
    int deviceCode() const override { return code; }
    QString displayName() const override { return QStringLiteral("x"); }
    bool versionParser(std::string_view answer, DevicePageRecord& r) override {
        int u = 0;
        return VersionParserVitrol(answer, r, true, u);
    }
    int readCopy(int) override {
        if (buf->records[0].AnnouncedSize < 0 || buf->records[0].AnnouncedSize > int(kAreaSize)) __builtin_trap();
        return 0;
    }
    QString mainSmsPassword() const override { return QStringLiteral("1234"); }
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
    View view;
    Model vitrol{10, buf.get()}, sarnet{13, buf.get()}, jastel{21, buf.get()};
    std::unique_ptr<ControllerParser> holmira, pemalo;

    Fixture() {
        paths::setProgramFolder(dir.path());
        SiteSettings::setInstance(SiteSettings::parse("FirstPassHID=8253\nSmsPassDefault=6194\n"));
        devsim::SimHidBackend::Options o;
        o.waitForIdle = false;
        auto backend = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("vitrol"), clock, o);
        backend->device().setFailure(devsim::Failure::NoAnswer);
        usb::HIDControl::Options ho;
        ho.threading = usb::HIDControl::Threading::Manual;
        ho.startTimers = false;
        hid = std::make_unique<usb::HIDControl>(std::move(backend), ho);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *hid, usbHost, timers, hub, clock);
        holmira = std::make_unique<ControllerParser>(ControllerParser::Variant::Holmira, *link, host, view);
        pemalo = std::make_unique<ControllerParser>(ControllerParser::Variant::Pemalo, *link, host, view);
        holmira->addModel(vitrol);
        pemalo->addModel(sarnet);
        pemalo->addModel(jastel);
        for (int i = 0; i < 5; ++i) {
            hid->workerStep();
            hid->tick();
        }
    }
    void reset(int code) {
        buf->reset();
        buf->records[0].DeviceCode = std::uint8_t(code);
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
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
    constexpr int kCodes[] = {10, 13, 21};
    const int code = kCodes[data[0] % 3];
    f.reset(code);
    f.link->FlagReadOrWrite = data[0] % 30;
    f.buf->records[0].PageDeviceCode = data[0] & 0x40 ? std::uint8_t(code) : 0;
    f.buf->records[0].LayoutIndex = data[0] % 11;
    ControllerParser& parser = code == 10 ? *f.holmira : *f.pemalo;
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : all.split('\n')) {
        parser.HidDataParserHolmira(line + '\n');
        // A prompt the parser opened is answered: the repeat runs with a password of the input.
        if (f.host.pendingPrompt) {
            auto answer = std::move(f.host.pendingPrompt);
            f.host.pendingPrompt = nullptr;
            answer(PasswordAnswer{QString::fromLatin1(line.left(6)), {}});
        }
        f.hub.advance(1000);
    }
    return 0;
}
