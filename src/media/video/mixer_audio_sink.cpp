/*
 * Feeds decoded movie sound to one mixer voice and answers position queries from that same voice.
 * The count of accepted frames and the voice's played count belong together, so replacing the
 * voice restarts both. One mutex covers the voice, the count and the pause flag.
 */
#include "media/video/mixer_audio_sink.h"

#include "media/audio/mixer.h"
#include "media/audio/stream_voice.h"
#include "media/video/video_source.h"

namespace video {

namespace {

// Two seconds: the player keeps at most one second ahead, plus one decoded piece.
constexpr size_t kRingFrames = static_cast<size_t>(kSampleRate) * 2;

}  // namespace

MixerAudioSink::MixerAudioSink(audio::Mixer& mixer) : mixer(mixer) {
    std::lock_guard lock(mutex);
    replaceVoiceLocked();
}

MixerAudioSink::~MixerAudioSink() {
    std::lock_guard lock(mutex);
    stream->abort();
    mixer.removeVoice(voice);
}

void MixerAudioSink::replaceVoiceLocked() {
    if (stream != nullptr) {
        stream->abort();
        mixer.removeVoice(voice);
    }
    stream = std::make_shared<audio::StreamVoice>(kSampleRate, kRingFrames);
    voice = mixer.addVoice(stream, 100);
    // A new voice takes over the current pause state, so a flush during a pause stays silent; the
    // first voice starts paused.
    voice->setPaused(paused);
    written = 0;
}

size_t MixerAudioSink::write(const float* samples, size_t frames) {
    std::lock_guard lock(mutex);
    const size_t taken = stream->push(samples, frames);
    // Counts only what the ring took: refused frames are offered again, and counting them here
    // would hold drained at false.
    written += taken;
    return taken;
}

uint64_t MixerAudioSink::playedFrames() {
    std::lock_guard lock(mutex);
    return stream->getFramesPlayed();
}

void MixerAudioSink::pause(bool value) {
    std::lock_guard lock(mutex);
    paused = value;
    voice->setPaused(value);
}

void MixerAudioSink::flush() {
    std::lock_guard lock(mutex);
    replaceVoiceLocked();
}

bool MixerAudioSink::drained() {
    std::lock_guard lock(mutex);
    return stream->getFramesPlayed() >= written;
}

}  // namespace video
