#include "devsim/sim_hid_backend.h"

#include <chrono>
#include <thread>

namespace devsim {
namespace {

class SimPort final : public usb::HidPort {
public:
    explicit SimPort(SimHidBackend& b) : b_(b) {}
    int read(usb::Report& report, int timeoutMs) override { return b_.portRead(report, timeoutMs); }
    bool write(const usb::Report& report) override { return b_.portWrite(report); }

private:
    SimHidBackend& b_;
};

} // namespace

SimHidBackend::SimHidBackend(std::unique_ptr<SimModel> model)
    : SimHidBackend(std::move(model), SteadyClock::instance(), Options{}) {}

SimHidBackend::SimHidBackend(std::unique_ptr<SimModel> model, const Clock& clock, Options options)
    : device_(std::move(model)), clock_(clock), options_(options), plugged_(options.pluggedIn) {}

std::unique_ptr<SimHidBackend> SimHidBackend::paced(std::unique_ptr<SimModel> model) {
    Options o;
    o.reportIntervalMs = 1;
    // Inside the program every idle report wakes the HID worker: one every 4 ms (the
    // transport's own cadence) rather than every millisecond. Answers still come at once.
    o.idleIntervalMs = 4;
    return std::make_unique<SimHidBackend>(std::move(model), SteadyClock::instance(), o);
}

bool SimHidBackend::pollPresence() {
    std::lock_guard lock(m_);
    comeBackWhenDue();
    return plugged_;
}

bool SimHidBackend::awayLocked() const {
    return device_.goneForGood || (device_.awayUntilMs >= 0 && clock_.nowMs() < device_.awayUntilMs);
}

bool SimHidBackend::away() const {
    std::lock_guard lock(m_);
    return awayLocked();
}

void SimHidBackend::comeBackWhenDue() {
    if (plugged_ || device_.awayUntilMs < 0 || awayLocked()) return;
    device_.awayUntilMs = -1;
    device_.authorised = false;
    plugged_ = true;
    device_.model().reconnected(device_);
}

std::unique_ptr<usb::HidPort> SimHidBackend::open() {
    std::lock_guard lock(m_);
    comeBackWhenDue();
    if (!plugged_) return nullptr;
    return std::make_unique<SimPort>(*this);
}

void SimHidBackend::plug() {
    std::lock_guard lock(m_);
    if (awayLocked()) return;  // a restarting device is not there to plug in
    if (device_.awayUntilMs >= 0) return comeBackWhenDue();
    plugged_ = true;
}

void SimHidBackend::unplug() {
    std::lock_guard lock(m_);
    plugged_ = false;
    outgoing_.clear();
}

bool SimHidBackend::pluggedIn() const {
    std::lock_guard lock(m_);
    return plugged_;
}

void SimHidBackend::injectReport(const usb::Report& report) {
    std::lock_guard lock(m_);
    outgoing_.push_back(report);
}

void SimHidBackend::queueLine(const QByteArray& line) {
    for (int pos = 0; pos < line.size(); pos += usb::kMaxReceivedPayload)
        outgoing_.push_back(usb::makeReport(line.mid(pos, usb::kMaxReceivedPayload)));
}

void SimHidBackend::injectLine(const QByteArray& bytes) {
    std::lock_guard lock(m_);
    queueLine(bytes);
}

std::vector<usb::Report> SimHidBackend::writtenReports() const {
    std::lock_guard lock(m_);
    return {written_.begin(), written_.end()};
}

void SimHidBackend::clearWritten() {
    std::lock_guard lock(m_);
    written_.clear();
}

int SimHidBackend::portRead(usb::Report& report, int timeoutMs) {
    if (options_.reportIntervalMs > 0 && options_.waitForIdle) {
        std::int64_t wait = 0;
        {
            std::lock_guard lock(m_);
            if (lastData_ >= 0) wait = lastData_ + options_.reportIntervalMs - clock_.nowMs();
        }
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(wait, timeoutMs)));
    }
    {
        std::lock_guard lock(m_);
        if (!plugged_) return -1;
        const std::int64_t now = clock_.nowMs();
        device_.now = now;
        if (outgoing_.empty())
            if (auto line = device_.takeAnswer(now)) queueLine(*line);
        if (device_.unplugRequested) {
            device_.unplugRequested = false;
            plugged_ = false;
            outgoing_.clear();
            return -1;
        }
        if (device_.leaveAfterAnswers && outgoing_.empty() && !device_.hasAnswers()) {
            device_.leaveAfterAnswers = false;
            plugged_ = false;
            return -1;
        }
        if (!outgoing_.empty()) {
            // Paced: the next report is not due yet (the wait above was cut by the time-out).
            if (options_.reportIntervalMs > 0 && lastData_ >= 0 && now - lastData_ < options_.reportIntervalMs)
                return 0;
            lastData_ = now;
            report = outgoing_.front();
            outgoing_.pop_front();
            return usb::kReportSize;
        }
        if (!options_.waitForIdle || now - lastIdle_ >= options_.idleIntervalMs) {
            lastIdle_ = now;
            report = usb::Report{};
            return usb::kReportSize;
        }
    }
    const int wait = std::min(timeoutMs, options_.idleIntervalMs);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    std::lock_guard lock(m_);
    if (!plugged_) return -1;
    lastIdle_ = clock_.nowMs();
    report = usb::Report{};
    return usb::kReportSize;
}

bool SimHidBackend::portWrite(const usb::Report& report) {
    std::lock_guard lock(m_);
    if (!plugged_) return false;
    if (written_.size() >= kKeptReports) written_.pop_front();
    written_.push_back(report);
    device_.now = clock_.nowMs();
    const int n = std::min<int>(report[1], usb::kMaxSentPayload);
    device_.receive(QByteArray(reinterpret_cast<const char*>(report.data() + 2), n));
    return true;
}

} // namespace devsim
