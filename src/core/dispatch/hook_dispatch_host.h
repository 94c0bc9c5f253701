#pragma once
// A DispatchHost made of hooks, so the main window can plug in each service as its part
// exists. A hook not set yet does the honest neutral thing: no device, nothing sent, nothing
// shown (a message without a window goes to the error log instead of being lost).
#include "core/dispatch/dispatch_host.h"
#include "core/dispatch/display_mode.h"
#include "core/dispatch/menu_set.h"

class HookDispatchHost : public DispatchHost {
public:
    std::function<void(const QString& text, const QString& title, MsgIcon icon)> message;
    std::function<bool()> hid;
    std::function<bool()> legacyDisk;
    std::function<int(const QByteArray& line)> send;
    std::function<void(int record)> readStart;
    // The remote record's read start and write (the remote link), when it exists.
    std::function<void(int record)> remoteReadStart;
    std::function<void()> remoteWrite;
    std::function<void(std::function<void()>)> identificationFollowUp;
    std::function<QByteArray()> password1, password2;
    std::function<void(bool clear)> remoteLog;
    std::function<void()> remoteStop;
    std::function<void()> busy;
    std::function<void(const QString&)> statusText;
    std::function<void(std::int32_t)> writeProgress;
    std::function<void(bool)> selectDeviceMenu, configFileItems, wizardPreparing, drawingSuspended;
    std::function<void(int)> loadingConfig;
    std::function<void(std::uint8_t)> hidePages;
    std::function<void()> shellPage;
    std::function<void(const MenuSet&)> menuSet;
    std::function<int()> mode;
    std::function<void(const std::vector<DisplayChange>&)> displayChanges;
    std::function<void(const IndicationUpdate&)> indications;
    std::function<void(int)> clockWindow;
    std::function<bool(int)> mavletClock;
    std::function<void()> wizard, wizardNeeded, usbLog, remoteLogWindow, smsBuilder;
    std::function<void(std::uint8_t, int, std::int32_t)> deviceInfo;

    void showMessage(const QString& text, const QString& title, MsgIcon icon) override;
    bool hidConnected() const override { return hid && hid(); }
    bool legacyDiskPresent() const override { return legacyDisk && legacyDisk(); }
    int writeToHid(const QByteArray& line) override { return send ? send(line) : 0; }
    void readSettingsFromDevice(int record) override { call(readStart, record); }
    void setIdentificationFollowUp(std::function<void()> a) override {
        call(identificationFollowUp, std::move(a));
    }
    QByteArray firstPassword() const override { return password1 ? password1() : QByteArray(); }
    QByteArray secondPassword() const override { return password2 ? password2() : QByteArray(); }
    void remoteLogRequest(bool clear) override { call(remoteLog, clear); }
    void stopRemoteConnection() override { call(remoteStop); }
    void setPageBusy() override { call(busy); }
    void setStatusText(const QString& t) override { call(statusText, t); }
    void showWriteProgress(std::int32_t max) override { call(writeProgress, max); }
    void setSelectDeviceMenuEnabled(bool on) override { call(selectDeviceMenu, on); }
    void setConfigFileItemsEnabled(bool on) override { call(configFileItems, on); }
    void setWizardPreparing(bool on) override { call(wizardPreparing, on); }
    void setLoadingConfig(int value) override { call(loadingConfig, value); }
    void suspendDrawing(bool on) override { call(drawingSuspended, on); }
    void hideAllPages(std::uint8_t code) override { call(hidePages, code); }
    void showShellPage() override { call(shellPage); }
    void applyMenuSet(const MenuSet& s) override { call(menuSet, s); }
    int displayMode() const override { return mode ? mode() : 1; }
    void applyDisplayChanges(const std::vector<DisplayChange>& c) override { call(displayChanges, c); }
    void renewIndications(const IndicationUpdate& u) override { call(indications, u); }
    void openClockWindow(int record) override { call(clockWindow, record); }
    bool mavletClockUsable(int record) const override { return mavletClock && mavletClock(record); }
    void runWizard() override { call(wizard); }
    void wizardNeed() override { call(wizardNeeded); }
    void openUsbLog() override { call(usbLog); }
    void openRemoteLog() override { call(remoteLogWindow); }
    void openDeviceInfo(std::uint8_t code, int record, std::int32_t conn) override {
        call(deviceInfo, code, record, conn);
    }
    void openSmsBuilder() override { call(smsBuilder); }

private:
    template <class F, class... A> static void call(const F& f, A&&... a) {
        if (f) f(std::forward<A>(a)...);
    }
};
