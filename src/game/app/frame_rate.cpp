#include "game/app/frame_rate.h"

#include <cmath>

#include "platform/clock.h"

namespace game::app {

void FrameRate::begin(uint32_t now) {
    lastFrame = now;
    secondStart = now;
    frames = 0;
}

uint32_t FrameRate::limit(platform::Clock& clock, bool sleep) {
    uint32_t now = clock.nowMs();
    if (sleep) {
        // One sleep until the frame is due (again only when woken early), never a poll. A
        // frame gives up the core for at least a millisecond, also when it is late.
        const float period = 1000.0f / rate;
        bool slept = false;
        while (period > static_cast<float>(now - lastFrame)) {
            clock.sleepMs(static_cast<uint32_t>(std::ceil(period - static_cast<float>(now - lastFrame))));
            slept = true;
            now = clock.nowMs();
        }
        if (!slept) {
            clock.sleepMs(1);
            now = clock.nowMs();
        }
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
