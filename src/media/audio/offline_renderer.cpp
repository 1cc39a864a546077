/*
 * Produces mixer output on demand and uses the amount produced as the time. sleepMs() and
 * renderFrames() both end in renderLocked(), which mixes a block, hands it to the sink and
 * advances framesRendered, all under renderMutex. OfflineRenderer switches the mixer offline and
 * installs such a clock for its lifetime, then puts back what it found.
 */
#include "media/audio/offline_renderer.h"

#include <algorithm>

#include "media/audio/mixer.h"
#include "platform/stop_flag.h"

namespace audio {

namespace {
// Rounds to the nearest frame: at 44,100 Hz, 1 ms is 44 frames and 5 ms (220.5) is 221.
uint64_t framesOfMs(uint64_t ms) {
    return (ms * kOutputRate + 500) / 1000;
}
}  // namespace

OfflineClock::OfflineClock(Mixer& mixer)
    : mixer(mixer), block(new float[kBufferFrames * kOutputChannels]) {}

uint32_t OfflineClock::nowMs() {
    std::lock_guard<std::recursive_mutex> lock(renderMutex);
    return static_cast<uint32_t>(framesRendered * 1000 / kOutputRate);
}

void OfflineClock::sleepMs(uint32_t ms) {
    std::lock_guard<std::recursive_mutex> lock(renderMutex);
    // Sleeps add up on a target in milliseconds, so rounding never drifts.
    targetMs = std::max(targetMs, framesRendered * 1000 / kOutputRate) + ms;
    const uint64_t targetFrames = framesOfMs(targetMs);
    // The subtraction is unsigned, so output already past the target must be left out.
    if (targetFrames > framesRendered) renderLocked(targetFrames - framesRendered);
}

bool OfflineClock::sleepUnlessStopped(uint32_t ms, const platform::StopFlag& flag) {
    // Sleeps in 1 ms steps without holding the lock between them, so a flag set midway ends the
    // wait within a millisecond of output.
    for (uint32_t i = 0; i < ms; ++i) {
        if (flag.isSet()) return false;
        sleepMs(1);
    }
    return !flag.isSet();
}

void OfflineClock::renderFrames(uint64_t frames) {
    std::lock_guard<std::recursive_mutex> lock(renderMutex);
    renderLocked(frames);
}

uint64_t OfflineClock::getFramesRendered() {
    std::lock_guard<std::recursive_mutex> lock(renderMutex);
    return framesRendered;
}

void OfflineClock::setSink(Sink next) {
    std::lock_guard<std::recursive_mutex> lock(renderMutex);
    sink = std::move(next);
}

void OfflineClock::renderLocked(uint64_t frames) {
    while (frames > 0) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(frames, kBufferFrames));
        mixer.render(block.get(), count);
        // The sink runs with the recursive mutex held, so it may ask this clock for the time; it
        // then gets the time at the block's start. The next block overwrites the buffer.
        if (sink) sink(block.get(), count);
        framesRendered += count;
        frames -= count;
    }
}

OfflineRenderer::OfflineRenderer() : OfflineRenderer(Mixer::instance()) {}

OfflineRenderer::OfflineRenderer(Mixer& mixer)
    : mixer(mixer), offlineClock(std::make_shared<OfflineClock>(mixer)) {
    // The earlier mode and clock are kept for the destructor, so nested renderers must end in
    // reverse order of creation.
    wasOffline = mixer.isOffline();
    mixer.setOffline(true);
    previous = platform::setCurrentClock(offlineClock);
}

OfflineRenderer::~OfflineRenderer() {
    platform::setCurrentClock(previous);
    mixer.setOffline(wasOffline);
}

}  // namespace audio
