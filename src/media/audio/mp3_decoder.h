#pragma once
// MPEG audio through libmpg123, streamed from an AudioSource: gapless, scanned for an exact
// length, signed 16-bit at the first frame's rate and channel count. Positions are bytes of
// decoded PCM.
#include <memory>

#include "media/audio/pcm_decoder.h"

namespace audio {

class MP3Decoder : public PCMDecoder {
public:
    MP3Decoder();
    ~MP3Decoder() override;
    void close() override;
    bool isOpen() const override;
    const char* kind() const override { return "mp3"; }
    int64_t tell() override;
    int64_t read(uint8_t* buffer, size_t size) override;

protected:
    bool openSource(AudioSource source) override;
    bool seekUnits(int64_t position) override;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace audio
