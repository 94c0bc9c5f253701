#pragma once
// Everything the status pump and the main-window timers work on.
#include "core/device_page_record.h"
#include "core/pump/pump_ports.h"
#include "core/pump/window_state.h"

struct PumpContext {
    SharedBuffer& buf;
    MainWindowState& state;
    PumpView& view;
    PumpServices& services;
    PumpTimers& timers;

    DevicePageRecord& usb() const { return buf.records[kUsbRecord]; }
    DevicePageRecord& shown() const { return buf.records[state.SelectedDevicePage == 1 ? 1 : 0]; }
};

// Progress width of the status button: 293 pixels, less the quick-start button when visible.
inline constexpr int kStatusWidthWithProgress = 293;
inline constexpr int kStatusWidthWithoutProgress = 395;
