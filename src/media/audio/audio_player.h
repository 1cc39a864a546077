#pragma once
// Every way of making sound is an IAudioPlayer. AudioPlayer is the one streaming back end: a
// decoder, a worker thread that decodes about one second ahead into a mixer voice, and the
// voice itself. Positions are milliseconds of the sound heard.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/thread.h"
#include "media/audio/pcm_converter.h"
#include "media/audio/pcm_decoder.h"
#include "media/audio/stream_voice.h"

namespace audio {

class IAudioPlayer;

class AudioPlayerListener {
public:
    virtual ~AudioPlayerListener() = default;
    virtual void onFinished(IAudioPlayer* player) = 0;
};

class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    virtual bool open(const std::u16string&) { return false; }
    virtual bool play(const std::u16string& path) = 0;
    virtual bool start() { return false; }
    virtual void stop() {}
    virtual void pause() {}
    virtual void resume() {}
    virtual bool isPlaying() { return false; }
    virtual bool isPaused() { return false; }
    virtual bool init() { return false; }
    virtual void setParameter(int32_t value) { parameter = value; }
    virtual void setVolume(int32_t value) { volume = value; }
    // Milliseconds; a negative position counts as 0.
    virtual void seek(int64_t) {}
    virtual int32_t getPosition() { return 0; }
    virtual int32_t getParameter() { return parameter; }
    virtual void close() {}
    // Whether the open file carries loop points (LOOPSTART= / LOOPLENGTH=).
    virtual bool hasLoopTags() { return false; }

    bool loop = true;
    int32_t parameter = 100;
    std::u16string path;
    int32_t volume = 100;
    AudioPlayerListener* listener = nullptr;
};

// A player over a PCMDecoder.
class BaseAudioPlayer : public IAudioPlayer {
public:
    explicit BaseAudioPlayer(std::unique_ptr<PCMDecoder> decoder);
    ~BaseAudioPlayer() override;

    bool open(const std::u16string& path) override;
    bool play(const std::u16string& path) override;
    bool isPaused() override { return paused; }
    bool hasLoopTags() override { return decoder->isOpen() && decoder->hasLoopTags(); }
    PCMDecoder& getDecoder() { return *decoder; }

protected:
    // Replaces the decoder; only while nothing plays.
    void setDecoder(std::unique_ptr<PCMDecoder> next) { decoder = std::move(next); }

    std::unique_ptr<PCMDecoder> decoder;
    bool paused = false;
};

class AudioPlayer : public BaseAudioPlayer {
public:
    explicit AudioPlayer(std::unique_ptr<PCMDecoder> decoder);
    ~AudioPlayer() override;

    // Decodes the first piece on the caller and adds the voice, so the sound is in the next
    // device buffer; the worker then keeps about one second queued.
    bool start() override;
    // Stops the worker, then removes the voice.
    void stop() override;
    void pause() override;
    void resume() override;
    // Until the last frame has been played.
    bool isPlaying() override;
    // Applied from the next buffer.
    void setVolume(int32_t value) override;
    // Drops what is queued and goes on from there when playing.
    void seek(int64_t ms) override;
    int32_t getPosition() override;
    void close() override;

    // Told of each loop seam as it is heard (from the rendering thread).
    void setSeamObserver(StreamVoice::SeamObserver observer);
    // Worker threads started so far (for tests).
    int getStartCount() const { return startCount; }

protected:
    // Called on the worker when playback ends by itself.
    virtual void onPlaybackEnded() {}

private:
    class Worker;
    friend class Worker;
    // One step of the worker: decode or queue; false when the data ended or failed.
    bool produce(bool waitForSpace);
    bool decodePiece();
    void reportWorkerError(const std::string& text);
    // The worker's decoding threw: logged, and the voice ends.
    void producerFailed(const std::string& what);

    std::unique_ptr<Worker> worker;
    PcmConverter converter;
    std::shared_ptr<StreamVoice> voice;
    std::shared_ptr<Voice> mixerVoice;
    std::vector<uint8_t> pcm;
    std::vector<float> pending;
    size_t pendingAt = 0;
    bool decoderEnded = false;
    StreamVoice::SeamObserver seamObserver;
    int startCount = 0;
};

}  // namespace audio
