/*
 * Measures the time between frames for the program's one shared clock.
 */
#include "map/frame_clock.h"

FrameClock& FrameClock::getInstance() {
    static FrameClock clock;
    return clock;
}

void FrameClock::tick(uint32_t nowMs) {
    // Unsigned subtraction stays right when the millisecond counter wraps.
    elapsed = started ? static_cast<int>(nowMs - previousTick) : 0;
    previousTick = nowMs;
    started = true;
}
