/*
 * Holds what the decoders share: opening, format limits, seeking, looping and time conversion.
 * open() resolves a path and goes through openFile() to the subclass's openSource(); fill() then
 * drives the subclass's read(), tell() and seekUnits() to deliver buffers. Positions are in units
 * of bytesPerUnit() bytes, so a unit may be a byte or a whole frame. dataEnded makes an end final
 * until a seek or a close.
 */
#include "media/audio/pcm_decoder.h"

#include <algorithm>
#include <memory>

#include "foundation/path_utilities.h"
#include "media/audio/mp3_decoder.h"
#include "media/audio/ogg_decoder.h"
#include "media/audio/wav_decoder.h"

namespace audio {

namespace {
// Consecutive damaged reads after which a stream counts as broken.
constexpr int kMaxFailedReads = 64;
}  // namespace

bool PCMDecoder::open(const std::u16string& path) {
    close();
    std::string reason;
    std::optional<std::filesystem::path> file = resolveAudioFile(path, reason);
    if (!file) return fail(reason);
    return openFile(*file);
}

bool PCMDecoder::openFile(const std::filesystem::path& file) {
    close();
    AudioSource source;
    std::string reason;
    if (!source.openFile(file, reason)) return fail(reason);
    return openSource(std::move(source));
}

bool PCMDecoder::openMemory(std::string bytes) {
    close();
    AudioSource source;
    source.openMemory(std::move(bytes));
    return openSource(std::move(source));
}

bool PCMDecoder::fail(std::string reason) {
    // close() runs first because it ends in resetState(), which clears error; the other order
    // would lose the message.
    close();
    error = std::move(reason);
    return false;
}

// Takes 64-bit values so that the limits are checked before a caller narrows the rate to int.
bool PCMDecoder::acceptFormat(int64_t channelCount, int64_t rate) {
    if (rate < kMinSampleRate || rate > kMaxSampleRate) {
        return fail("sample rate " + std::to_string(rate) + " Hz is outside 1,000..384,000 Hz");
    }
    if (channelCount < 1 || channelCount > kMaxChannels) {
        return fail(std::to_string(channelCount) + " channels are outside 1..8");
    }
    return true;
}

void PCMDecoder::resetState() {
    channels = samplesPerSecond = bitsPerSample = 0;
    loopStart = loopLength = 0;
    total = 0;
    dataEnded = false;
    // Starts true so that the first jump to the loop start is allowed.
    progressSinceRestart = true;
    seams.clear();
    error.clear();
}

bool PCMDecoder::seek(int64_t position) {
    dataEnded = false;
    progressSinceRestart = true;
    // The end itself is a valid target; the next fill() then reports the end or, when looping,
    // jumps back.
    return seekUnits(std::clamp<int64_t>(position, 0, std::max<int64_t>(total, 0)));
}

bool PCMDecoder::restartLoop(size_t offset) {
    // A whole pass that produced nothing, or a failed seek, ends the data instead of spinning.
    if (!progressSinceRestart || !seekUnits(loopStart)) return false;
    progressSinceRestart = false;
    // Notes the byte offset in the current buffer from which the data comes from the loop start.
    seams.push_back({offset, static_cast<int64_t>(loopStart)});
    return true;
}

// Fills the buffer piece by piece, jumping back at the loop end or the end of the data when loop
// is set. It returns false without an open stream or a buffer. ended is set when no bytes were
// produced, so a last partial buffer still counts as data and the following call reports the end.
bool PCMDecoder::fill(uint8_t* buffer, size_t size, size_t& produced, bool& ended, bool loop) {
    ended = true;
    produced = 0;
    seams.clear();
    if (!isOpen() || buffer == nullptr) return false;
    if (dataEnded) return true;
    if (tell() >= total && (!loop || !restartLoop(0))) return true;
    ended = false;
    const bool loopTagged = loop && loopLength != 0;
    const int64_t loopEnd = static_cast<int64_t>(loopStart) + loopLength;
    const int64_t unitBytes = bytesPerUnit();
    size_t sum = 0;
    int failures = 0;
    while (sum < size) {
        size_t piece = std::min(size - sum, static_cast<size_t>(blockSize()));
        if (loopTagged) {
            // Reads stop exactly at the loop end, so the next frame is the loop start.
            const int64_t position = tell();
            if (position < loopEnd) {
                // The distance is in units and the piece in bytes: 100 frames left at 4 bytes each
                // limit the read to 400 bytes.
                piece = static_cast<size_t>(std::min<int64_t>(
                    static_cast<int64_t>(piece), (loopEnd - position) * unitBytes));
            }
        }
        const int64_t n = read(buffer + sum, piece);
        if (n < 0) {
            // Only failures in a row count, since a good read resets the number. Data gathered
            // before giving up is still delivered.
            if (++failures >= kMaxFailedReads) dataEnded = true;
            if (dataEnded) break;
            continue;
        }
        failures = 0;
        if (n == 0) {
            if (!loop || dataEnded || !restartLoop(sum)) {
                // Without loop the flag stays as it was, so a later call with loop set can still
                // jump back. A failed restart is final.
                dataEnded = dataEnded || loop;
                break;
            }
            continue;
        }
        progressSinceRestart = true;
        sum += static_cast<size_t>(n);
        if (loopTagged && tell() >= loopEnd && !restartLoop(sum)) {
            dataEnded = true;
            break;
        }
    }
    produced = sum;
    ended = sum == 0;
    return true;
}

// 0 while no format is known (a decoder whose unit is the frame has none before it opens).
int64_t PCMDecoder::unitsPerSecond() const {
    const int unit = bytesPerUnit();
    if (unit <= 0) return 0;
    // For 44,100 Hz and 4-byte frames this is 176,400 with byte units and 44,100 with frame units.
    return static_cast<int64_t>(samplesPerSecond) * blockAlign() / unit;
}

int64_t PCMDecoder::positionToMs(int64_t p) const {
    const int64_t u = unitsPerSecond();
    if (u <= 0) return 0;
    // Whole seconds and the rest are converted apart, so a large position is not multiplied by
    // 1000. At 176,400 units per second, 441,000 gives 2000 + 500 = 2500 ms.
    return (p / u) * 1000 + (p % u) * 1000 / u;
}

int32_t PCMDecoder::getPositionMs() {
    if (!isOpen()) return 0;
    return static_cast<int32_t>(std::min<int64_t>(positionToMs(tell()), INT32_MAX));
}

void PCMDecoder::seekMs(int64_t ms) {
    const int64_t u = unitsPerSecond();
    if (!isOpen() || u <= 0) return;
    ms = std::max<int64_t>(ms, 0);
    // The inverse of positionToMs(), split the same way. At 88,200 bytes per second with 4-byte
    // frames, 5 ms is byte 441, which the alignment below lowers to 440; with frame units the
    // alignment is 1 and changes nothing.
    int64_t position = (ms % 1000) * u / 1000 + (ms / 1000) * u;
    // Byte positions stay on whole frames.
    const int64_t align = std::max(1, blockAlign() / bytesPerUnit());
    position -= position % align;
    seek(position);
}

std::u16string audioExtension(const std::u16string& path) {
    std::u16string extension = getExtensionWide(path);
    for (char16_t& c : extension) {
        // Folds ASCII letters alone, so ".MP3" matches ".mp3" whatever the locale.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

std::unique_ptr<PCMDecoder> makeDecoderForPath(const std::u16string& path) {
    const std::u16string extension = audioExtension(path);
    if (extension == u".mp3") return std::make_unique<MP3Decoder>();
    if (extension == u".wav") return std::make_unique<WavDecoder>();
    // Any other extension, or none, is taken as Ogg Vorbis; the content is not looked at until the
    // decoder opens it.
    return std::make_unique<OggDecoder>();
}

}  // namespace audio
