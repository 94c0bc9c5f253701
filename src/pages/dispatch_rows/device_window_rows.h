#pragma once
// The dispatch rows of the device windows (17 Mavlet, 18 Korvin): the page, read, write and
// configuration-file routines, each on the DeviceManagement of the record's connection.
#include "core/dispatch/dispatch_table.h"
#include "pages/device_windows/device_management.h"

#include <functional>

struct DeviceWindowRowsPort {
    // korvin_page / mavlet_page.
    std::function<void(std::int32_t code, int record)> showPage;
    // The object of the code and the record's connection, or nullptr.
    std::function<DeviceManagement*(std::int32_t code, int record)> find;
    std::function<QString(const QString& filter)> chooseSave, chooseOpen;
    std::function<void(const QString& text, const QString& title)> message;
};

inline constexpr const char* kDeviceWindowFileFilter = "Config Files (*.CFG)|*.CFG|All Files (*.*)|*.*";

void registerDeviceWindowRows(DispatchTable& table, DeviceWindowRowsPort port);
