#pragma once
// The platform layer below HIDControl, at the level of 49-byte reports. Only the HID worker
// thread calls these (presence, open, read, write, close), so an implementation needs no lock
// of its own unless something else (a simulator's test side) touches it too.
#include "link/usb/hid_report.h"

#include <memory>

namespace usb {

class HidPort {
public:
    virtual ~HidPort() = default;
    // Waits at most timeoutMs for one report. Returns the number of bytes read (kReportSize,
    // report id included), 0 when nothing came in time, -1 on failure (device gone).
    virtual int read(Report& report, int timeoutMs) = 0;
    // Writes one report (report id included). False on failure.
    virtual bool write(const Report& report) = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Whether the device is present now. Cheap: implementations follow presence events and never
    // scan the system's device list on every call.
    virtual bool pollPresence() = 0;
    // Opens the present device; nullptr when it cannot be opened. Closing = destroying the port.
    virtual std::unique_ptr<HidPort> open() = 0;
};

} // namespace usb
