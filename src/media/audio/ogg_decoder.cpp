/*
 * Decodes Ogg Vorbis to 16-bit PCM by giving libvorbisfile callbacks onto an AudioSource.
 * openSource() opens the stream, takes over its format, reads the loop comments and checks them
 * against the length; read() then delivers frames and watches for chained links. Positions, total
 * and loop points are all counted in sample frames, while read() sizes are in bytes. State holds
 * the source at a fixed address, which the library uses until ov_clear().
 */
#include "media/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"

namespace audio {

struct OggDecoder::State {
    AudioSource source;
    OggVorbis_File file{};
    // True once ov_open_callbacks() has succeeded; close() calls ov_clear() on this condition.
    bool open = false;
    // The link the last data came from, or -1 when there is none.
    int link = -1;
};

namespace {

size_t readCallback(void* buffer, size_t size, size_t count, void* data) {
    auto* source = static_cast<AudioSource*>(data);
    if (size == 0 || count == 0) return 0;
    const int64_t n = source->read(buffer, size * count);
    if (n < 0) {
        // A return of 0 alone looks like the end of the file; errno is how libvorbisfile tells a
        // read error apart.
        errno = EIO;
        return 0;
    }
    // The caller counts items, not bytes: 10 bytes read with a size of 4 are 2 items.
    return static_cast<size_t>(n) / size;
}

int oggSeekCallback(void* data, ogg_int64_t offset, int whence) {
    return static_cast<AudioSource*>(data)->seek(offset, whence) ? 0 : -1;
}

long tellCallback(void* data) {
    return static_cast<long>(static_cast<AudioSource*>(data)->tell());
}

const char* vorbisError(int code) {
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "Vorbis version mismatch";
    case OV_EBADHEADER: return "invalid Vorbis bitstream header";
    case OV_EFAULT: return "internal logic fault";
    default: return "cannot open the Ogg Vorbis stream";
    }
}

// Takes the length explicitly and checks it first, so the comparison does not run past a comment
// shorter than the prefix.
bool startsWith(const char* text, int length, std::string_view prefix) {
    return length >= static_cast<int>(prefix.size()) &&
           std::memcmp(text, prefix.data(), prefix.size()) == 0;
}

}  // namespace

uint32_t parseLoopTag(std::string_view digits) {
    // Ten digits reach at most 9,999,999,999, which cannot overflow the 64-bit sum; the last line
    // then turns values such as 4294967296 into 0.
    if (digits.empty() || digits.size() > 10) return 0;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value > UINT32_MAX ? 0 : static_cast<uint32_t>(value);
}

OggDecoder::OggDecoder() : state(std::make_unique<State>()) {}

OggDecoder::~OggDecoder() {
    close();
}

bool OggDecoder::isOpen() const {
    return state->open;
}

void OggDecoder::close() {
    // With no close callback registered, ov_clear() leaves the source alone, so it is closed
    // separately afterwards.
    if (state->open) ov_clear(&state->file);
    state->open = false;
    state->source.close();
    state->link = -1;
    resetState();
}

bool OggDecoder::openSource(AudioSource source) {
    state->source = std::move(source);
    const ov_callbacks callbacks{readCallback, oggSeekCallback, nullptr, tellCallback};
    const int result = ov_open_callbacks(&state->source, &state->file, nullptr, 0, callbacks);
    if (result != 0) {
        state->source.close();
        return fail(vorbisError(result));
    }
    state->open = true;
    const vorbis_info* info = ov_info(&state->file, -1);
    if (info == nullptr) return fail("no stream information");
    if (!acceptFormat(info->channels, info->rate)) return false;
    channels = info->channels;
    samplesPerSecond = static_cast<int>(info->rate);
    bitsPerSample = 16;
    state->link = ov_streams(&state->file) > 0 ? 0 : -1;
    if (const vorbis_comment* comment = ov_comment(&state->file, -1)) {
        for (int i = 0; i < comment->comments; ++i) {
            const char* text = comment->user_comments[i];
            const int length = comment->comment_lengths[i];
            if (text == nullptr || length < 0) continue;
            if (startsWith(text, length, "LOOPLENGTH=")) {
                // 11 is the length of "LOOPLENGTH=", as 10 is that of "LOOPSTART=" below. When a
                // comment is repeated, the last one counts.
                loopLength = parseLoopTag(std::string_view(text + 11, static_cast<size_t>(length - 11)));
            } else if (startsWith(text, length, "LOOPSTART=")) {
                loopStart = parseLoopTag(std::string_view(text + 10, static_cast<size_t>(length - 10)));
            }
        }
    }
    const ogg_int64_t frames = ov_pcm_total(&state->file, -1);
    if (frames < 0) return fail("unknown length");
    total = frames;
    // A start at the end would leave nothing to play after a jump. With both values at 0, a
    // looping fill() goes back to the beginning when the data runs out.
    if (hasLoopTags() && static_cast<int64_t>(loopStart) >= total) {
        logErrorLine(toWide("loop start " + std::to_string(loopStart) + " at or past the end (" +
                            std::to_string(total) + " frames): the loop tags are ignored"));
        loopStart = 0;
        loopLength = 0;
    }
    return true;
}

int64_t OggDecoder::tell() {
    if (!state->open) return 0;
    const ogg_int64_t position = ov_pcm_tell(&state->file);
    return position < 0 ? 0 : position;
}

int64_t OggDecoder::read(uint8_t* buffer, size_t size) {
    if (!state->open) return -1;
    int link = 0;
    const size_t whole = size - size % static_cast<size_t>(blockAlign());
    // A buffer smaller than one frame yields 0 here, since ov_read() is to be asked for whole
    // frames.
    if (whole == 0) return 0;
    const long n = ov_read(&state->file, reinterpret_cast<char*>(buffer), static_cast<int>(whole),
                           0, 2, 1, &link);
    // The bytes just decoded already belong to the new link. With an equal format they are passed
    // on; otherwise returning 0 discards them, and dataEnded keeps fill() from looping.
    if (n > 0 && link != state->link) {
        const vorbis_info* info = ov_info(&state->file, link);
        if (info == nullptr || info->channels != channels || info->rate != samplesPerSecond) {
            logErrorLine(u"a chained Ogg Vorbis link changes the format: the data ends there");
            dataEnded = true;
            return 0;
        }
        state->link = link;
    }
    // Negative library codes, such as the one for a gap in the data, pass through; fill() counts
    // them as failed reads and tries again.
    return n;
}

bool OggDecoder::seekUnits(int64_t position) {
    if (!state->open) return false;
    return ov_pcm_seek(&state->file, position) == 0;
}

}  // namespace audio
