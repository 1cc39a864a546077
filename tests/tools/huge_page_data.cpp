#include "huge_page_data.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace huge_page_data {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr uintptr_t kPage = 4096;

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

// Every loaded module's writable segment (its data and zero-filled data, less the part made
// read-only after relocation) of at least one huge page.
std::vector<Range> largeWritableSegments() {
    std::vector<Range> segments;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            Range relro;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type == PT_GNU_RELRO)
                    relro = {info->dlpi_addr + header.p_vaddr, info->dlpi_addr + header.p_vaddr + header.p_memsz};
            }
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD || (header.p_flags & PF_W) == 0) continue;
                Range segment{info->dlpi_addr + header.p_vaddr, info->dlpi_addr + header.p_vaddr + header.p_memsz};
                if (relro.begin <= segment.begin && relro.end >= segment.end) continue;  // read-only after relocation
                if (relro.end > segment.begin) segment.begin = relro.end;
                segment.begin = (segment.begin + kPage - 1) & ~(kPage - 1);
                segment.end = (segment.end + kPage - 1) & ~(kPage - 1);
                if (segment.end - segment.begin >= kHugePage) static_cast<std::vector<Range>*>(found)->push_back(segment);
            }
            return 0;
        },
        &segments);
    return segments;
}

// Copies the segment through /proc/self/mem: the kernel reads it, so the sanitizers' red zones
// between the globals are copied as the bytes they are. Direct system calls: no sanitizer
// interceptor runs (and writes its own data) between the copy and the move.
bool copySegment(int memory, const Range& segment, char* to) {
    size_t done = 0;
    const size_t size = segment.end - segment.begin;
    while (done < size) {
        const long got = ::syscall(SYS_pread64, memory, to + done, size - done,
                                   static_cast<off_t>(segment.begin + done));
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// When the system refuses, the segment stays as it is.
void moveToHugePages(int memory, const Range& segment) {
    const size_t size = segment.end - segment.begin;
    void* area = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return;
    // The copy lies at the same offset within a huge page as the segment, so the kernel moves its
    // huge pages whole.
    const auto start = reinterpret_cast<uintptr_t>(area);
    char* copy = reinterpret_cast<char*>(start + ((segment.begin - start) & (kHugePage - 1)));
    ::madvise(copy, size, MADV_HUGEPAGE);
    // From the copy to the move nothing may write the segment: one thread, system calls only.
    const bool moved = copySegment(memory, segment, copy) &&
                       ::syscall(SYS_mremap, copy, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, segment.begin) ==
                           static_cast<long>(segment.begin);
    if (!moved) {
        ::munmap(area, size + kHugePage);
        return;
    }
    if (copy != area) ::munmap(area, static_cast<size_t>(copy - static_cast<char*>(area)));
    char* after = copy + size;
    char* areaEnd = static_cast<char*>(area) + size + kHugePage;
    if (after < areaEnd) ::munmap(after, static_cast<size_t>(areaEnd - after));
}

}  // namespace

void moveProgramDataToHugePages() {
    // Tried once: a segment the system refused would otherwise be copied again at every call.
    static bool tried = false;
    if (tried || !singleThreaded()) return;
    tried = true;
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) return;
    for (const Range& segment : largeWritableSegments()) moveToHugePages(memory, segment);
    ::close(memory);
}

}  // namespace huge_page_data
