#pragma once
// Where a movie's sound goes: float stereo at 44,100 Hz written by the decode thread and played
// at the sink's pace. The player's clock is the sink's played position when the movie has sound.
// Sinks are called from the decode thread (write) and the main thread (the rest), so each one
// guards its own state.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
class Clock;
}

namespace video {

class VideoAudioSink {
public:
    virtual ~VideoAudioSink() = default;
    // Takes as many of `frames` interleaved stereo frames as there is room for now, never
    // waiting; answers how many it took (the player keeps the rest for its next turn).
    virtual size_t write(const float* samples, size_t frames) = 0;
    // Frames played since the last flush.
    virtual uint64_t playedFrames() = 0;
    virtual void pause(bool paused) = 0;
    // Drops what is queued and starts counting again from 0.
    virtual void flush() = 0;
    // Everything written has been played.
    virtual bool drained() = 0;
};

// Plays nothing: consumes at the pace of the given clock while not paused (movies play silently
// until a mixer sink is installed).
class NullAudioSink : public VideoAudioSink {
public:
    explicit NullAudioSink(platform::Clock& clock);
    size_t write(const float* samples, size_t frames) override;
    uint64_t playedFrames() override;
    void pause(bool paused) override;
    void flush() override;
    bool drained() override;

private:
    uint64_t elapsedFramesLocked();
    platform::Clock& clock;
    std::mutex mutex;
    uint64_t written = 0;
    uint64_t playedBefore = 0;  // frames counted up to runningSinceMs
    uint32_t runningSinceMs = 0;
    bool paused = true;
    bool started = false;
};

// Tests: counts the sound written and plays only when told (consume), so playback moves exactly as
// far as a test says. It takes everything written.
class RecordingAudioSink : public VideoAudioSink {
public:
    size_t write(const float* samples, size_t frames) override;
    uint64_t playedFrames() override;
    void pause(bool paused) override;
    void flush() override;
    bool drained() override;

    // Plays up to `frames` of what was written, unless paused.
    void consume(uint64_t frames);
    uint64_t writtenFrames();
    bool isPaused();

private:
    std::mutex mutex;
    uint64_t written = 0;
    uint64_t played = 0;
    bool paused = true;
};

}  // namespace video
