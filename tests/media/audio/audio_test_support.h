#pragma once
// Helpers shared by the sound tests.
#include <string>

#include "media/audio/pcm_decoder.h"

// Everything fill() gives, in pieces of `piece` bytes, at most `limit` bytes.
inline std::string decodeAll(audio::PCMDecoder& decoder, bool loop = false,
                             size_t limit = size_t{1} << 26, size_t piece = 16384) {
    std::string out;
    std::string buffer(piece, '\0');
    while (out.size() < limit) {
        size_t produced = 0;
        bool ended = false;
        if (!decoder.fill(reinterpret_cast<uint8_t*>(buffer.data()),
                          std::min(piece, limit - out.size()), produced, ended, loop)) {
            break;
        }
        out.append(buffer, 0, produced);
        if (ended) break;
    }
    return out;
}
