#pragma once
// Peak resident memory of this process, for the benchmarks that hold a reader to a multiple of
// its input.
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

// Sets the peak to the current resident memory.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
