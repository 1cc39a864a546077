#pragma once
// A seekable file in memory for FFmpeg's muxers, which go back to write their indexes and
// info frames: the fixture builders write clips and sound files through it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavformat/avio.h>
}

namespace fixture_io {

struct MemoryFile {
    std::string bytes;
    int64_t position = 0;
};

inline int writeMemory(void* opaque, uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const size_t end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(size));
    file->position = static_cast<int64_t>(end);
    return size;
}

inline int64_t seekMemory(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(file->bytes.size());
    whence &= ~AVSEEK_FORCE;
    if (whence == SEEK_SET) file->position = offset;
    else if (whence == SEEK_CUR) file->position += offset;
    else if (whence == SEEK_END) file->position = static_cast<int64_t>(file->bytes.size()) + offset;
    return file->position;
}

}  // namespace fixture_io
