#pragma once
// The movie's sound as one streaming voice of the sound mixer, at gain 1: the decode thread
// fills the voice's ring, the mixer plays it, and its played frames are the player's clock.
// A flush replaces the voice (a ring cannot be emptied from the producer's side).
#include <memory>
#include <mutex>

#include "media/video/video_audio_sink.h"

namespace audio {
class Mixer;
class StreamVoice;
class Voice;
}  // namespace audio

namespace video {

class MixerAudioSink : public VideoAudioSink {
public:
    explicit MixerAudioSink(audio::Mixer& mixer);
    ~MixerAudioSink() override;

    // Fills the voice's ring up to its free room.
    size_t write(const float* samples, size_t frames) override;
    uint64_t playedFrames() override;
    void pause(bool paused) override;
    void flush() override;
    bool drained() override;

private:
    void replaceVoiceLocked();
    audio::Mixer& mixer;
    std::mutex mutex;
    std::shared_ptr<audio::StreamVoice> stream;
    std::shared_ptr<audio::Voice> voice;
    uint64_t written = 0;
    bool paused = true;
};

}  // namespace video
