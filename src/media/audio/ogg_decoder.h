#pragma once
// Ogg Vorbis through libvorbisfile over an AudioSource, 16-bit signed little-endian, with the
// loop points of the LOOPSTART= and LOOPLENGTH= comments (in sample frames).
#include <memory>
#include <string_view>

#include "media/audio/pcm_decoder.h"

namespace audio {

class OggDecoder : public PCMDecoder {
public:
    OggDecoder();
    ~OggDecoder() override;
    void close() override;
    bool isOpen() const override;
    const char* kind() const override { return "ogg"; }
    int bytesPerUnit() const override { return blockAlign(); }
    int64_t tell() override;
    int64_t read(uint8_t* buffer, size_t size) override;

protected:
    bool openSource(AudioSource source) override;
    bool seekUnits(int64_t position) override;

private:
    struct State;
    std::unique_ptr<State> state;
};

// The value of a loop comment: a plain run of at most 10 digits that fits 32 bits; anything
// else (signs, other characters, overflow, nothing) is 0.
uint32_t parseLoopTag(std::string_view digits);

}  // namespace audio
