#pragma once
// Peak resident memory of this process, for the benchmarks that hold a reader to a multiple of
// its input.
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The process's peak resident memory since the last reset, in bytes (0 when unknown).
inline size_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}

// Sets the peak to the current resident memory, after handing the allocator's free pages back to
// the system: a measured step that reused pages freed earlier (by a benchmark that ran before)
// would otherwise show no growth at all.
inline void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
