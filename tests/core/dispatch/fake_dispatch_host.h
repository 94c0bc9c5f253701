#pragma once
// A dispatch host that records what the commands asked of the window.
#include "core/dispatch/dispatch_host.h"
#include "core/dispatch/menu_set.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

struct FakeDispatchHost : DispatchHost {
    struct Message { QString text, title; MessageIcon icon; };
    std::vector<Message> messages;
    QList<QByteArray> sent;
    std::vector<std::pair<HostTimer, int>> timers;
    std::vector<int> reads;
    std::vector<bool> remoteLogs;
    std::optional<MenuSet> menu;
    std::function<void()> followUp;
    bool hid = true, disk = false, mavletClock = true, busy = false, stoppedRemote = false;
    int flag = 0, writeDelay = 0, valueChangeAuto = -1, hiddenFor = -1, shellShown = 0;
    QString status;
    std::optional<IndicationUpdate> indication;

    void showMessage(const QString& t, const QString& title, MessageIcon i) override {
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
    void armTimer(HostTimer t, int ms) override { timers.emplace_back(t, ms); }
    int flagReadOrWrite() const override { return flag; }
    void setFlagReadOrWrite(int c) override { flag = c; }
    void setWriteDelay(int ms) override { writeDelay = ms; }
    void setValueChangeAuto(int v) override { valueChangeAuto = v; }
    void setIdentificationFollowUp(std::function<void()> a) override { followUp = std::move(a); }
    QByteArray firstPassword() const override { return "1234"; }
    QByteArray secondPassword() const override { return "5678"; }
    void remoteLogRequest(bool clear) override { remoteLogs.push_back(clear); }
    void stopRemoteConnection() override { stoppedRemote = true; }
    void setPageBusy() override { busy = true; }
    void setStatusText(const QString& t) override { status = t; }
    void showWriteProgress(std::int32_t) override {}
    void setSelectDeviceMenuEnabled(bool) override {}
    void setConfigFileItemsEnabled(bool) override {}
    void setWizardPreparing(bool) override {}
    void suspendDrawing(bool) override {}
    void hideAllPages(std::uint8_t code) override { hiddenFor = code; }
    void showShellPage() override { ++shellShown; }
    void applyMenuSet(const MenuSet& s) override { menu = s; }
    void renewIndications(const IndicationUpdate& u) override { indication = u; }
    void openClockWindow(int) override { messages.push_back({"clock window", "", MessageIcon::None}); }
    bool mavletClockUsable(int) const override { return mavletClock; }
    void runWizard() override {}
    void openSmsBuilder() override {}

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};
