#pragma once
// The frame clock of the main loop: the limiter that holds the target rate (never below 30)
// and the frames counted per second for the title. Times come from platform::currentClock().
#include <cstdint>
#include <optional>

namespace platform {
class Clock;
}

namespace game::app {

class FrameRate {
public:
    // The target rate: the value when above 30, else 30.
    void setRate(int fps) { rate = fps > 30 ? static_cast<float>(fps) : 30.0f; }
    float getRate() const { return rate; }

    // Sleeps until the frame is due when `sleep` is set (the harness skips it), at least
    // 1 ms, then counts the frame. Frames are due at whole periods from the start of a
    // schedule, so that the rate holds on a millisecond clock; a late frame starts a new one.
    // Returns the time read last.
    uint32_t limit(platform::Clock& clock, bool sleep);
    // Once a second has passed since the count began: the frames counted (truncated), and
    // the count starts again.
    std::optional<int> takeSecond(platform::Clock& clock, uint32_t now);
    // Starts counting at `now` (the first frame).
    void begin(uint32_t now);

private:
    float rate = 30.0f;
    uint32_t lastFrame = 0;
    // The frames since the schedule started at scheduleStart, at scheduleRate.
    uint32_t scheduleStart = 0;
    uint32_t scheduled = 0;
    float scheduleRate = 0;
    uint32_t secondStart = 0;
    float frames = 0;
};

}  // namespace game::app
