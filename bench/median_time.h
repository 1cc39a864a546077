#pragma once
// The median wall time of one call, for benchmark programs that print their own figures.
#include <algorithm>
#include <chrono>
#include <vector>

#include "smoke_mode.h"

// Median wall time of one call of fn over `samples` calls (one in the smoke run), in microseconds.
template <class Fn>
double medianMicroseconds(int samples, Fn fn) {
    if (benchSmoke) samples = 1;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return times[static_cast<size_t>(samples / 2)];
}
