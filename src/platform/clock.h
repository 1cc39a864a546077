#pragma once
// Time for the game's waits and time seeds. The process-wide current clock is the steady clock;
// tests and headless runs install a FakeClock so that game time moves only when told to.
// Safety limits (how long a stop or a hand-over may take) are measured on realClock(), which
// no one replaces: a runaway worker is left after real time, whatever the game clock does.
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
// The process's own steady clock, never replaced, for safety limits.
Clock& realClock();
// Replaces the current clock; returns the previous one. Null restores the steady clock. A
// replaced clock stays alive for the rest of the process: workers may still hold it.
std::shared_ptr<Clock> setCurrentClock(std::shared_ptr<Clock> next);

}  // namespace platform
