#pragma once
// The frame timer: the time of the last frame and the milliseconds of the current one, set once
// per frame by the program's frame loop and read by animations and movement. Tests set it.
#include <cstdint>

class FrameClock {
public:
    static FrameClock& getInstance();

    // Called once per frame with the clock's milliseconds: elapsed = now − previous tick.
    void tick(uint32_t nowMs);
    uint32_t getPreviousTick() const { return previousTick; }
    int getElapsed() const { return elapsed; }
    void setElapsed(int milliseconds) { elapsed = milliseconds; }

private:
    uint32_t previousTick = 0;
    int elapsed = 0;
    bool started = false;
};
