#include "game/app/frame_rate.h"

#include <cmath>

#include "platform/clock.h"

namespace game::app {

void FrameRate::begin(uint32_t now) {
    lastFrame = scheduleStart = now;
    scheduled = 0;
    secondStart = now;
    frames = 0;
}

uint32_t FrameRate::limit(platform::Clock& clock, bool sleep) {
    uint32_t now = clock.nowMs();
    if (scheduleRate != rate) {
        // A new rate starts a new schedule at the end of the frame before.
        scheduleStart = lastFrame;
        scheduled = 0;
        scheduleRate = rate;
    }
    bool onTime = false;
    if (sleep) {
        // One sleep until the frame is due (again only when woken early), never a poll. A
        // frame gives up the core for at least a millisecond, also when it is late.
        // Frame n of the schedule is due n periods after its start, not a period after the frame
        // before ended: the millisecond clock ends a frame on the first tick at or past its due
        // time, and counted from those ticks every frame at 60 FPS would last 17 ms (58.8 frames
        // a second) instead of 17, 17 and 16.
        const double due = static_cast<double>(scheduled + 1) * 1000.0 / static_cast<double>(rate);
        while (due > static_cast<double>(now - scheduleStart)) {
            clock.sleepMs(static_cast<uint32_t>(std::ceil(due - static_cast<double>(now - scheduleStart))));
            onTime = true;
            now = clock.nowMs();
        }
        if (onTime && due == std::floor(due)) {
            // A whole number of milliseconds: the schedule starts again there, so that its
            // numbers stay small.
            scheduleStart += static_cast<uint32_t>(due);
            scheduled = 0;
        } else if (onTime) {
            ++scheduled;
        } else {
            clock.sleepMs(1);
            now = clock.nowMs();
        }
    }
    // A late frame (and every frame the harness runs unpaced) starts the schedule at its end.
    if (!onTime) {
        scheduleStart = now;
        scheduled = 0;
    }
    lastFrame = now;
    frames += 1;
    return now;
}

std::optional<int> FrameRate::takeSecond(platform::Clock& clock, uint32_t now) {
    if (now - secondStart < 1000) return std::nullopt;
    const int counted = static_cast<int>(frames);
    frames = 0;
    secondStart = clock.nowMs();
    return counted;
}

}  // namespace game::app
