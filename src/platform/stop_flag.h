#pragma once
// A request to stop that a worker polls, and that wakes the worker's interruptible sleeps.
// No thread is ever killed: a worker that should end checks its flag and returns.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class StopFlag {
public:
    StopFlag() = default;
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;

    // Sets the flag and wakes every waiter.
    void set();
    void clear() { flag.store(false); }
    bool isSet() const { return flag.load(); }
    // Blocks at most ms milliseconds of real time; true when the flag is set.
    bool waitFor(uint32_t ms) const;

private:
    std::atomic<bool> flag{false};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
};

// Sleeps ms milliseconds on the current clock unless the flag is set first or while it
// sleeps; true when the whole time passed, false when the flag cut it short.
bool sleepInterruptibly(uint32_t ms, const StopFlag& stopFlag);

}  // namespace platform
