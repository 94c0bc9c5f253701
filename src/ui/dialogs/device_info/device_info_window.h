#pragma once
// "Device Information": name, firmware and connection state of the shown device, its active
// zones and outputs, wireless and ATZ modes and the revisions of its modules and keypads. It
// learns everything through its provider (the main window), never from the window's data.
#include "core/device_info/device_info.h"

#include <QWidget>

#include <array>

class QLabel;

class DeviceInfoWindow : public QWidget {
    Q_OBJECT
public:
    DeviceInfoWindow(DeviceInfoProvider& provider, QWidget* owner);

    // "Device Info": creates the window when there is none or it was closed, else restores it.
    static DeviceInfoWindow* open(DeviceInfoProvider& provider, QWidget* owner);
    static DeviceInfoWindow* current();
    // RenewDeviceInfoWindow: refreshes an open window for a record (device code when
    // connected, else the page's code).
    static void RenewDeviceInfoWindow(const DevicePageRecord& record, int recordIndex);

    void RenewInfo(std::uint8_t code, int record, int state);
    void RenewDevInfoWindowText();

    const DeviceInfoView& view() const { return view_; }

private:
    QLabel* label(const char* name);
    void display(const DeviceInfoView& v);

    DeviceInfoProvider& provider_;
    DeviceInfoWords words_;
    DeviceInfoView view_;
    // What the view was last built for (RenewInfo), so that new words rebuild it.
    bool shown_ = false;
    std::uint8_t code_ = 0;
    int record_ = 0;
    int connState_ = 0;
    QLabel *header_, *name_, *firmware_, *state_, *remote_;
    QLabel *zonesCaption_, *zones_, *outputsCaption_, *outputs_;
    QLabel *wirelessCaption_, *wireless_, *wirelessLink_, *atzCaption_, *atz_, *zonesLink_;
    QLabel *peripheralsCaption_, *wirelessModule_, *wirelessVersion_, *expansionName_, *expansion_;
    std::array<QLabel*, 4> keypadLabel_{}, keypadKind_{}, keypadVersion_{};
    QLabel* columnsCaption_;
};
