/*
 * A flag guarded by a mutex: waits test it before sleeping, so they pass at once while it is set.
 */
#include "platform/manual_reset_event.h"

#include <chrono>

namespace platform {

void ManualResetEvent::set() {
    {
        std::lock_guard lock(mutex);
        signalled = true;
    }
    changed.notify_all();
}

void ManualResetEvent::reset() {
    std::lock_guard lock(mutex);
    signalled = false;
}

bool ManualResetEvent::isSet() const {
    std::lock_guard lock(mutex);
    return signalled;
}

void ManualResetEvent::wait() const {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return signalled; });
}

bool ManualResetEvent::waitFor(uint32_t ms) const {
    std::unique_lock lock(mutex);
    // The flag decides, not the clock: ms 0 returns its current state without sleeping.
    return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled; });
}

}  // namespace platform
