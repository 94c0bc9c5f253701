#pragma once
// One-shot timers of the USB link (watchdogs, pacing, follow-ups), behind a small interface so
// the logic that arms them runs against a fake clock in tests. Every tick first stops its timer;
// whoever wants another tick re-arms it with the interval it needs.
#include "core/clock.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace usb {

class LinkTimer {
public:
    virtual ~LinkTimer() = default;
    virtual void start(int ms) = 0; // (re-)arms the timer
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0; // the interval it was last armed with
    // What a tick runs (the timer is already stopped when it runs).
    std::function<void()> onTimeout;

protected:
    void fire() {
        if (onTimeout) onTimeout();
    }
};

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<LinkTimer> create() = 0;
};

// QTimer-backed timers on the calling (UI) thread.
class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<LinkTimer> create() override;
};

// Timers that fire when a FakeClock is advanced through advance(): in due order, each at its
// own time, so a chain of re-armed timers plays out exactly.
class FakeTimerHub final : public TimerFactory {
public:
    explicit FakeTimerHub(FakeClock& clock) : clock_(clock) {}
    ~FakeTimerHub() override;
    std::unique_ptr<LinkTimer> create() override;
    // Moves the clock by ms, firing every timer that falls due on the way.
    void advance(std::int64_t ms);
    FakeClock& clock() { return clock_; }

private:
    friend class FakeLinkTimer;
    FakeClock& clock_;
    std::vector<class FakeLinkTimer*> timers_;
};

} // namespace usb
