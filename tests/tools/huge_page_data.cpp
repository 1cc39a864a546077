#include "huge_page_data.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace huge_page_data {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

struct Range {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

bool singleThreaded() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8)) == 1;
    }
    return false;
}

// The program file's writable mapping (.data) with the anonymous mapping right after it (.bss).
Range writableSegment() {
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return {};
    std::ifstream maps("/proc/self/maps");
    Range segment;
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string addresses, permissions, offset, device, inode, path;
        fields >> addresses >> permissions >> offset >> device >> inode >> path;
        const size_t dash = addresses.find('-');
        const uintptr_t begin = std::stoull(addresses.substr(0, dash), nullptr, 16);
        const uintptr_t end = std::stoull(addresses.substr(dash + 1), nullptr, 16);
        if (segment.end == 0) {
            if (path == program && permissions == "rw-p") segment = {begin, end};
            continue;
        }
        if (begin == segment.end && permissions == "rw-p" && path.empty()) segment.end = end;
        break;
    }
    return segment;
}

// Copies the segment through /proc/self/mem: the kernel reads it, so the sanitizers' red zones
// between the globals are copied as the bytes they are, without a report.
bool copySegment(const Range& segment, char* to) {
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) return false;
    size_t done = 0;
    const size_t size = segment.end - segment.begin;
    while (done < size) {
        const ssize_t got =
            ::pread(memory, to + done, size - done, static_cast<off_t>(segment.begin + done));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    ::close(memory);
    return done == size;
}

}  // namespace

bool moveProgramDataToHugePages() {
    static bool moved = false;
    if (moved) return true;
    if (!singleThreaded()) return false;
    const Range segment = writableSegment();
    if (segment.end == 0) return false;
    const size_t size = segment.end - segment.begin;
    void* area = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return false;
    // The copy lies at the same offset within a huge page as the segment, so the kernel moves its
    // huge pages whole.
    const auto start = reinterpret_cast<uintptr_t>(area);
    char* copy = reinterpret_cast<char*>(start + ((segment.begin - start) & (kHugePage - 1)));
    const auto releaseArea = [&](bool copyMoved) {
        if (!copyMoved) {
            ::munmap(area, size + kHugePage);
            return;
        }
        if (copy != area) ::munmap(area, static_cast<size_t>(copy - static_cast<char*>(area)));
        char* after = copy + size;
        char* areaEnd = static_cast<char*>(area) + size + kHugePage;
        if (after < areaEnd) ::munmap(after, static_cast<size_t>(areaEnd - after));
    };
    ::madvise(copy, size, MADV_HUGEPAGE);
    // From the copy to the move nothing of this program may write its data: one thread, and only
    // system calls between the two.
    if (!copySegment(segment, copy)) {
        releaseArea(false);
        return false;
    }
    void* placed = ::mremap(copy, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(segment.begin));
    if (placed == MAP_FAILED) {
        releaseArea(false);
        return false;
    }
    releaseArea(true);
    moved = true;
    return true;
}

}  // namespace huge_page_data
