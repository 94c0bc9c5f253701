#include "link/usb/link_timer.h"

#include <algorithm>

namespace usb {
namespace {

class QtLinkTimer final : public LinkTimer {
public:
    QtLinkTimer() {
        t_.setSingleShot(true);
        t_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&t_, &QTimer::timeout, [this] { fire(); });
    }
    void start(int ms) override {
        interval_ = ms;
        t_.start(ms);
    }
    void stop() override { t_.stop(); }
    bool isActive() const override { return t_.isActive(); }
    int interval() const override { return interval_; }

private:
    QTimer t_;
    int interval_ = 0;
};

} // namespace

std::unique_ptr<LinkTimer> QtTimerFactory::create() { return std::make_unique<QtLinkTimer>(); }

class FakeLinkTimer final : public LinkTimer {
public:
    explicit FakeLinkTimer(FakeTimerHub& hub) : hub_(&hub) { hub.timers_.push_back(this); }
    ~FakeLinkTimer() override {
        if (hub_) std::erase(hub_->timers_, this);
    }
    void start(int ms) override {
        interval_ = ms;
        due_ = hub_ ? hub_->clock_.nowMs() + ms : 0;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }

    std::int64_t due_ = 0;
    bool active_ = false;
    int interval_ = 0;
    FakeTimerHub* hub_;
    void tick() {
        active_ = false;
        fire();
    }
};

FakeTimerHub::~FakeTimerHub() {
    for (auto* t : timers_) t->hub_ = nullptr;
}

std::unique_ptr<LinkTimer> FakeTimerHub::create() { return std::make_unique<FakeLinkTimer>(*this); }

void FakeTimerHub::advance(std::int64_t ms) {
    const std::int64_t end = clock_.nowMs() + ms;
    for (;;) {
        FakeLinkTimer* next = nullptr;
        for (auto* t : timers_)
            if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
        if (!next) break;
        if (next->due_ > clock_.nowMs()) clock_.set(next->due_);
        next->tick();
    }
    clock_.set(end);
}

} // namespace usb
