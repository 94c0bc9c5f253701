#pragma once
// The device windows in the main window (device codes 18 Korvin and 17 Mavlet): the DeviceList,
// the USB line routers of both codes, the main-window operations of the dispatch rows, the
// diagnostics menu and the clock of a device window, and the release of every window when the
// main window closes.
#include "pages/common/device_family.h"
#include "pages/device_windows/device_management.h"

#include <QPointer>

#include <memory>

class SmsBuilderWindow;

class DeviceWindowsFamily final : public DeviceFamily {
public:
    DeviceWindowsFamily();
    ~DeviceWindowsFamily() override;

    void create(const FamilyWindowParts& parts) override;
    void releaseDeviceManagers() override;
    void hideDevicePage(std::uint8_t pageDeviceCode, int record) override;
    bool startDeviceDiagnostic(std::uint8_t pageDeviceCode, int record) override;
    bool setDeviceWindowClock(std::uint8_t pageDeviceCode, int record, const QStringList& yearMonthDayHourMinute) override;
    bool mavletClockUsable(int record, bool& usable) const override;
    bool openSmsBuilder(int record) override;

    // The open SMS command builder, or nullptr.
    SmsBuilderWindow* smsBuilder() const;

    DeviceList* deviceList() const { return list_.get(); }

    // korvin_page / mavlet_page for the record's connection.
    void showPage(std::int32_t code, int record);

private:
    DeviceManagement& create(std::int32_t code, std::int32_t connection);

    FamilyWindowParts parts_;
    std::unique_ptr<DeviceList> list_;
    QPointer<SmsBuilderWindow> builder_;  // at most one open (QrGeneratorOpened)
    int builderRecord_ = 0;
};
