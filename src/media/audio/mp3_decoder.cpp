/*
 * Decodes MPEG audio to PCM by letting libmpg123 pull its input from an AudioSource through read
 * and seek callbacks. openSource() checks the first frame's format, limits the output to 16 bits,
 * scans the stream and then sets the format and total that the PCMDecoder base works with. The
 * library handle and the source it reads both live in State on the heap, so the pointer given to
 * libmpg123 holds until close(). A step that fails goes through fail(), whose close() releases
 * what was set up so far.
 */
#include "media/audio/mp3_decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <mutex>

namespace audio {

struct MP3Decoder::State {
    AudioSource source;
    mpg123_handle* handle = nullptr;
    bool decodedAny = false;
};

namespace {

ssize_t readCallback(void* data, void* buffer, size_t count) {
    const int64_t n = static_cast<AudioSource*>(data)->read(buffer, count);
    return n < 0 ? -1 : static_cast<ssize_t>(n);
}

// Answers like lseek: the new absolute position, or -1 when the source cannot seek there.
off_t seekCallback(void* data, off_t offset, int whence) {
    auto* source = static_cast<AudioSource*>(data);
    if (!source->seek(offset, whence)) return -1;
    return static_cast<off_t>(source->tell());
}

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

MP3Decoder::MP3Decoder() : state(std::make_unique<State>()) {}

MP3Decoder::~MP3Decoder() {
    close();
}

bool MP3Decoder::isOpen() const {
    return state->handle != nullptr;
}

void MP3Decoder::close() {
    // The handle goes before the source, because its callbacks still point at that source.
    if (state->handle != nullptr) {
        mpg123_close(state->handle);
        mpg123_delete(state->handle);
        state->handle = nullptr;
    }
    state->source.close();
    state->decodedAny = false;
    resetState();
}

bool MP3Decoder::openSource(AudioSource source) {
    initialiseLibrary();
    state->source = std::move(source);
    int code = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &code);
    if (handle == nullptr) return fail(mpg123_plain_strerror(code));
    // Stored before the steps that can fail, so that close(), reached through fail(), deletes it.
    state->handle = handle;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    if ((code = mpg123_replace_reader_handle(handle, readCallback, seekCallback, nullptr)) !=
            MPG123_OK ||
        (code = mpg123_open_handle(handle, &state->source)) != MPG123_OK) {
        return fail(mpg123_plain_strerror(code));
    }
    long rate = 0;
    int channelCount = 0;
    int encoding = 0;
    if ((code = mpg123_getformat(handle, &rate, &channelCount, &encoding)) != MPG123_OK) {
        return fail(mpg123_strerror(handle));
    }
    if (rate <= 0 || channelCount <= 0) return fail("no audio frames");
    // acceptFormat() has already called fail() when it refuses, so the error is set and the handle
    // gone.
    if (!acceptFormat(channelCount, rate)) return false;
    // Signed 16-bit at any rate, so that a later frame of another format is reported as a new
    // format (which ends the data) rather than refused with an error.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if ((code = mpg123_getformat(handle, &rate, &channelCount, &encoding)) != MPG123_OK) {
        return fail(mpg123_strerror(handle));
    }
    if (encoding != MPG123_ENC_SIGNED_16) return fail("cannot decode to 16-bit samples");
    // Walks the whole stream so that mpg123_length() is exact and not an estimate; total rests on
    // it.
    if ((code = mpg123_scan(handle)) != MPG123_OK) return fail(mpg123_strerror(handle));
    const off_t frames = mpg123_length(handle);
    if (frames <= 0) return fail("no audio frames");
    channels = channelCount;
    samplesPerSecond = static_cast<int>(rate);
    bitsPerSample = 16;
    total = static_cast<int64_t>(frames) * blockAlign();
    return true;
}

int64_t MP3Decoder::tell() {
    if (state->handle == nullptr) return 0;
    const off_t frame = mpg123_tell(state->handle);
    return frame < 0 ? 0 : static_cast<int64_t>(frame) * blockAlign();
}

int64_t MP3Decoder::read(uint8_t* buffer, size_t size) {
    if (state->handle == nullptr) return -1;
    // Asks for whole frames: with 4-byte frames, a size of 4099 becomes 4096.
    const size_t whole = size - size % static_cast<size_t>(blockAlign());
    // A call can announce the first format without delivering bytes, so empty rounds are repeated.
    // The bound turns a stream that stays empty into an error instead of an endless loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
        size_t done = 0;
        const int code = mpg123_read(state->handle, buffer, whole, &done);
        if (code == MPG123_NEW_FORMAT && state->decodedAny) {
            // Another rate or channel count mid-stream: the data ends where it changes.
            dataEnded = true;
            return 0;
        }
        if (done > 0) {
            state->decodedAny = true;
            return static_cast<int64_t>(done);
        }
        if (code == MPG123_DONE) return 0;
        if (code != MPG123_OK && code != MPG123_NEW_FORMAT) return -1;
    }
    return -1;
}

bool MP3Decoder::seekUnits(int64_t position) {
    if (state->handle == nullptr) return false;
    // The division drops a partial frame: with 4-byte frames, byte 4002 seeks to frame 1000.
    return mpg123_seek(state->handle, static_cast<off_t>(position / blockAlign()), SEEK_SET) >= 0;
}

}  // namespace audio
