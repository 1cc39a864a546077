#pragma once
// The one mixer of the process: voices are summed in start order into stereo float frames at
// 44,100 Hz, each scaled by its gain, and the sum is clamped to [-1, 1]. The device callback,
// the null output and the offline renderer all pull frames through render(); nothing here
// knows about a device.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr size_t kBufferFrames = 1024;

// What a voice plays. render() writes exactly `frames` stereo frames (silence where it has
// nothing); `outputFrame` is the mixer's frame count at the start of the block. When `offline`
// is set the source may wait for its producer, so that the output does not depend on timing.
class MixerSource {
public:
    virtual ~MixerSource() = default;
    virtual void render(float* out, size_t frames, uint64_t outputFrame, bool offline) = 0;
    // True once the source will never produce sound again; the mixer then drops its voice.
    virtual bool isFinished() const = 0;
};

class Voice {
public:
    explicit Voice(std::shared_ptr<MixerSource> source) : source(std::move(source)) {}
    // Volume in percent; the gain applied from the next block is volume / 100 clamped to 0..1.
    void setVolume(int32_t volume);
    float getGain() const { return gain.load(); }
    void setPaused(bool value) { paused.store(value); }
    bool isPaused() const { return paused.load(); }
    MixerSource& getSource() const { return *source; }

private:
    friend class Mixer;
    std::shared_ptr<MixerSource> source;
    std::atomic<float> gain{1.0f};
    std::atomic<bool> paused{false};
};

class Mixer {
public:
    // The process-wide mixer.
    static Mixer& instance();

    // Adds a voice after every voice added before it.
    std::shared_ptr<Voice> addVoice(std::shared_ptr<MixerSource> source, int32_t volume = 100);
    // Removes the voice; when this returns, the voice's source is no longer being rendered.
    // Never call from inside a source's render().
    void removeVoice(const std::shared_ptr<Voice>& voice);
    size_t voiceCount() const;

    // Fills `frames` interleaved stereo frames.
    void render(float* out, size_t frames);

    // Offline mode: sources wait for their producers; the device output stays silent.
    void setOffline(bool value) { offline.store(value); }
    bool isOffline() const { return offline.load(); }

    // The output is heard by nobody (the null output, or SDL's dummy driver): sources that
    // only synthesise what they send may keep their timing and leave the synthesis out.
    void setSilentOutput(bool value) { silentOutput.store(value); }
    // Silent output while rendering in real time (an offline render is always synthesised).
    bool isSilentOutput() const { return silentOutput.load() && !offline.load(); }

    // Frames rendered since the process started.
    uint64_t getFramesRendered() const { return framesRendered.load(); }
    // Blocks in which a streaming source had fewer frames than asked for (real time only).
    uint64_t getUnderruns() const { return underruns.load(); }
    void countUnderrun() { underruns.fetch_add(1); }

private:
    mutable std::mutex listMutex;
    std::mutex renderMutex;
    std::vector<std::shared_ptr<Voice>> voices;
    std::vector<std::shared_ptr<Voice>> snapshot;
    std::vector<float> scratch;
    std::atomic<bool> offline{false};
    std::atomic<bool> silentOutput{false};
    std::atomic<uint64_t> framesRendered{0};
    std::atomic<uint64_t> underruns{0};
};

// 16-bit PCM of float samples: round(x × 32768), clamped to the 16-bit range.
int16_t floatToPcm16(float sample);

}  // namespace audio
