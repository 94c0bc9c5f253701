#pragma once
// QtUsbHost: the window side of the USB command layer. Message boxes open without blocking line
// delivery (a Yes/No question is modal: the dispatcher drops lines meanwhile, as intended); the
// password prompt is the shared Form4 in its password mode; the PIN window is PinRequest.
// The main window fills the hooks for what only it knows (page shown, busy switch, pages).
#include "link/usb/usb_host.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class IndicationManagement;

namespace usb {

class UsbLink;

class QtUsbHost final : public UsbHost {
public:
    explicit QtUsbHost(QWidget* window) : window_(window) {}
    void setLink(UsbLink* link) { link_ = link; }

    // Hooks the main window sets (each may stay empty).
    std::function<bool()> devicePageShown;
    std::function<void(bool idle)> devicePageStatus;
    std::function<void(int)> valueChangeAuto;
    std::function<void(bool connected)> usbLabel;
    std::function<int()> reflashState;
    std::function<void(int)> setReflashState;
    std::function<void()> usbDeviceGone;
    std::function<void()> writeSettings;
    std::function<void()> showDevicePage;
    std::function<void(int mask)> disarm;   // the alarm-panel parser's disarm loop
    std::function<bool()> legacyUsbDiskRead; // the legacy USB disk's detection and read
    std::function<bool()> tundelPageShown;
    std::function<void()> readStart;
    std::function<bool(const QString& model, const QString& version)> firmwareManager;
    std::function<void()> firmwarePassword;  // FwUpdateHIDPassword
    QPointer<IndicationManagement> indication;

    bool isDevicePageShown() const override { return devicePageShown && devicePageShown(); }
    void DevicePageStatus(bool idle) override {
        if (devicePageStatus) devicePageStatus(idle);
    }
    void showMessage(MsgIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    void setValueChangeAuto(int value) override {
        if (valueChangeAuto) valueChangeAuto(value);
    }
    void setUsbLabel(bool connected) override {
        if (usbLabel) usbLabel(connected);
    }
    void startPageUsbState(int state) override;
    void startPageUsbMessage(const QString& text, bool warningIcon) override;
    void setOpenConfigurationAvailable(bool available) override;
    void setDeviceTime(const QString& text) override;
    void openPasswordPrompt(const PasswordPromptRequest& request) override;
    void openPinWindow(const PinWindowRequest& request) override;
    int firmwareReflashState() const override { return reflashState ? reflashState() : 0; }
    void setFirmwareReflashState(int state) override {
        if (setReflashState) setReflashState(state);
    }
    void onUsbDeviceGone() override {
        if (usbDeviceGone) usbDeviceGone();
    }
    void mainWriteSettings() override {
        if (writeSettings) writeSettings();
    }
    void showUsbDevicePage() override {
        if (showDevicePage) showDevicePage();
    }
    void disarmPartitions(int mask) override {
        if (disarm) disarm(mask);
    }
    bool startLegacyUsbDiskRead() override { return legacyUsbDiskRead && legacyUsbDiskRead(); }
    void readStarting() override {
        if (readStart) readStart();
    }
    bool startFirmwareManager(const QString& model, const QString& version) override {
        return firmwareManager && firmwareManager(model, version);
    }
    void handPasswordToFirmwareManager() override {
        if (firmwarePassword) firmwarePassword();
    }
    bool isTundelPageShown() const override { return tundelPageShown && tundelPageShown(); }

private:
    QPointer<QWidget> window_;
    UsbLink* link_ = nullptr;
};

} // namespace usb
