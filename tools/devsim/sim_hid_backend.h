#pragma once
// SimHidBackend: a SimDevice behind the HID backend interface, at the report level. The device
// sends idle reports at a steady rate, every answer line starts in a fresh report, and a test can
// plug and unplug it, inject raw reports and read back the last reports the tool wrote.
#include "core/clock.h"
#include "devsim/sim_device.h"
#include "link/usb/hid_backend.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace devsim {

class SimHidBackend final : public usb::HidBackend {
public:
    struct Options {
        // Time between idle reports. With waitForIdle a read sleeps (real time) up to this long
        // when nothing is due; without it a read returns at once (tests with a fake clock).
        int idleIntervalMs = 1;
        bool waitForIdle = true;
        // At most one report with data per this many ms (real time, with waitForIdle), as a
        // device's interrupt endpoint sends them; 0: as fast as the tool reads.
        int reportIntervalMs = 0;
        bool pluggedIn = true;
    };

    explicit SimHidBackend(std::unique_ptr<SimModel> model);
    // A device that paces its reports as a real one does: for trying the program by hand.
    static std::unique_ptr<SimHidBackend> paced(std::unique_ptr<SimModel> model);
    SimHidBackend(std::unique_ptr<SimModel> model, const Clock& clock, Options options);

    bool pollPresence() override;
    std::unique_ptr<usb::HidPort> open() override;

    void plug();
    void unplug();
    bool pluggedIn() const;
    // The device restarts and is not there yet (or never comes back).
    bool away() const;

    // A report the device sends next, before any answer (raw: any length byte).
    void injectReport(const usb::Report& report);
    // A payload split the way the device splits its lines (47 bytes per report).
    void injectLine(const QByteArray& bytes);

    // The last kKeptReports reports the tool wrote, in order.
    static constexpr std::size_t kKeptReports = 16384;
    std::vector<usb::Report> writtenReports() const;
    void clearWritten();

    // The device; lock mutex() while the worker thread may run.
    SimDevice& device() { return device_; }
    std::mutex& mutex() { return m_; }

    // Port side (called by the port, also usable by a report server).
    int portRead(usb::Report& report, int timeoutMs);
    bool portWrite(const usb::Report& report);

private:
    void queueLine(const QByteArray& line);
    bool awayLocked() const;
    void comeBackWhenDue();  // with the mutex held

    mutable std::mutex m_;
    SimDevice device_;
    const Clock& clock_;
    Options options_;
    bool plugged_;
    std::deque<usb::Report> outgoing_; // reports the device is about to send
    std::deque<usb::Report> written_;
    std::int64_t lastIdle_ = 0;
    std::int64_t lastData_ = -1;
};

} // namespace devsim
