#pragma once
// Common base of the decoders: the format, the loop points and the block-filling loop the
// players read through. Positions are in the decoder's unit (the sample frame for Ogg Vorbis,
// the byte of decoded PCM for WAV and MP3).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "media/audio/audio_source.h"

namespace audio {

// The sample rates and channel counts every decoder accepts; anything else is refused at open,
// since a very low rate multiplies the work of resampling and a channel count past 8 is no
// sound a player could mix.
constexpr int64_t kMinSampleRate = 1000;
constexpr int64_t kMaxSampleRate = 384000;
constexpr int64_t kMaxChannels = 8;

class PCMDecoder {
public:
    // A loop restart inside the last fill: at `byteOffset` of the buffer the data continues
    // from `position`.
    struct Seam {
        size_t byteOffset;
        int64_t position;
    };

    virtual ~PCMDecoder() = default;

    virtual int blockSize() const { return 4096; }
    // Opens a file, replacing any open one; false (closed, with getError()) when it cannot.
    bool open(const std::u16string& path);
    virtual bool openFile(const std::filesystem::path& file);
    bool openMemory(std::string bytes);
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Short name of the format: "wav", "ogg" or "mp3".
    virtual const char* kind() const = 0;

    // Fills up to `size` bytes, restarting at the loop start when `loop` is set; `ended` is
    // set when nothing more will come. False when no file is open.
    bool fill(uint8_t* buffer, size_t size, size_t& produced, bool& ended, bool loop);
    const std::vector<Seam>& lastSeams() const { return seams; }

    int32_t getPositionMs();
    // Milliseconds of a position in units.
    int64_t positionToMs(int64_t position) const;
    void seekMs(int64_t ms);
    virtual int64_t tell() = 0;
    // Moves the position (clamped to the data).
    bool seek(int64_t position);
    // Up to size bytes at the position: 0 at the end, negative for a damaged stretch.
    virtual int64_t read(uint8_t* buffer, size_t size) = 0;

    int blockAlign() const { return channels * bitsPerSample / 8; }
    // Bytes of PCM per position unit.
    virtual int bytesPerUnit() const { return 1; }
    int64_t unitsPerSecond() const;
    bool hasLoopTags() const { return loopStart != 0 || loopLength != 0; }
    // Why the last open failed.
    const std::string& getError() const { return error; }

    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    int64_t total = 0;

protected:
    virtual bool openSource(AudioSource source) = 0;
    virtual bool seekUnits(int64_t position) = 0;
    bool fail(std::string reason);
    // Fails (with a reason naming the value) for a rate or channel count outside the accepted
    // ranges; true when both are accepted.
    bool acceptFormat(int64_t channelCount, int64_t rate);
    void resetState();

    // The data cannot go on (a changed format, a broken stream): fill ends it.
    bool dataEnded = false;
    std::string error;

private:
    bool restartLoop(size_t offset);

    std::vector<Seam> seams;
    bool progressSinceRestart = true;
};

// The decoder for a file name by its extension, ignoring case: ".wav" WAV, ".mp3" MP3, else
// Ogg Vorbis.
std::unique_ptr<PCMDecoder> makeDecoderForPath(const std::u16string& path);
// The extension after the last "." of the last component, lower-cased ASCII; "" when none.
std::u16string audioExtension(const std::u16string& path);

}  // namespace audio
