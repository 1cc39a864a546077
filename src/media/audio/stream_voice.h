#pragma once
// The mixer voice of a streaming player: a single-producer, single-consumer ring of float
// stereo frames that the player's worker fills and the mixer drains, with markers that tie
// output frames to source positions (for the position heard and for loop seams).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "media/audio/mixer.h"

namespace audio {

class StreamVoice : public MixerSource {
public:
    // The source frame heard at a frame of this voice's output (counted from its first
    // frame); a seam marks a loop restart.
    struct Marker {
        uint64_t frame = 0;
        int64_t sourceFrame = 0;
        bool seam = false;
    };
    // Called from render when a loop seam is played: the mixer's output frame of the seam and
    // the source frame it continues from.
    using SeamObserver = std::function<void(uint64_t outputFrame, int64_t sourceFrame)>;

    // `sourceRate`: the sample rate of the source frames of the markers.
    explicit StreamVoice(int sourceRate, size_t capacityFrames = kOutputRate);

    // ---- producer (the player's worker, or its owner before the voice is added) ----
    size_t freeFrames() const;
    // Appends at most freeFrames() frames; returns how many were taken.
    size_t push(const float* frames, size_t count);
    void addMarker(const Marker& marker);
    // No more frames will come.
    void finishProducing();
    // Waits at most ms of real time for free space or an abort.
    void waitForSpace(uint32_t ms);

    // Render stops waiting for the producer; the voice ends.
    void abort();
    bool isAborted() const { return aborted.load(); }

    // ---- consumer ----
    void render(float* out, size_t frames, uint64_t outputFrame, bool offline) override;
    bool isFinished() const override;

    // Output frames played so far, and the source position heard.
    uint64_t getFramesPlayed() const { return readCount.load(); }
    int64_t getPositionMs() const;
    void setSeamObserver(SeamObserver observer);
    // Whether anything may still be rendered (frames queued or more to come).
    bool isProducing() const { return !producerDone.load(); }

private:
    const int sourceRate;
    const size_t capacity;
    std::unique_ptr<float[]> ring;
    std::atomic<uint64_t> writeCount{0};
    std::atomic<uint64_t> readCount{0};
    std::atomic<bool> producerDone{false};
    std::atomic<bool> aborted{false};

    std::mutex waitMutex;
    std::condition_variable changed;

    mutable std::mutex markerMutex;
    std::deque<Marker> markers;
    SeamObserver seamObserver;
};

}  // namespace audio
