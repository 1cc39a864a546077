#pragma once
// RIFF WAVE files of integer PCM (8-, 16-, 24- and 32-bit), plain or in the extensible layout
// with the PCM sub-format, read whole into memory. The chunk walker skips chunks it does not
// know, honours pad bytes and limits every chunk to the file.
#include <string>

#include "media/audio/pcm_decoder.h"

namespace audio {

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

// The largest WAV file read: 257 MiB. A WAV is held whole in memory while it plays, its samples
// copied once as it opens, so this costs at most about half a gigabyte. It holds over 23 minutes
// of 48 kHz 16-bit stereo, longer than any effect or loop; longer music is Ogg, which streams.
constexpr uint64_t kMaxWavFileBytes = (uint64_t{1} << 28) + (uint64_t{1} << 20);

class WavDecoder : public PCMDecoder {
public:
    ~WavDecoder() override { close(); }
    // Reads the whole file at once.
    bool openFile(const std::filesystem::path& file) override;
    void close() override;
    bool isOpen() const override { return opened; }
    const char* kind() const override { return "wav"; }
    int64_t tell() override { return position; }
    int64_t read(uint8_t* buffer, size_t size) override;

    const WaveFormat& getWaveFormat() const { return waveFormat; }

protected:
    bool openSource(AudioSource source) override;
    bool seekUnits(int64_t next) override;

private:
    bool parse(std::string bytes);

    WaveFormat waveFormat;
    std::string data;
    int64_t position = 0;
    bool opened = false;
};

}  // namespace audio
