#pragma once
// The owners of the device windows: one DeviceManagement per (device code, connection) in the
// main window's DeviceList. Each owns the one window of its code (17 Mavlet, 18 Korvin) and
// forwards the main window's operations to it; for any other code it owns nothing and every
// operation does nothing.
#include "pages/device_windows/device_window.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What creates the windows: the window of a code and connection (nullptr for a code without
// one), and the factory-default SMS password.
struct DeviceWindowMaker {
    std::function<std::unique_ptr<DeviceWindow>(std::int32_t code, std::int32_t connection)> make;
    std::function<QString()> factorySmsPassword;
};

class DeviceManagement {
public:
    // Creates the window of the code, makes it visible and keeps it in deviceList.
    DeviceManagement(std::int32_t deviceCode, std::int32_t connection, const DeviceWindowMaker& maker);
    ~DeviceManagement();
    DeviceManagement(const DeviceManagement&) = delete;
    DeviceManagement& operator=(const DeviceManagement&) = delete;

    std::int32_t DeviceId() const { return devTipas; }
    void setDeviceId(std::int32_t code) { devTipas = code; }
    std::int32_t ConnectionId() const { return connectionId; }
    void setConnectionId(std::int32_t c) { connectionId = c; }
    void setVisible(bool visible);

    void ParseMessage(const QByteArray& line);
    void StartReadingConfig();
    void StartWritingConfig();
    void SetClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                  const QString& minute);
    void StartDiagnostic();
    int SaveConfigToFile(const QString& path);
    int LoadConfigFromFile(const QString& path);
    void UpdateText();
    // Mavlet: its window's SMS password; any other code, or no window: the factory default.
    QString GetPassword() const;
    // Hides the window, then disposes it.
    void Dispose();

    DeviceWindow* window() const { return deviceList.empty() ? nullptr : deviceList.front().get(); }

private:
    // The window when it is of a code this object forwards to.
    DeviceWindow* target() const;

    std::int32_t devTipas;
    std::int32_t connectionId;
    const DeviceWindowMaker& MainObj;
    std::vector<std::unique_ptr<DeviceWindow>> deviceList;
};

// The main window's list of device-window owners.
class DeviceList {
public:
    explicit DeviceList(DeviceWindowMaker maker) : maker_(std::move(maker)) {}
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    ~DeviceList() { disposeAll(); }

    // The first object of the connection and code, or nullptr.
    DeviceManagement* find(std::int32_t connection, std::int32_t code) const;
    // Creates (code, connection) and appends it; its window is visible.
    DeviceManagement& add(std::int32_t code, std::int32_t connection);
    const std::vector<std::unique_ptr<DeviceManagement>>& items() const { return items_; }
    // Disposes every object, element by element (the main window closes).
    void disposeAll();

private:
    DeviceWindowMaker maker_;
    std::vector<std::unique_ptr<DeviceManagement>> items_;
};

// The USB line router of a device-window code (HidDataParserKorvin, HidDataParserMavlet): the
// watchdog test, then the line to every object of connection 0 and the code; with none, `create`
// makes the object (and loads its texts) and the line goes to it.
struct UsbLineRoute {
    std::int32_t code;
    // Whether the line stops the main window's read watchdog.
    bool (*stopsWatchdog)(const QByteArray& line);
};
bool korvinLineStopsWatchdog(const QByteArray& line);
bool mavletLineStopsWatchdog(const QByteArray& line);
inline constexpr UsbLineRoute kKorvinRoute{18, &korvinLineStopsWatchdog};
inline constexpr UsbLineRoute kMavletRoute{17, &mavletLineStopsWatchdog};

void routeUsbLine(DeviceList& list, const UsbLineRoute& route, const QByteArray& line,
                  const std::function<void()>& stopWatchdog,
                  const std::function<DeviceManagement&(std::int32_t code)>& create);
