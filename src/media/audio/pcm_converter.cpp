/*
 * Converts integer PCM to float stereo at the output rate, keeping the total length exact. After
 * setFormat() succeeds, convert() is called for each piece of data and finish() once at the end.
 * Mono and stereo at the output rate are converted directly; other formats pass through carry into
 * an SDL stream that resamples and mixes to stereo. sourceFrames and outputFrames count both
 * sides, and their relation through outputFramesOf() decides how much may be handed out.
 */
#include "media/audio/pcm_converter.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>

#include "media/audio/mixer.h"
#include "media/audio/pcm_decoder.h"

namespace audio {

namespace {
// Silence put in before a flush: SDL's resampler keeps back the last frames otherwise.
constexpr size_t kFlushPaddingFrames = 2048;
}  // namespace

PcmConverter::~PcmConverter() {
    if (stream != nullptr) SDL_FreeAudioStream(stream);
}

bool PcmConverter::setFormat(int channelCount, int sampleRate, int bitsPerSample,
                             std::string& error) {
    if (stream != nullptr) SDL_FreeAudioStream(stream);
    stream = nullptr;
    channels = channelCount;
    rate = sampleRate;
    bits = bitsPerSample;
    sourceFrames = outputFrames = 0;
    carry.clear();
    const bool accepted = channels >= 1 && channels <= kMaxChannels && rate >= kMinSampleRate &&
                          rate <= kMaxSampleRate;
    // At 48,000 Hz the common divisor with 44,100 is 300, so 160 source frames make exactly 147
    // output frames. A refused format gets 1, because convert() divides by this value.
    unitFrames = accepted ? static_cast<size_t>(rate / std::gcd(rate, kOutputRate)) : 1;
    if (!accepted || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported sample format";
        return false;
    }
    // From here on, a null stream means that no resampling is needed.
    if (rate == kOutputRate && channels <= 2) return true;
    stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                                kOutputChannels, kOutputRate);
    if (stream == nullptr) {
        error = std::string("cannot convert the sample format: ") + SDL_GetError();
        return false;
    }
    return true;
}

void PcmConverter::toFloat(const uint8_t* data, size_t frames, float* out) const {
    const size_t samples = frames * static_cast<size_t>(channels);
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0 and 255 becomes 127 /
        // 128.
        for (size_t i = 0; i < samples; ++i) out[i] = (static_cast<int>(data[i]) - 128) / 128.0f;
        break;
    case 16:
        for (size_t i = 0; i < samples; ++i) {
            const auto s = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            out[i] = s / 32768.0f;
        }
        break;
    case 24:
        for (size_t i = 0; i < samples; ++i) {
            const uint8_t* p = data + 3 * i;
            // The three bytes fill the top of the 32-bit value, so the sample's sign bit lands in
            // the sign bit: 00 00 80 gives -1.0. The scale is then the same as for 32 bits.
            const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                                   static_cast<uint32_t>(p[1]) << 16 |
                                                   static_cast<uint32_t>(p[2]) << 24);
            out[i] = static_cast<float>(s / 2147483648.0);
        }
        break;
    // 32 bits, the one size left after the check in setFormat().
    default:
        for (size_t i = 0; i < samples; ++i) {
            const uint8_t* p = data + 4 * i;
            const int32_t s = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                                   static_cast<uint32_t>(p[3]) << 24);
            out[i] = static_cast<float>(s / 2147483648.0);
        }
        break;
    }
}

void PcmConverter::convert(const uint8_t* data, size_t bytes, std::vector<float>& out) {
    // Needs a format that setFormat() accepted; before that the frame size is 0 and cannot divide.
    const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
    const size_t frames = bytes / frameBytes;
    if (frames == 0) return;
    sourceFrames += frames;
    if (stream == nullptr && channels == 2) {
        const size_t at = out.size();
        out.resize(at + frames * 2);
        toFloat(data, frames, out.data() + at);
        outputFrames += frames;
        return;
    }
    scratch.resize(frames * static_cast<size_t>(channels));
    toFloat(data, frames, scratch.data());
    if (stream == nullptr) {  // mono at the output rate
        const size_t at = out.size();
        out.resize(at + frames * 2);
        for (size_t i = 0; i < frames; ++i) out[at + 2 * i] = out[at + 2 * i + 1] = scratch[i];
        outputFrames += frames;
        return;
    }
    carry.insert(carry.end(), scratch.begin(), scratch.end());
    // At 48,000 Hz, 1000 carried frames give 6 units of 160: 960 go to SDL and 40 wait in carry
    // for the next call.
    const size_t whole = carry.size() / static_cast<size_t>(channels) / unitFrames * unitFrames;
    if (whole > 0) {
        const size_t samples = whole * static_cast<size_t>(channels);
        SDL_AudioStreamPut(stream, carry.data(), static_cast<int>(samples * sizeof(float)));
        carry.erase(carry.begin(), carry.begin() + static_cast<long>(samples));
    }
    const int available = SDL_AudioStreamAvailable(stream);
    // Caps the output at the rounded length of the input so far. outputFrames therefore stays at
    // or below that length, and the unsigned subtractions here and in finish() cannot wrap.
    const uint64_t room = outputFramesOf(sourceFrames) - outputFrames;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(
        static_cast<uint64_t>(available) / (sizeof(float) * kOutputChannels), room));
    if (take == 0) return;
    const size_t at = out.size();
    out.resize(at + take * 2);
    const int got = SDL_AudioStreamGet(stream, out.data() + at, static_cast<int>(take * 2 * sizeof(float)));
    const size_t gotFrames = got > 0 ? static_cast<size_t>(got) / (sizeof(float) * 2) : 0;
    // Cuts off the part that SDL did not fill, including all of it when the call failed.
    out.resize(at + gotFrames * 2);
    outputFrames += gotFrames;
}

void PcmConverter::finish(std::vector<float>& out) {
    if (stream == nullptr) return;
    std::vector<float> silence(kFlushPaddingFrames * static_cast<size_t>(channels), 0.0f);
    // The frames still in carry go ahead of the padding, as they are the true end of the sound.
    // The padding is not added to sourceFrames, so it does not lengthen the result.
    silence.insert(silence.begin(), carry.begin(), carry.end());
    carry.clear();
    SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size() * sizeof(float)));
    SDL_AudioStreamFlush(stream);
    const uint64_t wanted = outputFramesOf(sourceFrames) - outputFrames;
    const size_t at = out.size();
    // Zero-filled to the exact remaining length before SDL writes into it.
    out.resize(at + static_cast<size_t>(wanted) * 2, 0.0f);
    const int got = SDL_AudioStreamGet(stream, out.data() + at,
                                       static_cast<int>(wanted * 2 * sizeof(float)));
    (void)got;  // any shortfall stays silent; the length is exact either way
    outputFrames += wanted;
    // Drops the resampled padding beyond the wanted frames, so it cannot leak into later output.
    SDL_AudioStreamClear(stream);
}

uint64_t PcmConverter::outputFramesOf(uint64_t frames) const {
    if (rate <= 0) return 0;
    // Rounds to nearest by adding half a divisor, with both sides doubled to stay in integers:
    // 1000 frames at 48,000 Hz are 918.75, which gives 919.
    return (frames * kOutputRate * 2 + static_cast<uint64_t>(rate)) / (2 * static_cast<uint64_t>(rate));
}

}  // namespace audio
