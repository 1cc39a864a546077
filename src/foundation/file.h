#pragma once
// A thin wrapper of one read-only POSIX file descriptor: open, 64-bit size, read, close, and
// the creation and modification times of the open file. Only regular files open, so a FIFO or
// a device never blocks or streams forever.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

class File {
public:
    using Time = std::chrono::system_clock::time_point;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File();

    // Closes any open file, then opens path for reading. False when it cannot be opened or is
    // not a regular file (errno tells why).
    bool open(const std::filesystem::path& path);
    bool isOpen() const { return fd >= 0; }
    // Size of the open file in bytes; 0 when none is open.
    uint64_t getSize() const;
    // Reads up to count bytes at the current position, retrying short reads until count bytes
    // or the end of the file. Reading without an open file is a programming error and throws.
    bool read(void* buffer, size_t count, size_t& bytesRead);
    void close();
    // Refreshes size and times of the open file.
    void readFileInfo();

    const std::filesystem::path& getPath() const { return path; }
    int getDescriptor() const { return fd; }
    // Creation time where the file system records one, else the modification time.
    Time getCreated() const { return created; }
    Time getModified() const { return modified; }

private:
    int fd = -1;
    uint64_t size = 0;
    Time created{};
    Time modified{};
    std::filesystem::path path;
};
