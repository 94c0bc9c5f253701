/*
 * Wires one KorvinManagement to a simulated device, a fake clock and a recording view, so a test
 * can play a whole session in one thread. A line the logic sends is logged and passed to the
 * simulator at once, but its answer waits until deliver() or run() hands it to ParseHIDMessage. A
 * test therefore acts on korvin, lets fake time pass, then checks the view, the host, the shared
 * record and the log of sent lines.
 */
#pragma once
// The Korvin window logic against a simulated Korvin, headless: the logic's lines go to the
// simulator, the simulator's answers come back through ParseHIDMessage, timers run on a fake
// clock, and the view is a record of MAIN as the controls would hold it.
#include "devsim/models/korvin_model.h"
#include "devsim/sim_device.h"
#include "pages/device_windows/fake_replace_dialog.h"
#include "link/usb/link_timer.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/device_windows/korvin_management.h"

#include <cstring>
#include <memory>

class RecordingKorvinView final : public KorvinView {
public:
    ConfigKorvin controls{};  // what the controls hold
    // Makes saveSections fail before it touches main, as a section with an unacceptable entry
    // would.
    bool refuse = false;
    int layout = -1, loads = 0, resets = 0;
    std::array<int, 6> inOut{};
    std::optional<std::array<int, 9>> diag;
    int diagCalls = 0;
    QStringList events;
    std::optional<int> temperature;
    bool used = true, peripheralShown = false, cleared = false;
    QString version;

    void setLayout(int l) override { layout = l; }
    void loadSections(const ConfigKorvin& main) override {
        controls = main;
        ++loads;
    }
    bool saveSections(ConfigKorvin& main) override {
        if (refuse) return false;
        main = controls;
        return true;
    }
    void resetStatus() override { ++resets; }
    void showInOut(const std::array<int, 6>& v) override { inOut = v; }
    void showDiag(const std::optional<std::array<int, 9>>& v) override {
        diag = v;
        ++diagCalls;
    }
    void appendEvent(const QString& line) override { events << line; }
    void showTemperature(int tenths) override { temperature = tenths; }
    bool sensorUsed() const override { return used; }
    void clearSensorRow() override { cleared = true; }
    bool peripheralTabShown() const override { return peripheralShown; }
    void showVersion(const QString& text) override { version = text; }
};

struct KorvinHarness {
    explicit KorvinHarness(const QByteArray& model = "korvin", int connection = 0)
        : device(devsim::createSimModel(model)), buffer(std::make_unique<SharedBuffer>()) {
        std::memset(buffer.get(), 0, sizeof(SharedBuffer));
        // The record of the chosen connection is marked up before the logic is built, while the
        // rest of the buffer stays zero.
        buffer->records[connection].ConnState = 1;
        buffer->records[connection].DeviceCode = 18;
        KorvinEnv env;
        env.connection = connection;
        env.buffer = buffer.get();
        env.host = &host;
        env.timers = &hub;
        env.send = [this](const QByteArray& line) {
            // With the link down the line is neither logged nor received, so sent holds just what
            // reached the device.
            if (!connected) return false;
            sent << line;
            sentAt << clock.nowMs();
            // The simulator gets the current fake time before the line, so that its answers fall
            // due on the same clock that deliver() asks with.
            device.now = clock.nowMs();
            device.receive(line);
            return true;
        };
        env.readStart = [this] { return env_send("getvertion\r"); };
        env.hidUp = [this] { return connected; };
        env.stopReidentify = [this] { ++reidentifyStops; };
        env.pageStatus = [this](bool idle) { idle ? ++idles : ++busies; };
        env.writeDelay = [] { return 18; };
        env.factorySms = [] { return QStringLiteral("1234"); };
        env.deviceTime = [this](const QString& t) { deviceTime = t; };
        // The dialog keeps a pointer to the logic's own state variable, so a test sees and drives
        // the real replacement state.
        env.replaceDialog = [this](int& state, std::function<void()> done, std::function<void()> cancelled) {
            dialog.state = &state;
            dialog.done = std::move(done);
            dialog.cancelled = std::move(cancelled);
            ++dialog.opened;
        };
        // Copied before env is moved away below; readStart reaches it through env_send, which
        // looks it up only when called.
        sendFn = env.send;
        korvin = std::make_unique<KorvinManagement>(std::move(env), view);
    }

    bool env_send(const QByteArray& line) { return sendFn(line); }

    // Hands every answer due now to the logic.
    void deliver() {
        while (auto a = device.takeAnswer(clock.nowMs())) korvin->ParseHIDMessage(*a);
    }
    // Lets ms pass in steps of 1 ms, delivering answers on the way.
    void run(int ms) {
        // Answers already due go first, before any time passes; after that, timers fire ahead of
        // the answers of the same millisecond.
        deliver();
        for (int i = 0; i < ms; ++i) {
            hub.advance(1);
            deliver();
        }
    }
    // A read from the version request on, until idle.
    void read() {
        korvin->StartReadingDevConfig();
        run(100);
    }
    // Record 0 whatever the connection, so a harness built for connection 1 has its state
    // elsewhere.
    DevicePageRecord& rec() { return buffer->records[0]; }
    QList<QByteArray> sentStarting(const char* prefix) const {
        QList<QByteArray> out;
        for (const QByteArray& l : sent)
            if (l.startsWith(prefix)) out << l;
        return out;
    }

    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    devsim::SimDevice device;
    std::unique_ptr<SharedBuffer> buffer;
    FakePageHost host;
    RecordingKorvinView view;
    std::function<bool(const QByteArray&)> sendFn;
    // Declared after the hub, buffer, host and view it points to, so it is destroyed before them.
    std::unique_ptr<KorvinManagement> korvin;
    bool connected = true;
    QList<QByteArray> sent;
    QList<std::int64_t> sentAt;
    int reidentifyStops = 0, idles = 0, busies = 0;
    QString deviceTime;
    FakeReplaceDialog dialog;
};
