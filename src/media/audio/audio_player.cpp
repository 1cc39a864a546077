/*
 * Plays a decoded file as a stream: a decoder yields PCM pieces, a converter turns them into
 * output frames, and a voice in the mixer consumes them. The first piece is produced on the
 * caller's thread, the rest by a worker that calls produce until the source ends. Decoder,
 * converter and pending buffer have no lock of their own; they are used by one thread at a time,
 * so the worker must be stopped before another thread touches them.
 */
#include "media/audio/audio_player.h"

#include <algorithm>

#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "media/audio/audio_log.h"
#include "media/audio/mixer.h"

namespace audio {

namespace {
// Bytes decoded per piece: small enough that an effect starts at once.
constexpr size_t kPieceBytes = 8192;
// Output frames one piece may become (about 0.19 s): a low rate resamples each source frame to
// many output frames, and a piece is converted on the caller's thread at start.
constexpr uint64_t kMaxPieceOutputFrames = 8192;

// Source bytes of one piece: whole frames, at most kPieceBytes and kMaxPieceOutputFrames of
// output.
size_t pieceBytes(int rate, int frameBytes) {
    // The smaller of the two limits wins, but at least one frame is taken. At 44,100 Hz with
    // 4-byte frames the byte limit gives 2,048 frames, or 8,192 bytes. At 8,000 Hz with 2-byte
    // frames the output limit gives 1,486 frames, or 2,972 bytes.
    const uint64_t align = static_cast<uint64_t>(std::max(1, frameBytes));
    const uint64_t byOutput = kMaxPieceOutputFrames * static_cast<uint64_t>(std::max(rate, 1)) / kOutputRate;
    const uint64_t frames = std::clamp<uint64_t>(byOutput, 1, std::max<uint64_t>(kPieceBytes / align, 1));
    return static_cast<size_t>(frames * align);
}
}  // namespace

BaseAudioPlayer::BaseAudioPlayer(std::unique_ptr<PCMDecoder> decoder)
    : decoder(std::move(decoder)) {}

BaseAudioPlayer::~BaseAudioPlayer() = default;

bool BaseAudioPlayer::open(const std::u16string& file) {
    // Closing first ends any playback that still reads from the decoder. The path is set only
    // after the decoder has opened the file.
    close();
    if (!decoder->open(file)) {
        reportCannotPlay(file, decoder->getError());
        return false;
    }
    path = file;
    return true;
}

bool BaseAudioPlayer::play(const std::u16string& file) {
    return open(file) && start();
}

class AudioPlayer::Worker : public Thread {
public:
    explicit Worker(AudioPlayer& owner) : owner(owner) {}
    ~Worker() override { stop(); }

    int32_t run() override {
        // An exception leaving a thread's entry function could end the program, so failures are
        // turned into a normal end of the sound.
        try {
            while (!isStopRequested()) {
                if (!owner.produce(true)) {
                    owner.onPlaybackEnded();
                    break;
                }
            }
        } catch (const std::exception& e) {
            owner.producerFailed(e.what());
        } catch (...) {
            owner.producerFailed("unknown exception");
        }
        return 0;
    }

private:
    AudioPlayer& owner;
};

AudioPlayer::AudioPlayer(std::unique_ptr<PCMDecoder> decoder)
    : BaseAudioPlayer(std::move(decoder)), worker(std::make_unique<Worker>(*this)) {}

AudioPlayer::~AudioPlayer() {
    // The worker ends and the voice leaves the mixer before the decoder goes.
    stop();
}

// Plays from wherever the decoder stands, which lets seek position it beforehand. Any earlier
// playback is stopped first because its worker uses the same converter and buffers.
bool AudioPlayer::start() {
    if (!decoder->isOpen()) return false;
    stop();
    std::string error;
    if (!converter.setFormat(decoder->channels, decoder->samplesPerSecond, decoder->bitsPerSample,
                             error)) {
        reportCannotPlay(path, error);
        return false;
    }
    voice = std::make_shared<StreamVoice>(decoder->samplesPerSecond);
    voice->setSeamObserver(seamObserver);
    pending.clear();
    pendingAt = 0;
    decoderEnded = false;
    pcm.resize(pieceBytes(decoder->samplesPerSecond, decoder->blockAlign()));
    bool produced = false;
    try {
        // Runs before the voice joins the mixer, so the mixer finds frames waiting and an
        // undecodable file fails here. It must not wait for space, as nothing drains the voice
        // yet.
        produced = produce(false);
    } catch (const std::exception& e) {
        logAudioError("cannot play " + toMultiByte(path) + ": " + e.what());
    }
    if (!produced) {
        voice.reset();
        return false;
    }
    mixerVoice = Mixer::instance().addVoice(voice, volume);
    paused = false;
    if (worker->start() == 0) {
        // The voice is already in the mixer but would get no more frames, so it is aborted.
        voice->abort();
        reportWorkerError("cannot start the sound worker");
        return false;
    }
    ++startCount;
    return true;
}

// Decodes one piece into pending and tells the voice which source position belongs to which output
// frame. The position is read before fill, which moves the decoder on.
bool AudioPlayer::decodePiece() {
    const int64_t before = decoder->tell();
    size_t produced = 0;
    bool ended = false;
    if (!decoder->fill(pcm.data(), pcm.size(), produced, ended, loop)) {
        reportWorkerError("Failed to decode " + toMultiByte(path));
        return false;
    }
    pending.clear();
    pendingAt = 0;
    const int64_t frameBytes = std::max(1, decoder->blockAlign());
    auto sourceFrameOf = [&](int64_t position) {
        return position * decoder->bytesPerUnit() / frameBytes;
    };
    // Output frame n of the voice is exactly the conversion of its first source frames.
    const uint64_t converted = converter.getSourceFrames();
    voice->addMarker({converter.outputFramesOf(converted), sourceFrameOf(before), false});
    for (const PCMDecoder::Seam& seam : decoder->lastSeams()) {
        const uint64_t offset = seam.byteOffset / static_cast<uint64_t>(frameBytes);
        voice->addMarker({converter.outputFramesOf(converted + offset), sourceFrameOf(seam.position), true});
    }
    converter.convert(pcm.data(), produced, pending);
    if (ended) {
        decoderEnded = true;
        converter.finish(pending);
    }
    return true;
}

// Pushes what is pending and decodes a new piece only when that is used up. False means that the
// source has ended or failed and the voice was told so; true may also mean that the voice was
// full.
bool AudioPlayer::produce(bool waitForSpace) {
    if (pendingAt * kOutputChannels >= pending.size()) {
        if (decoderEnded || !decodePiece()) {
            voice->finishProducing();
            return false;
        }
    }
    // pendingAt counts frames while pending holds single samples. If 1,500 of 2,048 frames fit,
    // the next call offers the remaining 548.
    const size_t frames = pending.size() / kOutputChannels - pendingAt;
    const size_t pushed = voice->push(pending.data() + pendingAt * kOutputChannels, frames);
    pendingAt += pushed;
    // The wait is short so that the worker soon looks at its stop request again.
    if (pushed == 0 && waitForSpace) voice->waitForSpace(10);
    return true;
}

void AudioPlayer::producerFailed(const std::string& what) {
    // The voice ends with what it holds, so nothing waits for frames that will never come.
    logAudioError("sound of " + toMultiByte(path) + " ended: " + what);
    voice->finishProducing();
    onPlaybackEnded();
}

void AudioPlayer::reportWorkerError(const std::string& text) {
    logAudioError(text);
    showMessage(text);
}

// Aborting the voice first keeps the worker from lingering on a full one. The worker has to end
// before the voice is reset, because it uses that pointer. Calling this with nothing playing is
// harmless.
void AudioPlayer::stop() {
    if (voice) voice->abort();
    worker->stop();
    if (mixerVoice) Mixer::instance().removeVoice(mixerVoice);
    mixerVoice.reset();
    voice.reset();
    paused = false;
}

void AudioPlayer::pause() {
    if (paused) return;
    paused = true;
    if (mixerVoice) mixerVoice->setPaused(true);
}

void AudioPlayer::resume() {
    if (!paused) return;
    paused = false;
    if (mixerVoice) mixerVoice->setPaused(false);
}

bool AudioPlayer::isPlaying() {
    return voice && !voice->isFinished();
}

void AudioPlayer::setVolume(int32_t value) {
    // Kept for the next start as well, which passes it to the mixer with the new voice.
    volume = value;
    if (mixerVoice) mixerVoice->setVolume(value);
}

// Negative times count as 0. An idle player only moves its decoder, so the next start begins
// there. A playing one is stopped first because the worker reads the decoder, then restarted, and
// paused again if it was paused.
void AudioPlayer::seek(int64_t ms) {
    ms = std::max<int64_t>(ms, 0);
    if (!isPlaying()) {
        decoder->seekMs(ms);
        return;
    }
    const bool wasPaused = paused;
    stop();
    decoder->seekMs(ms);
    if (start() && wasPaused) pause();
}

int32_t AudioPlayer::getPosition() {
    // The voice is asked first because the decoder runs ahead of what has been heard.
    const int64_t ms = voice ? voice->getPositionMs() : decoder->getPositionMs();
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX));
}

void AudioPlayer::close() {
    // The worker may still be decoding, so it must end before the decoder closes.
    stop();
    decoder->close();
    path.clear();
}

void AudioPlayer::setSeamObserver(StreamVoice::SeamObserver observer) {
    // start hands the observer to the new voice, so a change reaches the next playback and not the
    // current one.
    seamObserver = std::move(observer);
}

}  // namespace audio
