#include "core/clock.h"

#include <chrono>

std::int64_t SteadyClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SteadyClock& SteadyClock::instance() {
    static SteadyClock clock;
    return clock;
}
