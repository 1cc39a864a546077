/*
 * Serves a decoder's bytes from either a file or a memory buffer, behind one offset and one
 * length. Opening either kind closes whatever was open before, so one backing is live at a time.
 * The length is fixed at opening and bounds each read; a seek only moves the offset, which the
 * next read acts on.
 */
#include "media/audio/audio_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/text_conversion.h"
#include "media/picture_io.h"

namespace audio {

// The previous source is closed first, so its contents are gone even when this open fails.
bool AudioSource::openFile(const std::filesystem::path& path, std::string& error) {
    close();
    file = std::make_unique<File>();
    if (!file->open(path)) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    length = static_cast<int64_t>(file->getSize());
    return true;
}

void AudioSource::openMemory(std::string bytes) {
    close();
    memory = std::move(bytes);
    inMemory = true;
    length = static_cast<int64_t>(memory.size());
}

void AudioSource::close() {
    file.reset();
    memory.clear();
    inMemory = false;
    offset = 0;
    length = 0;
}

// Also -1 when nothing is open, which callers can't tell from a read error.
int64_t AudioSource::read(void* buffer, size_t count) {
    if (!isOpen()) return -1;
    if (offset >= length || count == 0) return 0;
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(count, length - offset));
    if (inMemory) {
        std::memcpy(buffer, memory.data() + offset, wanted);
        offset += static_cast<int64_t>(wanted);
        return static_cast<int64_t>(wanted);
    }
    size_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::pread(file->getDescriptor(), static_cast<char*>(buffer) + done,
                                  wanted - done, offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Bytes read before the error are handed over first; if the error persists, the next read
        // returns -1.
        if (n < 0) return done > 0 ? static_cast<int64_t>(done) : -1;
        // The file became shorter than the length taken at opening: what was read is returned.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    offset += static_cast<int64_t>(done);
    return static_cast<int64_t>(done);
}

bool AudioSource::seek(int64_t position, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR) base = offset;
    else if (whence == SEEK_END) base = length;
    else if (whence != SEEK_SET) return false;
    const int64_t next = base + position;
    if (next < 0) return false;
    // A position past the end is accepted; reads there return 0.
    offset = next;
    return true;
}

std::optional<std::filesystem::path> resolveAudioFile(const std::u16string& path,
                                                      std::string& error) {
    // Players get names the channel has already resolved inside the project, or the program's
    // own files (cached paths, dkit's arguments).
    std::optional<std::filesystem::path> file = picture_io::resolveProgramFile(path);
    if (!file) error = toMultiByte(path) + ": no such file";
    return file;
}

}  // namespace audio
