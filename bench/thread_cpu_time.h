#pragma once
// The calling thread's processor time, for benchmark programs that time their own work on a
// shared machine (waiting for a core is not counted).
#include <time.h>

inline double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The calling thread's processor time of one call of `work`, in milliseconds.
template <class Work>
double threadCpuMillisecondsOf(Work&& work) {
    const double start = threadCpuMilliseconds();
    work();
    return threadCpuMilliseconds() - start;
}
