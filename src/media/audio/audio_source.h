#pragma once
// The bytes a decoder reads: a regular file read with pread at the source's own offset, or
// bytes held in memory (tests and fuzzing). Several sources of one file never share an offset.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/file.h"

namespace audio {

class AudioSource {
public:
    // Regular files only; false with `error` set otherwise.
    bool openFile(const std::filesystem::path& path, std::string& error);
    void openMemory(std::string bytes);
    void close();
    bool isOpen() const { return (file && file->isOpen()) || inMemory; }

    // Up to `count` bytes at the offset, advancing it; 0 at the end, -1 on a read error.
    int64_t read(void* buffer, size_t count);
    // Like fseek: false for a position before the start.
    bool seek(int64_t offset, int whence);
    int64_t tell() const { return offset; }
    int64_t size() const { return length; }

private:
    std::unique_ptr<File> file;
    std::string memory;
    bool inMemory = false;
    int64_t offset = 0;
    int64_t length = 0;
};

// The real file of an audio path: a relative path is project data and goes through the project
// resolver; an absolute one is the program's own. nullopt with `error` when nothing is there.
std::optional<std::filesystem::path> resolveAudioFile(const std::u16string& path,
                                                      std::string& error);

}  // namespace audio
