#pragma once
// Rendering the mixer without a device, repeatably: the offline clock counts rendered frames as
// its time, and every sleep on it renders that much output. Installed as the current clock, any
// wait of the program (an effect played synchronously, a script's wait) advances the output
// instead of waiting for a device that is not there.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/clock.h"

namespace audio {

class Mixer;

class OfflineClock : public platform::Clock {
public:
    // Receives every rendered block: interleaved stereo float frames.
    using Sink = std::function<void(const float* frames, size_t count)>;

    explicit OfflineClock(Mixer& mixer);

    // Milliseconds of output rendered so far.
    uint32_t nowMs() override;
    // Renders until ms more milliseconds of output exist.
    void sleepMs(uint32_t ms) override;
    bool sleepUnlessStopped(uint32_t ms, const platform::StopFlag& flag) override;

    // Renders exactly `frames` frames, in blocks of at most one device buffer.
    void renderFrames(uint64_t frames);
    uint64_t getFramesRendered();
    void setSink(Sink sink);

private:
    void renderLocked(uint64_t frames);

    Mixer& mixer;
    std::recursive_mutex renderMutex;  // one renderer at a time
    uint64_t framesRendered = 0;
    uint64_t targetMs = 0;
    Sink sink;
    std::unique_ptr<float[]> block;
};

// While alive: the mixer is offline and an OfflineClock is the current clock.
class OfflineRenderer {
public:
    explicit OfflineRenderer(Mixer& mixer);
    OfflineRenderer();  // on the process-wide mixer
    ~OfflineRenderer();
    OfflineRenderer(const OfflineRenderer&) = delete;
    OfflineRenderer& operator=(const OfflineRenderer&) = delete;

    OfflineClock& clock() { return *offlineClock; }

private:
    Mixer& mixer;
    std::shared_ptr<OfflineClock> offlineClock;
    std::shared_ptr<platform::Clock> previous;
    bool wasOffline = false;
};

}  // namespace audio
