#pragma once
// One Morvik page set-up for the fuzz targets: the USB link over a silent simulated device (manual
// transport, fake timers), MAIN, recording window fakes and the parser.
#include "core/paths.h"
#include "core/site_settings.h"
#include "devsim/sim_hid_backend.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/alarm_panels/alarm_panel_parser.h"

#include <QTemporaryDir>

#include <cstring>
#include <memory>

struct FuzzUsbHost : usb::UsbHost {
    AlarmPanelParser* parser = nullptr;
    bool isDevicePageShown() const override { return true; }
    void DevicePageStatus(bool) override {}
    void showMessage(MsgIcon, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return true; }
    void openPasswordPrompt(const usb::PasswordPromptRequest&) override {}
    void openPinWindow(const usb::PinWindowRequest&) override {}
    void disarmPartitions(int) override {
        if (parser) parser->startDisarm();
    }
};

struct FuzzPanelView : AlarmPanelView {
    QString modelDisplayName(int) const override { return QStringLiteral("Morvik"); }
    void runSharedParsers(const QByteArray&) override {}
    void voiceAnswer(const QByteArray&) override {}
    void setImei(const QString&) override {}
    void UpdateLanguageList() override {}
    void keypadStatus(const QByteArray&, bool) override {}
    void main_write_settings() override {}
    void PrepareFullAudioList() override {}
    void afterFullRead() override {}
    void singleItemWritten(int) override {}
    bool serverSettingsChanged() const override { return false; }
    bool lanSettingsChanged() const override { return false; }
    int iButtonRowCount() const override { return 5; }
    QString iButtonCell(int) const override { return {}; }
    void setIButton(int, const QString&, bool, const std::array<std::uint8_t, 6>&) override {}
};

struct FuzzTimers : PumpTimers {
    int ms[int(TimerId::Count)] = {};
    bool on[int(TimerId::Count)] = {};
    void start(TimerId id, int v) override { ms[int(id)] = v, on[int(id)] = true; }
    void stop(TimerId id) override { on[int(id)] = false; }
    bool isActive(TimerId id) const override { return on[int(id)]; }
    int interval(TimerId id) const override { return ms[int(id)]; }
};

struct MorvikFuzzFixture {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<usb::HIDControl> hid;
    usb::FakeTimerHub hub{clock};
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    FuzzUsbHost usbHost;
    MainWindowState windowState;
    FuzzTimers timers;
    std::unique_ptr<usb::UsbLink> link;
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    FuzzPanelView view;
    AlarmPanelState state;
    std::unique_ptr<AlarmPanelParser> parser;

    MorvikFuzzFixture() {
        paths::setProgramFolder(dir.path());
        SiteSettings::setInstance(SiteSettings::parse("FirstPassHID=1111\nSecondPassHID=2222\n"));
        devsim::SimHidBackend::Options o;
        o.waitForIdle = false;
        auto backend = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("morvik"), clock, o);
        backend->device().setFailure(devsim::Failure::NoAnswer);
        usb::HIDControl::Options ho;
        ho.threading = usb::HIDControl::Threading::Manual;
        ho.startTimers = false;
        hid = std::make_unique<usb::HIDControl>(std::move(backend), ho);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *hid, usbHost, timers, hub, clock);
        parser = std::make_unique<AlarmPanelParser>(*link, ctx, host, view, state);
        usbHost.parser = parser.get();
        for (int i = 0; i < 5; ++i) {
            hid->workerStep();
            hid->tick();
        }
    }
    void reset() {
        buf->reset();
        std::memset(main.get(), 0, sizeof(*main));
        buf->records[0].DeviceCode = 7;
        buf->records[0].ConnState = 1;
        host = FakePageHost{};
        host.yesNoAnswers = {true, true, true};
        link->testHIDcount = 3;
        link->PartitionCheckStates = {};
        for (int i = 0; i < 3; ++i) {
            hid->workerStep();  // drains what was sent
            hid->tick();
        }
    }
};
