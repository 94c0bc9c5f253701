#pragma once
// The alarm-panel parser on the real USB link over a simulated device, with recording fakes for
// the window: panel view, window timers, and a USB host that starts the parser's disarm loop.
#include "fake_page_host.h"
#include "link/usb/usb_test_support.h"
#include "pages/alarm_panels/alarm_panel_parser.h"

#include <QByteArrayList>

#include <map>
#include <memory>

class FakePanelView : public AlarmPanelView {
public:
    QByteArrayList lines;
    std::vector<int> singleItems;
    int writeStarts = 0, audioLists = 0, fullReads = 0, languageUpdates = 0;
    QString imei;
    QStringList iButtons = QStringList(5, QString());
    QString modelDisplayName(int code) const override { return code == 7 ? QStringLiteral("Morvik") : QStringLiteral("Talvane"); }
    void runSharedParsers(const QByteArray& line) override { lines << line; }
    void voiceAnswer(const QByteArray&) override {}
    void setImei(const QString& i) override { imei = i; }
    void UpdateLanguageList() override { ++languageUpdates; }
    void keypadStatus(const QByteArray&, bool) override {}
    void main_write_settings() override { ++writeStarts; }
    void PrepareFullAudioList() override { ++audioLists; }
    void afterFullRead() override { ++fullReads; }
    void singleItemWritten(int s) override { singleItems.push_back(s); }
    bool serverSettingsChanged() const override { return false; }
    bool lanSettingsChanged() const override { return false; }
    int iButtonRowCount() const override { return int(iButtons.size()); }
    QString iButtonCell(int row) const override { return iButtons[row]; }
    void setIButton(int row, const QString& t, bool, const std::array<std::uint8_t, 6>&) override { iButtons[row] = t; }
};

// The USB host of the window: "Yes, disarm" reaches the alarm-panel parser.
struct PanelUsbHost : usbtest::RecordingHost {
    AlarmPanelParser* parser = nullptr;
    void disarmPartitions(int mask) override {
        RecordingHost::disarmPartitions(mask);
        if (parser) parser->startDisarm();
    }
};

// Transport (manual), fake timers, the link, the Morvik page context and the parser.
struct PanelRig {
    usbtest::ProgramFolder folder;
    std::unique_ptr<usbtest::SimLink> sim;
    std::unique_ptr<usb::FakeTimerHub> hub;
    std::unique_ptr<usbtest::HubPumpTimers> timers;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    MainWindowState windowState;
    PanelUsbHost usbHost;
    std::unique_ptr<usb::UsbLink> link;
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost host;
    FakeSections sections;
    MorvikContext ctx{*buf, *main, host, sections};
    FakePanelView view;
    AlarmPanelState state;
    std::unique_ptr<AlarmPanelParser> parser;

    explicit PanelRig(std::unique_ptr<devsim::SimModel> model = devsim::createSimModel("morvik")) {
        SiteSettings::setInstance(usbtest::testSiteSettings());
        sim = std::make_unique<usbtest::SimLink>(std::move(model));
        hub = std::make_unique<usb::FakeTimerHub>(sim->clock);
        buf->reset();
        timers = std::make_unique<usbtest::HubPumpTimers>(*hub);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *sim->hid, usbHost, *timers, *hub, sim->clock);
        // The ticks the status pump routes to the link.
        timers->onTick = [this](TimerId id) {
            if (id == TimerId::WriteHid) link->WriteHidTimer_Tick();
        };
        parser = std::make_unique<AlarmPanelParser>(*link, ctx, host, view, state);
        usbHost.parser = parser.get();
        registerAlarmPanelParser(*link, *parser);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            sim->hid->workerStep();
            sim->hid->tick();
            hub->advance(1);
        }
    }
    void runUntil(const std::function<bool()>& done, int steps = 20000) {
        for (int i = 0; i < steps && !done(); ++i) step();
    }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    devsim::SimDevice& device() { return sim->device(); }
    // Commands the device received since the last call (each without its CR).
    QByteArrayList sent(int steps = 40) {
        step(steps);
        QByteArrayList out = device().receivedCommands();
        device().clearReceived();
        return out;
    }
};
