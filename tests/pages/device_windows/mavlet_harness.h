/*
 * Runs MavletManagement in a closed loop without a window, a USB link or real time. What the logic
 * sends goes through env.send into SimDevice; deliver hands the answers that are due to
 * ParseHIDMessage, which may update the view, the host and the page record or send again. run
 * moves the fake clock one millisecond at a time and delivers after each step, so delays can be
 * checked exactly. Tests usually call read first and then feed lines or issue commands.
 */
#pragma once
// The Mavlet window logic against a simulated Mavlet, headless: the logic's lines go to the
// simulator, its answers come back through ParseHIDMessage ("Mavlet STARTED" asks again, as the
// USB link does), timers run on a fake clock, and the view keeps MAIN as the controls would.
#include "devsim/models/mavlet_model.h"
#include "devsim/sim_device.h"
#include "pages/device_windows/fake_replace_dialog.h"
#include "link/usb/link_timer.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/device_windows/mavlet_management.h"

#include <cstring>
#include <memory>

// Stands in for the window: lists keep each call in order, counters count calls, and single values
// hold just the latest one.
class RecordingMavletView final : public MavletView {
public:
    std::unique_ptr<ConfigMavlet> controls = std::make_unique<ConfigMavlet>();  // what the controls hold
    // When set, saveSections returns false and leaves main untouched, like controls with a value
    // that cannot be saved.
    bool refuse = false;
    int layout = -1, loads = 0, resets = 0, extendOpened = 0;
    bool clockCorrection = false;
    MavletInOutSettings settings;
    std::optional<MavletInOutDisplay> inOut;
    QStringList pd, shockStates, shockRefresh, keyProgramming, events, renewals;
    // Rows run from 1 to 8 and index 0 stays unused, so the device's temp_s[2] arrives at index 3.
    std::array<int, 9> temperatures{};  // by row; 0 unset
    // Only row 1 counts as used at the start; a reading for another row therefore looks like a
    // newly found sensor.
    std::array<bool, 9> used{{false, true, false, false, false, false, false, false, false}};
    bool sensorPage = false;
    QString version;

    void setLayout(int l, bool clock) override {
        layout = l;
        clockCorrection = clock;
        settings.layout = l;
    }
    void loadSections(const ConfigMavlet& main) override {
        *controls = main;
        ++loads;
    }
    bool saveSections(ConfigMavlet& main) override {
        if (refuse) return false;
        main = *controls;
        return true;
    }
    void resetStatus() override { ++resets; }
    MavletInOutSettings inOutSettings() const override { return settings; }
    void showInOut(const MavletInOutDisplay& d) override { inOut = d; }
    void showPdCounter(const QString& t) override { pd << t; }
    void openExtendRequest() override { ++extendOpened; }
    void showShockState(const QString& s, bool) override { shockStates << s; }
    void showShockRefresh(const QString& t) override { shockRefresh << t; }
    void showKeyProgramming(const QString& t) override { keyProgramming << t; }
    void appendEvent(const QString& line) override { events << line; }
    void showTemperature(int row, int tenths) override { temperatures[std::size_t(row)] = tenths; }
    bool sensorUsed(int row) const override { return used[std::size_t(row)]; }
    bool sensorPageShown() const override { return sensorPage; }
    void showVersion(const QString& t) override { version = t; }
    void renewSmsLists(int what) override { renewals << QString::number(what); }
};

struct MavletHarness {
    explicit MavletHarness(const QByteArray& model = "mavlet")
        : device(devsim::createSimModel(model)), buffer(std::make_unique<SharedBuffer>()) {
        std::memset(buffer.get(), 0, sizeof(SharedBuffer));
        buffer->records[0].ConnState = 1;
        buffer->records[0].DeviceCode = 17;
        DevWindowEnv env;
        env.buffer = buffer.get();
        env.host = &host;
        env.timers = &hub;
        env.send = [this](const QByteArray& line) {
            // A line sent while the link is down is refused before it is recorded, so sent holds
            // only what reached the device.
            if (!connected) return false;
            sent << line;
            sentAt << clock.nowMs();
            // The device must know the present time before it receives the line, since its answers
            // are later taken by the same clock.
            device.now = clock.nowMs();
            device.receive(line);
            return true;
        };
        // sendFn is assigned further down; the lambda reads it through this when called, so the
        // order here does no harm.
        env.readStart = [this] { return sendFn("getvertion\r"); };
        env.hidUp = [this] { return connected; };
        env.stopReidentify = [this] { ++reidentifyStops; };
        env.pageStatus = [this](bool idle) { idle ? ++idles : ++busies; };
        env.writeDelay = [] { return 18; };
        env.factorySms = [] { return QStringLiteral("1234"); };
        env.replaceDialog = [this](int& state, std::function<void()> done, std::function<void()> cancelled) {
            // The dialog keeps a pointer to the logic's own state variable, so both see each
            // other's changes at once.
            dialog.state = &state;
            dialog.done = std::move(done);
            dialog.cancelled = std::move(cancelled);
            ++dialog.opened;
        };
        // Taken before env is moved into the logic, because the harness sends getvertion lines
        // through it as well.
        sendFn = env.send;
        mavlet = std::make_unique<MavletManagement>(std::move(env), view);
    }

    // The cast to a reference throws std::bad_cast if the device was created with a model of
    // another type.
    devsim::MavletModel& model() { return dynamic_cast<devsim::MavletModel&>(device.model()); }

    // Loops until no answer is due, including answers to lines that the logic or the repeated
    // getvertion sent meanwhile.
    void deliver() {
        while (auto a = device.takeAnswer(clock.nowMs())) {
            mavlet->ParseHIDMessage(*a);
            if (a->startsWith("Mavlet STARTED")) sendFn("getvertion\r");
        }
    }
    void run(int ms) {
        // Answers due right now are handed over before time moves, so run(0) delivers too.
        deliver();
        for (int i = 0; i < ms; ++i) {
            hub.advance(1);
            deliver();
        }
    }
    void read() {
        mavlet->StartReadingDevConfig();
        run(150);
    }
    // Goes straight to the parser and skips the device, for lines the simulator would not send by
    // itself.
    void feed(const QByteArray& line) { mavlet->ParseHIDMessage(line); }
    DevicePageRecord& rec() { return buffer->records[0]; }
    QList<QByteArray> sentStarting(const char* prefix) const {
        QList<QByteArray> out;
        for (const QByteArray& l : sent)
            if (l.startsWith(prefix)) out << l;
        return out;
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const auto& m : host.messages) out << m.text;
        return out;
    }

    // Declaration order matters: hub refers to clock, and mavlet stands after the hub, host and
    // view it works with, so it is destroyed before them.
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    devsim::SimDevice device;
    std::unique_ptr<SharedBuffer> buffer;
    FakePageHost host;
    RecordingMavletView view;
    std::function<bool(const QByteArray&)> sendFn;
    std::unique_ptr<MavletManagement> mavlet;
    bool connected = true;
    QList<QByteArray> sent;
    QList<std::int64_t> sentAt;
    int reidentifyStops = 0, idles = 0, busies = 0;
    FakeReplaceDialog dialog;
};
