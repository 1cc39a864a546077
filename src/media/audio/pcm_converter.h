#pragma once
// Turns decoded integer PCM of any rate and channel count into the mixer's float stereo
// 44,100 Hz frames. 16-bit stereo at 44,100 Hz is s / 32768 exactly; other formats go through
// SDL's audio stream, whose lost tail is made up at the end so the output has exactly
// round(source frames × 44100 / rate) frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_AudioStream;

namespace audio {

class PcmConverter {
public:
    PcmConverter() = default;
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // False with `error` for a format that cannot be converted.
    bool setFormat(int channels, int rate, int bits, std::string& error);
    // Appends the frames of `bytes` bytes of whole source frames to `out`.
    void convert(const uint8_t* data, size_t bytes, std::vector<float>& out);
    // The end of the data: appends what the conversion still holds.
    void finish(std::vector<float>& out);
    // Output frames of `sourceFrames` input frames.
    uint64_t outputFramesOf(uint64_t sourceFrames) const;
    int getRate() const { return rate; }
    // Source frames converted since the format was set.
    uint64_t getSourceFrames() const { return sourceFrames; }

private:
    void toFloat(const uint8_t* data, size_t frames, float* out) const;

    int channels = 0;
    int rate = 0;
    int bits = 0;
    _SDL_AudioStream* stream = nullptr;
    // Source frames are handed to SDL in multiples of this, which convert to a whole number of
    // output frames: SDL rounds each piece down otherwise, and a long stream would drift.
    size_t unitFrames = 1;
    std::vector<float> carry;
    uint64_t sourceFrames = 0;
    uint64_t outputFrames = 0;
    std::vector<float> scratch;
};

}  // namespace audio
