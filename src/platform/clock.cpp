#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/stop_flag.h"

namespace platform {

bool Clock::sleepUnlessStopped(uint32_t ms, const StopFlag& flag) {
    return !flag.waitFor(ms);
}

uint32_t SteadyClock::nowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::sleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool FakeClock::sleepUnlessStopped(uint32_t ms, const StopFlag& flag) {
    if (flag.isSet()) return false;
    advance(ms);
    return true;
}

namespace {

// Never destroyed: a worker left running at exit may still read the clock. Every clock once
// installed is kept in `installed`, since a worker or a native may hold a reference to it
// past its replacement (tests and tools install a handful at most).
struct ClockHolder {
    std::mutex mutex;
    std::shared_ptr<Clock> owner = std::make_shared<SteadyClock>();
    std::atomic<Clock*> current{owner.get()};
    std::vector<std::shared_ptr<Clock>> installed{owner};
};

ClockHolder& holder() {
    static ClockHolder* instance = new ClockHolder;
    return *instance;
}

}  // namespace

Clock& realClock() {
    static SteadyClock* clock = new SteadyClock;
    return *clock;
}

Clock& currentClock() {
    return *holder().current.load(std::memory_order_acquire);
}

std::shared_ptr<Clock> setCurrentClock(std::shared_ptr<Clock> next) {
    ClockHolder& h = holder();
    std::lock_guard lock(h.mutex);
    if (!next) next = std::make_shared<SteadyClock>();
    std::shared_ptr<Clock> previous = std::move(h.owner);
    if (std::find(h.installed.begin(), h.installed.end(), next) == h.installed.end()) h.installed.push_back(next);
    h.owner = std::move(next);
    h.current.store(h.owner.get(), std::memory_order_release);
    return previous;
}

}  // namespace platform
