#pragma once
// A dispatch host that records what the commands asked of the window.
#include "core/dispatch/dispatch_host.h"
#include "core/dispatch/display_mode.h"
#include "core/dispatch/menu_set.h"
#include "core/pump/pump_ports.h"

#include <QStringList>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

struct FakeDispatchHost : DispatchHost {
    struct Message { QString text, title; MsgIcon icon; };
    std::vector<Message> messages;
    QList<QByteArray> sent;
    std::vector<int> reads;
    std::vector<bool> remoteLogs;
    std::optional<MenuSet> menu;
    std::function<void()> followUp;
    bool hid = true, disk = false, mavletClock = true, busy = false, stoppedRemote = false;
    int hiddenFor = -1, shellShown = 0;
    QString status;
    std::optional<IndicationUpdate> indication;

    void showMessage(const QString& t, const QString& title, MsgIcon i) override {
        messages.push_back({t, title, i});
    }
    bool hidConnected() const override { return hid; }
    bool legacyDiskPresent() const override { return disk; }
    int writeToHid(const QByteArray& line) override {
        if (!hid) return 0;
        sent << line;
        return 1;
    }
    void readSettingsFromDevice(int record) override { reads.push_back(record); }
    void setIdentificationFollowUp(std::function<void()> a) override { followUp = std::move(a); }
    QByteArray firstPassword() const override { return "1234"; }
    QByteArray secondPassword() const override { return "5678"; }
    void remoteLogRequest(bool clear) override { remoteLogs.push_back(clear); }
    void stopRemoteConnection() override { stoppedRemote = true; }
    void setPageBusy() override { busy = true; }
    void setStatusText(const QString& t) override { status = t; }
    std::optional<std::int32_t> writeProgressMax;
    void showWriteProgress(std::int32_t maximum) override { writeProgressMax = maximum; }
    void setSelectDeviceMenuEnabled(bool) override {}
    void setConfigFileItemsEnabled(bool) override {}
    void setWizardPreparing(bool) override {}
    std::vector<int> loading;
    void setLoadingConfig(int v) override { loading.push_back(v); }
    void suspendDrawing(bool) override {}
    void hideAllPages(std::uint8_t code) override { hiddenFor = code; }
    void showShellPage() override { ++shellShown; }
    void applyMenuSet(const MenuSet& s) override { menu = s; }
    int mode = 1;
    int displayMode() const override { return mode; }
    std::vector<DisplayChange> display;
    void applyDisplayChanges(const std::vector<DisplayChange>& c) override { display = c; }
    void renewIndications(const IndicationUpdate& u) override { indication = u; }
    void openClockWindow(int) override { messages.push_back({"clock window", "", MsgIcon::None}); }
    bool mavletClockUsable(int) const override { return mavletClock; }
    void runWizard() override {}
    int usbLogs = 0, remoteLogWindows = 0;
    std::vector<std::tuple<int, int, int>> infos;
    void openUsbLog() override { ++usbLogs; }
    void openRemoteLog() override { ++remoteLogWindows; }
    void openDeviceInfo(std::uint8_t code, int record, std::int32_t conn) override {
        infos.emplace_back(code, record, conn);
    }
    void openSmsBuilder() override {}

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};

// Timers that remember every start, in order.
struct FakeTimers : PumpTimers {
    std::vector<std::pair<TimerId, int>> starts;
    void start(TimerId id, int ms) override { starts.emplace_back(id, ms); }
    void stop(TimerId) override {}
    bool isActive(TimerId) const override { return false; }
    int interval(TimerId) const override { return 0; }
};
