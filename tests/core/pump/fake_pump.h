#pragma once
// Fakes for the status pump's ports: timers driven by a FakeClock, a window that records what
// it was told, services that record the lines sent.
#include "core/clock.h"
#include "core/pump/main_timers.h"
#include "core/pump/status_pump.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeTimers final : public PumpTimers {
public:
    explicit FakeTimers(FakeClock& clock) : clock_(clock) {
        for (const TimerDef& s : timerDefs()) slots_[static_cast<int>(s.id)].interval = s.intervalMs;
    }
    void start(TimerId id, int ms) override {
        auto& s = slot(id);
        s.interval = ms;
        s.active = true;
        s.due = clock_.nowMs() + ms;
        ++s.starts;
    }
    void stop(TimerId id) override { slot(id).active = false; }
    bool isActive(TimerId id) const override { return slots_[static_cast<int>(id)].active; }
    int interval(TimerId id) const override { return slots_[static_cast<int>(id)].interval; }
    int starts(TimerId id) const { return slots_[static_cast<int>(id)].starts; }

    // Moves time on by ms, firing every timer that falls due (single-shot ones stop first).
    void advance(std::int64_t ms, const std::function<void(TimerId)>& fire) {
        const std::int64_t end = clock_.nowMs() + ms;
        for (;;) {
            int next = -1;
            for (int i = 0; i < static_cast<int>(TimerId::Count); ++i)
                if (slots_[i].active && slots_[i].due <= end && (next < 0 || slots_[i].due < slots_[next].due)) next = i;
            if (next < 0) break;
            clock_.set(slots_[next].due);
            const TimerDef& def = timerDef(static_cast<TimerId>(next));
            if (def.singleShot) slots_[next].active = false;
            else slots_[next].due += slots_[next].interval;
            fire(static_cast<TimerId>(next));
        }
        clock_.set(end);
    }

private:
    struct Slot {
        bool active = false;
        int interval = 0;
        std::int64_t due = 0;
        int starts = 0;
    };
    Slot& slot(TimerId id) { return slots_[static_cast<int>(id)]; }
    FakeClock& clock_;
    std::array<Slot, static_cast<int>(TimerId::Count)> slots_{};
};

struct Message {
    QString title, text;
    MsgIcon icon;
};

class FakeView : public PumpView {
public:
    void setStatusText(const QString& t) override { statusText = t; }
    void setStatusWidth(int px) override { statusWidthPx = px; }
    int statusWidth() const override { return statusWidthPx; }
    void setProgressVisible(bool on) override { progressShown = on; }
    bool progressVisible() const override { return progressShown; }
    void setProgressMaximum(int m) override { progressMax = m; }
    void setProgressValue(int v) override { progressValue = v; }
    int quickStartWidth() const override { return quickStart; }
    void repaint() override { ++repaints; }
    void setWriteButtonChecked(bool c) override { writeChecked = c; }
    bool writeButtonChecked() const override { return writeChecked; }
    void setInteractive(bool idle) override { interactive = idle; ++busySwitches; }
    void setLanguageMenusEnabled(bool on) override { languageMenus = on; }
    bool devicePageShown() const override { return pageShown; }
    bool startPageShown() const override { return startShown; }
    void setStartPageMessage(int r, const QString& t) override { startMsg[r] = t; }
    void setStartPageWarning(int r, bool on) override { startWarning[r] = on; }
    void setStartPageConfigAvailable(int r, bool on) override { configAvailable[r] = on ? 1 : 0; }
    void setStartPageProgressBar(int r, bool on) override { startBar[r] = on; }
    void setStartPageProgress(int r, int m, int v) override { startProgress[r] = {m, v}; }
    void message(const QString& title, const QString& text, MsgIcon icon) override {
        messages.push_back({title, text, icon});
    }
    bool askYesNo(const QString& title, const QString& text) override {
        questions.push_back({title, text, MsgIcon::Question});
        return answerYes;
    }
    void connectionLog(int r, const QString& t) override { log[r].push_back(t); }

    QString statusText;
    int statusWidthPx = 395;
    bool progressShown = false;
    int progressMax = -1, progressValue = -1;
    int quickStart = 0;
    int repaints = 0;
    bool writeChecked = false;
    bool interactive = true;
    int busySwitches = 0;
    bool languageMenus = true;
    bool pageShown = true;
    bool startShown = false;
    QString startMsg[2];
    bool startWarning[2] = {true, true};
    int configAvailable[2] = {-1, -1};
    bool startBar[2] = {false, false};
    std::pair<int, int> startProgress[2] = {{-1, -1}, {-1, -1}};
    std::vector<Message> messages;
    std::vector<Message> questions;
    bool answerYes = false;
    std::vector<QString> log[2];
};

class FakeServices : public PumpServices {
public:
    bool sendLine(std::string_view line) override {
        sent.emplace_back(line);
        return sendOk;
    }
    bool usbDevicePresent() const override { return present; }
    void remoteRead(int purpose) override { remoteReads.push_back(purpose); }
    void setRemotePassword(std::string_view p) override { remotePassword = std::string(p); }
    void wizardWriteResult(bool ok) override { calls.push_back(ok ? "wizardWrite:ok" : "wizardWrite:fail"); }
    void wizardClockResult(bool ok) override { calls.push_back(ok ? "wizardClock:ok" : "wizardClock:fail"); }
    void wizardConnectionLost() override { calls.push_back("wizardLost"); }
    void wizardReloadParameters() override { calls.push_back("wizardReload"); }
    void hideWizardShowStartPage() override { calls.push_back("hideWizard"); }
    bool wizardNeedsWirelessInfo() const override { return wizardWireless; }
    bool wizardNeedsExtendedStatus() const override { return wizardExt; }
    void cloudServiceWritten(int) override { calls.push_back("cloudWritten"); }
    void wirelessAddResult(std::uint8_t, int, bool ok) override { calls.push_back(ok ? "add:ok" : "add:fail"); }
    void wirelessRemoveResult(std::uint8_t, int, bool ok) override {
        calls.push_back(ok ? "remove:ok" : "remove:fail");
    }
    void wirelessModeSwitchFinished(std::uint8_t, int) override { calls.push_back("modeSwitchDone"); }
    void wirelessConnectionLost() override { calls.push_back("wirelessLost"); }
    void wirelessWindowsPoll(std::uint8_t, bool forWizard) override {
        calls.push_back(forWizard ? "wirelessPoll:wizard" : "wirelessPoll");
    }
    void refreshDeviceInfo() override { calls.push_back("deviceInfo"); }
    void rebuildUsbPage() override { calls.push_back("rebuildPage"); }
    bool smsPasswordIsFactoryDefault() const override { return factorySms; }
    void runWrite() override { calls.push_back("runWrite"); }
    void retryWrite() override { calls.push_back("retryWrite"); }
    void ProceedHidCommand(int f) override { calls.push_back("proceed:" + std::to_string(f)); }
    void showRevisions() override { calls.push_back("showRevisions"); }
    void checkVoiceFiles() override { calls.push_back("voiceFiles"); }
    void requestKeypadStatus() override { calls.push_back("keypadStatus"); }
    void disposeEventLogManager() override { calls.push_back("disposeLog"); }
    QStringList takeDataLogLines() override { return std::exchange(dataLog, {}); }
    bool tabSelected(PollTab t) const override { return tabs.count(t) != 0; }
    int wirelessDeviceRows() const override { return wirelessRows; }
    bool serviceModeGroupVisible() const override { return serviceGroup; }
    bool mainGsmByteSet() const override { return gsmByte; }
    bool fwStartUpgrade() override { calls.push_back("fwUpgrade"); return fwOk; }
    bool fwStartInstall() override { calls.push_back("fwInstall"); return fwOk; }
    bool fwSaveConfigForReflash() override { calls.push_back("fwSave"); return fwOk; }
    bool fwLoadConfigAfterReflash() override { calls.push_back("fwLoad"); return fwOk; }
    void fwResetReflashState() override { calls.push_back("fwReset"); }
    void fwStartAutoCheck(const QString& model, const QString& version) override {
        calls.push_back("fwAutoCheck:" + model.toStdString() + ":" + version.toStdString());
    }

    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::vector<std::string> sent;
    bool sendOk = true;
    bool present = true;
    std::vector<int> remoteReads;
    std::string remotePassword;
    std::vector<std::string> calls;
    bool wizardWireless = false, wizardExt = false;
    bool factorySms = false;
    QStringList dataLog;
    std::set<PollTab> tabs;
    int wirelessRows = 0;
    bool serviceGroup = false, gsmByte = false;
    bool fwOk = true;
};

// A pump with its timers over a fresh shared buffer.
struct PumpRig {
    PumpRig() : buf(std::make_unique<SharedBuffer>()), timers(clock), pump(ctx()), mainTimers(ctx()) { buf->reset(); }
    PumpContext ctx() { return PumpContext{*buf, state, view, services, timers}; }
    DevicePageRecord& rec(int i = 0) { return buf->records[i]; }
    void run(std::int64_t ms) {
        timers.advance(ms, [this](TimerId id) {
            if (id == TimerId::Pump) pump.timer8_Tick();
            else mainTimers.onTimeout(id);
        });
    }

    std::unique_ptr<SharedBuffer> buf;
    MainWindowState state;
    FakeView view;
    FakeServices services;
    FakeClock clock;
    FakeTimers timers;
    StatusPump pump;
    MainTimers mainTimers;
};
