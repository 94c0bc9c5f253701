#pragma once
// What the USB command layer needs from the window, as an interface: the Qt side lives in
// ui/ (QtUsbHost) and in the pages; tests use a recording fake. All calls on the UI thread.
#include "core/msg_icon.h"

#include <QString>
#include <cstdint>
#include <QStringList>
#include <vector>

namespace usb {

// The password prompt of the start page's "Open Configuration" (mode 1 of the shared prompt).
struct PasswordPromptRequest {
    QString title;          // "Security Request"
    QString request;        // "Please provide " + what
    QString firstDefault;   // prefilled first box
    bool showSecond = false;
    QString secondCaption;  // "Master Code" or "SMS Password"
    QString secondDefault;
    QString remaining;      // "Remaining Attempts: n", empty when the device gave no count
    QString iconPath;       // "Resources/Pictures/warning_icon.png"
};

// The SIM PIN window: mode 0 enter, 1 wrong PIN, 2 PUK (no field), 3 done (information only).
struct PinWindowRequest {
    int mode = 0;
    QString text;
    QString title;
    QString button;      // "Enter" or "OK"
    QString fieldLabel;  // "PIN code" in modes 0 and 1
};

class UsbHost {
public:
    virtual ~UsbHost() = default;

    // --- window ---
    // A device page (not the start page) is shown for the USB record.
    virtual bool isDevicePageShown() const = 0;
    // The busy switch: idle = true enables the window again.
    virtual void DevicePageStatus(bool idle) = 0;
    virtual void showMessage(MsgIcon icon, const QString& title, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    virtual void setValueChangeAuto(int value) { (void)value; }

    // --- start page, header and status strip ---
    virtual void setUsbLabel(bool connected) { (void)connected; }
    // Start-page USB state: 0 not connected, 1 connected, 2 lost, 3 pending.
    virtual void startPageUsbState(int state) { (void)state; }
    virtual void startPageUsbMessage(const QString& text, bool warningIcon) {
        (void)text;
        (void)warningIcon;
    }
    virtual void setOpenConfigurationAvailable(bool available) { (void)available; }
    // The header's device time ("Device Time" + date and time); empty hides it.
    virtual void setDeviceTime(const QString& text) { (void)text; }

    // --- prompts ---
    // Continue calls UsbLink::passwordPromptContinue(first, second); Close calls
    // UsbLink::AnswerToHIDPasswordRequest("", "").
    virtual void openPasswordPrompt(const PasswordPromptRequest& request) = 0;
    // The answer goes back through UsbLink::pinEntered(pin) or UsbLink::pinWindowClosed().
    virtual void openPinWindow(const PinWindowRequest& request) = 0;

    // --- firmware manager, page flags (other parts of the window own them) ---
    virtual int firmwareReflashState() const { return 0; }
    virtual void setFirmwareReflashState(int state) { (void)state; }
    // The device was switched off from its page on purpose; reading clears the flag.
    virtual bool takeExpectedDisconnect() { return false; }
    // Extra resets of a USB disconnect owned by others (automatic firmware check re-armed, ...).
    virtual void onUsbDeviceGone() {}
    // Runs the write of the shown page (main_write_settings).
    virtual void mainWriteSettings() {}
    // Starts the firmware manager for the model name and version; false when it cannot start.
    virtual bool startFirmwareManager(const QString& model, const QString& version) {
        (void)model;
        (void)version;
        return false;
    }
    // During a firmware reflash: the password the device accepted goes to the firmware manager.
    virtual void handPasswordToFirmwareManager() {}
    // The Tundel page is the page shown.
    virtual bool isTundelPageShown() const { return false; }
    // SaveConfigAndPrepareForNew(0, DeviceCode) then ShowUSBdeviceTab().
    virtual void showUsbDevicePage() {}
    // Disarm the partitions of the mask one by one ("disarm:" commands); the blocked action
    // resumes when the last one is done.
    virtual void disarmPartitions(int mask) { (void)mask; }
    // A legacy USB disk was found; its automatic read (start page connect without HID).
    virtual bool startLegacyUsbDiskRead() { return false; }
    // A read of the device begins: what the previous read left running (its voice-slot check) stops.
    virtual void readStarting() {}
};

// Outputs of the shared answer parsers onto the pages; the pages that show them override these.
class SharedAnswerView {
public:
    virtual ~SharedAnswerView() = default;
    // The service-mode button text ("Enable Service Mode"/"Disable Service Mode").
    virtual void setServiceModeButton(const QString& text, bool tundelPage) {
        (void)text;
        (void)tundelPage;
    }
    // The signal picture (0..4) and its tool tip.
    virtual void setGsmLevel(int level, const QString& tip) {
        (void)level;
        (void)tip;
    }
    virtual void setNstSeconds(int seconds) { (void)seconds; }
    // Talvane clock set: the page's daylight box and time-zone box index.
    virtual void setClockZone(bool daylight, int timeZoneIndex) {
        (void)daylight;
        (void)timeZoneIndex;
    }
    virtual void setTemperatureText(const QString& text) { (void)text; }
    virtual void setCloudId(std::uint8_t deviceCode, const QString& id) {
        (void)deviceCode;
        (void)id;
    }
    // A visible start-up wizard's cloud-id text.
    virtual void setWizardCloudId(const QString& text) { (void)text; }
    // The Ethernet module: state label ("CONNECTED" green / "NOT CONNECTED" firebrick, the
    // Talvane LAN option follows it), the DHCP box, a value box by its answer name ("crovanip",
    // "crovannetmask", ...) and the version labels.
    virtual void setCrovanConnected(bool connected) { (void)connected; }
    virtual void setCrovanDhcp(bool on) { (void)on; }
    virtual void setCrovanValue(const QString& answer, const QString& value) {
        (void)answer;
        (void)value;
    }
    virtual void setCrovanVersion(const QString& text) { (void)text; }
    // Reload every section of the alarm-panel page (FlLoadingConfig set meanwhile).
    virtual void reloadPageSections(std::uint8_t deviceCode) { (void)deviceCode; }
    // The SMS-language combo of the model's page: items and the selected index.
    virtual void setSmsLanguages(std::uint8_t deviceCode, const QStringList& items, int selected) {
        (void)deviceCode;
        (void)items;
        (void)selected;
    }
};

// Every output of the shared parsers to each page family's view in turn: each view shows what is
// its own and leaves the rest.
class SharedAnswerViews final : public SharedAnswerView {
public:
    std::vector<SharedAnswerView*> views;

    void setServiceModeButton(const QString& text, bool tundelPage) override {
        each([&](SharedAnswerView& v) { v.setServiceModeButton(text, tundelPage); });
    }
    void setGsmLevel(int level, const QString& tip) override { each([&](SharedAnswerView& v) { v.setGsmLevel(level, tip); }); }
    void setNstSeconds(int seconds) override { each([&](SharedAnswerView& v) { v.setNstSeconds(seconds); }); }
    void setClockZone(bool daylight, int timeZoneIndex) override {
        each([&](SharedAnswerView& v) { v.setClockZone(daylight, timeZoneIndex); });
    }
    void setTemperatureText(const QString& text) override { each([&](SharedAnswerView& v) { v.setTemperatureText(text); }); }
    void setCloudId(std::uint8_t deviceCode, const QString& id) override {
        each([&](SharedAnswerView& v) { v.setCloudId(deviceCode, id); });
    }
    void setWizardCloudId(const QString& text) override { each([&](SharedAnswerView& v) { v.setWizardCloudId(text); }); }
    void setCrovanConnected(bool connected) override { each([&](SharedAnswerView& v) { v.setCrovanConnected(connected); }); }
    void setCrovanDhcp(bool on) override { each([&](SharedAnswerView& v) { v.setCrovanDhcp(on); }); }
    void setCrovanValue(const QString& answer, const QString& value) override {
        each([&](SharedAnswerView& v) { v.setCrovanValue(answer, value); });
    }
    void setCrovanVersion(const QString& text) override { each([&](SharedAnswerView& v) { v.setCrovanVersion(text); }); }
    void reloadPageSections(std::uint8_t deviceCode) override {
        each([&](SharedAnswerView& v) { v.reloadPageSections(deviceCode); });
    }
    void setSmsLanguages(std::uint8_t deviceCode, const QStringList& items, int selected) override {
        each([&](SharedAnswerView& v) { v.setSmsLanguages(deviceCode, items, selected); });
    }

private:
    template <class F> void each(F&& f) {
        for (SharedAnswerView* v : views)
            if (v) f(*v);
    }
};

} // namespace usb
