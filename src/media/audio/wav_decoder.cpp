/*
 * Reads a WAV file whole, checks it and serves its sample bytes from memory. openFile and
 * openSource both end in parse, which walks the chunks up to the first data chunk, validates the
 * format and, after the last check, fills in the public format fields and sets opened. From then
 * on read and seekUnits move a byte position within data, until close drops the memory.
 */
#include "media/audio/wav_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/notifier.h"
#include "platform/read_file.h"

namespace audio {

namespace {

uint32_t le32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    // The top byte is made unsigned before the shift, since 0x80 or more shifted by 24 does not
    // fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t le16(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID of extensible PCM, as stored: the format tag 1, then a fixed tail.
constexpr unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

void WavDecoder::close() {
    data.clear();
    data.shrink_to_fit();
    position = 0;
    opened = false;
    waveFormat = {};
    resetState();
}

bool WavDecoder::openFile(const std::filesystem::path& file) {
    close();
    platform::ReadFailure failure;
    std::optional<std::string> bytes = platform::readRegularFile(file, &failure, kMaxWavFileBytes);
    if (!bytes) {
        if (failure.code == EFBIG) platform::warn(failure.message);
        return fail(failure.message);
    }
    return parse(std::move(*bytes));
}

bool WavDecoder::openSource(AudioSource source) {
    std::string bytes(static_cast<size_t>(source.size()), '\0');
    if (source.read(bytes.data(), bytes.size()) != source.size()) return fail("read error");
    return parse(std::move(bytes));
}

bool WavDecoder::parse(std::string bytes) {
    const size_t size = bytes.size();
    if (size < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return fail("not a RIFF/WAVE file");
    }
    bool haveFormat = false;
    size_t dataOffset = 0;
    size_t dataSize = 0;
    bool haveData = false;
    size_t at = 12;
    // Ends at the first data chunk, so a format chunk must come before it; of several format
    // chunks ahead of the data, the last one counts.
    while (!haveData && at + 8 <= size) {
        const std::string id = bytes.substr(at, 4);
        const uint64_t length = le32(bytes, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (length < 16 || body + 16 > size) return fail("\"fmt \" chunk short");
            waveFormat.formatTag = le16(bytes, body);
            waveFormat.channels = le16(bytes, body + 2);
            waveFormat.samplesPerSecond = le32(bytes, body + 4);
            waveFormat.averageBytesPerSecond = le32(bytes, body + 8);
            waveFormat.blockAlign = le16(bytes, body + 12);
            waveFormat.bitsPerSample = le16(bytes, body + 14);
            if (waveFormat.formatTag == kFormatExtensible) {
                // The extensible layout: only its PCM sub-format is read, as plain PCM.
                if (length < 40 || body + 40 > size) return fail("extensible \"fmt \" chunk short");
                // The sub-format sits 24 bytes into the chunk body and is 16 long, which is why 40
                // bytes were required above.
                if (bytes.compare(body + 24, 16, reinterpret_cast<const char*>(kPcmSubFormat), 16) != 0) {
                    return fail("extensible format whose sub-format is not PCM");
                }
                waveFormat.formatTag = kFormatPcm;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("data chunk before the \"fmt \" chunk");
            dataOffset = body;
            // A length reaching past the file is cut to what is there: in a 1,000-byte file with
            // the data body at 44, a declared 5,000 becomes 956.
            dataSize = static_cast<size_t>(std::min<uint64_t>(length, size - body));
            haveData = true;
        }
        // Odd chunks carry a pad byte: a body at 20 with length 5 puts the next chunk at 26. The
        // sum is 64-bit and limited to size, so a huge length ends the walk instead of wrapping.
        at = static_cast<size_t>(std::min<uint64_t>(body + length + (length & 1), size));
    }
    if (!haveFormat) return fail("\"fmt \" chunk missing");
    const WaveFormat& f = waveFormat;
    if (f.formatTag != kFormatPcm) {
        return fail("format tag " + std::to_string(f.formatTag) + " is not PCM");
    }
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 &&
        f.bitsPerSample != 32) {
        return fail(std::to_string(f.bitsPerSample) + " bits per sample unsupported");
    }
    if (!acceptFormat(f.channels, f.samplesPerSecond)) return false;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
        return fail("block align " + std::to_string(f.blockAlign) + " is not channels x bits / 8");
    }
    // Drops a trailing partial frame, 1,003 bytes at block align 4 becoming 1,000. The remainder
    // needs a non-zero blockAlign, so this must follow the format checks.
    dataSize -= dataSize % f.blockAlign;
    if (!haveData || dataSize == 0) return fail("no data");
    const WaveFormat format = waveFormat;
    data = bytes.substr(dataOffset, dataSize);
    opened = true;
    channels = format.channels;
    samplesPerSecond = static_cast<int>(format.samplesPerSecond);
    bitsPerSample = format.bitsPerSample;
    total = static_cast<int64_t>(data.size());
    position = 0;
    return true;
}

int64_t WavDecoder::read(uint8_t* buffer, size_t size) {
    if (!opened) return -1;
    // position stays between 0 and data.size(), because read advances by at most what is left and
    // seekUnits clamps; otherwise this unsigned subtraction would wrap. At the end n is 0.
    const size_t left = data.size() - static_cast<size_t>(position);
    const size_t n = std::min(size, left);
    std::memcpy(buffer, data.data() + position, n);
    position += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
}

bool WavDecoder::seekUnits(int64_t next) {
    if (!opened) return false;
    position = std::clamp<int64_t>(next, 0, static_cast<int64_t>(data.size()));
    return true;
}

}  // namespace audio
