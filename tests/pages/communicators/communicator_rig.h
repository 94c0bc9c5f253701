#pragma once
// The communicator parser on the real USB link over a simulated Wendar, with recording fakes for
// the window: page host, communicator view and window timers (fake clock).
#include "../alarm_panels/fake_page_host.h"
#include "devsim/models/wendar_model.h"
#include "link/usb/usb_test_support.h"
#include "pages/communicators/communicator_parser.h"
#include "pages/communicators/wendar_versions.h"

#include <QByteArrayList>

#include <memory>

class FakeCommunicatorView : public CommunicatorView {
public:
    QStringList logLines;     // ShowMsgInLogWindow
    QStringList appended;     // appendToLogWindow
    int clockWindows = 0;
    QList<int> gsmLevels;
    QStringList panelBus;
    int busMode = 1;
    bool lanChanged = false;
    QString password;
    QList<int> loaded;        // device codes of loaded configurations
    void ShowMsgInLogWindow(const QString& t) override { logLines << t; }
    void appendToLogWindow(const QString& t) override { appended << t; }
    void openClockWindow() override { ++clockWindows; }
    void setGsmLevel(int level) override { gsmLevels << level; }
    void setPanelBusStatus(const QString& text, const QString& color) override { panelBus << text + "|" + color; }
    int panelBusMode(int) const override { return busMode; }
    QString passwordLabelCaption() const override { return QStringLiteral("SMS Password"); }
    bool lanSettingsChanged() const override { return lanChanged; }
    QString configPassword(int) const override { return password; }
    void configurationLoaded(int code, int) override { loaded << code; }
};

// Transport (manual), fake timers, the link and the parser with recording model routines.
struct CommunicatorRig {
    usbtest::ProgramFolder folder;
    std::unique_ptr<usbtest::SimLink> sim;
    std::unique_ptr<usb::FakeTimerHub> hub;
    std::unique_ptr<usbtest::HubPumpTimers> timers;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    MainWindowState windowState;
    usbtest::RecordingHost usbHost;
    std::unique_ptr<usb::UsbLink> link;
    FakePageHost host;
    FakeCommunicatorView view;
    QList<int> varOutCalls;    // layout indexes the Wendar copy was asked for
    int varOutResult = 0;
    QByteArray listSeen;       // what the list form's decoder got
    std::unique_ptr<CommunicatorParser> parser;

    // `models` replaces routines of the recording set (a model's real ones).
    explicit CommunicatorRig(std::unique_ptr<devsim::SimModel> model = devsim::createSimModel("wendar"),
                             bool withListSeams = false, std::function<void(CommunicatorModels&)> models = {}) {
        SiteSettings::setInstance(SiteSettings::parse(
            "NavroVid=1209\nNavroPid=0001\nFirstPassHID=8253\nSecondPassHID=2222\nFirstPassHID6=825300\n"
            "SecondPassHID6=222222\nSmsPassDefault=3333\nOldVelmoraPassHID=6194\n"));
        sim = std::make_unique<usbtest::SimLink>(std::move(model));
        hub = std::make_unique<usb::FakeTimerHub>(sim->clock);
        buf->reset();
        timers = std::make_unique<usbtest::HubPumpTimers>(*hub);
        link = std::make_unique<usb::UsbLink>(*buf, windowState, *sim->hid, usbHost, *timers, *hub, sim->clock);
        timers->onTick = [this](TimerId id) {
            if (id == TimerId::WriteHid) link->WriteHidTimer_Tick();
        };
        CommunicatorModels m;
        m.versionParser[0] = [](std::string_view a, DevicePageRecord& r) { return VersionParserWendar(a, r, true); };
        m.varOut[0] = [this](int index) {
            varOutCalls << index;
            return varOutResult;
        };
        if (withListSeams) {
            m.varOut[2] = [this](int index) {
                varOutCalls << index;
                return 0;
            };
            m.decodeParamConfigData = [this](std::span<const std::uint8_t> in, std::uint8_t*, std::size_t) {
                listSeen = QByteArray(reinterpret_cast<const char*>(in.data()), qsizetype(in.size()));
                return int(in.size());
            };
            m.parseParamConfigData = [](int) { return true; };
            m.loadParamList = [](int) { return true; };
        }
        if (models) models(m);
        parser = std::make_unique<CommunicatorParser>(*link, host, view, std::move(m));
        parser->now = [] { return QDateTime(QDate(2026, 12, 26), QTime(23, 40, 5)); };
        registerCommunicatorParser(*link, *parser);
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
    int interval(TimerId id) const { return timers->interval(id); }
    bool active(TimerId id) const { return timers->isActive(id); }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    devsim::SimDevice& device() { return sim->device(); }
    devsim::WendarModel& model() { return static_cast<devsim::WendarModel&>(device().model()); }
    // Commands the device received since the last call (each without its CR).
    QByteArrayList sent(int steps = 40) {
        step(steps);
        QByteArrayList out = device().receivedCommands();
        device().clearReceived();
        return out;
    }
    // One line as the dispatcher hands it (bytes as given, the length passed on).
    void feed(const QByteArray& line) { parser->HidDataParserWendar(line.constData(), int(line.size())); }
};

// The dump lines of an image: "Max index=" N, "hidcf:" i ":" hex per 18 bytes, "hiden:" last.
inline QByteArrayList dumpLines(const QByteArray& image) {
    const QByteArray hex = image.toHex().toUpper();
    QByteArrayList out{"Max index=" + QByteArray::number(image.size()) + "\n"};
    const int chunks = int((hex.size() + 35) / 36);
    for (int i = 0; i < chunks; ++i)
        out << (i + 1 == chunks ? QByteArray("hiden:") : QByteArray("hidcf:")) + QByteArray::number(i) + ":" +
                   hex.mid(i * 36, 36) + "\n";
    return out;
}
