/*
 * Mixes the voices block by block under two locks. render holds renderMutex for the whole block
 * but listMutex only while it copies or prunes the list, so voices can be added while sources are
 * rendering. A voice leaves either through removeVoice, which waits for the current block, or at
 * the end of a block once its source has finished.
 */
#include "media/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

void Voice::setVolume(int32_t volume) {
    gain.store(static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
}

Mixer& Mixer::instance() {
    static Mixer* mixer = new Mixer;  // never destroyed: the device callback may outlive main
    return *mixer;
}

std::shared_ptr<Voice> Mixer::addVoice(std::shared_ptr<MixerSource> source, int32_t volume) {
    auto voice = std::make_shared<Voice>(std::move(source));
    // Set before the voice is listed, so no block plays it at the default gain.
    voice->setVolume(volume);
    std::lock_guard<std::mutex> lock(listMutex);
    voices.push_back(voice);
    return voice;
}

void Mixer::removeVoice(const std::shared_ptr<Voice>& voice) {
    if (!voice) return;
    {
        // Released before renderMutex is taken: render locks the two in the opposite order, and
        // holding both here could deadlock. Waiting on renderMutex is also why a source's render()
        // must not call this.
        std::lock_guard<std::mutex> lock(listMutex);
        voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
    }
    // A block being rendered may still hold the voice: wait for it to end.
    std::lock_guard<std::mutex> wait(renderMutex);
}

size_t Mixer::voiceCount() const {
    std::lock_guard<std::mutex> lock(listMutex);
    return voices.size();
}

void Mixer::render(float* out, size_t frames) {
    std::lock_guard<std::mutex> renderLock(renderMutex);
    const size_t samples = frames * kOutputChannels;
    std::fill(out, out + samples, 0.0f);
    {
        std::lock_guard<std::mutex> lock(listMutex);
        // The copies keep each source alive through the block even if its voice is removed
        // meanwhile.
        snapshot.assign(voices.begin(), voices.end());
    }
    if (scratch.size() < samples) scratch.resize(samples);
    const uint64_t startFrame = framesRendered.load();
    const bool waitForProducers = offline.load();
    bool anyFinished = false;
    for (const std::shared_ptr<Voice>& voice : snapshot) {
        // A paused source is not called, so it stands still rather than running on unheard.
        if (voice->isPaused()) continue;
        MixerSource& source = *voice->source;
        // The scratch buffer is not cleared between voices, so a source that left samples
        // unwritten would repeat the previous voice's sound.
        source.render(scratch.data(), frames, startFrame, waitForProducers);
        const float gain = voice->gain.load();
        if (gain == 1.0f) {
            for (size_t i = 0; i < samples; ++i) out[i] += scratch[i];
        } else if (gain != 0.0f) {
            // At gain 0 the source has still been rendered and keeps its time; only the adding is
            // skipped.
            for (size_t i = 0; i < samples; ++i) out[i] += scratch[i] * gain;
        }
        anyFinished = anyFinished || source.isFinished();
    }
    // Clamped after the whole sum, so 0.8 + 0.7 - 0.6 comes out as 0.9 and not as 0.4.
    for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    framesRendered.fetch_add(frames);
    if (anyFinished) {
        std::lock_guard<std::mutex> lock(listMutex);
        // Works on the live list, not the snapshot, so voices added during the block are kept
        // unless they too have finished.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [](const std::shared_ptr<Voice>& v) {
                                        return v->source->isFinished();
                                    }),
                     voices.end());
    }
    // Drops the references while renderMutex is still held, so the mixer keeps no hold on a voice
    // once removeVoice returns.
    snapshot.clear();
}

int16_t floatToPcm16(float sample) {
    const float scaled = std::nearbyint(sample * 32768.0f);
    // 1.0 scales to 32768, one past the range, and becomes 32767; -1.0 fits exactly. The clamp
    // comes before the cast because converting an out-of-range float is undefined.
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace audio
