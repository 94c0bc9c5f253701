#pragma once
// The main window's answers to the device-information window: revisions from the shown
// record's ModuleRevisions, everything page-specific from hooks that the header strip and the
// page families set. A hook not set yet answers "nothing" (empty text, "--" count, ATZ off).
#include "core/device_info/device_info.h"

#include <functional>
#include <map>

class RecordInfoProvider : public DeviceInfoProvider {
public:
    explicit RecordInfoProvider(SharedBuffer& buffer) : buffer_(buffer) {}

    // Per model: active zones and outputs of its page, the ATZ option, the wireless-mode byte
    // ("on"/"off", Sokira and Tundel) and whether the Kemora expansion panel is shown.
    struct Family {
        std::function<int()> zones;
        std::function<int()> outputs;
        std::function<bool()> atz;
        std::function<QString()> wirelessMode;
    };
    void setFamily(std::uint8_t code, Family family) { families_[code] = std::move(family); }
    // Which model the window describes now (the code handed to RenewInfo).
    void describing(std::uint8_t code, int /*record*/) override { current_ = code; }

    std::function<QString()> deviceName;    // the header's device name
    std::function<QString()> deviceVersion; // the header's firmware text
    std::function<bool()> kemoraExpansionShown;
    std::function<void()> showRfWindow;
    std::function<void()> showZonesWindow;
    std::function<QHash<QString, QString>()> words;

    QString GetDeviceName() override { return deviceName ? deviceName() : QString(); }
    QString GetDeviceVersion() override { return deviceVersion ? deviceVersion() : QString(); }
    int GetZonesCount() override;
    int GetOutputCount() override;
    int GetAtzMode() override;
    QString GetDeviceInfo(int item, int record) override;
    void ShowRFwindow() override {
        if (showRfWindow) showRfWindow();
    }
    void ShowZoneswindow() override {
        if (showZonesWindow) showZonesWindow();
    }
    QHash<QString, QString> UploadText() override { return words ? words() : QHash<QString, QString>{}; }

private:
    const Family* family() const;

    SharedBuffer& buffer_;
    std::map<std::uint8_t, Family> families_;
    std::uint8_t current_ = 0;
};
