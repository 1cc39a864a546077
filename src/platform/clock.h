#pragma once
// Time for every limit and time seed of the program. The process-wide current clock is the
// steady clock; tests install a FakeClock so that time limits are reached without waiting.
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

class StopFlag;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32: callers subtract unsigned.
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Sleeps ms or until the flag is set; true when the whole time passed.
    virtual bool sleepUnlessStopped(uint32_t ms, const StopFlag& flag);
};

// Milliseconds of std::chrono::steady_clock.
class SteadyClock : public Clock {
public:
    uint32_t nowMs() override;
    void sleepMs(uint32_t ms) override;
};

// A clock that moves only when told to; sleeping advances it at once.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t startMs = 0) : now(startMs) {}
    uint32_t nowMs() override { return now.load(); }
    void sleepMs(uint32_t ms) override { advance(ms); }
    bool sleepUnlessStopped(uint32_t ms, const StopFlag& flag) override;
    void advance(uint32_t ms) { now.fetch_add(ms); }
    void set(uint32_t ms) { now.store(ms); }

private:
    std::atomic<uint32_t> now;
};

// The current clock (the steady clock until another is set).
Clock& currentClock();
// Replaces the current clock; returns the previous one. Null restores the steady clock.
std::shared_ptr<Clock> setCurrentClock(std::shared_ptr<Clock> next);

}  // namespace platform
