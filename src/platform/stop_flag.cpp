#include "platform/stop_flag.h"

#include <chrono>

#include "platform/clock.h"

namespace platform {

void StopFlag::set() {
    {
        // Taking the mutex orders the store with a waiter's check, so no wake-up is lost.
        std::lock_guard lock(mutex);
        flag.store(true);
    }
    changed.notify_all();
}

bool StopFlag::waitFor(uint32_t ms) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return flag.load(); });
}

bool sleepInterruptibly(uint32_t ms, const StopFlag& stopFlag) {
    if (stopFlag.isSet()) return false;
    return currentClock().sleepUnlessStopped(ms, stopFlag);
}

}  // namespace platform
